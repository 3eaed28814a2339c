#include "data/AutoBank.h"

#include "data/TarvTalisarBanks.h"

#include <cstring>

namespace
{
    // The 1000-bit stream of a PackedPatch, held in 64-bit words so that a
    // field is one or two shifts rather than a loop over its bits.
    struct BitStream
    {
        std::uint64_t words[16] {};

        void put (int start, int width, std::uint32_t value) noexcept
        {
            const int index = start >> 6, offset = start & 63;
            words[index] |= static_cast<std::uint64_t> (value) << offset;

            if (offset + width > 64)
                words[index + 1] |= static_cast<std::uint64_t> (value) >> (64 - offset);
        }

        std::uint32_t get (int start, int width) const noexcept
        {
            const int index = start >> 6, offset = start & 63;
            std::uint64_t value = words[index] >> offset;

            if (offset + width > 64)
                value |= words[index + 1] << (64 - offset);

            return static_cast<std::uint32_t> (value & ((std::uint64_t { 1 } << width) - 1));
        }
    };

    void writeDumpHeader (juce::uint8* msg, int device, int command) noexcept
    {
        msg[0] = 0xF0;
        msg[1] = 0x04;
        msg[2] = 0x01;
        // A data byte of 0x80 or more would end or corrupt the message on the wire.
        msg[3] = static_cast<juce::uint8> (device & 0x7F);
        msg[4] = static_cast<juce::uint8> (command);
    }

    juce::MemoryBlock editBufferDumpOf (const juce::uint16* words, int numWords, int device)
    {
        juce::MemoryBlock msg (AutoBank::editBufferDumpSize, true);
        auto* bytes = static_cast<juce::uint8*> (msg.getData());
        writeDumpHeader (bytes, device, AutoBank::editBufferDumpCommand);
        AutoBank::packWords (words, numWords, bytes + 5);
        bytes[AutoBank::editBufferDumpSize - 1] = 0xF7;
        return msg;
    }
}

AutoBank::AutoBank (int bankNumberToUse)
    : bankNumber (bankNumberToUse),
      bankData (static_cast<size_t> (bankBytes), false)
{
    patch.insertMultiple (0, 0, recordWords);
}

AutoBank::~AutoBank() = default;

//==============================================================================
juce::String AutoBank::GetBankName() const
{
    return "Program Bank " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + bankNumber));
}

juce::String AutoBank::get_ProgramName (int slot) const
{
    juce::String name;

    if (slotBytesAt (slot) == nullptr)
        return name;

    name.preallocateBytes (nameLength * 2);

    for (int k = 0; k < nameLength; ++k)
        if (const auto byte = static_cast<juce::juce_wchar> (getSlotWord (slot, nameFirstWord + k) & 0xFF); byte != 0)
            name += juce::String::charToString (byte);

    return name;
}

juce::String AutoBank::PatchGetName() const
{
    juce::String name;

    for (int word = nameFirstWord; word < nameFirstWord + nameLength && word < patch.size(); ++word)
        if (const auto code = static_cast<juce::juce_wchar> (patch.getUnchecked (word)); code != 0)
            name += juce::String::charToString (code);

    return name;
}

int AutoBank::fromASC (const juce::String& ch)
{
    if (ch.length() != 1)
        return 32;

    const auto code = static_cast<int> (ch[0]);
    return code >= 20 && code <= 159 ? code : 32;
}

juce::String AutoBank::Category (int n)
{
    if (n < 0 || n >= numCategories)
        return {};

    return categoryNames[static_cast<size_t> (n)];
}

//==============================================================================
juce::uint8* AutoBank::slotBytesAt (int slot) noexcept
{
    // bankData may have been replaced by its owner with a block of another
    // size; a slot that does not lie wholly inside it does not exist.
    if (! isValidSlot (slot) || static_cast<size_t> ((slot + 1) * slotBytes) > bankData.getSize())
        return nullptr;

    return static_cast<juce::uint8*> (bankData.getData()) + slot * slotBytes;
}

const juce::uint8* AutoBank::slotBytesAt (int slot) const noexcept
{
    return const_cast<AutoBank*> (this)->slotBytesAt (slot);
}

void AutoBank::readSlot (int slot, juce::uint16* words) const noexcept
{
    const auto* bytes = slotBytesAt (slot);

    for (int i = 0; i < recordWords; ++i)
        words[i] = bytes == nullptr ? 0 : static_cast<juce::uint16> (bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

void AutoBank::writeSlot (int slot, const juce::uint16* words) noexcept
{
    if (auto* bytes = slotBytesAt (slot))
        for (int i = 0; i < recordWords; ++i)
        {
            bytes[2 * i] = static_cast<juce::uint8> (words[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<juce::uint8> (words[i] >> 8);
        }
}

juce::uint16 AutoBank::getSlotWord (int slot, int word) const noexcept
{
    const auto* bytes = slotBytesAt (slot);

    if (bytes == nullptr || word < 0 || word >= recordWords)
        return 0;

    return static_cast<juce::uint16> (bytes[2 * word] | (bytes[2 * word + 1] << 8));
}

void AutoBank::setSlotWord (int slot, int word, juce::uint16 value) noexcept
{
    auto* bytes = slotBytesAt (slot);

    if (bytes == nullptr || word < 0 || word >= recordWords)
        return;

    bytes[2 * word] = static_cast<juce::uint8> (value & 0xFF);
    bytes[2 * word + 1] = static_cast<juce::uint8> (value >> 8);
}

juce::Array<juce::uint16> AutoBank::getSlotRecord (int slot) const
{
    juce::Array<juce::uint16> record;

    if (slotBytesAt (slot) != nullptr)
    {
        record.resize (recordWords);
        readSlot (slot, record.getRawDataPointer());
    }

    return record;
}

void AutoBank::setSlotRecord (int slot, const juce::Array<juce::uint16>& record) noexcept
{
    juce::uint16 words[recordWords] {};

    for (int i = 0; i < recordWords && i < record.size(); ++i)
        words[i] = record.getUnchecked (i);

    writeSlot (slot, words);
}

void AutoBank::BankToPatch (int slot)
{
    if (slotBytesAt (slot) == nullptr)
        return;

    if (patch.size() < recordWords)
        patch.resize (recordWords);

    readSlot (slot, patch.getRawDataPointer());
}

//==============================================================================
void AutoBank::packWords (const juce::uint16* words, int numWords, juce::uint8* packedOut) noexcept
{
    using namespace PackedPatchLayout;
    BitStream stream;

    for (const auto& field : fields)
    {
        const std::uint32_t mask = (1u << field.width) - 1;
        const std::uint32_t word = field.word >= 0 && field.word < numWords ? words[field.word] : 0;
        std::uint32_t value = 0;

        switch (field.kind)
        {
            case FieldKind::plain:
            case FieldKind::nameChar:
            case FieldKind::lastNameChar:   value = word & mask; break;
            case FieldKind::inverted:       value = mask - (word & mask); break;
            case FieldKind::wordBit:        value = (word >> field.wordBit) & 1; break;
            case FieldKind::alwaysFifteen:  value = 15; break;
            case FieldKind::alwaysOne:      value = 1; break;
        }

        stream.put (field.startBit, field.width, value);
    }

    for (int i = 0; i < packedPatchSize; ++i)
        packedOut[i] = static_cast<juce::uint8> (stream.get (7 * i, 7));
}

void AutoBank::unpackWords (const juce::uint8* packed, int numBytes, juce::uint16* wordsOut) noexcept
{
    using namespace PackedPatchLayout;
    BitStream stream;

    for (int i = 0; i < packedPatchSize && i < numBytes; ++i)
        stream.put (7 * i, 7, packed[i] & 0x7Fu);

    // Words made of separate bits are put together here before they are
    // stored, so only carried words are ever written.
    std::uint16_t decoded[recordWords] {};

    for (const auto& field : fields)
    {
        if (field.word < 0)
            continue;

        const std::uint32_t mask = (1u << field.width) - 1;
        const std::uint32_t stored = stream.get (field.startBit, field.width);
        auto& word = decoded[field.word];

        switch (field.kind)
        {
            case FieldKind::plain:
            case FieldKind::alwaysFifteen:  word = static_cast<std::uint16_t> (stored); break;
            case FieldKind::inverted:       word = static_cast<std::uint16_t> (mask - stored); break;
            case FieldKind::wordBit:        word = static_cast<std::uint16_t> (word | (stored << field.wordBit)); break;
            case FieldKind::nameChar:       word = static_cast<std::uint16_t> (stored < 128 ? stored : stored | 0xFF00u); break;
            case FieldKind::lastNameChar:   word = static_cast<std::uint16_t> (stored < 128 ? stored : 32); break;
            case FieldKind::alwaysOne:      break;
        }
    }

    for (int i = 0; i < recordWords; ++i)
        if (carriedWords[static_cast<size_t> (i)])
            wordsOut[i] = decoded[i];
}

juce::MemoryBlock AutoBank::Pack_Patch_Tarv (const juce::Array<juce::uint16>& record)
{
    juce::MemoryBlock block (packedBlockSize, true);
    packWords (record.begin(), record.size(), static_cast<juce::uint8*> (block.getData()));
    return block;
}

void AutoBank::UnPack_Patch_Tarv (const juce::Array<juce::uint8>& packed, juce::Array<juce::uint16>& record)
{
    record.resize (recordWords);
    unpackWords (packed.begin(), packed.size(), record.getRawDataPointer());
}

//==============================================================================
juce::MemoryBlock AutoBank::Pack_Tarv_From_Bank (int slot) const
{
    if (slotBytesAt (slot) == nullptr)
        return {};

    juce::uint16 words[recordWords];
    readSlot (slot, words);

    juce::MemoryBlock block (packedBlockSize, true);
    packWords (words, recordWords, static_cast<juce::uint8*> (block.getData()));
    return block;
}

juce::MemoryBlock AutoBank::Export_Syx_Patch_Buf_MB (int device) const
{
    return editBufferDumpOf (patch.begin(), patch.size(), device);
}

juce::MemoryBlock AutoBank::Export_Syx_Bank_Buf_MB (int slot) const
{
    if (slotBytesAt (slot) == nullptr)
        return {};

    juce::uint16 words[recordWords];
    readSlot (slot, words);
    return editBufferDumpOf (words, recordWords, 0);
}

juce::MemoryBlock AutoBank::Export_Syx_Bank_Rom_MB (int slot, int destProgram, int device) const
{
    if (slotBytesAt (slot) == nullptr)
        return {};

    juce::uint16 words[recordWords];
    readSlot (slot, words);

    juce::MemoryBlock msg (storedProgramDumpSize, true);
    auto* bytes = static_cast<juce::uint8*> (msg.getData());
    writeDumpHeader (bytes, device, storedProgramDumpCommand);
    bytes[5] = static_cast<juce::uint8> (destProgram & 0x7F);
    packWords (words, recordWords, bytes + 6);
    bytes[storedProgramDumpSize - 1] = 0xF7;
    return msg;
}

void AutoBank::PatchImport_Syx (const juce::Array<juce::uint8>& msg)
{
    if (msg.size() != editBufferDumpSize)
        return;

    if (patch.size() != recordWords)
        patch.resize (recordWords);

    unpackWords (msg.begin() + dumpPatchOffset, editBufferDumpSize - dumpPatchOffset, patch.getRawDataPointer());
}

void AutoBank::importDump (int slot, const juce::uint8* msg, size_t size) noexcept
{
    if (size != static_cast<size_t> (editBufferDumpSize) || slotBytesAt (slot) == nullptr)
        return;

    juce::uint16 words[recordWords] {};
    unpackWords (msg + dumpPatchOffset, editBufferDumpSize - dumpPatchOffset, words);
    writeSlot (slot, words);
}

void AutoBank::Import_Syx_MB (int slot, const juce::MemoryBlock& msg)
{
    importDump (slot, static_cast<const juce::uint8*> (msg.getData()), msg.getSize());
}

void AutoBank::Import_Syx_U8 (int slot, const juce::Array<juce::uint8>& msg)
{
    importDump (slot, msg.begin(), static_cast<size_t> (msg.size()));
}

//==============================================================================
void AutoBank::Initialize_Bank()
{
    const auto& image = TarvTalisarBanks::initProgramImage;
    juce::uint16 words[recordWords] {};
    unpackWords (image.data(), static_cast<int> (image.size()), words);

    for (int slot = 0; slot < numSlots; ++slot)
        writeSlot (slot, words);

    patch.clearQuick();
    patch.addArray (static_cast<const juce::uint16*> (words), recordWords);
}

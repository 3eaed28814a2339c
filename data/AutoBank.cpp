/*
 * Keeps a bank of 128 program records as 400-byte little-endian slots in bankData, plus one
 * working record, patch, and converts records to and from the synthesizer's 143-byte packed form.
 * Every slot access goes through slotBytesAt, which checks the slot against the current size of
 * bankData. A slot that does not fit reads as zeros and ignores writes. packWords walks the layout
 * table into a 64-bit stream and cuts it into 7-bit bytes, and unpackWords does the reverse;
 * templates unroll both, so each field and byte group becomes shifts by constants. The export and
 * import methods wrap this codec in SysEx messages.
 */
#include "data/AutoBank.h"

#include "data/TarvTalisarBanks.h"

#include <algorithm>
#include <cstring>

namespace
{
    // The 1000-bit stream of a PackedPatch is held in 64-bit words. The walk
    // over the layout table is unrolled at compile time, so each field turns
    // into a few shifts by constants and no field waits for the one before.
    constexpr int streamWords = 17;    // one spare word, so a 56-bit group never reads past the end
    // (143 + 7) / 8 = 18 groups, or 144 bytes and 1008 stream bits. The last group reaches
    // bits[15], which the spare seventeenth word keeps in range.
    constexpr int packedGroups = (AutoBank::packedPatchSize + 7) / 8;

    // Runs only at compile time. It is true when no earlier entry in the table names the same
    // word, so the first wordBit field of words 74, 75 and 124 assigns and the later ones OR. This
    // depends on table order: for word 75, bit 0 at stream bit 639 comes before bit 1 at 670.
    constexpr bool isFirstFieldOfItsWord (std::size_t index)
    {
        for (std::size_t i = 0; i < index; ++i)
            if (PackedPatchLayout::fields[i].word == PackedPatchLayout::fields[index].word)
                return false;
        return true;
    }

    // ORs one field into bits, so bits must start zeroed. A field whose packMask is 0 writes
    // setBits without reading source, which keeps the noWord index 200 from being read.
    template <std::size_t I>
    inline void packField (const std::uint16_t* source, std::uint64_t* bits) noexcept
    {
        constexpr auto op = PackedPatchLayout::fieldOps[I];
        constexpr int index = op.startBit >> 6, offset = op.startBit & 63;

        std::uint64_t value = op.setBits;

        if constexpr (op.packMask != 0)
            value = ((((std::uint32_t) source[op.word] >> op.shift) & op.packMask) ^ op.flipMask) | op.setBits;

        // Shifting left drops whatever passes bit 63; the next step carries it.
        bits[index] |= value << offset;

        // Field 126/7 (word 121) has index 1 and offset 62. Since 62 + 7 > 64, its top five bits
        // go to bits[2] as value >> 2.
        if constexpr (offset + op.width > 64)
            bits[index + 1] |= value >> (64 - offset);
    }

    template <std::size_t I>
    inline void unpackField (const std::uint64_t* bits, std::uint16_t* words) noexcept
    {
        constexpr auto op = PackedPatchLayout::fieldOps[I];

        // The one field with word noWord has both masks 0 and is never touched. Every other field
        // must index inside a 200-word record.
        static_assert ((op.unpackMask == 0 && op.packMask == 0) || op.word < AutoBank::recordWords);

        // alwaysOne fields are skipped here. alwaysFifteen fields keep unpackMask and read back
        // whatever was stored.
        if constexpr (op.unpackMask != 0)
        {
            constexpr int index = op.startBit >> 6, offset = op.startBit & 63;
            std::uint64_t stored = bits[index] >> offset;

            if constexpr (offset + op.width > 64)
                stored |= bits[index + 1] << (64 - offset);

            // Inverted example: width 3, stored 5 gives (5 ^ 7) & 7 = 2. A wordBit field shifts
            // its single bit back to bit wordBit of the word.
            const auto value = static_cast<std::uint16_t> (((static_cast<std::uint32_t> (stored) ^ op.flipMask) & op.unpackMask) << op.shift);

            // A word made of separate bits starts from its first field.
            if constexpr (isFirstFieldOfItsWord (I))
                words[op.word] = value;
            else
                words[op.word] = static_cast<std::uint16_t> (words[op.word] | value);
        }
    }

    // A comma fold runs packField<0>, packField<1> and so on strictly in table order.
    template <std::size_t... I>
    inline void packFields (const std::uint16_t* source, std::uint64_t* bits, std::index_sequence<I...>) noexcept
    {
        (packField<I> (source, bits), ...);
    }

    // The order matters here: for a shared word, the field that assigns must run before the fields
    // that OR into it.
    template <std::size_t... I>
    inline void unpackFields (const std::uint64_t* bits, std::uint16_t* words, std::index_sequence<I...>) noexcept
    {
        (unpackField<I> (bits, words), ...);
    }

    // The 7-bit bytes, eight at a time (56 stream bits), also unrolled.
    template <std::size_t G>
    inline void bytesFromGroup (const std::uint64_t* bits, juce::uint8* bytes) noexcept
    {
        // Group G covers stream bits 56G to 56G + 55. For G = 1, start is 56: index 0, offset 56,
        // and the upper 48 bits come from bits[1] << 8. For G = 8, start is 448 and the offset is
        // 0, so nothing spills.
        constexpr int start = (int) G * 56, index = start >> 6, offset = start & 63;
        std::uint64_t chunk = bits[index] >> offset;

        if constexpr (offset != 0)
            chunk |= bits[index + 1] << (64 - offset);

        // Byte i takes chunk bits 7i to 7i + 6, matching the rule that stream bit p is bit p mod 7
        // of byte p / 7.
        for (int i = 0; i < 8; ++i)
            bytes[G * 8 + (size_t) i] = static_cast<juce::uint8> ((chunk >> (7 * i)) & 0x7F);
    }

    template <std::size_t G>
    inline void groupFromBytes (const juce::uint8* bytes, std::uint64_t* bits) noexcept
    {
        constexpr int start = (int) G * 56, index = start >> 6, offset = start & 63;
        std::uint64_t chunk = 0;

        // The & 0x7F keeps a byte of 0x80 or more from setting a bit of the next byte's position.
        for (int i = 0; i < 8; ++i)
            chunk |= static_cast<std::uint64_t> (bytes[G * 8 + (size_t) i] & 0x7F) << (7 * i);

        // ORs into the stream, so bits must start zeroed. The unpacker's bits array is
        // value-initialised.
        bits[index] |= chunk << offset;

        if constexpr (offset != 0)
            bits[index + 1] |= chunk >> (64 - offset);
    }

    template <std::size_t... G>
    inline void bytesFromGroups (const std::uint64_t* bits, juce::uint8* bytes, std::index_sequence<G...>) noexcept
    {
        (bytesFromGroup<G> (bits, bytes), ...);
    }

    template <std::size_t... G>
    inline void groupsFromBytes (const juce::uint8* bytes, std::uint64_t* bits, std::index_sequence<G...>) noexcept
    {
        (groupFromBytes<G> (bytes, bits), ...);
    }

    // Writes the five header bytes: 0xF0 begins the SysEx message, then two fixed bytes, the 7-bit
    // device byte and the command. The command is not masked; the callers pass the class constants
    // 0x02 and 0x03.
    void writeDumpHeader (juce::uint8* msg, int device, int command) noexcept
    {
        msg[0] = 0xF0;
        msg[1] = 0x04;
        msg[2] = 0x01;
        // A data byte of 0x80 or more would end or corrupt the message on the wire.
        msg[3] = static_cast<juce::uint8> (device & 0x7F);
        msg[4] = static_cast<juce::uint8> (command);
    }

    // 149 bytes: a 5-byte header, 143 packed bytes at offset 5, and 0xF7 last. The block is
    // zero-filled first.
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
      // Cleared, so that heap bytes never reach a state chunk or a file if an
      // owner saves a bank before filling it.
      bankData (static_cast<size_t> (bankBytes), true)
{
    // Inserts 200 copies of 0 at index 0, giving patch a full record.
    patch.insertMultiple (0, 0, recordWords);
}

AutoBank::~AutoBank() = default;

//==============================================================================
juce::String AutoBank::GetBankName() const
{
    // No range check on bankNumber: 0 gives "Program Bank A", 1 gives "B".
    return "Program Bank " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + bankNumber));
}

juce::String AutoBank::get_ProgramName (int slot) const
{
    juce::String name;

    if (slotBytesAt (slot) == nullptr)
        return name;

    // 48 bytes is enough for 24 Latin-1 characters even when each needs two bytes in UTF-8.
    name.preallocateBytes (nameLength * 2);

    // A zero byte is skipped, not treated as the end, so characters after it still appear.
    for (int k = 0; k < nameLength; ++k)
        if (const auto byte = static_cast<juce::juce_wchar> (getSlotWord (slot, nameFirstWord + k) & 0xFF); byte != 0)
            name += juce::String::charToString (byte);

    return name;
}

juce::String AutoBank::PatchGetName() const
{
    juce::String name;

    // Also bounded by patch.size(), because owners may resize the public patch. A name word that
    // unpackWords sign-extended, such as 0xFFE9, becomes that whole code.
    for (int word = nameFirstWord; word < nameFirstWord + nameLength && word < patch.size(); ++word)
        if (const auto code = static_cast<juce::juce_wchar> (patch.getUnchecked (word)); code != 0)
            name += juce::String::charToString (code);

    return name;
}

int AutoBank::fromASC (const juce::String& ch)
{
    // An empty string, or one of two or more characters, gives 32.
    if (ch.length() != 1)
        return 32;

    const auto code = static_cast<int> (ch[0]);
    // The range is decimal: "A" gives 65, while a tab (9) or 'ÿ' (255) gives 32.
    return code >= 20 && code <= 159 ? code : 32;
}

juce::String AutoBank::Category (int n)
{
    // Guards the fixed 32-entry categoryNames array.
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

    // Byte offset slot × 400; slot 3 starts at byte 1200.
    return static_cast<juce::uint8*> (bankData.getData()) + slot * slotBytes;
}

const juce::uint8* AutoBank::slotBytesAt (int slot) const noexcept
{
    // The const_cast only shares the bounds check; the non-const overload writes nothing.
    return const_cast<AutoBank*> (this)->slotBytesAt (slot);
}

void AutoBank::readSlot (int slot, juce::uint16* words) const noexcept
{
    // A missing slot yields 200 zero words rather than leaving words untouched.
    const auto* bytes = slotBytesAt (slot);

    for (int i = 0; i < recordWords; ++i)
        words[i] = bytes == nullptr ? 0 : static_cast<juce::uint16> (bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

void AutoBank::writeSlot (int slot, const juce::uint16* words) noexcept
{
    // A missing slot leaves both the bank and words unchanged.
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

    // The word index is checked separately because the slot pointer covers only 400 bytes.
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
        // resize fills with zeros before readSlot overwrites all 200 words.
        record.resize (recordWords);
        readSlot (slot, record.getRawDataPointer());
    }

    return record;
}

void AutoBank::setSlotRecord (int slot, const juce::Array<juce::uint16>& record) noexcept
{
    // Zero-initialised, so a short record's missing words are written as 0. Words past 200 are
    // ignored.
    juce::uint16 words[recordWords] {};

    for (int i = 0; i < recordWords && i < record.size(); ++i)
        words[i] = record.getUnchecked (i);

    writeSlot (slot, words);
}

void AutoBank::BankToPatch (int slot)
{
    if (slotBytesAt (slot) == nullptr)
        return;

    // Grows patch only. A patch longer than 200 words keeps its extra words, since readSlot writes
    // only the first 200.
    if (patch.size() < recordWords)
        patch.resize (recordWords);

    readSlot (slot, patch.getRawDataPointer());
}

//==============================================================================
void AutoBank::packWords (const juce::uint16* words, int numWords, juce::uint8* packedOut) noexcept
{
    using namespace PackedPatchLayout;

    // Words beyond a short record count as 0.
    std::uint16_t padded[recordWords];
    // A full record is read in place without a copy; the fields never reference a word past index
    // 174.
    const std::uint16_t* source = words;

    // A count of 0 or less gives an all-zero source, so words is never read.
    if (numWords < recordWords)
    {
        std::fill (std::begin (padded), std::end (padded), std::uint16_t { 0 });

        if (numWords > 0)
            std::memcpy (padded, words, sizeof (std::uint16_t) * (size_t) numWords);

        source = padded;
    }

    // Zeroed because packField only ORs into it.
    std::uint64_t bits[streamWords] {};
    packFields (source, bits, std::make_index_sequence<fieldCount>());

    // Whole groups of eight bytes go to a buffer first, then the 143 out.
    juce::uint8 bytes[packedGroups * 8];
    bytesFromGroups (bits, bytes, std::make_index_sequence<packedGroups>());

    // Only 143 bytes are copied, so packedOut needs 143 bytes. The 144th byte, stream bits 1001 to
    // 1007, is dropped.
    std::memcpy (packedOut, bytes, packedPatchSize);
}

void AutoBank::unpackWords (const juce::uint8* packed, int numBytes, juce::uint16* wordsOut) noexcept
{
    using namespace PackedPatchLayout;
    // Missing bytes count as 0; bytes after the PackedPatch are never read.
    juce::uint8 bytes[packedGroups * 8] {};
    // jlimit clamps to 0–143, so a negative numBytes copies nothing and gives an all-zero stream.
    // The zero-initialised 144th byte keeps the last group clean.
    if (const auto count = juce::jlimit (0, (int) packedPatchSize, numBytes); count > 0)
        std::memcpy (bytes, packed, (size_t) count);

    std::uint64_t bits[streamWords] {};
    groupsFromBytes (bytes, bits, std::make_index_sequence<packedGroups>());

    // Only carried words are written: the one field without a word is skipped.
    unpackFields (bits, wordsOut, std::make_index_sequence<fieldCount>());

    // Name characters come back as signed bytes, except the last, which
    // turns into a blank; character 11 has only 7 bits.
    for (int k = 0; k < nameLength; ++k)
    {
        auto& c = wordsOut[nameFirstWord + k];

        // Example: a stored 0xE9 becomes 0xFFE9 for characters 0 to 22, and 32 for character 23.
        if (c >= 128)
            c = static_cast<std::uint16_t> (k == nameLength - 1 ? 32 : c | 0xFF00u);
    }
}

juce::MemoryBlock AutoBank::Pack_Patch_Tarv (const juce::Array<juce::uint16>& record)
{
    // 145 zero bytes; packWords fills the first 143 and the last two stay 0. An empty record packs
    // as all zeros.
    juce::MemoryBlock block (packedBlockSize, true);
    packWords (record.begin(), record.size(), static_cast<juce::uint8*> (block.getData()));
    return block;
}

void AutoBank::UnPack_Patch_Tarv (const juce::Array<juce::uint8>& packed, juce::Array<juce::uint16>& record)
{
    // Resizing first gives the raw pointer 200 writable words. New words are 0, and existing ones
    // keep their values where no field covers them.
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
    // patch may be shorter than 200 words; packWords pads it with zeros.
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

    // Header at bytes 0–4, program at 5, packed data at 6–148. Bytes 149–152 keep the block's zero
    // fill, and 0xF7 goes in byte 153.
    juce::MemoryBlock msg (storedProgramDumpSize, true);
    auto* bytes = static_cast<juce::uint8*> (msg.getData());
    writeDumpHeader (bytes, device, storedProgramDumpCommand);
    // Masked to 7 bits: 130 becomes 2.
    bytes[5] = static_cast<juce::uint8> (destProgram & 0x7F);
    packWords (words, recordWords, bytes + 6);
    bytes[storedProgramDumpSize - 1] = 0xF7;
    return msg;
}

void AutoBank::PatchImport_Syx (const juce::Array<juce::uint8>& msg)
{
    // Only the length is checked; the header bytes are not compared.
    if (msg.size() != editBufferDumpSize)
        return;

    // Sets patch to exactly 200 words, trimming a longer one, before the raw pointer is written.
    if (patch.size() != recordWords)
        patch.resize (recordWords);

    // 144 bytes are passed, but only 143 are read, so the trailing 0xF7 never enters the stream.
    unpackWords (msg.begin() + dumpPatchOffset, editBufferDumpSize - dumpPatchOffset, patch.getRawDataPointer());
}

void AutoBank::importDump (int slot, const juce::uint8* msg, size_t size) noexcept
{
    if (size != static_cast<size_t> (editBufferDumpSize) || slotBytesAt (slot) == nullptr)
        return;

    // Starts from zeros, so words the dump does not carry become 0 in the slot, unlike
    // PatchImport_Syx.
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
    // Unpacks once, and every slot receives the same 200 words. Slots that do not fit in a resized
    // bankData are skipped by writeSlot.
    unpackWords (image.data(), static_cast<int> (image.size()), words);

    for (int slot = 0; slot < numSlots; ++slot)
        writeSlot (slot, words);

    // clearQuick keeps the allocation; patch then holds exactly the 200 init words.
    patch.clearQuick();
    patch.addArray (static_cast<const juce::uint16*> (words), recordWords);
}

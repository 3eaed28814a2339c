#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

// The synthesizer's SysEx form of a program: 143 seven-bit bytes carrying a
// 1000-bit stream, least significant bit first (stream bit p is bit p mod 7 of
// byte p / 7). This one table says where every carried PatchRecord word lives
// in the stream; the packer and the unpacker both walk it.
namespace PackedPatchLayout
{
    enum class FieldKind : std::uint8_t
    {
        plain,          // the value as is
        inverted,       // stored as (2^width - 1) - value, so 0 is all ones
        wordBit,        // one bit (wordBit) of a word whose bits lie apart
        alwaysFifteen,  // written as 15 whatever the word holds, read as stored
        alwaysOne,      // a set bit that carries no word
        nameChar,       // low 8 bits; read back as a signed byte held in 16 bits
        lastNameChar    // low 8 bits; read back as a blank when 128 or more
    };

    struct Field
    {
        int startBit;
        int width;
        int word;       // patchParam, or -1 for a bit that carries no word
        FieldKind kind;
        int wordBit;    // for wordBit fields only
    };

    inline constexpr int streamBits = 1000;
    inline constexpr int fieldCount = 150;
    inline constexpr int nameFirstBit = 672;

    constexpr std::array<Field, fieldCount> makeFields()
    {
        std::array<Field, fieldCount> f {};
        int n = 0;
        auto add = [&f, &n] (int start, int width, int word, FieldKind kind = FieldKind::plain, int bit = 0)
        {
            f[static_cast<std::size_t> (n++)] = Field { start, width, word, kind, bit };
        };
        const auto inv = FieldKind::inverted;
        const auto bitOf = FieldKind::wordBit;

        // Four pot maps, each 6-bit source, spare bit, direction, 6-bit
        // destination, 2-bit amount. Map 1 keeps its words in the order
        // source, destination, direction, amount; the others source,
        // direction, destination, amount.
        add (0, 6, 0);   add (7, 1, 2);   add (8, 6, 1);   add (14, 2, 3);
        for (int map = 1; map < 4; ++map)
        {
            const int s = 16 * map, w = 4 * map;
            add (s, 6, w);   add (s + 7, 1, w + 1);   add (s + 8, 6, w + 2);   add (s + 14, 2, w + 3);
        }

        add (64, 16, 16);
        add (80, 5, 150);                   // programCategory
        add (85, 3, 111);
        add (88, 4, 102);
        add (92, 4, 103);
        add (96, 16, 104);
        add (112, 7, 105);
        add (119, 1, 106);
        add (120, 1, 107);
        add (121, 1, 108);
        add (122, 1, 112);
        add (123, 1, 113);
        add (124, 2, 120);
        add (126, 7, 121);
        add (133, 7, 122);
        add (140, 4, 123);

        for (int word = 17; word <= 45; ++word)
            add (144 + 16 * (word - 17), 16, word);

        add (608, 2, 46, inv);  add (610, 3, 47, inv);  add (613, 3, 48, inv);
        add (616, 2, 49, inv);  add (618, 3, 50, inv);  add (621, 3, 51, inv);
        add (624, 2, 52, inv);  add (626, 3, 53, inv);  add (629, 3, 54, inv);
        add (632, 3, 55, inv);

        for (int word = 56; word <= 59; ++word)
            add (635 + (word - 56), 1, word, inv);

        add (639, 1, 75, bitOf, 0);

        for (int word = 60; word <= 66; ++word)
            add (640 + (word - 60), 1, word, inv);

        add (647, 1, 124, bitOf, 3);
        add (648, 1, 67, inv);
        add (649, 1, 68, inv);
        add (650, 1, 124, bitOf, 6);
        add (651, 1, 125);
        add (652, 3, 69);
        add (655, 3, 70);
        add (658, 3, 71);
        add (661, 3, 72);
        add (664, 4, 73, FieldKind::alwaysFifteen);
        add (668, 1, 74, bitOf, 1);         // word 74 is stored with its bits swapped
        add (669, 1, 74, bitOf, 0);
        add (670, 1, 75, bitOf, 1);

        // The 24 name characters. Character 11 has only 7 bits; the eighth
        // bit of its byte is always set.
        for (int k = 0; k < 24; ++k)
        {
            const int start = nameFirstBit + 8 * k, word = 151 + k;

            if (k == 11)
            {
                add (start, 7, word);
                add (start + 7, 1, -1, FieldKind::alwaysOne);
            }
            else
            {
                add (start, 8, word, k == 23 ? FieldKind::lastNameChar : FieldKind::nameChar);
            }
        }

        add (864, 2, 76);
        add (868, 1, 77);  add (869, 1, 78);  add (870, 1, 79);
        add (872, 5, 80);  add (877, 2, 81);  add (879, 1, 82);  add (880, 7, 83);
        add (888, 5, 84);  add (893, 2, 85);  add (895, 1, 86);  add (896, 7, 87);
        add (904, 5, 88);  add (909, 2, 89);  add (911, 1, 90);  add (912, 7, 91);
        add (920, 4, 92);  add (927, 1, 93);  add (928, 7, 94);
        add (935, 1, 114);
        add (936, 7, 95);
        add (944, 3, 96);  add (947, 3, 97);
        add (952, 6, 98);
        add (962, 7, 99);  add (969, 7, 109);
        add (976, 6, 100);
        add (986, 7, 101); add (993, 7, 110);

        return n == fieldCount ? f : throw "field count";
    }

    inline constexpr std::array<Field, fieldCount> fields = makeFields();

    // Which words a dump carries; every other word of a record is left alone
    // by the unpacker.
    constexpr std::array<bool, 200> makeCarriedWords()
    {
        std::array<bool, 200> carried {};
        for (const auto& field : fields)
            if (field.word >= 0)
                carried[static_cast<std::size_t> (field.word)] = true;
        return carried;
    }

    inline constexpr std::array<bool, 200> carriedWords = makeCarriedWords();

    // No two fields share a bit, and all lie inside the stream.
    constexpr bool fieldsAreDisjoint()
    {
        bool used[streamBits] {};
        for (const auto& field : fields)
            for (int b = field.startBit; b < field.startBit + field.width; ++b)
            {
                if (b < 0 || b >= streamBits || used[b])
                    return false;
                used[b] = true;
            }
        return true;
    }

    constexpr int coveredBits()
    {
        int bits = 0;
        for (const auto& field : fields)
            bits += field.width;
        return bits;
    }

    // The codec's working form of the table, derived from it: every field as
    // the same few mask-and-shift steps, so packing and unpacking run without
    // a branch per field.
    //   packing:   stored = (((word >> shift) & packMask) ^ flipMask) | setBits
    //   unpacking: decoded[word] |= ((stored ^ flipMask) & unpackMask) << shift
    // A field that carries no word reads and writes the spare slot noWord.
    inline constexpr int noWord = 200;

    struct FieldOp
    {
        std::uint16_t startBit;
        std::uint8_t width;
        std::uint8_t word;
        std::uint8_t shift;
        std::uint16_t packMask;
        std::uint16_t unpackMask;
        std::uint16_t flipMask;
        std::uint16_t setBits;
    };

    constexpr std::array<FieldOp, fieldCount> makeFieldOps()
    {
        std::array<FieldOp, fieldCount> ops {};

        for (std::size_t i = 0; i < fieldCount; ++i)
        {
            const auto& f = fields[i];
            const auto mask = static_cast<std::uint16_t> ((1u << f.width) - 1);
            FieldOp op { static_cast<std::uint16_t> (f.startBit), static_cast<std::uint8_t> (f.width),
                         static_cast<std::uint8_t> (f.word < 0 ? noWord : f.word), 0, mask, mask, 0, 0 };

            switch (f.kind)
            {
                case FieldKind::inverted:      op.flipMask = mask; break;
                case FieldKind::wordBit:       op.shift = static_cast<std::uint8_t> (f.wordBit); break;
                case FieldKind::alwaysFifteen: op.packMask = 0; op.setBits = 15; break;
                case FieldKind::alwaysOne:     op.packMask = 0; op.unpackMask = 0; op.setBits = 1; break;
                case FieldKind::plain:
                case FieldKind::nameChar:
                case FieldKind::lastNameChar:  break;
            }

            ops[i] = op;
        }

        return ops;
    }

    inline constexpr std::array<FieldOp, fieldCount> fieldOps = makeFieldOps();

    constexpr int countCarriedWords()
    {
        int n = 0;
        for (bool carried : carriedWords)
            n += carried ? 1 : 0;
        return n;
    }

    inline constexpr int carriedWordCount = countCarriedWords();

    constexpr std::array<std::uint8_t, carriedWordCount> makeCarriedWordList()
    {
        std::array<std::uint8_t, carriedWordCount> list {};
        std::size_t n = 0;
        for (std::size_t w = 0; w < carriedWords.size(); ++w)
            if (carriedWords[w])
                list[n++] = static_cast<std::uint8_t> (w);
        return list;
    }

    inline constexpr std::array<std::uint8_t, carriedWordCount> carriedWordList = makeCarriedWordList();

    static_assert (fieldsAreDisjoint(), "every stream bit belongs to one field at most");
    static_assert (coveredBits() == streamBits - 25, "25 spare bits carry nothing");
}

// One bank of 128 programs (PatchRecords of 200 words, 400-byte little-endian
// slots in bankData) with one current program (patch), plus the SysEx codec,
// the program messages and the bank fills that every subsystem uses on them.
//
// The class has no lock. Dump imports run on the MIDI input thread when
// called from dump reception; everything else runs on the message thread.
// Nothing here allocates except the operations that return a new block or array.
class AutoBank : public juce::Component
{
public:
    static constexpr int numSlots = 128;
    static constexpr int recordWords = 200;
    static constexpr int slotBytes = 2 * recordWords;
    static constexpr int bankBytes = numSlots * slotBytes;

    static constexpr int categoryWord = 150;
    static constexpr int nameFirstWord = 151;
    static constexpr int nameLength = 24;
    static constexpr int numCategories = 32;

    // Message sizes and layout.
    static constexpr int packedPatchSize = 143;
    static constexpr int packedBlockSize = 145;         // what Pack_Patch_Tarv returns
    static constexpr int editBufferDumpSize = 149;
    static constexpr int storedProgramDumpSize = 154;
    static constexpr int dumpPatchOffset = 5;           // where an imported dump's PackedPatch starts

    // sysexCommand, byte 4 of the synthesizer's messages.
    static constexpr int editBufferDumpCommand = 0x02;
    static constexpr int storedProgramDumpCommand = 0x03;
    static constexpr int editBufferRequestCommand = 0x05;
    static constexpr int storedProgramRequestCommand = 0x06;

    static constexpr std::array<const char*, numCategories> categoryNames {
        "- Not Assigned -", "Piano", "Organs", "Strings", "Clav", "Pads", "Soft Lead", "Bright Lead",
        "Res Lead", "Sync", "Brass", "Horn", "Instruments", "Evolution", "Motion", "Interval",
        "Synth", "Vox", "Bells", "Sequence", "Percussion", "Kestrava", "Classic", "Generic",
        "Harmonics", "Ring", "Noise", "Soft Bass", "Bright Bass", "Res Bass", "Sub Bass", "Sound FX"
    };

    // The bank letter is 'A' + bankNumber. bankData starts as 51,200 zero
    // bytes and patch as 200 zero words; owners fill them.
    explicit AutoBank (int bankNumber);
    ~AutoBank() override;

    int bankNumber;
    juce::MemoryBlock bankData;
    juce::Array<juce::uint16> patch;

    // --- Names and categories ---------------------------------------------

    // "Program Bank " and the bank letter.
    juce::String GetBankName() const;
    // The slot's name, each name word's low byte as a Latin-1 character;
    // zero bytes add nothing. "" for a slot outside the bank.
    juce::String get_ProgramName (int slot) const;
    // The name of patch, each name word taken whole as a character code.
    juce::String PatchGetName() const;
    // The code of one typed character (20 to 159), 32 for anything else.
    static int fromASC (const juce::String& ch);
    // The name of programCategory n, "" outside 0 to 31.
    static juce::String Category (int n);

    // --- Slots --------------------------------------------------------------

    static bool isValidSlot (int slot) noexcept { return slot >= 0 && slot < numSlots; }

    // One word of a slot; 0 when the slot or word lies outside the bank.
    juce::uint16 getSlotWord (int slot, int word) const noexcept;
    // Does nothing when the slot or word lies outside the bank.
    void setSlotWord (int slot, int word, juce::uint16 value) noexcept;
    // The slot's 200 words (an empty array for a slot outside the bank).
    juce::Array<juce::uint16> getSlotRecord (int slot) const;
    // Writes the record's first 200 words into the slot (missing words as 0);
    // does nothing for a slot outside the bank.
    void setSlotRecord (int slot, const juce::Array<juce::uint16>& record) noexcept;
    // patch = the slot's 200 words; does nothing for a slot outside the bank.
    void BankToPatch (int slot);

    // --- Codec ----------------------------------------------------------------

    // A 145-byte block whose first 143 bytes are the record's PackedPatch;
    // the last two are 0. Words beyond a short record count as 0; a value too
    // wide for its field is masked to the field.
    static juce::MemoryBlock Pack_Patch_Tarv (const juce::Array<juce::uint16>& record);
    // Resizes the record to 200 words and sets every carried word from the
    // bytes; uncarried words keep their values. Missing bytes count as 0,
    // bytes after the 143rd are never read, and only the 7 data bits of each
    // byte are used.
    static void UnPack_Patch_Tarv (const juce::Array<juce::uint8>& packed, juce::Array<juce::uint16>& record);

    // The same codec on plain memory, allocation-free.
    static void packWords (const juce::uint16* words, int numWords, juce::uint8* packedOut) noexcept;
    static void unpackWords (const juce::uint8* packed, int numBytes, juce::uint16* wordsOut) noexcept;

    // --- Program messages ----------------------------------------------------

    // Pack_Patch_Tarv of the slot (empty for a slot outside the bank).
    juce::MemoryBlock Pack_Tarv_From_Bank (int slot) const;
    // EditBufferDump of patch with the given device byte.
    juce::MemoryBlock Export_Syx_Patch_Buf_MB (int device) const;
    // EditBufferDump of a slot, device byte 0 (empty for a slot outside the bank).
    juce::MemoryBlock Export_Syx_Bank_Buf_MB (int slot) const;
    // StoredProgramDump of a slot with the given program number and device
    // byte (empty for a slot outside the bank).
    juce::MemoryBlock Export_Syx_Bank_Rom_MB (int slot, int destProgram, int device) const;

    // A 149-byte message is unpacked from offset 5 into patch itself (the
    // words a dump does not carry keep their values); any other length is
    // ignored. Called on the MIDI input thread by dump reception.
    void PatchImport_Syx (const juce::Array<juce::uint8>& msg);
    // A 149-byte message is unpacked from offset 5 into a fresh record that
    // replaces the slot (uncarried words become 0); any other length, or a
    // slot outside the bank, is ignored.
    void Import_Syx_MB (int slot, const juce::MemoryBlock& msg);
    // The same for a byte array. Called on the MIDI input thread by dump reception.
    void Import_Syx_U8 (int slot, const juce::Array<juce::uint8>& msg);

    // --- Bank fills ----------------------------------------------------------

    // Every slot and patch become the init program.
    void Initialize_Bank();
    // Slots 0 to 127 become bank `bank` of factory set `factorySet`; patch is
    // not changed. A set outside 0 to 7, a negative bank or a bank the set does
    // not hold leaves the bank unchanged.
    void PreloadFactoryData (int factorySet, int bank);

private:
    void importDump (int slot, const juce::uint8* msg, size_t size) noexcept;
    juce::uint8* slotBytesAt (int slot) noexcept;
    const juce::uint8* slotBytesAt (int slot) const noexcept;
    void readSlot (int slot, juce::uint16* words) const noexcept;
    void writeSlot (int slot, const juce::uint16* words) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoBank)
};

/*
 * Exercises the Pack_Patch_Tarv / UnPack_Patch_Tarv pair, which converts a 200-word record to
 * packed bytes and back. The helpers build zero records, cut the packed block to packedPatchSize
 * bytes, run round trips, and read single bits from the stream, where each byte holds seven bits.
 * largestValue bounds each carried word so the round trips stay within what its field can hold.
 * The tests cover the fixed all-zero image, the defaults written on unpack, per-word and
 * all-at-once round trips, fields with special rules, record resizing, and input the unpacker
 * ignores.
 */
#include "controls/AdvancedPageTable.h"
#include "data/AutoBank.h"

#include <gtest/gtest.h>

namespace
{
    juce::Array<juce::uint16> zeroRecord (int size = AutoBank::recordWords)
    {
        juce::Array<juce::uint16> record;
        // insertMultiple puts size zeros at index 0. size defaults to recordWords.
        record.insertMultiple (0, 0, size);
        return record;
    }

    juce::Array<juce::uint8> packedOf (const juce::Array<juce::uint16>& record)
    {
        const auto block = AutoBank::Pack_Patch_Tarv (record);
        // The block is packedBlockSize long, but only the first packedPatchSize bytes are copied,
        // so comparisons see the patch bytes alone.
        return { static_cast<const juce::uint8*> (block.getData()), AutoBank::packedPatchSize };
    }

    juce::Array<juce::uint16> roundTrip (const juce::Array<juce::uint16>& record)
    {
        // Starting from zeros means any word the unpacker leaves alone compares as 0.
        auto result = zeroRecord();
        AutoBank::UnPack_Patch_Tarv (packedOf (record), result);
        return result;
    }

    bool streamBit (const juce::Array<juce::uint8>& packed, int bit)
    {
        // Only the low seven bits of each byte carry data, so bit n is in byte n / 7 at position n
        // % 7. For example, bit 669 is byte 95, bit 4.
        return ((packed[bit / 7] >> (bit % 7)) & 1) != 0;
    }

    // The largest value each carried word holds: the page ranges for the
    // words the panels edit, the field widths for those no control edits.
    int largestValue (int word)
    {
        // These words get fixed bounds here. Every other word falls through to maxTable or the
        // name range.
        switch (word)
        {
            case 114: case 125: return 1;
            case 120:           return 3;
            case 121: case 122: return 127;
            case 123:           return 15;
            case 150:           return 31;
            default:            break;
        }

        if (word >= AutoBank::nameFirstWord && word < AutoBank::nameFirstWord + AutoBank::nameLength)
            return 127;

        return AdvancedPageTable::maxTable[(size_t) word];
    }
}

TEST (PackedCodec, allZeroRecordPacksToTheKnownBytes)
{
    const auto packed = packedOf (zeroRecord());
    // Even an all-zero record packs to these non-zero bytes. Byte 109's 0x10 is the always-set bit
    // 767.
    const std::map<int, int> nonZero { { 86, 0x40 }, { 87, 0x7F }, { 88, 0x7F }, { 89, 0x7F }, { 90, 0x7F },
                                       { 91, 0x7B }, { 92, 0x37 }, { 94, 0x40 }, { 95, 0x07 }, { 109, 0x10 } };

    for (int i = 0; i < AutoBank::packedPatchSize; ++i)
        EXPECT_EQ (packed[i], nonZero.count (i) ? nonZero.at (i) : 0) << "byte " << i;

    const auto block = AutoBank::Pack_Patch_Tarv (zeroRecord());
    // packedOf trims the block, so the full block size is checked separately here.
    ASSERT_EQ (block.getSize(), (size_t) AutoBank::packedBlockSize);

    // A record shorter than 200 words packs as if padded with zeros.
    EXPECT_EQ (packedOf (zeroRecord (10)), packed);
    // Both a 10-word record and an empty record must give the same bytes as 200 zeros.
    EXPECT_EQ (packedOf ({}), packed);
}

TEST (PackedCodec, zeroBytesUnpackToTheInvertedDefaults)
{
    // An empty input and all-zero bytes must decode alike, so bytes missing from the input behave
    // as zero.
    for (const auto& input : { juce::Array<juce::uint8>(), juce::Array<juce::uint8> (std::vector<juce::uint8> (143, 0).data(), 143) })
    {
        auto record = zeroRecord();
        // Pre-filling every word with 0x5555 makes the words the unpacker never writes stand out.
        for (int w = 0; w < AutoBank::recordWords; ++w)
            record.set (w, 0x5555);

        AutoBank::UnPack_Patch_Tarv (input, record);

        for (int w = 0; w < AutoBank::recordWords; ++w)
        {
            // Words 46, 49 and 52 are tested before the 47..55 range that contains them, so they
            // expect 3 rather than 7.
            int expected = 0;
            if (w == 46 || w == 49 || w == 52)              expected = 3;
            else if (w >= 47 && w <= 55)                    expected = 7;
            else if (w >= 56 && w <= 68)                    expected = 1;
            else if (! PackedPatchLayout::carriedWords[(size_t) w]) expected = 0x5555;

            EXPECT_EQ (record[w], expected) << "word " << w;
        }
    }
}

TEST (PackedCodec, everyCarriedWordRoundTripsWithinItsRange)
{
    for (int word = 0; word < AutoBank::recordWords; ++word)
    {
        // Word 73 always comes back as 15, and word 124 is checked only at the values in the loop
        // further down, so both are skipped here.
        if (! PackedPatchLayout::carriedWords[(size_t) word] || word == 73 || word == 124)
            continue;

        const int largest = largestValue (word);
        // Wide ranges are sampled every 257 values. The loop can step past largest, so largest
        // itself is checked again after the loop.
        const int step = largest > 1000 ? 257 : 1;

        for (int value = 0; value <= largest; value += step)
        {
            auto record = zeroRecord();
            record.set (word, (juce::uint16) value);
            // ASSERT ends the whole test at the first mismatch, so one broken field does not flood
            // the output.
            ASSERT_EQ (roundTrip (record)[word], value) << "word " << word;
        }

        auto record = zeroRecord();
        record.set (word, (juce::uint16) largest);
        EXPECT_EQ (roundTrip (record)[word], largest) << "word " << word;
    }

    for (int value : { 0, 8, 64, 72 })
    {
        auto record = zeroRecord();
        record.set (124, (juce::uint16) value);
        EXPECT_EQ (roundTrip (record)[124], value);
    }
}

TEST (PackedCodec, fullRecordRoundTripsAtOnce)
{
    // Every carried word at once with a value of its own, so that a field
    // spilling into its neighbour shows.
    auto record = zeroRecord();
    for (int word = 0; word < AutoBank::recordWords; ++word)
        if (PackedPatchLayout::carriedWords[(size_t) word] && word != 124)
            record.set (word, (juce::uint16) ((word * 37 + 11) % (largestValue (word) + 1)));
    // These overrides replace the formula's values for words whose useful values the test fixes by
    // hand.
    record.set (124, 72);
    record.set (75, 2);
    record.set (101, 127);
    record.set (110, 64);

    const auto back = roundTrip (record);

    for (int word = 0; word < AutoBank::recordWords; ++word)
    {
        if (PackedPatchLayout::carriedWords[(size_t) word])
        {
            // Word 73 is expected as 15 no matter what was written.
            EXPECT_EQ (back[word], word == 73 ? 15 : record[word]) << "word " << word;
        }
    }
}

TEST (PackedCodec, specialFieldsKeepTheirOwnRules)
{
    auto record = zeroRecord();
    record.set (73, 4);
    EXPECT_EQ (roundTrip (record)[73], 15);

    record = zeroRecord();
    record.set (74, 1);
    const auto packed = packedOf (record);
    // A value of 1 in word 74 lands on stream bit 669, with bit 668 left clear.
    EXPECT_TRUE (streamBit (packed, 669));
    EXPECT_FALSE (streamBit (packed, 668));

    record = zeroRecord();
    record.set (75, 1);
    // Word 75 moves between stream bits: value 1 sets bit 639, while value 2 sets bit 670 and
    // leaves 639 clear.
    EXPECT_TRUE (streamBit (packedOf (record), 639));
    record.set (75, 2);
    EXPECT_TRUE (streamBit (packedOf (record), 670));
    EXPECT_FALSE (streamBit (packedOf (record), 639));

    struct NameCase { int character; int stored; int expected; };
    // Each case lists a name character index, the word stored there and the word read back.
    // Character 0's 0xC1 returns as 0xC1 - 256 + 65536 = 0xFFC1, while character 11 drops the high
    // bit to 0x41.
    const NameCase nameCases[] {
        { 11, 0xC1, 0x41 },
        { 0, 0xC1, 0xC1 - 256 + 65536 },
        { 23, 0xA0, 32 },
        { 23, 0x41, 0x41 },
    };

    for (const auto& c : nameCases)
    {
        record = zeroRecord();
        record.set (AutoBank::nameFirstWord + c.character, (juce::uint16) c.stored);
        EXPECT_EQ (roundTrip (record)[AutoBank::nameFirstWord + c.character], c.expected) << "character " << c.character;
    }

    // Bit 767 is always written as 1.
    EXPECT_TRUE (streamBit (packedOf (zeroRecord()), 767));
}

TEST (PackedCodec, unpackResizesTheRecordAndKeepsUncarriedWords)
{
    const auto packed = packedOf (zeroRecord());

    auto longRecord = zeroRecord (300);
    AutoBank::UnPack_Patch_Tarv (packed, longRecord);
    // A longer record is cut to exactly 200 words.
    EXPECT_EQ (longRecord.size(), 200);

    juce::Array<juce::uint16> shortRecord;
    // Ten words of 9 let the test see both the carried words overwritten and the newly added
    // words.
    shortRecord.insertMultiple (0, 9, 10);
    AutoBank::UnPack_Patch_Tarv (packed, shortRecord);
    ASSERT_EQ (shortRecord.size(), 200);
    // Words 130, 199 and 115 are not carried, so they show the zero fill the unpacker adds when
    // growing the record.
    EXPECT_EQ (shortRecord[130], 0);
    EXPECT_EQ (shortRecord[199], 0);
    EXPECT_EQ (shortRecord[115], 0);
    EXPECT_EQ (shortRecord[0], 0);      // carried, so set from the bytes

    auto kept = zeroRecord();
    kept.set (130, 0x1234);
    AutoBank::UnPack_Patch_Tarv (packed, kept);
    // An uncarried word that already exists is left as it was.
    EXPECT_EQ (kept[130], 0x1234);
}

TEST (PackedCodec, bytesAfterThePackedPatchAndHighBitsMakeNoDifference)
{
    auto record = zeroRecord();
    record.set (32, 0xAB00);
    record.set (151, 'Q');
    auto packed = packedOf (record);

    const auto reference = roundTrip (record);

    auto longer = packed;
    // Adds 20 extra bytes after the patch.
    for (int i = 0; i < 20; ++i)
        longer.add ((juce::uint8) (0x7F - i));

    auto flagged = packed;
    // Sets the top bit of every byte.
    for (auto& byte : flagged)
        byte = (juce::uint8) (byte | 0x80);

    for (const auto& input : { longer, flagged })
    {
        auto result = zeroRecord();
        AutoBank::UnPack_Patch_Tarv (input, result);
        // Both altered inputs must decode exactly like the plain bytes, so the unpacker reads only
        // the patch bytes and only seven bits of each.
        EXPECT_EQ (result, reference);
    }
}

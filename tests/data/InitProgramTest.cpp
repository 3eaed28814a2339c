/*
 * Checks the built-in init program in three ways: its raw byte image, the 200-word record that
 * unpacking the image yields, and what Initialize_Bank writes into every slot of a bank.
 * expectedInitWord combines the sparse initWords map with the characters of initName, giving an
 * expected value for each of the 200 words. The packer is then run on the decoded record and
 * compared back to the image, skipping the bytes the packer fills by itself.
 */
#include "data/AutoBank.h"
#include "data/TarvTalisarBanks.h"

#include <gtest/gtest.h>

namespace
{
    // The init program's non-zero words; every other word is 0.
    const std::map<int, int> initWords {
        { 0, 3 }, { 1, 38 }, { 4, 7 }, { 5, 1 }, { 6, 27 }, { 8, 1 }, { 10, 26 }, { 12, 5 }, { 14, 25 },
        { 17, 39680 }, { 18, 26624 }, { 19, 5632 }, { 21, 32768 }, { 22, 32768 },
        { 23, 45056 }, { 24, 45056 }, { 25, 45056 },
        { 26, 32768 }, { 27, 32768 }, { 28, 32768 }, { 29, 32768 }, { 30, 32768 }, { 31, 32768 }, { 32, 32768 },
        { 34, 49152 }, { 35, 65520 }, { 36, 32768 }, { 39, 65520 }, { 40, 40960 }, { 43, 65520 }, { 44, 40960 },
        { 45, 49152 },
        { 50, 5 }, { 51, 5 }, { 53, 2 }, { 54, 2 }, { 55, 2 }, { 61, 1 },
        { 73, 4 }, { 74, 3 }, { 75, 3 }, { 80, 17 }, { 81, 1 }, { 84, 18 }, { 85, 1 }, { 88, 19 }, { 89, 1 },
        { 94, 127 }, { 95, 24 }, { 99, 64 }, { 101, 64 }, { 102, 1 }, { 103, 8 }, { 105, 48 }, { 106, 1 },
        { 107, 1 }, { 109, 64 }, { 110, 64 }, { 114, 1 }, { 122, 63 }, { 123, 3 }, { 124, 8 },
    };

    const char* const initName = "Preset      Default PROG";

    int expectedInitWord (int word)
    {
        // Words in the name range take their value from initName, indexed from nameFirstWord. This
        // check runs before the map lookup, so the name wins over anything in initWords.
        if (word >= AutoBank::nameFirstWord && word < AutoBank::nameFirstWord + AutoBank::nameLength)
            return initName[word - AutoBank::nameFirstWord];

        // count guards at(), which throws on a missing key. Any word absent from the map is
        // expected to be 0.
        return initWords.count (word) ? initWords.at (word) : 0;
    }
}

TEST (InitProgram, imageIs144BytesEndingInF7)
{
    const auto image = TarvTalisarBanks::Initial_Program();
    // ASSERT stops the test on a wrong size, so the index reads below never run past the end.
    ASSERT_EQ (image.size(), 144);
    EXPECT_EQ (image[0], 0x03);
    EXPECT_EQ (image[88], 0x4B);
    EXPECT_EQ (image[143], 0xF7);
}

TEST (InitProgram, decodesToTheInitWordTable)
{
    juce::Array<juce::uint16> record;
    AutoBank::UnPack_Patch_Tarv (TarvTalisarBanks::Initial_Program(), record);

    ASSERT_EQ (record.size(), 200);
    for (int w = 0; w < 200; ++w)
        EXPECT_EQ (record[w], expectedInitWord (w)) << "word " << w;

    AutoBank bank (0);
    bank.patch = record;
    EXPECT_EQ (bank.PatchGetName(), initName);
    // Word 150 of the init record is 0, and Category maps that to the unassigned text.
    EXPECT_EQ (AutoBank::Category (record[150]), "- Not Assigned -");

    // The image is what the packer makes of that record, except for the two
    // places the packer always fills: 15 for word 73 (bytes 94 and 95) and
    // the set bit 767 (byte 109).
    const auto packed = AutoBank::Pack_Patch_Tarv (record);
    const auto* bytes = static_cast<const juce::uint8*> (packed.getData());
    // The loop stops at 143, so the image's last byte (0xF7 in the first test) is not compared.
    for (int i = 0; i < 143; ++i)
    {
        if (i != 94 && i != 95 && i != 109)
        {
            EXPECT_EQ (bytes[i], TarvTalisarBanks::initProgramImage[(size_t) i]) << "byte " << i;
        }
    }
    // Bit 767 lies in byte 767 / 7 = 109 at position 767 % 7 = 4, hence the 0x10 mask OR'd onto
    // the image byte.
    EXPECT_EQ (bytes[109], TarvTalisarBanks::initProgramImage[109] | 0x10);
}

TEST (InitProgram, initializeBankFillsEverySlotAndPatch)
{
    AutoBank bank (1);
    // Filling bankData and patch with junk first proves that Initialize_Bank overwrites both
    // instead of relying on them starting at zero.
    bank.bankData.fillWith (0xAA);
    for (auto& w : bank.patch)
        w = 0x4444;

    bank.Initialize_Bank();

    for (int slot = 0; slot < AutoBank::numSlots; ++slot)
    {
        EXPECT_EQ (bank.get_ProgramName (slot), initName);
        EXPECT_EQ (bank.getSlotWord (slot, 150), 0);
        // Word 73 reads 4, the value decoded from the image; a record passed through the packer
        // again would read 15.
        EXPECT_EQ (bank.getSlotWord (slot, 73), 4);
        EXPECT_EQ (bank.getSlotWord (slot, 110), 64);
        EXPECT_EQ (bank.getSlotWord (slot, 130), 0);    // not carried, so 0 in the fresh record
    }

    // After initialising, the working patch matches slot 0's record word for word.
    EXPECT_EQ (bank.patch, bank.getSlotRecord (0));
}

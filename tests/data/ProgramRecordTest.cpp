/*
 * Tests AutoBank, which keeps 128 slot records in one byte block alongside a 200-word patch
 * buffer. The tests cover a new bank's zeroed state, bank and slot names, patch names, category
 * names and the mapping of typed characters to codes. They also check that BankToPatch copies a
 * whole slot into the patch. The helper setName writes name words straight into a slot through
 * setSlotWord, so the name tests read back exactly what was stored.
 */
#include "data/AutoBank.h"

#include <gtest/gtest.h>

namespace
{
    // Writes the codes from nameFirstWord on and zeroes every remaining word up to nameLength, so
    // a shorter name leaves no stale characters behind it.
    void setName (AutoBank& bank, int slot, std::initializer_list<int> codes)
    {
        int k = 0;
        for (int code : codes)
            bank.setSlotWord (slot, AutoBank::nameFirstWord + k++, (juce::uint16) code);
        // k carries on from the last written code; if codes already filled nameLength words, this
        // loop does nothing.
        for (; k < AutoBank::nameLength; ++k)
            bank.setSlotWord (slot, AutoBank::nameFirstWord + k, 0);
    }
}

TEST (ProgramRecord, newBankHasAZeroPatchAndAFullBlock)
{
    AutoBank bank (4);
    EXPECT_EQ (bank.bankNumber, 4);
    // 51200 bytes is 128 slots of 400 bytes, each slot being 200 16-bit words, the same as the
    // patch length.
    ASSERT_EQ (bank.bankData.getSize(), 51200u);
    EXPECT_EQ (bank.bankData, juce::MemoryBlock (51200, true));
    ASSERT_EQ (bank.patch.size(), 200);
    for (auto w : bank.patch)
        EXPECT_EQ (w, 0);
}

TEST (ProgramRecord, bankNamesRunFromAToH)
{
    EXPECT_EQ (AutoBank (0).GetBankName(), "Program Bank A");
    EXPECT_EQ (AutoBank (7).GetBankName(), "Program Bank H");
}

TEST (ProgramRecord, slotNamesReadLowBytesAsLatin1)
{
    AutoBank bank (0);
    // Zero words are skipped, 0xE9 passes as Latin-1 é, and 0x1243 keeps only its low byte 0x43,
    // which is 'C'.
    setName (bank, 5, { 'A', 0, 'B', 0xE9, 0x1243 });
    EXPECT_EQ (bank.get_ProgramName (5), juce::String ("AB") + juce::String::charToString (0xE9) + "C");

    EXPECT_EQ (bank.get_ProgramName (6), juce::String());
}

TEST (ProgramRecord, patchNameTakesWholeWords)
{
    AutoBank bank (0);
    // Patch names start at word 151 and keep the full 16-bit word, so 0x263A stays one character
    // where a slot name would drop its high byte.
    bank.patch.set (151, 'H');
    bank.patch.set (152, 0);
    bank.patch.set (153, 0x263A);
    EXPECT_EQ (bank.PatchGetName(), juce::String ("H") + juce::String::charToString (0x263A));

    // A patch cut short holds only the characters present.
    bank.patch.resize (154);
    bank.patch.set (151, 'x');
    EXPECT_EQ (bank.PatchGetName(), juce::String ("x") + juce::String::charToString (0x263A));
    // At 100 words the patch ends before word 151, so there are no name words to read.
    bank.patch.resize (100);
    EXPECT_EQ (bank.PatchGetName(), juce::String());
}

TEST (ProgramRecord, typedCharactersMapToTheirCodes)
{
    struct Case { juce::String typed; int code; };
    // Only single characters with codes 20 to 159 map to themselves; 19, é (233), two characters
    // and the empty string all fall back to 32.
    const Case cases[] {
        { "A", 65 },
        { juce::String::charToString (20), 20 },
        { juce::String::charToString (159), 159 },
        { juce::String::charToString (19), 32 },
        { juce::String::charToString (0xE9), 32 },
        { "AB", 32 },
        { "", 32 },
        { " ", 32 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AutoBank::fromASC (c.typed), c.code) << c.typed;
}

TEST (ProgramRecord, categoryNames)
{
    EXPECT_EQ (AutoBank::Category (0), "- Not Assigned -");
    EXPECT_EQ (AutoBank::Category (21), "Kestrava");
    EXPECT_EQ (AutoBank::Category (31), "Sound FX");
    EXPECT_EQ (AutoBank::Category (32), "");
    EXPECT_EQ (AutoBank::Category (-1), "");
}

TEST (ProgramRecord, bankToPatchCopiesAllWordsAndGrowsPatch)
{
    AutoBank bank (0);
    // Distinct values in slot 127, the last slot, make any word copied from the wrong place show
    // up.
    for (int w = 0; w < 200; ++w)
        bank.setSlotWord (127, w, (juce::uint16) (1000 + w));

    // The shrunken patch shows that BankToPatch resizes it back to 200 words.
    bank.patch.resize (20);
    bank.BankToPatch (127);

    ASSERT_EQ (bank.patch.size(), 200);
    for (int w = 0; w < 200; ++w)
        EXPECT_EQ (bank.patch[w], 1000 + w);   // uncarried words 115-119, 126-149, 175-199 included

    // Slots are stored little-endian.
    const auto* bytes = static_cast<const juce::uint8*> (bank.bankData.getData()) + 127 * 400;
    // Slot 127 starts at byte 127 * 400 = 50800; word 5 holds 1005 = 0x03ED, so 0xED comes first
    // and 0x03 second.
    EXPECT_EQ (bytes[2 * 5], (1005 & 0xFF));
    EXPECT_EQ (bytes[2 * 5 + 1], (1005 >> 8));

    EXPECT_EQ (bank.getSlotRecord (127), bank.patch);
    // Slot 128 would start at byte 51200, the end of the block, so no record comes back.
    EXPECT_TRUE (bank.getSlotRecord (128).isEmpty());
}

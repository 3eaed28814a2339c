/*
 * Tests the SysEx program messages an AutoBank builds and reads: a working-patch dump, a bank-slot
 * dump and a stored-program dump, plus imports into a slot or into the working patch. The
 * ProgramBank fixture fills slot 3 with alternating 0 and 1 words and a few marker values, some in
 * words a dump does not carry, so the tests can tell copied words from kept ones. The tests check
 * framing and length, slot-to-slot transfer, that imports ignore the header, and that bad sizes,
 * slots outside the bank or a short bankData never change or overrun the bank.
 */
#include "data/AutoBank.h"

#include <gtest/gtest.h>

namespace
{
    juce::Array<juce::uint8> bytesOf (const juce::MemoryBlock& block)
    {
        return { static_cast<const juce::uint8*> (block.getData()), (int) block.getSize() };
    }

    // A bank whose slot 3 holds a recognisable program, including words a
    // dump does not carry.
    struct ProgramBank
    {
        AutoBank bank { 2 };

        ProgramBank()
        {
            for (int w = 0; w < AutoBank::recordWords; ++w)
                bank.setSlotWord (3, w, (juce::uint16) (w % 2));
            bank.setSlotWord (3, 32, 0x8000);
            bank.setSlotWord (3, 73, 4);
            // Word 130 is not carried, so this marker must never travel in a dump.
            bank.setSlotWord (3, 130, 0x1234);
            bank.setSlotWord (3, 151, 'N');
        }
    };
}

TEST (ProgramMessages, dumpsHaveTheirLayoutAndLength)
{
    ProgramBank f;
    // This loads slot 3 into the working patch, so the patch-buffer export below carries the same
    // program as the slot exports.
    f.bank.BankToPatch (3);

    const auto packed = bytesOf (f.bank.Pack_Tarv_From_Bank (3));
    ASSERT_EQ (packed.size(), AutoBank::packedBlockSize);

    struct Case { juce::MemoryBlock msg; int size; int device; int command; int patchAt; };
    // 149 bytes = 5 header bytes + 143 patch bytes + the closing 0xF7. The stored dump puts a
    // program number at byte 5, so its patch starts at 6 and four zero bytes (149..152) come
    // before 0xF7, making 154.
    const Case cases[] {
        { f.bank.Export_Syx_Patch_Buf_MB (5), 149, 5, 0x02, 5 },
        { f.bank.Export_Syx_Bank_Buf_MB (3), 149, 0, 0x02, 5 },
        { f.bank.Export_Syx_Bank_Rom_MB (3, 77, 1), 154, 1, 0x03, 6 },
    };

    for (const auto& c : cases)
    {
        const auto msg = bytesOf (c.msg);
        ASSERT_EQ (msg.size(), c.size);
        EXPECT_EQ (msg[0], 0xF0);
        EXPECT_EQ (msg[1], 0x04);
        EXPECT_EQ (msg[2], 0x01);
        EXPECT_EQ (msg[3], c.device);
        EXPECT_EQ (msg[4], c.command);
        EXPECT_EQ (msg.getLast(), 0xF7);

        for (int i = 0; i < AutoBank::packedPatchSize; ++i)
            EXPECT_EQ (msg[c.patchAt + i], packed[i]) << i;
    }

    const auto stored = bytesOf (cases[2].msg);
    EXPECT_EQ (stored[5], 77);
    for (int i = 149; i <= 152; ++i)
        EXPECT_EQ (stored[i], 0);
}

TEST (ProgramMessages, exportedSlotImportsIntoAnotherSlot)
{
    ProgramBank f;
    const auto dump = f.bank.Export_Syx_Bank_Buf_MB (3);

    f.bank.Import_Syx_MB (9, dump);

    for (int w = 0; w < AutoBank::recordWords; ++w)
    {
        const bool carried = PackedPatchLayout::carriedWords[(size_t) w];
        // Slot 9 starts as zeros, so words the dump does not carry stay 0, and word 73 comes back
        // as 15.
        const int expected = w == 73 ? 15 : carried ? f.bank.getSlotWord (3, w) : 0;
        EXPECT_EQ (f.bank.getSlotWord (9, w), expected) << "word " << w;
    }

    // The same through the byte-array import.
    f.bank.Import_Syx_U8 (10, bytesOf (dump));
    for (int w = 0; w < AutoBank::recordWords; ++w)
        EXPECT_EQ (f.bank.getSlotWord (10, w), f.bank.getSlotWord (9, w));
}

TEST (ProgramMessages, patchImportKeepsUncarriedWords)
{
    ProgramBank f;
    const auto dump = bytesOf (f.bank.Export_Syx_Bank_Buf_MB (3));

    for (int w = 0; w < AutoBank::recordWords; ++w)
        f.bank.patch.set (w, 0x7777);

    // Only the carried words change. The uncarried ones keep their 0x7777 fill.
    f.bank.PatchImport_Syx (dump);

    EXPECT_EQ (f.bank.patch[32], 0x8000);
    EXPECT_EQ (f.bank.patch[151], 'N');
    for (int w : { 115, 119, 126, 149, 175, 199 })
        EXPECT_EQ (f.bank.patch[w], 0x7777) << w;
}

TEST (ProgramMessages, headerIsNotExaminedOnImport)
{
    ProgramBank f;
    // A StoredProgramDump cut to 149 bytes: its PackedPatch is taken from offset 5.
    auto msg = bytesOf (f.bank.Export_Syx_Bank_Rom_MB (3, 0, 0));
    // Removing the last five bytes leaves 149. The import then reads the patch from offset 5,
    // which here is the program-number byte, so the decoded words are shifted by one byte.
    msg.removeRange (149, 5);

    f.bank.Import_Syx_U8 (1, msg);

    juce::Array<juce::uint8> shifted (msg.begin() + 5, 143);
    juce::Array<juce::uint16> expected;
    AutoBank::UnPack_Patch_Tarv (shifted, expected);
    for (int w = 0; w < AutoBank::recordWords; ++w)
        EXPECT_EQ (f.bank.getSlotWord (1, w), PackedPatchLayout::carriedWords[(size_t) w] ? expected[w] : 0);
}

TEST (ProgramMessages, wrongSizesAndSlotsOutsideTheBankChangeNothing)
{
    ProgramBank f;
    const auto good = bytesOf (f.bank.Export_Syx_Bank_Buf_MB (3));
    f.bank.BankToPatch (3);

    const juce::MemoryBlock before = f.bank.bankData;
    const auto patchBefore = f.bank.patch;

    // Only 149-byte messages are accepted. Even 154, the stored-dump length, is rejected by these
    // imports.
    for (int size : { 0, 1, 148, 150, 154 })
    {
        // Sizes are made by cutting the good message or padding it with zeros.
        juce::Array<juce::uint8> msg (good.begin(), juce::jmin (size, good.size()));
        while (msg.size() < size)
            msg.add (0);

        f.bank.PatchImport_Syx (msg);
        f.bank.Import_Syx_U8 (0, msg);
        f.bank.Import_Syx_MB (0, juce::MemoryBlock (msg.begin(), (size_t) msg.size()));
    }

    // A program number from a received message may lie outside the bank.
    for (int slot : { -1, 128, 255, 1 << 30 })
    {
        // Writes and imports to out-of-range slots are ignored, and the exports and name reads
        // return empty values.
        f.bank.Import_Syx_U8 (slot, good);
        f.bank.Import_Syx_MB (slot, juce::MemoryBlock (good.begin(), 149));
        f.bank.setSlotWord (slot, 0, 1);
        f.bank.BankToPatch (slot);

        EXPECT_TRUE (f.bank.Export_Syx_Bank_Buf_MB (slot).isEmpty());
        EXPECT_TRUE (f.bank.Export_Syx_Bank_Rom_MB (slot, 0, 0).isEmpty());
        EXPECT_TRUE (f.bank.Pack_Tarv_From_Bank (slot).isEmpty());
        EXPECT_EQ (f.bank.get_ProgramName (slot), juce::String());
    }

    EXPECT_EQ (f.bank.bankData, before);
    EXPECT_EQ (f.bank.patch, patchBefore);
}

TEST (ProgramMessages, aBankBlockOfAnotherSizeIsNeverOverrun)
{
    ProgramBank f;
    const auto good = bytesOf (f.bank.Export_Syx_Bank_Buf_MB (3));

    // An owner may replace bankData with a block that is too short.
    f.bank.bankData.setSize (1000, true);
    f.bank.Import_Syx_U8 (2, good);       // slot 2 would end at byte 1200
    f.bank.Import_Syx_U8 (1, good);       // slot 1 fits

    EXPECT_EQ (f.bank.bankData.getSize(), 1000u);
    EXPECT_EQ (f.bank.getSlotWord (1, 151), 'N');
    // Slot 2 does not fit in the shortened block, so the import is refused and reading it gives 0.
    EXPECT_EQ (f.bank.getSlotWord (2, 0), 0);
    EXPECT_TRUE (f.bank.Export_Syx_Bank_Buf_MB (2).isEmpty());
}

TEST (ProgramMessages, messageBytesStaySevenBit)
{
    ProgramBank f;
    // Program 200 and device 0xF7 are masked to seven bits: 0xF7 & 0x7F = 0x77 and 200 & 0x7F =
    // 72.
    const auto msg = bytesOf (f.bank.Export_Syx_Bank_Rom_MB (3, 200, 0xF7));
    EXPECT_EQ (msg[3], 0x77);
    EXPECT_EQ (msg[5], 200 & 0x7F);

    // The first and last bytes are the 0xF0/0xF7 frame. Every byte between them must stay below
    // 0x80.
    for (int i = 1; i < msg.size() - 1; ++i)
        EXPECT_LT (msg[i], 0x80) << i;
}

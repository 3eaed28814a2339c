/*
 * Checks the embedded factory sets against their raw bytes and against the AutoBank they load
 * into. Helpers read a record by set and index and read a slot word either as a knob from its high
 * byte or as a switch that is on only at 1. Further helpers test each program for audibility, a
 * category that fits the sound, and values inside both parameter tables. allBanks loads every bank
 * of every set once into banks prefilled with 0xEE, and the later tests share that list. Other
 * tests pin set sizes, record framing, name tables, and how PreloadFactoryData copies a bank or
 * refuses one.
 */
#include "controls/AdvancedPageTable.h"
#include "controls/FrontPanelTable.h"
#include "data/AutoBank.h"
#include "data/TarvTalisarBanks.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    using Info = TarvTalisarBanks::FactorySetInfo;

    const juce::uint8* recordAt (int set, int record)
    {
        // Records lie back to back, factoryRecordSize bytes each; callers keep record below the
        // set's record count.
        return TarvTalisarBanks::factorySetData (set) + record * TarvTalisarBanks::factoryRecordSize;
    }

    // A set holds whole banks of numSlots records; with 128 slots, 896 records make 7 banks.
    int banksOf (const Info& info) { return info.records / AutoBank::numSlots; }

    // The knob value sits in the high byte, so a word of 0x3000 reads as 48.
    int knob (const AutoBank& bank, int slot, int word) { return bank.getSlotWord (slot, word) >> 8; }
    bool on (const AutoBank& bank, int slot, int word) { return bank.getSlotWord (slot, word) == 1; }

    // The sound has a source that is switched on and loud enough to hear,
    // an output level and an envelope that lets it through.
    bool isAudible (const AutoBank& b, int s)
    {
        // One of the four switch words 61 to 64 must be on with its paired level word, 28 to 31,
        // at 48 or more.
        const bool source = (on (b, s, 61) && knob (b, s, 28) >= 48) || (on (b, s, 62) && knob (b, s, 29) >= 48)
                         || (on (b, s, 63) && knob (b, s, 30) >= 48) || (on (b, s, 64) && knob (b, s, 31) >= 48);
        // Word 43 above 0 or word 42 at 20 or more lets the envelope through, and word 45 must
        // also reach 96.
        const bool envelope = knob (b, s, 43) > 0 || knob (b, s, 42) >= 20;
        return source && envelope && knob (b, s, 45) >= 96;
    }

    // What a category promises about the sound, checked on the program.
    std::string categoryMismatch (const AutoBank& b, int s)
    {
        const auto category = AutoBank::Category (b.getSlotWord (s, AutoBank::categoryWord)).toStdString();
        const int ampAttack = knob (b, s, 41), ampRelease = knob (b, s, 44);
        const std::set<std::string> basses { "Soft Bass", "Bright Bass", "Res Bass", "Sub Bass" };
        const std::set<std::string> sustained { "Pads", "Strings", "Vox" };
        const std::set<std::string> struck { "Piano", "Clav", "Bells", "Percussion", "Sequence" };

        if (basses.count (category))
        {
            // A bass needs one of switches 61 to 63 on with its paired word, 53 to 55, equal to 5,
            // and an attack of 30 or less.
            const bool lowOscillator = (on (b, s, 61) && b.getSlotWord (s, 53) == 5)
                                    || (on (b, s, 62) && b.getSlotWord (s, 54) == 5)
                                    || (on (b, s, 63) && b.getSlotWord (s, 55) == 5);
            if (! lowOscillator) return "a bass without an oscillator at 8'";
            if (ampAttack > 30) return "a bass with a slow attack";
        }

        // Sustained categories need switch 67 on and either an attack of at least 40 or a release
        // of at least 100.
        if (sustained.count (category) && (! on (b, s, 67) || (ampAttack < 40 && ampRelease < 100)))
            return "a pad without a slow attack or a long release";

        if (struck.count (category) && ampAttack > 20)
            return "a struck sound with a slow attack";

        if (category == "Sync" && ! on (b, s, 56)) return "sync category without sync";
        if (category == "Ring" && ! on (b, s, 57)) return "ring category without osc 3 modulation";
        if (category == "Noise" && ! (on (b, s, 64) && knob (b, s, 31) >= 64)) return "noise category without noise";

        return {};
    }

    // The range a panel gives a word; words both tables hold keep to both.
    bool inRange (int word, int value)
    {
        // Words in the front panel's shown range and above 45 must also fit that control's min and
        // max. Every word must fit the advanced page tables.
        if (word >= FrontPanelTable::firstShownId && word <= FrontPanelTable::lastShownId)
        {
            const auto& control = FrontPanelTable::controls[word];
            if (word > 45 && (value < control.minValue || value > control.maxValue))
                return false;
        }

        return value >= AdvancedPageTable::minTable[(size_t) word] && value <= AdvancedPageTable::maxTable[(size_t) word];
    }

    // Every bank of every set, loaded the way the plug-in loads it.
    struct LoadedBank
    {
        int set, bank;
        std::unique_ptr<AutoBank> programs;
    };

    const std::vector<LoadedBank>& allBanks()
    {
        // The function-local static builds the list once, on first use, and every later test
        // reuses the loaded banks.
        static const auto banks = []
        {
            std::vector<LoadedBank> list;
            for (int set = 0; set < TarvTalisarBanks::numFactorySets; ++set)
                for (int bank = 0; bank < banksOf (TarvTalisarBanks::factorySets[(size_t) set]); ++bank)
                {
                    auto programs = std::make_unique<AutoBank> (0);
                    // Prefilling with 0xEE makes any byte the preload leaves untouched stand out
                    // from loaded data.
                    programs->bankData.fillWith (0xEE);
                    programs->PreloadFactoryData (set, bank);
                    list.push_back ({ set, bank, std::move (programs) });
                }
            return list;
        }();
        return banks;
    }
}

TEST (FactorySets, setsHaveTheirSizesAndRecordForms)
{
    for (int set = 0; set < TarvTalisarBanks::numFactorySets; ++set)
    {
        const auto& info = TarvTalisarBanks::factorySets[(size_t) set];
        SCOPED_TRACE (info.fileName);

        ASSERT_NE (TarvTalisarBanks::factorySetData (set), nullptr);
        // A set of 896 records is 896 × 149 = 133504 bytes plus 3072, and a 128-record set is
        // 19072 plus 3072; the 3072 is 128 names of 24 bytes.
        ASSERT_EQ (TarvTalisarBanks::factorySetSize (set), info.records == 896 ? 136576 : 22144);
        // Set 4 keeps only its first 128 records in the stored form, while every other set keeps
        // all of them that way.
        EXPECT_EQ (info.storedFormRecords, set == 4 ? 128 : info.records);

        for (int r = 0; r < info.records; ++r)
        {
            const auto* record = recordAt (set, r);
            const bool stored = r < info.storedFormRecords;
            // Stored records start with 04 01 00 03 and then the record index mod 128, so record
            // 130 carries 2. The other records start with F0 04 01 00 02.
            const std::vector<int> expected = stored ? std::vector<int> { 0x04, 0x01, 0x00, 0x03, r % 128 }
                                                     : std::vector<int> { 0xF0, 0x04, 0x01, 0x00, 0x02 };
            for (int i = 0; i < 5; ++i)
                ASSERT_EQ (record[i], expected[(size_t) i]) << "record " << r;

            if (! stored)
            {
                // Only the non-stored form is checked for F7 in its last byte, index 148 of 149.
                ASSERT_EQ (record[148], 0xF7) << "record " << r;
            }

            // Bytes 5 to 147 must stay below 0x80, as data bytes of a MIDI system exclusive
            // message do.
            for (int i = 5; i < 148; ++i)
                ASSERT_LT (record[i], 0x80) << "record " << r;
        }
    }
}

TEST (FactorySets, namedSetsAreTheIndexedSets)
{
    using T = TarvTalisarBanks;
    // Each named array must be the very pointer and size that the index lookup returns, in index
    // order.
    const std::pair<const juce::uint8*, int> named[] {
        { T::archive_350_tqr, T::archive_350_tqrSize },   { T::meadow_tqr, T::meadow_tqrSize },
        { T::harbor_tqr, T::harbor_tqrSize },             { T::cinder_tqr, T::cinder_tqrSize },
        { T::meridian_tqr, T::meridian_tqrSize },         { T::crestPresets_tqr, T::crestPresets_tqrSize },
        { T::lantern_25_tqr, T::lantern_25_tqrSize },     { T::opal_25_tqr, T::opal_25_tqrSize },
    };

    for (int set = 0; set < T::numFactorySets; ++set)
    {
        EXPECT_EQ (named[set].first, T::factorySetData (set)) << set;
        EXPECT_EQ (named[set].second, T::factorySetSize (set)) << set;
    }
}

TEST (FactorySets, nameTableHoldsTheLastBanksNames)
{
    for (const auto& loaded : allBanks())
    {
        const auto& info = TarvTalisarBanks::factorySets[(size_t) loaded.set];
        if (loaded.bank != banksOf (info) - 1)
            continue;

        // The name table follows the set's last record and holds the last bank's names only, at 24
        // bytes per slot.
        const auto* table = TarvTalisarBanks::factorySetData (loaded.set) + info.records * TarvTalisarBanks::factoryRecordSize;
        for (int slot = 0; slot < AutoBank::numSlots; ++slot)
        {
            // All 24 raw bytes, padding included, are compared with the loaded name.
            const juce::String entry (reinterpret_cast<const char*> (table + slot * 24), 24);
            EXPECT_EQ (entry, loaded.programs->get_ProgramName (slot)) << info.fileName << " " << slot;
        }
    }
}

TEST (FactorySets, everyProgramHasAUniqueNameAFittingCategoryAndInRangeValues)
{
    std::set<juce::String> names;
    std::set<int> categoriesUsed;

    for (const auto& loaded : allBanks())
    {
        const auto& bank = *loaded.programs;

        for (int slot = 0; slot < AutoBank::numSlots; ++slot)
        {
            const auto name = bank.get_ProgramName (slot);
            SCOPED_TRACE (TarvTalisarBanks::factorySets[(size_t) loaded.set].fileName + std::string (" ") + name.toStdString());

            EXPECT_EQ (name.length(), 24);
            // Names are compared after trimming trailing spaces, so padding cannot make two names
            // count as different.
            EXPECT_TRUE (names.insert (name.trimEnd()).second) << "name used twice";
            EXPECT_TRUE (name.containsOnly (" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                            "abcdefghijklmnopqrstuvwxyz{|}~"));
            // Each 12-character half of the name must hold something besides spaces.
            EXPECT_FALSE (name.substring (0, 12).trim().isEmpty());
            EXPECT_FALSE (name.substring (12).trim().isEmpty());

            const int category = bank.getSlotWord (slot, AutoBank::categoryWord);
            EXPECT_GT (category, 0);
            EXPECT_LT (category, AutoBank::numCategories);
            categoriesUsed.insert (category);

            EXPECT_TRUE (isAudible (bank, slot));
            EXPECT_EQ (categoryMismatch (bank, slot), "");

            // Word 73 is not used; a dump always carries 15 in its place.
            for (int word = 0; word < AdvancedPageTable::maxTableSize; ++word)
            {
                if (word != 73)
                {
                    EXPECT_TRUE (inRange (word, bank.getSlotWord (slot, word))) << "word " << word << " = " << bank.getSlotWord (slot, word);
                }
            }
        }
    }

    // 2560 distinct names are 20 full banks of 128 across all the sets.
    EXPECT_EQ (names.size(), 2560u);
    EXPECT_GE (categoriesUsed.size(), 25u);
}

TEST (FactorySets, preloadCopiesTheBankItIsAskedFor)
{
    struct Case { int set, bank, firstRecord; };
    // firstRecord is the bank times 128, so set 0, bank 6 starts at record 768.
    const Case cases[] { { 0, 6, 768 }, { 4, 0, 0 }, { 4, 1, 128 }, { 7, 0, 0 } };

    for (const auto& c : cases)
    {
        AutoBank bank (3);
        // bankData and the edit patch are both prefilled; the preload must rewrite all of bankData
        // and leave patch untouched.
        bank.bankData.fillWith (0xEE);
        for (auto& w : bank.patch)
            w = 0x1111;

        bank.PreloadFactoryData (c.set, c.bank);

        AutoBank expected (3);
        // The expected bank imports each 149-byte record slot by slot, and the preload must match
        // that import byte for byte.
        for (int slot = 0; slot < 128; ++slot)
            expected.Import_Syx_MB (slot, juce::MemoryBlock (recordAt (c.set, c.firstRecord + slot), 149));

        EXPECT_EQ (bank.bankData, expected.bankData) << c.set << "/" << c.bank;
        for (auto w : bank.patch)
            ASSERT_EQ (w, 0x1111);

        // Each of these words must read 0 in every slot after the preload.
        for (int slot = 0; slot < 128; ++slot)
            for (int word : { 115, 119, 126, 149, 175, 199 })
                ASSERT_EQ (bank.getSlotWord (slot, word), 0);
    }
}

TEST (FactorySets, preloadOfABankTheSetDoesNotHoldChangesNothing)
{
    struct Case { int set, bank; };
    // The cases cover banks past a set's end, negative indices, sets outside 0 to 7, and bank
    // numbers large enough that multiplying them by a record size overflows an int. Every one must
    // leave the bank untouched.
    const Case cases[] { { 1, 1 }, { 0, 7 }, { 0, -1 }, { 3, -128 }, { -1, 0 }, { 8, 0 }, { 0, 1 << 28 },
                         { 2, std::numeric_limits<int>::max() } };

    for (const auto& c : cases)
    {
        AutoBank bank (0);
        bank.bankData.fillWith (0x5A);
        const juce::MemoryBlock before = bank.bankData;

        bank.PreloadFactoryData (c.set, c.bank);

        EXPECT_EQ (bank.bankData, before) << c.set << "/" << c.bank;
    }

    // Set index 8 lies past the eight sets and -1 before them; both look up as no data.
    EXPECT_EQ (TarvTalisarBanks::factorySetData (8), nullptr);
    EXPECT_EQ (TarvTalisarBanks::factorySetSize (-1), 0);
}

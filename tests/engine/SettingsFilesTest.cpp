/*
 * Tests how MidiCntrState reads and writes its two settings files, each case inside a
 * FreshSettingsFolder so no case sees another's files. The settings file is text whose records are
 * wrapped as ^|...|^ and read into a list padded to sixty entries; content the reader rejects
 * yields the defaults and sets settingsReset. The ports file holds three names, each followed by
 * its own separator byte: 0x0F, 0x10, then 0x11. In these tests, ReadWriteIni and ReadWritePorts
 * read when given 0 and write when given 1.
 */
#include "engine/MidiCntrState.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

using quillo::test::FreshSettingsFolder;

namespace
{
// Eight leading values, then "0" up to sixty entries; the missing-file test expects exactly this
// list written out.
juce::StringArray defaultEntries()
{
    juce::StringArray entries { "3.0.2", "-1", "-1", "100", "0", "0", "0", "1" };

    while (entries.size() < 60)
        entries.add ("0");

    return entries;
}

// Gives distinct entries "e0", "e1", and so on, so a truncated list shows which entries were kept.
juce::StringArray numberedEntries (int count)
{
    juce::StringArray entries;

    for (int i = 0; i < count; ++i)
        entries.add ("e" + juce::String (i));

    return entries;
}

// Pads with "0" to sixty entries; a list already that long is returned unchanged.
juce::StringArray padded (juce::StringArray entries)
{
    while (entries.size() < 60)
        entries.add ("0");

    return entries;
}

juce::MemoryBlock bytes (std::initializer_list<uint8_t> content)
{
    return juce::MemoryBlock (content.begin(), content.size());
}

// Takes the UTF-8 bytes without a terminating zero, so the block holds only the text.
juce::MemoryBlock bytes (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock concatenate (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock whole;

    for (const auto& part : parts)
        whole.append (part.getData(), part.getSize());

    return whole;
}

// The ports file content expected when the file was missing or rejected: "NONE" three times, each
// followed by its separator.
const juce::MemoryBlock noneNames = concatenate ({ bytes ("NONE"), bytes ({ 0x0F }), bytes ("NONE"), bytes ({ 0x10 }),
                                                   bytes ("NONE"), bytes ({ 0x11 }) });
} // namespace

//==============================================================================
struct SettingsReadCase
{
    const char* description;
    juce::String fileText;
    juce::StringArray expected;
    // Whether the reader rejected the content and fell back to the defaults.
    bool expectReset;
};

// The cases show the rules: three records are kept but two are rejected, and so is text under six
// characters or with no markers. Text outside records is ignored, and only the first sixty of
// ninety-two records survive. An end marker before the first start marker adds an empty first
// record, yet one at position 0 rejects the file.
TEST (SettingsFile, readerKeepsTheFirstSixtyRecordsOrFallsBackToTheDefaults)
{
    const SettingsReadCase cases[] = {
        { "three records", "^|3.0.2|^^|-1|^^|-1|^", padded ({ "3.0.2", "-1", "-1" }), false },
        { "two records", "^|3.0.2|^^|-1|^", defaultEntries(), true },
        { "three empty records", "^||^^||^^||^", padded ({ "", "", "" }), false },
        { "ninety-two records", MidiCntrState::ArrayToString (numberedEntries (92)), numberedEntries (60), false },
        { "fewer than six characters", "^|a|^", defaultEntries(), true },
        { "no markers", "just some text without records", defaultEntries(), true },
        { "text around records", "junk^|x|^more^|y|^^|z|^tail", padded ({ "x", "y", "z" }), false },
        { "end marker before the first start marker", "x|^^|a|^^|b|^^|c|^", padded ({ "", "a", "b", "c" }), false },
        { "end marker at the very start", "|^^|a|^^|b|^^|c|^", defaultEntries(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // A new folder for each case, so each read sees only that case's file.
        FreshSettingsFolder folder;
        FreshSettingsFolder::writeText (MidiCntrState::getSettingsFile(), c.fileText);

        MidiCntrState state;
        state.ReadWriteIni (0);

        EXPECT_EQ (state.settings, c.expected);
        EXPECT_EQ (state.settingsReset, c.expectReset);

        // Reading never rewrites the file: a damaged one keeps its content until the next save.
        EXPECT_EQ (MidiCntrState::getSettingsFile().loadFileAsString(), c.fileText);
    }
}

TEST (SettingsFile, missingFileIsCreatedWithTheDefaultsWithoutCountingAsReset)
{
    FreshSettingsFolder folder;
    MidiCntrState state;
    state.ReadWriteIni (0);

    EXPECT_EQ (state.settings, defaultEntries());
    EXPECT_FALSE (state.settingsReset);
    // Sixty records are written: the eight leading values plus 52 zeros.
    EXPECT_EQ (MidiCntrState::getSettingsFile().loadFileAsString(),
               "^|3.0.2|^^|-1|^^|-1|^^|100|^^|0|^^|0|^^|0|^^|1|^" + juce::String::repeatedString ("^|0|^", 52));
}

TEST (SettingsFile, savedListIsWrittenWholeWithLineFeedsAsCarriageReturnLineFeed)
{
    FreshSettingsFolder folder;
    MidiCntrState state;
    state.ReadWriteIni (0);
    state.setSettingsEntry (5, "two\nlines");
    // Index 99 lies past the end, so the entry is appended at index 60 rather than at 99.
    state.setSettingsEntry (99, "appended");
    state.ReadWriteIni (1);

    auto expected = defaultEntries();
    expected.set (5, "two\r\nlines");
    expected.add ("appended");

    // The file holds the whole 61-entry list, not just the first sixty, with the line feed saved
    // as CR LF.
    EXPECT_EQ (MidiCntrState::getSettingsFile().loadFileAsString(), MidiCntrState::ArrayToString (expected));
}

TEST (SettingsFile, saveAfterTheFileVanishedWritesTheListInMemory)
{
    FreshSettingsFolder folder;
    MidiCntrState state;
    state.ReadWriteIni (0);
    state.setSettingsEntry (41, "7");
    state.setSettingsEntry (11, "42");

    // The file is gone before the save, so the save has only the list in memory to write.
    MidiCntrState::getSettingsFile().deleteFile();
    state.ReadWriteIni (1);

    EXPECT_EQ (state.getSettingsEntry (41), "7");
    EXPECT_EQ (MidiCntrState::getSettingsFile().loadFileAsString(), MidiCntrState::ArrayToString (state.settings));
}

TEST (SettingsFile, entryAccessOutsideTheListNeitherReadsNorWritesOutsideIt)
{
    MidiCntrState state;
    // Fills the list with the defaults without touching any file.
    state.INI_Defaults();

    EXPECT_EQ (state.getSettingsEntry (-1), "");
    EXPECT_EQ (state.getSettingsEntry (500), "");
    EXPECT_EQ (state.getSettingsEntryValue (500), 0);

    state.setSettingsEntry (-3, "ignored");
    // Setting past the end appends, while a negative index is ignored; together they leave
    // sixty-one entries.
    state.setSettingsEntry (500, "appended");

    EXPECT_EQ (state.settings.size(), 61);
    EXPECT_EQ (state.settings[60], "appended");
}

//==============================================================================
struct PortsReadCase
{
    const char* description;
    juce::MemoryBlock file;
    juce::String expectedInput;
    juce::String expectedOutput;
    // The reader leaves a file it could read unchanged; only the two-byte case expects it replaced
    // by noneNames.
    juce::MemoryBlock expectedFileAfterwards;
};

// The cases show that the input name is the text before 0x0F and the output name the text between
// it and 0x10. A swapped order keeps 0x10 inside the input name and leaves the output empty. An
// empty first name, or no separators at all, reads both names as NONE. An empty output name stays
// empty.
TEST (PortsFile, readerTakesTheNamesBeforeTheLastSeparators)
{
    const auto inA_outB = concatenate ({ bytes ("IN A"), bytes ({ 0x0F }), bytes ("OUT B"), bytes ({ 0x10 }),
                                         bytes ("NONE"), bytes ({ 0x11 }) });
    const auto swapped = concatenate ({ bytes ("IN A"), bytes ({ 0x10 }), bytes ("OUT B"), bytes ({ 0x0F }),
                                        bytes ("NONE"), bytes ({ 0x11 }) });
    const auto emptyFirstName = concatenate ({ bytes ({ 0x0F }), bytes ("OUT B"), bytes ({ 0x10 }), bytes ({ 0x11 }) });
    const auto emptyOutputName = concatenate ({ bytes ("IN A"), bytes ({ 0x0F, 0x10, 0x11 }) });
    const auto noSeparators = bytes ("IN A OUT B");

    const PortsReadCase cases[] = {
        { "both names", inA_outB, "IN A", "OUT B", inA_outB },
        { "separators swapped", swapped, juce::String ("IN A") + juce::String::charToString (0x10) + "OUT B", "", swapped },
        { "first name empty", emptyFirstName, "NONE", "NONE", emptyFirstName },
        { "output name empty", emptyOutputName, "IN A", "", emptyOutputName },
        { "no separators", noSeparators, "NONE", "NONE", noSeparators },
        { "two bytes", bytes ({ 'A', 'B' }), "NONE", "NONE", noneNames },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        FreshSettingsFolder folder;
        FreshSettingsFolder::writeFile (MidiCntrState::getPortsFile(), c.file.getData(), c.file.getSize());

        MidiCntrState state;
        state.ReadWritePorts (0);

        // The reader always produces exactly three names, whatever the file held.
        ASSERT_EQ (state.savedPortNames.size(), 3);
        EXPECT_EQ (state.savedPortNames[0], c.expectedInput);
        EXPECT_EQ (state.savedPortNames[1], c.expectedOutput);
        EXPECT_EQ (state.savedPortNames[2], "NONE");  // the third name is never read back
        EXPECT_EQ (FreshSettingsFolder::read (MidiCntrState::getPortsFile()), c.expectedFileAfterwards);
    }
}

TEST (PortsFile, missingFileIsWrittenWithNone)
{
    FreshSettingsFolder folder;
    MidiCntrState state;
    state.ReadWritePorts (0);

    EXPECT_EQ (state.savedPortNames, juce::StringArray ({ "NONE", "NONE", "NONE" }));
    EXPECT_EQ (FreshSettingsFolder::read (MidiCntrState::getPortsFile()), noneNames);
}

TEST (PortsFile, namesWithNonAsciiCharactersSurviveSaveAndLoad)
{
    FreshSettingsFolder folder;
    const auto input = juce::String (juce::CharPointer_UTF8 ("Interface \xc3\xa9t\xc3\xa9 \xe2\x86\x92 1"));
    const auto output = juce::String (juce::CharPointer_UTF8 ("S\xc3\xbc\xc3\x9f Out"));

    {
        MidiCntrState state;
        state.savedPortNames = { input, output, "third" };
        state.ReadWritePorts (1);
    }

    MidiCntrState state;
    state.ReadWritePorts (0);

    EXPECT_EQ (state.savedPortNames[0], input);
    EXPECT_EQ (state.savedPortNames[1], output);
}

/*
 * Tests FileMan's dialog setup, file reading and program loading without showing a dialog.
 * AnsweredFileMan swaps showDialog for a lambda that records each DialogRequest and returns a
 * prepared file, where an empty File stands for a cancel. ShowMeOpen sets title and patterns from
 * its mode and builds a request for the load and save actions. Load_Program_Single runs that
 * dialog, keeps the file's bytes, and accepts the first F0 to F7 span only when it is 149 bytes
 * long. Fixture files are written into a folder under the home directory.
 */
#include "data/FileMan.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
    juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    // A FileMan whose dialog is answered by the test: it records each request
    // and confirms `answer` (File() cancels).
    struct AnsweredFileMan
    {
        AnsweredFileMan()
        {
            // The lambda captures this, so the fixture must stay where it was built and not be
            // copied or moved.
            files.showDialog = [this] (const FileMan::DialogRequest& request)
            {
                requests.push_back (request);
                return answer;
            };
        }

        FileMan files;
        juce::File answer;
        std::vector<FileMan::DialogRequest> requests;
    };

    juce::Array<juce::uint8> bytes (std::initializer_list<int> values)
    {
        juce::Array<juce::uint8> result;

        for (int v : values)
            result.add ((juce::uint8) v);

        return result;
    }

    // A message of `size` bytes from F0 to F7 whose inner bytes are `fill`.
    juce::Array<juce::uint8> message (int size, int fill)
    {
        juce::Array<juce::uint8> m;
        m.add (0xf0);

        for (int i = 1; i < size - 1; ++i)
            m.add ((juce::uint8) fill);

        m.add (0xf7);
        return m;
    }

    juce::Array<juce::uint8> filler (int size, int value)
    {
        juce::Array<juce::uint8> f;
        f.insertMultiple (0, (juce::uint8) value, size);
        return f;
    }

    juce::Array<juce::uint8> joined (std::initializer_list<juce::Array<juce::uint8>> parts)
    {
        juce::Array<juce::uint8> all;

        for (const auto& p : parts)
            all.addArray (p);

        return all;
    }

    juce::File fixture (const juce::String& name, const juce::Array<juce::uint8>& content)
    {
        // Creates the folder if needed and replaces any content an earlier run left.
        const auto file = home().getChildFile ("fixtures").getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (content.begin(), (size_t) content.size());
        return file;
    }
}

TEST (FileMan, modeSetsTitleAndPatternsAndActionPicksTheDialog)
{
    struct Case { int action; int mode; const char* title; juce::StringArray patterns; bool shown; bool save; int flags; };
    using F = juce::FileBrowserComponent;
    const int open = F::openMode | F::canSelectFiles;
    const int save = F::saveMode | F::canSelectFiles | F::warnAboutOverwriting;
    // Action 98 opens a dialog, 99 saves, and 97 shows none. Modes 1 and 101 use the
    // single-program patterns and 3 and 103 the bank patterns. Mode 2 sets no patterns and keeps
    // the title left by the case before it.
    const Case cases[] = {
        { 98, 1, "Load Single Talisar Program", { "*.tqp", "*.syx" }, true, false, open },
        { 98, 3, "Load Talisar Program Bank", { "*.tqbn", "*.syx" }, true, false, open },
        { 99, 101, "Save Talisar Program", { "*.tqp", "*.syx" }, true, true, save },
        { 99, 103, "Save Talisar Program Bank", { "*.tqbn", "*.syx" }, true, true, save },
        { 97, 3, "Load Talisar Program Bank", { "*.tqbn", "*.syx" }, false, false, 0 },
        { 98, 2, "Load Talisar Program Bank", {}, true, false, open },    // keeps the previous title
    };

    AnsweredFileMan f;
    f.answer = home().getChildFile ("chosen.tqp");

    for (const auto& c : cases)
    {
        f.requests.clear();
        // The same FileMan serves every case, which is why the title carries over when a mode sets
        // none.
        const bool confirmed = f.files.ShowMeOpen (c.action, c.mode, "Name");

        EXPECT_EQ (confirmed, c.shown) << c.action << "/" << c.mode;
        EXPECT_EQ (f.files.title, c.title) << c.mode;
        EXPECT_EQ (f.files.patterns, c.patterns) << c.mode;
        ASSERT_EQ (f.requests.size(), c.shown ? 1u : 0u) << c.action;

        if (c.shown)
        {
            const auto& r = f.requests[0];
            EXPECT_EQ (r.save, c.save);
            EXPECT_EQ (r.title, c.title);
            EXPECT_EQ (r.patterns, c.patterns.joinIntoString (";"));
            EXPECT_EQ (r.flags, c.flags);

            if (! c.save)
            {
                EXPECT_EQ (r.startingFile, home()) << "open dialogs start in the home folder";
            }
        }
    }
}

TEST (FileMan, saveProposesTheTrimmedNameInTheHomeFolder)
{
    // A name from a file or the synthesizer only ever names one visible file
    // in the home folder.
    struct Case { int mode; const char* name; const char* proposed; };
    // Path separators and colons become '-', and control characters are dropped. Leading dots,
    // tildes and spaces are stripped, and trailing spaces are trimmed. A name left empty falls
    // back to the default program name. The first pattern's extension is appended, or none when
    // the mode sets no patterns.
    const Case cases[] = {
        { 101, "  Lead 1 ", "Lead 1.tqp" },
        { 103, "Program Bank C", "Program Bank C.tqbn" },
        { 2, "Lead 1", "Lead 1" },                      // no patterns: no extension
        { 101, "Pad/Str\\Mix", "Pad-Str-Mix.tqp" },
        { 101, "../../etc/x", "-..-etc-x.tqp" },
        { 101, "Bass: Sub", "Bass- Sub.tqp" },
        { 101, "~", "Talisar Program.tqp" },
        { 101, "~root/.ssh", "root-.ssh.tqp" },
        { 101, "~/Lead", "-Lead.tqp" },
        { 101, ". ~ .Hidden", "Hidden.tqp" },
        { 101, "Lead~2.0", "Lead~2.0.tqp" },            // inside a name both are plain characters
        { 101, "", "Talisar Program.tqp" },            // a blank name proposes a visible file
        { 101, "                        ", "Talisar Program.tqp" },
        { 101, "Pad\x01\x1f\x7f Keys\t", "Pad Keys.tqp" },
        { 2, "..", "Talisar Program" },
    };

    for (const auto& c : cases)
    {
        AnsweredFileMan f;
        f.files.ShowMeOpen (99, c.mode, c.name);
        ASSERT_EQ (f.requests.size(), 1u);
        EXPECT_EQ (f.requests[0].startingFile.getFileName(), c.proposed) << c.name;
        EXPECT_EQ (f.requests[0].startingFile.getParentDirectory(), home()) << c.name;
    }
}

TEST (FileMan, confirmedFileIsKeptAsNamedAndACancelKeepsThePreviousOne)
{
    AnsweredFileMan f;
    // The confirmed file is kept exactly as named, with no extension added even though the
    // patterns name one.
    f.answer = home().getChildFile ("my lead");   // no extension typed
    EXPECT_TRUE (f.files.ShowMeOpen (99, 101, "Lead"));
    EXPECT_EQ (f.files.chosenFile, home().getChildFile ("my lead")) << "no extension is added";

    f.answer = juce::File();
    EXPECT_FALSE (f.files.ShowMeOpen (98, 1, {}));
    EXPECT_EQ (f.files.chosenFile, home().getChildFile ("my lead"));
}

TEST (FileMan, openFileReadsWholeFilesAndNothingElse)
{
    FileMan files;
    const auto content = message (149, 0x11);
    const auto file = fixture ("whole.tqp", content);
    home().getChildFile ("fixtures/folder.tqp").createDirectory();

    // fileBytes is prefilled so the test can see OpenFileI empty it after returning the content.
    files.fileBytes = bytes ({ 1, 2, 3 });
    EXPECT_EQ (files.OpenFileI (file), content);
    EXPECT_TRUE (files.fileBytes.isEmpty()) << "emptied, the caller keeps the result";

    // A default File, a missing path, a directory and an empty file all read as no bytes.
    for (const auto& nothing : { juce::File(), home().getChildFile ("fixtures/missing.tqp"),
                                 home().getChildFile ("fixtures/folder.tqp"), fixture ("empty.tqp", {}) })
        EXPECT_TRUE (files.OpenFileI (nothing).isEmpty()) << nothing.getFullPathName();
}

TEST (FileMan, fileTooLargeForAnArrayReadsAsNoBytes)
{
    // A sparse file one byte past what an int counts: nothing is read, so
    // the test costs no memory when the size check holds.
    const auto file = home().getChildFile ("fixtures/huge.syx");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        // Seeking to the largest int and writing one byte makes the file one byte longer than an
        // int can count.
        ASSERT_TRUE (out.setPosition ((juce::int64) std::numeric_limits<int>::max()));
        out.writeByte ((char) 0xf7);
    }
    ASSERT_GT (file.getSize(), (juce::int64) std::numeric_limits<int>::max());

    FileMan files;
    EXPECT_TRUE (files.OpenFileI (file).isEmpty());
    file.deleteFile();
}

TEST (FileMan, programFileReaderTakesTheFirstF0ToF7SpanOf149Bytes)
{
    const auto dump = message (149, 0x22);

    struct Case { const char* what; juce::Array<juce::uint8> content; bool accepted; };
    // Bytes before the F0 and after the F7 are ignored, and inner bytes are not checked for F0.
    // Spans of 154 and 148 bytes are refused. Only the first span counts, so a short span in front
    // hides a good one, and an F7 that comes before the F0 closes nothing.
    const Case cases[] = {
        { "an EditBufferDump", dump, true },
        { "bytes around it", joined ({ bytes ({ 0x00, 0x41, 0xf7 }), dump, bytes ({ 0x12, 0xf0, 0x33 }) }), true },
        { "any inner bytes, even F0", message (149, 0xf0), true },
        { "a StoredProgramDump", message (154, 0x01), false },
        { "a span one short", message (148, 0x01), false },
        { "the first span is not 149 bytes", joined ({ message (20, 0x01), dump }), false },
        { "nine bytes", bytes ({ 0xf0, 1, 2, 3, 4, 5, 6, 7, 0xf7 }), false },
        { "an F0 and no F7 after it", joined ({ bytes ({ 0xf7, 0x01, 0xf0 }), filler (160, 0x01) }), false },
        { "no F0", joined ({ filler (148, 0x05), bytes ({ 0xf7 }) }), false },
        { "empty", {}, false },
    };

    for (const auto& c : cases)
    {
        AnsweredFileMan f;
        f.answer = fixture ("program.syx", c.content);
        // loadedMessage is prefilled so a refusal can be seen to empty it.
        f.files.loadedMessage = bytes ({ 9, 9 });

        EXPECT_EQ (f.files.Load_Program_Single(), c.accepted) << c.what;
        // fileBytes keeps the whole file whether or not a message is accepted.
        EXPECT_EQ (f.files.fileBytes, c.content) << c.what;
        ASSERT_EQ (f.requests.size(), 1u);
        EXPECT_EQ (f.files.title, "Load Single Talisar Program");

        if (c.accepted)
        {
            ASSERT_EQ (f.files.loadedMessage.size(), 149) << c.what;
            EXPECT_EQ (f.files.loadedMessage.getFirst(), 0xf0);
            EXPECT_EQ (f.files.loadedMessage.getLast(), 0xf7);
            // The message's second byte must match the byte just after the file's first F0, so the
            // copy starts at that F0.
            EXPECT_EQ (f.files.loadedMessage[1], c.content[c.content.indexOf (0xf0) + 1]) << c.what;
        }
        else
        {
            EXPECT_TRUE (f.files.loadedMessage.isEmpty()) << c.what;
        }
    }
}

TEST (FileMan, cancelledProgramLoadForgetsTheLastMessage)
{
    AnsweredFileMan f;
    f.answer = fixture ("good.tqp", message (149, 0x10));
    ASSERT_TRUE (f.files.Load_Program_Single());

    // Cancelling the dialog still clears the message kept from the earlier load.
    f.answer = juce::File();
    EXPECT_FALSE (f.files.Load_Program_Single());
    EXPECT_TRUE (f.files.loadedMessage.isEmpty());
}

TEST (FileMan, portsFileLivesInTheSettingsFolderBesideTheApplicationData)
{
    // The ports file sits in a settings folder that is a sibling of the application data folder,
    // not inside it.
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getSiblingFile ("QuilloSettings").getChildFile ("tqplports.dat");
    EXPECT_EQ (FileMan::MidiPortsFile(), expected);
    // This holds only where the application data folder sits directly in the home folder.
    EXPECT_EQ (FileMan::MidiPortsFile().getParentDirectory().getParentDirectory(), home())
        << "on this platform the folder is in the home folder";
}

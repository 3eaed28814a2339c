/*
 * Tests writeFileAtomically inside a fresh settings folder. Repeated writes must leave only the
 * last content, and a folder already at the target path must make the write fail and be left as it
 * was. Two threads writing at once must never show a reader mixed content. After each case the
 * test counts the folder's entries to prove that no temporary file is left behind.
 */
#include "engine/AtomicFileWriter.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Counts every file and folder directly inside the folder, so a leftover temporary file beside the
// target would raise the count.
int numberOfEntries (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
}
} // namespace

TEST (AtomicFileWriter, replacesTheContentAndLeavesNoTemporaryFile)
{
    quillo::test::FreshSettingsFolder folder;
    const auto target = MidiCntrState::getSettingsFolder().getChildFile ("file.dat");

    ASSERT_TRUE (writeFileAtomically (target, "first version", 13));
    ASSERT_TRUE (writeFileAtomically (target, "second", 6));
    // A null pointer with size 0 must still produce an empty file rather than fail.
    ASSERT_TRUE (writeFileAtomically (target.getSiblingFile ("empty.dat"), nullptr, 0));

    EXPECT_EQ (target.loadFileAsString(), "second");
    EXPECT_EQ (target.getSiblingFile ("empty.dat").getSize(), 0);
    // Only file.dat and empty.dat may remain.
    EXPECT_EQ (numberOfEntries (target.getParentDirectory()), 2);
}

TEST (AtomicFileWriter, aFolderInTheWayIsLeftAsItIs)
{
    quillo::test::FreshSettingsFolder folder;
    const auto target = MidiCntrState::getSettingsFolder().getChildFile ("file.dat");
    // Creating a file inside the target path turns that path into a folder.
    ASSERT_TRUE (target.getChildFile ("inside").create());

    EXPECT_FALSE (writeFileAtomically (target, "data", 4));
    EXPECT_TRUE (target.getChildFile ("inside").existsAsFile());
    // The one entry is the folder itself; no temporary file may remain beside it.
    EXPECT_EQ (numberOfEntries (target.getParentDirectory()), 1);
}

TEST (AtomicFileWriter, writersOnSeveralThreadsNeverMixTheirContent)
{
    quillo::test::FreshSettingsFolder folder;
    const auto target = MidiCntrState::getSettingsFolder().getChildFile ("shared.dat");

    auto writer = [&target] (char fill)
    {
        const std::string content (100000, fill);

        for (int i = 0; i < 20; ++i)
            writeFileAtomically (target, content.data(), content.size());
    };

    std::thread a (writer, 'a'), b (writer, 'b');

    for (int i = 0; i < 40; ++i)
    {
        const auto text = target.loadFileAsString();

        // A read before the first write lands gives an empty string, which is skipped.
        if (text.isNotEmpty())
        {
            EXPECT_TRUE (text == juce::String::repeatedString ("a", 100000) || text == juce::String::repeatedString ("b", 100000));
        }
    }

    a.join();
    b.join();
    EXPECT_EQ (numberOfEntries (target.getParentDirectory()), 1);
}

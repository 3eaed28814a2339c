#pragma once

#include "engine/MidiCntrState.h"

#include <cstdlib>

namespace quillo::test
{
// The settings folder under the test's temporary HOME, emptied before and
// after use, so that tests in one process never see each other's files.
struct FreshSettingsFolder
{
    FreshSettingsFolder() { empty(); }
    ~FreshSettingsFolder() { empty(); }

    // Refuses to touch a folder outside the temporary HOME the test main made.
    static void empty()
    {
        const auto folder = MidiCntrState::getSettingsFolder();

        if (! folder.getParentDirectory().getFileName().startsWith ("quillo-test-home-"))
            std::abort();

        folder.deleteRecursively();
    }

    FreshSettingsFolder (const FreshSettingsFolder&) = delete;
    FreshSettingsFolder& operator= (const FreshSettingsFolder&) = delete;

    static bool writeFile (const juce::File& file, const void* data, size_t size)
    {
        file.getParentDirectory().createDirectory();
        return file.replaceWithData (data, size);
    }

    static bool writeText (const juce::File& file, const juce::String& text)
    {
        return writeFile (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    static juce::MemoryBlock read (const juce::File& file)
    {
        juce::MemoryBlock content;
        file.loadFileAsData (content);
        return content;
    }
};
} // namespace quillo::test

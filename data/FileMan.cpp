#include "data/FileMan.h"

#include <limits>

FileMan::FileMan()
    : showDialog (showNativeDialog)
{
}

FileMan::~FileMan() = default;

//==============================================================================
bool FileMan::ShowMeOpen (int fileAction, int fileMode, juce::String name)
{
    patterns.clearQuick();

    for (const auto& mode : modes)
        if (mode.fileMode == fileMode)
        {
            title = mode.title;

            for (const char* pattern : mode.patterns)
                patterns.add (pattern);
        }

    DialogRequest request { false, title, {}, patterns.joinIntoString (";"), 0 };

    if (fileAction == openAction)
    {
        request.startingFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    }
    else if (fileAction == saveAction)
    {
        request.save = true;
        request.startingFile = proposedSaveFile (name, patterns);
        request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                        | juce::FileBrowserComponent::warnAboutOverwriting;
    }
    else
    {
        return false;
    }

    // The dialog's loop may outlast this component (the host may close the
    // window meanwhile): the runner is held here, and a chooser that is gone
    // counts as cancelled.
    const SafePointer<FileMan> self (this);
    const auto run = showDialog;
    const auto result = run != nullptr ? run (request) : juce::File();

    if (self == nullptr || result == juce::File())
        return false;

    chosenFile = result;
    return true;
}

juce::String FileMan::safeFileStem (const juce::String& name)
{
    // A program's name comes from the synthesizer or a file: it may only
    // name one visible file, never a folder. Separators become "-", control
    // and invalid characters go, and what would make the name hidden or a
    // home folder ("~") at its start goes too.
    juce::String stem;

    for (const auto c : name)
    {
        if (c == '/' || c == '\\' || c == ':')
            stem += '-';
        else if (! (c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0xd800 && c < 0xe000) || c == 0xfffe || c == 0xffff))
            stem += c;
    }

    stem = stem.trim();

    while (stem.startsWithChar ('.') || stem.startsWithChar ('~'))
        stem = stem.substring (1).trimStart();

    return stem.isEmpty() ? juce::String (untitledName) : stem;
}

juce::File FileMan::proposedSaveFile (const juce::String& name, const juce::StringArray& modePatterns)
{
    const auto extension = modePatterns.isEmpty() ? juce::String() : modePatterns[0].substring (1);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (safeFileStem (name) + extension);
}

juce::File FileMan::showNativeDialog (const DialogRequest& request)
{
    juce::FileChooser chooser (request.title, request.startingFile, request.patterns, true);

    if (chooser.showDialog (request.flags, nullptr))
        return chooser.getResult();

    return {};
}

//==============================================================================
juce::Array<juce::uint8> FileMan::OpenFileI (juce::File f, juce::int64 maximumSize)
{
    fileBytes.clear();

    if (f.getFullPathName().isEmpty() || ! f.existsAsFile())
        return {};

    // The size is checked before anything is read, so a file picked by
    // mistake is never loaded. The bytes are held in an array counted by
    // int, so no limit reaches past what it can count.
    if (f.getSize() > juce::jmin (maximumSize, (juce::int64) std::numeric_limits<int>::max()))
        return {};

    juce::MemoryBlock data;

    if (! f.loadFileAsData (data))
        return {};

    return juce::Array<juce::uint8> (static_cast<const juce::uint8*> (data.getData()), (int) data.getSize());
}

juce::Array<juce::uint8> FileMan::findProgramMessage (const juce::Array<juce::uint8>& bytes)
{
    if (bytes.size() < minimumProgramFileSize)
        return {};

    const int start = bytes.indexOf (0xf0);

    if (start < 0)
        return {};

    int end = -1;

    for (int i = start + 1; i < bytes.size() && end < 0; ++i)
        if (bytes.getUnchecked (i) == 0xf7)
            end = i;

    if (end < 0 || end - start + 1 != programMessageSize)
        return {};

    return juce::Array<juce::uint8> (bytes.begin() + start, programMessageSize);
}

bool FileMan::Load_Program_Single()
{
    loadedMessage.clear();

    if (! ShowMeOpen (openAction, loadProgram, {}))
        return false;

    fileBytes = OpenFileI (chosenFile, maximumProgramFileSize);
    loadedMessage = findProgramMessage (fileBytes);
    return ! loadedMessage.isEmpty();
}

//==============================================================================
juce::File FileMan::MidiPortsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getSiblingFile ("QuilloSettings")
        .getChildFile ("tqplports.dat");
}

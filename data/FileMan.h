#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <limits>

// The file service of the editor's file commands: the modal open and save
// dialogs for program and bank files, whole-file reads, the single-program
// load, and where the ports file lives.
//
// A ProgramFile (.tqp, or .syx read the same way) is one 149-byte
// EditBufferDump. The reader accepts any file of at least 10 bytes in which
// the first 0xF0 and the first 0xF7 after it enclose, both included, exactly
// 149 bytes; bytes around that span are ignored and the span is not examined
// further (importing it is the caller's job).
//
// The dialog itself sits behind showDialog, so a test can answer it: it gets
// the request and returns the file the user confirmed, or File() when the
// user cancelled. By default it is the platform's native modal dialog.
//
// The component is never shown. Message thread only; the dialogs are modal
// and return when the user closes them.
class FileMan : public juce::Component
{
public:
    // fileAction: which dialog ShowMeOpen shows.
    enum FileActions { openAction = 98, saveAction = 99 };

    // fileMode: which kind of file the dialog is for.
    enum FileModes { loadProgram = 1, loadBank = 3, saveProgram = 101, saveBank = 103 };

    struct ModeSpec
    {
        int fileMode;
        const char* title;
        const char* patterns[2];
    };

    static constexpr ModeSpec modes[] = {
        { loadProgram, "Load Single Talisar Program", { "*.tqp", "*.syx" } },
        { loadBank, "Load Talisar Program Bank", { "*.tqbn", "*.syx" } },
        { saveProgram, "Save Talisar Program", { "*.tqp", "*.syx" } },
        { saveBank, "Save Talisar Program Bank", { "*.tqbn", "*.syx" } },
    };

    static constexpr int programMessageSize = 149;   // an EditBufferDump
    static constexpr int minimumProgramFileSize = 10;

    // A program file is one dump, perhaps inside a larger SysEx file; a file
    // beyond this size is taken for a mistaken pick and not read.
    static constexpr juce::int64 maximumProgramFileSize = 1 << 20;

    // What a save proposes for a name with nothing to show.
    static constexpr const char* untitledName = "Talisar Program";

    // What a dialog is asked to show.
    struct DialogRequest
    {
        bool save;                 // a save dialog, else an open dialog
        juce::String title;
        juce::File startingFile;   // the home folder, or the proposed file of a save
        juce::String patterns;     // joined with semicolons
        int flags;                 // juce::FileBrowserComponent flags
    };

    using DialogFunction = std::function<juce::File (const DialogRequest&)>;

    // No title, no patterns, no chosen file; showDialog is the native dialog.
    FileMan();
    ~FileMan() override;

    // Sets title and patterns from fileMode (a mode not in the table keeps
    // the title and has no patterns), then shows the dialog fileAction asks
    // for: 98 an open dialog in the home folder, 99 a save dialog proposing
    // the home folder's file named name (blanks at either end removed) plus
    // the first pattern's extension; any other action shows nothing. True
    // when the user confirmed a file, which is then in chosenFile exactly as
    // named (no extension is added); a cancelled dialog leaves chosenFile.
    // A dialog this component did not outlive (the window was closed while
    // it was up) counts as cancelled: false, and nothing of it is touched.
    bool ShowMeOpen (int fileAction, int fileMode, juce::String name);

    // Empties fileBytes, then returns the whole content of f: nothing when
    // f's path is empty, f does not exist or is a folder, cannot be read, or
    // is larger than maximumSize or than an array holds (2 GiB or more); the
    // size is checked before anything is read.
    juce::Array<juce::uint8> OpenFileI (juce::File f, juce::int64 maximumSize = std::numeric_limits<int>::max());

    // Asks for a program file and keeps its EditBufferDump in loadedMessage
    // (emptied first); false when the dialog is cancelled or the file holds
    // no 149-byte F0 to F7 span (loadedMessage then stays empty).
    bool Load_Program_Single();

    // The span the reader accepts in a ProgramFile's bytes, or an empty array.
    static juce::Array<juce::uint8> findProgramMessage (const juce::Array<juce::uint8>& bytes);

    // The file a save dialog proposes for a name and the mode's first
    // pattern: home folder / safeFileStem (name) + pattern without its "*",
    // so a program's name can only ever name a visible file in the home folder.
    static juce::File proposedSaveFile (const juce::String& name, const juce::StringArray& modePatterns);

    // A name as one visible file name: blanks at either end removed, "/",
    // "\" and ":" as "-", control and invalid characters left out, and no
    // "." or "~" at the start; untitledName when nothing is left.
    static juce::String safeFileStem (const juce::String& name);

    // "tqplports.dat" in the folder "QuilloSettings" beside the user's
    // application-data folder. Any thread.
    static juce::File MidiPortsFile();

    // The platform's native modal dialog.
    static juce::File showNativeDialog (const DialogRequest& request);

    juce::Array<juce::uint8> loadedMessage;
    juce::Array<juce::uint8> fileBytes;
    juce::File chosenFile;
    juce::String title;
    juce::StringArray patterns;

    DialogFunction showDialog;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileMan)
};

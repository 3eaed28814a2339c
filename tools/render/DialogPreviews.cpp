/*
 * Builds still previews of the editor's dialogs, each placed over a fixed backdrop of the editor's
 * top bar, front panel and keyboard strip. EditorBackdrop lays those three out at scale 1 in a
 * 1505 x 739 window. Each preview struct derives from it, fills its dialog with sample ports,
 * programs or state, and then hands the dialog to addDialog with the bounds it should cover.
 * makeDialogPreview picks the struct from the mode string; only "midi" and "write" read an option,
 * and only from options[0].
 */
#include "DialogPreviews.h"

#include "controls/EditorPanel.h"
#include "controls/KeyBrd.h"
#include "controls/LCD_Comp.h"
#include "controls/ZelResor.h"
#include "data/AutoBank.h"
#include "editor/AboutPanel.h"
#include "editor/MIDI_SETUP.h"
#include "editor/MIDI_scan.h"
#include "editor/UpdHostCont.h"
#include "editor/WriteSnd.h"

namespace
{
    // The panel spans y 23 to 467 (23 + 444) and the keyboard spans 467 to 739 (467 + 272), so the
    // three parts fill the window height exactly.
    constexpr int windowWidth = 1505, windowHeight = 739, topBarHeight = 23;

    // The editor as it looks under a dialog: top bar, front panel and
    // keyboard strip at scale 1.
    class EditorBackdrop : public juce::Component
    {
    public:
        EditorBackdrop()
        {
            setSize (windowWidth, windowHeight);
            topBar = ZelResor::getPicture (Artwork::topBar);

            panel.SetInitial();
            panel.setBounds (0, topBarHeight, windowWidth, 444);
            // The LCD shows the same name and category 27 that the write preview's dialog is built
            // with.
            panel.lcd->Set_LCD (2, 4, 27, "Warm Glide  Bass", AutoBank::Category (27));
            addAndMakeVisible (panel);

            keyboard.setBounds (0, 467, windowWidth, 272);
            addAndMakeVisible (keyboard);
        }

        void paint (juce::Graphics& g) override
        {
            // The children paint after this, so below the top bar the panel and keyboard cover
            // what is drawn here.
            g.fillAll (juce::Colours::black);
            g.drawImageAt (topBar, 0, 0);
        }

        // Puts a dialog on top at the bounds the hub gives it.
        void addDialog (juce::Component& dialog, juce::Rectangle<int> bounds)
        {
            // The dialog is added after the panel and keyboard, so it is drawn on top of both.
            dialog.setBounds (bounds);
            addAndMakeVisible (dialog);
        }

    private:
        juce::Image topBar;
        EditorPanel panel;
        KeyBrd keyboard;
    };

    struct MidiWindowPreview : EditorBackdrop
    {
        explicit MidiWindowPreview (bool inLogic)
        {
            window.SetPortLists ({ "Talisar MIDI In", "USB MIDI Interface Port 1 with a very long device name" },
                                 { "Talisar MIDI Out", "USB MIDI Interface Port 1" });
            window.SetPortState (0, 0, -1, true, true);
            window.SetStatus ("TARV TALISAR ON-LINE");
           #if ! QUILLO_CONTROL_BUILD
            window.SetClockSend (true);

            if (inLogic)
                window.latencyPanel.SetLatencyData (1, 402, 3, { 0, 0, 0, 0, 0, 0, 25 });
            else
                window.latencyPanel.SetLatencyData (0, 0, 3, { 0, 0, 0, 12, 0, 0, 0 });
           #else
            // In the control build the clock and latency settings are not touched, so the flag has
            // no use.
            juce::ignoreUnused (inLogic);
           #endif
            // The dialog covers everything below the top bar: 739 - 23 = 716 pixels high.
            addDialog (window, { 0, topBarHeight, windowWidth, windowHeight - topBarHeight });
        }

        MIDI_Setup window;
    };

    // The write dialog on bank C, program 5, its grid showing named
    // programs, as the hub opens it (at the width of the window).
    struct WritePreview : EditorBackdrop
    {
        explicit WritePreview (bool renaming)
        {
            // This array and categories are parallel, so one index gives both the name and the
            // category.
            const char* names[] = { "Warm Glide  Bass", "Glass Pad   Evolving", "Brass Stab", "Sync Lead   Screamer",
                                    "Sub Bass", "Bells Of    Ice", "Noise Sweep", "Organ Drawbar 8'" };
            const int categories[] = { 27, 5, 10, 9, 30, 18, 31, 2 };

            for (int b = 0; b < 8; ++b)
            {
                auto& copy = *dialog.grid->bankCopies[b];
                copy.Initialize_Bank();

                for (int slot = 0; slot < AutoBank::numSlots; ++slot)
                {
                    // Rotates the names per bank so that each bank starts on a different one; for
                    // example, bank 2, slot 0 gets names[2], "Brass Stab", with category 10.
                    const int n = (slot + b) % 8;
                    const juce::String name (names[n]);

                    // Pads the name with spaces to nameLength words; a longer name is cut at
                    // nameLength.
                    for (int k = 0; k < AutoBank::nameLength; ++k)
                        copy.setSlotWord (slot, AutoBank::nameFirstWord + k, (juce::uint16) (k < name.length() ? name[k] : ' '));

                    copy.setSlotWord (slot, AutoBank::categoryWord, (juce::uint16) categories[n]);
                }
            }

            // The bank copies were written directly, so the grid is asked to repaint them.
            dialog.grid->repaint();
            // The dialog covers only the front panel area (444 high), so the keyboard strip stays
            // visible below it.
            addDialog (dialog, { 0, topBarHeight, windowWidth, 444 });

            // Opens the rename pop-up on the name the dialog's LCD already holds.
            if (renaming)
                dialog.ChangeName (dialog.lcd->programName);
        }

        WriteSnd dialog { 2, 5, 27, "Warm Glide  Bass" };
    };

    // The connection check after its polls ran out without an answer.
    struct ScanPreview : EditorBackdrop
    {
        ScanPreview()
        {
            addDialog (scan, {});

            // Drives the timer callback by hand, without a message loop, until polling has stopped
            // and the check reports no connection.
            while (scan.isTimerRunning() || ! scan.notConnected)
                scan.timerCallback();
        }

        MIDI_scan scan { nullptr };
    };

    struct AboutPreview : EditorBackdrop
    {
        // The about panel covers the whole backdrop, top bar included.
        AboutPreview() { addDialog (about, getLocalBounds()); }

        AboutPanel about;
    };

    struct HostProgramPreview : EditorBackdrop
    {
        HostProgramPreview()
        {
            hostPrograms.Initialize_Bank();
            const juce::String name ("Glass Pad Evolving");

            for (int k = 0; k < AutoBank::nameLength; ++k)
                hostPrograms.setSlotWord (12, AutoBank::nameFirstWord + k, (juce::uint16) (k < name.length() ? name[k] : ' '));

            // The dialog is created here rather than as a plain member because it must see slot 12
            // already named, and that naming happens in this constructor body.
            dialog = std::make_unique<UpdHostCont> (windowWidth, windowHeight, 12, hostPrograms);
            addDialog (*dialog, getLocalBounds());
        }

        AutoBank hostPrograms { 0 };
        std::unique_ptr<UpdHostCont> dialog;
    };
}

std::unique_ptr<juce::Component> makeDialogPreview (const juce::String& mode, const juce::StringArray& options,
                                                    int& usedArguments)
{
    usedArguments = 0;
    // If options is empty, options[0] is an empty string, so no option matches and usedArguments
    // stays 0.
    auto option = [&] (const char* name)
    {
        if (options[0] != name)
            return false;

        usedArguments = 1;
        return true;
    };

    if (mode == "midi")
        return std::make_unique<MidiWindowPreview> (option ("logic"));

    if (mode == "write")
        return std::make_unique<WritePreview> (option ("rename"));

    if (mode == "scan")
        return std::make_unique<ScanPreview>();

    if (mode == "about")
        return std::make_unique<AboutPreview>();

    if (mode == "host")
        return std::make_unique<HostProgramPreview>();

    // Any other mode gives null, and usedArguments stays 0.
    return {};
}

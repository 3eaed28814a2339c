#pragma once

#include "controls/ZelBut.h"
#include "controls/ZelCont.h"
#include "controls/ZelLabel.h"

#if ! QUILLO_CONTROL_BUILD
 #include "controls/Check_But.h"
 #include "editor/MIDI_Sync.h"
#endif

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iterator>

class MIDI_PORTS_Control;

// The MIDI window: an always-on-top veil over the editor below the top bar
// with a 400-pixel panel in its middle, where the user picks the
// synthesizer's input and output ports and, in the instrument build, switches
// the MIDI clock and sets the latency (latencyPanel).
//
// It changes nothing itself: each action stores a midiPanelCommand in
// command (and its value in commandValue) and broadcasts; the hub passes both
// to MainComp::Config_MIDI and answers through the setters below.
//
//   203  OK button                           no value
//   206  clock check box (instrument build)  1 checked, 0 not checked
//   300  input row menu                      chosen position in inputNames
//   301  third row menu                      chosen position in inputNames
//   302  output row menu                     chosen position in outputNames
//   303  clock-mode control (instrument)     clock mode 0 to 6
//
// What the hub does around it: builds it, adds it as a child and listens to
// it (and, in the instrument build, to latencyPanel); gives it the port lists
// and state (SetPorts) and the clock flag (SetClockSend); then the bounds
// (0, 23, width, height of MainComp less the top bar). The panel follows the
// window's width, and moves up where the window is too low for it.
//
// Message thread only.
class MIDI_Setup : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster
{
public:
    enum MidiPanelCommands
    {
        okCommand = 203,
        clockCommand = 206,
        inputRowCommand = 300,
        thirdRowCommand = 301,
        outputRowCommand = 302,
        clockModeCommand = 303
    };

    // Panel geometry, in the window's coordinates.
    static constexpr int panelWidthPixels = 400;
    static constexpr int panelTop = 120;
#if QUILLO_CONTROL_BUILD
    static constexpr int panelHeightPixels = 270;
#else
    static constexpr int panelHeightPixels = 350;
#endif

    // The rows a click opens a menu on: y strictly between top and top + 24
    // below the panel's top, x strictly between 20 and 310 from its left.
    struct PortRow { int command; int top; };
    static constexpr PortRow portRows[] = { { inputRowCommand, 60 }, { thirdRowCommand, 160 }, { outputRowCommand, 110 } };
    static constexpr int rowLeft = 20, rowRight = 310, rowHeight = 24;

    static constexpr const char* noPortName = "NONE";

    // Clock modes 0 to 6 and their captions.
    static constexpr const char* clockModeCaptions[] = {
        "INTERNAL", "INTERNAL w/SEND", "EXTERNAL", "EXTERNAL w/SEND", "EXTERNAL - SEQENCER",
        "MIDI NOTES ADV SEQ", "MIDI CLK IN - no Start/Stop"
    };
    static constexpr int numClockModes = (int) std::size (clockModeCaptions);

    // The one look of every popup menu of the editor: black background,
    // white text, grey highlight with white text.
    class MenuLook : public juce::LookAndFeel_V2
    {
    public:
        MenuLook();
    };

    // Shows a built menu and returns the chosen item id, 0 when dismissed.
    // Tests replace it; the default opens the menu at the pointer, modally.
    using MenuRunner = std::function<int (juce::PopupMenu&)>;
    static MenuRunner defaultMenuRunner();

    MIDI_Setup();
    ~MIDI_Setup() override;

    // The caption of a clock mode; any other number gives its decimal text.
    static juce::String ClockSet (int mode);

    // The window's lists become "NONE" followed by the given device names;
    // position k (1 and up) is device k - 1.
    void SetPortLists (const juce::StringArray& inputDeviceNames, const juce::StringArray& outputDeviceNames);

    // The rows show the open ports (index + 1, so a closed port shows
    // "NONE"); the LEDs show whether they are open.
    void SetPortState (int inputIndex, int outputIndex, int thirdIndex, bool inputOpen, bool outputOpen);

    // Both of the above from the port control, whose name lists the hub has
    // just refreshed from the framework's devices.
    void SetPorts (const MIDI_PORTS_Control& ports);

    // After a port change (Config_MIDI 300 / 302): the row shown and its LED.
    void ShowPort (bool isInput, int row, bool open);

    // The check box's state; the control build has no clock.
    void SetClockSend (bool clockOn);

    // The status line ("------" until the synthesizer answers).
    void SetStatus (const juce::String& text);

    // The menus: 300 and 301 list inputNames, 302 outputNames (none opens
    // with fewer than 2 entries), 303 the clock modes (instrument build).
    // For 300 to 302 a choice sets the row, command and commandValue and
    // broadcasts; for 303 only commandValue (the caller broadcasts).
    // Returns the chosen position or mode, -1 when nothing was chosen.
    int PopPorts (int code);

    // The menu PopPorts shows for a code (empty when it shows none).
    juce::PopupMenu buildMenu (int code) const;

    // The menu code a click at (x, y) in the window asks for, 0 for none.
    int rowCommandAt (int x, int y) const;

    juce::Rectangle<int> panelBounds() const { return { panelX, panelY, panelWidth, panelHeight }; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Fields.
    int command = 0;
    int commandValue = 0;
    ZelLabel statusLabel;
#if ! QUILLO_CONTROL_BUILD
    MIDI_Sync latencyPanel;
#endif
    bool inputOpenLed = false;
    bool outputOpenLed = false;
    juce::StringArray inputNames { noPortName };
    juce::StringArray outputNames { noPortName };
    int inputRow = 0;
    int thirdRow = 0;
    int outputRow = 0;
#if ! QUILLO_CONTROL_BUILD
    Check_But clockCheck;
#endif
    int panelX = 0;
    int panelY = panelTop;
    int panelWidth = panelWidthPixels;
    int panelHeight = panelHeightPixels;
#if ! QUILLO_CONTROL_BUILD
    ZelCont clockModeControl;
#endif
    ZelBut okButton { "OK", 1111, ZelBut::textButtonKind };

    MenuRunner showMenu = defaultMenuRunner();

private:
    void drawPortBox (juce::Graphics& g, int top, const juce::String& name, bool open) const;
    void showClockMode (int mode);

    juce::SharedResourcePointer<MenuLook> menuLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Setup)
};

#pragma once

#include "controls/ZelBut.h"
#include "controls/ZelLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The top bar: the 23-pixel strip across the top of the plug-in window with
// the main buttons, the lock LED, the MIDI-channel label and the connection
// status. Unless the bar is locked, its buttons and the label hide when the
// pointer leaves the bar through its bottom edge and come back when it
// enters again; the lock LED always stays.
//
// The bar is also the editor's metronome: its users start its timer (50 ms
// for the automation send, 100 ms for a bank transmit) and stop it; every
// tick stores changeCode 124 and broadcasts (ticks that come before the
// message is delivered arrive as one). A drag over the bar itself stores 123
// and broadcasts; nothing acts on it.
//
// The children report to whoever listens to them (the hub listens to each
// button, the lock LED and the channel label and tells the lock LED from BANK,
// which share buttonId 99, by sender); the bar never listens to them. The hub
// writes locked from the lock LED's toggleState, sets the channel label's
// text ("Chan: " and the channel) and sets the status with SetStatusText.
//
// Message thread only.
class AppBar : public juce::Component,
               public juce::ChangeBroadcaster,
               public juce::Timer
{
public:
    enum ChangeCodes { dragged = 123, timerTick = 124 };

    static constexpr int barHeight = 23;
    static constexpr int imageWidth = 1539;
    // Where the artwork is repeated on a bar wider than the artwork.
    static constexpr int imageRepeatX = 1530;
    static constexpr int statusBoxWidth = 300;

    // A child of the bar: its kind (a ZelBut of a buttonKind, or the label),
    // caption, buttonId, bounds, tooltip and caption colour (0 keeps the kind's).
    struct ChildSpec
    {
        const char* caption;
        int buttonId;
        int buttonKind;
        int x, y, w, h;
        const char* tooltip;
        juce::uint32 captionColour;
    };

    static constexpr int channelLabelKind = -1;

    // In the order the bar creates them; PREF has no size and stays hidden.
    static constexpr ChildSpec children[] = {
        { "", 99, ZelBut::ledSwitchKind, 20, 2, 14, 20, "Lock tool bar controls", 0 },
        { "BANK", 99, ZelBut::boxKind, 80, 5, 50, 14, "Show Talisar preset banks", 0 },
        { "FILE", 75, ZelBut::boxKind, 138, 5, 50, 14, "", 0 },
        { "EDIT", 73, ZelBut::boxKind, 191, 5, 50, 14, "", 0 },
        { "MIDI", 77, ZelBut::boxKind, 244, 5, 50, 14, "MIDI port settings", 0 },
        { "PREF", 730, ZelBut::boxKind, 0, 0, 0, 0, "", 0 },
        { "HOST", 729, ZelBut::boxKind, 302, 5, 50, 14, "", 0xffabfcfc },
        { "SEND", 701, ZelBut::boxKind, 355, 5, 50, 14, "", 0xff8eb5fd },
        { "RECV", 71, ZelBut::boxKind, 408, 5, 50, 14, "Receive current preset from Talisar", 0xff8eb5fd },
        { "ADVANCED", 103, ZelBut::boxKind, 466, 5, 70, 14, "Advanced settings", 0 },
        { "WRITE", 969, ZelBut::boxKind, 544, 5, 50, 14, "Write preset to Talisar", 0 },
        { "ABOUT", 968, ZelBut::boxKind, 602, 5, 50, 14, "", 0 },
        { "", 0, channelLabelKind, 680, 5, 60, 14, "MIDI transmitting channel", 0 },
    };

    // Builds every child in its place (the lock LED on, PREF hidden) and takes
    // the size 1024 x 23; the owner then places the bar.
    AppBar();
    ~AppBar() override;

    // Shows a connection status and repaints the status box.
    void SetStatusText (const juce::String& text);

    // The twelve children that hide and show with the pointer, in the order
    // they are shown: BANK, FILE, EDIT, MIDI, PREF, ABOUT, RECV, SEND,
    // ADVANCED, WRITE, HOST and the channel label.
    juce::Array<juce::Component*> hidingChildren() const;

    juce::Rectangle<int> statusBox() const { return { statusPos[0], statusPos[1], statusBoxWidth, barHeight }; }

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void timerCallback() override;

    // What the pointer callbacks do, by the pointer's y position in the bar.
    void showButtons();
    void pointerLeftAt (int y);

    ZelBut* bankButton = nullptr;
    ZelBut* hostButton = nullptr;
    ZelBut* fileButton = nullptr;
    ZelBut* editButton = nullptr;
    ZelBut* midiButton = nullptr;
    ZelBut* prefButton = nullptr;
    ZelBut* sendButton = nullptr;
    ZelBut* recvButton = nullptr;
    ZelBut* aboutButton = nullptr;
    ZelBut* writeButton = nullptr;
    ZelBut* advancedButton = nullptr;
    ZelBut* lockLed = nullptr;
    ZelLabel* channelLabel = nullptr;
    juce::String statusText;
    int statusPos[2] = { 755, 0 };
    int statusFontSize = 13;
    int changeCode = 0;
    bool locked = true;
    juce::Image barImage;
    int lockLedPos[2] = { 20, 2 };

private:
    // Every child, in creation order; deleted with the bar.
    juce::OwnedArray<juce::Component> ownedChildren;
    juce::Point<int> lastPointer;

    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppBar)
};

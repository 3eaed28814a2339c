#pragma once

#include "controls/ZelBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The progress overlay of a bank receive or transmit and of the automation
// send: it darkens the whole plug-in window and shows, centred, a 384 x 24
// bar that grows with a value from 0 to 127 (3 pixels per step), a short
// text right of the bar and a "CANCEL" button (buttonId 1113) below it.
//
// The overlay does no timing of its own. The hub builds it with its own
// size and gives it the window's bounds whenever the window is resized (the
// box and its parts stay centred, the bar keeping its fill); it adds it,
// keeps it on top and enters its modal state; listens to
// cancelButton for a bank transfer (its click ends the transfer) or hides
// cancelButton for the automation send; advances it with SetProgress; and
// deletes it when the job ends.
//
// Message thread only.
class ProgBar : public juce::Component
{
public:
    static constexpr int boxW = 400, boxH = 40;
    static constexpr int trackWidth = 384, trackHeight = 24;
    static constexpr int pixelsPerStep = 3;

    // For a window of width x height pixels, which the overlay covers.
    ProgBar (int width, int height);
    ~ProgBar() override;

    // value = v limited to 0..127; the label shows text; the fill is
    // value x 3 pixels wide.
    void SetProgress (int v, const juce::String& text);

    void paint (juce::Graphics& g) override;
    void resized() override;

    int value = 0;
    int minimum = 0;
    int maximum = 127;
    ZelBut* cancelButton = nullptr;
    juce::Label* label = nullptr;
    juce::TextButton* track = nullptr;
    juce::TextButton* fill = nullptr;
    int boxX = 0;
    int boxHeight = boxH;
    int boxY = 0;
    int boxWidth = boxW;

private:
    // Label, CANCEL, track and fill; deleted with the overlay.
    juce::OwnedArray<juce::Component> ownedChildren;

    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgBar)
};

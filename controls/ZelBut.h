#pragma once

#include "controls/ZelResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The push button of every window. It stores no code: the owner tells its
// buttons apart by sender or by buttonId and reads toggleState where the
// button is a switch.
//
// buttonKind: 7 bank-button strip (acts on the press), 8 LED switch (flips and
// reports on the press), 90 black box (acts on the press), 140 framework text
// button (reports on the child button's click). Any other kind draws nothing.
//
// Message thread only.
class ZelBut : public juce::Component,
               public juce::ChangeBroadcaster,
               public juce::Button::Listener,
               public juce::SettableTooltipClient
{
public:
    enum ButtonKinds
    {
        bankButtonKind = 7,
        ledSwitchKind = 8,
        boxKind = 90,
        textButtonKind = 140
    };

    ZelBut (juce::String caption, int buttonId, int buttonKind);
    ~ZelBut() override;

    // Sets the kind's defaults (colours, font size, pictures), creates the child
    // text button of kind 140, then setBounds (x, y, w, h). The last argument
    // is not used.
    void InitializeMe (int x, int y, int w, int h, bool);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override {}
    void buttonClicked (juce::Button* button) override;

    bool toggleState = false;
    juce::String caption;
    int buttonId = 0;
    juce::Colour textColour { 0xffffffff };
    int buttonKind = 0;
    float fontSize = 12.0f;
    std::unique_ptr<juce::TextButton> childButton;
    bool pressed = false;
    juce::Image stripImage;
    juce::Image ledImages;

private:
    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelBut)
};

#pragma once

#include "controls/ZelResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An LED switch with a caption to its right. A press on the LED (the left
// 20 pixels) flips toggleState and broadcasts without a code.
//
// Message thread only.
class SwitchLED : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    SwitchLED();

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::String caption;
    bool toggleState = false;
    juce::Colour textColour { 0xfffefefe };
    float fontSize = 10.0f;
    juce::Image ledStrip;

private:
    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchLED)
};

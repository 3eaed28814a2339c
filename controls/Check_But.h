#pragma once

// The MIDI window's clock check box exists in the instrument build only.
#if ! QUILLO_CONTROL_BUILD

#include "controls/ZelResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A picture check box: a press anywhere flips checked and broadcasts without
// a code; the owner reads checked.
//
// Message thread only.
class Check_But : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    Check_But();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    bool checked = false;
    juce::Colour textColour { 0xff000000 };
    float fontSize = 14.0f;
    bool showCaption = false;
    juce::String caption;
    bool pressed = false;
    juce::Image images[3];   // checked, unchecked, pressed

private:
    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Check_But)
};

#endif

#pragma once

// The latency slider of the MIDI window exists in the instrument build only.
#if ! QUILLO_CONTROL_BUILD

#include "controls/ZelResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A horizontal value slider, 200 x 18, with arrow ends: the track from
// x = 18 to x = 182 covers the whole range; a held arrow steps once per
// 100 ms. Every change broadcasts without a code; the owner reads value.
//
// Message thread only.
class RateSlider : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::Timer
{
public:
    RateSlider();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    // Double clicks and wheel turns are swallowed, not passed to the parent.
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void timerCallback() override;

    bool leftPressed = false;
    bool rightPressed = false;
    bool dragging = false;
    float value = 0.0f;
    float maxValue = 1000.0f;
    float pixelsPerUnit = 164.0f / 1000.0f;  // fixed at construction, not when maxValue changes
    int step = 1;
    juce::Image images[2];   // pressed arrows, normal

private:
    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateSlider)
};

#endif

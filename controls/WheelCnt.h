#pragma once

#include "controls/ArtworkTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A pitch or modulation wheel of the keyboard strip: dragging up raises the
// value one unit per pixel (0 to 127), the mouse wheel moves it one step, and
// a wheel with springBack returns to 64 when released. It broadcasts on every
// change without a code; the owner reads value. The owner may also write
// value and frameIndex itself to show a value that came from elsewhere.
//
// Message thread only.
class WheelCnt : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    // The last two arguments are not used.
    WheelCnt (int initial, int springBack, int = 0, bool = false);

    // Filmstrip frame for a value: value x 34/127 in single precision,
    // truncated (0 for 0, 17 for 64, 34 for 127).
    static int frameFor (float value);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Message thread. What the release does, for an owner that goes while
    // the mouse holds the wheel (the window closing): a wheel with
    // springBack returns to 64.
    void letGo();
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    static constexpr float springTarget = 64.0f;

    float scale = 1.0f;
    float value = 0.0f;
    float frameFactor = 34.0f / 127.0f;
    int frameIndex = 0;
    float minValue = 0.0f;
    float maxValue = 127.0f;
    bool springBack = false;
    juce::Rectangle<float> baseBounds;   // in the strip at scale 1, for the owner's layout
    juce::Image filmstrip;
    int mouseDownY = 0;
    int dragStartValue = 0;
    bool held = false;   // the mouse holds the wheel (pressed, not yet released)

private:
    // Clamps to the limits (taken as whole numbers); stores, broadcasts and
    // repaints only a changed value.
    void requestValue (float v);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelCnt)
};

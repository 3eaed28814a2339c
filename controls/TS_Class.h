#pragma once

#include "controls/ZelCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The front panel's X/Y touch surface. Dragging asks for X (left to right)
// and Y (bottom to top), each 0 to 127; the release springs both back to 64.
// The surface does not broadcast itself: it stores the requests in its two
// hidden value holders and lets them broadcast (67 on X at the press, 1 on
// either holder for a new value or the spring-back, 66 on X at the release).
// The cross-hair follows Set_TS_XY, which the owner calls with the values it
// got back, and hides 500 ms after the last update.
//
// Message thread only.
class TS_Class : public juce::Component,
                 public juce::Timer
{
public:
    TS_Class();

    // Moves the cross-hair; a negative value keeps that axis. The owner sets
    // crossVisible itself first when the cross-hair is to be shown.
    void Set_TS_XY (int x, int y);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Message thread. What the release does, for an owner that goes while
    // the mouse holds the surface (the window closing): both values spring
    // back to 64, then the gesture end.
    void letGo();
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    float scale = 1.0f;
    float crossSize = 20.0f;
    int displayX = 64;
    int displayY = 64;
    ZelCont xControl;
    int xCcNumber = 0;     // written by the owner; not used here
    ZelCont yControl;
    int yCcNumber = 0;     // written by the owner; not used here
    juce::Point<float> crossPos;
    bool crossVisible = false;
    bool pressed = false;
    juce::Point<float> surfaceSize { 241.0f, 172.0f };

private:
    // Stores a value request in a holder; broadcasts when it differs from the
    // holder's value.
    bool requestValue (ZelCont& holder, int value);
    void springBack (ZelCont& holder, int& displayValue);
    void updateCrossPos();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TS_Class)
};

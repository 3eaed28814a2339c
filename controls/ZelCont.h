#pragma once

#include "controls/ZelResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The one value control the synthesizer's panels are built from: knobs,
// rotary selectors, toggle switches, value boxes, step buttons and plain
// draggable boxes, told apart by controlType.
//
// A mouse action never changes the shown value: it stores the value the user
// asks for in pendingValue with a changeCode and broadcasts; the owner decides
// and answers with ValueChanged, the only way the value, picture and text
// change. Several broadcasts before the owner's callback arrive as one, which
// reads the fields as they are then.
//
// changeCode: 1 value request (drag, step button), 64 switch toggle,
// 65 wheel step, 66 gesture end (100 ms after the release; a press before
// then continues the gesture instead), 67 gesture start,
// 99 value-box title clicked (the owner offers a menu and writes the choice
// into pendingValue).
//
// controlType: 0 inert holder (also any type not listed), 3 big knob, 5 small
// knob, 9 rotary selector, 100 value box with menu, 111 red horizontal switch,
// 112 red vertical switch, 113 blue horizontal switch, 114 white horizontal
// switch on a dark plate, 200 step button, 201 plain draggable box.
//
// Message thread only.
class ZelCont : public juce::Component,
                public juce::ChangeBroadcaster,
                public juce::Timer
{
public:
    enum ChangeCodes
    {
        valueRequest = 1,
        switchToggle = 64,
        wheelStep = 65,
        gestureEnd = 66,
        gestureStart = 67,
        valueBoxMenu = 99
    };

    enum ControlTypes
    {
        inert = 0,
        bigKnob = 3,
        smallKnob = 5,
        rotary = 9,
        valueBox = 100,
        redHorizontalSwitch = 111,
        redVerticalSwitch = 112,
        blueHorizontalSwitch = 113,
        whiteHorizontalSwitch = 114,
        stepButton = 200,
        plainBox = 201
    };

    struct IntSize { int width = 0; int height = 0; };
    struct MousePos { int y = 0; int x = 0; };

    ZelCont();

    // Stores the id, name, type and display code, shows frame 0 with value 0,
    // takes its bounds from baseBounds as they are now (truncated) and loads the
    // pictures of the type.
    void InitializeMe (int id, juce::String name, int controlType, int displayCode);

    // The owner's answer: clamps the value, and when it differs from the one
    // shown takes it with its frame and the text, and repaints.
    void ValueChanged (int value, juce::String text);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    int changeCode = 0;
    int displayCode = 0;        // read by the owner to build the value text; never used here
    int paramId = 0;            // the patchParam this control edits
    int minValue = 0;
    int maxValue = 0;
    juce::String name;          // kept for the owner, never drawn
    juce::Rectangle<float> baseBounds;  // in the owner at scale 1
    int pendingValue = 0;
    int currentValue = -1;      // written only by ValueChanged (and by owners forcing a new text)
    juce::Image filmstrip;
    juce::Image boxImages[2];   // value box: left body, right cap
    int dragStartValue = 0;
    IntSize baseSize;           // width and height at scale 1
    int controlType = inert;
    juce::String text;
    bool dragging = false;
    bool pressed = false;
    int frameIndex = 0;
    MousePos mouseDownPos;
    int valueRange = 0;         // maxValue - minValue; positive for knobs and rotaries
    float scale = 1.0f;

private:
    bool takesDrag() const;
    void paintSwitchStrip (juce::Graphics& g, int x, int y, int frameWidth, int frameHeight,
                           int drawWidth, int drawHeight);
    juce::Font scaledFont (float height) const;
    juce::Rectangle<int> scaledRect (int x, int y, int w, int h) const;

    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelCont)
};

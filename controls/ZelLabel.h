#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text label whose whole look is set by its owner through the public
// fields. It broadcasts (without a code) on a press inside the label, the
// outermost top and left pixel rows excluded.
//
// frameMode: 0 plain text; 1 fill with fillColour; 2 or more fill and a
// 1-pixel border in borderColour.
//
// Message thread only.
class ZelLabel : public juce::Component,
                 public juce::ChangeBroadcaster,
                 public juce::SettableTooltipClient
{
public:
    ZelLabel();

    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    int frameMode = 0;
    float fontHeight = 12.0f;
    juce::Colour textColour { 0xffffffff };
    juce::String fontName;
    juce::String text;
    int justification = 36;
    int fontStyle = 0;
    juce::Colour fillColour { 0xff000000 };
    juce::Colour borderColour { 0xff9f9f9f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelLabel)
};

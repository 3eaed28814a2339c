#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A row of text cells that shows values briefly: every CaptionNum shows the
// whole row for half a second; the row hides itself when the timer fires.
// It broadcasts (without a code) on a press inside the row, like ZelLabel.
//
// Message thread only.
class ZelLabArr : public juce::Component,
                  public juce::ChangeBroadcaster,
                  public juce::Timer
{
public:
    ZelLabArr();

    // Cell 0 = text (appended when there is no cell yet); repaints, but neither
    // shows the row nor starts the timer. The second argument is not used.
    void Caption (juce::String text, int);

    // Shows prefix + value in one cell (appended as a new last cell when the
    // cell does not exist) and the whole row for 500 ms from now.
    void CaptionNum (int value, int cell);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    int cellCount = 0;
    float fontSize = 12.0f;
    juce::Colour textColour { 0xffffffff };
    juce::String fontName;
    juce::StringArray cellTexts;
    juce::StringArray prefixes;
    float scale = 1.0f;
    bool shown = false;
    juce::Rectangle<int> bounds;   // as last laid out by the owner (already scaled)

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelLabArr)
};

/*
 * A press in the 20 left pixels flips toggleState, broadcasts and repaints; paint takes the off
 * frame at x 0 or the on frame at x 15 of the strip.
 */
#include "controls/SwitchLED.h"

SwitchLED::SwitchLED()
{
    ledStrip = resources->ledStrip;
}

void SwitchLED::mouseDown (const juce::MouseEvent& e)
{
    if (e.getPosition().x > 19)
        return;

    toggleState = ! toggleState;
    sendChangeMessage();
    repaint();
}

void SwitchLED::paint (juce::Graphics& g)
{
    g.drawImage (ledStrip, 0, 5, 14, 9, toggleState ? 15 : 0, 0, 14, 9);
    g.setColour (textColour);
    g.setFont (juce::Font ("Arial", fontSize, juce::Font::plain));
    g.drawText (caption, 20, 0, 140, 18, juce::Justification (33), true);
}

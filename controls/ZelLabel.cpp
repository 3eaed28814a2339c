/*
 * Paints a label entirely from its public fields and broadcasts a change message when pressed
 * inside it.
 */
#include "controls/ZelLabel.h"

ZelLabel::ZelLabel() = default;

void ZelLabel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    // The bounds start at 1, so a press on the top row or the left column sends nothing.
    if (p.x >= 1 && p.x < getWidth() && p.y >= 1 && p.y < getHeight())
        sendChangeMessage();
}

void ZelLabel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    if (frameMode > 0)
    {
        g.setColour (fillColour);
        g.fillRect (0, 0, w, h);

        if (frameMode >= 2)
        {
            g.setColour (borderColour);
            g.drawRect (0, 0, w, h, 1);
        }
    }

    g.setFont (juce::Font (fontName, fontHeight, fontStyle));
    g.setColour (textColour);
    g.drawText (text, 0, 0, w, h, juce::Justification (justification), false);
}

/*
 * Paints the red activity dot only while lit; the first timer tick stops the timer and puts the
 * dot out.
 */
#include "controls/Midi_Led.h"

void Midi_Led::paint (juce::Graphics& g)
{
    if (! lit)
        return;

    g.setColour (juce::Colour (0xffff0000));
    g.fillEllipse (0.0f, 0.0f, 7.0f, 7.0f);
}

void Midi_Led::timerCallback()
{
    stopTimer();
    lit = false;
    repaint();
}

/*
 * A horizontal slider whose arrow ends step the value on a 100 ms timer and whose middle sets it
 * by dragging. Each change from the timer or a drag repaints and broadcasts. Paint draws the
 * normal picture, the pressed arrow over it, then black over the track to the right of the value.
 * A release clears the arrow state and stops the timer.
 */
#include "controls/RateSlider.h"

#if ! QUILLO_CONTROL_BUILD

#include "controls/ControlFormulas.h"

RateSlider::RateSlider()
{
    // The 164 track pixels span 0 to maxValue: with 1000 that is 0.164 pixels per unit, so 500
    // sits 82 pixels into the track.
    pixelsPerUnit = 164.0f / maxValue;
    images[0] = ZelResor::getPicture (Artwork::rateSliderPressed);
    images[1] = ZelResor::getPicture (Artwork::rateSliderNormal);
    setSize (200, 18);
}

void RateSlider::mouseDown (const juce::MouseEvent& e)
{
    const int x = e.getPosition().x;
    // Each press clears all three flags, so only the region pressed now drives the timer or the
    // drag.
    dragging = leftPressed = rightPressed = false;

    // A press on an arrow starts the repeat; the value moves at the first tick.
    if (x <= 17)
    {
        leftPressed = true;
        step = -1;
        // A release within the first 100 ms stops the timer before any tick, so a quick click on
        // an arrow moves nothing.
        startTimer (100);
    }
    else if (x >= 183)
    {
        rightPressed = true;
        step = 1;
        startTimer (100);
    }
    else
    {
        dragging = true;
    }
}

void RateSlider::timerCallback()
{
    // The sign of step, set at the press, picks the direction.
    value = ControlFormulas::rateSliderStepValue (value, step, maxValue);
    repaint();
    sendChangeMessage();
}

void RateSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    value = ControlFormulas::rateSliderDragValue (e.getPosition().x, pixelsPerUnit, maxValue);
    repaint();
    sendChangeMessage();
}

void RateSlider::mouseUp (const juce::MouseEvent&)
{
    leftPressed = rightPressed = false;
    stopTimer();
    repaint();
}

void RateSlider::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.drawImage (images[1], 0, 0, 200, 18, 0, 0, 200, 18);

    if (leftPressed)
        g.drawImage (images[0], 0, 0, 18, 18, 0, 0, 18, 18);

    if (rightPressed)
        g.drawImage (images[0], 182, 0, 18, 18, 182, 0, 18, 18);

    // The cover runs from 18 + v to 182, the track's right end: value 250 gives v = 41, black from
    // x 59 to 182.
    const int v = (int) (value * pixelsPerUnit);
    g.setColour (juce::Colours::black);
    g.fillRect (18 + v, 1, 164 - v, 16);

    g.setColour (juce::Colour (0xfffff2ff));
    g.setFont (juce::Font ("Arial", 13.0f, juce::Font::plain));
    // The caption shows the value truncated to whole milliseconds.
    g.drawText (juce::String ((int) value) + " ms", 28, 0, 140, 18, juce::Justification::centred, true);
}

#endif

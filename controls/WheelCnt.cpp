/*
 * A vertical wheel: a drag sets the value from the pixels moved up since the press, the mouse
 * wheel steps it by one, and releasing a springBack wheel asks for 64. Every path goes through
 * requestValue, which clamps, then stores, picks the filmstrip frame, broadcasts and repaints only
 * on a change.
 */
#include "controls/WheelCnt.h"

#include "controls/PixelPictures.h"
#include "controls/ZelResor.h"

// The initial value is clamped to 0..127 before it picks the first frame.
WheelCnt::WheelCnt (int initial, int springBackFlag, int, bool)
    : value ((float) juce::jlimit (0, 127, initial)),
      springBack (springBackFlag != 0),
      filmstrip (ZelResor::getPicture (Artwork::wheelStrip))
{
    frameIndex = frameFor (value);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

int WheelCnt::frameFor (float v)
{
    // Single precision on purpose: 127 x (34/127) comes out at exactly 34 in
    // float, while in double it lands just below and would truncate to 33.
    const float frames = v * (34.0f / 127.0f);
    return (int) frames;
}

void WheelCnt::requestValue (float v)
{
    // The first check skips unchanged requests; the second catches a request that clamps onto the
    // current value, such as 140 while at 127.
    if (v == value)
        return;

    v = juce::jmin (juce::jmax (v, (float) (int) minValue), (float) (int) maxValue);

    if (v == value)
        return;

    value = v;
    frameIndex = frameFor (value);
    sendChangeMessage();
    repaint();
}

void WheelCnt::mouseDown (const juce::MouseEvent& e)
{
    held = true;
    mouseDownY = e.getPosition().y;
    dragStartValue = (int) value;
}

void WheelCnt::mouseDrag (const juce::MouseEvent& e)
{
    // Screen y grows downwards: a press at y 50 from value 64, dragged to y 30, asks for 84.
    requestValue ((float) (mouseDownY - e.getPosition().y + dragStartValue));
}

void WheelCnt::mouseUp (const juce::MouseEvent&)
{
    letGo();
}

void WheelCnt::letGo()
{
    held = false;

    if (springBack)
        requestValue (juce::jmin (juce::jmax (minValue, springTarget), maxValue));
}

void WheelCnt::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        requestValue ((float) (int) (value + 1.0f));
    else if (wheel.deltaY < 0.0f)
        requestValue ((float) (int) (value - 1.0f));
}

void WheelCnt::paint (juce::Graphics& g)
{
    // The strip's last frame has only 30 columns; the framework clips the
    // source rectangle to the picture.
    g.setColour (juce::Colours::black);
    // Each frame starts frameStride pixels after the one before it; the scaled target is 31 x 112
    // at scale 1.
    PixelPictures::draw (g, filmstrip, { 0, 0, (int) (31.0f * scale), (int) (112.0f * scale) },
                         { Artwork::wheelStrip.frameStride * frameIndex, 0, Artwork::wheelStrip.frameWidth, Artwork::wheelStrip.height });
}

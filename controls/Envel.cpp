#include "controls/Envel.h"

#include "controls/ControlFormulas.h"
#include "controls/PixelPictures.h"
#include "controls/ZelResor.h"

#include <cmath>

using ControlFormulas::scaled;

Envel::Envel()
    : backgroundImage (ZelResor::getPicture (Artwork::envelopeBackground)),
      glassImage (ZelResor::getPicture (Artwork::envelopeGlass))
{
    PaintMeP();
}

void Envel::PaintMeP()
{
    const float u = unitWidth;
    const float bottom = topY + plotHeight;

    pointX[0] = originX;
    pointX[1] = pointX[0] + attack * u;
    pointX[2] = pointX[1] + decay * u;
    pointX[3] = pointX[2] + sustainPlateau * u;
    pointX[4] = pointX[3] + release * u;

    pointY[0] = bottom;
    pointY[1] = topY;
    pointY[2] = pointY[3] = bottom - sustain * u;
    pointY[4] = bottom;

    outline.clear();
    outline.startNewSubPath (pointX[0] * scale, pointY[0] * scale);

    for (size_t i = 1; i < pointX.size(); ++i)
        outline.lineTo (pointX[i] * scale, pointY[i] * scale);

    outline.closeSubPath();
}

int Envel::FindControl (int xi, int yi) const
{
    const float x = (float) xi, y = (float) yi, s = scale;
    const float t = (float) handleTolerance;

    auto near = [&] (float left, float right, float centreY)
    {
        return (left - t) * s < x && x < (right + t) * s && (centreY - t) * s < y && y < (centreY + t) * s;
    };

    if (near (pointX[1], pointX[1], pointY[1]))
        return attackPeak;

    if (near (pointX[4], pointX[4], pointY[4]))
        return releaseEnd;

    if (near (pointX[2], pointX[3], pointY[2]))
        return sustainSegment;

    return noHandle;
}

void Envel::mouseMove (const juce::MouseEvent& e)
{
    const bool overHandle = FindControl (e.getPosition().x, e.getPosition().y) != noHandle;
    setMouseCursor (overHandle ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
}

void Envel::mouseDown (const juce::MouseEvent& e)
{
    textShown = false;
    activePoint = FindControl (e.getPosition().x, e.getPosition().y);

    if (activePoint == noHandle)
        return;

    // A press soon after a release continues the gesture: the late report
    // of that release would end it under the hand.
    stopTimer();

    mouseDownPos = { e.getPosition().y, e.getPosition().x };
    // Each gesture measures its own movement: without this, a first drag
    // event that happens to land on the previous gesture's last x or y would
    // be taken as no movement.
    lastMousePos = { e.getPosition().x, e.getPosition().y };
    dragStartValues = { attack, decay, sustain, release };
    changeCode = gestureStart;
    sendChangeMessage();
}

float Envel::stepsFor (int distance)
{
    // Rounded to the nearest whole step, halves to even.
    return std::nearbyint ((float) distance / pixelsPerStep);
}

void Envel::mouseDrag (const juce::MouseEvent& e)
{
    if (activePoint == noHandle)
        return;

    const int x = e.getPosition().x, y = e.getPosition().y;
    bool changed = false;
    valueText = " ";

    if (x != lastMousePos.x)
    {
        lastMousePos.x = x;
        const float steps = stepsFor (x - mouseDownPos.x);
        float* stage = activePoint == attackPeak ? &attack : activePoint == sustainSegment ? &decay : &release;
        const float start = dragStartValues[activePoint == attackPeak ? 0 : activePoint == sustainSegment ? 1 : 3];
        const float v = juce::jmax (juce::jmin (std::nearbyint (start + steps), (float) timeMax), 0.0f);

        if (v != *stage)
        {
            *stage = v;
            valueText = juce::String ((int) v);
            changed = true;
        }
    }

    if (y != lastMousePos.y)
    {
        lastMousePos.y = y;

        if (activePoint == sustainSegment)
        {
            const float steps = stepsFor (mouseDownPos.y - y);
            const float v = juce::jmax (juce::jmin (std::nearbyint (dragStartValues[2] + steps), (float) levelMax), 0.0f);

            if (v != sustain)
            {
                sustain = v;
                valueText << " , " << juce::String ((int) v);
                changed = true;
            }
        }
    }

    // The changed values are shown beside the pointer until the release.
    textShown = changed || textShown;

    if (! changed)
        return;

    attack = std::trunc (attack);
    decay = std::trunc (decay);
    sustain = std::trunc (sustain);
    release = std::trunc (release);
    PaintMeP();
    repaint();

    // A press the owner has not read yet is read first: stored over, it
    // would be lost, and the owner would not know the editor is held.
    if (changeCode == gestureStart)
        dispatchPendingMessages();

    changeCode = valuesChanged;
    sendChangeMessage();
}

void Envel::mouseUp (const juce::MouseEvent&)
{
    if (textShown)
    {
        textShown = false;
        repaint();
    }

    stopTimer();
    startTimer (100);
}

void Envel::timerCallback()
{
    stopTimer();
    changeCode = gestureEnd;
    sendChangeMessage();
}

void Envel::paint (juce::Graphics& g)
{
    const float s = scale;
    PixelPictures::draw (g, backgroundImage, { 0, 0, scaled (288, s), scaled (107, s) });

    // The dotted grid, at scale 1.
    g.setColour (juce::Colour (0xffff0a0a));

    for (int row = 21; row <= 85; row += 16)
        for (int x = 23; x <= 263; x += 4)
            g.fillRect (x, row, 1, 1);

    for (int column = 23; column <= 263; column += 16)
        for (int y = 25; y <= 81; y += 4)
            if ((y - 21) % 16 != 0)
                g.fillRect (column, y, 1, 1);

    g.setColour (juce::Colour (0xff5f4405));
    g.fillPath (outline);
    g.setColour (juce::Colour (0xffc9910e));
    g.strokePath (outline, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (textShown)
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));
        const int top = lastMousePos.y < 16 ? 15 : lastMousePos.y;
        g.drawText (valueText, lastMousePos.x + 5, top, scaled (200, s), scaled (20, s), juce::Justification::left, true);
    }

    // The source rectangle reaches past the glass picture; the framework
    // draws the picture's part of it at the same stretch.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x33));
    PixelPictures::draw (g, glassImage, { scaled (21, s), scaled (19, s), scaled (254, s), scaled (80, s) }, { 0, 0, 218, 73 });
}

#include "controls/PianoPad.h"

#include "controls/ControlFormulas.h"
#include "controls/PixelPictures.h"
#include "controls/ZelResor.h"

#include <utility>

using ControlFormulas::scaled;

PianoPad::PianoPad()
    : keyImages { ZelResor::getPicture (Artwork::blackKeyUp), ZelResor::getPicture (Artwork::whiteKeyUp),
                  ZelResor::getPicture (Artwork::blackKeyDown), ZelResor::getPicture (Artwork::whiteKeyDown) },
      shadowImages { ZelResor::getPicture (Artwork::blackKeyShadowLeft), ZelResor::getPicture (Artwork::blackKeyShadowRight) }
{
    noteStates.insertMultiple (0, 0, numNoteStates);

    for (int k = 0; k < numKeys; ++k)
    {
        const auto& key = octaveLayout[(size_t) (k % 12)];
        isBlack.add (key.black ? 1 : 0);
        baseKeyRects.width.add (key.black ? blackWidth : whiteWidth);
        baseKeyRects.height.add (key.black ? blackHeight : whiteHeight);
        baseKeyRects.y.add (0);
        baseKeyRects.x.add (firstOctaveX + octaveWidth * (k / 12) + key.xOffset);
    }

    keyRects = baseKeyRects;
    setOpaque (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PianoPad::ScaleMe (float newScale)
{
    scale = newScale;
    keySizes = { scaled (whiteWidth, scale), scaled (whiteHeight, scale),
                 scaled (blackWidth, scale), scaled (blackHeight, scale) };

    auto scaleAll = [this] (const juce::Array<int>& from, juce::Array<int>& to)
    {
        to.clearQuick();

        for (int v : from)
            to.add (scaled (v, scale));
    };

    scaleAll (baseKeyRects.width, keyRects.width);
    scaleAll (baseKeyRects.height, keyRects.height);
    scaleAll (baseKeyRects.y, keyRects.y);
    scaleAll (baseKeyRects.x, keyRects.x);

    setBounds (scaled (baseBounds.getX(), scale), scaled (baseBounds.getY(), scale),
               scaled (baseBounds.getWidth(), scale), scaled (baseBounds.getHeight(), scale));
}

int PianoPad::FindKey (int x, int y) const
{
    auto nextX = [this] (int c) { return c + 1 < keyRects.x.size() ? keyRects.x[c + 1] : 0; };

    if (y > keySizes[3])
    {
        // Below the black keys: each white key owns the width up to the next
        // white key, so a black key's column answers the white key to its left.
        for (int c = firstVisibleKey; c <= lastSearchedKey; ++c)
            if (keyRects.x[c] <= x && x < nextX (c))
                return isBlack[c] != 0 ? c - 1 : c;

        return -1;
    }

    // On the black keys' height too only drawn keys answer: the top C would
    // otherwise give way to the C sharp above it, which lies off the keyboard.
    for (int c = firstVisibleKey; c <= lastVisibleKey; ++c)
    {
        if (! (keyRects.x[c] <= x && x < keyRects.x[c] + keyRects.width[c]))
            continue;

        // A white key gives way to the black key that starts left of x.
        if (isBlack[c] != 0 || nextX (c) >= x || c == lastVisibleKey)
            return c;
    }

    return -1;
}

juce::Rectangle<int> PianoPad::keyBounds (int k) const
{
    if (k < 0 || k >= keyRects.x.size())
        return {};

    return { keyRects.x[k], keyRects.y[k], keyRects.width[k], keyRects.height[k] };
}

void PianoPad::repaintKey (int k)
{
    // A black key's shadows reach past its rectangle on both sides.
    const auto area = keyBounds (k).expanded (isBlack[k] != 0 ? scaled (8, scale) : 0, 0);
    repaint (area.getIntersection (getLocalBounds()));
}

void PianoPad::deliverPendingReport()
{
    dispatchPendingMessages();
}

void PianoPad::NoteON (int k, int)
{
    if (k < 0 || k >= numNoteStates || noteStates[k] > 0)
        return;

    deliverPendingReport();
    noteStates.set (k, 127);
    heldByMouse[(size_t) k] = true;
    changeCode = noteOn;
    keyIndex = k;
    sendChangeMessage();
    repaintKey (k);
}

void PianoPad::NoteON_Rec (int k, int velocity)
{
    // A received note is only shown: changeCode and keyIndex stay as they
    // are, since a mouse note the owner has not read yet may still be in them.
    if (k < 0 || k >= numNoteStates)
        return;

    const int shown = juce::jmin (velocity < 6 ? 5 : velocity, 127);

    if (heldByMouse[(size_t) k])
    {
        receivedUnderMouse[(size_t) k] = shown;
        return;
    }

    if (noteStates[k] > 0)
        return;

    noteStates.set (k, shown);
    repaintKey (k);
}

void PianoPad::NoteOFF_Rec (int k)
{
    if (k < 0 || k >= numNoteStates)
        return;

    // Clearing a key the mouse holds would make the release report nothing,
    // and the mouse's note would never be ended.
    if (heldByMouse[(size_t) k])
    {
        receivedUnderMouse[(size_t) k] = 0;
        return;
    }

    noteStates.set (k, 0);
    repaintKey (k);
}

bool PianoPad::releaseMouseKey (int k)
{
    if (k < 0 || k >= numNoteStates || ! heldByMouse[(size_t) k])
        return false;

    heldByMouse[(size_t) k] = false;
    noteStates.set (k, std::exchange (receivedUnderMouse[(size_t) k], 0));
    repaintKey (k);
    return true;
}

bool PianoPad::anyKeyDown() const
{
    for (int state : noteStates)
        if (state > 0)
            return true;

    return false;
}

void PianoPad::mouseDown (const juce::MouseEvent& e)
{
    const int k = FindKey (e.getPosition().x, e.getPosition().y);

    if (k >= 0)
        NoteON (k, 0);
}

void PianoPad::mouseDrag (const juce::MouseEvent& e)
{
    mouseDown (e);
}

void PianoPad::mouseUp (const juce::MouseEvent&)
{
    if (! anyKeyDown())
        return;

    deliverPendingReport();
    changeCode = allNotesOff;
    sendChangeMessage();
}

void PianoPad::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    auto down = [this] (int k) { return k < numNoteStates && noteStates[k] > 4; };

    for (int k = firstVisibleKey; k <= lastVisibleKey; ++k)
        if (isBlack[k] == 0)
            PixelPictures::drawOver (g, juce::Colours::black, keyImages[down (k) ? 3 : 1],
                                     { keyRects.x[k], keyRects.y[k], keySizes[0], keySizes[1] });

    const int shadowWidth = scaled (8, scale);
    const int shadowHeight = scaled (156, scale);

    for (int k = 0; k <= lastVisibleKey; ++k)
    {
        if (isBlack[k] == 0)
            continue;

        const int x = keyRects.x[k], y = keyRects.y[k];
        PixelPictures::draw (g, keyImages[down (k) ? 2 : 0], { x, y, keySizes[2], keySizes[3] });
        PixelPictures::draw (g, shadowImages[0], { x - shadowWidth, y, shadowWidth, shadowHeight });
        PixelPictures::draw (g, shadowImages[1], { x + keySizes[2], y, shadowWidth, shadowHeight });
    }
}

/*
 * Shows a row of text cells briefly: CaptionNum fills a cell and restarts the timer, timerCallback
 * hides the row, and paint splits the owner's laid-out width evenly among cellCount cells.
 */
#include "controls/ZelLabArr.h"

ZelLabArr::ZelLabArr() = default;

void ZelLabArr::Caption (juce::String newText, int)
{
    if (cellTexts.isEmpty())
        cellTexts.add (newText);
    else
        cellTexts.set (0, newText);

    repaint();
}

void ZelLabArr::CaptionNum (int value, int cell)
{
    // Restarting keeps the row up for 500 ms after the latest value, however many arrive in
    // between.
    stopTimer();
    startTimer (500);
    shown = true;

    const auto s = prefixes[cell] + juce::String (value);

    if (cell >= 0 && cell < cellTexts.size())
        cellTexts.set (cell, s);
    else
        cellTexts.add (s);

    repaint();
}

void ZelLabArr::timerCallback()
{
    shown = false;
    stopTimer();
    repaint();
}

void ZelLabArr::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    if (p.x >= 1 && p.x < getWidth() && p.y >= 1 && p.y < getHeight())
        sendChangeMessage();
}

void ZelLabArr::paint (juce::Graphics& g)
{
    if (! shown || cellCount <= 0)
        return;

    // Integer division: a width of 100 over 3 cells gives 33-pixel cells, leaving 1 pixel unused
    // at the right.
    const int cellWidth = bounds.getWidth() / cellCount;
    g.setFont (juce::Font (fontName, fontSize * scale, juce::Font::plain));
    g.setColour (textColour);

    for (int i = 0; i < cellCount; ++i)
        g.drawText (cellTexts[i], i * cellWidth, 0, cellWidth, bounds.getHeight(),
                    juce::Justification::centred, false);
}

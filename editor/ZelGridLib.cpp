/*
 * Gives the library grid its scroll bar: the base class's strip fill always, plus an outline and a
 * faint thumb only when the rows overflow.
 */
#include "editor/ZelGridLib.h"

ZelGridLib::ZelGridLib()
    : ZelGridBase (31, 18, Artwork::libraryGridThumb)
{
}

ZelGridLib::~ZelGridLib() = default;

void ZelGridLib::paintScrollBar (juce::Graphics& g, int visibleHeight)
{
    fillScrollStrip (g, visibleHeight);

    // With 10 rows of 20 pixels and 240 visible, 200 fits, so only the plain strip shows.
    if (rowCount * rowHeight <= visibleHeight)
        return;

    const int stripLeft = width - scrollBarWidth;
    g.setColour (juce::Colour (0x33808040u));
    g.drawRoundedRectangle ((float) stripLeft, 0.0f, (float) (scrollBarWidth - 2), (float) visibleHeight, 2.0f, 1.0f);
    g.setOpacity (0x66 / 255.0f);
    g.drawImage (thumbImage, stripLeft + scrollBarWidth / 18, thumbY(), scrollBarWidth, thumbHeight, 0, 0, 18, 31);
}

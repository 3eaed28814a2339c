/*
 * Supplies the concrete program grid on top of ZelGridBase: a 43-pixel thumb, a 25-pixel strip and
 * the track artwork. Initialize and Populate reset the position before rebuilding; Populate fills
 * the parallel row arrays from one bank or from a category across the bank copies, and
 * paintScrollBar draws track and thumb once rows overflow.
 */
#include "editor/ZelGrid.h"

ZelGrid::ZelGrid()
    : ZelGridBase (43, 25, Artwork::gridThumb)
{
    trackImage = ZelResor::getPicture (Artwork::gridTrack);
}

ZelGrid::~ZelGrid() = default;

void ZelGrid::Initialize (juce::Array<int> widths)
{
    resetPosition();
    // columnCount follows the number of widths given, so every supplied column is tested by a
    // press.
    columnCount = widths.size();
    columnWidths = widths;
}

void ZelGrid::Populate (int mode, int value)
{
    resetPosition();
    rowPrograms.clearQuick();
    rowBanks.clearQuick();

    if (mode == bankListing)
    {
        for (int p = 0; p < AutoBank::numSlots; ++p)
        {
            rowPrograms.add (p);
            // Every row of a bank listing carries the same bank, so row r is slot r.
            rowBanks.add (value);
        }
    }
    else if (mode == categoryListing)
    {
        // Rows follow bank order then slot order, e.g. a category found in A:003 and C:010 lists
        // A's row first.
        for (int b = 0; b < numBankCopies; ++b)
            for (int p = 0; p < AutoBank::numSlots; ++p)
                if (slotCategory (*bankCopies[b], p) == value)
                {
                    rowPrograms.add (p);
                    rowBanks.add (b);
                }
    }

    // rowCount is derived from the arrays so it always matches them; an unknown mode gives 0 rows.
    rowCount = rowPrograms.size();
    repaint();
}

void ZelGrid::paintScrollBar (juce::Graphics& g, int visibleHeight)
{
    fillScrollStrip (g, visibleHeight);

    // With every row visible the strip keeps only its fill and no track or thumb.
    if (rowCount * rowHeight <= visibleHeight)
        return;

    const int stripLeft = width - scrollBarWidth;
    g.setOpacity (0x99 / 255.0f);
    g.drawImage (trackImage, stripLeft, 0, 29, visibleHeight, 0, 0, trackImage.getWidth(), trackImage.getHeight());
    g.setOpacity (0xe6 / 255.0f);
    // The thumb's vertical position comes from thumbY, which relies on the rowsPerPixel set in
    // paint before this call.
    g.drawImage (thumbImage, stripLeft + scrollBarWidth / 18, thumbY(), scrollBarWidth, thumbHeight,
                 0, 0, scrollBarWidth, thumbHeight);
}

/*
 * Implements the grid body: rows are parallel entries of rowPrograms and rowBanks pointing into
 * the grid's eight bank copies, and paint draws capacity rows from firstRow. A press selects a
 * row, stores selectedBank, selectedProgram and actionCode, then broadcasts; ctrl or right presses
 * broadcast again with a menu code. Drag, wheel and scrollToRow move firstRow, the latter two
 * keeping scrollValue and lastScrollRequest in step so thumb and list agree. paint derives
 * rowsPerPixel, which thumbY then uses for the subclass's scroll bar, and resized must have cached
 * width and height before capacity or a press mean anything.
 */
#include "editor/ZelGridBase.h"

#include "controls/LCD_Comp.h"

#include <cmath>

namespace
{
    // A bank copy that the owner has not filled yet lists in no category: its
    // category bytes read as -1 and its names are empty.
    void markUnfilled (AutoBank& bank)
    {
        // Writing 0x00ff makes the low byte read back as -1 through slotCategory.
        for (int slot = 0; slot < AutoBank::numSlots; ++slot)
            bank.setSlotWord (slot, AutoBank::categoryWord, 0x00ff);
    }
}

ZelGridBase::ZelGridBase (int initialThumbHeight, int initialScrollBarWidth, const PictureSpec& thumbPicture)
    : thumbHeight (initialThumbHeight),
      scrollBarWidth (initialScrollBarWidth)
{
    for (int b = 0; b < numBankCopies; ++b)
        markUnfilled (*bankCopies.add (new AutoBank (b)));

    thumbImage = ZelResor::getPicture (thumbPicture);
    separatorImage = ZelResor::getPicture (Artwork::gridSeparator);
    setBufferedToImage (true);
    // A press takes the keyboard focus (keys are passed on, never used).
    setWantsKeyboardFocus (true);
}

ZelGridBase::~ZelGridBase() = default;

//==============================================================================
int ZelGridBase::slotCategory (const AutoBank& bank, int slot)
{
    // The low byte is taken and sign-extended: word 0x0105 gives 5, word 0x00ff gives -1.
    return (int) (juce::int8) (bank.getSlotWord (slot, AutoBank::categoryWord) & 0xff);
}

juce::String ZelGridBase::FormatBANK (int row) const
{
    return LCD_Comp::headerFor (rowBanks[row], rowPrograms[row]);
}

juce::String ZelGridBase::rowName (int row) const
{
    // OwnedArray returns null for an index out of range, and a missing row's bank reads as 0, so a
    // bad row yields an empty name rather than a crash.
    if (const auto* bank = bankCopies[rowBanks[row]])
        return bank->get_ProgramName (rowPrograms[row]);

    return {};
}

juce::String ZelGridBase::rowCategory (int row) const
{
    if (const auto* bank = bankCopies[rowBanks[row]])
        return AutoBank::Category (slotCategory (*bank, rowPrograms[row]));

    return {};
}

int ZelGridBase::capacity() const noexcept
{
    // E.g. height 288 and rowHeight 32 fit 9 rows; a partial row at the bottom does not count.
    return rowHeight > 0 ? height / rowHeight : 0;
}

// The three text columns and a 4-pixel margin; missing widths count as 0.
int ZelGridBase::rowWidth() const
{
    return columnWidths[0] + columnWidths[1] + columnWidths[2] + 4;
}

void ZelGridBase::resetPosition()
{
    selectedRow = -1;
    firstRow = 0;
    scrollValue = 0;
    lastScrollRequest = scrollValue;
}

void ZelGridBase::applyLook (const GridLook& look)
{
    resetPosition();
    columnWidths.clearQuick();

    // All four look widths are copied, though columnCount decides how many a press tests.
    for (int w : look.columnWidths)
        columnWidths.add (w);

    rowCount = look.rowCount;
    columnCount = look.columnCount;
    rowHeight = look.rowHeight;
    fontHeight = look.fontHeight;
    rowFill = juce::Colour (look.rowFill);
    selectedRowFill = juce::Colour (look.selectedRowFill);
    labelColour = juce::Colour (look.labelColour);
    nameColour = juce::Colour (look.nameColour);
    categoryColour = juce::Colour (look.categoryColour);
    selectedLabelColour = juce::Colour (look.selectedLabelColour);
    selectedNameColour = juce::Colour (look.selectedNameColour);
    selectedCategoryColour = juce::Colour (look.selectedCategoryColour);
    scrollBarWidth = look.scrollBarWidth;
    repaint();
}

void ZelGridBase::scrollToRow (int row)
{
    if (row < 0)
        return;

    // E.g. 128 rows, 9 fitting: row 127 gives firstRow 119, row 5 gives 5; an empty list gives
    // min(-1, -9), raised to 0.
    const int shown = row < rowCount ? row : rowCount - 1;
    firstRow = juce::jmax (0, juce::jmin (shown, rowCount - capacity()));
    scrollValue = firstRow;
    lastScrollRequest = scrollValue;
    repaint();
}

void ZelGridBase::resized()
{
    // Cached for capacity, the press test and the scroll bar, which all read these fields rather
    // than the component size.
    width = getWidth();
    height = getHeight();
}

//==============================================================================
int ZelGridBase::columnAt (int x, int columns) const
{
    int left = 0;

    for (int c = 0; c < columns; ++c)
    {
        const int right = left + columnWidths[c];

        // Bounds are strict, so a pixel exactly on a column edge matches no column; with widths 60
        // and 110, x = 60 misses and x = 61 is column 1.
        if (left < x && x < right)
            return c;

        left = right;
    }

    return -1;
}

void ZelGridBase::mouseDown (const juce::MouseEvent& e)
{
    // Taking focus lets keys reach keyPressed, which returns false so they pass on to parents.
    grabKeyboardFocus();

    pressAt (e.x, e.y, e.mods.isCtrlDown() || e.mods.isRightButtonDown());
}

void ZelGridBase::pressAt (int x, int y, bool menuPress)
{
    rowDragActive = false;
    thumbDragActive = false;

    // A press on no column is recorded as column 0.
    clickedColumn = juce::jmax (0, columnAt (x, columnCount));

    const int stripLeft = width - scrollBarWidth;

    // Presses at or left of x 0 and in the strip select nothing; only a press strictly right of
    // the strip's left edge starts a thumb drag.
    if (x <= 0 || x >= stripLeft)
    {
        thumbDragActive = x > stripLeft;
        return;
    }

    rowDragActive = true;

    if (rowHeight > 0)
    {
        // E.g. y 70, rowHeight 32, firstRow 10 selects row 12; a press below the last row selects
        // the last row, and an empty list gives -1 and no selection.
        int row = juce::jmax (0, y / rowHeight + firstRow);

        if (row >= rowCount)
            row = rowCount - 1;

        if (row >= 0)
        {
            selectedRow = row;
            selectedProgram = rowPrograms[row];
            selectedBank = rowBanks[row];
            repaint();
            // Fields are set before the broadcast so the listener reads the new selection.
            actionCode = rowSelected;
            sendChangeMessage();
        }
        else
        {
            selectedRow = -1;
        }
    }

    repaint();

    if (menuPress)
    {
        const int column = columnAt (x, columnCount);
        // A missed column counts as columnCount, and only a resolved index of 2 asks for the
        // category menu; with 3 columns a miss therefore asks for the program menu.
        actionCode = (column < 0 ? columnCount : column) == 2 ? categoryMenuRequested : programMenuRequested;
        sendChangeMessage();
    }
}

void ZelGridBase::mouseDrag (const juce::MouseEvent& e)
{
    dragTo (e.y);
}

void ZelGridBase::dragTo (int y)
{
    const int fits = capacity();

    if (thumbDragActive)
    {
        // E.g. 9 rows of 32 with a 43-pixel thumb leave 245 pixels of travel; with 128 rows, 119
        // first rows share it, about 0.486 rows per pixel.
        const int track = fits * rowHeight - thumbHeight;
        const int maxFirst = rowCount - fits;
        rowsPerPixel = track > 0 ? (float) maxFirst / (float) track : 0.0f;

        // The pointer's y minus the thumb height is the travel; with the numbers above y 143
        // requests row 48.
        float travel = (float) juce::jmax (0, y - thumbHeight);

        // Travel past the end is held one pixel beyond the track, which still rounds down to the
        // last first row, e.g. 246 x 0.486 gives 119.
        if (travel > (float) track)
            travel = (float) (int) ((float) track + 1.0f);

        scrollValue = (int) (travel * rowsPerPixel);
        applyScrollRequest (scrollValue);
    }
    else if (rowDragActive)
    {
        const int before = firstRow;

        // Dragging a row past the bottom or top scrolls one row per drag event, never past the
        // last full page.
        if (y > height)
            firstRow = juce::jmin (firstRow + 1, rowCount - 1, rowCount - fits);
        else if (y < 0 && firstRow > 0)
            firstRow = juce::jmin (juce::jmin (firstRow, rowCount) - 1, rowCount - fits);

        // Keeps firstRow at 0 when fewer rows exist than fit, where rowCount - fits is negative.
        firstRow = juce::jmax (0, firstRow);

        if (firstRow != before)
            repaint();
    }
}

void ZelGridBase::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel event moves one row whatever its size; a negative deltaY scrolls down.
    wheelStep (wheel.deltaY < 0.0f ? 1 : (wheel.deltaY > 0.0f ? -1 : 0));
}

void ZelGridBase::wheelStep (int step)
{
    // scrollValue may pass either end here; applyScrollRequest clamps it.
    scrollValue += step;
    applyScrollRequest (scrollValue);
}

void ZelGridBase::applyScrollRequest (int request)
{
    const int maxFirst = rowCount - capacity();
    // E.g. 128 rows with 9 fitting allow 0 to 119, so a request of 125 gives 119; when all rows
    // fit the position is 0.
    const int clamped = maxFirst < 0 ? 0 : juce::jlimit (0, maxFirst, request);

    // A repeated request changes nothing, but the position it left must still
    // lie in the list: wheeling on past either end would otherwise carry the
    // position beyond it, and the next step back would be spent returning.
    if (request == lastScrollRequest)
    {
        scrollValue = clamped;
        return;
    }

    lastScrollRequest = request;
    scrollValue = clamped;
    // firstRow follows the clamped value, never below 0 or past the last full page.
    firstRow = juce::jmax (0, juce::jmin (scrollValue, rowCount - 1, maxFirst));
    repaint();
}

void ZelGridBase::mouseDoubleClick (const juce::MouseEvent&)
{
    // The selection made by the presses is still in selectedBank and selectedProgram when this
    // code is read.
    actionCode = doubleClicked;
    sendChangeMessage();
}

//==============================================================================
void ZelGridBase::paint (juce::Graphics& g)
{
    // Without a positive row height nothing is drawn, scroll bar included, and capacity would be
    // 0.
    if (rowHeight <= 0)
        return;

    const int visibleRows = juce::jmin (capacity(), rowCount);
    const int rowW = rowWidth();
    // E.g. widths 60 and 110 put the name at x 66 and the category at x 176.
    const int nameX = columnWidths[0] + 6;
    const int categoryX = columnWidths[0] + columnWidths[1] + 6;
    const juce::Font plain ("Arial", (float) fontHeight, juce::Font::plain);
    const juce::Font bold ("Arial", (float) fontHeight, juce::Font::bold);

    for (int i = 0; i < visibleRows; ++i)
    {
        const int r = firstRow + i;
        const int y = i * rowHeight;
        g.drawImage (separatorImage, 0, y, rowW, 3, 0, 0, rowW, 3);

        const bool selected = r == selectedRow;
        g.setFont (selected ? bold : plain);

        // A transparent fill (ARGB 0) draws nothing; the selected fill reaches 3 pixels below the
        // row, the plain one stops 1 pixel short.
        if (selected && selectedRowFill.getARGB() != 0)
        {
            g.setColour (selectedRowFill);
            g.fillRect (0, y, rowW, rowHeight + 3);
        }
        else if (! selected && rowFill.getARGB() != 0)
        {
            g.setColour (rowFill);
            g.fillRect (0, y, rowW, rowHeight - 1);
        }

        // The second name line sits one font height plus one pixel below the first, inside the
        // same row.
        const int baseline = y + fontHeight + 4;
        const auto name = rowName (r);

        g.setColour (selected ? selectedLabelColour : labelColour);
        g.drawSingleLineText (FormatBANK (r), 7, baseline);
        g.setColour (selected ? selectedNameColour : nameColour);
        g.drawSingleLineText (name.substring (0, 12), nameX, baseline);
        g.drawSingleLineText (name.substring (12, 24), nameX, baseline + fontHeight + 1);
        g.setColour (selected ? selectedCategoryColour : categoryColour);
        g.drawSingleLineText (rowCategory (r), categoryX, baseline);
    }

    const int visibleHeight = capacity() * rowHeight;
    // Set here for thumbY, e.g. 128 rows, 9 fitting, height 288 and thumb 43 give 119 / 245.
    rowsPerPixel = (float) (rowCount - capacity()) / (float) (height - thumbHeight);
    paintScrollBar (g, visibleHeight);
}

void ZelGridBase::fillScrollStrip (juce::Graphics& g, int visibleHeight)
{
    g.setColour (rowFill);
    // The fill stops 2 pixels short of the strip's width.
    g.fillRect (width - scrollBarWidth, 0, scrollBarWidth - 2, visibleHeight);
}

int ZelGridBase::thumbY() const
{
    // A grid no taller than its thumb has no travel; the thumb stays at the top.
    const float y = (float) scrollValue / rowsPerPixel;
    // E.g. scrollValue 48 at 0.486 rows per pixel puts the thumb at y 98; a zero rowsPerPixel
    // gives infinity or NaN, which fall back to 0.
    return std::isfinite (y) ? (int) y : 0;
}

#pragma once

#include "controls/ZelResor.h"
#include "data/AutoBank.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// How a program grid's creator sets it up: column widths, row and font
// heights, fills and text colours, and the width of the scroll-bar strip.
// Colours are 32-bit ARGB; a fill of 0 draws nothing.
struct GridLook
{
    std::array<int, 4> columnWidths;
    int rowCount;
    int columnCount;
    int rowHeight;
    int fontHeight;
    juce::uint32 rowFill, selectedRowFill;
    juce::uint32 labelColour, nameColour, categoryColour;
    juce::uint32 selectedLabelColour, selectedNameColour, selectedCategoryColour;
    int scrollBarWidth;
};

// The body shared by the two program grids (ZelGrid for the bank panel and
// the write dialog, ZelGridLib for the library): a scrollable list of
// programs, one row per program, showing the bank:program label, the name on
// two lines of 12 characters and the category name. The rows come from the
// grid's own eight bank copies, which the owner fills; the grid never acts on
// programs. It reports what the user did by storing actionCode (a
// gridActionCode) and the selected bank and program, then broadcasting.
//
// Change messages are asynchronous and coalesced: two broadcasts made before
// the first is delivered reach each listener once, and the listener reads the
// fields as they stand at delivery. So a right press on a row reports 91 and
// then 88 or 90, and a listener that runs after both sees the menu code.
//
// The bank copies start unfilled: every slot's category byte is 0xFF and its
// name empty, so a copy the owner has not filled (bank H, in the bank panel)
// adds no rows to a category listing.
//
// The two grids differ only in their scroll-bar look and in the size of the
// scroll thumb; each says so in paintScrollBar.
//
// Message thread only.
class ZelGridBase : public juce::Component,
                    public juce::ChangeListener,
                    public juce::ChangeBroadcaster
{
public:
    // gridActionCode, the value of actionCode at a broadcast.
    enum GridActionCodes
    {
        categoryMenuRequested = 88,   // ctrl or right press right of the second column
        programMenuRequested = 90,    // ctrl or right press elsewhere in the rows
        rowSelected = 91,             // a row was pressed and selected
        doubleClicked = 99
    };

    ~ZelGridBase() override;

    // "A:001" to "H:128": the row's bank letter and its program + 1 in three
    // digits (a missing row reads as bank 0, program 0).
    juce::String FormatBANK (int row) const;

    // Sets the grid up as its creator does: the column widths, selectedRow -1,
    // firstRow and scrollValue 0, then every other value of the look.
    void applyLook (const GridLook& look);

    // Puts a row in view the way the owners do after filling the grid
    // (opening the bank panel on the synthesizer's program, keeping the list
    // in place after a store): firstRow = the smaller of row (or rowCount - 1
    // when row is not below rowCount) and rowCount - the rows that fit, never
    // below 0; a negative row changes nothing. Unlike writing firstRow alone
    // it moves the thumb with the list, so the next wheel step or thumb drag
    // continues from the row shown.
    void scrollToRow (int row);

    // A slot's category byte (word 150's low byte) read as a signed byte, so
    // 0x80 to 0xFF never match a category 0 to 31.
    static int slotCategory (const AutoBank& bank, int slot);

    // The name and category that row r shows, from the bank copies.
    juce::String rowName (int row) const;
    juce::String rowCategory (int row) const;

    // The rows that fit into the grid's height (0 while rowHeight is not positive).
    int capacity() const noexcept;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    // The press and the drag, by pointer position in grid coordinates and
    // the menu modifier (ctrl or the right button); the mouse callbacks call
    // these.
    void pressAt (int x, int y, bool menuPress);
    void dragTo (int y);
    // One wheel step: +1 down, -1 up, 0 none.
    void wheelStep (int step);
    // Applies a scroll request (rows from the top) unless it repeats the last one.
    void applyScrollRequest (int request);

    //==============================================================================
    int width = 0, height = 0;
    int selectedRow = -1;
    int clickedColumn = 0;
    int rowCount = 0;
    int columnCount = 0;
    int selectedProgram = 0;
    int selectedBank = 0;
    int actionCode = 0;
    juce::Array<int> rowPrograms;
    juce::Array<int> rowBanks;
    juce::OwnedArray<AutoBank> bankCopies;   // bank numbers 0 to 7
    int thumbHeight;
    int scrollBarWidth;
    int firstRow = 0;
    juce::Image thumbImage;
    juce::Colour rowFill { 0u }, selectedRowFill { 0u };
    juce::Colour labelColour { 0xffffffff }, nameColour { 0xffffffff }, categoryColour { 0xffffffff };
    juce::Colour selectedLabelColour { 0xffffffff }, selectedNameColour { 0xffffffff }, selectedCategoryColour { 0xffffffff };
    int rowHeight = 0;
    float rowsPerPixel = 0.0f;
    // Starts equal to scrollValue, and follows it whenever the rows are
    // rebuilt, so the first request after a rebuild is never mistaken for
    // one already applied.
    int lastScrollRequest = 0;
    int scrollValue = 0;
    int fontHeight = 0;
    juce::Array<int> columnWidths;
    bool rowDragActive = false, thumbDragActive = false;
    juce::Image separatorImage;

    static constexpr int numBankCopies = 8;

protected:
    ZelGridBase (int initialThumbHeight, int initialScrollBarWidth, const PictureSpec& thumbPicture);

    // Draws the scroll-bar strip over the right edge, after the rows.
    virtual void paintScrollBar (juce::Graphics& g, int visibleHeight) = 0;

    // The strip's fill, common to both looks.
    void fillScrollStrip (juce::Graphics& g, int visibleHeight);
    // Where the thumb goes for the current scrollValue (paint sets rowsPerPixel first).
    int thumbY() const;

    // Empties the selection and the scroll position (Initialize and Populate).
    void resetPosition();

private:
    int columnAt (int x, int columns) const;
    int rowWidth() const;

    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelGridBase)
};

/*
 * Exercises the bank grid's listings, labels, presses, scrolling and painting. BankGrid lays the
 * grid out as the bank panel does, at 270 × 324 with nine visible rows. Its helpers write names
 * and category words straight into the grid's eight bank copies, and the grid then lists and
 * labels them through Populate. rowsOf reads back each row's bank and program. The pixel helpers
 * count painted pixels so that drawing can be checked without comparing images. Reported action
 * codes are read through a ChangeRecorder on the grid's actionCode.
 */
#include "controls/ControlTestHelpers.h"

#include "editor/BankCompLayout.h"
#include "editor/ZelGrid.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;

namespace
{
    // A grid set up as the bank panel sets up its own: 270 x 324, rows of 36
    // pixels, so nine rows fit.
    struct BankGrid
    {
        BankGrid()
        {
            // Sets the row height and other sizes the grid uses for hit-testing and scrolling.
            // Without it the grid has no row height, which is covered by the last test.
            grid.applyLook (BankPanelLayout::bankGrid);
            grid.setBounds (170, 70, 270, 324);
        }

        void name (int bank, int slot, const juce::String& text)
        {
            // Writes one character per word for every name position, padding past the text's end
            // with spaces.
            for (int i = 0; i < AutoBank::nameLength; ++i)
                grid.bankCopies[bank]->setSlotWord (slot, AutoBank::nameFirstWord + i,
                                                    (juce::uint16) (i < text.length() ? text[i] : ' '));
        }

        void category (int bank, int slot, int word150)
        {
            grid.bankCopies[bank]->setSlotWord (slot, AutoBank::categoryWord, (juce::uint16) word150);
        }

        ZelGrid grid;
        ChangeRecorder reports { grid, [this] { return grid.actionCode; } };
    };

    // Returns one (bank, program) pair for each listed row, in row order.
    std::vector<std::pair<int, int>> rowsOf (const ZelGrid& grid)
    {
        std::vector<std::pair<int, int>> rows;

        for (int r = 0; r < grid.rowCount; ++r)
            rows.emplace_back (grid.rowBanks[r], grid.rowPrograms[r]);

        return rows;
    }

    juce::MouseEvent rightPressAt (juce::Component& c, float x, float y)
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        // Builds a press that carries the right-button modifier and a click count of 1.
        return juce::MouseEvent (source, { x, y }, juce::ModifierKeys::rightButtonModifier,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, { x, y }, now, 1, false);
    }

    int visiblePixels (const juce::Image& image)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return count;
    }

    // The pixels of the scroll-bar strip that are drawn at all.
    int paintedStripPixels (ZelGridBase& grid)
    {
        const auto image = ControlTest::paintToImage (grid);
        // The strip is the last scrollBarWidth pixels of the grid's width.
        return visiblePixels (image.getClippedImage ({ grid.width - grid.scrollBarWidth, 0, grid.scrollBarWidth, grid.height }));
    }
}

TEST (ZelGrid, startsEmptyWithItsOwnScrollBarSizes)
{
    ZelGrid grid;
    EXPECT_EQ (grid.thumbHeight, 43);
    EXPECT_EQ (grid.scrollBarWidth, 25);
    EXPECT_EQ (grid.selectedRow, -1);
    EXPECT_EQ (grid.selectedBank, 0);
    EXPECT_EQ (grid.selectedProgram, 0);
    EXPECT_EQ (grid.rowCount, 0);
    ASSERT_EQ (grid.bankCopies.size(), 8);

    for (int b = 0; b < 8; ++b)
        EXPECT_EQ (grid.bankCopies[b]->bankNumber, b);

    EXPECT_TRUE (grid.thumbImage.isValid());
    EXPECT_EQ (grid.trackImage.getBounds(), juce::Rectangle<int> (0, 0, 36, 325));
    EXPECT_EQ (grid.separatorImage.getBounds(), juce::Rectangle<int> (0, 0, 280, 3));

    // Copies the owner has not filled yet list in no category, not even 0.
    grid.Populate (ZelGrid::categoryListing, 0);
    EXPECT_EQ (grid.rowCount, 0);
}

// Initialize takes the column count from the array, including the trailing 0 width. It also drops
// the selection and scrolls back to the top.
TEST (ZelGrid, initializeCopiesTheWidthsAndClearsThePosition)
{
    BankGrid g;
    g.grid.Populate (0, 1);
    g.grid.scrollToRow (50);
    g.grid.selectedRow = 7;

    g.grid.Initialize ({ 45, 95, 85, 0 });
    EXPECT_EQ (g.grid.columnCount, 4);
    EXPECT_EQ (g.grid.columnWidths, juce::Array<int> ({ 45, 95, 85, 0 }));
    EXPECT_EQ (g.grid.selectedRow, -1);
    EXPECT_EQ (g.grid.firstRow, 0);
    EXPECT_EQ (g.grid.scrollValue, 0);
}

// Only the low byte of the category word counts, read as signed. So 0x0105 matches 5, while 0x0585
// reads as -123 and matches nothing. Rows are listed in bank order across all eight copies.
TEST (ZelGrid, populateListsABankOrOneCategoryOfAllEightCopies)
{
    BankGrid g;
    g.category (0, 5, 5);
    g.category (1, 2, 0x0585);     // low byte 0x85 reads as -123
    g.category (2, 3, 0x0105);     // the high byte does not count
    g.category (3, 0, 5);
    g.category (7, 127, 5);        // bank H is listed too
    g.category (4, 9, 0x00ff);

    g.grid.Populate (ZelGrid::categoryListing, 5);
    EXPECT_EQ (rowsOf (g.grid), (std::vector<std::pair<int, int>> { { 0, 5 }, { 2, 3 }, { 3, 0 }, { 7, 127 } }));

    // Bytes 0x80 to 0xFF read as negative and never match a category.
    for (int category = 0; category < AutoBank::numCategories; ++category)
    {
        g.grid.Populate (ZelGrid::categoryListing, category);
        const auto rows = rowsOf (g.grid);
        EXPECT_EQ (std::count (rows.begin(), rows.end(), std::pair (1, 2)), 0) << category;
        EXPECT_EQ (std::count (rows.begin(), rows.end(), std::pair (4, 9)), 0) << category;
    }

    g.grid.selectedRow = 2;
    g.grid.scrollToRow (2);
    // Listing a bank drops the previous selection and scroll position.
    g.grid.Populate (ZelGrid::bankListing, 2);
    EXPECT_EQ (g.grid.rowCount, 128);
    EXPECT_EQ (g.grid.rowPrograms[127], 127);
    EXPECT_EQ (g.grid.rowBanks[0], 2);
    EXPECT_EQ (g.grid.rowBanks[127], 2);
    EXPECT_EQ (g.grid.selectedRow, -1);
    EXPECT_EQ (g.grid.firstRow, 0);
    EXPECT_EQ (g.grid.scrollValue, 0);

    // Mode 2 lists no rows.
    g.grid.Populate (2, 0);
    EXPECT_EQ (g.grid.rowCount, 0);
}

TEST (ZelGrid, rowsShowLabelNameAndCategoryFromTheCopies)
{
    BankGrid g;
    g.name (1, 9, "Warm Pad    Dark Swell");
    g.category (1, 9, 5);
    g.grid.Populate (ZelGrid::bankListing, 1);

    // The label is the bank letter and the row's program plus one, padded to three digits, so 99
    // becomes "B:100".
    EXPECT_EQ (g.grid.FormatBANK (9), "B:010");
    EXPECT_EQ (g.grid.rowName (9).trimEnd(), "Warm Pad    Dark Swell");
    EXPECT_EQ (g.grid.rowCategory (9), "Pads");
    g.category (0, 0, 3);
    EXPECT_EQ (g.grid.rowCategory (200), "Strings") << "a missing row reads as bank A, program 1";

    const std::pair<int, const char*> labels[] = { { 0, "B:001" }, { 8, "B:009" }, { 9, "B:010" },
                                                   { 98, "B:099" }, { 99, "B:100" }, { 127, "B:128" } };

    for (auto [row, text] : labels)
        EXPECT_EQ (g.grid.FormatBANK (row), text) << row;
}

// The row is firstRow plus the pointer's y divided by 36. For example, y = 323 gives visible row
// 8, which is row 127 when firstRow is 119. x = 0 and x = 234 hit nothing, and from x = 235 the
// press starts a thumb drag.
TEST (ZelGrid, pressSelectsTheRowUnderThePointerAndReports91)
{
    struct Case { int firstRow; int x, y; int row; bool rowDrag, thumbDrag; std::vector<int> reports; int column; };
    const Case cases[] = {
        { 0, 100, 40, 1, true, false, { 91 }, 1 },
        { 10, 100, 40, 11, true, false, { 91 }, 1 },
        { 0, 20, 323, 8, true, false, { 91 }, 0 },
        { 119, 150, 323, 127, true, false, { 91 }, 0 },   // column 2 is not tested for a press
        { 0, 0, 40, -1, false, false, {}, 0 },           // the left edge
        { 0, 234, 40, -1, false, false, {}, 0 },         // exactly at the scroll-bar strip
        { 0, 235, 40, -1, false, true, {}, 0 },          // on the strip: a thumb drag begins
    };

    for (const auto& c : cases)
    {
        BankGrid g;
        g.grid.Populate (ZelGrid::bankListing, 3);
        g.grid.firstRow = c.firstRow;
        g.grid.mouseDown (ControlTest::mouseAt (g.grid, (float) c.x, (float) c.y));

        EXPECT_EQ (g.grid.selectedRow, c.row) << c.x << "," << c.y;
        EXPECT_EQ (g.grid.rowDragActive, c.rowDrag) << c.x;
        EXPECT_EQ (g.grid.thumbDragActive, c.thumbDrag) << c.x;
        EXPECT_EQ (g.grid.clickedColumn, c.column) << c.x;
        EXPECT_EQ (g.reports.take(), c.reports) << c.x << "," << c.y;

        if (c.row >= 0)
        {
            EXPECT_EQ (g.grid.selectedProgram, c.row);
            EXPECT_EQ (g.grid.selectedBank, 3);
        }
    }
}

TEST (ZelGrid, menuPressSelectsFirstAndTheListenerReadsTheMenuCode)
{
    struct Case { int x; int code; };
    // Menu presses report 90 inside the label or name column and 88 elsewhere.
    const Case cases[] = {
        { 20, 90 },    // label column
        { 100, 90 },   // name column
        { 141, 88 },   // right of the second column
        { 45, 88 },    // on a column edge: in no column, so counted as column 2
    };

    for (const auto& c : cases)
    {
        BankGrid g;
        g.category (6, 17, 9);
        g.grid.Populate (ZelGrid::categoryListing, 9);
        g.grid.pressAt (c.x, 10, true);

        EXPECT_EQ (g.reports.take(), std::vector<int> ({ c.code })) << c.x << ": 91 and the menu code arrive as one";
        EXPECT_EQ (g.grid.selectedRow, 0);
        EXPECT_EQ (g.grid.selectedBank, 6);
        EXPECT_EQ (g.grid.selectedProgram, 17);
    }

    // The right button itself is a menu press.
    BankGrid g;
    g.grid.Populate (ZelGrid::bankListing, 0);
    // y = 80 is inside visible row 2.
    g.grid.mouseDown (rightPressAt (g.grid, 150.0f, 80.0f));
    EXPECT_EQ (g.reports.take(), std::vector<int> ({ 88 }));
    EXPECT_EQ (g.grid.selectedRow, 2);
}

// A normal press on an empty list reports nothing. A menu press still reports 90, and the earlier
// bank and program are kept.
TEST (ZelGrid, emptyListSelectsNothingButStillReportsAMenuPress)
{
    BankGrid g;
    g.grid.Populate (ZelGrid::bankListing, 4);
    g.grid.pressAt (100, 40, false);
    g.reports.take();
    ASSERT_EQ (g.grid.selectedBank, 4);

    g.grid.Populate (ZelGrid::categoryListing, 12);
    ASSERT_EQ (g.grid.rowCount, 0);

    g.grid.pressAt (100, 40, false);
    EXPECT_EQ (g.grid.selectedRow, -1);
    EXPECT_EQ (g.reports.take(), std::vector<int>());

    g.grid.pressAt (100, 40, true);
    EXPECT_EQ (g.reports.take(), std::vector<int> ({ 90 }));
    EXPECT_EQ (g.grid.selectedBank, 4) << "the previous selection stays";
    EXPECT_EQ (g.grid.selectedProgram, 1);
}

TEST (ZelGrid, pressBelowTheLastRowOfAShortListSelectsTheLastRow)
{
    BankGrid g;

    for (int slot : { 3, 40, 90 })
        g.category (2, slot, 14);

    g.grid.Populate (ZelGrid::categoryListing, 14);
    // y = 300 is visible row 8, which is past a three-row list. The press selects the last row
    // instead, which holds program 90.
    g.grid.pressAt (100, 300, false);
    EXPECT_EQ (g.grid.selectedRow, 2);
    EXPECT_EQ (g.grid.selectedProgram, 90);
    EXPECT_EQ (g.reports.take(), std::vector<int> ({ 91 }));
}

TEST (ZelGrid, wheelScrollsOneRowPerStepWithinTheList)
{
    BankGrid g;
    g.grid.Populate (ZelGrid::bankListing, 0);

    struct Step { float deltaY; int firstRow; };
    // Any upward delta moves one row up, and any downward delta moves one row down, whatever its
    // size. A zero delta does not move.
    const Step steps[] = {
        { 0.5f, 0 },     // up at the top stays at the top
        { -0.5f, 1 },
        { -0.1f, 2 },
        { 0.0f, 2 },
        { 0.3f, 1 },
    };

    for (const auto& s : steps)
    {
        g.grid.mouseWheelMove (ControlTest::mouseAt (g.grid, 100, 100), ControlTest::wheel (s.deltaY));
        EXPECT_EQ (g.grid.firstRow, s.firstRow) << s.deltaY;
        EXPECT_EQ (g.grid.scrollValue, s.firstRow);
    }

    for (int i = 0; i < 200; ++i)
        g.grid.wheelStep (1);

    // 128 rows minus 9 visible rows gives a last first row of 119. Steps beyond that do not pile
    // up.
    EXPECT_EQ (g.grid.firstRow, 119) << "the last nine rows fill the grid";
    EXPECT_EQ (g.grid.scrollValue, 119);

    g.grid.wheelStep (-1);
    EXPECT_EQ (g.grid.firstRow, 118) << "the first step back moves at once";

    for (int i = 0; i < 200; ++i)
        g.grid.wheelStep (-1);

    EXPECT_EQ (g.grid.scrollValue, 0);
    g.grid.wheelStep (1);
    EXPECT_EQ (g.grid.firstRow, 1) << "likewise at the top";

    // A list that fits never scrolls.
    g.category (0, 0, 3);
    g.grid.Populate (ZelGrid::categoryListing, 3);
    g.grid.wheelStep (1);
    EXPECT_EQ (g.grid.firstRow, 0);
    EXPECT_EQ (g.grid.scrollValue, 0);
}

// Populate resets the scroll value to 0. The next step or drag therefore counts from the new top
// rather than from where the old list had scrolled.
TEST (ZelGrid, firstStepAfterTheListIsRebuiltIsNotLost)
{
    BankGrid g;
    g.grid.Populate (ZelGrid::bankListing, 0);
    g.grid.wheelStep (1);
    ASSERT_EQ (g.grid.firstRow, 1);

    g.grid.Populate (ZelGrid::bankListing, 1);
    g.grid.wheelStep (1);
    EXPECT_EQ (g.grid.firstRow, 1);

    // The same for a thumb drag to where the last request pointed.
    g.grid.pressAt (250, 10, false);
    g.grid.dragTo (43 + 140);
    const int dragged = g.grid.firstRow;
    ASSERT_GT (dragged, 0);
    g.grid.Populate (ZelGrid::bankListing, 2);
    g.grid.pressAt (250, 10, false);
    g.grid.dragTo (43 + 140);
    EXPECT_EQ (g.grid.firstRow, dragged);
}

TEST (ZelGrid, thumbDragMapsThePointerOntoTheList)
{
    // rowsPerPixel = 119 rows over a travel of 9 x 36 - 43 = 281 pixels;
    // the pointer counts from one thumb height below the top.
    struct Case { int y; int request; int firstRow; };
    // For example, y = 183 gives (183 - 43) × 119 / 281 = 59.3. y = 323 gives 118.6. Both are
    // rounded down.
    const Case cases[] = {
        { 10, 0, 0 },
        { 43, 0, 0 },
        { 43 + 140, 59, 59 },
        { 43 + 280, 118, 118 },
        { 2000, 119, 119 },    // past the end: one pixel further, then clamped
    };

    for (const auto& c : cases)
    {
        BankGrid g;
        g.grid.Populate (ZelGrid::bankListing, 0);
        g.grid.mouseDown (ControlTest::mouseAt (g.grid, 260, 10));
        ASSERT_TRUE (g.grid.thumbDragActive);

        g.grid.dragTo (c.y);
        EXPECT_EQ (g.grid.firstRow, c.firstRow) << c.y;
        EXPECT_EQ (g.grid.scrollValue, c.request) << c.y;
        EXPECT_NEAR (g.grid.rowsPerPixel, 119.0f / 281.0f, 1.0e-6f);
    }
}

// While a row drag is active, each event with the pointer below 324 moves down one row, and each
// event above 0 moves up one row. The selection stays on row 8.
TEST (ZelGrid, rowDragBeyondTheEdgesMovesOneRowPerEvent)
{
    BankGrid g;
    g.grid.Populate (ZelGrid::bankListing, 0);
    g.grid.pressAt (100, 300, false);
    ASSERT_TRUE (g.grid.rowDragActive);
    g.reports.take();

    g.grid.dragTo (330);
    g.grid.dragTo (400);
    EXPECT_EQ (g.grid.firstRow, 2);
    g.grid.dragTo (200);
    EXPECT_EQ (g.grid.firstRow, 2) << "inside the grid nothing moves";
    g.grid.dragTo (-5);
    EXPECT_EQ (g.grid.firstRow, 1);
    g.grid.dragTo (-5);
    g.grid.dragTo (-5);
    EXPECT_EQ (g.grid.firstRow, 0);

    EXPECT_EQ (g.grid.scrollValue, 0) << "the thumb does not follow a row drag";
    EXPECT_EQ (g.grid.selectedRow, 8);
    EXPECT_EQ (g.reports.take(), std::vector<int>()) << "a drag reports nothing";

    // Starting at 118, three events below the grid stop at the last first row, 119.
    g.grid.firstRow = 118;
    for (int i = 0; i < 3; ++i)
        g.grid.dragTo (330);

    EXPECT_EQ (g.grid.firstRow, 119);
}

TEST (ZelGrid, scrollToRowPutsTheRowInViewAndTheThumbWithIt)
{
    struct Case { int rows; int row; int firstRow; };
    // The first row is clamped to 128 - 9 = 119, so rows 120 and 500 both show from 119.
    const Case cases[] = {
        { 128, 120, 119 },
        { 128, 3, 3 },
        { 128, 127, 119 },
        { 128, 500, 119 },
        { 5, 3, 0 },       // a list that fits starts at the top
    };

    for (const auto& c : cases)
    {
        BankGrid g;
        g.grid.Populate (ZelGrid::bankListing, 0);
        g.grid.rowCount = c.rows;
        g.grid.scrollToRow (c.row);
        EXPECT_EQ (g.grid.firstRow, c.firstRow) << c.row;
        EXPECT_EQ (g.grid.scrollValue, c.firstRow) << c.row;
    }

    BankGrid g;
    g.grid.Populate (ZelGrid::bankListing, 0);
    g.grid.scrollToRow (60);
    g.grid.scrollToRow (-1);
    EXPECT_EQ (g.grid.firstRow, 60) << "no selection leaves the list where it is";
    g.grid.wheelStep (-1);
    EXPECT_EQ (g.grid.firstRow, 59) << "the wheel goes on from the row shown";
}

// Only 99 is recorded for the press followed by the double click. keyPressed returning false shows
// the grid handles no keys.
TEST (ZelGrid, doubleClickReports99)
{
    BankGrid g;
    g.grid.Populate (ZelGrid::bankListing, 0);
    g.grid.mouseDown (ControlTest::mouseAt (g.grid, 100, 10));
    g.grid.mouseDoubleClick (ControlTest::mouseAt (g.grid, 100, 10, 2));
    EXPECT_EQ (g.reports.take(), std::vector<int> ({ 99 }));
    EXPECT_FALSE (g.grid.keyPressed (juce::KeyPress ('a')));
}

TEST (ZelGrid, thumbIsDrawnOnlyWhenTheRowsDoNotFit)
{
    BankGrid g;
    g.grid.Populate (ZelGrid::bankListing, 0);
    // 128 rows of 36 pixels need 4608 pixels, so the thumb is drawn. A one-row list fits and draws
    // nothing in the strip.
    EXPECT_GT (paintedStripPixels (g.grid), 25 * 20) << "128 rows of 36 pixels do not fit in 324";

    g.category (0, 0, 2);
    g.grid.Populate (ZelGrid::categoryListing, 2);
    EXPECT_EQ (paintedStripPixels (g.grid), 0);

    g.grid.Populate (ZelGrid::categoryListing, 31);
    EXPECT_EQ (paintedStripPixels (g.grid), 0) << "an empty list draws no thumb";
}

TEST (ZelGrid, selectedRowIsFilledAndBold)
{
    BankGrid g;
    g.name (0, 0, "Lead");
    g.name (0, 1, "Lead");
    g.grid.Populate (ZelGrid::bankListing, 0);
    g.grid.pressAt (100, 40, false);

    const auto image = ControlTest::paintToImage (g.grid);
    // Row 0 is unselected. The press at y = 40 selected row 1, which starts at y = 36.
    const auto unselected = image.getClippedImage ({ 0, 0, 229, 36 });
    const auto selected = image.getClippedImage ({ 0, 36, 229, 36 });

    EXPECT_GT (selected.getPixelAt (200, 30).getAlpha(), 0) << "the selected row's fill";
    EXPECT_EQ (unselected.getPixelAt (200, 30).getAlpha(), 0) << "unselected rows are not filled";
    EXPECT_GT (visiblePixels (unselected.getClippedImage ({ 0, 3, 229, 33 })), 100) << "the label and the name";
    // The top 3 pixels of each row are the fully opaque separator.
    EXPECT_EQ (visiblePixels (unselected.getClippedImage ({ 0, 0, 229, 3 })), 229 * 3) << "the separator";

    // Nothing right of the 229-pixel row but the scroll bar.
    EXPECT_EQ (visiblePixels (image.getClippedImage ({ 229, 0, 5, 324 })), 0);
}

// Without applyLook the grid has no row height. Painting, pressing, dragging and wheeling must
// still return, and no row becomes selected.
TEST (ZelGrid, aGridWithoutRowHeightPaintsAndPressesSafely)
{
    ZelGrid grid;
    grid.setBounds (0, 0, 270, 324);
    grid.Populate (ZelGrid::bankListing, 0);
    ControlTest::paintToImage (grid);
    grid.pressAt (100, 100, true);
    grid.dragTo (400);
    grid.wheelStep (1);
    EXPECT_EQ (grid.selectedRow, -1);
}

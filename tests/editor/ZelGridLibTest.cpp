/*
 * Checks where the library grid differs from the bank grid. It has its own thumb and scroll-bar
 * sizes, and it takes its layout from BankPanelLayout::libraryGrid. Its outlined scroll bar stays
 * blank for four rows and is drawn once forty rows no longer fit. Rows are filled directly through
 * rowPrograms, rowBanks and rowCount, as an owner fills them, and are then pressed and labelled.
 */
#include "controls/ControlTestHelpers.h"

#include "editor/BankCompLayout.h"
#include "editor/ZelGridLib.h"

#include <gtest/gtest.h>

// The library grid shares the bank grid's body (its rows, presses and
// scrolling are covered there); these cases cover where it differs.

TEST (ZelGridLib, smallerThumbAndNoTrackArtwork)
{
    ZelGridLib grid;
    EXPECT_EQ (grid.thumbHeight, 31);
    EXPECT_EQ (grid.scrollBarWidth, 18);
    EXPECT_EQ (grid.thumbImage.getBounds(), juce::Rectangle<int> (0, 0, 18, 31));
    EXPECT_EQ (grid.bankCopies.size(), 8);
}

TEST (ZelGridLib, ownerFillsTheRowsAndTheOutlinedScrollBarShowsWhenTheyDoNotFit)
{
    ZelGridLib grid;
    grid.applyLook (BankPanelLayout::libraryGrid);
    grid.setBounds (170, 70, 270, 324);
    EXPECT_EQ (grid.columnCount, 2);
    EXPECT_EQ (grid.scrollBarWidth, 36);
    EXPECT_EQ (grid.labelColour, juce::Colour (0xff00bbbbu));

    auto strip = [&grid]
    {
        // The strip is the rightmost 36 pixels: 270 - 36 = 234.
        return ControlTest::paintToImage (grid).getClippedImage ({ 234, 0, 36, 324 });
    };

    for (int p = 0; p < 4; ++p)
    {
        grid.rowPrograms.add (p);
        grid.rowBanks.add (1);
    }

    grid.rowCount = 4;
    EXPECT_EQ (ControlTest::paintedPixels (strip()), 0);

    for (int p = 4; p < 40; ++p)
    {
        grid.rowPrograms.add (p);
        grid.rowBanks.add (1);
    }

    grid.rowCount = 40;
    grid.repaint();
    const auto drawn = strip();
    // At least half of one thumb's area (36 × 31) must be painted.
    EXPECT_GT (ControlTest::paintedPixels (drawn), 36 * 31 / 2);
    EXPECT_NE (drawn.getPixelAt (0, 200), drawn.getPixelAt (10, 200)) << "the outline at the strip's left edge";

    // y = 40 is inside row 1 of the 36-pixel rows. Its label is the bank letter B and program 1
    // plus one.
    grid.pressAt (100, 40, false);
    EXPECT_EQ (grid.selectedProgram, 1);
    EXPECT_EQ (grid.selectedBank, 1);
    EXPECT_EQ (grid.FormatBANK (1), "B:002");
}

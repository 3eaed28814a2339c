/*
 * Tests ZelLabArr, a row of readout cells. CaptionNum writes a prefixed number into one cell,
 * marks the row shown, and starts a 500 ms timer whose callback hides the row and stops itself.
 * Caption writes plain text without showing the row. ReadoutFixture builds a four-cell row of
 * empty texts with X, Y, A and G prefixes and bounds of 241 by 14.
 */
#include "ControlTestHelpers.h"

#include "controls/ZelLabArr.h"

#include <gtest/gtest.h>

namespace
{
    struct ReadoutFixture
    {
        ReadoutFixture()
        {
            row.cellCount = 4;
            row.cellTexts.addArray ({ "", "", "", "" });
            row.prefixes.addArray ({ "X: ", "Y: ", "A: ", "G: " });
            row.fontName = "Arial";
            row.bounds = { 0, 0, 241, 14 };
            row.setBounds (row.bounds);
        }

        ZelLabArr row;
    };
}

TEST (ZelLabArr, captionNumShowsThePrefixedValueForHalfASecond)
{
    ReadoutFixture f;
    EXPECT_FALSE (f.row.shown);

    f.row.CaptionNum (-5, 1);
    EXPECT_TRUE (f.row.shown);
    EXPECT_EQ (f.row.cellTexts[1], "Y: -5");
    EXPECT_EQ (f.row.getTimerInterval(), 500);
    // While shown the row inks its cells; once the timer has fired, nothing is drawn.
    EXPECT_GT (ControlTest::paintedPixels (ControlTest::paintToImage (f.row)), 10);

    f.row.timerCallback();
    EXPECT_FALSE (f.row.shown);
    EXPECT_FALSE (f.row.isTimerRunning());
    EXPECT_EQ (ControlTest::paintedPixels (ControlTest::paintToImage (f.row)), 0);
}

TEST (ZelLabArr, everyCaptionNumRestartsTheHalfSecond)
{
    ReadoutFixture f;
    f.row.CaptionNum (1, 0);
    f.row.stopTimer();          // stands for 300 ms having passed
    // The second call overwrites the cell and restarts the 500 ms timer.
    f.row.CaptionNum (2, 0);
    EXPECT_TRUE (f.row.isTimerRunning());
    EXPECT_EQ (f.row.getTimerInterval(), 500);
    EXPECT_EQ (f.row.cellTexts[0], "X: 2");
}

TEST (ZelLabArr, aCellBeyondTheRowIsAppendedAndCaptionWritesCellZeroOnly)
{
    ReadoutFixture f;
    // Cell 6 lies past the four cells; the number is appended as a fifth entry without a prefix,
    // rather than padded out to index 6.
    f.row.CaptionNum (7, 6);
    EXPECT_EQ (f.row.cellTexts.size(), 5);
    EXPECT_EQ (f.row.cellTexts[4], "7");

    ZelLabArr empty;
    // Caption fills cell 0 of an empty row and, unlike CaptionNum, neither shows the row nor
    // starts the timer.
    empty.Caption ("first", 0);
    EXPECT_EQ (empty.cellTexts, juce::StringArray ({ "first" }));
    EXPECT_FALSE (empty.shown);
    EXPECT_FALSE (empty.isTimerRunning());
}

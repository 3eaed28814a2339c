/*
 * Tests the pure value and layout formulas through tables of cases. Each case prints its inputs
 * when it fails. The cases cover drags, knob and selector frames, step buttons, the wheel,
 * value-box titles, display zones, the touch surface, the rate slider and scaled layout. The last
 * test checks every front-panel selector against the synthesizer's word ranges.
 */
#include "controls/ControlFormulas.h"
#include "controls/FrontPanelTable.h"
#include "data/WordRanges.h"

#include <gtest/gtest.h>

using namespace ControlFormulas;

TEST (ControlFormulas, dragMovesOneUnitPerPixelOnWideRangesAnd15PixelsPerStepOnNarrowOnes)
{
    struct Case { int maxValue, startValue, dx, dy, expected; };
    const Case cases[] = {
        { 255, 100, 20, -10, 130 },   // right 20 and up 10
        { 255, 100, -20, 10, 70 },
        { 255, 250, 30, 0, 255 },     // clamped at the top
        { 255, 5, -30, 0, 0 },        // and at the bottom
        { 1, 0, 14, 0, 0 },           // 14 pixels ask for nothing
        { 1, 0, 15, 0, 1 },           // 15 pixels make one step
        { 1, 0, 14, -14, 0 },         // each axis truncates separately
        { 5, 0, 45, 0, 3 },
        { 5, 3, 0, 16, 2 },           // down lowers
        { 5, 3, -14, 0, 3 },          // truncation towards zero, not down
        { 14, 0, 29, 0, 1 },          // 14 still needs 15 pixels per step
        { 15, 0, 29, 0, 15 },         // from 15 up one unit per pixel
    };

    // Every drag starts from a press at 50, 50 with a minimum of 0, so only the offsets matter.
    for (const auto& c : cases)
        EXPECT_EQ (dragValue (50, 50, 50 + c.dx, 50 + c.dy, c.startValue, 0, c.maxValue), c.expected)
            << "max " << c.maxValue << " start " << c.startValue << " dx " << c.dx << " dy " << c.dy;
}

// The minimum always gives frame 0 and minimum plus range gives frame 59. The offset range 2 to 96
// (range 94) follows the same rule.
TEST (ControlFormulas, knobFramesSpreadTheRangeOverSixtyFrames)
{
    struct Case { int value, minValue, range, frame; };
    const Case cases[] = {
        { 0, 0, 255, 0 }, { 255, 0, 255, 59 }, { 128, 0, 255, 30 }, { 64, 0, 255, 15 },
        { 1, 0, 255, 0 }, { 250, 0, 255, 59 }, { 245, 0, 255, 57 }, { 127, 0, 127, 59 }, { 2, 2, 94, 0 }, { 96, 2, 94, 59 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (knobFrame (c.value, c.minValue, c.range), c.frame) << "value " << c.value << " range " << c.range;
}

// A six-position selector (range 5) shows frame v. A four-position one (range 3) shows frame v +
// 1, so frames 0 and 5 are never used.
TEST (ControlFormulas, rotaryFramesUseAllSixPositionsOrTheMiddleFour)
{
    const int sixPositions[] = { 0, 1, 2, 3, 4, 5 };
    const int fourPositions[] = { 1, 2, 3, 4 };

    for (int v = 0; v <= 5; ++v)
        EXPECT_EQ (rotaryFrame (v, 0, 5, 5), sixPositions[v]) << v;

    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ (rotaryFrame (v, 0, 3, 3), fourPositions[v]) << v;
}

// Below the top, the value steps up by one, and the top wraps to the minimum. Out-of-range starts
// do not wrap: -1 goes to 0, and 7 in 0..3 lands on 3.
TEST (ControlFormulas, stepButtonWrapsFromTheTopToTheBottom)
{
    struct Case { int current, minValue, maxValue, next; };
    const Case cases[] = { { 0, 0, 1, 1 }, { 1, 0, 1, 0 }, { 2, 0, 3, 3 }, { 3, 0, 3, 0 }, { -1, 0, 3, 0 }, { 7, 0, 3, 3 } };

    for (const auto& c : cases)
        EXPECT_EQ (stepValue (c.current, c.minValue, c.maxValue), c.next) << c.current << " in " << c.minValue << ".." << c.maxValue;
}

// Only the sign of delta counts; zero leaves the value alone. The result is clamped to 0..10,
// which also pulls -1 up to 0.
TEST (ControlFormulas, wheelStepsOneInTheDeltasDirectionAndClamps)
{
    struct Case { int current; float delta; int expected; };
    const Case cases[] = { { 5, 0.1f, 6 }, { 5, -0.1f, 4 }, { 5, 0.0f, 5 }, { 10, 1.0f, 10 }, { 0, -1.0f, 0 }, { -1, 0.5f, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (wheelValue (c.current, c.delta, 0, 10), c.expected) << c.current << " " << c.delta;
}

// The title is the top 18 × scale rows, truncated: at 0.65, 11.7 leaves rows 0 to 10. At a scale
// of 0.01, row 0 still counts as title.
TEST (ControlFormulas, valueBoxTitleIsTheTopEighteenPixelsAtTheBoxsScale)
{
    struct Case { int y; float scale; bool title; };
    const Case cases[] = {
        { 0, 1.0f, true }, { 17, 1.0f, true }, { 18, 1.0f, false },
        { 30, 2.0f, true }, { 35, 2.0f, true }, { 36, 2.0f, false },   // the whole of a box drawn 36 high
        { 10, 0.65f, true }, { 11, 0.65f, false },                      // 11 rows at 0.65
        { 0, 0.01f, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isValueBoxTitle (c.y, c.scale), c.title) << c.y << " at " << c.scale;
}

// At scale 1, rows 0 to 17 are zone 1 and 18 to 47 are zone 2. Rows 48 to 50 are the gap (zone 0),
// and 51 down is zone 3. At 0.9, row 17 is already zone 2, 44 falls in the gap and 46 in zone 3.
TEST (ControlFormulas, lcdZonesFollowTheScaleWithAGapBeforeTheBottomLine)
{
    struct Case { int y; float scale; int zone; };
    const Case cases[] = {
        { 0, 1.0f, 1 }, { 17, 1.0f, 1 }, { 18, 1.0f, 2 }, { 47, 1.0f, 2 }, { 48, 1.0f, 0 }, { 49, 1.0f, 0 },
        { 50, 1.0f, 0 }, { 51, 1.0f, 3 }, { 16, 0.9f, 1 }, { 17, 0.9f, 2 }, { 44, 0.9f, 0 }, { 46, 0.9f, 3 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lcdZone (c.y, c.scale), c.zone) << "y " << c.y << " scale " << c.scale;
}

// The first and last pixel map to 0 and 127, and anything outside is clamped. touchY is inverted,
// with the top row giving 127. The ys cases reuse the x field as the y coordinate.
TEST (ControlFormulas, touchSurfaceValuesRunLeftToRightAndBottomToTop)
{
    struct Case { float x; int expected; };
    const Case xs[] = { { 0.0f, 0 }, { 120.0f, 63 }, { 240.0f, 127 }, { 241.0f, 127 }, { -30.0f, 0 }, { 500.0f, 127 } };

    for (const auto& c : xs)
        EXPECT_EQ (touchX (c.x, 241.0f), c.expected) << c.x;

    const Case ys[] = { { 0.0f, 127 }, { 171.0f, 0 }, { 86.0f, 63 }, { -10.0f, 127 }, { 400.0f, 0 } };

    for (const auto& c : ys)
        EXPECT_EQ (touchY (c.x, 172.0f), c.expected) << c.x;
}

// The track runs 164 pixels from x 18 to x 182. At x 19, 1 / 0.164 ≈ 6.1 gives 6. In single
// precision, x 182 must still give exactly 1000.
TEST (ControlFormulas, rateSliderDragInSinglePrecisionReachesTheWholeRange)
{
    const float pixelsPerUnit = 164.0f / 1000.0f;
    struct Case { int x; float expected; };
    const Case cases[] = { { 18, 0.0f }, { 182, 1000.0f }, { 100, 500.0f }, { 19, 6.0f }, { 0, 0.0f }, { 250, 1000.0f } };

    for (const auto& c : cases)
        EXPECT_EQ (rateSliderDragValue (c.x, pixelsPerUnit, 1000.0f), c.expected) << c.x;

    // Stepping moves by one unit and is held at 0 and 1000.
    EXPECT_EQ (rateSliderStepValue (1000.0f, 1, 1000.0f), 1000.0f);
    EXPECT_EQ (rateSliderStepValue (0.0f, -1, 1000.0f), 0.0f);
    EXPECT_EQ (rateSliderStepValue (25.0f, 1, 1000.0f), 26.0f);
}

// Each product is truncated, not rounded: 1505 × 1.3 = 1956.5 gives 1956, and 11 × 0.9 = 9.9 gives
// 9.
TEST (ControlFormulas, scaledLayoutTruncatesEveryProductSeparately)
{
    struct Case { int value; float scale; int expected; };
    const Case cases[] = {
        { 1505, 1.3f, 1956 }, { 444, 1.3f, 577 }, { 49, 0.5f, 24 }, { 66, 0.5f, 33 }, { 703, 0.5f, 351 },
        { 123, 0.5f, 61 }, { 68, 0.5f, 34 }, { 647, 0.5f, 323 }, { 241, 0.5f, 120 }, { 14, 0.5f, 7 }, { 11, 0.9f, 9 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scaled (c.value, c.scale), c.expected) << c.value << " x " << c.scale;

    // Truncation, not rounding, and the sum of two truncated products may
    // differ from the truncated sum.
    EXPECT_EQ (scaled (8, 0.9f) + scaled (200, 0.9f), 7 + 180);
}

// Only selectors (controlType 9) are checked. Their range comes from WordRanges for the control's
// id.
TEST (ControlFormulas, everyRotaryPositionPointsAtItsNameOnTheSkin)
{
    // The skin names position p of a selector at frame p of the six-position
    // picture (the middle four for a four-position selector); the value the
    // pointer shows there is the p-th of the synthesizer's range.
    for (const auto& row : FrontPanelTable::controls)
    {
        if (row.controlType != 9)
            continue;

        const auto range = WordRanges::forWord (row.id);
        const int positions = range.steps() + 1;
        // This is an ASSERT because the frame expectations below are defined only for 4 or 6
        // positions.
        ASSERT_TRUE (positions == 4 || positions == 6) << row.id;
        EXPECT_EQ (row.minValue, range.minValue) << row.id;
        EXPECT_EQ (row.maxValue, range.maxValue) << row.id;

        for (int p = 0; p < positions; ++p)
            EXPECT_EQ (rotaryFrame (range.minValue + p, row.minValue, row.maxValue, row.maxValue - row.minValue),
                       (positions == 4 ? 1 : 0) + p)
                << "control " << row.id << " position " << p;
    }
}

/*
 * Checks ZelLabel's press reporting and framing. A press inside the bounds is reported except on
 * the top row and left column, and frameMode chooses between no frame, a fill, a border, or a
 * border around a fill.
 */
#include "ControlTestHelpers.h"

#include "controls/ZelLabel.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;

TEST (ZelLabel, pressesOnTheOutermostTopAndLeftRowsAreNotReported)
{
    ZelLabel label;
    label.setSize (60, 14);
    ChangeRecorder recorder (label, [] { return 1; });

    struct Case { float x, y; bool reported; };
    // At 60 by 14, a press at x 0 or y 0 is ignored. (1, 1) and the far corner (59, 13) are
    // reported, and x 60 or y 14 lie outside.
    const Case cases[] = { { 0, 5, false }, { 5, 0, false }, { 1, 1, true }, { 59, 13, true }, { 60, 5, false }, { 5, 14, false } };

    for (const auto& c : cases)
    {
        label.mouseDown (mouseAt (label, c.x, c.y));
        EXPECT_EQ (recorder.take().size(), c.reported ? 1u : 0u) << c.x << ", " << c.y;
    }
}

TEST (ZelLabel, frameModesFillAndBorder)
{
    auto paintWith = [] (int frameMode)
    {
        ZelLabel label;
        label.frameMode = frameMode;
        label.fillColour = juce::Colour (0xff102030);
        label.borderColour = juce::Colour (0xffff0000);
        label.setSize (60, 14);
        return ControlTest::paintToImage (label);
    };

    // Mode 0 leaves the centre transparent, mode 1 fills out to the corner, mode 2 puts the border
    // colour at the corner, and mode 3 adds the fill inside that border.
    EXPECT_EQ (paintWith (0).getPixelAt (30, 7).getAlpha(), 0);
    EXPECT_EQ (paintWith (1).getPixelAt (0, 0), juce::Colour (0xff102030));
    EXPECT_EQ (paintWith (2).getPixelAt (0, 0), juce::Colour (0xffff0000));
    EXPECT_EQ (paintWith (3).getPixelAt (0, 0), juce::Colour (0xffff0000)) << "3 draws like 2";
    EXPECT_EQ (paintWith (3).getPixelAt (30, 7), juce::Colour (0xff102030));
}

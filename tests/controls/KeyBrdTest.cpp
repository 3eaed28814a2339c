/*
 * These tests build a KeyBrd strip and check its child parts: two switches, a velocity box, two
 * wheels, a piano pad and an octave overview. They check where each part lies, the parameters each
 * part carries, and how ScaleMe lays the parts out again from their base rectangles. A headless
 * paint checks that the strip is drawn and that its shadow darkens the piano's top edge.
 */
#include "ControlTestHelpers.h"

#include "controls/KeyBrd.h"

#include <gtest/gtest.h>

namespace
{
    using R = juce::Rectangle<int>;
}

TEST (KeyBrd, buildsItsPartsAtTheirPlaces)
{
    KeyBrd strip;
    // Child bounds are relative to the strip, so the strip's own y of 467 does not appear in them.
    strip.setBounds (0, 467, 1505, 272);

    EXPECT_EQ (strip.glideSwitch.getBounds(), R (96, 44, 70, 34));
    EXPECT_EQ (strip.releaseSwitch.getBounds(), R (96, 82, 70, 34));
    EXPECT_EQ (strip.velocityBox.getBounds(), R (1400, 38, 50, 16));
    EXPECT_EQ (strip.pitchWheel.getBounds(), R (82, 120, 31, 112));
    EXPECT_EQ (strip.modWheel.getBounds(), R (140, 120, 31, 112));
    EXPECT_EQ (strip.pianoPad.getBounds(), R (250, 32, 1040, 240));
    EXPECT_EQ (strip.octaveKeys.getBounds(), R (66, 44, 322, 19));
    // The octave overview carries its own factor of 1.2 on top of the strip's scale.
    EXPECT_FLOAT_EQ (strip.octaveKeys.scale, 1.2f);

    struct Expected { const ZelCont* control; int paramId, type, displayCode, maxValue; };
    const Expected expected[] = {
        { &strip.glideSwitch, 68, ZelCont::whiteHorizontalSwitch, 68, 1 },
        { &strip.releaseSwitch, 67, ZelCont::whiteHorizontalSwitch, 67, 1 },
        { &strip.velocityBox, 0, ZelCont::valueBox, 0, 127 },
    };

    for (const auto& e : expected)
    {
        EXPECT_EQ (e.control->paramId, e.paramId);
        EXPECT_EQ (e.control->controlType, e.type);
        EXPECT_EQ (e.control->displayCode, e.displayCode);
        EXPECT_EQ (e.control->minValue, 0);
        EXPECT_EQ (e.control->maxValue, e.maxValue);
        // With a minimum of 0, valueRange equals the maximum.
        EXPECT_EQ (e.control->valueRange, e.maxValue);
        EXPECT_TRUE (e.control->isVisible());
    }

    // The pitch wheel springs back and rests at the centre, 64; the mod wheel stays where it is
    // left and starts at 0.
    EXPECT_TRUE (strip.pitchWheel.springBack);
    EXPECT_EQ (strip.pitchWheel.value, 64.0f);
    EXPECT_FALSE (strip.modWheel.springBack);
    EXPECT_EQ (strip.modWheel.value, 0.0f);
    EXPECT_EQ (strip.octaveKeys.note, 60);

    // The overview strip lies under the switches and the piano.
    EXPECT_LT (strip.getIndexOfChildComponent (&strip.octaveKeys), strip.getIndexOfChildComponent (&strip.glideSwitch));
    EXPECT_LT (strip.getIndexOfChildComponent (&strip.octaveKeys), strip.getIndexOfChildComponent (&strip.pianoPad));
}

TEST (KeyBrd, scaleMeLaysEveryPartOutFromItsBaseRectangle)
{
    KeyBrd strip;
    strip.ScaleMe (0.5f);

    // Each value is halved separately: 96→48, 44→22, 70→35, 34→17.
    EXPECT_EQ (strip.glideSwitch.getBounds(), R (48, 22, 35, 17));
    EXPECT_FLOAT_EQ (strip.glideSwitch.scale, 0.5f);
    EXPECT_EQ (strip.velocityBox.getBounds(), R (700, 19, 25, 8));
    EXPECT_EQ (strip.pitchWheel.getBounds(), R (41, 60, 15, 56));
    EXPECT_FLOAT_EQ (strip.pitchWheel.scale, 0.5f);
    EXPECT_EQ (strip.pianoPad.getBounds(), R (125, 16, 520, 120));
    // (55, 37, 269, 16) x 0.5, truncated, then x 0.6, truncated.
    EXPECT_EQ (strip.octaveKeys.getBounds(), R (16, 10, 80, 4));
    // The overview's scale is 0.5 × 1.2.
    EXPECT_FLOAT_EQ (strip.octaveKeys.scale, 0.6f);

    strip.ScaleMe (1.0f);
    // Because layout starts from the base rectangles and not the current bounds, returning to 1.0
    // restores them exactly: 37 × 1.2 = 44.4 truncates to 44.
    EXPECT_EQ (strip.octaveKeys.getBounds(), R (66, 44, 322, 19));
    EXPECT_EQ (strip.pianoPad.getBounds(), R (250, 32, 1040, 240));
}

TEST (KeyBrd, paintsFrameWheelsAndShadowHeadless)
{
    KeyBrd strip;
    strip.setBounds (0, 0, 1505, 272);
    const auto image = ControlTest::paintToImage (strip);
    // More than half the pixels differ from the top-left one, so most of the strip is painted.
    EXPECT_GT (ControlTest::paintedPixels (image), 1505 * 272 / 2);

    // The shadow darkens the piano's top edge: the white key F at the
    // piano's left end, seen through the strip and alone.
    const auto alone = ControlTest::paintToImage (strip.pianoPad).getPixelAt (10, 8);
    // The piano pad sits at (250, 32), so strip pixel (260, 40) is pad pixel (10, 8).
    EXPECT_LT (image.getPixelAt (260, 40).getBrightness(), alone.getBrightness());
}

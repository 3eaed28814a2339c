/*
 * Tests AboutPanel, an overlay that paints its images and version text itself and closes either on
 * a click or on a one-shot timer. The fixture's ChangeRecorder returns 1 for each report the panel
 * sends, so the size of take() counts closes. The drawing test compares a default-size paint with
 * a larger one to show that the content is moved but not scaled.
 */
#include "editor/AboutPanel.h"

#include "controls/ControlTestHelpers.h"
#include "editor/DialogTestHelpers.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;

namespace
{
struct AboutOverlay : ::testing::Test
{
    // 1505 by 739 is the baseline size that the resize test grows from.
    AboutOverlay() { about.setBounds (0, 0, 1505, 739); }

    AboutPanel about;
    ChangeRecorder closes { about, [] { return 1; } };
};
} // namespace

TEST_F (AboutOverlay, holdsItsPicturesVersionAndOrigin)
{
    EXPECT_EQ (about.versionText, "3.0.2");
    EXPECT_EQ (about.originX, 340);
    EXPECT_EQ (about.originY, 85);
    EXPECT_FALSE (about.timerRunning);
    EXPECT_EQ (about.splashImage.getBounds(), juce::Rectangle<int> (0, 0, 627, 241));
    EXPECT_EQ (about.developerLogo.getBounds(), juce::Rectangle<int> (0, 0, 389, 162));
    EXPECT_EQ (about.productLogo.getBounds(), juce::Rectangle<int> (0, 0, 632, 131));
    // No child components: the pictures and texts are all painted by the panel itself.
    EXPECT_EQ (about.getNumChildComponents(), 0);
}

TEST_F (AboutOverlay, splashTimerClosesItOnce)
{
    about.StartCloseTimer (1500);
    EXPECT_TRUE (about.timerRunning);
    EXPECT_EQ (about.getTimerInterval(), 1500);

    // Called directly instead of waiting 1500 ms; one tick must stop the timer, clear timerRunning
    // and report exactly one close.
    about.timerCallback();
    EXPECT_FALSE (about.timerRunning);
    EXPECT_FALSE (about.isTimerRunning());
    EXPECT_EQ (closes.take().size(), 1u);
}

TEST_F (AboutOverlay, aboutBoxHasNoTimerAndClosesOnAClick)
{
    // An interval of 0 starts no timer, so only a click can close the panel.
    about.StartCloseTimer (0);
    EXPECT_FALSE (about.timerRunning);
    EXPECT_FALSE (about.isTimerRunning());

    about.mouseDown (ControlTest::mouseAt (about, 1400.0f, 700.0f));
    EXPECT_EQ (closes.take().size(), 1u);
}

// Whichever trigger comes second must add no further close.
TEST_F (AboutOverlay, clickAndTimerTogetherGiveOneClose)
{
    about.StartCloseTimer (1500);
    about.mouseDown (ControlTest::mouseAt (about, 10.0f, 10.0f));
    about.timerCallback();
    EXPECT_EQ (closes.take().size(), 1u);
}

TEST_F (AboutOverlay, aLargerWindowMovesTheContentToItsMiddleWithoutEnlargingIt)
{
    const auto normal = ControlTest::paintToImage (about);
    // Growing by 700 by 360 should shift the content by half of that, 350 and 180, at the same
    // scale.
    about.setSize (1505 + 700, 739 + 360);
    const auto large = ControlTest::paintToImage (about);

    // The picture and the texts below it, pixel for pixel, half the growth further on.
    for (int y = 220; y < 600; y += 7)
        for (int x = 300; x < 1200; x += 7)
            ASSERT_EQ (normal.getPixelAt (x, y), large.getPixelAt (x + 350, y + 180)) << x << ", " << y;

    // Both far corners lie outside the content and show only the translucent dark backdrop.
    EXPECT_EQ (large.getPixelAt (2150, 1050), juce::Colour (0x66000000));
    EXPECT_EQ (large.getPixelAt (10, 10), juce::Colour (0x66000000));

    // The version line is drawn in its colour below the picture.
    const auto versionLine = juce::Rectangle<float> (380.0f, 85.0f + 405.0f, 200.0f, 30.0f)
                                 .transformedBy (about.contentTransform()).toNearestInt();
    const int versionInk = DialogTest::countPixels (large, versionLine, [] (juce::Colour c) { return c.getBlue() > 0xc0; });
    EXPECT_GT (versionInk, 40);
}

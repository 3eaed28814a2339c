/*
 * Checks the progress bar's layout, starting state, progress steps and painting. It covers windows
 * of several sizes and finds the 400x40 box and its children centred in each, whether the bar is
 * built at that size or resized to it. A new bar starts empty and hidden, with its label, colours
 * and cancel button set. Progress is clamped to 0..127 and widens the fill three pixels per step.
 * Painting darkens the window outside the bar.
 */
#include "controls/ControlTestHelpers.h"

#include "editor/ProgBar.h"

#include <gtest/gtest.h>

TEST (ProgBar, boxIsCentredInTheWindow)
{
    // Each case gives a window size and the expected box corner, (w - 400) / 2 and (h - 40) / 2:
    // 1505 wide gives 1105 / 2 = 552, and 739 high gives 699 / 2 = 349.
    struct Case { int w, h; int boxX, boxY; };
    const Case cases[] = {
        { 1505, 739, 552, 349 },
        { 1000, 500, 300, 230 },
        { 2001, 1001, 800, 480 },
        { 300, 30, -50, -5 },    // smaller than the box: divisions truncate toward zero
    };

    // Used for both a bar built at a size and one resized to it, so both must lay out the same
    // way; only the fill width differs, since only the resized bar has progress.
    auto expectCentred = [] (const ProgBar& bar, const Case& c, int fillWidth, const char* how)
    {
        EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, c.w, c.h)) << how;
        EXPECT_EQ (bar.boxX, c.boxX) << how << " " << c.w;
        EXPECT_EQ (bar.boxY, c.boxY) << how << " " << c.h;
        EXPECT_EQ (bar.boxWidth, 400);
        EXPECT_EQ (bar.boxHeight, 40);
        EXPECT_EQ (bar.track->getBounds(), juce::Rectangle<int> (c.boxX, c.boxY, 384, 24)) << how;
        EXPECT_EQ (bar.fill->getBounds(), juce::Rectangle<int> (c.boxX, c.boxY, fillWidth, 24)) << how;
        EXPECT_EQ (bar.label->getBounds(), juce::Rectangle<int> (c.boxX + 392, c.boxY, 88, 24)) << how;
        EXPECT_EQ (bar.cancelButton->getBounds(), juce::Rectangle<int> (c.boxX + 319, c.boxY + 40, 60, 24)) << how;
    };

    for (const auto& c : cases)
    {
        const ProgBar bar (c.w, c.h);
        expectCentred (bar, c, 0, "built at its size");

        // The window resized under it: the bar keeps its fill.
        ProgBar resizedBar (1505, 739);
        // Progress 16 gives a fill 48 pixels wide, which the resize must keep rather than reset.
        resizedBar.SetProgress (16, "D:17");
        resizedBar.setSize (c.w, c.h);
        expectCentred (resizedBar, c, 48, "resized to it");
    }
}

TEST (ProgBar, startsEmptyWithItsChildrenSetUp)
{
    ProgBar bar (1505, 739);
    EXPECT_EQ (bar.value, 0);
    EXPECT_EQ (bar.minimum, 0);
    EXPECT_EQ (bar.maximum, 127);
    EXPECT_EQ (bar.label->getText(), "-");
    EXPECT_EQ (bar.label->getName(), "-");
    EXPECT_FALSE (bar.label->isEditable());
    EXPECT_EQ (bar.label->findColour (juce::Label::textColourId), juce::Colour (0xfffcf5f5u));
    EXPECT_TRUE (bar.label->getFont().isBold());
    EXPECT_EQ (bar.label->getFont().getHeight(), 18.0f);
    EXPECT_EQ (bar.cancelButton->caption, "CANCEL");
    EXPECT_EQ (bar.cancelButton->buttonId, 1113);
    EXPECT_EQ (bar.cancelButton->buttonKind, 140);
    EXPECT_TRUE (bar.cancelButton->isVisible());
    EXPECT_EQ (bar.fill->getConnectedEdgeFlags(), juce::Button::ConnectedOnRight);
    EXPECT_EQ (bar.fill->findColour (juce::TextButton::buttonColourId), juce::Colour (0xff37a6c8u));
    EXPECT_EQ (bar.track->findColour (juce::TextButton::buttonColourId), juce::Colour (0xff767681u));
    EXPECT_FALSE (bar.isVisible()) << "the hub shows it by entering its modal state";
}

TEST (ProgBar, progressGrowsThreePixelsPerStepWithinItsRange)
{
    struct Case { int v; int value; int fillWidth; };
    // Values outside 0..127 are clamped: 128 and 1000 both give 127, whose fill of 127 * 3 = 381
    // stays inside the 384-pixel track, and -5 gives 0.
    const Case cases[] = {
        { 0, 0, 0 }, { 16, 16, 48 }, { 127, 127, 381 }, { 128, 127, 381 }, { 1000, 127, 381 }, { -5, 0, 0 },
    };

    // One bar serves every case, so each SetProgress replaces the previous value rather than
    // adding to it.
    ProgBar bar (1505, 739);

    for (const auto& c : cases)
    {
        bar.SetProgress (c.v, "B:" + juce::String (c.v + 1));
        EXPECT_EQ (bar.value, c.value) << c.v;
        EXPECT_EQ (bar.fill->getBounds(), juce::Rectangle<int> (552, 349, c.fillWidth, 24)) << c.v;
        EXPECT_EQ (bar.label->getText(), "B:" + juce::String (c.v + 1));
    }

    EXPECT_LE (bar.fill->getRight(), bar.track->getRight()) << "a full bar stays inside the track";
}

TEST (ProgBar, darkensTheWindowAroundTheBar)
{
    ProgBar bar (600, 200);
    bar.SetProgress (64, "A:65");
    const auto image = ControlTest::paintToImage (bar);

    // Corners far from the box show only the translucent black overlay.
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0x55000000u));
    EXPECT_EQ (image.getPixelAt (590, 190), juce::Colour (0x55000000u));

    // The filled part and the empty part of the bar differ.
    const int y = bar.boxY + 12;
    // At progress 64 the fill is 192 pixels wide, so boxX + 100 lies in the fill and boxX + 300 in
    // the empty track.
    EXPECT_NE (image.getPixelAt (bar.boxX + 100, y), image.getPixelAt (bar.boxX + 300, y));
    EXPECT_EQ (image.getPixelAt (bar.boxX + 100, y).getAlpha(), 255);
}

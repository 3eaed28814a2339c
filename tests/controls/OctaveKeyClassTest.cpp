#include "ControlTestHelpers.h"

#include "controls/OctaveKeyClass.h"

#include <gtest/gtest.h>

using ControlTest::mouseAt;

TEST (OctaveKeyClass, clicksMapToNotesAsTheStripLaysThemOut)
{
    // At strip scale 1 the overview strip has scale 1.2.
    struct Case { float x; int note; };
    const Case cases[] = {
        { 100.0f, 24 }, { 150.0f, 45 },
        { 36.0f, 0 },     // the formula's margin: the left end reaches below C 0
        { 39.0f, 0 }, { 43.0f, 2 },
        { 321.0f, 113 },  // the strip shows about nine octaves of its 128 notes
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::jlimit (0, 127, OctaveKeyClass::noteAt (c.x, 1.2f)), c.note) << c.x;

    // White keys C, D, E, F, G, A, B of an octave give semitones 0 2 4 5 7 9 11.
    const float s = 1.2f;
    const int expected[] = { 0, 2, 4, 5, 7, 9, 11 };

    for (int white = 0; white < 7; ++white)
    {
        const float w = 14.0f + (float) white + 0.5f;         // octave 2, the middle of white key n
        const float x = (w * 3.573f + 25.0f * s) * s;
        EXPECT_EQ (OctaveKeyClass::noteAt (x, s), 24 + expected[white]) << white;
    }
}

TEST (OctaveKeyClass, clickSelectsAndShadesTwoOctaves)
{
    OctaveKeyClass strip;
    strip.scale = 1.2f;
    strip.setBounds (66, 44, 322, 19);
    EXPECT_EQ (strip.note, 60);
    EXPECT_EQ (strip.octave, 5);

    strip.mouseDown (mouseAt (strip, 150, 5));
    EXPECT_EQ (strip.note, 45);
    EXPECT_EQ (strip.octave, 3);
    EXPECT_EQ (OctaveKeyClass::notePosition (45, 1.2f), 116);
    EXPECT_EQ (OctaveKeyClass::notePosition (45 + 24, 1.2f), 176);

    strip.mouseDrag (mouseAt (strip, 100, 5));
    EXPECT_EQ (strip.note, 24);
    EXPECT_EQ (OctaveKeyClass::notePosition (24, 1.2f), 60);
    EXPECT_EQ (OctaveKeyClass::notePosition (48, 1.2f), 120);

    // Outside the strip nothing changes.
    strip.mouseDrag (mouseAt (strip, -1, 5));
    strip.mouseDrag (mouseAt (strip, 323, 5));
    EXPECT_EQ (strip.note, 24);

    // The same spot of the picture is shaded when it lies outside the window.
    const auto inWindow = ControlTest::paintToImage (strip).getPixelAt (90, 15);
    strip.mouseDown (mouseAt (strip, 300, 5));
    EXPECT_GT (OctaveKeyClass::notePosition (strip.note, 1.2f), 90);
    const auto shaded = ControlTest::paintToImage (strip).getPixelAt (90, 15);
    EXPECT_GT (inWindow.getBrightness(), shaded.getBrightness());
}

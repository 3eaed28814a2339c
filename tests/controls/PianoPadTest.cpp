#include "ControlTestHelpers.h"

#include "controls/PianoPad.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;
using Codes = std::vector<int>;

namespace
{
    struct Piano
    {
        Piano() { pad.ScaleMe (1.0f); }

        PianoPad pad;
        std::vector<int> keysReported;
        ChangeRecorder reports { pad, [this]
        {
            if (pad.changeCode == PianoPad::noteOn)
                keysReported.push_back (pad.keyIndex);

            return pad.changeCode;
        } };
    };

    // The keyboard as a player sees it at scale 1, worked out from the
    // octave picture rather than from the search: white keys 40 wide at
    // C 0, D 40 ... B 240 of each 280-pixel octave, black keys 26 wide at 26,
    // 71, 145, 188, 230. On the black keys' height a drawn black key wins
    // over the white key under it, except on its own leftmost pixel.
    int expectedKey (int x, int y)
    {
        const int octave = (x + 120) / 280;
        const int inOctave = (x + 120) % 280;
        constexpr int whiteSemitones[] = { 0, 2, 4, 5, 7, 9, 11 };
        constexpr int blackOffsets[] = { 26, 71, 145, 188, 230 };
        constexpr int blackSemitones[] = { 1, 3, 6, 8, 10 };

        if (y <= 156)
            for (int i = 0; i < 5; ++i)
                if (blackOffsets[i] < inOctave && inOctave < blackOffsets[i] + 26
                      && 12 * octave + blackSemitones[i] <= PianoPad::lastVisibleKey)
                    return 12 * octave + blackSemitones[i];

        return 12 * octave + whiteSemitones[inOctave / 40];
    }
}

TEST (PianoPad, keyGeometryCoversFToCInTheComponent)
{
    Piano p;
    EXPECT_EQ (p.pad.getBounds(), juce::Rectangle<int> (250, 32, 1040, 240));
    ASSERT_EQ (p.pad.keyRects.x.size(), PianoPad::numKeys);
    EXPECT_EQ (p.pad.keyRects.x[5], 0);                           // F of octave 0
    EXPECT_EQ (p.pad.keyRects.x[48] + p.pad.keyRects.width[48], 1040);  // C of octave 4
    EXPECT_EQ (p.pad.keyRects.x[0], -120);
    EXPECT_EQ (p.pad.isBlack[6], 1);
    EXPECT_EQ (p.pad.keyRects.height[6], 156);
    EXPECT_EQ (p.pad.noteStates.size(), 128);
    EXPECT_TRUE (p.pad.isOpaque());
}

TEST (PianoPad, findKeyOverTheWholeKeyboard)
{
    Piano p;

    // The cases a player meets, then every pixel column on and below the black keys.
    struct Case { int x, y, key; };
    const Case cases[] = {
        { 10, 200, 5 }, { 27, 100, 6 }, { 27, 200, 5 },   // F, F sharp over it, F again below it
        { 25, 100, 5 },                                     // F sharp's first pixel still belongs to F
        { 26, 100, 6 }, { 50, 100, 6 }, { 51, 100, 7 },     // F sharp 25 to 51, then G
        { 110, 100, 9 }, { 111, 100, 10 }, { 135, 100, 10 }, { 136, 100, 11 },
        // The top C, also where the undrawn C sharp above it would lie, and
        // even below the keys.
        { 1039, 100, 48 }, { 1030, 0, 48 }, { 1039, 239, 48 }, { 1039, 400, 48 },
        { 0, 0, 5 }, { 0, 157, 5 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p.pad.FindKey (c.x, c.y), c.key) << c.x << ", " << c.y;

    for (int x = 0; x < 1040; ++x)
        for (int y : { 0, 100, 156, 157, 239 })
            ASSERT_EQ (p.pad.FindKey (x, y), expectedKey (x, y)) << x << ", " << y;

    // Off either end no key is found: a glide past the left edge plays
    // nothing, as past the right edge.
    for (int x : { -1, -5, -30, -60, -121, 1040, 1100 })
        for (int y : { 100, 200 })
            EXPECT_EQ (p.pad.FindKey (x, y), -1) << x << ", " << y;
}

TEST (PianoPad, findKeyFollowsTheScale)
{
    Piano p;
    p.pad.ScaleMe (0.5f);
    EXPECT_EQ (p.pad.getBounds(), juce::Rectangle<int> (125, 16, 520, 120));
    EXPECT_EQ (p.pad.keySizes, (std::array<int, 4> { 20, 120, 13, 78 }));
    EXPECT_EQ (p.pad.FindKey (5, 100), 5);
    EXPECT_EQ (p.pad.FindKey (14, 50), 6);
    EXPECT_EQ (p.pad.FindKey (14, 100), 5);
    EXPECT_EQ (p.pad.FindKey (519, 50), 48);
}

TEST (PianoPad, glidingReportsEachNewKeyOnceAndTheReleaseAllNotesOff)
{
    Piano p;
    p.pad.mouseDown (mouseAt (p.pad, 10, 200));
    p.pad.mouseDrag (mouseAt (p.pad, 60, 200));
    p.pad.mouseDrag (mouseAt (p.pad, 10, 200));    // back onto a held key
    p.pad.mouseDrag (mouseAt (p.pad, 10, 260));    // below the keys still finds F
    p.pad.mouseUp (mouseAt (p.pad, 10, 200));

    // Each report reaches the owner on its own, even when no message was
    // delivered in between.
    EXPECT_EQ (p.reports.take(), Codes ({ 111, 111, 112 }));
    EXPECT_EQ (p.keysReported, std::vector<int> ({ 5, 7 }));
    EXPECT_EQ (p.pad.noteStates[5], 127);
    EXPECT_EQ (p.pad.noteStates[7], 127);

    // The piano never clears held keys itself.
    p.pad.mouseDown (mouseAt (p.pad, 10, 200));
    EXPECT_EQ (p.reports.take(), Codes());
}

TEST (PianoPad, theMouseHoldsOnlyTheKeysItPressed)
{
    Piano p;
    p.pad.NoteON_Rec (24, 100);                      // the synthesizer holds key 24
    p.pad.mouseDown (mouseAt (p.pad, 10, 200));
    p.pad.mouseDrag (mouseAt (p.pad, 450, 200));     // onto key 24: already down, nothing new
    p.pad.mouseDrag (mouseAt (p.pad, -5, 200));      // off the left end
    p.pad.mouseUp (mouseAt (p.pad, -5, 200));

    EXPECT_EQ (p.keysReported, std::vector<int> ({ 5 }));

    for (int k = 0; k < PianoPad::numNoteStates; ++k)
        EXPECT_EQ (p.pad.heldByMouse[(size_t) k], k == 5) << k;
}

TEST (PianoPad, releaseReportsOnlyWhenSomethingIsDown)
{
    Piano p;
    p.pad.mouseUp (mouseAt (p.pad, 10, 200));
    EXPECT_EQ (p.reports.take(), Codes());

    p.pad.NoteON_Rec (60, 90);
    p.pad.mouseUp (mouseAt (p.pad, 10, 200));
    EXPECT_EQ (p.reports.take(), Codes ({ 112 }));
}

TEST (PianoPad, receivedNotesOnlyChangeTheDisplay)
{
    Piano p;
    p.pad.changeCode = 0;
    p.pad.keyIndex = 3;

    p.pad.NoteON_Rec (60, 0);
    EXPECT_EQ (p.pad.noteStates[60], 5);
    p.pad.NoteON_Rec (60, 100);                     // already shown: unchanged
    EXPECT_EQ (p.pad.noteStates[60], 5);
    p.pad.NoteON_Rec (20, 120);
    EXPECT_EQ (p.pad.noteStates[20], 120);

    // Nothing broadcast, and a mouse note not yet read keeps its fields.
    EXPECT_EQ (p.reports.take(), Codes());
    EXPECT_EQ (p.pad.keyIndex, 3);

    p.pad.NoteOFF_Rec (60);
    EXPECT_EQ (p.pad.noteStates[60], 0);

    // Key indexes outside the 128 note states are ignored, both ways.
    for (int k : { -1, 128, 143, 200 })
    {
        p.pad.NoteON_Rec (k, 100);
        p.pad.NoteOFF_Rec (k);
    }

    EXPECT_EQ (p.pad.noteStates.size(), 128);
}

TEST (PianoPad, paintsHeldKeysDown)
{
    Piano p;
    const auto up = ControlTest::paintToImage (p.pad);
    p.pad.NoteON_Rec (17, 100);   // F of octave 1, at x 280
    const auto down = ControlTest::paintToImage (p.pad);
    EXPECT_NE (up.getPixelAt (300, 220), down.getPixelAt (300, 220));
    EXPECT_EQ (up.getPixelAt (100, 220), down.getPixelAt (100, 220));
}

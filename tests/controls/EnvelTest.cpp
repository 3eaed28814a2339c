/*
 * These tests drive the Envel envelope editor. They cover the outline corners computed from its
 * attack, decay, sustain and release values, hit-testing of its three handles, the way drags
 * change the stage values, and the change codes a listener receives over a gesture. The Editor
 * fixture gives each test an envelope at fixed bounds and a recorder that reads changeCode when
 * each message is delivered. A gesture reports 67 on press and 1 for each change. It reports 66
 * only when the timer started by mouseUp fires.
 */
#include "ControlTestHelpers.h"

#include "controls/Envel.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;
using Codes = std::vector<int>;

namespace
{
    struct Editor
    {
        // With the 288 x 107 size, the headless paint below produces an image of exactly that
        // size.
        Editor() { envelope.setBounds (42, 59, 288, 107); }

        // Writes the four stages and then calls PaintMeP, so that pointX, pointY and the outline
        // read by the tests reflect the new values.
        void set (float a, float d, float s, float r)
        {
            envelope.attack = a;
            envelope.decay = d;
            envelope.sustain = s;
            envelope.release = r;
            envelope.PaintMeP();
        }

        Envel envelope;
        // The recorder is declared after the envelope, so it is built after the envelope and
        // destroyed before it, removing itself as a listener while the envelope still exists.
        ChangeRecorder reports { envelope, [this] { return envelope.changeCode; } };
    };

    // This is the pixels per stage unit: a full 255 spans 62 pixels, the height between baseline y
    // 85 and top y 23.
    constexpr float u = 62.0f / 255.0f;
}

TEST (Envel, outlineCornersFollowTheStageValues)
{
    Editor e;
    e.set (0.0f, 100.0f, 255.0f, 50.0f);
    const auto& x = e.envelope.pointX;
    const auto& y = e.envelope.pointY;

    EXPECT_FLOAT_EQ (x[0], 24.0f);
    EXPECT_FLOAT_EQ (x[1], 24.0f);               // attack 0: the peak straight above the start
    // Decay 100 places the decay corner 100 × 62 / 255 ≈ 24.3 pixels right of the peak.
    EXPECT_FLOAT_EQ (x[2], 24.0f + 100.0f * u);
    // The sustain plateau always spans a fixed 200 units of width, whatever its level.
    EXPECT_FLOAT_EQ (x[3], x[2] + 200.0f * u);
    EXPECT_FLOAT_EQ (x[4], x[3] + 50.0f * u);
    EXPECT_FLOAT_EQ (y[0], 85.0f);
    EXPECT_FLOAT_EQ (y[1], 23.0f);
    EXPECT_FLOAT_EQ (y[2], 85.0f - 255.0f * u);
    EXPECT_FLOAT_EQ (y[3], y[2]);
    EXPECT_FLOAT_EQ (y[4], 85.0f);

    const auto bounds = e.envelope.outline.getBounds();
    EXPECT_FLOAT_EQ (bounds.getX(), 24.0f);
    EXPECT_FLOAT_EQ (bounds.getRight(), x[4]);
    EXPECT_FLOAT_EQ (bounds.getY(), 23.0f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 85.0f);
}

TEST (Envel, hitTestFindsEachHandleWithinSevenPixels)
{
    Editor e;   // 30 everywhere: peak at (31.3, 23); sustain 38.6 to 87.2 at y 77.7; release end (94.5, 85)
    struct Case { int x, y, handle; };
    // The sustain handle is the whole plateau: x 32 and 92 hit, x 31 misses, and y 70 is about 7.7
    // above the 77.7 line, so it misses.
    const Case cases[] = {
        { 31, 23, 0 }, { 37, 29, 0 }, { 25, 17, 0 },
        { 39, 23, -1 },                      // 8 pixels right of the peak misses (strict tolerance)
        { 93, 85, 2 }, { 93, 80, 2 }, { 93, 92, -1 },
        { 60, 78, 1 }, { 32, 78, 1 }, { 31, 78, -1 }, { 92, 78, 1 }, { 60, 71, 1 }, { 60, 70, -1 },
        { 150, 50, -1 }, { 0, 0, -1 },
    };

    // FindControl returns 0 for the peak, 1 for the sustain plateau, 2 for the release end and -1
    // for none.
    for (const auto& c : cases)
        EXPECT_EQ (e.envelope.FindControl (c.x, c.y), c.handle) << c.x << ", " << c.y;

    // The release end is tried before the sustain segment where both reach.
    e.set (30.0f, 30.0f, 30.0f, 0.0f);
    // With release 0, the release end coincides with the plateau's right end, so the point is
    // within reach of both handles.
    EXPECT_EQ (e.envelope.FindControl ((int) e.envelope.pointX[4], 80), 2);
}

TEST (Envel, dragsMoveTheirStagesOneUnitPerOneAndAHalfPixels)
{
    struct Case
    {
        const char* what;
        int pressX, pressY, dragX, dragY;
        float attack, decay, sustain, release;
    };

    // Press points on the handles of an envelope with 30 everywhere.
    const Case cases[] = {
        { "peak 15 right", 31, 23, 46, 23, 40, 30, 30, 30 },
        { "peak far left", 31, 23, -500, 23, 0, 30, 30, 30 },
        { "peak far right", 31, 23, 2000, 23, 255, 30, 30, 30 },
        { "peak one pixel right", 31, 23, 32, 23, 31, 30, 30, 30 },
        { "peak straight up", 31, 23, 31, 0, 30, 30, 30, 30 },
        { "sustain 30 up", 60, 78, 60, 48, 30, 30, 50, 30 },
        { "sustain 3 right, 3 down", 60, 78, 63, 81, 30, 32, 28, 30 },
        { "sustain far down", 60, 78, 60, 900, 30, 30, 0, 30 },
        { "release 30 left", 93, 85, 63, 85, 30, 30, 30, 10 },
        { "off the handles", 150, 50, 190, 10, 30, 30, 30, 30 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh Editor per case, so each drag starts from 30 everywhere with no queued messages.
        Editor e;
        e.envelope.mouseDown (mouseAt (e.envelope, (float) c.pressX, (float) c.pressY));
        e.envelope.mouseDrag (mouseAt (e.envelope, (float) c.dragX, (float) c.dragY));

        EXPECT_EQ (e.envelope.attack, c.attack);
        EXPECT_EQ (e.envelope.decay, c.decay);
        EXPECT_EQ (e.envelope.sustain, c.sustain);
        EXPECT_EQ (e.envelope.release, c.release);

        // The press (67) reaches the owner before the drag's first value (1),
        // however soon the drag follows it.
        const bool onHandle = e.envelope.FindControl (c.pressX, c.pressY) != Envel::noHandle;
        const bool changed = c.attack != 30 || c.decay != 30 || c.sustain != 30 || c.release != 30;
        // A press off every handle reports nothing, and a press on a handle with no resulting
        // change reports only 67.
        EXPECT_EQ (e.reports.take(), changed ? Codes ({ 67, 1 }) : onHandle ? Codes { 67 } : Codes {});
    }
}

TEST (Envel, aGestureIsStartChangesAndEndAfterTheRelease)
{
    Editor e;
    e.envelope.mouseDown (mouseAt (e.envelope, 31, 23));
    EXPECT_EQ (e.reports.take(), Codes ({ 67 }));

    e.envelope.mouseDrag (mouseAt (e.envelope, 34, 23));
    EXPECT_EQ (e.reports.take(), Codes ({ 1 }));
    // 3 pixels right of the press gives 2 units, so the attack becomes 32.
    EXPECT_EQ (e.envelope.valueText, "32");

    e.envelope.mouseDrag (mouseAt (e.envelope, 34, 10));   // vertical only on the peak: nothing
    EXPECT_EQ (e.reports.take(), Codes());

    e.envelope.mouseUp (mouseAt (e.envelope, 34, 10));
    EXPECT_EQ (e.reports.take(), Codes());
    // mouseUp only starts the timer; calling timerCallback directly delivers the 66 and stops the
    // timer.
    EXPECT_TRUE (e.envelope.isTimerRunning());
    e.envelope.timerCallback();
    EXPECT_EQ (e.reports.take(), Codes ({ 66 }));
    EXPECT_FALSE (e.envelope.isTimerRunning());

    // Decay and sustain moved together read "decay , sustain"; sustain alone
    // reads " , sustain".
    e.envelope.mouseDown (mouseAt (e.envelope, 60, 78));
    // 3 right and 3 up from the press moves both decay and sustain by 2.
    e.envelope.mouseDrag (mouseAt (e.envelope, 63, 75));
    EXPECT_EQ (e.envelope.valueText, "32 , 32");
    e.envelope.mouseDrag (mouseAt (e.envelope, 63, 72));
    // The next drag leaves the horizontal offset unchanged, so only sustain moves (6 up gives +4),
    // and the decay part reads blank.
    EXPECT_EQ (e.envelope.valueText, "  , 34");
}

TEST (Envel, paintsBackgroundOutlineAndGlassHeadless)
{
    Editor e;
    const auto image = ControlTest::paintToImage (e.envelope);
    EXPECT_EQ (image.getWidth(), 288);
    EXPECT_EQ (image.getHeight(), 107);

    // Inside the outline the fill colour shows through the faint glass.
    const auto inside = image.getPixelAt (40, 80);
    // Red exceeding blue by more than 20 separates the warm fill from the plain background.
    EXPECT_GT (inside.getRed(), inside.getBlue() + 20);
    // A grid dot off the outline.
    const auto dot = image.getPixelAt (263, 21);
    EXPECT_GT (dot.getRed(), 150);
}

/*
 * Checks WheelCnt, a wheel with a value from 0 to 127 that chooses the picture frame from its
 * value and broadcasts when the value changes. The constructor clamps its initial value. A second
 * argument of 1 makes the wheel spring back to 64 on release, as the pitch wheel does, and 0
 * leaves it where it stopped, as the mod wheel does. A drag moves the value one step per pixel. A
 * drag or a mouse-wheel turn that cannot change the value sends nothing.
 */
#include "ControlTestHelpers.h"

#include "controls/WheelCnt.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;

namespace
{
    struct Wheel
    {
        // These are the bounds at scale 1, which the pixel-per-step figures below depend on.
        Wheel (int initial, int springBack) : wheel (initial, springBack)
        {
            wheel.setBounds (0, 0, 31, 112);
        }

        // Each delivered broadcast records the value the owner would read.
        WheelCnt wheel;
        ChangeRecorder reports { wheel, [this] { return (int) wheel.value; } };
    };
}

TEST (WheelCnt, frameIndexFollowsTheValue)
{
    struct Case { float value; int frame; };
    // The cases agree with frames 0 to 34 taken as value × 34 / 127 rounded down. For example, 100
    // gives 26.77, so frame 26.
    const Case cases[] = { { 0, 0 }, { 3, 0 }, { 4, 1 }, { 63, 16 }, { 64, 17 }, { 100, 26 }, { 126, 33 }, { 127, 34 } };

    for (const auto& c : cases)
        EXPECT_EQ (WheelCnt::frameFor (c.value), c.frame) << c.value;

    // 64 gives frame 17. The constructor clamps 500 to 127 and -3 to 0.
    EXPECT_EQ (WheelCnt (64, 1).frameIndex, 17);
    EXPECT_EQ (WheelCnt (500, 0).value, 127.0f);
    EXPECT_EQ (WheelCnt (-3, 0).value, 0.0f);
}

TEST (WheelCnt, pitchWheelSpringsBackAndModWheelStays)
{
    Wheel pitch (64, 1);
    pitch.wheel.mouseDown (mouseAt (pitch.wheel, 10, 80));
    // Moving 36 pixels up, from y 80 to y 44, raises 64 to 100.
    pitch.wheel.mouseDrag (mouseAt (pitch.wheel, 10, 44));
    EXPECT_EQ (pitch.reports.take(), std::vector<int> ({ 100 }));
    pitch.wheel.mouseUp (mouseAt (pitch.wheel, 10, 44));
    // The release springs back to 64 and reports it, showing frame 17 again.
    EXPECT_EQ (pitch.reports.take(), std::vector<int> ({ 64 }));
    EXPECT_EQ (pitch.wheel.frameIndex, 17);

    // A release where it already is sends nothing more.
    pitch.wheel.mouseDown (mouseAt (pitch.wheel, 10, 80));
    // The value is already 64, so release sends nothing.
    pitch.wheel.mouseUp (mouseAt (pitch.wheel, 10, 80));
    EXPECT_EQ (pitch.reports.take(), std::vector<int>());

    Wheel mod (0, 0);
    mod.wheel.mouseDown (mouseAt (mod.wheel, 10, 100));
    mod.wheel.mouseDrag (mouseAt (mod.wheel, 10, 60));
    mod.wheel.mouseUp (mouseAt (mod.wheel, 10, 60));
    // The mod wheel keeps 40 after release, the result of moving 40 pixels up.
    EXPECT_EQ (mod.reports.take(), std::vector<int> ({ 40 }));
    EXPECT_EQ (mod.wheel.value, 40.0f);
}

TEST (WheelCnt, dragAndMouseWheelStopAtTheEnds)
{
    Wheel pitch (64, 1);
    pitch.wheel.mouseDown (mouseAt (pitch.wheel, 10, 100));
    pitch.wheel.mouseDrag (mouseAt (pitch.wheel, 10, -100));
    EXPECT_EQ (pitch.wheel.value, 127.0f);
    EXPECT_EQ (pitch.wheel.frameIndex, 34);
    // At 127 (frame 34), dragging further up changes nothing and adds no report.
    pitch.wheel.mouseDrag (mouseAt (pitch.wheel, 10, -150));   // further up: no change, no report
    EXPECT_EQ (pitch.reports.take(), std::vector<int> ({ 127 }));

    // At the top, a wheel turn upward is ignored. Turning down reports 126, and a zero delta sends
    // nothing.
    pitch.wheel.mouseWheelMove (mouseAt (pitch.wheel, 10, 10), ControlTest::wheel (1.0f));
    EXPECT_EQ (pitch.reports.take(), std::vector<int>());

    pitch.wheel.mouseWheelMove (mouseAt (pitch.wheel, 10, 10), ControlTest::wheel (-1.0f));
    EXPECT_EQ (pitch.reports.take(), std::vector<int> ({ 126 }));
    pitch.wheel.mouseWheelMove (mouseAt (pitch.wheel, 10, 10), ControlTest::wheel (0.0f));
    EXPECT_EQ (pitch.reports.take(), std::vector<int>());

    Wheel mod (0, 0);
    mod.wheel.mouseDown (mouseAt (mod.wheel, 10, 10));
    // Dragging the mod wheel down from 0 clamps at 0 and reports nothing.
    mod.wheel.mouseDrag (mouseAt (mod.wheel, 10, 90));
    EXPECT_EQ (mod.reports.take(), std::vector<int>());
    EXPECT_EQ (mod.wheel.value, 0.0f);
}

TEST (WheelCnt, paintsItsFrameAtTheScale)
{
    Wheel mod (127, 0);
    // At half scale, with half-size bounds, the frame must still fill more than a quarter of the
    // 15 by 56 pixels.
    mod.wheel.scale = 0.5f;
    mod.wheel.setBounds (0, 0, 15, 56);
    const auto image = ControlTest::paintToImage (mod.wheel);
    EXPECT_GT (ControlTest::paintedPixels (image), 15 * 56 / 4);
}

/*
 * Checks TS_Class, an XY surface whose two hidden child ZelCont holders, xControl and yControl,
 * carry values from 0 to 127. A press or drag stores each axis in pendingValue and broadcasts a
 * request, code 1. The fixture answers that request the way an owner would, by calling
 * ValueChanged, which fills currentValue. A press reports 67 through X. A release requests 64 on
 * any axis not already there, then sends 66 through X. Set_TS_XY moves the shown cross and starts
 * a 500 ms hide timer, but only while the mouse is not held.
 */
#include "ControlTestHelpers.h"

#include "controls/TS_Class.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;
using Codes = std::vector<int>;

namespace
{
    // The surface as the front panel sets it up at scale 1. The recorders act
    // as the owner: they take every value request the moment it is delivered.
    struct SurfaceFixture
    {
        SurfaceFixture()
        {
            // These are the front panel's bounds at scale 1, 241 by 172, which set the
            // pixel-to-value ratios used below.
            surface.setBounds (647, 234, 241, 172);
        }

        // Code 1 asks for a value. Answering it at once with pendingValue is the only way
        // currentValue changes in these tests, and returning the code lets the recorder keep the
        // order of codes.
        static int answer (ZelCont& holder)
        {
            if (holder.changeCode == 1)
                holder.ValueChanged (holder.pendingValue, {});

            return holder.changeCode;
        }

        TS_Class surface;
        ChangeRecorder x { surface.xControl, [this] { return answer (surface.xControl); } };
        ChangeRecorder y { surface.yControl, [this] { return answer (surface.yControl); } };
    };
}

TEST (TS_Class, holdersAreHiddenValueHoldersOfZeroTo127)
{
    TS_Class surface;

    for (auto* holder : { &surface.xControl, &surface.yControl })
    {
        EXPECT_EQ (holder->getParentComponent(), &surface);
        EXPECT_FALSE (holder->isVisible());
        // Before any answer currentValue is -1; maxValue and valueRange are both 127.
        EXPECT_EQ (holder->currentValue, -1);
        EXPECT_EQ (holder->maxValue, 127);
        EXPECT_EQ (holder->valueRange, 127);
    }
}

TEST (TS_Class, dragAsksForXAndYAndTheReleaseSpringsBackAndEndsTheGestureOnX)
{
    SurfaceFixture f;

    f.surface.mouseDown (mouseAt (f.surface, 120, 86));
    // The press shows the cross and reports 67 through X only.
    EXPECT_EQ (f.x.take(), Codes ({ 67 }));
    EXPECT_TRUE (f.surface.crossVisible);

    // The top-right corner gives 127 on both axes, so Y grows upward. Positions past the edges
    // clamp to 0.
    f.surface.mouseDrag (mouseAt (f.surface, 240, 0));
    EXPECT_EQ (f.x.take(), Codes ({ 1 }));
    EXPECT_EQ (f.y.take(), Codes ({ 1 }));
    EXPECT_EQ (f.surface.xControl.currentValue, 127);
    EXPECT_EQ (f.surface.yControl.currentValue, 127);

    f.surface.mouseDrag (mouseAt (f.surface, -50, 400));
    f.x.take();
    f.y.take();
    EXPECT_EQ (f.surface.xControl.currentValue, 0);
    EXPECT_EQ (f.surface.yControl.currentValue, 0);

    // x 120 lies below 120.5, where 64 begins (64 × 241/128), so X requests 63. Y at 86 also
    // requests 63.
    f.surface.mouseDrag (mouseAt (f.surface, 120, 86));
    EXPECT_EQ (f.surface.xControl.pendingValue, 63);
    EXPECT_EQ (f.surface.yControl.pendingValue, 63);
    f.x.take();
    f.y.take();

    // The spring-back request reaches the owner before the gesture end.
    f.surface.mouseUp (mouseAt (f.surface, 120, 86));
    // X gets the spring-back request 1 before the end code 66, and Y gets only 1. Both holders end
    // at 64, the cross is hidden, and displayX is back at 64.
    EXPECT_EQ (f.x.take(), Codes ({ 1, 66 }));
    EXPECT_EQ (f.y.take(), Codes ({ 1 }));
    EXPECT_EQ (f.surface.xControl.currentValue, 64);
    EXPECT_EQ (f.surface.yControl.currentValue, 64);
    EXPECT_FALSE (f.surface.crossVisible);
    EXPECT_EQ (f.surface.displayX, 64);
}

TEST (TS_Class, aDragThatEndedAt64SendsNoRequestForThatAxis)
{
    SurfaceFixture f;
    f.surface.mouseDown (mouseAt (f.surface, 0, 0));
    f.x.take();

    // X 64 lies at x = 121 (64 x 1.8828125 = 120.5).
    f.surface.mouseDrag (mouseAt (f.surface, 121, 10));
    // X already requests 64 here, so on release X sends only 66 and no spring-back request.
    EXPECT_EQ (f.surface.xControl.pendingValue, 64);
    f.x.take();
    f.y.take();

    f.surface.mouseUp (mouseAt (f.surface, 121, 10));
    EXPECT_EQ (f.surface.xControl.changeCode, 66);
    EXPECT_EQ (f.x.take(), Codes ({ 66 }));
    EXPECT_EQ (f.y.take(), Codes ({ 1 }));
    EXPECT_EQ (f.surface.yControl.changeCode, 1) << "the end code goes through X only";
}

TEST (TS_Class, aPressStopsTheHideTimerSoTheReleaseStillSpringsBack)
{
    SurfaceFixture f;

    // The owner showed a value back a moment ago; its hide timer runs.
    f.surface.crossVisible = true;
    // With the cross showing, Set_TS_XY starts the hide timer. The press below must stop it, or a
    // firing timer could hide the cross in the middle of the gesture.
    f.surface.Set_TS_XY (100, 100);
    ASSERT_TRUE (f.surface.isTimerRunning());

    f.surface.mouseDown (mouseAt (f.surface, 200, 20));
    EXPECT_FALSE (f.surface.isTimerRunning());
    f.x.take();

    // Had the timer kept running, it would fire now, half a second on.
    if (f.surface.isTimerRunning())
        f.surface.timerCallback();


    // Updates while the mouse is held do not start it again.
    f.surface.Set_TS_XY (110, 110);
    EXPECT_FALSE (f.surface.isTimerRunning());

    f.surface.mouseDrag (mouseAt (f.surface, 200, 20));
    f.x.take();
    f.y.take();
    // A value other than 64 is needed so the spring-back on release can be seen.
    ASSERT_NE (f.surface.xControl.currentValue, 64);

    f.surface.mouseUp (mouseAt (f.surface, 200, 20));
    EXPECT_EQ (f.x.take(), Codes ({ 1, 66 }));
    EXPECT_EQ (f.y.take(), Codes ({ 1 }));
    EXPECT_EQ (f.surface.xControl.currentValue, 64);
    EXPECT_EQ (f.surface.yControl.currentValue, 64);
}

TEST (TS_Class, setXYMovesOnlyTheGivenAxesAndShowsTheCrossForHalfASecond)
{
    TS_Class surface;
    surface.setBounds (0, 0, 241, 172);

    // -1 means leave that axis alone. (-1, -1) moves nothing and starts no timer.
    surface.Set_TS_XY (-1, -1);
    EXPECT_FALSE (surface.isTimerRunning());

    surface.Set_TS_XY (-1, 100);
    EXPECT_EQ (surface.displayX, 64);
    EXPECT_EQ (surface.displayY, 100);
    EXPECT_EQ (surface.getTimerInterval(), 500);
    // The cross moves across 221 and 152 pixels, the bounds less 20. Y is flipped: 100 is drawn 27
    // steps (127 - 100) from the top, each step being 1/128 of that span.
    EXPECT_FLOAT_EQ (surface.crossPos.x, 221.0f * 0.0078125f * 64.0f);
    EXPECT_FLOAT_EQ (surface.crossPos.y, 152.0f * 0.0078125f * 27.0f);

    surface.crossVisible = true;
    EXPECT_GT (ControlTest::paintedPixels (ControlTest::paintToImage (surface)), 100);

    // After the timer fires the cross is hidden and nothing is painted.
    surface.timerCallback();
    EXPECT_FALSE (surface.crossVisible);
    EXPECT_EQ (ControlTest::paintedPixels (ControlTest::paintToImage (surface)), 0);
}

/*
 * Drives ZelCont through the gestures an owning panel sees and checks the change codes it
 * broadcasts and the values it requests. ControlFixture sets the range and base bounds before
 * InitializeMe. Its actAndAnswer plays the owner: after an action it takes the recorded changeCode
 * values and, for codes 1, 64 and 65, feeds pendingValue back through ValueChanged, so
 * currentValue follows. The tests expect a gesture to open with 67, end with 66 from a 100 ms
 * timer after the release, and a value box title click to report 99. Further tests cover clamping,
 * frame indices, wheel steps and headless painting at several scales.
 */
#include "ControlTestHelpers.h"

#include "controls/ControlFormulas.h"
#include "controls/ZelCont.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;
using Codes = std::vector<int>;

namespace
{
    // A control as the panels set one up, showing its first value.
    struct ControlFixture
    {
        // The range fields are filled before InitializeMe; InitializeMe then places the control at
        // baseBounds, which the construction test checks as (10, 20, 66, 66).
        ControlFixture (int type, int minValue, int maxValue, int w = 44, int h = 55, int id = 20)
        {
            control.minValue = minValue;
            control.maxValue = maxValue;
            control.valueRange = maxValue - minValue;
            control.baseBounds = { 10.0f, 20.0f, (float) w, (float) h };
            control.baseSize = { w, h };
            control.InitializeMe (id, "Test", type, 17);
        }

        void show (int value, const juce::String& text = {})
        {
            // Setting currentValue to -1 first makes ValueChanged take the value even when it
            // equals the one already shown, which it would otherwise ignore.
            control.currentValue = -1;
            control.ValueChanged (value, text);
        }

        // The owner's part of a gesture: take every requested value.
        Codes actAndAnswer (std::function<void()> action)
        {
            action();
            auto codes = recorder.take();

            // Only codes 1, 64 and 65 ask for a value, so only they are answered; the start code
            // 67 and the end code 66 carry no request. The check reads changeCode as it stands
            // after the action.
            if (! codes.empty() && (control.changeCode == 1 || control.changeCode == 64 || control.changeCode == 65))
                control.ValueChanged (control.pendingValue, juce::String (control.pendingValue));

            return codes;
        }

        ZelCont control;
        // Samples changeCode at each delivered broadcast.
        ChangeRecorder recorder { control, [this] { return control.changeCode; } };
    };
}

TEST (ZelCont, constructionAndInitialisationSetTheStartingState)
{
    ZelCont fresh;
    // A fresh control holds -1, so a first value of 0 is not mistaken for one already shown.
    EXPECT_EQ (fresh.currentValue, -1);
    EXPECT_EQ (fresh.scale, 1.0f);

    ControlFixture f (ZelCont::bigKnob, 0, 255, 66, 66, 17);
    EXPECT_EQ (f.control.currentValue, 0);
    EXPECT_EQ (f.control.frameIndex, 0);
    EXPECT_EQ (f.control.paramId, 17);
    EXPECT_EQ (f.control.getBounds(), juce::Rectangle<int> (10, 20, 66, 66));
    EXPECT_TRUE (f.control.filmstrip.isValid());
}

TEST (ZelCont, knobGestureSendsStartThenRequestsThenEndAfterTheTimer)
{
    ControlFixture f (ZelCont::smallKnob, 0, 255);
    f.show (100);

    // From a shown value of 100, a drag from (20, 30) to (40, 20) is expected to request 130.
    // currentValue only reaches 130 because actAndAnswer fed the request back.
    EXPECT_EQ (f.actAndAnswer ([&] { f.control.mouseDown (mouseAt (f.control, 20, 30)); }), Codes ({ 67 }));
    EXPECT_EQ (f.actAndAnswer ([&] { f.control.mouseDrag (mouseAt (f.control, 40, 20)); }), Codes ({ 1 }));
    EXPECT_EQ (f.control.pendingValue, 130);
    EXPECT_EQ (f.control.currentValue, 130);

    // The same position again asks for nothing new.
    EXPECT_EQ (f.actAndAnswer ([&] { f.control.mouseDrag (mouseAt (f.control, 40, 20)); }), Codes());

    // The release reports nothing at once; it arms a 100 ms timer, and the gesture's end code
    // waits for that timer.
    EXPECT_EQ (f.actAndAnswer ([&] { f.control.mouseUp (mouseAt (f.control, 40, 20)); }), Codes());
    EXPECT_TRUE (f.control.isTimerRunning());
    EXPECT_EQ (f.control.getTimerInterval(), 100);

    // Calling timerCallback directly stands in for the 100 ms passing; it must report 66 and stop
    // the timer.
    f.control.timerCallback();
    EXPECT_EQ (f.recorder.take(), Codes ({ 66 }));
    EXPECT_FALSE (f.control.isTimerRunning());
}

TEST (ZelCont, dragOnlyActsAfterAPressOnTheControl)
{
    ControlFixture f (ZelCont::bigKnob, 0, 255, 66, 66);
    // With no mouseDown before it, the drag is ignored and nothing is recorded.
    f.control.mouseDrag (mouseAt (f.control, 60, 0));
    EXPECT_EQ (f.recorder.take(), Codes());
}

TEST (ZelCont, switchesRequestTheOtherStateWithCode64)
{
    // On a 0..1 range each press of types 111 to 114 requests the other state with code 64, and
    // frameIndex follows the value fed back.
    for (int type : { 111, 112, 113, 114 })
    {
        ControlFixture f (type, 0, 1, 50, 34);
        f.show (0);

        EXPECT_EQ (f.actAndAnswer ([&] { f.control.mouseDown (mouseAt (f.control, 5, 5)); }), Codes ({ 64 })) << type;
        EXPECT_EQ (f.control.pendingValue, 1);
        EXPECT_EQ (f.control.frameIndex, 1);

        f.control.mouseUp (mouseAt (f.control, 5, 5));
        EXPECT_EQ (f.actAndAnswer ([&] { f.control.mouseDown (mouseAt (f.control, 5, 5)); }), Codes ({ 64 })) << type;
        EXPECT_EQ (f.control.pendingValue, 0);

        // A switch's gesture still ends 100 ms after the release.
        f.control.mouseUp (mouseAt (f.control, 5, 5));
        f.control.timerCallback();
        EXPECT_EQ (f.recorder.take(), Codes ({ 66 })) << type;
    }
}

TEST (ZelCont, valueBoxTitleClickNeedsPressAndReleaseInTheTitleAndNeverEndsAGesture)
{
    struct Case { int pressY, releaseY; bool reports; };
    // Each case gives the press row, the release row and whether 99 is reported. At a height of
    // 18, rows 5, 10 and 17 count as the title, while row 18 lies just past the box, so any pair
    // that uses it reports nothing.
    const Case cases[] = { { 5, 10, true }, { 17, 17, true }, { 5, 18, false }, { 18, 5, false } };

    for (const auto& c : cases)
    {
        ControlFixture f (ZelCont::valueBox, 0, 39, 127, 18);
        f.control.mouseDown (mouseAt (f.control, 20, (float) c.pressY));
        EXPECT_EQ (f.recorder.take(), Codes()) << "the press reports nothing";

        f.control.mouseUp (mouseAt (f.control, 20, (float) c.releaseY));
        EXPECT_EQ (f.recorder.take(), c.reports ? Codes ({ 99 }) : Codes()) << c.pressY << " " << c.releaseY;
        // A title click never arms the end-of-gesture timer.
        EXPECT_FALSE (f.control.isTimerRunning());
    }
}

TEST (ZelCont, stepButtonStepsWrapsAndShowsTheDownFrameUntilTheRelease)
{
    ControlFixture f (ZelCont::stepButton, 0, 3, 60, 16);
    // With range 0..3 and value 2, the first press steps to 3 and the next wraps to 0.
    f.show (2);

    EXPECT_EQ (f.actAndAnswer ([&] { f.control.mouseDown (mouseAt (f.control, 5, 5)); }), Codes ({ 1 }));
    EXPECT_EQ (f.control.currentValue, 3);
    EXPECT_TRUE (f.control.pressed);
    f.control.mouseUp (mouseAt (f.control, 5, 5));
    EXPECT_FALSE (f.control.pressed);

    EXPECT_EQ (f.actAndAnswer ([&] { f.control.mouseDown (mouseAt (f.control, 5, 5)); }), Codes ({ 1 }));
    EXPECT_EQ (f.control.pendingValue, 0) << "after the top comes the bottom";

    // A one-position button asks for nothing but still shows the down frame.
    ControlFixture single (ZelCont::stepButton, 0, 0, 60, 16);
    // With min and max both 0 there is no other value to ask for.
    single.control.mouseDown (mouseAt (single.control, 5, 5));
    EXPECT_EQ (single.recorder.take(), Codes());
    EXPECT_TRUE (single.control.pressed);
}

TEST (ZelCont, wheelStepsEveryTypeWithCode65)
{
    // Each listed type answers an upward wheel move with code 65 and a one-step request, so 2
    // becomes 3; a zero delta asks for nothing.
    for (int type : { 0, 3, 5, 9, 100, 111, 112, 113, 114, 200, 201 })
    {
        ControlFixture f (type, 0, 5, 60, 60);
        f.show (2);

        f.control.mouseWheelMove (mouseAt (f.control, 5, 5), ControlTest::wheel (0.2f));
        EXPECT_EQ (f.recorder.take(), Codes ({ 65 })) << type;
        EXPECT_EQ (f.control.pendingValue, 3) << type;

        f.control.mouseWheelMove (mouseAt (f.control, 5, 5), ControlTest::wheel (0.0f));
        EXPECT_EQ (f.recorder.take(), Codes()) << type;
    }

    ControlFixture top (ZelCont::smallKnob, 0, 5);
    top.show (5);
    // At the top value of 5 there is no higher step, so the wheel reports nothing.
    top.control.mouseWheelMove (mouseAt (top.control, 5, 5), ControlTest::wheel (1.0f));
    EXPECT_EQ (top.recorder.take(), Codes()) << "nothing to ask for at the top";
}

TEST (ZelCont, releasingAnInertControlStillEndsAGesture)
{
    // Even a type that ignores the press arms the end-of-gesture timer on release.
    ControlFixture f (ZelCont::inert, 0, 10, 10, 10);
    f.control.mouseDown (mouseAt (f.control, 1, 1));
    EXPECT_EQ (f.recorder.take(), Codes());
    f.control.mouseUp (mouseAt (f.control, 1, 1));
    f.control.timerCallback();
    EXPECT_EQ (f.recorder.take(), Codes ({ 66 }));
}

TEST (ZelCont, valueChangedClampsAndIgnoresTheValueAlreadyShown)
{
    ControlFixture f (ZelCont::bigKnob, 0, 255, 66, 66);
    // InitializeMe already showed 0, so this call is ignored and text stays empty.
    f.control.ValueChanged (0, "zero");
    EXPECT_EQ (f.control.text, "") << "0 is already shown after InitializeMe";

    // 300 is clamped to the maximum of 255, which shows the last frame, 59; 128 later lands on
    // frame 30.
    f.control.ValueChanged (300, "top");
    EXPECT_EQ (f.control.currentValue, 255);
    EXPECT_EQ (f.control.frameIndex, 59);
    EXPECT_EQ (f.control.text, "top");

    // 255 is the value already shown, so the new text is dropped.
    f.control.ValueChanged (255, "other");
    EXPECT_EQ (f.control.text, "top");

    f.control.ValueChanged (128, "mid");
    EXPECT_EQ (f.control.frameIndex, 30);

    ControlFixture rotary (ZelCont::rotary, 0, 3, 60, 60);
    // The rotary's frames are offset by one: value 0 shows frame 1 and value 3 shows frame 4.
    rotary.show (0);
    EXPECT_EQ (rotary.control.frameIndex, 1);
    rotary.control.ValueChanged (3, {});
    EXPECT_EQ (rotary.control.frameIndex, 4);

    ControlFixture box (ZelCont::valueBox, 0, 39, 127, 18);
    box.show (7, "Key Pitch");
    EXPECT_EQ (box.control.frameIndex, 0) << "a value box has no frames";
}

TEST (ZelCont, everyTypePaintsHeadlessAtAnyScale)
{
    struct Case { int type, maxValue, w, h; };
    // Each case gives a type with a range and base size; all ten cases are painted at scales of 1,
    // 0.5 and 1.3.
    const Case cases[] = { { 3, 255, 66, 66 }, { 5, 255, 44, 55 }, { 9, 5, 60, 60 }, { 100, 39, 127, 18 },
                           { 111, 1, 50, 44 }, { 112, 1, 40, 50 }, { 113, 1, 50, 34 }, { 114, 1, 70, 34 },
                           { 200, 3, 60, 16 }, { 201, 96, 67, 18 } };

    for (float scale : { 1.0f, 0.5f, 1.3f })
    {
        for (const auto& c : cases)
        {
            ControlFixture f (c.type, 0, c.maxValue, c.w, c.h, 66);
            f.control.scale = scale;
            // The size comes from the scaled base size, so painting has to agree with both the
            // scale field and the bounds.
            f.control.setSize (ControlFormulas::scaled (c.w, scale), ControlFormulas::scaled (c.h, scale));
            f.show (1, "1");
            EXPECT_GT (ControlTest::paintedPixels (ControlTest::paintToImage (f.control)), 20)
                << "type " << c.type << " at " << scale;
        }
    }
}

TEST (ZelCont, aKnobsValueDigitsEndInsideTheKnob)
{
    // The lowest row the digits ink, drawn on a knob of its own height and
    // on one that leaves room below: the same row, inside the knob.
    auto lowestDigitRow = [] (ZelCont& control, int extraRows)
    {
        // The extra rows are added before painting and taken away afterwards, so each call leaves
        // the size as it found it.
        control.setSize (control.getWidth(), control.getHeight() + extraRows);
        control.currentValue = -1;
        control.ValueChanged (208, {});
        // The same value is painted without and then with its text; any pixel that differs and is
        // bright in the second image belongs to the digits.
        const auto bare = ControlTest::paintToImage (control);
        control.currentValue = -1;
        control.ValueChanged (208, "208");
        const auto withDigits = ControlTest::paintToImage (control);
        control.setSize (control.getWidth(), control.getHeight() - extraRows);

        int lowest = -1;

        for (int y = 0; y < bare.getHeight(); ++y)
            for (int x = 0; x < bare.getWidth(); ++x)
                if (bare.getPixelAt (x, y) != withDigits.getPixelAt (x, y) && withDigits.getPixelAt (x, y).getBrightness() > 0.5f)
                    lowest = y;

        return lowest;
    };

    for (const int type : { 3, 5 })
    {
        for (float scale : { 0.65f, 1.0f, 1.3f, 2.0f })
        {
            const int side = type == 3 ? 66 : 44;
            const int h = type == 3 ? 66 : 55;
            ControlFixture f (type, 0, 255, side, h);
            f.control.scale = scale;
            f.control.setSize (ControlFormulas::scaled (side, scale), ControlFormulas::scaled (h, scale));

            const int inside = lowestDigitRow (f.control, 0);
            ASSERT_GE (inside, 0) << "type " << type << " at " << scale;
            // Ten extra rows below must not move the digits, so their placement follows the knob
            // and not the component's height.
            EXPECT_EQ (lowestDigitRow (f.control, 10), inside) << "type " << type << " at " << scale;
        }
    }
}

TEST (ZelCont, aScaledValueBoxOpensItsMenuFromEveryRow)
{
    // A 50 by 16 value box at scale 2 is 100 by 32; rows 17, 25 and 31 lie past the unscaled
    // height, so the title area must scale with the box.
    ControlFixture f (ZelCont::valueBox, 0, 127, 50, 16);
    f.control.scale = 2.0f;
    f.control.setSize (100, 32);

    for (int y : { 0, 17, 25, 31 })
    {
        f.control.mouseDown (mouseAt (f.control, 20, (float) y));
        f.control.mouseUp (mouseAt (f.control, 20, (float) y));
        EXPECT_EQ (f.recorder.take(), Codes ({ 99 })) << y;
    }
}

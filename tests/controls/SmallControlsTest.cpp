// The LED switch, the check box, the latency slider and the MIDI activity dot.

#include "ControlTestHelpers.h"

#include "controls/Check_But.h"
#include "controls/Midi_Led.h"
#include "controls/RateSlider.h"
#include "controls/SwitchLED.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;

// With these bounds a press at x 19 or less toggles the LED and broadcasts. A press at x 20 does
// neither.
TEST (SwitchLED, onlyAPressOnTheLedFlipsIt)
{
    SwitchLED led;
    led.setBounds (54, 21, 100, 15);
    // The recorder turns the toggle state into 1 or 0 at each delivered broadcast.
    ChangeRecorder recorder (led, [&] { return led.toggleState ? 1 : 0; });

    led.mouseDown (mouseAt (led, 20, 5));
    EXPECT_TRUE (recorder.take().empty());
    EXPECT_FALSE (led.toggleState);

    led.mouseDown (mouseAt (led, 19, 5));
    EXPECT_EQ (recorder.take(), std::vector<int> ({ 1 }));
    led.mouseDown (mouseAt (led, 0, 5));
    EXPECT_EQ (recorder.take(), std::vector<int> ({ 0 }));
}

TEST (Midi_Led, theDotShowsWhileLitAndTheTimerPutsItOut)
{
    Midi_Led led;
    led.setSize (8, 8);
    // An unlit dot paints no pixels at all.
    EXPECT_EQ (ControlTest::paintedPixels (ControlTest::paintToImage (led)), 0);

    // Setting lit and starting the timer by hand stands in for incoming MIDI. The lit dot's centre
    // is pure red.
    led.lit = true;
    led.startTimer (200);
    EXPECT_EQ (ControlTest::paintToImage (led).getPixelAt (3, 3), juce::Colour (0xffff0000));

    // Calling timerCallback directly acts as the timer running out: it clears lit and stops the
    // timer.
    led.timerCallback();
    EXPECT_FALSE (led.lit);
    EXPECT_FALSE (led.isTimerRunning());
}

#if ! QUILLO_CONTROL_BUILD

// The box is 30 wide. A press flips checked once and sets pressed; the release clears pressed and
// neither flips checked nor broadcasts.
TEST (Check_But, aPressAnywhereFlipsItOnceAndTheReleaseDoesNot)
{
    Check_But box;
    EXPECT_EQ (box.getWidth(), 30);
    ChangeRecorder recorder (box, [&] { return box.checked ? 1 : 0; });

    box.mouseDown (mouseAt (box, 28, 28));
    EXPECT_EQ (recorder.take(), std::vector<int> ({ 1 }));
    EXPECT_TRUE (box.pressed);

    box.mouseUp (mouseAt (box, 28, 28));
    EXPECT_TRUE (box.checked);
    EXPECT_FALSE (box.pressed);
    EXPECT_TRUE (recorder.take().empty());

    for (const auto& picture : box.images)
        EXPECT_TRUE (picture.isValid());
}

// Starting at 990 with the right arrow held, ten ticks of +1 reach 1000. The remaining two ticks
// stay clamped at 1000 but still report, giving 12 reports in all.
TEST (RateSlider, heldArrowStepsOncePerTickAndClampsButStillReports)
{
    RateSlider slider;
    ASSERT_EQ (slider.getWidth(), 200);
    int reports = 0;
    ChangeRecorder recorder (slider, [&] { return ++reports; });

    slider.value = 990.0f;
    // The press only starts the 100 ms timer; it does not step the value.
    slider.mouseDown (mouseAt (slider, 190, 9));
    EXPECT_EQ (slider.value, 990.0f) << "the press itself does not step";
    EXPECT_TRUE (slider.rightPressed);
    EXPECT_EQ (slider.getTimerInterval(), 100);

    for (int tick = 0; tick < 12; ++tick)
    {
        slider.timerCallback();
        recorder.take();
    }

    EXPECT_EQ (slider.value, 1000.0f);
    EXPECT_EQ (reports, 12) << "every tick reports, at the top too";

    slider.mouseUp (mouseAt (slider, 190, 9));
    EXPECT_FALSE (slider.isTimerRunning());
    EXPECT_FALSE (slider.rightPressed);

    // A press at x 17 is on the left arrow, so step becomes -1 and one tick lowers 1000 to 999.
    slider.mouseDown (mouseAt (slider, 17, 9));
    EXPECT_EQ (slider.step, -1);
    slider.timerCallback();
    EXPECT_EQ (slider.value, 999.0f);
}

TEST (RateSlider, dragOnTheTrackSetsTheValueAndDragsFromAnArrowDoNothing)
{
    RateSlider slider;
    ChangeRecorder recorder (slider, [&] { return (int) slider.value; });

    slider.mouseDown (mouseAt (slider, 100, 9));
    // A drag to x 182 on the track gives 1000. Repeating the same drag reports again even though
    // the value did not change.
    slider.mouseDrag (mouseAt (slider, 182, 9));
    EXPECT_EQ (recorder.take(), std::vector<int> ({ 1000 }));
    slider.mouseDrag (mouseAt (slider, 182, 9));
    EXPECT_EQ (recorder.take(), std::vector<int> ({ 1000 })) << "reported even when unchanged";
    slider.mouseDrag (mouseAt (slider, 18, 9));
    EXPECT_EQ (slider.value, 0.0f);
    // Past the left end the value stays clamped at 0. The drags at 18 and -40 leave a single 0 in
    // the recorder.
    slider.mouseDrag (mouseAt (slider, -40, 9));
    EXPECT_EQ (slider.value, 0.0f);
    EXPECT_EQ (recorder.take(), std::vector<int> ({ 0 }));
    slider.mouseUp (mouseAt (slider, -40, 9));

    slider.value = 300.0f;
    // A drag that starts on the left arrow at x 5 neither moves the value nor reports.
    slider.mouseDown (mouseAt (slider, 5, 9));
    slider.mouseDrag (mouseAt (slider, 150, 9));
    EXPECT_EQ (slider.value, 300.0f);
    EXPECT_TRUE (recorder.take().empty());
    slider.mouseUp (mouseAt (slider, 150, 9));

    EXPECT_GT (ControlTest::paintedPixels (ControlTest::paintToImage (slider)), 100);
}

#endif

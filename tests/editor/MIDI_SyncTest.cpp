/*
 * Tests MIDI_Sync, a latency panel fed by SetLatencyData with a Logic flag, a range id, a rate
 * index and up to seven values. Outside Logic the slider edits the value at the rate index. In
 * Logic it edits index 6, and is shown only while range 400 is chosen. Edits arrive through
 * changeListenerCallback with the changed child as source, and each broadcast is read back as a
 * range id.
 */
#include "editor/MIDI_Sync.h"

#if ! QUILLO_CONTROL_BUILD

#include "controls/ControlTestHelpers.h"
#include "editor/DialogTestHelpers.h"
#include "engine/MidiCntrState.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;

namespace
{
struct LatencyPanel : ::testing::Test
{
    // Range clicks show the scripted menu instead of a real one, so each test sets menu.answer
    // before clickRange and can read what was offered.
    LatencyPanel() { panel.showMenu = menu.runner(); }

    void moveSlider (float value)
    {
        panel.delaySlider.value = value;
        panel.changeListenerCallback (&panel.delaySlider);
    }

    void clickRange()
    {
        panel.changeListenerCallback (&panel.rangeLabel);
    }

    const juce::Array<int> zeros { 0, 0, 0, 0, 0, 0, 0 };
    MIDI_Sync panel;
    // Declared after panel because it attaches to it on construction; it records panel.rangeId at
    // each broadcast.
    ChangeRecorder reports { panel, [this] { return panel.rangeId; } };
    DialogTest::ScriptedMenu menu;
};
} // namespace

TEST (LatencyPanelTexts, rateByIndexAndRangeNames)
{
    const char* rates[] = { "44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "176400 Hz", "192000 Hz" };

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (MIDI_Sync::rateText (i), rates[i]);

    // Indices past 5 and unnamed range ids give empty text rather than failing.
    EXPECT_EQ (MIDI_Sync::rateText (6), "");
    EXPECT_EQ (MIDI_Sync::rangeName (400), "USER");
    EXPECT_EQ (MIDI_Sync::rangeName (403), "LARGE");
    EXPECT_EQ (MIDI_Sync::rangeName (0), "");
}

TEST_F (LatencyPanel, outsideLogicTheSliderEditsTheValueOfTheCurrentRate)
{
    panel.SetLatencyData (0, 0, 3, zeros);
    EXPECT_EQ (panel.rateLabel.text, "96000 Hz");
    EXPECT_FALSE (panel.rangeLabel.isVisible());
    EXPECT_TRUE (panel.delaySlider.isVisible());
    EXPECT_EQ (panel.valueIndex, 3);

    moveSlider (25.7f);
    // 25.7 is stored truncated to 25, and it goes to index 3 because outside Logic the rate index
    // picks the slot.
    EXPECT_EQ (reports.take(), std::vector<int> { 0 });   // the range stays as it was
    EXPECT_EQ (panel.values, juce::Array<int> ({ 0, 0, 0, 25, 0, 0, 0 }));
}

TEST_F (LatencyPanel, whatItReportsIsWhatTheStateStoresInTheSettings)
{
    MidiCntrState state;
    state.INI_Defaults();
    panel.SetLatencyData (0, 0, 3, zeros);
    moveSlider (25.7f);

    // The hub's answer to the broadcast.
    state.SetSyncModes (panel.rangeId, panel.values);
    // The edited value reaches latencyValues[3] and settings entry 14 as text, while entry 17
    // stays 0.
    EXPECT_EQ (state.getSettingsEntry (14), "25");
    EXPECT_EQ (state.getSettingsEntry (17), "0");
    EXPECT_EQ (state.latencyValues[3].load(), 25);
}

TEST_F (LatencyPanel, sliderShowsTheStoredValueWithinItsRange)
{
    struct Case { juce::Array<int> values; int index; float shown; };
    // The slider clamps to 0..1000: 1500 shows 1000 and -4 shows 0. A two-entry list read at index
    // 4 shows 0, as if it were padded with zeros.
    const Case cases[] = {
        { { 0, 1500, 0, 0, 0, 0, 0 }, 1, 1000.0f },
        { { 0, 0, -4, 0, 0, 0, 0 }, 2, 0.0f },
        { { 7, 8 }, 4, 0.0f },
        { { 5, 6, 7, 40, 0, 0, 0 }, 3, 40.0f },
    };

    for (const auto& c : cases)
    {
        panel.SetLatencyData (0, 0, c.index, c.values);
        EXPECT_EQ (panel.delaySlider.value, c.shown) << c.index;
    }
}

TEST_F (LatencyPanel, inLogicAPresetRangeHidesTheSliderAndUserShowsItAtZero)
{
    // In Logic, rate index 1 only picks the rate text; the edited slot is index 6.
    panel.SetLatencyData (1, 402, 1, { 0, 0, 0, 0, 0, 0, 33 });
    EXPECT_EQ (panel.valueIndex, 6);
    EXPECT_TRUE (panel.rangeLabel.isVisible());
    EXPECT_EQ (panel.rangeLabel.text, "MEDIUM");
    EXPECT_FALSE (panel.delaySlider.isVisible());
    EXPECT_FALSE (panel.delayLabel.isVisible());
    EXPECT_EQ (panel.rateLabel.text, "48000 Hz");

    menu.answer = 400;
    clickRange();
    EXPECT_EQ (menu.offeredIds, juce::Array<int> ({ 400, 401, 402, 403 }));
    EXPECT_EQ (reports.take(), std::vector<int> { 400 });
    EXPECT_TRUE (panel.delaySlider.isVisible());
    EXPECT_TRUE (panel.delayLabel.isVisible());
    EXPECT_EQ (panel.delaySlider.value, 0.0f);
    // Choosing 400 resets slot 6 from 33 to 0, and the slider shows that 0.
    EXPECT_EQ (panel.values[6], 0);
    EXPECT_EQ (panel.rangeLabel.text, "USER");

    menu.answer = 403;
    clickRange();
    EXPECT_EQ (reports.take(), std::vector<int> { 403 });
    EXPECT_FALSE (panel.delaySlider.isVisible());
    EXPECT_EQ (panel.rangeLabel.text, "LARGE");
}

TEST_F (LatencyPanel, inLogicEachSliderChangeSendsUserAndChangesOnlyTheUserValue)
{
    panel.SetLatencyData (1, 400, 3, { 1, 2, 3, 4, 5, 6, 7 });
    EXPECT_TRUE (panel.delaySlider.isVisible());
    EXPECT_EQ (panel.delaySlider.value, 7.0f);

    moveSlider (120.0f);
    moveSlider (121.0f);
    // Both moves land in slot 6 and the last one stays; the other six values keep what
    // SetLatencyData gave.
    EXPECT_EQ (reports.take(), std::vector<int> { 400 });
    EXPECT_EQ (panel.values, juce::Array<int> ({ 1, 2, 3, 4, 5, 6, 121 }));
}

TEST_F (LatencyPanel, dismissedRangeMenuAndRateClicksChangeNothing)
{
    panel.SetLatencyData (1, 401, 0, zeros);

    // An answer of 0 is a dismissed menu. The rate label's click shows no menu, so the menu is
    // shown once and nothing is broadcast.
    menu.answer = 0;
    clickRange();
    panel.changeListenerCallback (&panel.rateLabel);
    EXPECT_EQ (menu.timesShown, 1);
    EXPECT_TRUE (reports.take().empty());
    EXPECT_EQ (panel.rangeId, 401);
}

TEST_F (LatencyPanel, aValueForAShortListLandsAtItsOwnIndex)
{
    panel.SetLatencyData (1, 400, 0, { 9, 9 });
    moveSlider (50.0f);
    // The two-entry list is padded with zeros to seven entries before slot 6 takes the slider's
    // 50.
    EXPECT_EQ (panel.values, juce::Array<int> ({ 9, 9, 0, 0, 0, 0, 50 }));
}

TEST_F (LatencyPanel, takesTheControllerStatesData)
{
    MidiCntrState state;
    state.hostIsLogic = 0;
    state.latencyRangeId = 0;
    state.sampleRateIndex = 5;

    for (size_t i = 0; i < state.latencyValues.size(); ++i)
        state.latencyValues[i] = 10 * (int) i;

    state.numLatencyValues = 7;

    // Reads the host flag, range id, rate index and the first numLatencyValues values; rate index
    // 5 makes slot 5's 50 the slider's value.
    panel.SetLatencyData (state);
    EXPECT_EQ (panel.values, juce::Array<int> ({ 0, 10, 20, 30, 40, 50, 60 }));
    EXPECT_EQ (panel.valueIndex, 5);
    EXPECT_EQ (panel.delaySlider.value, 50.0f);
    EXPECT_EQ (panel.rateLabel.text, "192000 Hz");
}

TEST_F (LatencyPanel, paintsItsCaptionsAndTheLogicRangeCaption)
{
    panel.SetLatencyData (0, 0, 0, zeros);
    const auto outside = ControlTest::paintToImage (panel);
    panel.SetLatencyData (1, 402, 0, zeros);
    const auto inLogic = ControlTest::paintToImage (panel);

    // Counts pixels with any alpha in an area; more than 20 is taken as drawn text.
    auto inked = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        return DialogTest::countPixels (image, area, [] (juce::Colour c) { return c.getAlpha() > 0; });
    };

    EXPECT_GT (inked (outside, { 20, 4, 90, 12 }), 20);      // "Latency settings:"
    // The range caption's area is blank outside Logic and inked in it.
    EXPECT_EQ (inked (outside, { 145, 31, 70, 12 }), 0);
    EXPECT_GT (inked (inLogic, { 145, 31, 70, 12 }), 20);    // "Buffer Range: "
}

#endif

#include "editor/MIDI_scan.h"

#include "controls/ControlTestHelpers.h"
#include "engine/MidiCntrState.h"
#include "support/ConnectedState.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;

namespace
{
// The polls a state was asked for since the last call.
int pollsSent (MidiCntrState& state)
{
    juce::Array<uint32_t> codes;
    state.takeUpdateCodes (codes);
    int polls = 0;

    for (auto code : codes)
        polls += MidiCntrState::updateCodeKind (code) == MidiCntrState::UPD_POLL_SENT ? 1 : 0;

    return polls;
}

// The check inside a 1505-pixel-wide hub, polling a synthesizer that answers
// each poll within the period (or not at all while it is unplugged).
struct ConnectionCheck : ::testing::Test
{
    ConnectionCheck()
    {
        hub.setSize (1505, 739);
        hub.addAndMakeVisible (scan);
        scan.StartPolling();
    }

    // One tick, after which a plugged-in synthesizer has answered the poll
    // (as the MIDI input thread marks it).
    void tick()
    {
        scan.timerCallback();
        polls += pollsSent (state);

        if (synthPluggedIn)
            state.synthAnswered = true;
    }

    // Ticks until the check stops its timer, at most limit ticks.
    int tickUntilStopped (int limit = 1000)
    {
        int ticks = 0;

        while (scan.isTimerRunning() && ticks < limit)
        {
            tick();
            ++ticks;
        }

        return ticks;
    }

    MidiCntrState state;
    juce::Component hub;
    MIDI_scan scan { &state };
    ChangeRecorder reports { scan, [] { return 1; } };
    bool synthPluggedIn = false;
    int polls = 0;
};
} // namespace

TEST_F (ConnectionCheck, startsUnseenAndPolling)
{
    EXPECT_TRUE (scan.isTimerRunning());
    EXPECT_TRUE (scan.getBounds().isEmpty());
    EXPECT_FALSE (scan.notConnected);
    EXPECT_FALSE (scan.settingsLink->isVisible());
    EXPECT_EQ (scan.settingsLink->getButtonText(), "Host settings");
    EXPECT_EQ (scan.settingsLink->getBounds(), juce::Rectangle<int> (350, 10, 150, 24));
    EXPECT_EQ (scan.settingsLink->findColour (juce::HyperlinkButton::textColourId), juce::Colour (0xcc8ed3ff));
}

TEST_F (ConnectionCheck, synthAnsweringTheFirstPollEndsTheCheckAtTheNextTick)
{
    synthPluggedIn = true;

    EXPECT_EQ (tickUntilStopped(), 2);
    EXPECT_EQ (polls, 1);
    EXPECT_EQ (reports.take().size(), 1u);
    EXPECT_FALSE (scan.notConnected);
    EXPECT_TRUE (scan.getBounds().isEmpty());
}

TEST_F (ConnectionCheck, adviceAppearsWhenTheRoundsRunOutWithoutAnAnswer)
{
    struct Case { int rounds, ticksPerRound; };
    const Case cases[] = { { 3, 4 }, { 1, 1 }, { 2, 0 }, { 0, 4 } };

    for (const auto& c : cases)
    {
        MIDI_scan check { &state };
        hub.addAndMakeVisible (check);
        pollsSent (state);
        check.roundLimit = c.rounds;
        check.ticksPerRound = c.ticksPerRound;
        check.StartPolling();

        const int ticksBeforeAdvice = c.rounds * (c.ticksPerRound + 1);

        for (int tick = 0; tick < ticksBeforeAdvice; ++tick)
            check.timerCallback();

        EXPECT_FALSE (check.notConnected) << c.rounds << " x " << c.ticksPerRound;
        EXPECT_TRUE (check.isTimerRunning());

        check.timerCallback();
        EXPECT_TRUE (check.notConnected);
        EXPECT_FALSE (check.isTimerRunning());
        EXPECT_EQ (pollsSent (state), c.rounds * c.ticksPerRound);
        EXPECT_EQ (check.getBounds(), MIDI_scan::adviceBoundsFor (1505));
        EXPECT_TRUE (check.settingsLink->isVisible());
    }

    // The advice says nothing to the hub until it is clicked.
    EXPECT_TRUE (reports.take().empty());
}

TEST_F (ConnectionCheck, defaultRhythmSendsTwelvePollsOverFifteenTicks)
{
    EXPECT_EQ (tickUntilStopped(), 16);
    EXPECT_EQ (polls, 12);
    EXPECT_TRUE (scan.notConnected);
    EXPECT_EQ (scan.getBounds(), juce::Rectangle<int> (472, 100, 560, 96));
}

TEST_F (ConnectionCheck, anAnswerAfterSomeSilentRoundsStillEndsTheCheck)
{
    for (int ticks = 0; ticks < 7; ++ticks)
        tick();

    synthPluggedIn = true;
    tickUntilStopped();

    EXPECT_FALSE (scan.notConnected);
    EXPECT_EQ (reports.take().size(), 1u);
}

TEST (ConnectionCheckPolls, eachPollIsAnEditBufferRequestOnTheOpenOutput)
{
    quillo::test::ConnectedState connected;
    MIDI_scan scan { &connected.state };

    scan.timerCallback();
    scan.timerCallback();

    const std::vector<uint8_t> request { 0xF0, 0x04, 0x01, 0x00, 0x05, 0xF7 };
    EXPECT_EQ (connected.takeSent(), (quillo::test::ConnectedState::Bytes { request, request }));
}

TEST_F (ConnectionCheck, clickStopsTheTimerAndReports)
{
    tickUntilStopped();
    scan.mouseDown (ControlTest::mouseAt (scan, 100.0f, 60.0f));

    EXPECT_EQ (reports.take().size(), 1u);

    // A click while it still polls unseen ends it too.
    MIDI_scan polling { &state };
    ChangeRecorder pollingReports { polling, [] { return 1; } };
    polling.StartPolling();
    polling.mouseDown (ControlTest::mouseAt (polling, 0.0f, 0.0f));
    EXPECT_FALSE (polling.isTimerRunning());
    EXPECT_EQ (pollingReports.take().size(), 1u);
}

TEST_F (ConnectionCheck, drawsNothingWhilePollingAndTheAdviceAfterwards)
{
    scan.setSize (560, 96);   // a size of its own, to see that it still draws nothing
    EXPECT_EQ (ControlTest::paintedPixels (ControlTest::paintToImage (scan)), 0);

    tickUntilStopped();
    const auto advice = ControlTest::paintToImage (scan);
    EXPECT_EQ (advice.getPixelAt (280, 88).getAlpha(), 0xee);   // the panel's fill
    EXPECT_EQ (advice.getPixelAt (0, 0).getAlpha(), 0);         // outside its rounded corner

    // The longest line fits inside the panel's border.
    const juce::Font lineFont ("Arial", 15.0f, juce::Font::plain);
    EXPECT_LT (30.0f + lineFont.getStringWidthFloat ("- Check Talisar Master setting: SYSEX send/receive should be set to ON."),
               (float) scan.panelBounds.getWidth() - 8.0f);
}

TEST_F (ConnectionCheck, withoutAStateItPollsOnAndGivesAdvice)
{
    MIDI_scan check { nullptr };
    check.StartPolling();

    for (int tick = 0; tick < 16; ++tick)
        check.timerCallback();

    EXPECT_TRUE (check.notConnected);
}

#include "engine/PluginProcessor.h"
#include "support/EngineTestEnvironment.h"

#include <gtest/gtest.h>

// The processor drains the automation queue when its change message arrives
// and ends synthesizer-parameter gestures from its timer. The tests deliver
// the change message and move the timer's clock (or fire it) themselves.

namespace
{
struct HostEvent
{
    char kind;  // 'b' gesture begin, 'v' value, 'e' gesture end
    int index;
    float value;

    bool operator== (const HostEvent& other) const
    {
        return kind == other.kind && index == other.index && (kind != 'v' || value == other.value);
    }
};

std::ostream& operator<< (std::ostream& out, const HostEvent& event)
{
    return out << event.kind << event.index << (event.kind == 'v' ? "=" + std::to_string (event.value) : std::string());
}

struct HostRecorder : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { events.push_back ({ 'v', index, value }); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ 'b', index, 0 }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ 'e', index, 0 }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<HostEvent> take() { return std::exchange (events, {}); }

    std::vector<HostEvent> events;
};

class AutomationGestures : public ::testing::Test
{
protected:
    void SetUp() override { processor.addListener (&host); }
    void TearDown() override
    {
        // No gesture may outlive the processor.
        processor.timerCallback();
        processor.removeListener (&host);
    }

    void post (int index, float value) { processor.midiCntrState.handlerComp->SendParam (index, value); }

    // What the message loop does when the queue's change message is due.
    void deliverChangeMessage() { processor.midiCntrState.handlerComp->dispatchPendingMessages(); }

    DelayTimer::HandClock clock;
    quillo::test::EngineTestEnvironment environment;
    QuilloAudioProcessor processor;
    HostRecorder host;
};
} // namespace

TEST_F (AutomationGestures, synthParameterChangesShareOneGestureUntilThePauseEndsIt)
{
    for (int step = 0; step < 3; ++step)
    {
        post (15, 0.1f * (float) (step + 1));
        deliverChangeMessage();
        EXPECT_TRUE (processor.gestureEndTimer.isWaiting());
        clock.advance (150.0);
    }

    EXPECT_EQ (host.take(), (std::vector<HostEvent> { { 'b', 15, 0 }, { 'v', 15, 0.1f }, { 'v', 15, 0.2f }, { 'v', 15, 0.3f } }));

    // 200 ms after the last change.
    clock.advance (49.0);
    EXPECT_TRUE (host.take().empty());
    clock.advance (1.0);
    EXPECT_EQ (host.take(), (std::vector<HostEvent> { { 'e', 15, 0 } }));

    // With nothing left to end the timer stops; the next change opens a new
    // gesture and starts it again.
    EXPECT_FALSE (processor.gestureEndTimer.isWaiting());

    post (15, 0.5f);
    deliverChangeMessage();
    EXPECT_EQ (host.take(), (std::vector<HostEvent> { { 'b', 15, 0 }, { 'v', 15, 0.5f } }));
    EXPECT_TRUE (processor.gestureEndTimer.isWaiting());
}

TEST_F (AutomationGestures, hostParametersFrom56EndTheirGestureAtOnce)
{
    post (58, 0.5f);
    post (313, 1.0f);
    deliverChangeMessage();

    EXPECT_EQ (host.take(), (std::vector<HostEvent> { { 'b', 58, 0 }, { 'v', 58, 0.5f }, { 'e', 58, 0 },
                                                      { 'b', 313, 0 }, { 'v', 313, 1.0f }, { 'e', 313, 0 } }));
    EXPECT_FALSE (processor.gestureEndTimer.isWaiting());

    // A value the system posts always takes effect in setParameter.
    EXPECT_EQ (processor.controllerValues[58].load(), 64);
    EXPECT_EQ (processor.controllerValues[313].load(), 16383);
}

TEST_F (AutomationGestures, selectionsOfBankAndProgramZeroTakeEffect)
{
    processor.midiCntrState.selectedBank.store (4);
    processor.midiCntrState.selectedProgram.store (9);

    post (89, 0.0f);
    post (56, 0.0f);
    deliverChangeMessage();

    EXPECT_EQ (processor.midiCntrState.selectedBank.load(), 0);
    EXPECT_EQ (processor.midiCntrState.selectedProgram.load(), 0);
    EXPECT_EQ (host.take().size(), 6u);
}

TEST_F (AutomationGestures, valuesFromTheSynthesizerAreRecordedWithoutTakingEffectAgain)
{
    auto& state = processor.midiCntrState;
    state.selectedProgram.store (9);
    juce::Array<uint32_t> codes;
    state.takeUpdateCodes (codes);

    // A program change the synthesizer made: the host records it, the
    // plug-in does not select it again.
    state.handlerComp->SendParam (56, 0.0f, HandlerComp::PostOrigin::synthesizer);
    state.handlerComp->SendParam (58, 100.0f / 127.0f, HandlerComp::PostOrigin::synthesizer);
    deliverChangeMessage();

    EXPECT_EQ (host.take(), (std::vector<HostEvent> { { 'b', 56, 0 }, { 'v', 56, 0.0f }, { 'e', 56, 0 },
                                                      { 'b', 58, 0 }, { 'v', 58, 100.0f / 127.0f }, { 'e', 58, 0 } }));
    EXPECT_EQ (state.selectedProgram.load(), 9);
    EXPECT_EQ (processor.controllerValues[58].load(), 100);
    EXPECT_EQ (processor.getParameter (58), 100.0f / 127.0f);

    codes.clearQuick();
    state.takeUpdateCodes (codes);
    EXPECT_TRUE (codes.isEmpty());
}

TEST_F (AutomationGestures, skippedIndicesDoNotShiftThePairing)
{
    post (3, 0.25f);
    post (-1, 0.5f);
    post (315, 0.6f);
    post (5000, 0.7f);
    post (4, 0.75f);
    deliverChangeMessage();

    EXPECT_EQ (host.take(), (std::vector<HostEvent> { { 'b', 3, 0 }, { 'v', 3, 0.25f }, { 'b', 4, 0 }, { 'v', 4, 0.75f } }));
}

TEST_F (AutomationGestures, interleavedSynthParametersEndAtTheSameFiring)
{
    post (3, 0.1f);
    deliverChangeMessage();
    post (15, 0.2f);
    post (3, 0.3f);
    deliverChangeMessage();
    host.take();

    processor.timerCallback();
    EXPECT_EQ (host.take(), (std::vector<HostEvent> { { 'e', 3, 0 }, { 'e', 15, 0 } }));
    EXPECT_TRUE (processor.pendingGestureEnds.isEmpty());
}

TEST_F (AutomationGestures, changeMessagesFromOtherBroadcastersAreIgnored)
{
    juce::ChangeBroadcaster stranger;
    post (3, 0.1f);
    processor.changeListenerCallback (&stranger);

    EXPECT_TRUE (host.take().empty());

    deliverChangeMessage();
    EXPECT_EQ (host.take().size(), 2u);
}

TEST_F (AutomationGestures, everyGestureOpenWhenTheHostDeactivatesOrLetsTheProcessorGoEndsOnce)
{
    // The synthesizer's knob of Filter Cutoff, its gesture waiting for the
    // delay, and the window's Filter Res knob held under the mouse.
    const auto openTwo = [] (QuilloAudioProcessor& p)
    {
        p.midiCntrState.handlerComp->SendParam (15, 0.5f, HandlerComp::PostOrigin::synthesizer);
        p.midiCntrState.panelGesture (33, true);
        p.midiCntrState.handlerComp->dispatchPendingMessages();
    };

    const std::vector<HostEvent> bothEnd { { 'e', 15, 0 }, { 'e', 16, 0 } };

    processor.prepareToPlay (44100.0, 512);
    openTwo (processor);
    host.take();
    processor.releaseResources();
    EXPECT_EQ (host.take(), bothEnd);

    // The delay passing and the knob's release end nothing more.
    processor.midiCntrState.panelGesture (33, false);
    deliverChangeMessage();
    clock.advance (QuilloAudioProcessor::gestureEndDelayMs);
    EXPECT_TRUE (host.take().empty());

    // A processor the host lets go without deactivating it.
    HostRecorder goingHost;
    auto going = std::make_unique<QuilloAudioProcessor>();
    going->addListener (&goingHost);
    openTwo (*going);
    goingHost.take();
    going.reset();
    EXPECT_EQ (goingHost.take(), bothEnd);
}

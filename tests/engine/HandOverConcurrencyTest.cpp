#include "engine/MidiCntrState.h"
#include "engine/PluginProcessor.h"
#include "support/EngineTestEnvironment.h"
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Producers on a MIDI input thread and an audio thread queue update codes and
// automation values while the message thread drains both queues and adds and
// removes a listener. Each producer numbers what it queues, so the drain can
// tell loss, reordering and double delivery apart. Built to run under
// ThreadSanitizer as well.

namespace
{
constexpr uint32_t codesPerProducer = 10000;  // both together stay below the list's bound
constexpr int automationPerProducer = 5000;

// Producer p's n-th code: a parameter-value code with the producer in bit 17.
uint32_t producerCode (uint32_t producer, uint32_t n)
{
    return MidiCntrState::updateCode (MidiCntrState::UPD_PARAM_VALUE, producer << 17 | n);
}

struct CheckingListener : public MidiCntrStateListener
{
    void handle_Update (MidiCntrState*) override
    {
        if (removed.load())
            calledAfterRemoval.store (true);

        calls.fetch_add (1);
    }

    std::atomic<bool> removed { false };
    std::atomic<bool> calledAfterRemoval { false };
    std::atomic<int> calls { 0 };
};

struct ProducerTally
{
    uint32_t nextCode[2] {};
    int nextAutomation[2] {};
    bool codeOutOfOrder = false;
    bool automationOutOfOrder = false;
    bool indexSeparatedFromValue = false;
};
} // namespace

TEST (HandOverConcurrency, codesAndAutomationArriveOncePerProducerInOrder)
{
    quillo::test::EngineTestEnvironment environment;
    MidiCntrState state;
    state.InitializeMe();

    std::atomic<int> producersRunning { 2 };
    std::atomic<bool> go { false };

    auto produce = [&] (uint32_t producer)
    {
        while (! go.load()) {}

        for (uint32_t n = 0; n < codesPerProducer; ++n)
        {
            state.Internal_UpdInt (producerCode (producer, n));

            // Automation pairs: producer p posts index 100 + p with its count as value.
            if ((int) n < automationPerProducer)
                state.handlerComp->SendParam (100 + (int) producer, (float) n);
        }

        producersRunning.fetch_sub (1);
    };

    std::thread midiInputThread (produce, 0u);
    std::thread audioThread (produce, 1u);

    ProducerTally tally;
    juce::Array<uint32_t> codes;
    juce::Array<float> values;
    juce::Array<int> indices;
    int round = 0;

    auto drainOnce = [&]
    {
        codes.clearQuick();
        state.takeUpdateCodes (codes);

        for (auto code : codes)
        {
            const auto producer = (code >> 17) & 1;
            const auto n = code & 0x1FFFF;

            if (n != tally.nextCode[producer])
                tally.codeOutOfOrder = true;

            tally.nextCode[producer] = n + 1;
        }

        state.handlerComp->takePending (values, indices);

        for (int i = 0; i < values.size(); ++i)
        {
            const auto producer = indices[i] - 100;

            if (producer < 0 || producer > 1)
            {
                tally.indexSeparatedFromValue = true;
                continue;
            }

            if ((int) values[i] != tally.nextAutomation[producer])
                tally.automationOutOfOrder = true;

            tally.nextAutomation[producer] = (int) values[i] + 1;
        }
    };

    auto listener = std::make_unique<CheckingListener>();
    go.store (true);

    while (producersRunning.load() > 0)
    {
        drainOnce();

        // A listener comes and goes while the producers call the listeners.
        if (++round % 2 == 0)
        {
            state.addListener (listener.get());
        }
        else
        {
            state.removeListener (listener.get());
            listener->removed.store (true);
            EXPECT_FALSE (listener->calledAfterRemoval.load());

            // A removed listener may be destroyed at once.
            listener = std::make_unique<CheckingListener>();
        }
    }

    midiInputThread.join();
    audioThread.join();
    drainOnce();
    state.removeListener (listener.get());

    EXPECT_FALSE (tally.codeOutOfOrder);
    EXPECT_FALSE (tally.automationOutOfOrder);
    EXPECT_FALSE (tally.indexSeparatedFromValue);

    for (int producer = 0; producer < 2; ++producer)
    {
        EXPECT_EQ (tally.nextCode[producer], codesPerProducer) << "producer " << producer;
        EXPECT_EQ (tally.nextAutomation[producer], automationPerProducer) << "producer " << producer;
    }
}

// The synthesizer plays knobs, selects programs and sends dumps on the MIDI
// input thread while the host sets parameters on its own thread, the audio
// thread selects programs and sets parameters, and the message thread drains
// the automation, reads the edit buffer and banks the way the editor does
// and sends the host program. Nothing here checks values that depend on the
// interleaving; the point is that every path keeps to its hand-over, which
// ThreadSanitizer checks when the tests are built with it.
TEST (HandOverConcurrency, programDataIsSharedSafelyByEveryThread)
{
    quillo::test::EngineTestEnvironment environment;
    quillo::test::SimulatedSynth synth { environment.devices() };
    QuilloAudioProcessor processor;
    auto& state = processor.midiCntrState;
    state.midiPorts->updateDeviceList (false);
    state.open_Device (false, 0);
    state.midiPorts->updateDeviceList (true);
    state.open_Device (true, 0);

    std::atomic<bool> stop { false };

    auto hostThread = std::thread ([&]
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        for (int n = 0; ! stop.load(); ++n)
        {
            processor.setParameter (n % 56, (float) (n % 7) / 6.0f);
            processor.setParameter (57 + n % 128, (float) (n % 5) / 4.0f);
            (void) processor.getParameter (n % 315);
            (void) processor.getParameterText (56);
        }
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    });

    auto audioThread = std::thread ([&]
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        for (int n = 0; ! stop.load(); ++n)
        {
            state.PROGRAM_MESSAGE (n % 8, n % 128, true, false);
            processor.setParameter (15, (float) (n % 255) / 255.0f);
            (void) state.getLatencyMs();
        }
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    });

    // The synthesizer's side: its transmitter thread hands everything to the
    // plug-in's input thread.
    for (int n = 0; n < 200; ++n)
    {
        synth.sendKnob (17 + n % 52, n);
        if (n % 10 == 0)
            synth.sendProgramChange (n % 128);
        if (n % 25 == 0)
        {
            synth.sendEditBufferDump();
            synth.sendStoredProgramDump (n % 128);
        }
    }

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000;

    while (! synth.waitUntilIdle (1) && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        {
            const juce::ScopedLock lock (state.programDataLock);
            (void) state.editBank->patch[32];
            (void) state.banks[2]->get_ProgramName (5);
        }

        state.SEND_HOST_DISPLAY();
        processor.timerCallback();
    }

    stop.store (true);
    hostThread.join();
    audioThread.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    processor.timerCallback();

    juce::Array<uint32_t> codes;
    state.takeUpdateCodes (codes);
    EXPECT_FALSE (codes.isEmpty());
}

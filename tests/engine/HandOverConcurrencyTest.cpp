#include "engine/MidiCntrState.h"
#include "support/EngineTestEnvironment.h"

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

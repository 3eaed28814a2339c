#include "support/ConnectedProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

// The host's audio thread never waits for a lock another thread holds. A
// lock is held on a thread of its own until the audio thread's calls have
// returned: a call that waited for it could not return while it is held,
// and the holder lets go (and the case fails) only when a guard runs out
// that no call which does not wait comes near.

using quillo::test::ConnectedProcessor;
using Bytes = ConnectedProcessor::Bytes;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int deadlockGuardMs = 10000;

// Holds a lock on its own thread from construction until audioReturned is
// signalled or the guard runs out.
class LockHolder
{
public:
    explicit LockHolder (juce::CriticalSection& lock)
        : thread ([this, &lock]
          {
              const juce::ScopedLock held (lock);
              taken.signal();
              returnedWhileHeld = audioReturned.wait (deadlockGuardMs);
          })
    {
        taken.wait();
    }

    ~LockHolder()
    {
        audioReturned.signal();

        if (thread.joinable())
            thread.join();
    }

    // Lets go of the lock; true when the audio side signalled before the guard ran out.
    bool release()
    {
        thread.join();
        return returnedWhileHeld;
    }

    juce::WaitableEvent audioReturned;

private:
    juce::WaitableEvent taken;
    bool returnedWhileHeld = false;
    std::thread thread;  // last: it starts once the rest is in place
};

// As a host's audio thread calls the plug-in: on a thread that is not the
// message thread.
template <typename Calls>
void onAudioThread (Calls&& calls)
{
    std::thread (std::forward<Calls> (calls)).join();
}

bool containsInOrder (const Bytes& sent, const Bytes& expected)
{
    auto at = sent.begin();

    for (const auto& message : expected)
    {
        at = std::find (at, sent.end(), message);

        if (at == sent.end())
            return false;
    }

    return true;
}

constexpr int filterCutoff = 15;   // word 32, controllers 19 and 51
constexpr int masterVolume = 28;   // word 45, controllers 7 and 39
constexpr int controller20 = MidiCntrState::firstControllerHostParameter + 20;

juce::uint16 editWord (MidiCntrState& state, int word)
{
    const juce::ScopedLock lock (state.programDataLock);
    return state.editBank->patch[word];
}
} // namespace

TEST (AudioThreadLocks, hostCallsReturnWhileAnotherThreadHoldsTheProgramDataOrTheStateLock)
{
    struct Case
    {
        const char* lock;
        juce::CriticalSection& (*of) (MidiCntrState&);
    };

    const Case cases[] = {
        { "programDataLock", [] (MidiCntrState& s) -> juce::CriticalSection& { return s.programDataLock; } },
        { "stateLock", [] (MidiCntrState& s) -> juce::CriticalSection& { return s.stateLock; } },
    };

    for (const auto& c : cases)
    {
        ConnectedProcessor connected (48000.0, 64);
        auto& processor = connected.processor;
        auto& state = processor.midiCntrState;
        connected.takeSent();

        // A note the synthesizer played, on its way to the host.
        {
            const juce::ScopedLock lock (state.stateLock);
            state.hostMidiOut.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 90), 0);
        }

        float cutoffReadBack = -1.0f;
        int notesForTheHost = 0;

        const auto block = [&] (juce::MidiBuffer midi)
        {
            juce::AudioBuffer<float> audio (2, 64);
            audio.clear();
            processor.processBlock (audio, midi);
            notesForTheHost += midi.getNumEvents();
        };

        {
            LockHolder holder (c.of (state));

            onAudioThread ([&]
            {
                processor.setParameter (filterCutoff, 0.8f);
                cutoffReadBack = processor.getParameter (filterCutoff);
                processor.setParameter (masterVolume, 0.25f);
                processor.setParameter (controller20, 0.5f);
                block ({});

                juce::MidiBuffer notes;
                notes.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100), 0);
                notes.addEvent (juce::MidiMessage::noteOff (2, 64), 32);
                block (notes);

                holder.audioReturned.signal();
            });

            EXPECT_TRUE (holder.release()) << c.lock << ": a call on the audio thread waited for it";
        }

        EXPECT_FLOAT_EQ (cutoffReadBack, 204.0f / 255.0f) << c.lock << ": the host reads back what it set";

        // Whatever could not be done while the lock was held is done by the next block.
        onAudioThread ([&] { block ({}); });

        EXPECT_EQ (editWord (state, 32), 204 << 8) << c.lock;
        EXPECT_EQ (editWord (state, 45), 64 << 8) << c.lock;
        EXPECT_EQ (notesForTheHost, 1) << c.lock << ": the synthesizer's note reached the host";

        const auto sent = connected.takeSent (MidiOutputPort::now() + state.getLatencyMs() + 50.0);
        EXPECT_TRUE (containsInOrder (sent, { { 0xB0, 20, 64 } })) << c.lock;
        EXPECT_TRUE (containsInOrder (sent, { { 0xB0, 19, 102 }, { 0xB0, 51, 0 } })) << c.lock;
        EXPECT_TRUE (containsInOrder (sent, { { 0xB0, 7, 32 }, { 0xB0, 39, 0 } })) << c.lock;
       #if ! QUILLO_CONTROL_BUILD
        EXPECT_TRUE (containsInOrder (sent, { { 0x91, 64, 100 }, { 0x81, 64, 0 } })) << c.lock;
       #endif
    }
}

TEST (AudioThreadLocks, aValueThatFoundTheProgramDataBusyLandsSoonUnlessSomethingNewerCameFirst)
{
    struct Case
    {
        const char* what;
        std::vector<float> setOnTheAudioThread;
        std::function<void (ConnectedProcessor&)> meanwhile;
        int expectedCutoff;
        Bytes cutoffControllersSent;
    };

    const auto synthesizerKnob = [] (ConnectedProcessor& c)
    {
        // The synthesizer's Filter Cutoff knob at 20: controller 19 = 10, then 51 = 0.
        c.processor.midiCntrState.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 19, 10));
        c.processor.midiCntrState.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 51, 0));
    };

    constexpr int programFive = -1;  // whatever program A:006 holds

    const Case cases[] = {
        { "nothing", { 0.8f }, [] (ConnectedProcessor&) {}, 204, { { 0xB0, 19, 102 }, { 0xB0, 51, 0 } } },
        { "a later value from the host", { 0.8f, 0.2f }, [] (ConnectedProcessor&) {}, 51, { { 0xB0, 19, 25 }, { 0xB0, 51, 64 } } },
        { "a program selected", { 0.8f }, [] (ConnectedProcessor& c) { c.processor.midiCntrState.PROGRAM_MESSAGE (0, 5, true, false); }, programFive, {} },
        { "the synthesizer's knob", { 0.8f }, synthesizerKnob, 20, {} },
    };

    for (const auto& c : cases)
    {
        ConnectedProcessor connected (48000.0, 64);
        auto& processor = connected.processor;
        auto& state = processor.midiCntrState;
        connected.takeSent();

        {
            LockHolder holder (state.programDataLock);

            onAudioThread ([&]
            {
                for (const float value : c.setOnTheAudioThread)
                    processor.setParameter (filterCutoff, value);

                holder.audioReturned.signal();
            });

            ASSERT_TRUE (holder.release()) << c.what;
        }

        // After the lock is free: what came meanwhile, then the message
        // thread's own pass, with no block in between.
        c.meanwhile (connected);
        processor.applyDeferredHostValues();

        const int expected = c.expectedCutoff == programFive ? state.banks[0]->getSlotWord (5, 32) >> 8 : c.expectedCutoff;
        ASSERT_TRUE (c.expectedCutoff != programFive || expected != 204) << "the program must hold a value of its own";
        EXPECT_EQ (editWord (state, 32) >> 8, expected) << c.what;
        EXPECT_FLOAT_EQ (processor.getParameter (filterCutoff), (float) expected / 255.0f) << c.what;

        Bytes cutoffControllers;

        for (const auto& message : connected.takeSent (MidiOutputPort::now() + state.getLatencyMs() + 50.0))
            if (message.size() == 3 && message[0] == 0xB0 && (message[1] == 19 || message[1] == 51))
                cutoffControllers.push_back (message);

        EXPECT_EQ (cutoffControllers, c.cutoffControllersSent) << c.what;
    }
}

TEST (AudioThreadLocks, removingAListenerWaitsForItsCallersWithoutHoldingTheStateLock)
{
    quillo::test::EngineTestEnvironment environment;
    MidiCntrState state;
    state.InitializeMe();

    // A listener whose call from a producer's thread is still running.
    struct HeldListener : public MidiCntrStateListener
    {
        void handle_Update (MidiCntrState*) override
        {
            if (calls++ == 0)
            {
                entered.signal();
                leave.wait (deadlockGuardMs);
            }
        }

        std::atomic<int> calls { 0 };
        juce::WaitableEvent entered, leave;
    } listener;

    state.addListener (&listener);
    std::thread producer ([&] { state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_POLL_SENT)); });
    listener.entered.wait();

    std::thread remover ([&] { state.removeListener (&listener); });

    // The list without the listener is in place once an update from this
    // thread, a producer like the first, no longer reaches it; the remover
    // still waits for the call running.
    for (;;)
    {
        const int calls = listener.calls.load();
        state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_POLL_SENT));

        if (listener.calls.load() == calls)
            break;

        std::this_thread::yield();
    }

    const int callsWhenRemoved = listener.calls.load();

    // The remover lets the lock go just after it put the list in place; it
    // must not keep it while it waits for the call running (which is held
    // for longer than this looks).
    bool lockFree = false;

    for (const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) deadlockGuardMs / 2;
         ! lockFree && juce::Time::getMillisecondCounter() < until;
         std::this_thread::yield())
    {
        if ((lockFree = state.stateLock.tryEnter()))
            state.stateLock.exit();
    }

    listener.leave.signal();
    producer.join();
    remover.join();

    EXPECT_TRUE (lockFree);
    EXPECT_EQ (listener.calls.load(), callsWhenRemoved);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

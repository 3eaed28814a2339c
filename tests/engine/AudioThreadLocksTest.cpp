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

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int deadlockGuardMs = 10000;
} // namespace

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

    // The list without the listener is in place, and the remover waits for
    // the call still running.
    while (state.listeners.size() != 0)
        std::this_thread::yield();

    const bool lockFree = state.stateLock.tryEnter();

    if (lockFree)
        state.stateLock.exit();

    listener.leave.signal();
    producer.join();
    remover.join();

    EXPECT_TRUE (lockFree);
    EXPECT_EQ (listener.calls.load(), 1);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#pragma once

#include "engine/WakeSignal.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// Lets any thread, the host's audio thread among them, have a function called
// on the message thread, without a lock or an allocation on its side. The
// framework's own ways there (starting a timer, triggering an asynchronous
// update) lock the message queue and may grow it, so the waker only posts a
// semaphore; a thread of this object's own, which sleeps on it and costs
// nothing meanwhile, does the framework's trigger. Wakes that come before the
// call are answered by one call, which comes after the last of them.
//
//     MessageThreadWake wake { [this] { takeWhatWaits(); } };
//     wake.wake();    // audio thread: something waits
class MessageThreadWake : private juce::Thread,
                          private juce::AsyncUpdater
{
public:
    explicit MessageThreadWake (std::function<void()> onMessageThread);

    // Stops its thread; a call not yet made is not made.
    ~MessageThreadWake() override;

    // Any thread: no lock, no allocation, no wait.
    void wake() noexcept;

private:
    void run() override;
    void handleAsyncUpdate() override;

    std::function<void()> callback;
    WakeSignal signal;
    std::atomic<bool> posted { false };

    JUCE_DECLARE_NON_COPYABLE (MessageThreadWake)
};

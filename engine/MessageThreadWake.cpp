#include "engine/MessageThreadWake.h"

MessageThreadWake::MessageThreadWake (std::function<void()> onMessageThread)
    : juce::Thread ("Quillo message-thread wake"),
      callback (std::move (onMessageThread))
{
    startThread();
}

MessageThreadWake::~MessageThreadWake()
{
    signalThreadShouldExit();
    signal.post();
    stopThread (-1);
    cancelPendingUpdate();
}

void MessageThreadWake::wake() noexcept
{
    // One post until the thread has taken it: a burst of wakes costs one.
    if (! posted.exchange (true))
        signal.post();
}

void MessageThreadWake::run()
{
    for (;;)
    {
        signal.wait (-1.0);

        if (threadShouldExit())
            return;

        // Cleared before the trigger: a wake from now on posts again, so
        // whatever it announces is seen by a call that comes after it.
        posted.store (false);
        triggerAsyncUpdate();
    }
}

void MessageThreadWake::handleAsyncUpdate()
{
    callback();
}

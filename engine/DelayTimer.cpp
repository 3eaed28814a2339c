/*
 * Runs one-shot delays either on the framework's Timer or, while a HandClock sits in the static
 * handClockInPlace, in that clock's waiting list with an absolute due time. start and stop first
 * take the timer off any hand clock. Advancing the clock fires the due timers one at a time, in
 * due order, on the message thread. Each timer is unlinked before it is called, so the call may
 * restart or stop it.
 */
#include "engine/DelayTimer.h"

#include <algorithm>
#include <limits>

std::atomic<DelayTimer::HandClock*> DelayTimer::handClockInPlace { nullptr };

DelayTimer::DelayTimer (std::function<void()> onDue)
    : callback (std::move (onDue))
{
}

DelayTimer::~DelayTimer()
{
    stop();
}

void DelayTimer::start (int delayMs)
{
    // Leaving first makes a restart replace the earlier wait instead of adding a second entry to
    // waiting.
    leaveHandClock();

    if (auto* clock = handClockInPlace.load())
    {
        // Stops a framework timer started before the clock was put in place, so the call cannot
        // also come from there.
        juce::Timer::stopTimer();
        const juce::ScopedLock scope (clock->lock);
        handClock = clock;
        // The due time is absolute on the clock: at nowMs 100 a 200 ms delay is due at 300, and it
        // fires once an advance reaches 300.
        dueMs = clock->nowMs + delayMs;
        clock->waiting.push_back (this);
        return;
    }

    // A delay of zero or less still fires, after 1 ms.
    juce::Timer::startTimer (juce::jmax (1, delayMs));
}

void DelayTimer::stop()
{
    leaveHandClock();
    juce::Timer::stopTimer();
}

bool DelayTimer::isWaiting() const
{
    if (auto* clock = handClockInPlace.load())
    {
        const juce::ScopedLock scope (clock->lock);

        // handClock matches only while this timer is queued; once fired, left or orphaned, the
        // answer comes from the framework timer.
        if (handClock == clock)
            return true;
    }

    return juce::Timer::isTimerRunning();
}

void DelayTimer::leaveHandClock()
{
    // The clock outlives every timer that waits on it (it is a test's, and
    // the test lets its instances go first).
    auto* clock = handClockInPlace.load();

    if (clock == nullptr)
        return;

    const juce::ScopedLock scope (clock->lock);

    // Only a timer queued on the clock now in place is removed, and handClock is cleared with it
    // so a second leave does nothing.
    if (handClock == clock)
    {
        clock->waiting.erase (std::remove (clock->waiting.begin(), clock->waiting.end(), this), clock->waiting.end());
        handClock = nullptr;
    }
}

void DelayTimer::timerCallback()
{
    // Once, as the hand clock calls it.
    juce::Timer::stopTimer();
    // Stopping first keeps the timer one-shot; the callback may start it again.
    callback();
}

//==============================================================================
DelayTimer::HandClock::HandClock()
{
    // A newer clock replaces an older one for later starts; timers already queued on the older one
    // stay there.
    handClockInPlace.store (this);
}

DelayTimer::HandClock::~HandClock()
{
    const juce::ScopedLock scope (lock);
    auto* inPlace = this;
    // The slot is cleared only if this clock is still the one in place, so ending an older clock
    // never removes a newer one.
    handClockInPlace.compare_exchange_strong (inPlace, nullptr);

    // Queued timers are unlinked and never called; a later stop on them then leaves this gone
    // clock alone.
    for (auto* timer : waiting)
        timer->handClock = nullptr;

    waiting.clear();
}

void DelayTimer::HandClock::advance (double ms)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        advanceOnMessageThread (ms);
        return;
    }

    struct Move
    {
        HandClock* clock;
        double ms;
    } move { this, ms };

    // callFunctionOnMessageThread waits for the call to finish, so the Move on this stack stays
    // valid throughout.
    juce::MessageManager::getInstance()->callFunctionOnMessageThread ([] (void* data) -> void*
                                                                      {
                                                                          auto& m = *static_cast<Move*> (data);
                                                                          m.clock->advanceOnMessageThread (m.ms);
                                                                          return nullptr;
                                                                      },
                                                                      &move);
}

void DelayTimer::HandClock::advanceOnMessageThread (double ms)
{
    double until = 0.0;

    {
        const juce::ScopedLock scope (lock);
        // The target is fixed once: a timer started by a callback that is due before it still
        // fires in this same advance.
        until = nowMs + ms;
    }

    // One at a time, the first due first: a call may start or stop timers,
    // its own among them.
    for (;;)
    {
        DelayTimer* due = nullptr;

        {
            const juce::ScopedLock scope (lock);
            auto first = std::numeric_limits<double>::infinity();

            for (auto* timer : waiting)
            {
                // The strict < picks the earliest due time; among equal ones, the one started
                // first wins.
                if (timer->dueMs <= until && timer->dueMs < first)
                {
                    first = timer->dueMs;
                    due = timer;
                }
            }

            if (due == nullptr)
            {
                nowMs = until;
                return;
            }

            // Time jumps to the due time before the call: a timer due at 300 whose callback starts
            // another with 50 ms queues that one at 350.
            nowMs = juce::jmax (nowMs, first);
            waiting.erase (std::remove (waiting.begin(), waiting.end(), due), waiting.end());
            // Unlinked under the lock but called outside it, so the callback's own start or stop
            // finds it already off the clock.
            due->handClock = nullptr;
        }

        due->callback();
    }
}

#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <vector>

// Calls back once on the message thread, a delay after it was last started,
// timed by the framework's Timer. While a DelayTimer::HandClock lives, the
// timers started from then on wait on that clock instead: time passes only
// when its holder moves it, and a timer that falls due on the way is called,
// on the message thread, before the move returns. So a test (through the
// VST3 wrapper too, where the plug-in's message thread is the framework's
// own) decides exactly when a delay has passed, between which process calls.
//
//     DelayTimer gestureEnd { [this] { timerCallback(); } };
//     gestureEnd.start (200);     // again 200 ms from now
class DelayTimer : private juce::Timer
{
public:
    explicit DelayTimer (std::function<void()> onDue);

    // Any thread: the call does not come any more.
    ~DelayTimer() override;

    // Message thread. A start while the timer waits counts the delay from now.
    void start (int delayMs);

    // Any thread: the call does not come.
    void stop();

    // Any thread: a call is still to come.
    bool isWaiting() const;

    class HandClock
    {
    public:
        // Any thread, before the timers it is to drive start, and after they
        // have gone. Puts itself in place of the framework's timer for the
        // timers started while it lives; the timers waiting on it when it
        // goes are not called.
        HandClock();
        ~HandClock();

        // Any thread. Time moves on by ms; on the message thread, every timer
        // that falls due on the way (also one a call starts) is called in the
        // order they fall due, and this returns once they have been.
        void advance (double ms);

    private:
        friend class DelayTimer;

        void advanceOnMessageThread (double ms);

        // Under lock: the clock's time, and the timers waiting on it.
        juce::CriticalSection lock;
        double nowMs = 0.0;
        std::vector<DelayTimer*> waiting;
    };

private:
    void timerCallback() override;
    void leaveHandClock();

    std::function<void()> callback;

    // Under the hand clock's lock: the clock this timer waits on and when it
    // falls due there.
    HandClock* handClock = nullptr;
    double dueMs = 0.0;

    static std::atomic<HandClock*> handClockInPlace;

    JUCE_DECLARE_NON_COPYABLE (DelayTimer)
};

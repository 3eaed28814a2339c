#pragma once

#include <juce_core/juce_core.h>

#if JUCE_MAC || JUCE_IOS
 #include <dispatch/dispatch.h>
#else
 #include <cerrno>
 #include <ctime>
 #include <semaphore.h>
#endif

// Wakes a thread that sleeps on it. Posting a semaphore neither locks nor
// allocates, which is why the audio thread may do it; a condition variable
// would make it take the mutex the sleeper waits under. Posts are counted:
// one that comes before the sleeper waits is not lost.
class WakeSignal
{
public:
#if JUCE_MAC || JUCE_IOS
    WakeSignal() : semaphore (dispatch_semaphore_create (0)) {}
    ~WakeSignal() { dispatch_release (semaphore); }

    void post() noexcept { dispatch_semaphore_signal (semaphore); }

    // Waits for a post or until timeoutMs has passed; a negative timeout waits for a post.
    void wait (double timeoutMs) noexcept
    {
        const auto deadline = timeoutMs < 0 ? DISPATCH_TIME_FOREVER
                                            : dispatch_time (DISPATCH_TIME_NOW, (int64_t) (timeoutMs * 1.0e6));
        dispatch_semaphore_wait (semaphore, deadline);
    }

private:
    dispatch_semaphore_t semaphore;
#else
    WakeSignal() { sem_init (&semaphore, 0, 0); }
    ~WakeSignal() { sem_destroy (&semaphore); }

    void post() noexcept { sem_post (&semaphore); }

    // Waits for a post or until timeoutMs has passed; a negative timeout waits for a post.
    void wait (double timeoutMs) noexcept
    {
        if (timeoutMs < 0)
        {
            while (sem_wait (&semaphore) != 0 && errno == EINTR) {}
            return;
        }

        timespec deadline {};
        clock_gettime (CLOCK_MONOTONIC, &deadline);
        const auto nanoseconds = (long long) (timeoutMs * 1.0e6);
        deadline.tv_sec += (time_t) (nanoseconds / 1000000000LL);
        deadline.tv_nsec += (long) (nanoseconds % 1000000000LL);

        if (deadline.tv_nsec >= 1000000000L)
        {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }

        while (sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline) != 0 && errno == EINTR) {}
    }

private:
    sem_t semaphore;
#endif

    JUCE_DECLARE_NON_COPYABLE (WakeSignal)
};

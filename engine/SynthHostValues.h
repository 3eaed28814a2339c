#pragma once

#include <array>
#include <atomic>

// The host's values of the synthesizer's words 17 to 68 (host parameters 0
// to 51) between the host's threads and the edit buffer.
//
// The edit buffer belongs to programDataLock, and the host's audio thread
// never waits for that. So each value also stands here, where any thread
// reads it without a lock: what the host reads back. Every writer of the
// words keeps it up to date under the lock (a value the host took in, the
// synthesizer's knob, a program replacing the buffer).
//
// A value the host sets while the lock is busy waits here, and the next
// thread that holds the lock (the next block, the next host value, the
// processor's timer on the message thread) takes it into the edit buffer and
// sends its controllers; a value waiting for a word keeps only the newest.
//
// Whatever writes the edit buffer before that takes place comes later than
// the value and wins: the synthesizer's own knob on the same word, or a
// whole program that replaces the buffer. The waiting value is dropped, and
// since its controllers had not gone out yet, the synthesizer, the edit
// buffer and the host agree on what replaced it.
//
// Threads: both lists are atomic. defer() runs on a host thread without the
// lock; every other writer holds programDataLock.
class SynthHostValues
{
public:
    static constexpr int numWords = 52;   // host parameters 0 to 51, words 17 to 68
    static constexpr int none = -1;

    SynthHostValues() noexcept
    {
        for (auto& value : waiting)
            value.store (none);
    }

    static bool holds (int hostParameterIndex) noexcept { return hostParameterIndex >= 0 && hostParameterIndex < numWords; }

    // Any thread; never blocks. The value the host reads back.
    int shownValue (int index) const noexcept { return shown[(size_t) index].load(); }

    // Any thread; never blocks. Whether a value may be waiting.
    bool anyWaiting() const noexcept { return mayWait.load(); }

    // A host thread that found programDataLock busy. The host reads raw back
    // at once; the edit buffer takes it when a thread next holds the lock.
    // The value is written before the note that it waits, so a pass that
    // takes the note finds it.
    void defer (int index, int raw) noexcept
    {
        shown[(size_t) index].store (raw);
        waiting[(size_t) index].store (raw);
        mayWait.store (true);
    }

    // Under programDataLock: whether any value may wait, and the note taken.
    bool takeAnyWaiting() noexcept { return mayWait.exchange (false); }

    // Under programDataLock: the value waiting for index, now taken, or none.
    int takeWaiting (int index) noexcept { return waiting[(size_t) index].exchange (none); }

    // Under programDataLock: the word holds raw, the host's own value.
    void show (int index, int raw) noexcept { shown[(size_t) index].store (raw); }

    // Under programDataLock: another writer put raw into the word; a value
    // still waiting is older and gives way. The waiting value goes first, so
    // a host value deferred at the same moment is never shown over raw
    // without also waiting to be taken.
    void supersede (int index, int raw) noexcept
    {
        waiting[(size_t) index].store (none);
        shown[(size_t) index].store (raw);
    }

private:
    std::array<std::atomic<int>, numWords> shown {};
    std::array<std::atomic<int>, numWords> waiting {};
    std::atomic<bool> mayWait { false };
};

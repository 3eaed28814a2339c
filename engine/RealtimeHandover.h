#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <type_traits>

// Hand-overs between the host's audio thread, the MIDI threads and the message
// thread. Nothing here allocates or locks after construction, so every
// operation marked "any thread" may run on the audio thread.

// A bounded first-in first-out queue for many producers and many consumers.
// Each slot carries a sequence number that says whose turn it is, so pushes
// from one thread come out in the order that thread made them. A full queue
// refuses the push instead of waiting.
template <typename Value>
class BoundedMpmcQueue
{
    static_assert (std::is_trivially_copyable_v<Value>, "values are copied in and out of the slots");

public:
    // capacity is rounded up to a power of two. Allocates; call off the audio thread.
    explicit BoundedMpmcQueue (uint32_t capacity)
        : mask (roundUpToPowerOfTwo (capacity) - 1),
          slots (new Slot[(size_t) mask + 1])
    {
        for (uint32_t i = 0; i <= mask; ++i)
            slots[i].sequence.store (i, std::memory_order_relaxed);
    }

    BoundedMpmcQueue (const BoundedMpmcQueue&) = delete;
    BoundedMpmcQueue& operator= (const BoundedMpmcQueue&) = delete;

    uint32_t capacity() const noexcept { return mask + 1; }

    // Any thread; never blocks. False when the queue is full.
    bool push (const Value& value) noexcept
    {
        auto position = enqueuePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& slot = slots[position & mask];
            const auto sequence = slot.sequence.load (std::memory_order_acquire);
            const auto lag = (int32_t) (sequence - position);

            if (lag == 0)
            {
                if (enqueuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    slot.value = value;
                    slot.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (lag < 0)
            {
                return false;
            }
            else
            {
                position = enqueuePosition.load (std::memory_order_relaxed);
            }
        }
    }

    // Any thread; never blocks. False when nothing is ready: the queue is empty,
    // or the oldest value's producer has claimed its slot but not yet filled it
    // (that value and the ones after it come out at the next call).
    bool pop (Value& value) noexcept
    {
        auto position = dequeuePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& slot = slots[position & mask];
            const auto sequence = slot.sequence.load (std::memory_order_acquire);
            const auto lag = (int32_t) (sequence - (position + 1));

            if (lag == 0)
            {
                if (dequeuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    value = slot.value;
                    slot.sequence.store (position + mask + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (lag < 0)
            {
                return false;
            }
            else
            {
                position = dequeuePosition.load (std::memory_order_relaxed);
            }
        }
    }

private:
    struct Slot
    {
        std::atomic<uint32_t> sequence { 0 };
        Value value {};
    };

    static uint32_t roundUpToPowerOfTwo (uint32_t n) noexcept
    {
        uint32_t size = 2;
        while (size < n && size < (1u << 30))
            size <<= 1;
        return size;
    }

    const uint32_t mask;
    std::unique_ptr<Slot[]> slots;
    alignas (64) std::atomic<uint32_t> enqueuePosition { 0 };
    alignas (64) std::atomic<uint32_t> dequeuePosition { 0 };
};

// A pointer that any thread may follow without a lock while one owner thread
// replaces it. After replace() returns, no thread still uses the old target,
// so the owner may delete it. Readers never wait; the owner waits for the
// readers that were already inside, which only hold the pointer for a moment.
template <typename Target>
class GuardedPointer
{
public:
    GuardedPointer() = default;
    GuardedPointer (const GuardedPointer&) = delete;
    GuardedPointer& operator= (const GuardedPointer&) = delete;

    // Any thread; never blocks. Calls use (Target&) when a target is set and
    // returns whether it did.
    template <typename Use>
    bool withTarget (Use&& use) const noexcept
    {
        readersInside.fetch_add (1, std::memory_order_seq_cst);
        auto* target = current.load (std::memory_order_seq_cst);

        if (target != nullptr)
            use (*target);

        readersInside.fetch_sub (1, std::memory_order_seq_cst);
        return target != nullptr;
    }

    // Owner thread only. Sets the new target (null allowed), waits until no
    // reader can still be using the old one, and returns the old one.
    Target* replace (Target* next) noexcept
    {
        auto* previous = exchange (next);
        waitForReaders();
        return previous;
    }

    // Owner thread only: replace() in two steps, for an owner that sets the
    // target under a lock of its own and waits for the readers outside it.
    // Sets the new target and returns the old one, which readers may still
    // be using until waitForReaders() has returned.
    Target* exchange (Target* next) noexcept { return current.exchange (next, std::memory_order_seq_cst); }

    // Owner thread only. Returns once no reader that may have found an
    // earlier target is still inside.
    void waitForReaders() const noexcept
    {
        while (readersInside.load (std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
    }

    // Owner thread only: the owner is the only writer, so its own read is exact.
    Target* get() const noexcept { return current.load (std::memory_order_relaxed); }

private:
    std::atomic<Target*> current { nullptr };
    mutable std::atomic<int> readersInside { 0 };
};

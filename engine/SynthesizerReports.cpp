/*
 * Keeps each parameter's latest reports in a ring of eight slots, each stamped with the
 * process-call count at the moment it was reported. takeHandBack searches a ring from newest to
 * oldest for a returning value and empties both the match and the older slots. forget empties
 * slots, and stands uses the stamp to decide whether a report has aged out.
 */
#include "engine/SynthesizerReports.h"

#include <juce_core/juce_core.h>

void SynthesizerReports::reported (int index, int raw) noexcept
{
    // Only raw values from 0 to 0xFFFE are taken, so the stored raw + 1 is never 0, which marks an
    // empty slot.
    if (! juce::isPositiveAndBelow (index, numParameters) || ! juce::isPositiveAndBelow (raw, 0xFFFF))
        return;

    auto& parameter = parameters[(size_t) index];
    const auto calls = processCalls.load (std::memory_order_relaxed);
    const auto next = parameter.next.load (std::memory_order_relaxed);
    // next is advanced by a plain load and store, so only one thread may record. For example, raw
    // 100 at call count 5 is stored as 5 << 32 | 101, and a ninth report overwrites the oldest.
    parameter.slots[next % slotsPerParameter].store ((uint64_t) calls << 32 | (uint32_t) (raw + 1));
    parameter.next.store (next + 1, std::memory_order_release);
}

void SynthesizerReports::forget (int index) noexcept
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    // next is left as it is, so later reports keep filling the ring in order.
    for (auto& slot : parameters[(size_t) index].slots)
        slot.store (0);
}

void SynthesizerReports::forget (int firstIndex, int count) noexcept
{
    for (int index = firstIndex; index < firstIndex + count; ++index)
        forget (index);
}

bool SynthesizerReports::stands (uint64_t slot, uint32_t calls) noexcept
{
    // A thread that read the count before the report was made sees none since.
    const auto callsSince = (uint32_t) juce::jmax (0, (int32_t) (calls - (uint32_t) (slot >> 32)));
    return callsSince < handBackCalls;
}

bool SynthesizerReports::takeHandBack (int index, int raw) noexcept
{
    if (! juce::isPositiveAndBelow (index, numParameters) || ! juce::isPositiveAndBelow (raw, 0xFFFF))
        return false;

    auto& parameter = parameters[(size_t) index];
    const auto calls = processCalls.load (std::memory_order_relaxed);
    const auto next = parameter.next.load (std::memory_order_acquire);

    // Newest first: the host returns what it was told in order, so a match
    // leaves the reports before it behind as well.
    for (uint32_t age = 1; age <= slotsPerParameter; ++age)
    {
        // next - age wraps around in unsigned arithmetic, and because 2^32 is a multiple of 8, the
        // slot index stays correct across the wrap.
        auto& slot = parameter.slots[(next - age) % slotsPerParameter];
        auto held = slot.load();

        if (held == 0 || (held & 0xFFFFFFFF) != (uint32_t) (raw + 1) || ! stands (held, calls))
            continue;

        // Because the slot is emptied by compare-exchange, only one thread can take a given
        // report; a thread that loses the race goes on to the older slots.
        if (! slot.compare_exchange_strong (held, 0))
            continue;

        for (uint32_t older = age + 1; older <= slotsPerParameter; ++older)
        {
            auto& olderSlot = parameter.slots[(next - older) % slotsPerParameter];
            auto olderHeld = olderSlot.load();

            if (olderHeld != 0)
                olderSlot.compare_exchange_strong (olderHeld, 0);
        }

        return true;
    }

    return false;
}

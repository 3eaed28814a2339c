#include "engine/SynthesizerReports.h"

void SynthesizerReports::reported (int index, int raw) noexcept
{
    if (! juce::isPositiveAndBelow (index, (int) parameters.size()))
        return;

    auto& parameter = parameters[(size_t) index];

    // The host is told a value that did not come from the synthesizer (an
    // edit on the panel): it stands until the host hands it back, and a host
    // value equal to an older report is the host's own.
    if (raw < 0)
    {
        for (auto& slot : parameter.slots)
            slot.store (0);

        return;
    }

    const auto now = juce::Time::getMillisecondCounter();
    const auto next = parameter.next.load (std::memory_order_relaxed);
    parameter.slots[next % slotsPerParameter].store ((uint64_t) now << 32 | (uint32_t) (raw + 1));
    parameter.next.store (next + 1, std::memory_order_release);
}

bool SynthesizerReports::takeHandBack (int index, int raw) noexcept
{
    if (! juce::isPositiveAndBelow (index, (int) parameters.size()) || raw < 0)
        return false;

    auto& parameter = parameters[(size_t) index];
    const auto now = juce::Time::getMillisecondCounter();
    const auto next = parameter.next.load (std::memory_order_acquire);

    // Newest first: the host returns what it was told in order, so a match
    // leaves the reports before it behind as well.
    for (uint32_t age = 1; age <= slotsPerParameter; ++age)
    {
        auto& slot = parameter.slots[(next - age) % slotsPerParameter];
        auto held = slot.load();

        if (held == 0 || now - (uint32_t) (held >> 32) > lifetimeMs || (uint32_t) held != (uint32_t) (raw + 1))
            continue;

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

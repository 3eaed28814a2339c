#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The values the plug-in reported to the host from the synthesizer (its
// knobs, wheels and selections). A VST3 host hands every value it was told
// back to the plug-in with one of its next blocks; by then the synthesizer
// may have moved on, so a returning value is recognised here and changes
// nothing, while a value the host sets itself (automation playback, its own
// editor) takes effect.
//
// A report stands for a hand-back only while the host can still be handing
// it back: among the values of the host's next two process calls (counted
// in calls, so that large blocks are covered as well as small ones). With
// no block at all after it (a host that flushes its values without audio
// hands them back at once) it stands for a second; a host that stops
// processing ends them all. Anything else that sets a parameter forgets its
// reports: a host value that took effect, a program, a restored state, a
// panel edit.
//
// Lock-free and without allocation: each parameter keeps its last few
// reports in atomic slots. The message thread (the automation drain)
// records; any thread, the audio thread among them, takes and forgets.
class SynthesizerReports
{
public:
    static constexpr int numParameters = 315;   // every host parameter
    static constexpr uint32_t slotsPerParameter = 8;
    static constexpr uint32_t handBackCalls = 2;
    static constexpr uint32_t lifetimeWithoutABlockMs = 1000;

    // Message thread: raw was reported for index, passed to the host now.
    void reported (int index, int raw) noexcept;

    // Any thread: index was set by something other than the synthesizer.
    void forget (int index) noexcept;
    void forget (int firstIndex, int count) noexcept;

    // Any thread. Whether raw for index returns a report that still stands;
    // if so that report and the older ones of the parameter (which the host
    // has passed by) are taken, so each returns only once.
    bool takeHandBack (int index, int raw) noexcept;

    // Audio thread, at the start of each block, processed or bypassed.
    void processCallBegins() noexcept { processCalls.fetch_add (1, std::memory_order_relaxed); }

    // Any thread: the host stopped processing; nothing it hands back from now
    // on is a report of before.
    void hostStoppedProcessing() noexcept { processCalls.fetch_add (handBackCalls, std::memory_order_relaxed); }

private:
    // A slot holds calls << 32 | ticks << 16 | (raw + 1), 0 when empty: the
    // process calls begun before the report, its time in ticks of 64 ms
    // (which wrap after some 70 minutes), and the value.
    static constexpr int tickShift = 6;
    static uint32_t ticksOf (uint32_t ms) noexcept { return (ms >> tickShift) & 0xFFFF; }

    struct Parameter
    {
        std::array<std::atomic<uint64_t>, slotsPerParameter> slots {};
        std::atomic<uint32_t> next { 0 };
    };

    bool stands (uint64_t slot, uint32_t calls, uint32_t nowMs) const noexcept;

    std::array<Parameter, numParameters> parameters;
    std::atomic<uint32_t> processCalls { 0 };
};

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
// What the host did decides how long a report stands for a hand-back. It
// stands among the values of the host's next two process calls (counted in
// calls, so that large blocks are covered as well as small ones), and only
// while the gesture it was reported in is open: the processor ends that
// gesture, and with it every report (allPassed), once the gesture-end delay
// has passed since the last report. By then the host has begun every block
// that could still hand an older report back, and a block it begins later
// hands back at most the last value it was told, the one the synthesizer
// holds, which changes nothing either way. So a host that stopped
// processing, however long ago and whether or not one block came after the
// knob, and a host back on its lane after a touch, however large its blocks,
// have their own values taken. A host that stops processing ends the reports
// as well. Anything else that sets a parameter forgets its reports: a host
// value that took effect, a program, a restored state, a panel edit.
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

    // Any thread: nothing the host hands back from now on is a report of
    // before (the gestures they came in ended, or the host stopped processing).
    void allPassed() noexcept { processCalls.fetch_add (handBackCalls, std::memory_order_relaxed); }

private:
    // A slot holds calls << 32 | (raw + 1), 0 when empty: the process calls
    // begun before the report (the count allPassed moves on as well), and
    // the value.
    struct Parameter
    {
        std::array<std::atomic<uint64_t>, slotsPerParameter> slots {};
        std::atomic<uint32_t> next { 0 };
    };

    static bool stands (uint64_t slot, uint32_t calls) noexcept;

    std::array<Parameter, numParameters> parameters;
    std::atomic<uint32_t> processCalls { 0 };
};

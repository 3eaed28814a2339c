#pragma once

#include "engine/MidiCntrState.h"

#include <array>
#include <atomic>
#include <cstdint>

// The values the plug-in reported to the host from the synthesizer (its
// knobs, wheels and selections). A VST3 host hands every value it was told
// back to the plug-in with a later block; by then the synthesizer may have
// moved on, so a returning value is recognised here and changes nothing,
// while a value the host sets itself (automation playback, its own editor)
// matches none and takes effect.
//
// The message thread (the automation drain) records; any host thread, the
// audio thread among them, takes. Lock-free and without allocation: each
// parameter keeps its last few reports in atomic slots.
class SynthesizerReports
{
public:
    // Message thread: raw was reported for index; below 0, a value of the plug-in's own was, and no report before it comes back.
    void reported (int index, int raw) noexcept;

    // Any thread. Whether raw for index returns a report younger than
    // lifetimeMs; if so that report and the older ones of the parameter
    // (which the host has passed by) are taken, so each returns only once.
    bool takeHandBack (int index, int raw) noexcept;

    // Long enough for a host to hand a value back with one of its next
    // blocks, short enough that a host value equal to an old report is not
    // mistaken for one.
    static constexpr uint32_t lifetimeMs = 1000;
    static constexpr uint32_t slotsPerParameter = 8;

private:
    // A slot holds time << 32 | (raw + 1), 0 when empty.
    struct Parameter
    {
        std::array<std::atomic<uint64_t>, slotsPerParameter> slots {};
        std::atomic<uint32_t> next { 0 };
    };

    std::array<Parameter, MidiCntrState::numHostParameters> parameters;
};

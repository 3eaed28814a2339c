#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The entry points of everything that reads outside input: the synthesizer's
// MIDI, its SysEx dumps, the files a user picks or the plug-in keeps, and the
// state chunks a host hands back. Each target feeds one input through the
// same public operations the framework, the host and the editor call, then
// checks what must hold whatever the input was; a broken rule aborts, so the
// fuzzer counts it as a crash and the replay test fails.
//
// The same targets run in two places: the libFuzzer programs under
// tests/fuzz/targets (clang, QUILLO_BUILD_FUZZERS) and the replay test of the
// normal suite, which feeds every kept seed and crash input through them.
//
// A target is made once per process and reused for every input; before each
// input it puts back what an earlier one changed, so an input does the same
// thing whenever it runs. HOME must be a folder of the caller's own: the
// targets read and write the settings folder under it. Message thread only.
namespace quillo::fuzz
{
class Target
{
public:
    virtual ~Target() = default;
    virtual void run (const uint8_t* data, size_t size) = 0;
};

struct TargetInfo
{
    const char* name;   // also the folder of its seeds and crash inputs
    std::unique_ptr<Target> (*create)();
};

// synth_midi_input, sysex_dialogue, bank_receive, program_files, settings_files,
// host_state.
extern const TargetInfo targets[];
extern const int numTargets;

const TargetInfo* findTarget (const char* name);

// A broken rule: prints what broke and aborts.
[[noreturn]] void fail (const char* what);

inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}
} // namespace quillo::fuzz

// One libFuzzer program per target of tests/fuzz/FuzzTargets.h; the build
// names the target with QUILLO_FUZZ_TARGET.

#include "fuzz/FuzzTargets.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
// Both live to the end of the process, held here so that the leak check at
// its exit finds them still referenced.
juce::ScopedJuceInitialiser_GUI* framework = nullptr;
quillo::fuzz::Target* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The targets read and write the settings folder under HOME: never a
    // user's own. Memory-backed where the system has it, since the files are
    // forced to disk at every save.
    static char shmTemplate[] = "/dev/shm/quillo-fuzz-home-XXXXXX";
    static char tmpTemplate[] = "/tmp/quillo-fuzz-home-XXXXXX";
    const char* home = mkdtemp (shmTemplate);

    if (home == nullptr)
        home = mkdtemp (tmpTemplate);

    if (home == nullptr)
        std::abort();

    setenv ("HOME", home, 1);

    // This thread becomes the message thread.
    framework = new juce::ScopedJuceInitialiser_GUI();

    const auto* info = quillo::fuzz::findTarget (QUILLO_FUZZ_TARGET);

    if (info == nullptr)
        std::abort();

    target = info->create().release();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    target->run (data, size);
    return 0;
}

#include "fuzz/FuzzTargets.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Every kept seed and every input that ever made a fuzz target fail, fed
// through the same targets with the suite's own compiler, so a fault a fuzz
// run found stays mended. A failing check aborts the test with its name on
// the error output, after the name of the input that broke it.

namespace
{
juce::Array<juce::File> inputsOf (const char* target)
{
    juce::Array<juce::File> inputs;

    for (const auto* kind : { "corpus", "crashes" })
    {
        const auto folder = juce::File (QUILLO_FUZZ_INPUTS_DIR).getChildFile (kind).getChildFile (target);

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            if (! entry.getFile().getFileName().startsWithChar ('.'))
                inputs.add (entry.getFile());
    }

    inputs.sort();
    return inputs;
}

class FuzzReplay : public ::testing::TestWithParam<int> {};

std::string targetName (const ::testing::TestParamInfo<int>& info) { return quillo::fuzz::targets[info.param].name; }
} // namespace

TEST_P (FuzzReplay, everySeedAndCrashInputRunsClean)
{
    const auto& info = quillo::fuzz::targets[GetParam()];
    const auto inputs = inputsOf (info.name);
    ASSERT_FALSE (inputs.isEmpty()) << "no seeds for " << info.name;

    auto target = info.create();

    for (const auto& input : inputs)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (input.loadFileAsData (bytes)) << input.getFullPathName();
        std::cerr << "replaying " << input.getFullPathName() << std::endl;
        target->run (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }
}

INSTANTIATE_TEST_SUITE_P (Targets, FuzzReplay, ::testing::Range (0, quillo::fuzz::numTargets), targetName);

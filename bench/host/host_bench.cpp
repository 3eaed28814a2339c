#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <fstream>
#include <string>

// Creating an instance as a host does, through the framework's VST3 hosting
// and the plug-in's VST3 wrapper: hosts create instances when they scan and
// on every project load. A small host of its own (the framework compiled with
// hosting), like the host tests; it never links our code.
//
// Besides the time, each reports what creating instances leaves resident
// (counters in MB): loading the bundle with its first instance, and one more
// instance of a loaded bundle. No window opens, so neither should pay for
// the window's artwork or fonts.

namespace
{
// Resident memory of this process, in kilobytes.
double residentKilobytes()
{
    std::ifstream status ("/proc/self/status");

    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6));

    return 0.0;
}

juce::PluginDescription describe (const juce::String& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle);
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

void createInstances (benchmark::State& state, const char* bundle)
{
    const auto beforeLoading = residentKilobytes();
    juce::VST3PluginFormat format;
    const auto description = describe (bundle);

    // The bundle stays loaded, as in a host that has scanned it.
    juce::String error;
    auto keepLoaded = format.createInstanceFromDescription (description, 44100.0, 512, error);

    if (keepLoaded == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    const auto withFirstInstance = residentKilobytes();

    {
        auto another = format.createInstanceFromDescription (description, 44100.0, 512, error);
        benchmark::DoNotOptimize (another.get());
        state.counters["instance_rss_mb"] = (residentKilobytes() - withFirstInstance) / 1024.0;
    }

    state.counters["bundle_and_instance_rss_mb"] = (withFirstInstance - beforeLoading) / 1024.0;

    for (auto _ : state)
    {
        auto instance = format.createInstanceFromDescription (description, 44100.0, 512, error);
        benchmark::DoNotOptimize (instance.get());

        state.PauseTiming();
        instance.reset();   // saves the settings and banks; not part of creation
        state.ResumeTiming();
    }
}
} // namespace

static void BM_CreateInstrumentThroughTheVst3Wrapper (benchmark::State& state) { createInstances (state, QUILLO_INSTRUMENT_VST3); }
BENCHMARK (BM_CreateInstrumentThroughTheVst3Wrapper)->Unit (benchmark::kMillisecond);

static void BM_CreateControlThroughTheVst3Wrapper (benchmark::State& state) { createInstances (state, QUILLO_CONTROL_VST3); }
BENCHMARK (BM_CreateControlThroughTheVst3Wrapper)->Unit (benchmark::kMillisecond);

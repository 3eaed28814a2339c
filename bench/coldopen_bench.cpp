// The first window of a process: the plug-in's first createEditor plus the
// first paint of the whole window, beside the smallest editor of the same
// framework (one label, one small picture) opened and painted the same way.
// The first opening costs what no later one does (decoding the pictures, the
// framework's first font use, the first scaling of the artwork), so every
// sample runs in a fresh process (quillo_coldopen_sample), the two kinds
// taking turns so that both see the same load.
//
// Reported per window size: the medians of both (plugin_ms, minimal_ms) and
// their ratio; the time column is the plug-in's mean. The machine's load
// moves single samples a lot, so compare medians of runs made back to back;
// QUILLO_COLDOPEN_SAMPLE names another build's helper to time that one.

#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
    // Milliseconds of one sample, or a negative value when it failed.
    double runSample (const char* kind, int width, int height)
    {
        juce::ChildProcess child;
        const auto helper = juce::SystemStats::getEnvironmentVariable ("QUILLO_COLDOPEN_SAMPLE", QUILLO_COLDOPEN_SAMPLE);

        if (! child.start (juce::StringArray { helper, kind, juce::String (width), juce::String (height) },
                           juce::ChildProcess::wantStdOut))
            return -1.0;

        const auto output = child.readAllProcessOutput();

        if (! child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
            return -1.0;

        juce::StringArray lines;
        lines.addLines (output.trim());
        return lines[lines.size() - 1].getLargeIntValue() / 1.0e6;
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
    }

    void coldOpen (benchmark::State& state)
    {
        const int width = (int) state.range (0), height = (int) state.range (1);

        // The settings and bank files exist, as on every opening but the very
        // first one a machine sees (which shows the connection check besides).
        {
            QuilloAudioProcessor writesTheSettings;
        }

        // Both programs read from disk once before anything is timed.
        runSample ("plugin", width, height);
        runSample ("minimal", width, height);

        std::vector<double> plugin, minimal;
        bool pluginFirst = true;

        for (auto _ : state)
        {
            double pluginMs = 0.0, minimalMs = 0.0;

            if (pluginFirst)
            {
                pluginMs = runSample ("plugin", width, height);
                minimalMs = runSample ("minimal", width, height);
            }
            else
            {
                minimalMs = runSample ("minimal", width, height);
                pluginMs = runSample ("plugin", width, height);
            }

            pluginFirst = ! pluginFirst;

            if (pluginMs < 0.0 || minimalMs < 0.0)
            {
                state.SkipWithError ("a sample process failed");
                return;
            }

            plugin.push_back (pluginMs);
            minimal.push_back (minimalMs);
            state.SetIterationTime (pluginMs / 1000.0);
        }

        const double pluginMedian = median (plugin), minimalMedian = median (minimal);
        state.counters["plugin_ms"] = pluginMedian;
        state.counters["minimal_ms"] = minimalMedian;
        state.counters["ratio"] = minimalMedian > 0.0 ? pluginMedian / minimalMedian : 0.0;
    }
}

// The smallest and the largest default window size, and one between.
BENCHMARK (coldOpen)
    ->Args ({ 978, 480 })
    ->Args ({ 1279, 628 })
    ->Args ({ 1505, 739 })
    ->Iterations (31)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

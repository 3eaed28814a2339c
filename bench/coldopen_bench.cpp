// The first window of a process: the plug-in's first createEditor plus the
// first paint of the whole window, beside the editor the same framework's
// plug-in template makes (bench/support/MinimalEditor.h), opened and painted
// the same way.
// The first opening costs what no later one does (decoding the pictures, the
// framework's first font use, the first scaling of the artwork), so every
// sample runs in a fresh process (quillo_coldopen_sample), the two kinds
// taking turns so that both see the same load.
//
// Reported per window size and display (pixels per point): the medians of
// both (plugin_ms, minimal_ms) and their ratio; the time column is the
// plug-in's mean. Beside them, the medians of a second window opened and
// painted in the same process (plugin_warm_ms, minimal_warm_ms): what is
// left once nothing is decoded or loaded for the first time. The machine's
// load moves single samples a lot, so compare medians of runs made back to
// back; QUILLO_COLDOPEN_SAMPLE names another build's helper to time that one.

#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
    struct Sample
    {
        double coldMs = -1.0, warmMs = -1.0;   // negative when the sample failed
    };

    // One sample: the first window of a fresh process, then a second one.
    Sample runSample (const char* kind, int width, int height, int pixelsPerPoint)
    {
        juce::ChildProcess child;
        const auto helper = juce::SystemStats::getEnvironmentVariable ("QUILLO_COLDOPEN_SAMPLE", QUILLO_COLDOPEN_SAMPLE);

        // One pixel per point is given as no argument, as a helper built before the argument existed takes it.
        juce::StringArray arguments { helper, kind, juce::String (width), juce::String (height) };

        if (pixelsPerPoint != 1)
            arguments.add (juce::String (pixelsPerPoint));

        if (! child.start (arguments, juce::ChildProcess::wantStdOut))
            return {};

        const auto output = child.readAllProcessOutput();

        if (! child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
            return {};

        juce::StringArray lines;
        lines.addLines (output.trim());

        // A helper built before the second window existed prints the first one's time alone.
        if (lines.size() < 2)
            return { lines[lines.size() - 1].getLargeIntValue() / 1.0e6, 0.0 };

        return { lines[lines.size() - 2].getLargeIntValue() / 1.0e6, lines[lines.size() - 1].getLargeIntValue() / 1.0e6 };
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
        const int pixelsPerPoint = (int) state.range (2);

        // The settings and bank files exist, as on every opening but the very
        // first one a machine sees (which shows the connection check besides).
        {
            QuilloAudioProcessor writesTheSettings;
        }

        // Both programs read from disk once before anything is timed.
        runSample ("plugin", width, height, pixelsPerPoint);
        runSample ("minimal", width, height, pixelsPerPoint);

        std::vector<double> plugin, minimal, pluginWarm, minimalWarm;
        bool pluginFirst = true;

        for (auto _ : state)
        {
            Sample pluginSample, minimalSample;

            if (pluginFirst)
            {
                pluginSample = runSample ("plugin", width, height, pixelsPerPoint);
                minimalSample = runSample ("minimal", width, height, pixelsPerPoint);
            }
            else
            {
                minimalSample = runSample ("minimal", width, height, pixelsPerPoint);
                pluginSample = runSample ("plugin", width, height, pixelsPerPoint);
            }

            pluginFirst = ! pluginFirst;

            if (pluginSample.coldMs < 0.0 || minimalSample.coldMs < 0.0)
            {
                state.SkipWithError ("a sample process failed");
                return;
            }

            plugin.push_back (pluginSample.coldMs);
            minimal.push_back (minimalSample.coldMs);
            pluginWarm.push_back (pluginSample.warmMs);
            minimalWarm.push_back (minimalSample.warmMs);
            state.SetIterationTime (pluginSample.coldMs / 1000.0);
        }

        const double pluginMedian = median (plugin), minimalMedian = median (minimal);
        state.counters["plugin_ms"] = pluginMedian;
        state.counters["minimal_ms"] = minimalMedian;
        state.counters["ratio"] = minimalMedian > 0.0 ? pluginMedian / minimalMedian : 0.0;
        state.counters["plugin_warm_ms"] = median (pluginWarm);
        state.counters["minimal_warm_ms"] = median (minimalWarm);
    }
}

// Width, height, pixels per point: the smallest and the largest default
// window size and one between, on displays with one and with two pixels per
// point; and a size that is no default one.
BENCHMARK (coldOpen)
    ->ArgNames ({ "width", "height", "pixels_per_point" })
    ->Args ({ 978, 480, 1 })
    ->Args ({ 1279, 628, 1 })
    ->Args ({ 1505, 739, 1 })
    ->Args ({ 978, 480, 2 })
    ->Args ({ 1279, 628, 2 })
    ->Args ({ 1505, 739, 2 })
    ->Args ({ 1100, 600, 1 })
    ->Iterations (31)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

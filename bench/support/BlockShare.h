#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

// The counters of a benchmark that times audio blocks one by one: the
// median, the 99.9th percentile and the slowest block, each as a percentage
// of the block's duration. A prefix tells apart the kinds of block one
// benchmark times.
inline void reportBlockShare (benchmark::State& state, std::vector<double>& blockSeconds, double blockDuration,
                              const std::string& prefix = {})
{
    if (blockSeconds.empty())
        return;

    std::sort (blockSeconds.begin(), blockSeconds.end());

    const auto percentOfBlock = [&] (double fraction)
    {
        return 100.0 * blockSeconds[(size_t) (fraction * (double) (blockSeconds.size() - 1))] / blockDuration;
    };

    state.counters[prefix + "median_%"] = percentOfBlock (0.5);
    state.counters[prefix + "p99.9_%"] = percentOfBlock (0.999);
    state.counters[prefix + "worst_%"] = percentOfBlock (1.0);
}

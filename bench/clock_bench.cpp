#include "bench/support/BlockShare.h"
#include "engine/ZQ_MidiClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
constexpr int sampleRate = 48000;

// The clock's share of one audio block at 48 kHz, transport running at
// 120 bpm round a four-bar loop (so wraps, the loop-end Stop and the
// Continue after each wrap are in the mix), clock on. Only the clock's own
// call is timed; the play-head record is advanced as a host would between
// blocks. Counters: block_share, the mean time as a fraction of the block's
// duration; worst_block_share, the slowest single block likewise.
void clockBlockRunning (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const double blockSeconds = (double) blockSize / sampleRate;

    ZQ_MidiClock clock;
    juce::MidiBuffer clockOut;
    clockOut.ensureSize (ZQ_MidiClock::clockOutBytes);

    juce::AudioPlayHead::CurrentPositionInfo record;
    record.isPlaying = true;
    record.isLooping = true;
    record.ppqLoopStart = 0.0;
    record.ppqLoopEnd = 16.0;
    const auto loopSamples = (std::int64_t) (record.ppqLoopEnd * 60.0 * sampleRate / record.bpm);

    std::int64_t sample = 0;
    std::vector<double> blockTimes;
    blockTimes.reserve ((size_t) state.max_iterations);

    for (auto _ : state)
    {
        record.ppqPosition = (double) sample * record.bpm / (60.0 * sampleRate);

        const auto start = std::chrono::steady_clock::now();
        clock.processBlock (record, blockSize, sampleRate, clockOut);
        benchmark::DoNotOptimize (clockOut.data.size());
        clockOut.clear();
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        state.SetIterationTime (seconds);
        blockTimes.push_back (seconds);

        sample += blockSize;

        if (sample >= loopSamples)
            sample -= loopSamples;
    }

    reportBlockShare (state, blockTimes, blockSeconds);
}

// The most work one block can ever be: a clock on every sample up to the
// per-block bound, with a jump (Stop and Song Position), the Continue and the
// loop-end Stop in the same block. This is the code's own worst case, free of
// the machine's interruptions that the slowest running block above may catch.
void clockBlockFullest (benchmark::State& state)
{
    ZQ_MidiClock clock;
    juce::MidiBuffer clockOut;
    clockOut.ensureSize (ZQ_MidiClock::clockOutBytes);

    juce::AudioPlayHead::CurrentPositionInfo record;
    record.bpm = 2.5 * sampleRate; // one clock per sample
    record.isPlaying = true;
    record.ppqPosition = 1000.0;
    record.isLooping = true;
    record.ppqLoopEnd = 1000.0 + 50.0 / 24.0;

    for (auto _ : state)
    {
        clock.wasPlaying = true;
        clock.lastPosition = 0.0;
        clock.pendingFlags = 0;
        clock.processBlock (record, (int) state.range (0), sampleRate, clockOut);
        benchmark::DoNotOptimize (clockOut.data.size());
        clockOut.clear();
    }
}

double largest (const std::vector<double>& values) { return *std::max_element (values.begin(), values.end()); }
} // namespace

BENCHMARK (clockBlockRunning)
    ->Arg (64)
    ->Arg (512)
    ->UseManualTime()
    ->Iterations (1 << 20)
    ->Unit (benchmark::kNanosecond)
    ->Repetitions (3)
    ->ComputeStatistics ("max", largest)
    ->ReportAggregatesOnly (true);

BENCHMARK (clockBlockFullest)->Arg (64)->Arg (512)->Unit (benchmark::kNanosecond);

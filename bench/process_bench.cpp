#include "bench/support/BlockShare.h"
#include "bench/support/ProcessorOnDiscardingOutput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// What one audio block costs the host's audio thread in processBlock, at
// 48 kHz with the transport running at 120 bpm, MIDI clock on and 32 host
// MIDI events per block passed to the synthesizer's output. Only the call
// itself is timed; the host's filling of the buffer and the play head are
// not. Counters: the median, the 99.9th percentile and the slowest block,
// each as a percentage of the block's duration.

namespace
{
constexpr double sampleRate = 48000.0;

struct RunningTransport : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (120.0);
        position.setPpqPosition ((double) sample * 120.0 / (60.0 * sampleRate));
        position.setIsPlaying (true);
        return position;
    }

    int64_t sample = 0;
};

// 32 events spread over the block: notes on and off, modulation and pitch bend.
void fillHostMidi (juce::MidiBuffer& midi, int blockSize, int block)
{
    midi.clear();

    for (int i = 0; i < 8; ++i)
    {
        const int at = (i * blockSize) / 8;
        const auto note = (juce::uint8) (48 + (block + i) % 24);
        const uint8_t messages[4][3] = { { 0x90, note, 100 }, { 0x80, (uint8_t) (note - 1), 0 },
                                         { 0xB0, 1, (uint8_t) ((block + i) & 0x7F) }, { 0xE0, 0, (uint8_t) (64 + i) } };

        for (const auto* message : messages)
            midi.addEvent (message, 3, at);
    }
}

// Blocks either back to back, which keeps the output's delivery thread busy
// beside the audio thread (the harder case), or one per block duration, as
// a host's audio device calls them.
void processBlockRunning (benchmark::State& state, bool inRealTime)
{
    const int blockSize = (int) state.range (0);
    const double blockSeconds = blockSize / sampleRate;

    ProcessorOnDiscardingOutput rig;
    auto& processor = rig.processor;
    auto& controllerState = processor.midiCntrState;
    controllerState.clockSend.store (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    RunningTransport transport;
    processor.setPlayHead (&transport);

    juce::AudioBuffer<float> audio (2, blockSize);
    audio.clear();
    juce::MidiBuffer midi;
    midi.ensureSize (2048);

    std::vector<double> blockTimes;
    blockTimes.reserve ((size_t) state.max_iterations);
    int block = 0;

    const auto blockDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration> (std::chrono::duration<double> (blockSeconds));
    auto nextBlock = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        fillHostMidi (midi, blockSize, block);

        if (inRealTime)
        {
            nextBlock += blockDuration;
            std::this_thread::sleep_until (nextBlock);
        }

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (audio, midi);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        state.SetIterationTime (seconds);
        blockTimes.push_back (seconds);
        transport.sample += blockSize;

        // Back to back, the port's queue is emptied between bursts, as real
        // time would.
        if (++block % 64 == 0 && ! inRealTime)
            while (rig.ports.lastOpened->getNumWaiting() > 0)
                std::this_thread::yield();
    }

    processor.setPlayHead (nullptr);
    processor.releaseResources();

    reportBlockShare (state, blockTimes, blockSeconds);
}

double largest (const std::vector<double>& values) { return *std::max_element (values.begin(), values.end()); }

void processBlockBackToBack (benchmark::State& state) { processBlockRunning (state, false); }
void processBlockInRealTime (benchmark::State& state) { processBlockRunning (state, true); }
} // namespace

BENCHMARK (processBlockBackToBack)
    ->Arg (64)
    ->Arg (512)
    ->UseManualTime()
    ->Iterations (20000)
    ->Unit (benchmark::kNanosecond)
    ->Repetitions (3)
    ->ComputeStatistics ("max", largest)
    ->ReportAggregatesOnly (true);

// About eight seconds of playing per repetition.
BENCHMARK (processBlockInRealTime)
    ->Args ({ 64 })->Iterations (6000)
    ->UseManualTime()
    ->Unit (benchmark::kNanosecond)
    ->Repetitions (3)
    ->ComputeStatistics ("max", largest)
    ->ReportAggregatesOnly (true);

BENCHMARK (processBlockInRealTime)
    ->Args ({ 512 })->Iterations (750)
    ->UseManualTime()
    ->Unit (benchmark::kNanosecond)
    ->Repetitions (3)
    ->ComputeStatistics ("max", largest)
    ->ReportAggregatesOnly (true);

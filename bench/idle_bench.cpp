#include "bench/support/DiscardingPorts.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// What instances that sit in a project doing nothing cost: the whole
// process's CPU time while the message thread runs a blocking loop, as a
// host's does (a loop that polls would hide the cost under its own), with no
// instance, one and sixteen, each prepared to play with its output open and
// no block processed. Built once per build: quillo_bench_idle (instrument)
// and quillo_bench_idle_control.
//
// Counters: cpu_ms_per_s, the CPU milliseconds the process spends per second
// of the loop (10 is one per cent of a core).

namespace juce
{
// The framework's blocking wait for the next message on Linux, the one its
// plug-in message thread runs on.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
double processCpuMs()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto ms = [] (const timeval& t) { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
    return ms (usage.ru_utime) + ms (usage.ru_stime);
}

// Runs the message loop, blocking between messages, for the time given: a
// thread of its own posts the one message that ends it.
void runBlockingLoop (std::chrono::milliseconds duration)
{
    bool finished = false;

    std::thread stopper ([&finished, duration]
    {
        std::this_thread::sleep_for (duration);
        juce::MessageManager::callAsync ([&finished] { finished = true; });
    });

    while (! finished)
        juce::dispatchNextMessageOnSystemQueue (false);

    stopper.join();
}

void BM_IdleInstancesInABlockingMessageLoop (benchmark::State& state)
{
    DiscardingPorts ports;
    const MidiPortLayer::ScopedOverride inPlace (ports);
    std::vector<std::unique_ptr<QuilloAudioProcessor>> instances;

    for (int i = 0; i < state.range (0); ++i)
    {
        auto& processor = *instances.emplace_back (std::make_unique<QuilloAudioProcessor>());
        processor.midiCntrState.midiPorts->updateDeviceList (false);
        processor.midiCntrState.open_Device (false, 0);
        processor.prepareToPlay (44100.0, 512);
    }

    // Whatever starting up posted is done before the measurement.
    runBlockingLoop (std::chrono::milliseconds (300));

    constexpr auto measured = std::chrono::milliseconds (3000);
    double cpuMs = 0.0, loopMs = 0.0;

    for (auto _ : state)
    {
        const auto cpuBefore = processCpuMs();
        const auto start = std::chrono::steady_clock::now();
        runBlockingLoop (measured);
        const auto elapsed = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        cpuMs += processCpuMs() - cpuBefore;
        loopMs += elapsed;
        state.SetIterationTime (elapsed / 1000.0);
    }

    state.counters["cpu_ms_per_s"] = loopMs > 0.0 ? cpuMs * 1000.0 / loopMs : 0.0;

    for (auto& processor : instances)
        processor->releaseResources();
}
} // namespace

BENCHMARK (BM_IdleInstancesInABlockingMessageLoop)
    ->ArgName ("instances")->Arg (0)->Arg (1)->Arg (16)
    ->Iterations (1)->Repetitions (3)->UseManualTime()->Unit (benchmark::kMillisecond);

#include "bench/support/ProcessorOnDiscardingOutput.h"
#include "engine/MidiCntrState.h"
#include "engine/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ConnectedState.h"
#include "support/SimulatedSynth.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

// A bank receive against the simulated synthesizer, which reads what the
// plug-in sends and answers at the MIDI wire rate, as a real one does. The
// wires set the pace, one program at a time: each request leaves right
// behind its bank select (13 bytes), and its dump (154 bytes) comes back, at
// 3,125 bytes per second both ways; 128 programs take 6.8 s. With Arg 1 the
// synthesizer echoes everything it reads, and the way back carries the
// echoes too. The receive is measured against the time one wire or the
// other carries something of it (wire_ms): what the wires cannot do faster.
// What the plug-in adds is its share: from the moment
// the last byte of a dump is handed to its input until its next request has
// left its output. The share includes the two virtual devices' own thread
// hand-overs, so it is an upper bound of the plug-in's own time.

using quillo::test::SimulatedSynth;
using quillo::test::VirtualMidiPortsInPlace;

namespace
{
bool isStoredProgramRequest (const std::vector<uint8_t>& bytes)
{
    return bytes.size() == 7 && bytes[0] == 0xF0 && bytes[4] == AutoBank::storedProgramRequestCommand;
}

void BM_BankReceiveAtWireRate (benchmark::State& benchState)
{
    VirtualMidiPortsInPlace ports;
    SimulatedSynth synth { ports.devices };

    SimulatedSynth::Faults faults;
    faults.pacedAtWireRate = true;
    faults.readsAtWirePace = true;
    faults.echo = benchState.range (0) != 0;
    synth.setFaults (faults);

    MidiCntrState state;
    state.InitializeMe();
    state.midiPorts->updateDeviceList (false);
    state.open_Device (false, 0);
    state.midiPorts->updateDeviceList (true);
    state.open_Device (true, 0);

    double shareSum = 0.0, shareMax = 0.0, receiveSum = 0.0, wireSum = 0.0;
    int shares = 0;
    int answersSoFar = 0;

    for (auto _ : benchState)
    {
        // The echo of the last run's end has crossed the wire.
        if (! synth.waitUntilIdle (5000))
        {
            benchState.SkipWithError ("the synthesizer is still sending");
            break;
        }

        synth.clearSent();
        synth.fromPlugin().clearReceived();

        quillo::test::startBankReceive (state, 2, MidiCntrState::receiveOneBankMode);

        answersSoFar += 128;

        if (! synth.waitForAnswers (answersSoFar, 30000) || ! synth.toPlugin().waitUntilDelivered (5000))
        {
            benchState.SkipWithError ("the bank receive stalled");
            break;
        }

        std::vector<double> dumpsHandedOver, requestsSent;

        for (const auto& delivery : synth.getSent())
            if (delivery.bytes.size() == AutoBank::storedProgramDumpSize)
                dumpsHandedOver.push_back (delivery.deliveredAtMs);

        for (const auto& message : synth.fromPlugin().getReceived())
            if (isStoredProgramRequest (message.bytes))
                requestsSent.push_back (message.deliveredAtMs);

        if (dumpsHandedOver.size() != 128 || requestsSent.size() != 128)
        {
            benchState.SkipWithError ("unexpected number of dumps or requests");
            break;
        }

        // Request p + 1 answers dump p.
        for (size_t p = 0; p + 1 < 128; ++p)
        {
            const double share = requestsSent[p + 1] - dumpsHandedOver[p];
            shareSum += share;
            shareMax = std::max (shareMax, share);
            ++shares;
        }

        // The time either wire carries something for the receive: the
        // selects and requests out, each from when the plug-in sent it or
        // the wire was free again, and the dumps and echoes back, each up to
        // when its last byte came. With echo the two wires carry at once
        // (the synthesizer echoes what it reads as it reads it), so the time
        // is that of both together, not the sum of their bytes.
        std::vector<std::pair<double, double>> busy;
        double outgoingFreeAtMs = 0.0;

        for (const auto& message : synth.fromPlugin().getReceived())
        {
            const double startMs = std::max (message.deliveredAtMs, outgoingFreeAtMs);
            outgoingFreeAtMs = startMs + (double) message.bytes.size() * SimulatedSynth::wireMsPerByte;

            if (message.deliveredAtMs >= requestsSent.front() && message.deliveredAtMs <= requestsSent.back())
                busy.push_back ({ startMs, outgoingFreeAtMs });
        }

        for (const auto& delivery : synth.getSent())
            if (delivery.deliveredAtMs > requestsSent.front() && delivery.deliveredAtMs <= dumpsHandedOver.back())
                busy.push_back ({ delivery.deliveredAtMs - (double) delivery.bytes.size() * SimulatedSynth::wireMsPerByte,
                                  delivery.deliveredAtMs });

        std::sort (busy.begin(), busy.end());
        double wireMs = 0.0, coveredUntilMs = -1.0e300;

        for (const auto& [startMs, endMs] : busy)
        {
            if (endMs <= coveredUntilMs)
                continue;

            wireMs += endMs - std::max (startMs, coveredUntilMs);
            coveredUntilMs = endMs;
        }

        receiveSum += dumpsHandedOver.back() - requestsSent.front();
        wireSum += wireMs;
        juce::Array<uint32_t> codes;
        state.takeUpdateCodes (codes);
    }

    if (shares > 0)
    {
        benchState.counters["share_ms_per_program"] = shareSum / shares;
        benchState.counters["share_ms_max"] = shareMax;
        benchState.counters["wire_ms"] = wireSum / (double) benchState.iterations();
        benchState.counters["receive_ms"] = receiveSum / (double) benchState.iterations();
        benchState.counters["plugin_share_of_wire"] = shareSum / wireSum;
        benchState.counters["receive_over_wire"] = receiveSum / wireSum - 1.0;
    }
}
BENCHMARK (BM_BankReceiveAtWireRate)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
} // namespace

//==============================================================================
// setParameter as a host calls it on its audio thread while automation plays
// back: a 14-bit pair, a switch and a touch value in turn, every call a change
// that leaves for the synthesizer. With Arg 1 the message thread meanwhile
// copies whole banks under programDataLock the way the editor does, the
// longest hold of the one lock setParameter takes. Counters: heap
// allocations per call (must stay 0), the median, the 99.9th percentile and
// the slowest call in microseconds.
namespace
{
void BM_SetParameterOnAudioThread (benchmark::State& benchState)
{
    const bool editorCopiesBanks = benchState.range (0) != 0;

    ProcessorOnDiscardingOutput rig;
    auto& processor = rig.processor;
    auto& state = processor.midiCntrState;
    state.touchCcNumbers[0].store (12);

    std::atomic<bool> stop { false };
    std::thread editor;

    if (editorCopiesBanks)
    {
        editor = std::thread ([&]
        {
            juce::MemoryBlock scratch (MidiCntrState::bankDataBytes);

            for (int n = 0; ! stop.load (std::memory_order_relaxed); ++n)
            {
                {
                    const juce::ScopedLock lock (state.programDataLock);
                    const auto& bank = state.banks.getUnchecked (n % 8)->bankData;
                    scratch.copyFrom (bank.getData(), 0, juce::jmin (bank.getSize(), scratch.getSize()));
                }

                // Back to back, but letting go between copies as the editor does.
                std::this_thread::yield();
            }
        });
    }

    const int indices[] = { 15, 41, 52 };
    std::vector<double> callTimes;
    callTimes.reserve (1u << 20);
    std::size_t allocations = 0;
    int call = 0;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    // Every path once, so nothing grows on first use.
    for (const int index : indices)
        processor.setParameter (index, 0.5f);

    for (auto _ : benchState)
    {
        const int index = indices[call % 3];
        const float value = (call / 3) % 2 == 0 ? 1.0f : 0.0f;

        const auto start = std::chrono::steady_clock::now();
        {
            AllocationCounter counter;
            processor.setParameter (index, value);
            allocations += counter.count();
        }
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        benchState.SetIterationTime (seconds);

        if (callTimes.size() < callTimes.capacity())
            callTimes.push_back (seconds);

        // The output's delivery thread empties its queue between blocks.
        if (++call % 256 == 0)
        {
            benchState.PauseTiming();
            while (rig.ports.lastOpened->getNumWaiting() > 0)
                std::this_thread::yield();
            benchState.ResumeTiming();
        }
    }

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    stop.store (true);

    if (editor.joinable())
        editor.join();

    if (! callTimes.empty())
    {
        std::sort (callTimes.begin(), callTimes.end());
        const auto at = [&] (double fraction) { return callTimes[(size_t) (fraction * (double) (callTimes.size() - 1))] * 1e6; };
        benchState.counters["allocations_per_call"] = (double) allocations / (double) call;
        benchState.counters["median_us"] = at (0.5);
        benchState.counters["p999_us"] = at (0.999);
        benchState.counters["max_us"] = callTimes.back() * 1e6;
    }
}
BENCHMARK (BM_SetParameterOnAudioThread)->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMicrosecond);
} // namespace

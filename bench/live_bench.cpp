#include "engine/MidiCntrState.h"
#include "support/ConnectedState.h"
#include "support/SimulatedSynth.h"

#include <benchmark/benchmark.h>

#include <algorithm>

// A bank receive against the simulated synthesizer, its output paced at the
// MIDI wire rate as a real one is. The wire sets the pace: 128 dumps of 154
// bytes at 3,125 bytes per second take 6.3 s. What the plug-in adds is its
// share: from the moment the last byte of a dump is handed to its input
// until its request for the next program has left its output. The share
// includes the two virtual devices' own thread hand-overs, so it is an
// upper bound of the plug-in's own time.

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

        receiveSum += dumpsHandedOver.back() - requestsSent.front();
        wireSum += 128.0 * AutoBank::storedProgramDumpSize * SimulatedSynth::wireMsPerByte;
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
BENCHMARK (BM_BankReceiveAtWireRate)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
} // namespace

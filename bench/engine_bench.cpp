#include "bench/support/DiscardingPorts.h"
#include "bench/support/ProcessorOnDiscardingOutput.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <thread>

// Engine costs that hosts and the audio thread feel: creating an instance
// (hosts create many while scanning), queueing an update code, and handing a
// message to the output from the audio thread.

namespace
{
struct NoCallback : public juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
};

struct SignallingListener : public MidiCntrStateListener
{
    void handle_Update (MidiCntrState*) override { signalled.store (true, std::memory_order_relaxed); }
    std::atomic<bool> signalled { false };
};

// A port control with the discarding output open, as the audio thread finds it.
struct OpenOutput
{
    OpenOutput()
    {
        ports.updateDeviceList (false);
        ports.openDevice (false, 0, callback);
    }

    // The delivery thread empties the queue between audio blocks.
    void waitUntilSent()
    {
        while (devices.lastOpened->getNumWaiting() > 0)
            std::this_thread::yield();
    }

    DiscardingPorts devices;
    NoCallback callback;
    MIDI_PORTS_Control ports { devices };
};
} // namespace

// With a bank data file already saved, as on every start but the first.
static void BM_ProcessorConstructionWithBankFile (benchmark::State& state)
{
    delete new QuilloAudioProcessor();

    for (auto _ : state)
    {
        auto processor = std::make_unique<QuilloAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());

        state.PauseTiming();
        processor.reset();  // saves the files; not part of construction
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ProcessorConstructionWithBankFile)->Unit (benchmark::kMillisecond);

// A host reopening a project: the whole state chunk (128 programs, the edit
// buffer, every parameter value) restored on the message thread, with the
// edit buffer's dump handed to an open output.
static void BM_RestoreFullState (benchmark::State& state)
{
    ProcessorOnDiscardingOutput rig;
    auto& processor = rig.processor;

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    juce::Array<uint32_t> codes;
    int restored = 0;

    for (auto _ : state)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

        if (++restored % 64 == 0)
        {
            state.PauseTiming();
            codes.clearQuick();
            processor.midiCntrState.takeUpdateCodes (codes);

            while (rig.ports.lastOpened->getNumWaiting() > 0)
                std::this_thread::yield();

            state.ResumeTiming();
        }
    }
}
BENCHMARK (BM_RestoreFullState)->Unit (benchmark::kMicrosecond);

// The framework's MIDI device lists, which the start-up reads to reopen the saved ports.
static void BM_MidiDeviceListing (benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (juce::MidiInput::getAvailableDevices());
        benchmark::DoNotOptimize (juce::MidiOutput::getAvailableDevices());
    }
}
BENCHMARK (BM_MidiDeviceListing)->Unit (benchmark::kMillisecond);

static void BM_QueueUpdateCode (benchmark::State& state)
{
    MidiCntrState controllerState;
    SignallingListener listener;
    controllerState.addListener (&listener);
    juce::Array<uint32_t> drained;
    drained.ensureStorageAllocated ((int) MidiCntrState::updateCodeCapacity);
    uint32_t queued = 0;

    for (auto _ : state)
    {
        controllerState.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_SYNTH_NOTE_ON, queued & 0x3FFF));

        // Drained long before the list is full, as an open editor would.
        if (++queued % 16384 == 0)
        {
            state.PauseTiming();
            drained.clearQuick();
            controllerState.takeUpdateCodes (drained);
            state.ResumeTiming();
        }
    }

    controllerState.removeListener (&listener);
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_QueueUpdateCode);

static void BM_AudioThreadControllerSend (benchmark::State& state)
{
    OpenOutput output;
    int sent = 0;

    for (auto _ : state)
    {
        output.ports.Send_CC (1, 7, sent & 0x7F);

        if (++sent % 512 == 0)
        {
            state.PauseTiming();
            output.waitUntilSent();
            state.ResumeTiming();
        }
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_AudioThreadControllerSend);

// One block's MIDI clock at 120 bpm and 48 kHz with 1024 samples: one clock,
// and a block with a clock every 40 samples for a dense case.
static void BM_AudioThreadBlockSend (benchmark::State& state)
{
    OpenOutput output;
    juce::MidiBuffer block;
    const auto messagesPerBlock = (int) state.range (0);

    for (int i = 0; i < messagesPerBlock; ++i)
        block.addEvent (juce::MidiMessage::midiClock(), i * 40);

    int blocks = 0;

    for (auto _ : state)
    {
        output.ports.sendBlock (block, MidiOutputPort::now(), 48000.0);

        if (++blocks % 64 == 0)
        {
            state.PauseTiming();
            output.waitUntilSent();
            state.ResumeTiming();
        }
    }

    state.SetItemsProcessed (state.iterations() * messagesPerBlock);
}
BENCHMARK (BM_AudioThreadBlockSend)->Arg (1)->Arg (24);

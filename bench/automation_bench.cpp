#include "bench/support/BlockShare.h"
#include "bench/support/ProcessorOnDiscardingOutput.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Host automation on the audio thread while the program data is busy. One
// 64-sample block at 48 kHz per block period, as a host's audio device calls
// them; before each block the host's automation of one parameter is applied
// the VST3 wrapper's way (getParameter, then setParameter when the value
// differs). Meanwhile a MIDI input thread stores a bank receive's dumps one
// after another and the message thread saves the host's state over and
// over, both under the program data's lock.
//
// Every period times three things on the audio thread in turn: a block that
// automates a synthesizer parameter (0 to 51, the edit buffer's words), a
// block that automates a controller parameter (which never touches the
// program data), and a fixed amount of arithmetic, which shows the
// machine's own noise. Counters per kind: the median, the 99.9th percentile
// and the slowest, each as a percentage of the block's duration.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
constexpr int firstAutomatedController = MidiCntrState::firstControllerHostParameter + 20;

// About as long as one block of processBlock; nothing in it waits.
double fixedWork()
{
    volatile double sink = 0.0;
    double x = 1.0;

    for (int i = 0; i < 4000; ++i)
        x = x * 1.0000001 + 0.5 / (x + 1.0);

    sink = x;
    return sink;
}

// A stored-program dump of the synthesizer for one program.
juce::MidiMessage storedProgramDump (const AutoBank& bank, int program)
{
    const auto dump = bank.Export_Syx_Bank_Rom_MB (program, program, 0);
    return juce::MidiMessage (dump.getData(), (int) dump.getSize());
}

void BM_AutomationWhileProgramDataIsBusy (benchmark::State& benchState)
{
    ProcessorOnDiscardingOutput rig;
    auto& processor = rig.processor;
    auto& state = processor.midiCntrState;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    std::vector<juce::MidiMessage> dumps;

    for (int program = 0; program < AutoBank::numSlots; ++program)
        dumps.push_back (storedProgramDump (*state.banks[2], program));

    const double blockSeconds = blockSize / sampleRate;
    const int periods = (int) benchState.range (0);
    std::vector<double> synthTimes, controllerTimes, workTimes;
    synthTimes.reserve ((size_t) periods);
    controllerTimes.reserve ((size_t) periods);
    workTimes.reserve ((size_t) periods);

    for (auto _ : benchState)
    {
        std::atomic<bool> audioDone { false };

        // The synthesizer's answers, back to back.
        std::thread midiInput ([&]
        {
            for (size_t n = 0; ! audioDone.load (std::memory_order_relaxed); ++n)
            {
                state.handleIncomingMidiMessage (nullptr, dumps[n % dumps.size()]);
                std::this_thread::yield();
            }
        });

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            midi.ensureSize (2048);

            const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (std::chrono::duration<double> (blockSeconds));
            auto next = std::chrono::steady_clock::now();

            JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

            const auto automatedBlock = [&] (int index, float value)
            {
                buffer.clear();
                midi.clear();
                const auto start = std::chrono::steady_clock::now();

                if (processor.getParameter (index) != value)
                    processor.setParameter (index, value);

                processor.processBlock (buffer, midi);
                return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            };

            for (int block = 0; block < periods; ++block)
            {
                next += period;
                std::this_thread::sleep_until (next);

                // Each parameter's value changes at each of its turns. The two
                // kinds take turns at going first, so that neither alone pays
                // for waking the output's delivery thread.
                const float synthValue = (block / 52) % 2 == 0 ? 1.0f : 0.0f;
                const float controllerValue = (block / 8) % 2 == 0 ? 1.0f : 0.0f;
                const auto synthBlock = [&] { synthTimes.push_back (automatedBlock (block % 52, synthValue)); };
                const auto controllerBlock = [&] { controllerTimes.push_back (automatedBlock (firstAutomatedController + block % 8, controllerValue)); };

                if (block % 2 == 0)
                    synthBlock(), controllerBlock();
                else
                    controllerBlock(), synthBlock();

                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize (fixedWork());
                workTimes.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
            }

            JUCE_END_IGNORE_WARNINGS_GCC_LIKE

            audioDone.store (true);
        });

        // The message thread: a bank receive whenever none runs, and state saves.
        juce::MemoryBlock chunk;

        while (! audioDone.load())
        {
            if (! state.transferRun->isActive())
                state.transferRun->startBankTransfer (MidiCntrState::receiveOneBankMode, 2);

            chunk.reset();
            processor.getStateInformation (chunk);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        audio.join();
        midiInput.join();

        if (state.transferRun->isActive())
            state.transferRun->cancel();
    }

    processor.releaseResources();

    reportBlockShare (benchState, synthTimes, blockSeconds, "synth_");
    reportBlockShare (benchState, controllerTimes, blockSeconds, "controller_");
    reportBlockShare (benchState, workTimes, blockSeconds, "fixedWork_");
}
} // namespace

// 6,000 periods: eight seconds of playing per repetition.
BENCHMARK (BM_AutomationWhileProgramDataIsBusy)
    ->Arg (6000)
    ->Iterations (1)
    ->Repetitions (3)
    ->UseRealTime()
    ->Unit (benchmark::kMillisecond);

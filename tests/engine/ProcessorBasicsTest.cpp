/*
 * Checks a QuilloAudioProcessor's fixed answers and the state its constructor sets up, then what
 * prepareToPlay and releaseResources reset. It also tests sample-rate indexing, creation and
 * destruction on a foreign thread, the delay of audio in bypass, and the default editor size for a
 * given screen width. EngineTestEnvironment is kept as a fixture member for the duration of each
 * test, apart from the editor-size test, which needs no processor.
 */
#include "engine/PluginProcessor.h"
#include "support/EngineTestEnvironment.h"
#include "support/HostRecorder.h"

#include <gtest/gtest.h>

#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
class ProcessorBasics : public ::testing::Test
{
protected:
    quillo::test::EngineTestEnvironment environment;
};
} // namespace

TEST_F (ProcessorBasics, fixedAnswersAreTheSameInBothBuilds)
{
    QuilloAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Talisar Quillo");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.silenceInProducesSilenceOut());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getInputChannelName (0), "1");
    EXPECT_EQ (processor.getOutputChannelName (1), "2");
    EXPECT_TRUE (processor.isInputChannelStereoPair (0));
    EXPECT_TRUE (processor.isOutputChannelStereoPair (3));
    EXPECT_EQ (processor.getNumPrograms(), 128);
    EXPECT_TRUE (processor.hasEditor());
}

TEST_F (ProcessorBasics, constructionStartsTheControllerState)
{
    QuilloAudioProcessor processor;
    auto& state = processor.midiCntrState;

    // Eight banks and 92 settings come from the constructor alone; controllerValues[64] starts at
    // 100, not 0.
    EXPECT_EQ (state.banks.size(), 8);
    EXPECT_NE (state.editBank, nullptr);
    EXPECT_NE (state.handlerComp, nullptr);
    EXPECT_NE (state.midiPorts, nullptr);
    EXPECT_EQ (state.settings.size(), 92);
    EXPECT_EQ (processor.controllerValues[64].load(), 100);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    for (const auto& flag : processor.gestureActive)
        ASSERT_EQ (flag.load(), 0);
}

TEST_F (ProcessorBasics, sampleRateIsTruncatedAndIndexed)
{
    // The rate is floored before indexing, so 48000.7 stores 48000 and index 1. Both 32000 and
    // 44100 give index 0.
    const std::pair<double, int> rates[] = { { 44100.0, 0 }, { 32000.0, 0 }, { 48000.0, 1 }, { 48000.7, 1 },
                                             { 88200.0, 2 }, { 96000.0, 3 }, { 176400.0, 4 }, { 192000.0, 5 } };
    QuilloAudioProcessor processor;

    for (const auto& [rate, index] : rates)
    {
        processor.prepareToPlay (rate, 256);
        EXPECT_EQ (processor.midiCntrState.sampleRate.load(), std::floor (rate)) << rate;
        EXPECT_EQ (processor.midiCntrState.sampleRateIndex.load(), index) << rate;
    }

    EXPECT_EQ (processor.midiCntrState.blockSize.load(), 256);
    // After prepareToPlay the reported latency equals the block size, here 256 samples.
    EXPECT_EQ (processor.getLatencySamples(), 256);
    processor.releaseResources();
}

TEST_F (ProcessorBasics, preparingClearsTheHostNoteTableAndNoteBuffer)
{
    QuilloAudioProcessor processor;
    auto& state = processor.midiCntrState;

    // Leaves stale entries so the test can prove that both prepareToPlay and releaseResources
    // clear all 128 note states and empty the host MIDI buffer.
    state.noteStates.set (60, 1);
    state.hostMidiOut.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5);
    processor.prepareToPlay (48000.0, 512);

    ASSERT_EQ (state.noteStates.size(), 128);
    EXPECT_TRUE (std::all_of (state.noteStates.begin(), state.noteStates.end(), [] (uint8_t n) { return n == 0; }));
    EXPECT_TRUE (state.hostMidiOut.isEmpty());

    state.noteStates.set (3, 1);
    state.hostMidiOut.addEvent (juce::MidiMessage::noteOff (1, 60), 5);
    processor.releaseResources();
    EXPECT_EQ (state.noteStates[3], 0);
    EXPECT_TRUE (state.hostMidiOut.isEmpty());
}

#if ! QUILLO_CONTROL_BUILD
TEST_F (ProcessorBasics, preparingMakesTheClockFollowItsSwitch)
{
    QuilloAudioProcessor processor;

    // The clock's enabled flag follows clockSend only when prepareToPlay or releaseResources runs,
    // not when clockSend is stored.
    processor.midiCntrState.clockSend.store (false);
    processor.prepareToPlay (44100.0, 512);
    EXPECT_FALSE (processor.midiClock.enabled);

    processor.midiCntrState.clockSend.store (true);
    processor.releaseResources();
    EXPECT_TRUE (processor.midiClock.enabled);
}
#endif

TEST_F (ProcessorBasics, anInstanceMadeOnAHostsOwnThreadStillPassesItsAutomationToTheHost)
{
    std::unique_ptr<QuilloAudioProcessor> processor;
    // Creates the processor on a thread that is not the message thread, as some hosts do, and
    // later destroys it on another such thread.
    std::thread ([&processor] { processor = std::make_unique<QuilloAudioProcessor>(); }).join();

    // The message thread's next turn joins the processor to its queue.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    quillo::test::HostRecorder host;
    processor->addListener (&host);

    // SendParam queues the automation value; dispatchPendingMessages delivers it, and the host
    // must see exactly one value.
    processor->midiCntrState.handlerComp->SendParam (MidiCntrState::firstControllerHostParameter + 1, 0.5f);
    processor->midiCntrState.handlerComp->dispatchPendingMessages();
    EXPECT_EQ (host.valuesOf (MidiCntrState::firstControllerHostParameter + 1).size(), 1u);

    processor->removeListener (&host);
    std::thread ([&processor] { processor.reset(); }).join();
}

TEST_F (ProcessorBasics, bypassedAudioIsDelayedByTheReportedLatency)
{
    QuilloAudioProcessor processor;
    processor.enableAllBuses();
    processor.setRateAndBufferSizeDetails (48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    ASSERT_EQ (processor.getLatencySamples(), 64);

    // Three blocks of a ramp through the bypass come out one block later,
    // the first block silent.
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;

    for (int block = 0; block < 3; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 64; ++i)
                audio.setSample (channel, i, (float) (block * 64 + i + 1) * (channel == 0 ? 1.0f : -1.0f));

        processor.processBlockBypassed (audio, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (audio.getSample (channel, i), block == 0 ? 0.0f : (float) ((block - 1) * 64 + i + 1) * (channel == 0 ? 1.0f : -1.0f))
                    << "block " << block << " channel " << channel << " sample " << i;
    }
}

TEST (ProcessorEditorSize, followsTheMainDisplayWidth)
{
    // Widths below 1030 give 978 by 480, and each threshold (1030, 1160, 1290, 1410) moves up one
    // size. An unknown width gets the largest size.
    const std::pair<std::optional<int>, juce::Point<int>> sizes[] = {
        { 800, { 978, 480 } },    { 1029, { 978, 480 } },   { 1030, { 1128, 554 } }, { 1159, { 1128, 554 } },
        { 1160, { 1279, 628 } },  { 1289, { 1279, 628 } },  { 1290, { 1354, 665 } }, { 1409, { 1354, 665 } },
        { 1410, { 1505, 739 } },  { 2560, { 1505, 739 } },  { std::nullopt, { 1505, 739 } },
    };

    for (const auto& [width, size] : sizes)
        EXPECT_EQ (QuilloAudioProcessor::defaultEditorSize (width), size) << width.value_or (-1);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

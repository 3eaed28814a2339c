#include "support/ConnectedProcessor.h"
#include "support/HostRecorder.h"

#include <gtest/gtest.h>

#include <thread>

// The host's program and bank selection as a host drives it: the values the
// plug-in hands the host, what the host hands back, and parameter changes
// taken over one by one before a block.

using quillo::test::ConnectedProcessor;
using Bytes = ConnectedProcessor::Bytes;

namespace
{
constexpr int bankParameter = MidiCntrState::bankHostParameter;
constexpr int programParameter = MidiCntrState::programHostParameter;

void markSlot (MidiCntrState& state, int bank, int program)
{
    for (int word = 0; word < AutoBank::recordWords; ++word)
        state.banks[bank]->setSlotWord (program, word, (juce::uint16) (bank * 1000 + program * 3 + word));
}

juce::Array<juce::uint16> editBuffer (MidiCntrState& state)
{
    const juce::ScopedLock lock (state.programDataLock);
    return state.editBank->patch;
}
} // namespace

TEST (HostSelection, bankHFromTheSynthesizerSurvivesTheHostsEchoAndTheNextProgramSelectsIt)
{
    ConnectedProcessor connected;
    auto& processor = connected.processor;
    auto& state = processor.midiCntrState;
    quillo::test::HostRecorder host;
    processor.addListener (&host);

    // The synthesizer selects bank H; the host is told of it on the message thread.
    state.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 32, 7));
    state.handlerComp->dispatchPendingMessages();

    const auto told = host.valuesOf (bankParameter);
    ASSERT_EQ (told.size(), 1u);
    EXPECT_GE (told[0], 0.0f);
    EXPECT_LE (told[0], 1.0f);

    // The host hands the value back as it keeps it, then selects a program.
    processor.setParameter (bankParameter, told[0]);
    EXPECT_EQ (state.selectedBank.load(), 7);
    connected.takeSent();

    processor.setParameter (programParameter, 5.0f / 127.0f);

    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 0x00, 0x00 }, { 0xB0, 0x20, 0x07 }, { 0xC0, 0x05 } }));
    processor.removeListener (&host);
}

TEST (HostSelection, bankAndProgramSetBeforeOneBlockSelectTheSameProgramInEitherOrder)
{
    for (const bool programFirst : { true, false })
    {
        ConnectedProcessor connected;
        auto& processor = connected.processor;
        auto& state = processor.midiCntrState;
        markSlot (state, 3, 20);
        connected.takeSent();

        // As a host's audio callback does it: the block's parameter changes,
        // then the block.
        std::thread audioThread ([&]
                                 {
                                     if (programFirst)
                                         processor.setParameter (programParameter, 20.0f / 127.0f);

                                     processor.setParameter (bankParameter, 3.0f / 6.0f);

                                     if (! programFirst)
                                         processor.setParameter (programParameter, 20.0f / 127.0f);

                                     juce::MidiBuffer midi;
                                     connected.process (midi);
                                 });
        audioThread.join();

        EXPECT_EQ (editBuffer (state), state.banks[3]->getSlotRecord (20)) << (programFirst ? "program first" : "bank first");
        EXPECT_EQ (connected.takeSent (MidiOutputPort::now() + 1000.0),
                   (Bytes { { 0xB0, 0x00, 0x00 }, { 0xB0, 0x20, 0x03 }, { 0xC0, 20 } }))
            << (programFirst ? "program first" : "bank first");
    }
}

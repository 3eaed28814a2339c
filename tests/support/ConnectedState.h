#pragma once

#include "engine/MidiCntrState.h"
#include "engine/PluginProcessor.h"
#include "support/EngineTestEnvironment.h"
#include "support/SentMessages.h"

#include <vector>

namespace quillo::test
{
// Starts a bank receive as the bank panel's MIDI menu does: the transfer
// run selects the bank, then asks for program 0. Mode 0 receives the one
// bank, mode 50 every bank from it up to G.
inline void startBankReceive (MidiCntrState& state, int bank, int mode)
{
    state.transferRun->startBankTransfer (mode, bank);
}

// A started controller state, alone or inside a processor, whose input and
// output are open on two virtual devices named "Synth": for tests that look
// at the bytes the state sends and the codes and automation it queues.
//
//     ConnectedState connected;
//     connected.state.SEND_BANKch (1, 6);
//     EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 6 } }));
class SynthPortsFixture
{
public:
    using Bytes = std::vector<std::vector<uint8_t>>;

    struct Post
    {
        int index;
        float value;
        HandlerComp::PostOrigin origin;
    };

    // Everything the state sent so far, in order.
    Bytes takeSent() { return takeSentThrough (*connected->midiPorts, toSynth); }

    juce::Array<uint32_t> takeCodes()
    {
        juce::Array<uint32_t> codes;
        connected->takeUpdateCodes (codes);
        return codes;
    }

    std::vector<Post> takePosts()
    {
        juce::Array<float> values;
        juce::Array<int> indices;
        juce::Array<HandlerComp::PostOrigin> origins;
        connected->handlerComp->takePending (values, indices, origins);

        std::vector<Post> posts;

        for (int i = 0; i < values.size(); ++i)
            posts.push_back ({ indices[i], values[i], origins[i] });

        return posts;
    }

    // What the synthesizer sends, handed over as the input thread would.
    void receive (const std::vector<uint8_t>& bytes)
    {
        connected->handleIncomingMidiMessage (nullptr, juce::MidiMessage (bytes.data(), (int) bytes.size()));
    }

    EngineTestEnvironment environment;
    VirtualMidiPorts::OutputDevice& toSynth { environment.devices().addOutput ("Synth") };
    VirtualMidiPorts::InputDevice& fromSynth { environment.devices().addInput ("Synth") };

protected:
    void connect (MidiCntrState& state)
    {
        connected = &state;
        state.midiPorts->updateDeviceList (false);
        state.open_Device (false, 0);
        state.midiPorts->updateDeviceList (true);
        state.open_Device (true, 0);
    }

private:
    MidiCntrState* connected = nullptr;
};

struct ConnectedState : public SynthPortsFixture
{
    ConnectedState()
    {
        state.InitializeMe();
        connect (state);
    }

    MidiCntrState state;
};

struct ConnectedProcessor : public SynthPortsFixture
{
    ConnectedProcessor() { connect (state); }

    QuilloAudioProcessor processor;
    MidiCntrState& state { processor.midiCntrState };
};
} // namespace quillo::test

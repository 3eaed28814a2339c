#pragma once

#include "engine/PluginProcessor.h"
#include "support/EngineTestEnvironment.h"
#include "support/SentMessages.h"

#include <vector>

namespace quillo::test
{
// A processor whose synthesizer output is open on a virtual device "Synth",
// prepared as a host prepares it, for tests that run blocks and look at what
// reaches the synthesizer.
//
//     ConnectedProcessor connected;
//     juce::MidiBuffer midi;
//     midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
//     connected.process (midi);
//     EXPECT_EQ (connected.takeSent().size(), 1u);
struct ConnectedProcessor
{
    using Bytes = std::vector<std::vector<uint8_t>>;

    explicit ConnectedProcessor (double sampleRate = 48000.0, int blockSize = 512)
    {
        auto& state = processor.midiCntrState;
        state.midiPorts->updateDeviceList (false);
        state.open_Device (false, 0);
        prepare (sampleRate, blockSize);
    }

    // What a host does before it plays: the rate and block size, then prepareToPlay.
    void prepare (double sampleRate, int blockSize)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // One block of numSamples silent stereo samples with this MIDI.
    void process (juce::MidiBuffer& midi, int numSamples = 512)
    {
        audio.setSize (2, numSamples, false, false, true);
        audio.clear();
        processor.processBlock (audio, midi);
    }

    // Everything sent so far that is due by markerDueMs, in order.
    Bytes takeSent (double markerDueMs = MidiOutputPort::now())
    {
        return takeSentThrough (*processor.midiCntrState.midiPorts, toSynth, markerDueMs);
    }

    juce::Array<uint32_t> takeCodes()
    {
        juce::Array<uint32_t> codes;
        processor.midiCntrState.takeUpdateCodes (codes);
        return codes;
    }

    EngineTestEnvironment environment;
    VirtualMidiPorts::OutputDevice& toSynth { environment.devices().addOutput ("Synth") };
    QuilloAudioProcessor processor;
    juce::AudioBuffer<float> audio;
};
} // namespace quillo::test

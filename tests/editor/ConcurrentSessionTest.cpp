#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "support/EngineTestEnvironment.h"
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A whole session at once: the musician plays the synthesizer (knobs,
// programs, dumps) on the MIDI input thread, the host automates parameters
// on its own thread, the audio thread processes blocks with host MIDI, and
// the plug-in window is open and follows everything on the message thread.
// Nothing here checks values that depend on the interleaving; the point is
// that every thread keeps to its hand-over, which ThreadSanitizer checks when
// the tests are built with it (scripts/check-sanitizers.sh).
TEST (ConcurrentSession, synthesizerHostAudioAndWindowRunTogether)
{
    quillo::test::EngineTestEnvironment environment;
    quillo::test::SimulatedSynth synth { environment.devices() };
    QuilloAudioProcessor processor;
    auto& state = processor.midiCntrState;
    state.splashShown = true;
    state.midiPorts->updateDeviceList (false);
    state.open_Device (false, 0);
    state.midiPorts->updateDeviceList (true);
    state.open_Device (true, 0);

    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    // Each side does a fixed amount of work, so the session ends by itself.
    std::atomic<int> threadsDone { 0 };

    auto hostThread = std::thread ([&]
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        for (int n = 0; n < 1000; ++n)
        {
            processor.setParameter (n % 56, (float) (n % 9) / 8.0f);
            processor.setParameter (57 + n % 128, (float) (n % 5) / 4.0f);
            (void) processor.getParameter (n % 315);
            (void) processor.getParameterText (n % 56);
        }
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
        ++threadsDone;
    });

    auto audioThread = std::thread ([&]
    {
        juce::AudioBuffer<float> audio (2, 256);
        juce::MidiBuffer midi;

        for (int n = 0; n < 150; ++n)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + n % 24, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, n % 128), 16);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, (n * 97) % 16384), 32);

            if (n % 50 == 0)
                midi.addEvent (juce::MidiMessage::programChange (1, n % 128), 64);

            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + n % 24), 128);
            audio.clear();
            processor.processBlock (audio, midi);
        }

        ++threadsDone;
    });

    // The synthesizer's side: its transmitter thread hands everything to the
    // plug-in's input thread.
    for (int n = 0; n < 80; ++n)
    {
        synth.sendKnob (17 + n % 52, n % 200);
        synth.sendNoteOn (60 + n % 12, 90);
        synth.sendNoteOff (60 + n % 12);

        if (n % 10 == 0)
            synth.sendProgramChange (n % 128);

        if (n % 20 == 0)
        {
            synth.sendEditBufferDump();
            synth.sendStoredProgramDump (n % 128);
        }
    }

    // The message thread runs the window and the processor's timer until the
    // host's and the audio thread's work is done, then until the
    // synthesizer's side is quiet or two seconds have passed (an open window
    // may keep talking to the synthesizer).
    while (threadsDone.load() < 2)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        processor.timerCallback();
    }

    hostThread.join();
    audioThread.join();

    const auto quietDeadline = juce::Time::getMillisecondCounterHiRes() + 2000;

    while (! synth.waitUntilIdle (1) && juce::Time::getMillisecondCounterHiRes() < quietDeadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        processor.timerCallback();
    }

    EXPECT_EQ (state.listeners.size(), 1) << "the open window listens to the state throughout";

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    EXPECT_EQ (state.listeners.size(), 0);
    processor.releaseResources();
}

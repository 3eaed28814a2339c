/*
 * Checks that the realtime send paths allocate no heap memory: controller, pitch-bend, short and
 * block sends through MIDI_PORTS_Control, and internal updates of MidiCntrState. The test first
 * proves the allocation counter can see an allocation, then opens a virtual output and runs twenty
 * rounds of every send inside a counting scope. Afterwards it checks how many listener
 * notifications arrived and that every message reached the device.
 */
#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"
#include "tests/support/AllocationCounter.h"
#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

using quillo::test::VirtualMidiPorts;

// The path that processBlock and the host's parameter thread use must not
// allocate: every hand-over to the delivery thread happens in preallocated slots.
TEST (RealtimeSend, audioThreadSendsAllocateNothing)
{
    {
        // The framework's containers allocate through malloc, which the
        // counter must see for this test to mean anything.
        AllocationCounter counter;
        juce::MidiBuffer growing;
        growing.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        // Adding one event to an empty MidiBuffer allocates once, and the counter must report it
        // whenever it counts C allocations.
        ASSERT_EQ (counter.count(), AllocationCounter::countsCAllocations() ? 1u : 0u);
    }

    VirtualMidiPorts devices;
    auto& device = devices.addOutput ("Synth");
    struct : juce::MidiInputCallback { void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {} } callback;

    MIDI_PORTS_Control ports (devices);
    ports.updateDeviceList (false);
    ports.openDevice (false, 0, callback);
    ASSERT_TRUE (ports.outputOpen.load());

    struct SignallingListener : MidiCntrStateListener
    {
        void handle_Update (MidiCntrState*) override { calls.fetch_add (1); }
        std::atomic<int> calls { 0 };
    } listener;

    MidiCntrState state;
    state.addListener (&listener);

    juce::MidiBuffer clock;
    for (int i = 0; i < 24; ++i)
        clock.addEvent (juce::MidiMessage::midiClock(), i * 20);

    const uint8_t programChange[] = { 0xC0, 9 };
    const uint8_t aftertouch[] = { 0xA0, 60, 30 };
    // Starts at 1 so that the check fails if the count is never read.
    std::size_t allocations = 1;

    {
        AllocationCounter counter;

        for (int round = 0; round < 20; ++round)
        {
            // Each round sends five short messages and a 24-tick clock block, so 20 × 29 messages
            // must arrive, and the three state calls notify the listener 60 times.
            ports.Send_CC (1, 3, round);
            ports.Send_CC (1, 35, 64);
            ports.Send_PitchBend (1, 8192);
            ports.sendShort (programChange, 2, MidiOutputPort::now());
            ports.sendShort (aftertouch, 3, MidiOutputPort::now() + 2.0);
            ports.sendBlock (clock, MidiOutputPort::now(), 48000.0);
            state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_PARAM_VALUE, 17u << 8 | (uint32_t) round));
            state.Internal_ControlChange (1, 1, round);
            state.Internal_NoteOff (1, 60);
        }

        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (listener.calls.load(), 60);
    EXPECT_TRUE (device.waitForMessages (20 * (5 + 24)));
    state.removeListener (&listener);
}

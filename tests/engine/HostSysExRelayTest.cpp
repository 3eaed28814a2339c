/*
 * Tests HostSysExRelay, which queues SysEx messages with a due time and sends them through an
 * opened MIDI port when sendDue is called. The fixture opens port 0 beside a virtual output named
 * Synth, so what the relay sends arrives in toSynth. One test checks that due messages leave in
 * push order while later ones wait; the other drives the fixed-size ring through many wrap-arounds
 * and checks that pushes that cannot fit are refused.
 */
#if ! QUILLO_CONTROL_BUILD

#include "engine/HostSysExRelay.h"
#include "support/EngineTestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct NoInput : public juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
};

class HostSysExRelayTest : public ::testing::Test
{
protected:
    HostSysExRelayTest()
    {
        ports.updateDeviceList (false);
        ports.openDevice (false, 0, noInput);
    }

    // Builds a message of size bytes framed by F0 and F7 with fill between; size 20 gives F0,
    // eighteen fill bytes and F7.
    static std::vector<uint8_t> sysEx (int size, uint8_t fill)
    {
        std::vector<uint8_t> bytes ((size_t) size, fill);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        return bytes;
    }

    bool push (const std::vector<uint8_t>& bytes, double dueMs)
    {
        return relay.push (bytes.data(), (int) bytes.size(), dueMs);
    }

    // Members are built in order: the environment before the device added to it, and ports before
    // the relay that is given them.
    quillo::test::EngineTestEnvironment environment;
    quillo::test::VirtualMidiPorts::OutputDevice& toSynth { environment.devices().addOutput ("Synth") };
    NoInput noInput;
    MIDI_PORTS_Control ports;
    HostSysExRelay relay { ports };
};
} // namespace

TEST_F (HostSysExRelayTest, messagesLeaveWhenDueInTheirOrder)
{
    const auto now = MidiOutputPort::now();
    const auto first = sysEx (149, 1), second = sysEx (20, 2), later = sysEx (9, 3);

    ASSERT_TRUE (push (first, now - 1.0));
    ASSERT_TRUE (push (second, now - 0.5));
    ASSERT_TRUE (push (later, now + 60000.0));

    // What is due goes; the caller learns how long the rest still waits.
    EXPECT_GT (relay.sendDue(), 59000.0);
    ASSERT_TRUE (toSynth.waitForMessages (2));
    relay.sendDue();

    const auto received = toSynth.getReceived();
    ASSERT_EQ (received.size(), 2u) << "the later one waits";
    EXPECT_EQ (received[0].bytes, first);
    EXPECT_EQ (received[1].bytes, second);

    // A relay with nothing queued reports an infinite wait.
    HostSysExRelay empty { ports };
    EXPECT_EQ (empty.sendDue(), std::numeric_limits<double>::infinity());
}

TEST_F (HostSysExRelayTest, theRingWrapsAndRefusesWhatDoesNotFit)
{
    const auto big = sysEx (HostSysExRelay::capacityBytes / 3, 4);
    size_t sent = 0;

    // Many rounds through the ring, each message crossing its end somewhere.
    for (int round = 0; round < 10; ++round)
    {
        ASSERT_TRUE (push (big, 0.0));
        ASSERT_TRUE (push (big, 0.0));
        EXPECT_FALSE (push (big, 0.0)) << "a third does not fit beside the headers";

        relay.sendDue();
        sent += 2;
        ASSERT_TRUE (toSynth.waitForMessages (sent));
    }

    for (const auto& message : toSynth.getReceived())
        ASSERT_EQ (message.bytes, big);

    EXPECT_EQ (toSynth.getReceived().size(), sent);
    // A message as large as the whole ring is refused, and so is an empty one.
    EXPECT_FALSE (push (sysEx (HostSysExRelay::capacityBytes, 5), 0.0));
    EXPECT_FALSE (push ({}, 0.0));
}

#endif

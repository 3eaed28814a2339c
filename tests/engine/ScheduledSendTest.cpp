/*
 * Tests a MIDI output port that gives each message a due time in milliseconds and delivers it from
 * its own delivery thread to a virtual device, which records the bytes and the delivery time. Each
 * test opens one virtual output and sends through one of three paths. sendShortMessage carries
 * small messages in fixed slots, sendMessage carries messages of any length, and sendBlock turns
 * the sample positions of a juce::MidiBuffer into due times. The tests check delivery order by due
 * time and stable order among equal or past due times. They also check the size limit of the short
 * path, that closing drops pending messages, and that an earlier message wakes a thread sleeping
 * until a later one.
 */
#include "engine/MidiPortLayer.h"
#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

using quillo::test::VirtualMidiPorts;

namespace
{
class ScheduledSend : public ::testing::Test
{
protected:
    // The ASSERT ends the test here if the port did not open, so no test body dereferences a null
    // port.
    void SetUp() override
    {
        device = &devices.addOutput ("Synth");
        port = devices.openOutput (device->identifier);
        ASSERT_NE (port, nullptr);
    }

    // Passes the list as a pointer and a count and returns whether the short path accepted the
    // message.
    bool sendShort (std::initializer_list<uint8_t> bytes, double due)
    {
        return port->sendShortMessage (bytes.begin(), (int) bytes.size(), due);
    }

    VirtualMidiPorts devices;
    VirtualMidiPorts::OutputDevice* device = nullptr;
    // Declared after devices, so it is destroyed first and the port closes while its virtual
    // device still exists.
    std::unique_ptr<MidiOutputPort> port;
};
} // namespace

TEST_F (ScheduledSend, messagesLeaveByDueTimeAndNeverEarly)
{
    const auto start = MidiOutputPort::now();

    // The three due times are out of order, and the third is already past, so the device should
    // receive note 62, then 61, then 60.
    ASSERT_TRUE (sendShort ({ 0x90, 60, 100 }, start + 60.0));
    ASSERT_TRUE (sendShort ({ 0x90, 61, 100 }, start + 20.0));
    ASSERT_TRUE (sendShort ({ 0x90, 62, 100 }, start - 5.0));

    // If fewer than three arrive, the ASSERT ends the test before received is indexed.
    ASSERT_TRUE (device->waitForMessages (3));
    const auto received = device->getReceived();

    EXPECT_EQ (received[0].bytes[1], 62);
    EXPECT_EQ (received[1].bytes[1], 61);
    EXPECT_EQ (received[2].bytes[1], 60);

    // The timer's resolution is finer than a millisecond.
    EXPECT_GE (received[1].deliveredAtMs, start + 20.0 - 0.5);
    EXPECT_GE (received[2].deliveredAtMs, start + 60.0 - 0.5);
}

TEST_F (ScheduledSend, messagesDueTogetherKeepTheirOrder)
{
    const auto due = MidiOutputPort::now() + 5.0;

    // One hundred messages share one due time, each carrying its loop index as the value.
    for (uint8_t n = 0; n < 100; ++n)
        ASSERT_TRUE (sendShort ({ 0xB0, 7, n }, due));

    ASSERT_TRUE (device->waitForMessages (100));
    const auto received = device->getReceived();

    // Arrival must match queueing order, so the queue may not reorder entries whose due times are
    // equal.
    for (size_t n = 0; n < 100; ++n)
        ASSERT_EQ (received[n].bytes[2], n);
}

TEST_F (ScheduledSend, messagesAlreadyDueKeepTheOrderOfQueueing)
{
    // An immediate send stamped with the whole-millisecond counter may carry
    // an earlier time than the one queued just before it.
    const auto timeNow = MidiOutputPort::now();

    ASSERT_TRUE (sendShort ({ 0xB0, 0, 0 }, timeNow));
    // The due time is floor(now) minus 0.5, which lies 0.5 to 1.5 ms before timeNow; for example,
    // 1000.7 gives 999.5.
    ASSERT_TRUE (sendShort ({ 0xB0, 32, 2 }, std::floor (timeNow) - 0.5));
    ASSERT_TRUE (sendShort ({ 0xC0, 5 }, timeNow - 100.0));

    ASSERT_TRUE (device->waitForMessages (3));
    const auto received = device->getReceived();

    // All three were already due when queued, so they must leave in the order they were queued
    // rather than sorted by due time.
    EXPECT_EQ (received[0].bytes, (std::vector<uint8_t> { 0xB0, 0, 0 }));
    EXPECT_EQ (received[1].bytes, (std::vector<uint8_t> { 0xB0, 32, 2 }));
    EXPECT_EQ (received[2].bytes, (std::vector<uint8_t> { 0xC0, 5 }));
}

TEST_F (ScheduledSend, blockPositionsBecomeDueTimesAndLongMessagesStayOffTheBlockPath)
{
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::midiClock(), 0);
    block.addEvent (juce::MidiMessage::midiClock(), 30);
    const uint8_t dump[] = { 0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xF7 };
    block.addEvent (dump, (int) sizeof (dump), 40);
    block.addEvent (juce::MidiMessage::midiStop(), 60);

    const auto start = MidiOutputPort::now();
    // At 1000 samples per second, sample 30 becomes start + 30 ms and sample 60 becomes start + 60
    // ms. The expected return of 1 counts the one event the block path does not send, the 11-byte
    // dump.
    EXPECT_EQ (port->sendBlock (block, start, 1000.0), 1);  // one sample per millisecond

    ASSERT_TRUE (device->waitForMessages (3));
    const auto received = device->getReceived();

    // Only the two clocks and the stop arrive, which shows the dump was not delivered.
    EXPECT_EQ (received[0].bytes, (std::vector<uint8_t> { 0xF8 }));
    EXPECT_EQ (received[1].bytes, (std::vector<uint8_t> { 0xF8 }));
    EXPECT_EQ (received[2].bytes, (std::vector<uint8_t> { 0xFC }));
    EXPECT_GE (received[1].deliveredAtMs, start + 30.0 - 0.5);
    EXPECT_GE (received[2].deliveredAtMs, start + 60.0 - 0.5);
}

TEST_F (ScheduledSend, shortPathRefusesWhatDoesNotFitItsSlots)
{
    // One byte longer than the short path's slots, with 0xF0 first and zeros after it.
    const uint8_t longMessage[MidiOutputPort::maxInlineBytes + 1] = { 0xF0 };

    // A length of zero is refused as well as an oversized one.
    EXPECT_FALSE (port->sendShortMessage (longMessage, 0, MidiOutputPort::now()));
    EXPECT_FALSE (port->sendShortMessage (longMessage, MidiOutputPort::maxInlineBytes + 1, MidiOutputPort::now()));
    EXPECT_TRUE (port->sendMessage (longMessage, MidiOutputPort::maxInlineBytes + 1, MidiOutputPort::now()));

    ASSERT_TRUE (device->waitForMessages (1));
    // The long path delivers every byte of the message.
    EXPECT_EQ (device->getReceived()[0].bytes.size(), (size_t) MidiOutputPort::maxInlineBytes + 1);
}

TEST_F (ScheduledSend, closingDropsWhatIsNotDueYet)
{
    // Due a minute ahead, so nothing in this test becomes due before the port closes.
    ASSERT_TRUE (sendShort ({ 0x90, 60, 1 }, MidiOutputPort::now() + 60000.0));
    std::vector<uint8_t> dump (200, 0x33);
    ASSERT_TRUE (port->sendMessage (dump.data(), (int) dump.size(), MidiOutputPort::now() + 60000.0));

    // Closing must discard both the pending short message and the pending long one.
    port.reset();
    EXPECT_TRUE (device->getReceived().empty());
}

TEST_F (ScheduledSend, aMessageDueBeforeTheOneWaitedForStillLeavesFirst)
{
    // Once the message due now has left, the delivery thread sleeps until the
    // far one is due. Whatever is queued for earlier must wake it, by either
    // path; whatever is queued for later than it then sleeps until need not
    // wake it, and still leaves once it is due.
    const auto start = MidiOutputPort::now();
    // The far message is queued first, so after note 59 leaves, the thread sleeps toward start +
    // 60 s.
    ASSERT_TRUE (sendShort ({ 0x90, 60, 1 }, start + 60000.0));
    ASSERT_TRUE (sendShort ({ 0x90, 59, 1 }, start));
    ASSERT_TRUE (device->waitForMessages (1));

    // Due at +30 ms, well before the far one, so queueing it must wake the sleeping thread.
    ASSERT_TRUE (sendShort ({ 0x90, 61, 1 }, start + 30.0));

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 1), 0);
    block.addEvent (juce::MidiMessage::noteOn (1, 63, (juce::uint8) 1), 25);
    // The block starts at +10 ms, so note 62 is due at +10 and note 63, at sample 25, at +35. The
    // expected 0 means the block path took every event.
    EXPECT_EQ (port->sendBlock (block, start + 10.0, 1000.0), 0);

    block.clear();
    block.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 1), 0);
    EXPECT_EQ (port->sendBlock (block, start + 40.0, 1000.0), 0);

    ASSERT_TRUE (device->waitForMessages (5));
    const auto received = device->getReceived();
    // Exactly five arrive: the far note is still waiting when the wait ends.
    ASSERT_EQ (received.size(), 5u);

    const uint8_t expectedNotes[] = { 59, 62, 61, 63, 64 };
    // The expected order sorts the notes by due time across both paths: 0, 10, 30, 35, 40 ms.
    const double expectedDue[] = { 0.0, 10.0, 30.0, 35.0, 40.0 };

    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (received[i].bytes[1], expectedNotes[i]);
        EXPECT_GE (received[i].deliveredAtMs, start + expectedDue[i] - 0.5);
    }
}

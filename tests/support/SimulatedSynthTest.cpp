/*
 * End-to-end checks of SimulatedSynth against a bare plug-in end built from the same virtual
 * devices. PluginEnd writes to the synthesizer's fromPlugin() device and records what arrives on
 * its toPlugin() device. The fixture declares the devices, then the synthesizer, then that end, so
 * they are destroyed in the reverse order. Each test sends bytes, waits through the synthesizer's
 * own waits (never sleeps), then compares its memory, counts and sent deliveries with the expected
 * bytes, and often with AutoBank's own messages, so that both sides must agree byte for byte.
 */
#include "support/SimulatedSynth.h"

#include "data/AutoBank.h"

#include <gtest/gtest.h>

#include <numeric>

using quillo::test::DeliveredMidi;
using quillo::test::SimulatedSynth;
using quillo::test::VirtualMidiPorts;

namespace
{
using Bytes = std::vector<uint8_t>;

// The plug-in's end of the two cables, made from the virtual devices alone.
class PluginEnd : public juce::MidiInputCallback
{
public:
    // Opens the plug-in's side of both cables by the synthesizer's device identifiers, so it finds
    // the right entries even among other devices.
    PluginEnd (VirtualMidiPorts& devices, SimulatedSynth& synth)
        : output (devices.openOutput (synth.fromPlugin().identifier)),
          input (devices.openInput (synth.toPlugin().identifier, *this))
    {
        // Started here and stopped in the destructor, so no callback can run after the members it
        // uses are gone.
        input->start();
    }

    ~PluginEnd() override { input->stop(); }

    void send (const Bytes& bytes)
    {
        output->sendMessage (bytes.data(), (int) bytes.size(), MidiOutputPort::now());
        // Each send is one delivery; synthHasReadAll waits until the synthesizer's device holds
        // this many.
        ++numSent;
    }

    void send (std::initializer_list<Bytes> messages)
    {
        for (const auto& message : messages)
            send (message);
    }

    bool waitForMessages (size_t count, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock (mutex);
        // True once at least count deliveries have arrived; false after timeoutMs.
        return arrived.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return received.size() >= count; });
    }

    std::vector<DeliveredMidi> getReceived()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Keeps a copy of the bytes with the arrival time, so tests can compare timing with
            // getSent().
            received.push_back ({ Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize()),
                                  juce::Time::getMillisecondCounterHiRes() });
        }

        // Notified after the lock is released, so a waiter can take the lock at once.
        arrived.notify_all();
    }

    size_t numSent = 0;

private:
    std::unique_ptr<MidiOutputPort> output;
    std::unique_ptr<MidiInputPort> input;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<DeliveredMidi> received;
};

class SimulatedSynthesizer : public ::testing::Test
{
protected:
    VirtualMidiPorts devices;
    // Declared after the devices and before the plug-in end: the end is destroyed first, then the
    // synthesizer, then the devices it uses.
    SimulatedSynth synth { devices };
    PluginEnd plugin { devices, synth };

    // Everything the plug-in's end has sent has reached the synthesizer and been read.
    bool synthHasReadAll() { return synth.fromPlugin().waitForMessages (plugin.numSent) && synth.waitUntilHandled(); }

    // Reads one packed record starting at byte offset of a dump; tests use offset 6 for stored
    // program dumps.
    static SimulatedSynth::PatchRecord unpack (const Bytes& message, int offset)
    {
        SimulatedSynth::PatchRecord record {};
        AutoBank::unpackWords (message.data() + offset, AutoBank::packedPatchSize, record.data());
        return record;
    }

    static Bytes toBytes (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const uint8_t*> (block.getData());
        return Bytes (data, data + block.getSize());
    }
};

const Bytes editBufferRequest { 0xF0, 0x04, 0x01, 0x00, 0x05, 0xF7 };

Bytes storedProgramRequest (uint8_t program) { return { 0xF0, 0x04, 0x01, 0x00, 0x06, program, 0xF7 }; }

// Only storedProgramDumps is non-zero, so waitForCounts waits on that count alone.
SimulatedSynth::Counts storedDumps (int count)
{
    SimulatedSynth::Counts counts;
    counts.storedProgramDumps = count;
    return counts;
}

// Only editBufferDumps is non-zero, so waitForCounts waits on that count alone.
SimulatedSynth::Counts editDumps (int count)
{
    SimulatedSynth::Counts counts;
    counts.editBufferDumps = count;
    return counts;
}
} // namespace

// The bank select to bank 3 comes before the stored request, so the answer must come from bank 3,
// program 9. Exactly two answers are expected: the two faulty requests change the count of
// received messages if they are answered.
TEST_F (SimulatedSynthesizer, answersRequestsWithDumpsOfItsMemory)
{
    // Requests for another device or of the wrong length go unanswered.
    plugin.send ({ { 0xF0, 0x04, 0x01, 0x01, 0x05, 0xF7 },
                   { 0xF0, 0x04, 0x01, 0x00, 0x05, 0x00, 0xF7 },
                   { 0xB0, 0x00, 0x00 },
                   { 0xB0, 0x20, 0x03 },
                   storedProgramRequest (9),
                   editBufferRequest });

    ASSERT_TRUE (plugin.waitForMessages (2));
    ASSERT_TRUE (synth.waitUntilIdle());
    const auto received = plugin.getReceived();
    ASSERT_EQ (received.size(), 2u);

    // The same bytes as the plug-in's own program messages of those records.
    AutoBank bank (3);
    // The plug-in's bank is filled from the synthesizer's own record, so equal bytes show that
    // both pack records the same way.
    bank.setSlotRecord (0, juce::Array<juce::uint16> (synth.getProgram (3, 9).data(), SimulatedSynth::recordWords));
    const auto& stored = received[0].bytes;
    ASSERT_EQ (stored.size(), 154u);
    EXPECT_EQ (stored, toBytes (bank.Export_Syx_Bank_Rom_MB (0, 9, 0)));
    EXPECT_EQ (stored[5], 9);
    // The stored dump is 154 bytes, with the program number at index 5 and the record from index
    // 6; the last five bytes are checked separately.
    EXPECT_EQ (Bytes (stored.begin() + 149, stored.end()), (Bytes { 0, 0, 0, 0, 0xF7 }));
    EXPECT_EQ (unpack (stored, 6), synth.getProgram (3, 9));

    const auto edit = synth.getEditBuffer();
    bank.patch = juce::Array<juce::uint16> (edit.data(), SimulatedSynth::recordWords);
    ASSERT_EQ (received[1].bytes.size(), 149u);
    EXPECT_EQ (received[1].bytes, toBytes (bank.Export_Syx_Patch_Buf_MB (0)));

    const auto counts = synth.getCounts();
    EXPECT_EQ (counts.editBufferRequests, 1);
    EXPECT_EQ (counts.storedProgramRequests, 1);
    EXPECT_EQ (counts.answersSent, 2);
}

// On channel 5 the status bytes carry 4 in their low nibble: 0xB4 for controllers and 0xC4 for
// program change.
TEST_F (SimulatedSynthesizer, followsBankSelectAndProgramChangeOnItsChannel)
{
    synth.setMidiChannel (5);

    plugin.send ({ { 0xB4, 0x00, 0x00 }, { 0xB4, 0x20, 0x02 }, { 0xC4, 0x05 } });
    ASSERT_TRUE (synth.waitUntil ([] (const auto& s) { return s.selectedProgram == 5; }));
    EXPECT_EQ (synth.getSelectedBank(), 2);
    EXPECT_EQ (synth.getEditBuffer(), synth.getProgram (2, 5));

    // Bank 8 and above select nothing; other channels are not its own.
    plugin.send ({ { 0xB4, 0x20, 0x08 }, { 0xB0, 0x20, 0x04 }, { 0xC0, 0x07 }, { 0xC4, 0x06 } });
    ASSERT_TRUE (synth.waitUntil ([] (const auto& s) { return s.selectedProgram == 6; }));
    EXPECT_EQ (synth.getSelectedBank(), 2);
    EXPECT_EQ (synth.getEditBuffer(), synth.getProgram (2, 6));

    // A program change in running status.
    plugin.send (Bytes { 0xB4, 0x20, 0x07, 0x20, 0x01 });
    plugin.send (Bytes { 0xC4, 0x09 });
    ASSERT_TRUE (synth.waitUntil ([] (const auto& s) { return s.selectedProgram == 9; }));
    EXPECT_EQ (synth.getSelectedBank(), 1);
}

TEST_F (SimulatedSynthesizer, decodesControllersIntoItsEditBuffer)
{
    struct Case
    {
        const char* description;
        std::vector<Bytes> messages;
        int word;
        uint16_t start;
        uint16_t expected;
    };

    // Worked values: 100 and 64 give 100 x 2 + 1 = 201 in the high byte, and 4 with 64 gives 129.
    // Single controllers divide by their step: 96 / 32 = 3, 80 / 16 = 5 and 32 / 16 = 2. An
    // inverted switch reads 1 at 0 and 0 at 127.
    const Case cases[] = {
        { "pair: Filter Cutoff", { { 0xB0, 19, 100 }, { 0xB0, 51, 64 } }, 32, 0, 201 << 8 },
        { "pair at full scale", { { 0xB0, 3, 127 }, { 0xB0, 35, 64 } }, 17, 0, 255 << 8 },
        { "pair at zero", { { 0xB0, 7, 0 }, { 0xB0, 39, 0 } }, 45, 0x1234, 0 },
        { "an LSB completes its own MSB, not the last one", { { 0xB0, 19, 100 }, { 0xB0, 3, 10 }, { 0xB0, 51, 0 } }, 32, 0, 200 << 8 },
        { "an MSB alone waits for its LSB", { { 0xB0, 21, 100 } }, 33, 0x1234, 0x1234 },
        { "Head Phone Amt on controller 4", { { 0xB0, 4, 64 }, { 0xB0, 36, 64 } }, 36, 0, 129 << 8 },
        { "LFO Sync by 32", { { 0xB0, 67, 96 } }, 46, 0, 3 },
        { "Wheel Src by 16", { { 0xB0, 68, 80 } }, 47, 0, 5 },
        { "Octave osc 3 by 16", { { 0xB0, 76, 32 } }, 55, 0, 2 },
        { "switch on", { { 0xB0, 77, 127 } }, 56, 0, 1 },
        { "switch off", { { 0xB0, 77, 0 } }, 56, 1, 0 },
        { "inverted switch at 0", { { 0xB0, 79, 0 } }, 58, 0, 1 },
        { "inverted switch at 127", { { 0xB0, 80, 127 } }, 59, 1, 0 },
        { "Release on/Off", { { 0xB0, 88, 127 } }, 67, 0, 1 },
        { "Glide on/off", { { 0xB0, 65, 127 } }, 68, 0, 1 },
        { "another channel is not its own", { { 0xB1, 67, 32 } }, 46, 0, 0 },
    };

    // Each case first seeds its word with a start value that differs from the expected one, so a
    // message that was ignored shows up as a failure. The synthesizer's parser state carries on
    // from one case to the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        auto program = synth.getEditBuffer();
        program[(size_t) c.word] = c.start;
        synth.setEditBuffer (program);

        for (const auto& message : c.messages)
            plugin.send (message);

        // Waits until the synthesizer has read every delivery, so the word is checked only after
        // all of the case's messages took effect.
        ASSERT_TRUE (synthHasReadAll());
        EXPECT_EQ (synth.getEditWord (c.word), c.expected);
    }
}

TEST_F (SimulatedSynthesizer, touchControllersFollowTheProgramsAssignment)
{
    auto program = synth.getEditBuffer();
    // Controller 12 is word 22's MSB in pairControllers. Once X claims it, a 12 goes to the touch
    // value and no longer starts that pair.
    program[83] = 12;  // X on controller 12, which otherwise starts Osc 3 Freq
    program[87] = 0;   // Y on none
    synth.setEditBuffer (program);
    const auto osc3 = synth.getEditWord (22);

    plugin.send ({ { 0xB0, 12, 100 }, { 0xB0, 44, 64 } });
    ASSERT_TRUE (synthHasReadAll());
    EXPECT_EQ (synth.getTouchValue (0), 100);
    // The test reads the MSB half back out of the word's current high byte. An LSB of 64 then adds
    // 1, giving (msb x 2 + 1) in the high byte.
    const int osc3Msb = (osc3 >> 8) / 2;
    EXPECT_EQ (synth.getEditWord (22), (osc3Msb * 2 + 1) << 8) << "an LSB alone refines the word's own value";

    EXPECT_TRUE (synth.sendTouch (0, 64));
    // Y is assigned no controller (word 87 is 0), so nothing goes out for it; only X's message
    // should arrive.
    EXPECT_FALSE (synth.sendTouch (1, 64));
    ASSERT_TRUE (synth.waitUntilIdle());
    ASSERT_TRUE (plugin.waitForMessages (1));
    EXPECT_EQ (plugin.getReceived().back().bytes, (Bytes { 0xB0, 12, 64 }));
}

TEST_F (SimulatedSynthesizer, storesReceivedDumpsAndIgnoresWrongLengths)
{
    AutoBank bank (0);
    auto stored = SimulatedSynth::testProgram (7, 1);
    // A dump does not carry word 130, so after storage it must read 0, as normalised() predicts.
    stored[130] = 0x1234;  // not carried by a dump
    bank.setSlotRecord (0, juce::Array<juce::uint16> (stored.data(), SimulatedSynth::recordWords));
    const auto edit = SimulatedSynth::testProgram (6, 2);
    bank.setSlotRecord (1, juce::Array<juce::uint16> (edit.data(), SimulatedSynth::recordWords));

    auto tooLong = toBytes (bank.Export_Syx_Bank_Buf_MB (1));
    // One extra zero byte before the closing 0xF7 gives the wrong length. This edit buffer dump
    // must be ignored, so the edit buffer stays equal to before.
    tooLong.insert (tooLong.end() - 1, 0x00);
    const auto before = synth.getEditBuffer();

    // The bank select picks bank 4, so the stored dump for program 7 lands in bank 4, program 7.
    plugin.send ({ { 0xB0, 0x00, 0x00 }, { 0xB0, 0x20, 0x04 }, toBytes (bank.Export_Syx_Bank_Rom_MB (0, 7, 0)), tooLong });
    ASSERT_TRUE (synth.waitForCounts (storedDumps (1)));
    ASSERT_TRUE (synthHasReadAll());
    EXPECT_EQ (synth.getProgram (4, 7), SimulatedSynth::normalised (stored));
    EXPECT_EQ (synth.getProgram (4, 7)[130], 0);
    EXPECT_EQ (synth.getEditBuffer(), before);

    plugin.send (toBytes (bank.Export_Syx_Bank_Buf_MB (1)));
    ASSERT_TRUE (synth.waitForCounts (editDumps (1)));
    EXPECT_EQ (synth.getEditBuffer(), edit);
}

TEST_F (SimulatedSynthesizer, playedControlsSendItsOwnMessages)
{
    // On channel 3 every status byte carries 2 in its low nibble, hence 0x92, 0x82, 0xE2, 0xB2 and
    // 0xC2.
    synth.setMidiChannel (3);

    struct Case
    {
        const char* description;
        std::function<void (SimulatedSynth&)> play;
        std::vector<Bytes> expected;
    };

    // Worked bytes: pitch bend 8192 is 64 x 128, so the LSB is 0 and the MSB 0x40. Knob 201
    // becomes 100 and 64, 200 becomes 100 and 0, and selector 5 x 16 = 80. Inverted switch 1 sends
    // (1 - 1) x 127 = 0, and word 69 has no controller.
    const Case cases[] = {
        { "note on", [] (auto& s) { s.sendNoteOn (60, 100); }, { { 0x92, 60, 100 } } },
        { "note off", [] (auto& s) { s.sendNoteOff (60); }, { { 0x82, 60, 0 } } },
        { "pitch bend centre", [] (auto& s) { s.sendPitchBend (8192); }, { { 0xE2, 0x00, 0x40 } } },
        { "bank select", [] (auto& s) { s.sendBankSelect (6); }, { { 0xB2, 0, 0 }, { 0xB2, 32, 6 } } },
        { "program change", [] (auto& s) { s.sendProgramChange (5); }, { { 0xC2, 5 } } },
        { "knob pair", [] (auto& s) { s.sendKnob (32, 201); }, { { 0xB2, 19, 100 }, { 0xB2, 51, 64 } } },
        { "knob pair, even value", [] (auto& s) { s.sendKnob (45, 200); }, { { 0xB2, 7, 100 }, { 0xB2, 39, 0 } } },
        { "selector", [] (auto& s) { s.sendKnob (47, 5); }, { { 0xB2, 68, 80 } } },
        { "inverted switch", [] (auto& s) { s.sendKnob (58, 1); }, { { 0xB2, 79, 0 } } },
        { "no controller", [] (auto& s) { EXPECT_FALSE (s.sendKnob (69, 1)); }, {} },
        { "raw", [] (auto& s) { s.sendRaw ({ 0xFE }); }, { { 0xFE } } },
    };

    size_t total = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        c.play (synth);
        // The received list grows across cases, so only its last expected.size() entries belong to
        // this case.
        total += c.expected.size();
        ASSERT_TRUE (plugin.waitForMessages (total));
        ASSERT_TRUE (synth.waitUntilIdle());

        const auto received = plugin.getReceived();
        ASSERT_EQ (received.size(), total);

        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ (received[total - c.expected.size() + i].bytes, c.expected[i]);
    }

    // The played bank select and program change moved its own state, not just its output.
    EXPECT_EQ (synth.getSelectedBank(), 6);
    EXPECT_EQ (synth.getSelectedProgram(), 5);
    EXPECT_EQ (synth.getEditWord (32), 201 << 8);
    EXPECT_EQ (synth.getEditWord (58), 1);

    // Bank 9 goes out as asked but is no bank here.
    synth.sendBankSelect (9);
    EXPECT_EQ (synth.getSelectedBank(), 6);
}

TEST_F (SimulatedSynthesizer, everyKnobMoveDecodesBackIntoTheSameWord)
{
    // A second synthesizer on a separate pair of devices reads back exactly what the first one
    // sent.
    auto& second = devices.addOutput ("Second");
    SimulatedSynth listener { second, devices.addInput ("Second") };
    auto zeroed = listener.getEditBuffer();
    // Words 17 to 68 are zeroed, so each word the listener ends with must come from the replayed
    // messages.
    std::fill (zeroed.begin() + 17, zeroed.begin() + 69, 0);
    listener.setEditBuffer (zeroed);

    // 1 + word x 37 mod 255 keeps the 8-bit values in 1 to 255 and spreads them: word 17 gives 629
    // mod 255 + 1 = 120.
    for (const auto& pair : SimulatedSynth::pairControllers)
        ASSERT_TRUE (synth.sendKnob (pair.word, 1 + pair.word * 37 % 255));

    for (const auto& single : SimulatedSynth::singleControllers)
        ASSERT_TRUE (synth.sendKnob (single.word, single.inverted ? 1 : single.maximum));

    ASSERT_TRUE (synth.waitUntilIdle());
    auto port = devices.openOutput (second.identifier);

    // Replays every delivery the first synthesizer sent, in order, into the listener's device.
    for (const auto& message : synth.getSent())
        port->sendMessage (message.bytes.data(), (int) message.bytes.size(), MidiOutputPort::now());

    ASSERT_TRUE (second.waitForMessages (synth.getSent().size()));
    ASSERT_TRUE (listener.waitUntilHandled());

    for (int word = 17; word <= 68; ++word)
        EXPECT_EQ (listener.getEditWord (word), synth.getEditWord (word)) << "word " << word;
}

TEST_F (SimulatedSynthesizer, splitsSysExIntoPartsWithRealTimeBytesBetween)
{
    SimulatedSynth::Faults faults;
    faults.sysExParts = 3;
    faults.realTimeBetweenParts = { 0xF8, 0xFE };
    synth.setFaults (faults);

    // The edit buffer dump is 149 bytes; in three nearly equal parts that is 49, 50 and 50. The
    // two real-time bytes come between each pair of parts, giving seven deliveries.
    plugin.send (editBufferRequest);
    ASSERT_TRUE (plugin.waitForMessages (7));
    ASSERT_TRUE (synth.waitUntilIdle());

    std::vector<size_t> sizes;
    Bytes joined;

    for (const auto& message : plugin.getReceived())
    {
        sizes.push_back (message.bytes.size());

        if (message.bytes.size() > 1)
            joined.insert (joined.end(), message.bytes.begin(), message.bytes.end());
        else
            EXPECT_TRUE (message.bytes[0] == 0xF8 || message.bytes[0] == 0xFE);
    }

    EXPECT_EQ (sizes, (std::vector<size_t> { 49, 1, 1, 50, 1, 1, 50 }));
    // With the one-byte deliveries left out, the parts join back into the unsplit dump.
    EXPECT_EQ (joined, synth.makeEditBufferDump (synth.getEditBuffer()));
    EXPECT_EQ (synth.getCounts().answersSent, 1);

    // More parts than the message can make: none shorter than four bytes.
    faults.sysExParts = 1000;
    faults.realTimeBetweenParts.clear();
    synth.setFaults (faults);
    synth.clearSent();
    synth.sendStoredProgramDump (3);
    ASSERT_TRUE (synth.waitUntilIdle());

    size_t total = 0;

    for (const auto& part : synth.getSent())
    {
        EXPECT_GE (part.bytes.size(), 4u);
        total += part.bytes.size();
    }

    EXPECT_EQ (total, 154u);
}

TEST_F (SimulatedSynthesizer, pacedOutputNeverOutrunsTheWire)
{
    SimulatedSynth::Faults faults;
    faults.pacedAtWireRate = true;
    faults.sysExParts = 2;
    faults.realTimeBetweenParts = { 0xFE };
    synth.setFaults (faults);

    // Both answers count from the moment the requests leave; the wire stays busy from one delivery
    // to the next.
    const auto start = MidiOutputPort::now();
    plugin.send ({ storedProgramRequest (0), storedProgramRequest (1) });
    ASSERT_TRUE (synth.waitForAnswers (2));

    // Each delivery is handed over only when its last byte would have arrived,
    // counting every byte since the requests went out. The millisecond timer
    // is finer than the tolerance.
    const auto sent = synth.getSent();
    ASSERT_EQ (sent.size(), 6u);
    size_t bytesSoFar = 0;

    for (const auto& delivery : sent)
    {
        bytesSoFar += delivery.bytes.size();
        // Each delivery's hand-over time must be no earlier than the bytes so far times
        // wireMsPerByte after the start (0.32 ms per byte). The 0.05 ms is tolerance.
        EXPECT_GE (delivery.deliveredAtMs, start + (double) bytesSoFar * SimulatedSynth::wireMsPerByte - 0.05);
    }

    // Each answer is 154 bytes split in two, plus one 0xFE between the parts: 155 bytes per
    // answer.
    EXPECT_EQ (bytesSoFar, 2u * 155u);
}

TEST_F (SimulatedSynthesizer, readsAtTheWiresPaceAndItsWayBackCanLag)
{
    SimulatedSynth::Faults faults;
    faults.readsAtWirePace = true;
    faults.echo = true;
    faults.returnLagMs = 120.0;
    synth.setFaults (faults);

    // A bank select, then a request right behind it: it reads each once it
    // has crossed the wire, and its echo and answer come back in order,
    // each behind the last on the wire, that much later. Nothing is ever
    // handed over early.
    const auto start = MidiOutputPort::now();
    plugin.send ({ { 0xB0, 32, 2 }, storedProgramRequest (4) });
    ASSERT_TRUE (synth.waitUntil ([] (const auto& s) { return s.selectedBank == 2; }));
    // The 3-byte bank select can only be read once 3 bytes have crossed the wire, about 0.96 ms.
    EXPECT_GE (MidiOutputPort::now(), start + 3.0 * SimulatedSynth::wireMsPerByte - 0.05);
    ASSERT_TRUE (synth.waitForAnswers (1));
    ASSERT_TRUE (synth.waitUntilIdle());

    const auto sent = synth.getSent();
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_EQ (sent[0].bytes, (Bytes { 0xB0, 32, 2 }));
    EXPECT_EQ (sent[1].bytes, storedProgramRequest (4));
    EXPECT_EQ (sent[2].bytes, SimulatedSynth::makeStoredProgramDump (4, synth.getProgram (2, 4)));
    // The bank select's echo ends on the wire at 3 + 3 = 6 bytes. The request is read at 3 + 7 =
    // 10 and its echo ends at 17, and the 154-byte answer ends at 171. Each is handed over 120 ms
    // later.
    EXPECT_GE (sent[0].deliveredAtMs, start + 6.0 * SimulatedSynth::wireMsPerByte + faults.returnLagMs - 0.05);
    EXPECT_GE (sent[1].deliveredAtMs, start + 17.0 * SimulatedSynth::wireMsPerByte + faults.returnLagMs - 0.05);
    EXPECT_GE (sent[2].deliveredAtMs, start + (17.0 + 154.0) * SimulatedSynth::wireMsPerByte + faults.returnLagMs - 0.05);
}

TEST_F (SimulatedSynthesizer, delaysOnlyItsAnswers)
{
    SimulatedSynth::Faults faults;
    // Long enough that the note, asked for after the request, leaves first
    // even when the test thread is kept waiting on a busy machine.
    faults.answerDelayMs = 500.0;
    synth.setFaults (faults);

    const auto start = MidiOutputPort::now();
    plugin.send (editBufferRequest);
    // The note is played only after the request was read, so any order in the output comes from
    // the delay alone.
    ASSERT_TRUE (synth.waitUntil ([] (const auto& s) { return s.counts.editBufferRequests == 1; }));
    synth.sendNoteOn (64, 1);

    ASSERT_TRUE (synth.waitForAnswers (1));
    const auto sent = synth.getSent();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].bytes, (Bytes { 0x90, 64, 1 }));
    EXPECT_EQ (sent[1].bytes.size(), 149u);
    EXPECT_GE (sent[1].deliveredAtMs, start + 500.0 - 0.05);
}

TEST_F (SimulatedSynthesizer, echoesWhatItReadsBeforeItsAnswerAndCanAnswerTwice)
{
    SimulatedSynth::Faults faults;
    faults.echo = true;
    faults.answersTwice = true;
    synth.setFaults (faults);

    const auto start = MidiOutputPort::now();
    plugin.send ({ { 0xB0, 0x00, 0x00 }, { 0xB0, 0x20, 0x02 }, storedProgramRequest (9) });
    // Three echoes plus two copies of the one answer make five deliveries at the plug-in's end.
    ASSERT_TRUE (synth.waitForAnswers (1) && plugin.waitForMessages (5));

    // Each delivery comes back as it went, at the wire's pace, and the
    // answer, from the bank just selected, twice after them.
    const auto received = plugin.getReceived();
    ASSERT_EQ (received.size(), 5u);
    EXPECT_EQ (received[0].bytes, (Bytes { 0xB0, 0x00, 0x00 }));
    EXPECT_EQ (received[1].bytes, (Bytes { 0xB0, 0x20, 0x02 }));
    EXPECT_EQ (received[2].bytes, storedProgramRequest (9));
    EXPECT_EQ (received[3].bytes, received[4].bytes);
    EXPECT_EQ (unpack (received[3].bytes, 6), synth.getProgram (2, 9));
    // The second copy of the answer comes after 3 + 3 + 7 echoed bytes and two 154-byte answers on
    // the paced wire.
    EXPECT_GE (received[4].deliveredAtMs, start + (3 + 3 + 7 + 2 * 154) * SimulatedSynth::wireMsPerByte - 0.05);
}

TEST_F (SimulatedSynthesizer, movesUnheardAndWhileOffReadsAndSendsNothing)
{
    // The bank moves to 4 and nothing is sent, which the empty getSent() below also shows.
    synth.selectBankUnheard (4);
    EXPECT_EQ (synth.getSelectedBank(), 4);

    synth.switchOff();
    plugin.send ({ { 0xB0, 0x20, 0x02 }, storedProgramRequest (9), editBufferRequest });
    // Deliveries are counted as handled while it is off, so this wait still returns even though
    // nothing is read.
    ASSERT_TRUE (synthHasReadAll());
    synth.sendKnob (32, 200);
    ASSERT_TRUE (synth.waitUntilIdle());
    // Still bank 4: the bank select sent while it was off was not read.
    EXPECT_EQ (synth.getSelectedBank(), 4);
    EXPECT_EQ (synth.getCounts().answersSent, 0);
    EXPECT_TRUE (synth.getSent().empty());

    // It wakes on bank A with its first program, and says nothing.
    synth.switchOn();
    EXPECT_EQ (synth.getSelectedBank(), 0);
    EXPECT_EQ (synth.getEditBuffer(), synth.getProgram (0, 0));
    // After switchOn the request is answered from bank A, program 10 (index 9), not from bank 4.
    plugin.send (storedProgramRequest (9));
    ASSERT_TRUE (synth.waitForAnswers (1) && plugin.waitForMessages (1));
    EXPECT_EQ (unpack (plugin.getReceived()[0].bytes, 6), synth.getProgram (0, 9));
}

/*
 * Checks MIDI_PORTS_Control on top of VirtualMidiPorts: the bytes produced by the send methods,
 * the ordering of dumps among controllers, tracking of the synthesizer's selected bank, sorting of
 * incoming messages into echoes of what was sent or the synthesizer's own, device-list upkeep, and
 * sending from several threads while ports change. The fixture builds the control on the virtual
 * devices; openOutput adds and opens a single output, and sentBefore collects what reached it by
 * sending a marker and waiting for it to arrive. The echo tests pass bytes to echoOfSent as though
 * the synthesizer had sent them back, and some use a stopped clock that the test advances by hand.
 */
#include "engine/MIDI_PORTS_Control.h"
#include "support/StoppedClock.h"
#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using quillo::test::VirtualMidiPorts;

namespace
{
// openDevice takes an input callback even when opening an output, so tests that only send use this
// one, which discards everything.
struct IgnoringCallback : public juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
};

class MidiPortsControl : public ::testing::Test
{
protected:
    VirtualMidiPorts devices;
    IgnoringCallback callback;
    // Declared after devices and callback so it is constructed after them and destroyed before
    // them.
    MIDI_PORTS_Control ports { devices };

    VirtualMidiPorts::OutputDevice& openOutput (const juce::String& name)
    {
        auto& device = devices.addOutput (name);
        ports.updateDeviceList (false);
        // The new device is expected last in the list, since addOutput without a position is taken
        // to append.
        ports.openDevice (false, ports.outputs.size() - 1, callback);
        return device;
    }

    // Sends a marker after the messages under test and waits for it, so that
    // anything sent before it has arrived too.
    static std::vector<std::vector<uint8_t>> sentBefore (MIDI_PORTS_Control& control, VirtualMidiPorts::OutputDevice& device)
    {
        // The marker is controller 127 with value 127 on channel 1, giving bytes B0 7F 7F; a test
        // that sends those bytes itself would end the collection early.
        control.Send_CC (1, 127, 127);
        std::vector<std::vector<uint8_t>> sent;

        for (size_t expected = 1;; ++expected)
        {
            // Waits for one more message each time round until the newest one received is the
            // marker, or until waiting fails.
            if (! device.waitForMessages (expected))
                break;

            if (device.getReceived().back().bytes == std::vector<uint8_t> { 0xB0, 127, 127 })
                break;
        }

        for (const auto& message : device.takeReceived())
            sent.push_back (message.bytes);

        // Drops the marker, so only the messages under test are returned.
        if (! sent.empty())
            sent.pop_back();

        return sent;
    }
};
} // namespace

TEST_F (MidiPortsControl, controllerAndPitchBendBytes)
{
    auto& device = openOutput ("Synth");

    struct Case
    {
        const char* description;
        std::function<void (MIDI_PORTS_Control&)> send;
        std::vector<std::vector<uint8_t>> expected;
    };

    // A channel of 0 is sent as channel 1; 17 and -1 send nothing. Value 200 is masked to 200 &
    // 0x7F = 72 = 0x48. Pitch bend 8192 is split into LSB 0 and MSB 64 (0x40), since 64 × 128 =
    // 8192.
    const Case cases[] = {
        { "channel 0 is channel 1", [] (auto& p) { p.Send_CC (0, 7, 100); }, { { 0xB0, 0x07, 0x64 } } },
        { "channel 1", [] (auto& p) { p.Send_CC (1, 7, 100); }, { { 0xB0, 0x07, 0x64 } } },
        { "channel 16, value masked", [] (auto& p) { p.Send_CC (16, 7, 200); }, { { 0xBF, 0x07, 0x48 } } },
        { "channel 17", [] (auto& p) { p.Send_CC (17, 7, 1); }, {} },
        { "channel -1", [] (auto& p) { p.Send_CC (-1, 7, 1); }, {} },
        { "pitch bend centre", [] (auto& p) { p.Send_PitchBend (1, 8192); }, { { 0xE0, 0x00, 0x40 } } },
        { "pitch bend channel 17", [] (auto& p) { p.Send_PitchBend (17, 8192); }, {} },
        { "sysex as given", [] (auto& p) { p.Send_SYSEX (std::vector<uint8_t> { 0xF0, 0x04, 0x01, 0x00, 0x05, 0xF7 }.data(), 6); },
          { { 0xF0, 0x04, 0x01, 0x00, 0x05, 0xF7 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        c.send (ports);
        EXPECT_EQ (sentBefore (ports, device), c.expected);
    }
}

TEST_F (MidiPortsControl, aDumpKeepsItsPlaceBetweenControllers)
{
    auto& device = openOutput ("Synth");

    std::vector<uint8_t> dump (149, 0x11);
    dump.front() = 0xF0;
    dump.back() = 0xF7;
    juce::MemoryBlock dumpBlock (dump.data(), dump.size());

    ports.Send_CC (1, 0, 0);
    ports.Send_CC (1, 32, 2);
    // The 149-byte dump sits between controllers and must arrive in the same place among them.
    ports.Send_SYSEX (dumpBlock);
    ports.Send_CC (1, 3, 4);

    EXPECT_EQ (sentBefore (ports, device),
               (std::vector<std::vector<uint8_t>> { { 0xB0, 0, 0 }, { 0xB0, 32, 2 }, dump, { 0xB0, 3, 4 } }));
}

TEST_F (MidiPortsControl, aMessageSentToABankAlwaysLeavesRightBehindItsSelect)
{
    using Bytes = std::vector<std::vector<uint8_t>>;
    auto& device = openOutput ("Synth");
    const std::vector<uint8_t> request { 0xF0, 0x04, 0x01, 0x00, 0x06, 5, 0xF7 };

    struct Case
    {
        const char* what;
        Bytes sentBefore;   // by anyone, on channel 1 unless it says otherwise
        bool forgotten;
    };

    // The synthesizer may have moved without a word whatever left before.
    const Case cases[] = {
        { "the last select named the bank", { { 0xB0, 0, 0 }, { 0xB0, 32, 2 } }, false },
        { "another bank selected since", { { 0xB0, 0, 0 }, { 0xB0, 32, 2 }, { 0xB0, 0, 0 }, { 0xB0, 32, 1 } }, false },
        { "a bank above H selected since", { { 0xB0, 0, 0 }, { 0xB0, 32, 2 }, { 0xB0, 32, 9 } }, false },
        { "the bank selected on another channel", { { 0xB1, 0, 0 }, { 0xB1, 32, 2 } }, false },
        { "the bank forgotten since (the state was restored)", { { 0xB0, 0, 0 }, { 0xB0, 32, 2 } }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Selecting bank 0 first gives every case the same starting point; it appears in the
        // expected bytes as B0 20 00.
        ports.Send_CC (1, 32, 0);

        for (const auto& message : c.sentBefore)
            ports.sendShort (message.data(), (int) message.size(), MidiOutputPort::now());

        // Once all of them have left.
        auto left = c.sentBefore;
        left.insert (left.begin(), { 0xB0, 32, 0 });
        ASSERT_EQ (sentBefore (ports, device), left);

        if (c.forgotten)
            ports.forgetSynthesizerBank();

        ports.sendToBank (1, 2, request.data(), (int) request.size());
        // In every case the request is preceded by a full select of bank 2, even when the last
        // select already named bank 2.
        EXPECT_EQ (sentBefore (ports, device), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 2 }, request }));
        EXPECT_EQ (ports.synthesizerBank (1), 2);
        // Only channel 1 is tracked here; channel 2 has had no select, so it is unknown (-1).
        EXPECT_EQ (ports.synthesizerBank (2), -1);
    }
}

TEST_F (MidiPortsControl, theBankIsTheOneTheLastSelectOnEitherWireNamed)
{
    auto& device = openOutput ("Synth");
    ASSERT_EQ (ports.synthesizerBank (1), -1) << "nothing selected yet";

    // A select heard from the synthesizer sets the tracked bank just as one that was sent does.
    ports.heardSynthesizerSelect (1, 5);
    EXPECT_EQ (ports.synthesizerBank (1), 5);
    EXPECT_EQ (ports.synthesizerBank (2), -1);

    ports.Send_CC (1, 32, 2);
    // The sent select counts only once it has left, so the test waits for it before checking.
    sentBefore (ports, device);
    EXPECT_EQ (ports.synthesizerBank (1), 2);

    ports.heardSynthesizerSelect (1, 9);
    // Bank values above 7 leave the bank unknown rather than storing 9.
    EXPECT_EQ (ports.synthesizerBank (1), -1) << "a bank above H";

    ports.heardSynthesizerSelect (1, 4);
    ports.forgetSynthesizerBank();
    EXPECT_EQ (ports.synthesizerBank (1), -1) << "forgotten";
}

TEST_F (MidiPortsControl, onceTheSynthesizerIsKnownToEchoAnEchoIsToldByOrderHoweverLateItComes)
{
    using Echo = MidiOutputPort::Echo;
    using quillo::test::StoppedClock;
    auto& device = openOutput ("Synth");
    ports.setEchoClock (&StoppedClock::now);
    const uint8_t cutoff[] = { 0xB0, 19, 100 };
    std::vector<uint8_t> dump (154, 0);
    dump.front() = 0xF0;
    dump.back() = 0xF7;

    struct Case
    {
        const char* what;
        int echoes;         // -1: not known yet, 0: known not to, 1: known to
        Echo controller;    // what each is taken for, ten seconds after it left
        Echo sysEx;
    };

    // A knob repeats the values the plug-in sent, so without an order shown
    // a controller is an echo only within its echo time; no knob repeats a
    // dump the plug-in sent.
    const Case cases[] = {
        { "the echo not known yet", -1, Echo::none, Echo::echo },
        { "known to echo (a request's echo came)", 1, Echo::echo, Echo::echo },
        { "known not to (an answer came before its request's echo)", 0, Echo::none, Echo::none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // A value of -1 leaves the setting untouched; this row comes first because nothing here
        // resets it once set.
        if (c.echoes >= 0)
            ports.setSynthesizerEchoes (c.echoes == 1);

        ports.sendShort (cutoff, 3, MidiOutputPort::now());
        ports.Send_SYSEX (dump.data(), (int) dump.size());
        sentBefore (ports, device);
        // With the clock stopped, only this advance moves time, so each message is exactly ten
        // seconds old when checked.
        StoppedClock::advance (10000.0);

        EXPECT_EQ (ports.echoOfSent (cutoff, 3).echo, c.controller);
        EXPECT_EQ (ports.echoOfSent (dump.data(), (int) dump.size()).echo, c.sysEx);

        // What was not taken for an echo waits no more: the next row starts afresh.
        StoppedClock::advance (60000.0);
        // Changing one byte of the dump makes each row's dump distinct, so it cannot match a
        // record left from an earlier row.
        ++dump[10];
    }
}

TEST_F (MidiPortsControl, eachMessageSentIsTakenForOneEchoAtMostInTheOrderOfItsKindUntilTheSynthesizerSendsItsOwn)
{
    auto& device = openOutput ("Synth");
    const uint8_t volume[] = { 0xB0, 7, 100 };
    const uint8_t louder[] = { 0xB0, 7, 101 };
    const uint8_t cutoff[] = { 0xB0, 19, 100 };
    const uint8_t clock[] = { 0xF8 };

    for (const auto* message : { volume, cutoff, volume, louder })
        ports.sendShort (message, 3, MidiOutputPort::now());

    // The one-byte clock message is sent with length 1 and, as checked below, is never counted as
    // an echo.
    ports.sendShort (clock, 1, MidiOutputPort::now());
    sentBefore (ports, device);

    using Echo = MidiOutputPort::Echo;

    // The volume's echoes come back in the order the values left; the
    // cutoff, another kind, is not held up by them. Until the louder
    // volume's echo has come, a volume of 100 may as well be the
    // synthesizer's own, repeating the value the louder one replaced.
    EXPECT_EQ (ports.echoOfSent (clock, 1).echo, Echo::none);
    EXPECT_EQ (ports.echoOfSent (cutoff, 3).echo, Echo::echo);
    EXPECT_EQ (ports.echoOfSent (volume, 3).echo, Echo::maybeOwn);
    EXPECT_EQ (ports.echoOfSent (volume, 3).echo, Echo::maybeOwn);
    EXPECT_EQ (ports.echoOfSent (louder, 3).echo, Echo::echo);
    // Each message sent is matched once at most: both volumes of 100 and the cutoff have already
    // been used up, so repeats are taken as the synthesizer's own.
    EXPECT_EQ (ports.echoOfSent (volume, 3).echo, Echo::none);
    EXPECT_EQ (ports.echoOfSent (cutoff, 3).echo, Echo::none);

    // A volume that is not the next echo is the synthesizer's own: its knob
    // moving back to the value sent afterwards is its own too.
    for (const auto* message : { volume, louder })
        ports.sendShort (message, 3, MidiOutputPort::now());

    sentBefore (ports, device);
    // The volume was sent before louder, so louder arriving first is not the next echo and counts
    // as the synthesizer's own.
    EXPECT_EQ (ports.echoOfSent (louder, 3).echo, Echo::none);
    EXPECT_EQ (ports.echoOfSent (volume, 3).echo, Echo::none);
    EXPECT_EQ (ports.echoOfSent (louder, 3).echo, Echo::none);
}

TEST_F (MidiPortsControl, aBankSelectThatMayBeTheSynthesizersOwnForgetsTheBankUntilTheEchoOfTheLastSelectSentComes)
{
    using Echo = MidiOutputPort::Echo;
    auto& device = openOutput ("Synth");
    ports.setEchoClock (&quillo::test::StoppedClock::now);
    const uint8_t msb[] = { 0xB0, 0, 0 };
    const uint8_t bankB[] = { 0xB0, 32, 1 };
    const uint8_t bankD[] = { 0xB0, 32, 3 };

    struct Case
    {
        const char* what;
        int selectsOfB;            // sent before the select of D
        bool forgottenMeanwhile;   // the state was restored
        bool lastEchoComes;        // the echo of the select of D, the last sent
        int bankAfter;
    };

    // The echo of the last select sent shows the synthesizer read it, so it
    // is on that bank, whatever forgot the bank before.
    const Case cases[] = {
        { "the echo of the select that replaced it comes: it was an echo", 1, false, true, 3 },
        { "two selects of B, each of whose echoes may be its own, then D's echo", 2, false, true, 3 },
        { "no echo comes: it may have been the synthesizer's own", 1, false, false, -1 },
        { "forgotten meanwhile, then the last select's echo", 1, true, true, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        for (int i = 0; i < c.selectsOfB; ++i)
        {
            ports.sendShort (msb, 3, MidiOutputPort::now());
            ports.sendShort (bankB, 3, MidiOutputPort::now());
        }

        ports.sendShort (msb, 3, MidiOutputPort::now());
        ports.sendShort (bankD, 3, MidiOutputPort::now());
        sentBefore (ports, device);
        // The tracked bank follows the last select sent as soon as it has left, before any echo.
        ASSERT_EQ (ports.synthesizerBank (1), 3);

        for (int i = 0; i < c.selectsOfB; ++i)
        {
            EXPECT_EQ (ports.echoOfSent (msb, 3).echo, Echo::echo);
            EXPECT_EQ (ports.echoOfSent (bankB, 3).echo, Echo::maybeOwn);
            // While a select of B may be the synthesizer's own, the bank is unknown.
            EXPECT_EQ (ports.synthesizerBank (1), -1);
        }

        if (c.forgottenMeanwhile)
            ports.forgetSynthesizerBank();

        if (c.lastEchoComes)
        {
            EXPECT_EQ (ports.echoOfSent (msb, 3).echo, Echo::echo);
            EXPECT_EQ (ports.echoOfSent (bankD, 3).echo, Echo::echo);
        }

        EXPECT_EQ (ports.synthesizerBank (1), c.bankAfter);

        // A select of the synthesizer's own ends the wait for whatever echo is left.
        const uint8_t bankH[] = { 0xB0, 32, 7 };
        // Bank 7 was never sent, so it is the synthesizer's own, and it clears any echo still
        // waited for before the next row.
        EXPECT_EQ (ports.echoOfSent (bankH, 3).echo, Echo::none);
    }

    // Once the synthesizer is known to echo, the order tells: the first
    // select back is the echo of the first one sent.
    ports.setSynthesizerEchoes (true);

    for (const auto* select : { bankB, bankD })
    {
        ports.sendShort (msb, 3, MidiOutputPort::now());
        ports.sendShort (select, 3, MidiOutputPort::now());
    }

    sentBefore (ports, device);
    EXPECT_EQ (ports.echoOfSent (msb, 3).echo, Echo::echo);
    EXPECT_EQ (ports.echoOfSent (bankB, 3).echo, Echo::echo);
    // With echoes known, B's echo is matched in order and does not make the bank unknown, so D
    // stays current.
    EXPECT_EQ (ports.synthesizerBank (1), 3);
}

TEST_F (MidiPortsControl, withNoOutputOpenNothingIsSent)
{
    auto& device = openOutput ("Synth");
    // Closes the output that openOutput opened, using its current index.
    ports.closeDevice (false, ports.outputIndex.load());
    EXPECT_FALSE (ports.outputOpen.load());

    const uint8_t programChange[] = { 0xC0, 5 };
    ports.Send_CC (1, 7, 100);
    ports.Send_PitchBend (1, 0);
    ports.Send_SYSEX (programChange, 2);
    EXPECT_FALSE (ports.sendShort (programChange, 2, MidiOutputPort::now()));
    // sendShort and sendBlock report the failure by returning false; the other send calls return
    // nothing and must simply do nothing.
    EXPECT_FALSE (ports.sendBlock (juce::MidiBuffer(), MidiOutputPort::now(), 44100.0));

    EXPECT_EQ (device.getNumOpenPorts(), 0);
    EXPECT_TRUE (device.getReceived().empty());
}

TEST_F (MidiPortsControl, updatingTheListReusesEntriesByNameAndIdentifier)
{
    devices.addOutput ("A");
    devices.addOutput ("B");
    devices.addOutput ("C");
    ports.updateDeviceList (false);
    ports.openDevice (false, 1, callback);

    // Raw entry pointers are kept so the refresh below can be checked to reuse the same entry
    // objects.
    const juce::Array<MidiDeviceListEntry*> before { ports.outputs[0].get(), ports.outputs[1].get(), ports.outputs[2].get() };

    ports.updateDeviceList (false);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (ports.outputs[i].get(), before[i]);

    EXPECT_NE (ports.outputs[1]->output, nullptr);

    // Adding the new device at position 0 shifts every existing entry up by one.
    devices.addOutput ("New", 0);
    ports.updateDeviceList (false);

    ASSERT_EQ (ports.outputs.size(), 4);
    EXPECT_EQ (ports.outputs[0]->name, "New");

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (ports.outputs[i + 1].get(), before[i]) << "entry " << i;

    // The entry keeps its open output; the index is not moved with it.
    EXPECT_NE (ports.outputs[2]->output, nullptr);
    // outputIndex still reads 1 even though the open entry is now at 2.
    EXPECT_EQ (ports.outputIndex.load(), 1);

    // A device that is gone releases its entry and closes what it held.
    auto* gone = devices.findOutput ("B");
    devices.removeOutput (*gone);
    ports.updateDeviceList (false);
    EXPECT_EQ (ports.outputs.size(), 3);
    // The removed entry is gone from the list and the list shrinks back to 3.
    EXPECT_FALSE (ports.outputs.contains (before[1]));
}

TEST_F (MidiPortsControl, staleIndicesOpenAndCloseNothing)
{
    auto& first = devices.addOutput ("A");
    devices.addOutput ("B");
    devices.addOutput ("C");
    ports.updateDeviceList (false);
    ports.openDevice (false, 0, callback);
    ASSERT_TRUE (ports.outputOpen.load());

    // Index 5 is out of range: nothing opens, and the output state reads as closed with index -1.
    ports.openDevice (false, 5, callback);
    EXPECT_EQ (ports.outputIndex.load(), -1);
    EXPECT_FALSE (ports.outputOpen.load());
    EXPECT_EQ (ports.outputNames, juce::StringArray ({ "A", "B", "C" }));

    // Opening elsewhere closes nothing: the earlier output stays open.
    EXPECT_EQ (first.getNumOpenPorts(), 1);

    // Out-of-range indices for input and output close nothing.
    ports.closeDevice (true, -1);
    ports.closeDevice (true, 7);
    ports.closeDevice (false, 99);
    EXPECT_EQ (first.getNumOpenPorts(), 1);

    auto& input = devices.addInput ("In");
    // A device that fails to open leaves the input closed with index -1.
    input.failsToOpen = true;
    ports.updateDeviceList (true);
    ports.openDevice (true, 0, callback);
    EXPECT_FALSE (ports.inputOpen.load());
    EXPECT_EQ (ports.inputIndex.load(), -1);
}

TEST_F (MidiPortsControl, inputDeliversOnItsOwnThreadUntilClosed)
{
    struct Recorder : public juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            // The thread id is recorded with each message, so the test can show delivery does not
            // happen on the test thread.
            threads.push_back (std::this_thread::get_id());
            messages.push_back (message);
        }

        std::vector<std::thread::id> threads;
        std::vector<juce::MidiMessage> messages;
    } recorder;

    auto& input = devices.addInput ("In");
    ports.updateDeviceList (true);
    ports.openDevice (true, 0, recorder);
    ASSERT_TRUE (ports.inputOpen.load());
    EXPECT_EQ (ports.inputIndex.load(), 0);

    input.send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    input.send ({ 0xF0, 0x04, 0x01, 0x00, 0x02, 0xF7 });
    // Waits for both messages to be handled before the input is closed.
    ASSERT_TRUE (input.waitUntilDelivered());

    ports.closeDevice (true, 0);
    EXPECT_FALSE (ports.inputOpen.load());
    // Closing leaves inputIndex at 0; only inputOpen changes.
    EXPECT_EQ (ports.inputIndex.load(), 0);

    input.send (juce::MidiMessage::noteOff (1, 60));
    // This note-off is sent after closing and must not reach the recorder, which is why exactly
    // two messages are expected.
    ASSERT_TRUE (input.waitUntilDelivered());

    ASSERT_EQ (recorder.messages.size(), 2u);
    EXPECT_TRUE (recorder.messages[0].isNoteOn());
    EXPECT_TRUE (recorder.messages[1].isSysEx());
    EXPECT_NE (recorder.threads[0], std::this_thread::get_id());
}

TEST_F (MidiPortsControl, portChangesAreSafeWhileOtherThreadsSend)
{
    devices.addOutput ("A");
    devices.addOutput ("B");
    ports.updateDeviceList (false);

    std::atomic<bool> stop { false };
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::midiClock(), 0);
    block.addEvent (juce::MidiMessage::midiClock(), 10);

    // One thread sends controllers and timed blocks at 48 kHz, the other controllers and 149-byte
    // dumps, until stop is set.
    auto sendContinuously = [&] (bool asAudioThread)
    {
        std::vector<uint8_t> dump (149, 0x22);

        while (! stop.load())
        {
            ports.Send_CC (1, 7, 1);

            if (asAudioThread)
                ports.sendBlock (block, MidiOutputPort::now(), 48000.0);
            else
                ports.Send_SYSEX (dump.data(), (int) dump.size());
        }
    };

    std::thread audio (sendContinuously, true);
    std::thread midiInput (sendContinuously, false);

    for (int round = 0; round < 200; ++round)
    {
        // The index alternates between 0 and 1; every third round the output just opened is closed
        // again.
        const auto index = round % 2;
        ports.updateDeviceList (false);
        ports.openDevice (false, index, callback);

        if (round % 3 == 0)
            ports.closeDevice (false, index);

        // In rounds 25, 75, 125 and 175 a device is added at the front and then removed, shifting
        // the list under the senders.
        if (round % 50 == 25)
        {
            auto& extra = devices.addOutput ("Extra " + juce::String (round), 0);
            ports.updateDeviceList (false);
            devices.removeOutput (extra);
            ports.updateDeviceList (false);
        }
    }

    stop.store (true);
    audio.join();
    midiInput.join();

    // Some messages must have reached A or B; beyond that, the test passes only if the threads
    // neither crash nor hang while ports change.
    EXPECT_GT (devices.findOutput ("A")->getReceived().size() + devices.findOutput ("B")->getReceived().size(), 0u);
}

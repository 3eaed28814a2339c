/*
 * Drives the processor's host parameters through setParameter against a connected simulated
 * synthesizer and checks three results of each change: the edit-buffer word, the MIDI bytes sent,
 * and the update codes posted to listeners. The fixture drains the codes produced during
 * construction so each test starts from an empty queue. Expected controller bytes come from the
 * synthesizer simulation's own tables, not from the plug-in's mapping. The tests also cover
 * out-of-range input, skipping of repeated bytes, channel selection, delivery latency, running
 * with no output port, and an allocation-free audio-thread path.
 */
#include "support/AllocationCounter.h"
#include "support/ConnectedState.h"
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using quillo::test::ConnectedProcessor;
using quillo::test::SimulatedSynth;
using Bytes = quillo::test::SynthPortsFixture::Bytes;

// Silences deprecation warnings so the tests can call the float-index setParameter and
// getParameter, which JUCE marks deprecated.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
class ParameterChanges : public ::testing::Test
{
protected:
    ParameterChanges() { connected.takeCodes(); }

    void set (int index, float value) { processor.setParameter (index, value); }

    // Reads one edit-buffer word under programDataLock, the lock the processor holds while writing
    // the same buffer.
    juce::uint16 editWord (int word)
    {
        const juce::ScopedLock lock (state.programDataLock);
        return state.editBank->patch[word];
    }

    // Lets a test put a word in a known state first, so the next setParameter is a real change and
    // not skipped as equal.
    void setEditWord (int word, juce::uint16 value)
    {
        const juce::ScopedLock lock (state.programDataLock);
        state.editBank->patch.set (word, value);
    }

    ConnectedProcessor connected;
    QuilloAudioProcessor& processor { connected.processor };
    MidiCntrState& state { connected.state };
};

// Packs the word into the upper bits and the value into the low byte; word 32 with value 201 gives
// 32 << 8 | 201 = 8393.
uint32_t paramValueCode (int word, int value)
{
    return MidiCntrState::updateCode (MidiCntrState::UPD_PARAM_VALUE, (uint32_t) word << 8 | (uint32_t) value);
}

// What the synthesizer's own tables (written down apart from the plug-in's)
// expect for a word and value: the messages on channel 1.
Bytes expectedFromSynthesizerTables (int word, int value)
{
    // A paired controller sends the value halved on its MSB and the dropped low bit as 0 or 64 on
    // the LSB controller; 201 gives 100 and 64, and 255 gives 127 and 64.
    for (const auto& pair : SimulatedSynth::pairControllers)
        if (pair.word == word)
            return { { 0xB0, (uint8_t) pair.msb, (uint8_t) (value / 2) },
                     { 0xB0, (uint8_t) (pair.msb + SimulatedSynth::lsbOffset), (uint8_t) ((value % 2) * 64) } };

    // An inverted switch sends 127 for value 0 and 0 for value 1; other single controllers send
    // the value times their step.
    for (const auto& single : SimulatedSynth::singleControllers)
        if (single.word == word)
            return { { 0xB0, (uint8_t) single.controller, (uint8_t) (single.inverted ? (1 - value) * 127 : value * single.step) } };

    return {};
}
} // namespace

TEST_F (ParameterChanges, everyFrontPanelWordGoesOutOnItsControllers)
{
    // Words 17 to 68 map to host indices 0 to 51. Words up to 45 keep their value in the high byte
    // of the edit word, and the rest keep it in the low byte.
    for (int word = 17; word <= 68; ++word)
    {
        const int host = word - 17;
        const int steps = state.paramMax[host];
        const int minimum = MidiCntrState::hostParameterMinimum (host);   // 2 for the six-position selectors

        // Tests the top, middle and bottom step. std::unique removes adjacent repeats, so a
        // two-position switch (steps 1) gives {1, 0}, not {1, 0, 0}.
        std::vector<int> values { steps, steps / 2, 0 };
        values.erase (std::unique (values.begin(), values.end()), values.end());

        for (const int step : values)
        {
            // Start from a value the word does not hold, so every set is a change.
            const int value = minimum + step;
            // Takes the next step around the range: with steps 255 and step 255 the edit word
            // starts at minimum + 0, and step 0 starts at minimum + 1.
            const int other = minimum + (step + 1) % (steps + 1);
            setEditWord (word, (juce::uint16) (word <= 45 ? other << 8 : other));
            set (host, (float) step / (float) steps);

            EXPECT_EQ (editWord (word), word <= 45 ? value << 8 : value) << "word " << word;
            EXPECT_EQ (connected.takeSent(), expectedFromSynthesizerTables (word, value)) << "word " << word << " value " << value;
            // Each change must post exactly one value code, even when the controller bytes equal
            // ones already sent.
            EXPECT_EQ (connected.takeCodes(), juce::Array<uint32_t> { paramValueCode (word, value) }) << "word " << word;
        }
    }
}

TEST_F (ParameterChanges, edgeCasesOfTheMapOut)
{
    struct Case
    {
        const char* description;
        int index;
        float value;
        Bytes expected;
    };

    // The expected bytes follow the pair rule: index 0 at 1.0 is 255, which sends 127 and 64;
    // 201/255 is 201, which sends 100 and 64.
    const Case cases[] = {
        { "LFO Rate at full", 0, 1.0f, { { 0xB0, 3, 127 }, { 0xB0, 35, 64 } } },
        { "Head Phone Amt on controller 4", 19, 201.0f / 255.0f, { { 0xB0, 4, 100 }, { 0xB0, 36, 64 } } },
        { "inverted switch on", 41, 1.0f, { { 0xB0, 79, 0 } } },
        { "inverted switch off", 42, 0.0f, { { 0xB0, 80, 127 } } },
        { "LFO Sync at 3", 29, 1.0f, { { 0xB0, 67, 96 } } },
        { "Wheel Src at its last position, 7", 30, 1.0f, { { 0xB0, 68, 112 } } },
        { "Octave osc 1 at its first position, 2", 36, 0.0f, { { 0xB0, 74, 32 } } },
        { "Glide on", 51, 1.0f, { { 0xB0, 65, 127 } } },
        { "Release on", 50, 1.0f, { { 0xB0, 88, 127 } } },
    };

    setEditWord (59, 1);  // so that switching word 59 off is a change
    setEditWord (53, 5);  // and moving the octave to 2

    // The cases run in order on one fixture, so the edit words set above must still hold when the
    // inverted-switch and octave cases run.
    for (const auto& c : cases)
    {
        set (c.index, c.value);
        EXPECT_EQ (connected.takeSent(), c.expected) << c.description;
    }

    // Word 17 stores 255 in its high byte; word 58 holds 1 after the inverted switch was turned
    // on.
    EXPECT_EQ (editWord (17), 0xFF00);
    EXPECT_EQ (editWord (58), 1);
}

TEST_F (ParameterChanges, channelOfTheMessagesIsTheTransmitChannel)
{
    // The status byte is 0xB0 plus the channel minus one. Channel 0 is treated as 1 and channel 17
    // as 16, so the status never leaves 0xB0 to 0xBF.
    for (const auto& [channel, status] : { std::pair { 5, 0xB4 }, { 16, 0xBF }, { 0, 0xB0 }, { 17, 0xBF } })
    {
        state.midiChannel.store (channel);
        // Resets word 46 and forgets the last controller bytes. Without both, every pass after the
        // first would send nothing.
        setEditWord (46, 0);
        state.invalidateLastControllerBytes();
        set (29, 1.0f);
        EXPECT_EQ (connected.takeSent(), (Bytes { { (uint8_t) status, 67, 96 } })) << "channel " << channel;
    }
}

TEST_F (ParameterChanges, anUnchangedValueSendsNothingAndRepeatedBytesAreSkippedUntilTheBufferIsReplaced)
{
    // Index 15 is word 32; 201/255 gives 201, which goes out as the pair 100 and 64.
    set (15, 201.0f / 255.0f);
    EXPECT_EQ (connected.takeSent().size(), 2u);
    connected.takeCodes();

    set (15, 201.0f / 255.0f);
    EXPECT_TRUE (connected.takeSent().empty());
    EXPECT_TRUE (connected.takeCodes().isEmpty());

    // Changed elsewhere, then set back: the pair equals the last one sent.
    setEditWord (32, 0x1000);
    // The edit word differs again, so a code is posted, but the bytes equal the last pair sent and
    // are not sent again.
    set (15, 201.0f / 255.0f);
    EXPECT_TRUE (connected.takeSent().empty());
    EXPECT_EQ (connected.takeCodes(), juce::Array<uint32_t> { paramValueCode (32, 201) });

    // After the edit buffer was replaced, the synthesizer may hold anything:
    // the same pair goes out again.
    for (const auto& replace : std::vector<std::function<void()>> {
             [&] { state.PROGRAM_MESSAGE (0, 3, false, false); },
             [&] { state.SEND_HOST_DISPLAY(); },
             [&] { state.Rec_Sound_Dump ([] { auto dump = SimulatedSynth::makeEditBufferDump (SimulatedSynth::testProgram (1, 1));
                                               return juce::Array<uint8_t> (dump.data(), (int) dump.size()); }()); } })
    {
        // Each pass sends the pair, replaces the edit buffer, discards whatever the replacement
        // sent, then makes the word differ so the next set is a change. The pair must go out again
        // because the replacement cleared the memory of sent bytes.
        set (15, 201.0f / 255.0f);
        connected.takeSent();
        replace();
        connected.takeSent();
        setEditWord (32, 0x1000);
        set (15, 201.0f / 255.0f);
        EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 19, 100 }, { 0xB0, 51, 64 } }));
    }
}

TEST_F (ParameterChanges, touchValuesGoOutOnlyOnTheirAssignedControllers)
{
    // Index 52 is touch value 0 (word 69), stored on a 0 to 127 scale. With no controller assigned
    // to it, only the code is posted.
    set (52, 1.0f);
    EXPECT_EQ (state.touchValues[0].load(), 127);
    EXPECT_TRUE (connected.takeSent().empty());
    EXPECT_EQ (connected.takeCodes(), juce::Array<uint32_t> { paramValueCode (69, 127) });

    state.touchCcNumbers[1].store (12);
    state.touchCcNumbers[2].store (32);   // the bank select keeps its meaning
    state.touchCcNumbers[3].store (0);
    // Of the three assignments, only controller 12 produces a message; the slots on 32 and 0 only
    // store their values.
    set (53, 64.0f / 127.0f);
    set (54, 1.0f);
    set (55, 1.0f);

    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 12, 64 } }));
    EXPECT_EQ (state.touchValues[1].load(), 64);
    EXPECT_EQ (state.touchValues[2].load(), 127);
    EXPECT_EQ (state.touchValues[3].load(), 127);
}

TEST_F (ParameterChanges, hostParametersFrom56)
{
    state.midiChannel.store (2);

    // The bank parameter is scaled over 0 to 6, so 0.5 selects bank 3. Selecting a bank alone
    // sends nothing.
    set (89, 0.5f);
    EXPECT_EQ (state.selectedBank.load(), 3);
    EXPECT_TRUE (connected.takeSent().empty());

    // Setting the program loads bank 3's slot 127 into the edit buffer and sends bank select MSB,
    // bank select LSB and program change on channel 2, with no post back to the host.
    set (56, 1.0f);
    EXPECT_EQ (state.selectedProgram.load(), 127);
    EXPECT_EQ (SimulatedSynth::toRecord (state.editBank->patch), SimulatedSynth::toRecord (state.banks[3]->getSlotRecord (127)));
    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB1, 0, 0 }, { 0xB1, 32, 3 }, { 0xC1, 127 } }));
    EXPECT_TRUE (connected.takePosts().empty());
    connected.takeCodes();

    // From index 57, each index is a controller number (58 is controller 1, 64 is controller 7).
    // 185 plus a key is polyphonic aftertouch, 313 is pitch bend and 314 is channel pressure.
    // Pitch bend 8192 splits into LSB 0 and MSB 64.
    set (58, 1.0f);
    set (64, 0.5f);
    set (185 + 60, 1.0f);
    set (313, 8192.0f / 16383.0f);
    set (314, 1.0f);
    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB1, 1, 127 }, { 0xB1, 7, 64 }, { 0xA1, 60, 127 }, { 0xE1, 0, 64 }, { 0xD1, 127 } }));
    // Only controller 1 and pitch bend post codes here. The controller code packs three 7-bit
    // fields, the last one being the value 127.
    EXPECT_EQ (connected.takeCodes(), (juce::Array<uint32_t> {
                                          MidiCntrState::updateCode (MidiCntrState::UPD_HOST_CONTROLLER, 1u << 14 | 1u << 7 | 127u),
                                          MidiCntrState::updateCode (MidiCntrState::UPD_PITCH_BEND, 1u << 14 | 8192u) }));

    // The same raw value again does nothing.
    set (314, 1.0f);
    EXPECT_TRUE (connected.takeSent().empty());
    // controllerValues keeps the raw 0 to 127 value, which is what decides whether a repeat is
    // skipped.
    EXPECT_EQ (processor.controllerValues[314].load(), 127);
}

TEST_F (ParameterChanges, valuesBeyondZeroToOneTakeTheNearerEndAndValuesThatAreNoNumberAreIgnored)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();

    struct Case
    {
        float value;
        float readBack;   // below 0: the parameter keeps its value
    };

    const Case cases[] = { { 1.5f, 1.0f }, { -0.5f, 0.0f }, { std::nanf (""), -1.0f }, { infinity, -1.0f }, { -infinity, -1.0f } };

    // A word, a six-position selector, a touch value, PROGRAM, BANK, a
    // controller, an aftertouch, pitch bend and channel pressure.
    for (const int index : { 15, 36, 52, 56, 89, 64, 245, 313, 314 })
    {
        for (const auto& c : cases)
        {
            // Each case starts from 0.6, which is neither end, so clamping 1.5 to 1.0 or -0.5 to
            // 0.0 shows up as a change.
            set (index, 0.6f);
            const float before = processor.getParameter (index);
            connected.takeSent();
            connected.takeCodes();

            set (index, c.value);

            // NaN and both infinities must leave the parameter as it was and send and post
            // nothing.
            if (c.readBack < 0.0f)
            {
                EXPECT_EQ (processor.getParameter (index), before) << "parameter " << index << " set to " << c.value;
                EXPECT_TRUE (connected.takeSent().empty()) << "parameter " << index << " set to " << c.value;
                EXPECT_TRUE (connected.takeCodes().isEmpty()) << "parameter " << index << " set to " << c.value;
            }
            else
            {
                EXPECT_FLOAT_EQ (processor.getParameter (index), c.readBack) << "parameter " << index << " set to " << c.value;
            }

            // Whatever the input, the selected bank and program must stay inside the store.
            EXPECT_TRUE (MidiCntrState::isValidBank (state.selectedBank.load())) << "parameter " << index << " set to " << c.value;
            EXPECT_TRUE (AutoBank::isValidSlot (state.selectedProgram.load())) << "parameter " << index << " set to " << c.value;
        }
    }
}

TEST_F (ParameterChanges, withNoOutputOpenEveryChangeStillReachesTheEditBufferAndTheEditor)
{
    // Closes the output and marks the sent-byte memory as empty. If it still holds -1 afterwards,
    // nothing was recorded as sent.
    state.midiPorts->closeDevice (false, state.midiPorts->outputIndex.load());
    state.midiPorts->lastControllerBytes[0].store (-1);

    set (0, 1.0f);
    set (58, 1.0f);

    EXPECT_EQ (editWord (17), 0xFF00);
    EXPECT_EQ (processor.controllerValues[58].load(), 127);
    // One code from word 17 and one from controller 1: the edit buffer and the editor still hear
    // of both changes.
    EXPECT_EQ (connected.takeCodes().size(), 2);
    EXPECT_EQ (state.midiPorts->lastControllerBytes[0].load(), -1);
    EXPECT_TRUE (connected.toSynth.getReceived().empty());
}

#if ! QUILLO_CONTROL_BUILD
TEST_F (ParameterChanges, controllersOfHostValuesLeaveTheLatencyLater)
{
    // The last entry of the sync settings is what must show up as the 39 ms lower bound on the
    // delivery time below.
    state.SetSyncModes (400, { 0, 0, 0, 0, 0, 0, 40 });
    const auto before = MidiOutputPort::now();
    set (0, 0.5f);

    // Waits for the pair that host index 0 sends, then measures the first message's delivery time
    // from before the call.
    ASSERT_TRUE (connected.toSynth.waitForMessages (2));
    EXPECT_GE (connected.toSynth.getReceived()[0].deliveredAtMs - before, 39.0);
}
#endif

TEST_F (ParameterChanges, setParameterOnTheAudioThreadAllocatesNothing)
{
    state.touchCcNumbers[0].store (12);

    // Every kind of change once beforehand, so that nothing grows on first use.
    const int indices[] = { 0, 15, 19, 29, 41, 51, 52, 56, 58, 89, 185, 313, 314 };

    for (int round = 0; round < 2; ++round)
        for (const int index : indices)
            set (index, round == 0 ? 0.25f : 0.75f);

    connected.takeCodes();
    // Starts at 1 so that the check fails if the count is never read.
    std::size_t allocations = 1;

    {
        AllocationCounter counter;

        // Alternating 0.0 and 1.0 makes every call a change, so the full send path runs each time.
        for (int round = 0; round < 10; ++round)
            for (const int index : indices)
                set (index, (round % 2) == 0 ? 0.0f : 1.0f);

        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    // Drains the messages the measured loop sent.
    connected.takeSent();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

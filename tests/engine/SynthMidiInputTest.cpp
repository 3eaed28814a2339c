/*
 * Feeds raw MIDI from the synthesizer into a ConnectedState and checks what MidiCntrState makes of
 * it: parameter posts to the host, update codes, events queued for the host, and the edit buffer.
 * Controller handling is restated by expectedFor, largestRaw and expectedHostValue so every
 * controller and value can be checked against it. MSB controllers only park a word, which a later
 * LSB controller completes. Other controllers map to switches, selectors or forwarded parameters.
 * Further tests cover program changes through bank select, pressure and pitch bend, dropping of
 * stale notes, and reassembly of a SysEx dump that arrives in parts.
 */
#include "support/ConnectedState.h"
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using quillo::test::ConnectedState;
using quillo::test::SimulatedSynth;
using Origin = HandlerComp::PostOrigin;

namespace
{
// The synthesizer's MSB controllers 3 to 31 and the words they park, as the
// synthesizer's documentation lists them (controller 4 carries word 36).
const std::map<int, int> msbWords {
    { 3, 17 },  { 4, 36 },  { 5, 18 },  { 6, 19 },  { 7, 45 },  { 8, 20 },  { 9, 23 },  { 10, 21 }, { 11, 24 }, { 12, 22 },
    { 13, 25 }, { 14, 27 }, { 15, 28 }, { 16, 29 }, { 17, 30 }, { 18, 31 }, { 19, 32 }, { 20, 26 }, { 21, 33 }, { 22, 35 },
    { 23, 37 }, { 24, 38 }, { 25, 39 }, { 26, 40 }, { 27, 34 }, { 28, 41 }, { 29, 42 }, { 30, 43 }, { 31, 44 },
};

// index is the host parameter; raw is the unscaled value before it is turned into 0 to 1.
struct ExpectedPost
{
    int index;
    int raw;
};

// What controller c with value v becomes, after controller 19 parked word 32
// with 100, written down from the synthesizer's controller list.
std::vector<ExpectedPost> expectedFor (int c, int v)
{
    // A word number becomes a host index by subtracting 17; for example, word 32 becomes index 15.
    const auto word = [] (int patchParam, int raw) { return std::vector<ExpectedPost> { { patchParam - 17, raw } }; };

    // An MSB controller only parks its word and posts nothing.
    if (c >= 3 && c <= 31)
        return {};
    // Bank select LSB goes to index 89 with its value unchanged.
    if (c == 32)
        return { { 89, v } };
    // Any LSB completes the word parked by controller 19 with 100. Value 64 gives (12800 + 64) /
    // 64 = 201, 127 also gives 201, and 0 gives 200.
    if (c >= 35 && c <= 63)
        return word (32, (100 * 128 + v) / 64);
    // Integer division makes 127 into 1 and any lower value into 0.
    if (c == 65)
        return word (68, v / 127);
    // Controllers 67 to 73 become words 46 to 52, each divided by its own divisor; for example,
    // controller 68 at 64 gives 64 / 16 = 4.
    if (c >= 67 && c <= 73)
    {
        const int divisors[] = { 32, 16, 16, 32, 16, 16, 32 };
        return word (c - 21, v / divisors[c - 67]);
    }
    if (c >= 74 && c <= 76)
        return word (c - 21, v / 16);
    if (c == 77 || c == 78 || (c >= 81 && c <= 88))
        return word (c - 21, v / 127);
    // Inverted switches: 127 gives 0 and any lower value gives 1.
    if (c == 79 || c == 80)
        return word (c - 21, 1 - v / 127);

    // For example, controller 0 goes to index 57, 64 to 121, and 127 to 184.
    return { { 57 + c, v } };  // forwarded: 0 to 2, 33, 34, 64, 66, 89 to 127
}

// The six-position selectors (host parameters 30, 31, 33, 34, 36 to 38)
// hold 2 to 7 and show the host 0 to 1 over those six steps; every other
// parameter runs from 0 to its maximum.
bool isSixPositionSelector (int index)
{
    return index == 30 || index == 31 || index == 33 || index == 34 || (index >= 36 && index <= 38);
}

// The largest raw value for each host index, which also caps what the edit buffer stores.
int largestRaw (int index)
{
    if (isSixPositionSelector (index))
        return 7;
    if (index < 29)
        return 255;                                             // the knobs
    if (index == 29 || index == 32 || index == 35)
        return 3;                                               // four-position selectors
    if (index < 52)
        return 1;                                               // switches

    return index == 89 ? 6 : index == 313 ? 16383 : 127;
}

// A six-position selector maps raw 2 to 0 and raw 7 to 1, so raw 4 gives 0.4. The clamp turns raw
// 0 into 0 and raw 127 into 1.
float expectedHostValue (int index, int raw)
{
    if (isSixPositionSelector (index))
        return juce::jlimit (0.0f, 1.0f, (float) (raw - 2) / 5.0f);

    return juce::jlimit (0.0f, 1.0f, (float) raw / (float) largestRaw (index));
}

class SynthMidiInput : public ::testing::Test
{
protected:
    // Takes and drops whatever codes are pending when the fixture starts, so each test sees only
    // its own.
    SynthMidiInput() { connected.takeCodes(); }

    // The channel counts from 1, so channel 9 sends status 0xB8.
    void controller (int number, int value, int channel = 1)
    {
        connected.receive ({ (uint8_t) (0xB0 + channel - 1), (uint8_t) number, (uint8_t) value });
    }

    ConnectedState connected;
    MidiCntrState& state { connected.state };
};
} // namespace

// Clearing every touch assignment leaves only the table mapping for each controller.
TEST_F (SynthMidiInput, mapInOfEveryController)
{
    // The table alone: the init program assigns controller 127 to touch G.
    for (auto& number : state.touchCcNumbers)
        number.store (0);

    for (int c = 0; c < 128; ++c)
    {
        for (const int v : { 127, 64, 0 })
        {
            // Before each controller, word 32 is parked again so that every LSB has a word to
            // complete.
            controller (19, 100);
            controller (c, v, 9);  // any channel is the synthesizer's

            const auto posts = connected.takePosts();
            const auto expected = expectedFor (c, v);
            ASSERT_EQ (posts.size(), expected.size()) << "controller " << c << " value " << v;

            for (size_t i = 0; i < posts.size(); ++i)
            {
                const auto index = expected[i].index;
                EXPECT_EQ (posts[i].index, index) << "controller " << c;
                // A value beyond the parameter's maximum (a bank select above
                // 6, a selector controller above the selector's range) reaches
                // the host as the maximum: a host value is never above 1.
                EXPECT_FLOAT_EQ (posts[i].value, expectedHostValue (index, expected[i].raw)) << "controller " << c << " value " << v;
                EXPECT_EQ (posts[i].origin, Origin::synthesizer);

                // A synthesizer parameter is in the edit buffer at once.
                if (index < MidiCntrState::numSynthHostParameters)
                {
                    // The edit buffer stores the raw value capped at the parameter's maximum.
                    EXPECT_EQ (state.getSynthParameterRaw (index), std::min (expected[i].raw, largestRaw (index))) << "controller " << c;
                }
            }

            // Parameter-value codes are filtered out, so only the other kinds are compared.
            juce::Array<uint32_t> codes;

            for (const auto code : connected.takeCodes())
                if (MidiCntrState::updateCodeKind (code) != MidiCntrState::UPD_PARAM_VALUE)
                    codes.add (code);

            // The modulation wheel also yields a controller code. It packs the zero-based channel
            // 8 above bit 14, controller 1 above bit 7 and the value below; value 127 gives 131072
            // + 128 + 127.
            if (c == 1)
                EXPECT_EQ (codes, juce::Array<uint32_t> { MidiCntrState::updateCode (MidiCntrState::UPD_SYNTH_CONTROLLER, 8u << 14 | 1u << 7 | (uint32_t) v) });
            else
                EXPECT_TRUE (codes.isEmpty()) << "controller " << c;
        }
    }

    // Controller input is never sent back to the synthesizer.
    EXPECT_TRUE (connected.takeSent().empty());
}

TEST_F (SynthMidiInput, everyMsbParksItsWordForTheLsb)
{
    // Each MSB at 100 followed by its LSB at 64 gives (12800 + 64) / 64 = 201, posted as 201/255.
    for (const auto& [msb, word] : msbWords)
    {
        controller (msb, 100);
        controller (msb + 32, 64);

        const auto posts = connected.takePosts();
        ASSERT_EQ (posts.size(), 1u) << "controller " << msb;
        EXPECT_EQ (posts[0].index, word - 17) << "controller " << msb;
        EXPECT_FLOAT_EQ (posts[0].value, 201.0f / 255.0f);
    }
}

TEST_F (SynthMidiInput, edgeCasesOfTheMapIn)
{
    // Any LSB completes the parked word, and several LSBs the same one.
    controller (3, 10);
    // Controller 51 completes word 17, which controller 3 parked: (1280 + 64) / 64 = 21.
    controller (51, 64);
    // A second LSB completes the same word again: (1280 + 0) / 64 = 20.
    controller (40, 0);
    auto posts = connected.takePosts();
    ASSERT_EQ (posts.size(), 2u);
    EXPECT_EQ (posts[0].index, 0);
    EXPECT_FLOAT_EQ (posts[0].value, 21.0f / 255.0f);
    EXPECT_FLOAT_EQ (posts[1].value, 20.0f / 255.0f);

    // The controllers assigned to the touch values are those values, and no
    // longer park a word; bank select and the modulation wheel stay themselves.
    for (int i = 0; i < 4; ++i)
        state.touchCcNumbers[(size_t) i].store (12 + i);

    // Assigning bank select to a touch slot does not replace it: controller 32 still posts to 89.
    state.touchCcNumbers[3].store (32);
    // Controller 12 is now a touch value, posting 99/127 at index 52 instead of parking a word.
    controller (12, 99);
    controller (44, 0);  // completes word 17 still
    controller (32, 1);
    posts = connected.takePosts();
    ASSERT_EQ (posts.size(), 3u);
    EXPECT_EQ (posts[0].index, 52);
    EXPECT_FLOAT_EQ (posts[0].value, 99.0f / 127.0f);
    EXPECT_EQ (posts[1].index, 0);
    EXPECT_EQ (posts[2].index, 89);
}

TEST_F (SynthMidiInput, anLsbBeforeAnyMsbDoesNothing)
{
    // With no MSB parked yet, the LSB has no word to complete.
    controller (51, 64);
    EXPECT_TRUE (connected.takePosts().empty());
}

TEST_F (SynthMidiInput, programChangeSelectsFromTheSelectedBankWithoutSendingBack)
{
    auto record = state.banks[2]->getSlotRecord (5);
    // Altering the stored record shows that the edit buffer was loaded from this slot.
    record.set (32, 0x4200);
    state.banks[2]->setSlotRecord (5, record);

    // Bank select MSB 0, then LSB 2, selects bank 2, and the program change on channel 4 picks
    // slot 5.
    controller (0, 0);
    controller (32, 2);
    connected.receive ({ 0xC3, 5 });

    EXPECT_EQ (state.selectedBank.load(), 2);
    EXPECT_EQ (state.selectedProgram.load(), 5);
    EXPECT_EQ (SimulatedSynth::toRecord (state.editBank->patch), SimulatedSynth::toRecord (record));

    std::vector<int> indices;
    for (const auto& post : connected.takePosts())
    {
        indices.push_back (post.index);
        EXPECT_EQ (post.origin, Origin::synthesizer);
    }

    // 57 is the forwarded controller 0 and 89 the bank select; the program change then posts 56,
    // 89, 56.
    EXPECT_EQ (indices, (std::vector<int> { 57, 89, 56, 89, 56 }));
    EXPECT_TRUE (connected.takeSent().empty());
}

TEST_F (SynthMidiInput, bankHSelectedOnTheSynthesizerReachesTheHostAsItsHighestBank)
{
    // The host's bank parameter ends at G (6); bank H and the bank selects the
    // synthesizer may send beyond it are never more than the host can take.
    controller (32, 7);
    connected.receive ({ 0xC0, 3 });
    controller (32, 127);

    const auto posts = connected.takePosts();
    ASSERT_EQ (posts.size(), 5u);   // 89; 56, 89, 56 for the program change; 89

    for (const auto& post : posts)
    {
        EXPECT_GE (post.value, 0.0f) << "index " << post.index;
        EXPECT_LE (post.value, 1.0f) << "index " << post.index;
    }

    EXPECT_EQ (posts[0].index, 89);
    EXPECT_FLOAT_EQ (posts[0].value, 1.0f);
    EXPECT_EQ (posts[2].index, 89);
    EXPECT_FLOAT_EQ (posts[2].value, 1.0f) << "the program change's bank";
    EXPECT_EQ (posts[4].index, 89);
    EXPECT_FLOAT_EQ (posts[4].value, 1.0f);
    EXPECT_EQ (state.selectedBank.load(), 127) << "the synthesizer's own bank select is kept as it came";
    // The edit buffer holds bank 7, slot 3, loaded when bank 7 was selected; the later bank select
    // loads nothing.
    EXPECT_EQ (SimulatedSynth::toRecord (state.editBank->patch), SimulatedSynth::toRecord (state.banks[7]->getSlotRecord (3)));
}

TEST_F (SynthMidiInput, aBankAbove7SelectsNothing)
{
    // Loads a program first, so the test can show that bank 9 leaves the edit buffer as it was.
    state.PROGRAM_MESSAGE (1, 1, false, false);
    const auto before = SimulatedSynth::toRecord (state.editBank->patch);

    controller (32, 9);
    connected.receive ({ 0xC0, 5 });

    EXPECT_EQ (state.selectedBank.load(), 9);
    EXPECT_EQ (SimulatedSynth::toRecord (state.editBank->patch), before);
}

TEST_F (SynthMidiInput, notesPressureAndBendGoToTheHost)
{
    // A note-on with velocity 0 gives a note-off code, and a note-off code carries no velocity.
    connected.receive ({ 0x9F, 60, 100 });
    connected.receive ({ 0x92, 61, 0 });
    connected.receive ({ 0x80, 62, 30 });
    // LSB 0 and MSB 0x40 form 0x40 << 7 = 8192 on channel 2, which is 1 in the code.
    connected.receive ({ 0xE1, 0x00, 0x40 });
    connected.receive ({ 0xA0, 60, 77 });
    connected.receive ({ 0xD0, 55 });

    EXPECT_EQ (connected.takeCodes(), (juce::Array<uint32_t> {
                                          MidiCntrState::updateCode (MidiCntrState::UPD_SYNTH_NOTE_ON, 15u << 14 | 60u << 7 | 100u),
                                          MidiCntrState::updateCode (MidiCntrState::UPD_SYNTH_NOTE_OFF, 2u << 14 | 61u),
                                          MidiCntrState::updateCode (MidiCntrState::UPD_SYNTH_NOTE_OFF, 62u),
                                          MidiCntrState::updateCode (MidiCntrState::UPD_PITCH_BEND, 1u << 14 | 8192u) }));

    {
        const juce::ScopedLock lock (state.stateLock);
        EXPECT_EQ (state.hostMidiOut.getNumEvents(), 3);
    }

    // Pressure and bend reach the host as posts: bend at 313, poly pressure at 185 plus the note,
    // and channel pressure at 314.
    const auto posts = connected.takePosts();
    ASSERT_EQ (posts.size(), 3u);
    EXPECT_EQ (posts[0].index, 313);
    EXPECT_FLOAT_EQ (posts[0].value, 8192.0f / 16383.0f);
    EXPECT_EQ (posts[1].index, 185 + 60);
    EXPECT_FLOAT_EQ (posts[1].value, 77.0f / 127.0f);
    EXPECT_EQ (posts[2].index, 314);
}

TEST_F (SynthMidiInput, notesTheHostHasNotTakenForHalfASecondAreDropped)
{
    // Two notes no block took: one stamped as it would have been 600 ms ago,
    // one just now; then a new one arrives.
    const auto now = (int) juce::Time::getMillisecondCounter();

    {
        const juce::ScopedLock lock (state.stateLock);
        // Stamped in milliseconds, 600 ms old, past the half-second limit, so the next arrival
        // removes it.
        state.hostMidiOut.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 90), now - 600);
        state.hostMidiOut.addEvent (juce::MidiMessage::noteOn (1, 41, (juce::uint8) 90), now);
    }

    connected.receive ({ 0x90, 42, 100 });

    const juce::ScopedLock lock (state.stateLock);
    std::vector<int> notes;

    for (const auto metadata : state.hostMidiOut)
        notes.push_back (metadata.getMessage().getNoteNumber());

    // The old note is gone, while the recent note and the new one remain.
    EXPECT_EQ (notes, (std::vector<int> { 41, 42 }));
}

TEST_F (SynthMidiInput, sysExIsReassembledAcrossPartsWhateverInterleavesIt)
{
    const auto dump = SimulatedSynth::makeEditBufferDump (SimulatedSynth::testProgram (4, 44));
    // The dump is split at bytes 60 and 100 into three deliveries.
    const std::vector<uint8_t> first (dump.begin(), dump.begin() + 60);
    const std::vector<uint8_t> middle (dump.begin() + 60, dump.begin() + 100);
    const std::vector<uint8_t> last (dump.begin() + 100, dump.end());

    struct Case
    {
        const char* description;
        std::vector<std::vector<uint8_t>> deliveries;
    };

    // Real-time bytes and a stray controller between the parts must not break reassembly.
    const Case cases[] = {
        { "whole", { dump } },
        { "in parts", { first, middle, last } },
        { "active sensing between the parts", { first, { 0xFE }, middle, { 0xFE }, last } },
        { "timing clock and a stop between the parts", { first, { 0xF8 }, { 0xF8 }, middle, { 0xFC }, last } },
        { "a stray controller between the parts", { first, { 0xB0, 90, 1 }, middle, last } },
    };

    for (const auto& c : cases)
    {
        {
            // Resetting the edit bank means only a completed dump can make the check pass.
            const juce::ScopedLock lock (state.programDataLock);
            state.editBank->Initialize_Bank();
        }

        connected.takeCodes();

        for (const auto& delivery : c.deliveries)
            connected.receive (delivery);

        EXPECT_EQ (SimulatedSynth::toRecord (state.editBank->patch), SimulatedSynth::testProgram (4, 44)) << c.description;
        // The reassembly buffer is emptied once the dump completes.
        EXPECT_TRUE (state.sysexBuffer.isEmpty()) << c.description;

        const auto codes = connected.takeCodes();
        EXPECT_TRUE (codes.contains (MidiCntrState::updateCode (MidiCntrState::UPD_EDIT_BUFFER_LOADED))) << c.description;
        connected.takePosts();
    }
}

TEST_F (SynthMidiInput, anUnfinishedSysExWaitsAndANewStartReplacesIt)
{
    const auto dump = SimulatedSynth::makeEditBufferDump (SimulatedSynth::testProgram (0, 9));

    // A start without an end byte is kept as four buffered bytes, and no code is produced.
    connected.receive ({ 0xF0, 0x04, 0x01, 0x00 });
    EXPECT_EQ (state.sysexBuffer.size(), 4);
    EXPECT_TRUE (connected.takeCodes().isEmpty());

    // A data part with nothing begun is not a message.
    state.sysexBuffer.clearQuick();
    // Data ending in 0xF7 with no start buffered is ignored.
    connected.receive ({ 0x10, 0x20, 0xF7 });
    EXPECT_TRUE (connected.takeCodes().isEmpty());

    // The dump's own 0xF0 replaces the unfinished start, so the whole dump loads.
    connected.receive ({ 0xF0, 0x04, 0x01, 0x00 });
    connected.receive (dump);
    EXPECT_EQ (SimulatedSynth::toRecord (state.editBank->patch), SimulatedSynth::testProgram (0, 9));
}

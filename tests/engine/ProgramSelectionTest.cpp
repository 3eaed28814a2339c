/*
 * Tests how the controller state selects programs: PROGRAM_MESSAGE loads a stored slot into the
 * edit buffer and, depending on its two flags, sends bank and program to the synthesizer and posts
 * bank and program to the host. Other tests cover the bank and program send helpers,
 * PARAMETER_CHANGE turning a synthesizer word into host automation alone, and SEND_HOST_DISPLAY
 * sending the host's program as one edit-buffer dump. Each test inspects what was sent, posted and
 * coded through the ConnectedState queues.
 */
#include "support/ConnectedState.h"

#include <gtest/gtest.h>

using quillo::test::ConnectedState;
using Bytes = quillo::test::SynthPortsFixture::Bytes;
using Origin = HandlerComp::PostOrigin;

namespace
{
const uint32_t editBufferLoaded = MidiCntrState::updateCode (MidiCntrState::UPD_EDIT_BUFFER_LOADED);

// Returns a copy of the edit buffer taken under the same lock the writers use.
juce::Array<juce::uint16> editBuffer (MidiCntrState& state)
{
    const juce::ScopedLock lock (state.programDataLock);
    return state.editBank->patch;
}

// Gives each word of the slot a distinct value, marker plus the word's index, so a loaded slot
// cannot match the edit buffer by chance.
void markSlot (MidiCntrState& state, int bank, int program, juce::uint16 marker)
{
    for (int word = 0; word < AutoBank::recordWords; ++word)
        state.banks[bank]->setSlotWord (program, word, (juce::uint16) (marker + word));
}
} // namespace

TEST (ProgramSelection, programMessageLoadsTheSlotTellsTheHostAndSelectsOnTheSynthesizer)
{
    ConnectedState connected;
    auto& state = connected.state;
    state.midiChannel.store (5);
    markSlot (state, 3, 10, 1000);
    connected.takeCodes();

    // The third flag sends the selection to the synthesizer and the fourth posts it to the host.
    state.PROGRAM_MESSAGE (3, 10, true, true);

    EXPECT_EQ (editBuffer (state), state.banks[3]->getSlotRecord (10));
    EXPECT_EQ (state.selectedBank.load(), 3);
    EXPECT_EQ (state.selectedProgram.load(), 10);
    EXPECT_EQ (connected.takeCodes(), juce::Array<uint32_t> { editBufferLoaded });

    const auto posts = connected.takePosts();
    ASSERT_EQ (posts.size(), 2u);
    EXPECT_EQ (posts[0].index, 89);
    // Bank is posted scaled over 0 to 6 and program over 0 to 127.
    EXPECT_FLOAT_EQ (posts[0].value, 3.0f / 6.0f);
    EXPECT_EQ (posts[1].index, 56);
    EXPECT_FLOAT_EQ (posts[1].value, 10.0f / 127.0f);

    // Selected already: the host records it, and its notification selects nothing again.
    EXPECT_EQ (posts[0].origin, Origin::synthesizer);
    EXPECT_EQ (posts[1].origin, Origin::synthesizer);

    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB4, 0x00, 0x00 }, { 0xB4, 0x20, 0x03 }, { 0xC4, 0x0A } }));
}

TEST (ProgramSelection, flagsChooseWhoHearsOfTheSelection)
{
    ConnectedState connected;
    auto& state = connected.state;

    // Posts to the host without sending; the next call sends without posting.
    state.PROGRAM_MESSAGE (2, 5, false, true);
    EXPECT_TRUE (connected.takeSent().empty());

    // The synthesizer's own selection is recorded by the host, not sent back.
    const auto posts = connected.takePosts();
    ASSERT_EQ (posts.size(), 2u);
    EXPECT_EQ (posts[0].origin, Origin::synthesizer);
    EXPECT_EQ (posts[1].origin, Origin::synthesizer);

    state.PROGRAM_MESSAGE (2, 6, true, false);
    EXPECT_TRUE (connected.takePosts().empty());
    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 2 }, { 0xC0, 6 } }));
}

TEST (ProgramSelection, aBankOrProgramOutsideTheStoreChangesNothing)
{
    ConnectedState connected;
    auto& state = connected.state;
    state.PROGRAM_MESSAGE (1, 7, false, false);
    connected.takeCodes();
    const auto before = editBuffer (state);

    // Banks 8, 127 and -1 and programs 128 and -1 are outside the store. Each must leave the edit
    // buffer, the selection and every output queue as they were.
    for (const auto& [bank, program] : { std::pair { 8, 0 }, { 127, 5 }, { -1, 5 }, { 0, 128 }, { 0, -1 } })
    {
        state.PROGRAM_MESSAGE (bank, program, true, true);

        EXPECT_EQ (editBuffer (state), before) << bank << ":" << program;
        EXPECT_EQ (state.selectedBank.load(), 1);
        EXPECT_EQ (state.selectedProgram.load(), 7);
    }

    EXPECT_TRUE (connected.takeCodes().isEmpty());
    EXPECT_TRUE (connected.takePosts().empty());
    EXPECT_TRUE (connected.takeSent().empty());
}

TEST (ProgramSelection, bankAndProgramSends)
{
    ConnectedState connected;
    auto& state = connected.state;

    struct Case
    {
        const char* description;
        std::function<void()> call;
        Bytes expected;
    };

    // Program 128 sends only the bank select pair. Channel 17 sends only a program change, on
    // channel 16. The no-MIDI flag sends nothing.
    const Case cases[] = {
        { "program 128 sends the bank only", [&] { state.SEND_BNPR (1, 2, 128, true, false); }, { { 0xB0, 0, 0 }, { 0xB0, 32, 2 } } },
        { "channel above 16 gives channel 16's program change", [&] { state.SEND_BNPR (17, 0, 1, true, false); }, { { 0xC0 | 15, 1 } } },
        { "bank 0 program 0", [&] { state.SEND_BNPR (2, 0, 0, true, false); }, { { 0xB1, 0, 0 }, { 0xB1, 32, 0 }, { 0xC1, 0 } } },
        { "no MIDI", [&] { state.SEND_BNPR (1, 3, 4, false, false); }, {} },
        { "bank alone", [&] { state.SEND_BANKch (1, 6); }, { { 0xB0, 0, 0 }, { 0xB0, 32, 6 } } },
    };

    for (const auto& c : cases)
    {
        c.call();
        EXPECT_EQ (connected.takeSent(), c.expected) << c.description;
    }

    // Set by the last case, SEND_BANKch with bank 6. None of these helpers posts to the host.
    EXPECT_EQ (state.selectedBank.load(), 6);
    EXPECT_TRUE (connected.takePosts().empty());
}

TEST (ProgramSelection, parameterChangeIsHostAutomationOnly)
{
    ConnectedState connected;
    auto& state = connected.state;

    // Word 17 at 255 and word 46 at 3 are each the top of their range, so both post 1.0. Words 200
    // and -1 are ignored.
    state.PARAMETER_CHANGE (17, 255);
    state.PARAMETER_CHANGE (46, 3);
    state.PARAMETER_CHANGE (200, 1);
    state.PARAMETER_CHANGE (-1, 1);

    const auto posts = connected.takePosts();
    ASSERT_EQ (posts.size(), 2u);
    EXPECT_EQ (posts[0].index, 0);
    EXPECT_FLOAT_EQ (posts[0].value, 1.0f);
    EXPECT_EQ (posts[1].index, 29);
    EXPECT_FLOAT_EQ (posts[1].value, 1.0f);
    EXPECT_EQ (posts[1].origin, Origin::system);

    EXPECT_TRUE (connected.takeSent().empty());
    EXPECT_TRUE (connected.takeCodes().isEmpty());
}

TEST (ProgramSelection, hostProgramGoesToTheSynthesizerAsAnEditBufferDump)
{
    ConnectedState connected;
    auto& state = connected.state;
    state.hostProgram.store (9);

    // Changes the host program's slot 9 inside editBank, so the dump must come from that slot.
    // Words 83, 87, 91 and 94 carry the four touch controller numbers.
    auto program = state.editBank->getSlotRecord (9);
    program.set (32, 0x7700);
    program.set (83, 12);
    program.set (87, 13);
    program.set (91, 14);
    program.set (94, 15);
    state.editBank->setSlotRecord (9, program);
    connected.takeCodes();

    state.SEND_HOST_DISPLAY();

    // Loading the slot copies the changed word into the edit buffer and the touch controller words
    // into touchCcNumbers.
    EXPECT_EQ (editBuffer (state)[32], 0x7700);
    EXPECT_EQ (state.touchCcNumbers[0].load(), 12);
    EXPECT_EQ (state.touchCcNumbers[3].load(), 15);
    EXPECT_EQ (connected.takeCodes(), juce::Array<uint32_t> { editBufferLoaded });

    const auto sent = connected.takeSent();
    ASSERT_EQ (sent.size(), 1u);
    // The only message sent is the edit-buffer export, byte for byte, and it is 149 bytes long.
    const auto expected = state.editBank->Export_Syx_Patch_Buf_MB (0);
    EXPECT_EQ (sent[0], std::vector<uint8_t> ((const uint8_t*) expected.begin(), (const uint8_t*) expected.end()));
    EXPECT_EQ (sent[0].size(), 149u);
}

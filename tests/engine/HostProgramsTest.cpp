/*
 * Checks how the processor saves and restores programs through host state chunks and how the host
 * selects and renames programs. A bank chunk is a 27-byte tag, then 128 slots of 400 bytes
 * (51,200), then a RecallTail with the host values and selection. A program chunk is a 31-byte tag
 * plus one 400-byte record, 431 bytes in all. ConnectedProcessor records the MIDI sent (takeSent)
 * and the update codes posted (takeCodes). Tests drain both before acting, so only the action's
 * own output is checked. A restore or selection that is accepted loads the edit buffer, sends one
 * SysEx dump and posts the edit-buffer-loaded code.
 */
#include "engine/StateChunks.h"
#include "support/ConnectedProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using quillo::test::ConnectedProcessor;

namespace
{
// The code posted whenever a restore or a selection replaces the edit buffer, looked for in
// takeCodes.
const uint32_t editBufferLoaded = MidiCntrState::updateCode (MidiCntrState::UPD_EDIT_BUFFER_LOADED);

// Counts change broadcasts, to check how many times the editor is told of a change.
struct CountingListener : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

class HostPrograms : public ::testing::Test
{
protected:
    // The edit bank holds both the program slots (bankData) and the edit buffer (patch).
    AutoBank& programs() { return *state.editBank; }

    // Every slot different from every other and from the init program.
    void markAllSlots()
    {
        // Slot 8 word 0 becomes 8 × 1000 + 0 + 1 = 8001, the value a later test uses to see that a
        // slot was left alone.
        for (int slot = 0; slot < AutoBank::numSlots; ++slot)
            for (int word = 0; word < AutoBank::recordWords; ++word)
                programs().setSlotWord (slot, word, (juce::uint16) (slot * 1000 + word * 7 + 1));
    }

    // Both helpers return copies, so they work as snapshots to compare with later.
    juce::MemoryBlock programsData() { return programs().bankData; }
    juce::Array<juce::uint16> editBuffer() { return programs().patch; }

    ConnectedProcessor connected;
    QuilloAudioProcessor& processor = connected.processor;
    MidiCntrState& state = processor.midiCntrState;
};

// Copies raw bytes into a vector so they compare directly with the recorded MIDI messages.
std::vector<uint8_t> bytesOf (const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    return { bytes, bytes + size };
}
} // namespace

TEST_F (HostPrograms, bankChunkIsTagVersionAndTheProgramsAfterWhatDestHeld)
{
    markAllSlots();
    // The chunk starts with three bytes, to show that getStateInformation appends after them
    // instead of replacing them.
    juce::MemoryBlock chunk ("xyz", 3);

    processor.getStateInformation (chunk);

    // The 51,227 bytes of the bank chunk, then our own tail.
    ASSERT_EQ (chunk.getSize(), 3u + 51227u + (size_t) RecallTail::size);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    EXPECT_EQ (std::string (bytes, 3), "xyz");
    EXPECT_EQ (std::string (bytes + 3, 27), "TalisarPluginBankVersion100");
    // The payload starts at 3 + 27 = 30 and is the slot memory byte for byte.
    EXPECT_EQ (std::memcmp (bytes + 30, programs().bankData.getData(), 51200), 0);
    EXPECT_EQ (std::string (bytes + 3 + 51227, 16), std::string ("QuilloRecall\x01\0\0\0", 16));

    // Slot 5 word 2 at 27 + 5 x 400 + 2 x 2, low byte first.
    const auto word = programs().getSlotWord (5, 2);
    // 2004 = 5 × 400 + 2 × 2. Words are stored low byte first.
    EXPECT_EQ ((uint8_t) bytes[3 + 27 + 2004], word & 0xFF);
    EXPECT_EQ ((uint8_t) bytes[3 + 27 + 2005], word >> 8);
}

TEST_F (HostPrograms, programChunkHoldsTheEditBufferStoredIntoTheCurrentSlot)
{
    markAllSlots();
    // Saving a program chunk first stores the edit buffer into slot hostProgram, here 7.
    state.hostProgram.store (7);
    programs().patch.set (17, 0xAB00);

    juce::MemoryBlock chunk;
    processor.getCurrentProgramStateInformation (chunk);

    ASSERT_EQ (chunk.getSize(), 431u);
    const auto* bytes = static_cast<const uint8_t*> (chunk.getData());
    EXPECT_EQ (std::string ((const char*) bytes, 31), "TalisarPluginSettingsVersion100");
    EXPECT_EQ (programs().getSlotRecord (7), editBuffer()) << "the slot keeps the edit";

    for (int word = 0; word < AutoBank::recordWords; ++word)
        ASSERT_EQ (bytes[31 + 2 * word] | bytes[32 + 2 * word] << 8, editBuffer()[word]) << "word " << word;
}

TEST_F (HostPrograms, aChunkWithoutAWholeTailRestoresOnlyThePrograms)
{
    markAllSlots();
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    // Another version text is accepted all the same.
    std::memcpy (static_cast<char*> (chunk.getData()) + 17, "Version999", 10);

    // Copies the whole chunk with one byte changed, counted from the start of the tail.
    const auto withTail = [&chunk] (int offset, uint8_t byte)
    {
        auto changed = bytesOf (chunk.getData(), chunk.getSize());
        changed[(size_t) (bankStateChunk.size() + offset)] = byte;
        return changed;
    };

    struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
    };

    const Case cases[] = {
        { "the bank chunk alone, as older builds write it", bytesOf (chunk.getData(), (size_t) bankStateChunk.size()) },
        { "a tail one byte short", bytesOf (chunk.getData(), chunk.getSize() - 1) },
        { "another tag", withTail (0, 'q') },
        { "another version", withTail (RecallTail::tagBytes, 2) },
        { "another number of values", withTail (RecallTail::valuesOffset - 4, 8) },
    };

    for (const auto& c : cases)
    {
        // A fresh instance per case, set apart from the saved one, so a tail wrongly applied would
        // show in any checked value.
        ConnectedProcessor second;
        auto& other = second.processor.midiCntrState;
        other.hostProgram.store (3);
        // 0.5 is stored as 64, the value expected after the restore.
        second.processor.setParameter (MidiCntrState::firstControllerHostParameter + 20, 0.5f);
        const auto editBufferBefore = other.editBank->patch;
        second.takeSent();
        second.takeCodes();

        second.processor.setStateInformation (c.data.data(), (int) c.data.size());

        // The programs are taken even though the tail is rejected; the edit buffer, selection,
        // values and output must stay as they were.
        EXPECT_TRUE (other.editBank->bankData == programs().bankData) << c.what;
        EXPECT_EQ (other.editBank->patch, editBufferBefore) << c.what;
        EXPECT_EQ (other.hostProgram.load(), 3) << c.what;
        EXPECT_EQ (second.processor.controllerValues[MidiCntrState::firstControllerHostParameter + 20].load(), 64) << c.what;
        EXPECT_TRUE (second.takeSent().empty()) << c.what;
        EXPECT_TRUE (second.takeCodes().isEmpty()) << c.what;
    }
}

TEST_F (HostPrograms, aChunkWithItsTailBringsBackTheSoundTheSelectionAndEveryValue)
{
    markAllSlots();
    // Slot 12 is loaded into the edit buffer and made the host's program, so both are saved in the
    // tail.
    programs().BankToPatch (12);
    state.hostProgram.store (12);

    // Every host parameter at a value of its own.
    for (int index = 0; index < MidiCntrState::numHostParameters; ++index)
        if (index != MidiCntrState::programHostParameter)
            processor.setParameter (index, (float) ((index * 37) % 101) / 100.0f);

    processor.controllerValues[MidiCntrState::programHostParameter].store (45);
    state.selectedBank.store (7);
    state.selectedProgram.store (99);
    const auto savedEditBuffer = editBuffer();
    std::vector<float> saved;

    for (int index = 0; index < MidiCntrState::numHostParameters; ++index)
        saved.push_back (processor.getParameter (index));

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    // Another instance, in either build, with everything elsewhere.
    ConnectedProcessor second;
    auto& other = second.processor.midiCntrState;

    // The second instance starts from the mirror values, so each restored value is seen to come
    // from the chunk.
    for (int index = 0; index < MidiCntrState::numHostParameters; ++index)
        second.processor.setParameter (index, 1.0f - saved[(size_t) index]);

    other.selectedBank.store (1);
    second.takeSent();
    second.takeCodes();

    second.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    for (int index = 0; index < MidiCntrState::numHostParameters; ++index)
        EXPECT_FLOAT_EQ (second.processor.getParameter (index), saved[(size_t) index]) << "host parameter " << index;

    EXPECT_EQ (other.editBank->patch, savedEditBuffer);
    EXPECT_TRUE (other.editBank->bankData == programs().bankData);
    EXPECT_EQ (other.hostProgram.load(), 12);
    EXPECT_EQ (other.selectedBank.load(), 7);
    EXPECT_EQ (other.selectedProgram.load(), 99);
    // The first touch controller number comes from edit-buffer word 83 after the restore.
    EXPECT_EQ (other.touchCcNumbers[0].load(), savedEditBuffer[83]);

    // The synthesizer gets the sound once, as one dump, and the editor shows it.
    const auto sent = second.takeSent();
    ASSERT_EQ (sent.size(), 1u);
    // The single message sent must equal the edit-buffer dump.
    const auto dump = other.editBank->Export_Syx_Patch_Buf_MB (0);
    EXPECT_EQ (sent[0], bytesOf (dump.getData(), dump.getSize()));
    EXPECT_TRUE (second.takeCodes().contains (editBufferLoaded));
}

TEST_F (HostPrograms, chunksThatAreNotOursOrTooShortLeaveTheProgramsAlone)
{
    markAllSlots();
    juce::MemoryBlock bank, program;
    processor.getStateInformation (bank);
    processor.getCurrentProgramStateInformation (program);
    const auto editBufferAfterSaving = editBuffer();
    const auto programsAfterSaving = programsData();

    // Programs unlike the current ones, so that taking any of them shows.
    for (auto* chunk : { &bank, &program })
    {
        auto* bytes = static_cast<uint8_t*> (chunk->getData());
        const int from = chunk == &bank ? bankStateChunk.payloadOffset() : programStateChunk.payloadOffset();

        // Inverting every payload byte makes the saved programs differ from the current ones, so
        // any chunk taken by mistake changes programsData.
        for (size_t i = (size_t) from; i < chunk->getSize(); ++i)
            bytes[i] = (uint8_t) ~bytes[i];
    }

    auto otherTag = bank;
    // A different first byte breaks the tag at its start.
    static_cast<char*> (otherTag.getData())[0] = 't';

    struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
    };

    const Case cases[] = {
        { "nothing", {} },
        { "another tag", bytesOf (otherTag.getData(), otherTag.getSize()) },
        { "bank chunk one byte short", bytesOf (bank.getData(), (size_t) bankStateChunk.size() - 1) },
        { "bank tag alone", bytesOf (bank.getData(), 17) },
        { "program chunk one byte short", bytesOf (program.getData(), program.getSize() - 1) },
        { "program chunk", bytesOf (program.getData(), program.getSize()) },
    };

    // Each case exactly as long as it is, so a read past the end would leave it.
    const auto restore = [] (const Case& c, auto&& setState)
    {
        const auto size = c.data.size();
        // At least one byte is allocated for the empty case, while the size passed on stays 0.
        auto copy = std::make_unique<uint8_t[]> (juce::jmax ((size_t) 1, size));
        std::copy (c.data.begin(), c.data.end(), copy.get());
        setState (copy.get(), (int) size);
    };

    for (const auto& c : cases)
    {
        restore (c, [this] (const void* data, int size) { processor.setStateInformation (data, size); });
        EXPECT_TRUE (programsData() == programsAfterSaving) << c.what;
    }

    // For program restores: nothing, a wrong tag, a short program chunk and a whole bank chunk.
    const Case programCases[] = { cases[0], cases[1], cases[4], { "bank chunk", bytesOf (bank.getData(), bank.getSize()) } };

    for (const auto& c : programCases)
    {
        restore (c, [this] (const void* data, int size) { processor.setCurrentProgramStateInformation (data, size); });
        EXPECT_TRUE (programsData() == programsAfterSaving) << c.what;
        EXPECT_EQ (editBuffer(), editBufferAfterSaving) << c.what;
    }

    // Null data with a full-length size is refused without touching the programs or sending.
    processor.setStateInformation (nullptr, 51227);
    processor.setCurrentProgramStateInformation (nullptr, 431);
    EXPECT_TRUE (programsData() == programsAfterSaving);
    EXPECT_TRUE (connected.takeSent().empty());
}

TEST_F (HostPrograms, restoringAProgramChunkLoadsItAndSendsIt)
{
    juce::MemoryBlock chunk;
    programs().patch.set (20, 0x4400);
    // The edit is saved from slot 2 and later restored into slot 9, so the target is the current
    // hostProgram, not the slot it came from.
    state.hostProgram.store (2);
    processor.getCurrentProgramStateInformation (chunk);
    const auto edited = editBuffer();

    // Another program elsewhere, then the chunk is restored into slot 9.
    markAllSlots();
    // Loading slot 0 makes the edit buffer differ from the saved edit.
    programs().BankToPatch (0);
    state.hostProgram.store (9);
    connected.takeSent();
    connected.takeCodes();

    processor.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ (programs().getSlotRecord (9), edited);
    EXPECT_EQ (editBuffer(), edited);
    EXPECT_EQ (programs().getSlotRecord (8)[0], 8 * 1000 + 1) << "no other slot changes";

    const auto sent = connected.takeSent();
    ASSERT_EQ (sent.size(), 1u);
    const auto dump = programs().Export_Syx_Patch_Buf_MB (0);
    EXPECT_EQ (sent[0], bytesOf (dump.getData(), dump.getSize()));
    EXPECT_TRUE (connected.takeCodes().contains (editBufferLoaded));
}

TEST_F (HostPrograms, selectingAProgramLoadsItAndSendsItAsTheEditBuffer)
{
    markAllSlots();
    connected.takeSent();
    connected.takeCodes();

    processor.setCurrentProgram (5);

    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (editBuffer(), programs().getSlotRecord (5));

    const auto sent = connected.takeSent();
    // Selection sends the slot as a bank-buffer export for slot 5; restores send the edit-buffer
    // export.
    const auto dump = programs().Export_Syx_Bank_Buf_MB (5);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], bytesOf (dump.getData(), dump.getSize()));
    EXPECT_TRUE (connected.takeCodes().contains (editBufferLoaded));

    // The host's numbers outside 0 to 127 select nothing.
    processor.setCurrentProgram (128);
    processor.setCurrentProgram (-1);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_TRUE (connected.takeSent().empty());
}

TEST_F (HostPrograms, renamingFollowsTheNameRulesAndSelectsTheProgram)
{
    struct Case
    {
        juce::String name;
        juce::String stored;
    };

    const juce::String thirty = "abcdefghijklmnopqrstuvwxyz0123";
    // Names are padded with spaces to 24 characters. A longer name keeps 23 characters and a
    // space, while exactly 24 stays whole. A character outside codes 20 to 159, such as 0x20AC or
    // 0x0A, becomes a space, while 0x9F is kept.
    const Case cases[] = {
        { "Bright Lead", "Bright Lead" + juce::String::repeatedString (" ", 13) },
        { thirty, thirty.substring (0, 23) + " " },
        { "exactly twenty-four char", "exactly twenty-four char" },
        { "", juce::String::repeatedString (" ", 24) },
        // Characters outside codes 20 to 159 become spaces.
        { juce::String ("a") + juce::String::charToString (0x20AC) + "b" + juce::String::charToString (0x0A), "a b " + juce::String::repeatedString (" ", 20) },
        { juce::String::charToString (0x9F) + "x", juce::String::charToString (0x9F) + "x" + juce::String::repeatedString (" ", 22) },
    };

    // The name words' high bytes are not the name's and stay.
    for (int k = 0; k < AutoBank::nameLength; ++k)
        programs().setSlotWord (5, AutoBank::nameFirstWord + k, 0x1200);

    for (const auto& c : cases)
    {
        connected.takeSent();
        processor.changeProgramName (5, c.name);

        EXPECT_EQ (processor.getProgramName (5), c.stored) << c.name;
        EXPECT_EQ (processor.getCurrentProgram(), 5);
        EXPECT_EQ (editBuffer(), programs().getSlotRecord (5)) << "renaming selects the program";
        EXPECT_EQ (connected.takeSent().size(), 1u) << "and sends it";

        for (int k = 0; k < AutoBank::nameLength; ++k)
            ASSERT_EQ (programs().getSlotWord (5, AutoBank::nameFirstWord + k) >> 8, 0x12);
    }

    // Slot 128 does not exist: no rename, an empty name, and the current program stays 5.
    processor.changeProgramName (128, "nowhere");
    EXPECT_EQ (processor.getProgramName (128), "");
    EXPECT_EQ (processor.getCurrentProgram(), 5);
}

TEST_F (HostPrograms, withTheDialogOpenTheHostsSelectionOnlyMovesTheDialog)
{
    markAllSlots();
    programs().BankToPatch (0);
    const auto editBufferBefore = editBuffer();
    const auto programsBefore = programsData();
    CountingListener editor;
    processor.addChangeListener (&editor);
    connected.takeSent();
    connected.takeCodes();

    // With the panel open, selection only updates the reported current program, and renames change
    // nothing.
    state.hostUpdatePanelOpen.store (true);
    processor.setCurrentProgram (9);
    processor.changeProgramName (9, "Renamed");
    processor.changeProgramName (3, "Renamed");
    // Pending change messages are delivered here. JUCE coalesces change broadcasts made before
    // delivery, so the editor sees one call.
    processor.dispatchPendingMessages();

    EXPECT_EQ (processor.getCurrentProgram(), 9);
    EXPECT_EQ (editBuffer(), editBufferBefore);
    EXPECT_TRUE (programsData() == programsBefore) << "renaming does nothing at all";
    EXPECT_TRUE (connected.takeSent().empty());
    EXPECT_TRUE (connected.takeCodes().isEmpty());
    EXPECT_EQ (editor.calls, 1);

    juce::Array<uint8_t> notices;
    state.takeEditorNotices (notices);
    // One editor notice is queued for the selection.
    EXPECT_EQ (notices, juce::Array<uint8_t> { 0xB4 });

    // Once the dialog is closed the host's selection loads again.
    state.hostUpdatePanelOpen.store (false);
    // Closing the panel restores normal selection: slot 9 loads, one dump is sent and one notice
    // is queued.
    processor.setCurrentProgram (9);
    EXPECT_EQ (editBuffer(), programs().getSlotRecord (9));
    EXPECT_EQ (connected.takeSent().size(), 1u);
    state.takeEditorNotices (notices);
    EXPECT_EQ (notices.size(), 1);

    processor.removeChangeListener (&editor);
}

TEST (StateChunkFormat, payloadNeedsTheTagAndTheWholeFormat)
{
    juce::MemoryBlock chunk;
    // append writes the tag and sizes the chunk, returning where the payload starts, 31 bytes in.
    auto* payload = programStateChunk.append (chunk);
    EXPECT_EQ (payload, static_cast<uint8_t*> (chunk.getData()) + 31);

    EXPECT_EQ (programStateChunk.payloadOf (chunk.getData(), 431), payload);
    // One byte short of 431 is refused, and the program chunk does not pass as a bank chunk.
    EXPECT_EQ (programStateChunk.payloadOf (chunk.getData(), 430), nullptr);
    EXPECT_EQ (bankStateChunk.payloadOf (chunk.getData(), 431), nullptr);

    // Growing the block while keeping its contents keeps the tag; the extra bytes do not make it
    // invalid.
    chunk.setSize (60000, true);
    EXPECT_NE (programStateChunk.payloadOf (chunk.getData(), 60000), nullptr) << "bytes beyond the format are ignored";
}

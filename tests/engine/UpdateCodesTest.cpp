/*
 * Tests how MidiCntrState queues update codes and editor notices. Each update kind maps to a fixed
 * base and back, and host note-off and controller calls pack channel and payload into one code or
 * queue nothing. Listeners are called newest-first and only while registered, the code queue keeps
 * only its newest entries, and notices come out in the order queued. Tests read the queue through
 * takeUpdateCodes, which also empties it.
 */
#include "engine/MidiCntrState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Appends its id to a shared log on each call, so one log shows the order in which several
// listeners were told.
struct RecordingListener : public MidiCntrStateListener
{
    RecordingListener (std::vector<int>& callLog, int listenerId) : log (callLog), id (listenerId) {}

    void handle_Update (MidiCntrState*) override { log.push_back (id); }

    std::vector<int>& log;
    int id;
};

// A second drain right after the first returns an empty array, because taking the codes removes
// them.
juce::Array<uint32_t> drain (MidiCntrState& state)
{
    juce::Array<uint32_t> codes;
    state.takeUpdateCodes (codes);
    return codes;
}
} // namespace

TEST (UpdateCodes, kindsSitAtTheirBases)
{
    // Every base is a multiple of 0x40000, and host kinds start at 0x800000.
    const std::pair<MidiCntrState::StateUpdateKind, uint32_t> bases[] = {
        { MidiCntrState::UPD_SYNTH_NOTE_OFF, 0x200000 },     { MidiCntrState::UPD_SYNTH_NOTE_ON, 0x240000 },
        { MidiCntrState::UPD_SYNTH_CONTROLLER, 0x2C0000 },   { MidiCntrState::UPD_PITCH_BEND, 0x380000 },
        { MidiCntrState::UPD_PARAM_VALUE, 0x400000 },        { MidiCntrState::UPD_EDIT_BUFFER_LOADED, 0x440000 },
        { MidiCntrState::UPD_SYNTH_ONLINE, 0x480000 },       { MidiCntrState::UPD_POLL_SENT, 0x4C0000 },
        { MidiCntrState::UPD_SYSEX_RECEIVED, 0x500000 },     { MidiCntrState::UPD_BANK_RECEIVE_ENDED, 0x580000 },
        { MidiCntrState::UPD_BANK_RECEIVE_PROGRESS, 0x5C0000 }, { MidiCntrState::UPD_PROGRAM_STORED, 0x600000 },
        { MidiCntrState::UPD_BANK_RECEIVED, 0x640000 },      { MidiCntrState::UPD_HOST_CONTROLLER, 0x800000 },
        { MidiCntrState::UPD_HOST_NOTE_ON, 0x840000 },       { MidiCntrState::UPD_HOST_NOTE_OFF, 0x880000 },
        { MidiCntrState::UPD_HOST_PITCH_BEND, 0x8C0000 },
    };

    for (const auto& [kind, base] : bases)
    {
        EXPECT_EQ (MidiCntrState::updateCode (kind), base) << "kind " << (int) kind;
        EXPECT_EQ (MidiCntrState::updateCodeKind (base), (uint32_t) kind);
        // firstHostUpdateCode must split the codes exactly where the host kinds begin.
        EXPECT_EQ (base >= MidiCntrState::firstHostUpdateCode, kind >= MidiCntrState::UPD_HOST_CONTROLLER);
    }
}

TEST (UpdateCodes, hostNoteOffAndControllerCodesCarryChannelAndPayload)
{
    struct Case
    {
        const char* description;
        bool isNoteOff;
        int channel, number, value;
        std::vector<uint32_t> expected;
    };

    // Worked example: channel 16, note 127 gives 0x880000 | 15<<14 | 127 = 0x8BC07F, with the
    // channel less one from bit 14 and the number in bits 7 to 13. A value of 300 keeps only its
    // low seven bits (44), but a number outside 0 to 127 queues nothing.
    const Case cases[] = {
        { "note off channel 16 note 127", true, 16, 127, 0, { 0x880000 | 15u << 14 | 127u } },
        { "note off note 128", true, 16, 128, 0, {} },
        { "note off note -1", true, 1, -1, 0, {} },
        { "controller channel 2 controller 1 value 64", false, 2, 1, 64, { 0x800000 | 1u << 14 | 1u << 7 | 64u } },
        { "controller 128", false, 1, 128, 5, {} },
        { "controller value beyond seven bits", false, 1, 7, 300, { 0x800000 | 7u << 7 | (300u & 0x7F) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // Each case gets a fresh state, so no codes from an earlier case are left in the queue.
        MidiCntrState state;

        if (c.isNoteOff)
            state.Internal_NoteOff (c.channel, c.number);
        else
            state.Internal_ControlChange (c.channel, c.number, c.value);

        const auto codes = drain (state);
        EXPECT_EQ (std::vector<uint32_t> (codes.begin(), codes.end()), c.expected);
    }
}

TEST (UpdateCodes, listenersAreToldLastAddedFirstAndOnlyWhileRegistered)
{
    MidiCntrState state;
    std::vector<int> log;
    RecordingListener first (log, 1), second (log, 2);

    // With no listener, nobody is called, but the code still stays queued.
    state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_POLL_SENT));
    EXPECT_TRUE (log.empty());

    state.addListener (&first);
    state.addListener (&second);
    // Adding the same listener twice does not register it twice.
    state.addListener (&first);
    EXPECT_EQ (state.listeners.size(), 2);

    state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_SYNTH_ONLINE));
    EXPECT_EQ (log, (std::vector<int> { 2, 1 }));

    RecordingListener absent (log, 3);
    // Removing a listener that was never added changes nothing.
    state.removeListener (&absent);
    state.removeListener (&second);
    EXPECT_EQ (state.listeners.size(), 1);

    log.clear();
    state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_SYNTH_ONLINE));
    EXPECT_EQ (log, (std::vector<int> { 1 }));

    // Codes queued before any listener existed are still there, in order.
    const auto codes = drain (state);
    // Three codes are expected: the poll plus both online codes, since notifying listeners does
    // not take codes off the queue.
    ASSERT_EQ (codes.size(), 3);
    EXPECT_EQ (codes[0], MidiCntrState::updateCode (MidiCntrState::UPD_POLL_SENT));
    EXPECT_TRUE (drain (state).isEmpty());
}

TEST (UpdateCodes, listKeepsTheNewestCodesWhenNobodyDrainsIt)
{
    MidiCntrState state;
    const auto capacity = MidiCntrState::updateCodeCapacity;

    // After 100 pushes past capacity with no drain, the oldest 100 are gone, so the queue runs
    // from 100 to capacity + 99 in order.
    for (uint32_t i = 0; i < capacity + 100; ++i)
        state.Internal_UpdInt (i);

    const auto codes = drain (state);
    ASSERT_EQ ((uint32_t) codes.size(), capacity);
    EXPECT_EQ (codes.getFirst(), 100u);
    EXPECT_EQ (codes.getLast(), capacity + 99);

    for (int i = 1; i < codes.size(); ++i)
        ASSERT_EQ (codes[i], codes[i - 1] + 1);
}

TEST (EditorNotices, areTakenInTheOrderQueued)
{
    MidiCntrState state;
    state.queueEditorNotice (MidiCntrState::hostProgramNotice);
    state.queueEditorNotice (7);

    juce::Array<uint8_t> notices;
    // Returns the number of notices taken and empties the queue, so the next call returns 0.
    EXPECT_EQ (state.takeEditorNotices (notices), 2);
    EXPECT_EQ (notices, juce::Array<uint8_t> ({ 0xB4, 7 }));
    EXPECT_EQ (state.takeEditorNotices (notices), 0);
}

/*
 * Drives QuilloAudioProcessor's processBlock through a ConnectedProcessor harness. In both builds,
 * notes the controller state queued for the host replace the host's MIDI and are spread over the
 * block. In the full build, passed messages must reach the synthesizer with one latency and in
 * order, and some controllers and program changes must be kept back. Host notes must feed the note
 * table and the editor, and host selections must load the edit buffer without waiting for a busy
 * lock. The play head, sample rate and block size must follow the host, and a block must allocate
 * nothing. The control build must leave the host's MIDI and transport untouched.
 */
#include "support/ConnectedProcessor.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using quillo::test::ConnectedProcessor;
using Bytes = ConnectedProcessor::Bytes;

namespace
{
// Packs channel − 1 from bit 14 up and the payload below it. For example, channel 3, note 60 and
// velocity 100 give 2 << 14 | (60 << 7 | 100) = 40548. Only the full build's tests call it, hence
// maybe_unused.
[[maybe_unused]] uint32_t code (MidiCntrState::StateUpdateKind kind, int channel, uint32_t payload)
{
    return MidiCntrState::updateCode (kind, (uint32_t) (channel - 1) << 14 | payload);
}

// Builds a buffer from raw bytes and sample positions, in the order given.
juce::MidiBuffer midiOf (std::initializer_list<std::pair<std::vector<uint8_t>, int>> messages)
{
    juce::MidiBuffer midi;

    for (const auto& [bytes, sample] : messages)
        midi.addEvent (bytes.data(), (int) bytes.size(), sample);

    return midi;
}

// Reads a buffer back as byte vectors paired with their sample positions, so that tests can
// compare whole events.
std::vector<std::pair<std::vector<uint8_t>, int>> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<std::pair<std::vector<uint8_t>, int>> events;

    for (const auto metadata : midi)
        events.push_back ({ { metadata.data, metadata.data + metadata.numBytes }, metadata.samplePosition });

    return events;
}

// A host's play head that offers what the test sets, or nothing at all.
struct FakePlayHead : public juce::AudioPlayHead
{
    // An empty Optional stands for a host that knows no position.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};
} // namespace

//==============================================================================
// Both builds: the notes the controller state queued for the host.

TEST (BlockProcessing, queuedNotesAreSpreadOverTheBlockInPlaceOfTheHostsMidi)
{
    struct Case
    {
        int numSamples;
        std::vector<int> stampsMs;
        std::vector<int> positions;
    };

    // The expected positions fit offset from the first stamp × numSamples ÷ (span in ms + 1),
    // rounded. In the first case that is 5 × 64 / 11 ≈ 29.1 → 29 and 10 × 64 / 11 ≈ 58.2 → 58. A
    // single note lands at 0.
    const Case cases[] = {
        { 64, { 1000, 1005, 1010 }, { 0, 29, 58 } },
        { 10, { 7, 8, 10 }, { 0, 2, 8 } },      // 2.5 and 7.5: halves to even
        { 4, { 0, 0, 500 }, { 0, 0, 3 } },      // never past the block's last sample
        { 64, { 20 }, { 0 } },
    };

    ConnectedProcessor connected;
    auto& state = connected.processor.midiCntrState;

    for (const auto& c : cases)
    {
        for (size_t i = 0; i < c.stampsMs.size(); ++i)
            state.hostMidiOut.addEvent (juce::MidiMessage::noteOn (1, 60 + (int) i, (juce::uint8) 100), c.stampsMs[i]);

        // The host's own note at sample 3 must be gone, which is why the event count must equal
        // the number of queued notes.
        auto midi = midiOf ({ { { 0x90, 40, 1 }, 3 } });
        connected.process (midi, c.numSamples);

        const auto events = eventsOf (midi);
        ASSERT_EQ (events.size(), c.positions.size());

        for (size_t i = 0; i < events.size(); ++i)
        {
            EXPECT_EQ (events[i].first[1], 60 + (int) i) << "the queue's order";
            EXPECT_EQ (events[i].second, c.positions[i]) << c.numSamples << " samples, note " << i;
        }

        // Each block takes the whole queue when it fits, so the next case starts empty.
        EXPECT_TRUE (state.hostMidiOut.isEmpty());
    }
}

TEST (BlockProcessing, notesBeyondTheHostsRoomWaitForTheNextBlock)
{
    ConnectedProcessor connected;
    auto& state = connected.processor.midiCntrState;
    const int queued = 300;

    // Ten notes share each millisecond stamp, and note numbers wrap at 128 so that order can be
    // checked by number.
    for (int i = 0; i < queued; ++i)
        state.hostMidiOut.addEvent (juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) 100), i / 10);

    juce::MidiBuffer midi;
    midi.ensureSize (2048);  // as the VST3 wrapper reserves it
    connected.process (midi);  // sizes the audio buffer before counting

    std::vector<int> received;
    size_t allocations = 0;

    for (int block = 0; block < 3; ++block)
    {
        if (block > 0)
        {
            AllocationCounter counter;
            connected.process (midi);
            allocations += counter.count();
        }

        const auto events = eventsOf (midi);
        // A 3-byte event takes 9 bytes in a MidiBuffer, so at most 227 fit in the 2048 reserved
        // bytes; the rest must wait for the next block.
        EXPECT_LE (events.size() * 9, 2048u);

        for (const auto& event : events)
            received.push_back (event.first[1]);
    }

    ASSERT_EQ ((int) received.size(), queued);

    // Notes carried over must keep the queue's order across the three blocks.
    for (int i = 0; i < queued; ++i)
        ASSERT_EQ (received[(size_t) i], i % 128) << "note " << i;

    // Only the blocks after the first are counted; carrying notes over must allocate nothing.
    EXPECT_EQ (allocations, 0u);
}

//==============================================================================
#if ! QUILLO_CONTROL_BUILD

TEST (BlockProcessing, everyPassedMessageHasTheSameLatencyAndTheirOrderHolds)
{
    ConnectedProcessor connected;
    auto& state = connected.processor.midiCntrState;
    state.SetSyncModes (MidiCntrState::latencyRangeSmall + 1, { 0, 0, 0, 0, 0, 0, 0 });  // MEDIUM: 64 ms at 48 kHz
    ASSERT_EQ (state.getLatencyMs(), 64);

    // A note on late in one block, its note off at the start of the next
    // block, which the host processes at once.
    const auto start = MidiOutputPort::now();
    // Sample 480 is 10 ms into a 48 kHz block.
    auto first = midiOf ({ { { 0x90, 60, 100 }, 480 } });
    auto second = midiOf ({ { { 0x80, 60, 0 }, 0 }, { { 0x90, 62, 100 }, 0 } });
    connected.process (first);
    // The second block is processed at once, so its note off would overtake the note on unless
    // both carry the same latency from their place in their block.
    connected.process (second);

    // Waits for all three messages before reading them, since delivery runs on its own timing.
    ASSERT_TRUE (connected.toSynth.waitForMessages (3));
    const auto received = connected.toSynth.getReceived();

    EXPECT_EQ (received[0].bytes, (std::vector<uint8_t> { 0x90, 60, 100 }));
    EXPECT_EQ (received[1].bytes, (std::vector<uint8_t> { 0x80, 60, 0 }));
    EXPECT_EQ (received[2].bytes, (std::vector<uint8_t> { 0x90, 62, 100 }));

    // Sample 480 at 48 kHz is 10 ms into the block.
    EXPECT_GE (received[0].deliveredAtMs, start + 64.0 + 10.0 - 0.5);
}

#if ! QUILLO_CONTROL_BUILD
TEST (BlockProcessing, aHostProgramChangeKeepsItsPlaceAmongThePassedNotes)
{
    ConnectedProcessor connected;
    auto& state = connected.processor.midiCntrState;
    state.SetSyncModes (MidiCntrState::latencyRangeUser, { 0, 0, 0, 0, 0, 0, 40 });
    ASSERT_EQ (state.getLatencyMs(), 40);
    connected.takeSent();

    // A note before the program change sounds with the program before it,
    // the note after it with the new one.
    auto midi = midiOf ({ { { 0x90, 60, 100 }, 10 }, { { 0xB0, 32, 2 }, 20 }, { { 0xC0, 7 }, 20 }, { { 0x90, 62, 100 }, 30 } });
    // The bank select at sample 20 carries only the LSB, and the program change shares its sample.
    connected.process (midi);

    // The processor sends the bank MSB 0 before the host's LSB, so the synthesizer gets a full
    // selection between the two notes.
    EXPECT_EQ (connected.takeSent (MidiOutputPort::now() + 1000.0),
               (Bytes { { 0x90, 60, 100 }, { 0xB0, 0, 0 }, { 0xB0, 32, 2 }, { 0xC0, 7 }, { 0x90, 62, 100 } }));
}
#endif

// The kept messages are all on channel 1: controllers 0, 3, 7, 31, 32, 33 and 88 and a program
// change. The passed ones include other controllers and channels, notes, bend, aftertouch, channel
// pressure and clock.
TEST (BlockProcessing, programChangesAndTheSynthesizersOwnControllersAreNotPassed)
{
    ConnectedProcessor connected;

    const std::vector<uint8_t> stays[] = {
        { 0xB0, 0, 0 }, { 0xB0, 3, 1 }, { 0xB0, 7, 90 }, { 0xB0, 31, 1 }, { 0xB0, 32, 0 },
        { 0xB0, 33, 1 }, { 0xB0, 88, 1 }, { 0xC0, 0 },
    };
    const std::vector<uint8_t> passes[] = {
        { 0xB0, 1, 64 }, { 0xB3, 2, 5 }, { 0xB0, 89, 1 }, { 0xB0, 127, 1 }, { 0x91, 60, 100 }, { 0x81, 60, 0 },
        { 0xE0, 0, 64 }, { 0xA0, 60, 10 }, { 0xD0, 10 }, { 0xF8 },
    };

    juce::MidiBuffer midi;

    for (const auto& bytes : stays)
        midi.addEvent (bytes.data(), (int) bytes.size(), 0);

    for (const auto& bytes : passes)
        midi.addEvent (bytes.data(), (int) bytes.size(), 1);

    connected.takeCodes();
    connected.process (midi);

    // Passed messages arrive unchanged and in the order they came, with the kept ones removed.
    EXPECT_EQ (connected.takeSent (MidiOutputPort::now() + 5.0), Bytes (std::begin (passes), std::end (passes)));

    // Controllers other than 0 and 32 are shown whether passed or not.
    const auto codes = connected.takeCodes();
    // Controller 7 is shown even though it is kept back, and controller 2 on channel 4 is shown
    // with its channel.
    EXPECT_TRUE (codes.contains (code (MidiCntrState::UPD_HOST_CONTROLLER, 1, 7 << 7 | 90)));
    EXPECT_TRUE (codes.contains (code (MidiCntrState::UPD_HOST_CONTROLLER, 1, 1 << 7 | 64)));
    EXPECT_TRUE (codes.contains (code (MidiCntrState::UPD_HOST_CONTROLLER, 4, 2 << 7 | 5)));
    // Bank select controllers 0 and 32 are never shown.
    EXPECT_FALSE (codes.contains (code (MidiCntrState::UPD_HOST_CONTROLLER, 1, 0)));
    EXPECT_FALSE (codes.contains (code (MidiCntrState::UPD_HOST_CONTROLLER, 1, 32 << 7)));
}

TEST (BlockProcessing, hostNotesBendAndAllNotesOffReachTheNoteTableAndTheEditor)
{
    ConnectedProcessor connected;
    auto& state = connected.processor.midiCntrState;
    connected.takeCodes();

    // All on channel 3: two notes on, a note on of velocity 0 and a bend with LSB 5 and MSB 0x40.
    auto midi = midiOf ({ { { 0x92, 60, 100 }, 0 }, { { 0x92, 61, 90 }, 1 }, { { 0x92, 60, 0 }, 2 }, { { 0xE2, 0x05, 0x40 }, 3 } });
    connected.process (midi);

    // Each note's entry holds one bit per channel, so channel 3 is bit 2.
    EXPECT_EQ (state.noteStates[60], 0) << "a note on of velocity 0 is a note off";
    EXPECT_EQ (state.noteStates[61], 1 << 2) << "held on channel 3";
    EXPECT_EQ (connected.takeCodes(), (juce::Array<uint32_t> { code (MidiCntrState::UPD_HOST_NOTE_ON, 3, 60 << 7 | 100),
                                                                 code (MidiCntrState::UPD_HOST_NOTE_ON, 3, 61 << 7 | 90),
                                                                 code (MidiCntrState::UPD_HOST_NOTE_OFF, 3, 60),
                                                                 code (MidiCntrState::UPD_HOST_PITCH_BEND, 3, 0x40 << 7 | 0x05) }));
    EXPECT_EQ (connected.takeSent (MidiOutputPort::now() + 5.0)[2], (std::vector<uint8_t> { 0x92, 60, 0 })) << "passed as it came";

    // All Notes Off on channel 3 must clear every note of the table.
    auto allOff = midiOf ({ { { 0xB2, 123, 0 }, 0 } });
    connected.process (allOff);
    const auto codes = connected.takeCodes();

    // One code for controller 123, then one note off for each of the 128 notes in ascending order.
    ASSERT_EQ (codes.size(), 129);
    EXPECT_EQ (codes[0], code (MidiCntrState::UPD_HOST_CONTROLLER, 3, 123 << 7));

    for (int note = 0; note < 128; ++note)
        ASSERT_EQ (codes[note + 1], code (MidiCntrState::UPD_HOST_NOTE_OFF, 3, (uint32_t) note));
}

// Controller 32 selects bank 3 and program 10 then loads its slot into the edit buffer; the
// selection is passed on as MSB, LSB and program change.
TEST (BlockProcessing, aHostProgramChangeSelectsFromTheBankTheHostSelected)
{
    ConnectedProcessor connected;
    auto& state = connected.processor.midiCntrState;
    const auto editBuffer = [&state] { const juce::ScopedLock lock (state.programDataLock); return state.editBank->patch; };
    connected.takeSent();
    connected.takeCodes();

    auto select = midiOf ({ { { 0xB0, 0, 0 }, 0 }, { { 0xB0, 32, 3 }, 0 }, { { 0xC0, 10 }, 1 } });
    connected.process (select);

    EXPECT_EQ (editBuffer(), state.banks[3]->getSlotRecord (10));
    EXPECT_EQ (state.selectedBank.load(), 3);
    EXPECT_EQ (state.selectedProgram.load(), 10);
    EXPECT_TRUE (connected.takeCodes().contains (MidiCntrState::updateCode (MidiCntrState::UPD_EDIT_BUFFER_LOADED)));
    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 3 }, { 0xC0, 10 } }));

    struct Case
    {
        const char* what;
        juce::MidiBuffer midi;
        int bankLoaded;   // -1: the edit buffer keeps the user's edit
    };

    // Repeating the current bank and program must keep the user's edit and send nothing, while
    // another bank reloads even with the same program number.
    Case cases[] = {
        { "the same program again", midiOf ({ { { 0xC0, 10 }, 0 } }), -1 },
        { "the same bank and program again", midiOf ({ { { 0xB0, 32, 3 }, 0 }, { { 0xC0, 10 }, 0 } }), -1 },
        { "another bank, the same program number", midiOf ({ { { 0xB0, 32, 4 }, 0 }, { { 0xC0, 10 }, 0 } }), 4 },
    };

    for (auto& c : cases)
    {
        {
            const juce::ScopedLock lock (state.programDataLock);
            // Marks the edit buffer so that a reload can be told apart from a kept edit.
            state.editBank->patch.set (17, 0x7700);
        }

        // The case's MIDI is processed after the edit buffer has been marked, so a reload
        // overwrites word 17 and a kept edit leaves it.
        connected.process (c.midi);

        if (c.bankLoaded < 0)
        {
            EXPECT_EQ (editBuffer()[17], 0x7700) << c.what;
            EXPECT_TRUE (connected.takeSent().empty()) << c.what;
        }
        else
        {
            EXPECT_EQ (editBuffer(), state.banks[c.bankLoaded]->getSlotRecord (10)) << c.what;
            EXPECT_EQ (connected.takeSent().back(), (std::vector<uint8_t> { 0xC0, 10 })) << c.what;
        }
    }
}

TEST (BlockProcessing, busyProgramDataPutsTheHostsSelectionOffWithoutWaiting)
{
    ConnectedProcessor connected;
    auto& state = connected.processor.midiCntrState;
    const auto before = state.editBank->patch;
    connected.takeSent();

    std::atomic<bool> holding { false }, release { false };
    // Holds programDataLock on another thread until release is set, as a busy message thread
    // would.
    std::thread holder ([&]
    {
        const juce::ScopedLock lock (state.programDataLock);
        holding = true;

        while (! release)
            std::this_thread::yield();
    });

    while (! holding)
        std::this_thread::yield();

    auto select = midiOf ({ { { 0xC0, 5 }, 0 } });
    connected.process (select);  // returns while the other thread holds the lock
    EXPECT_EQ (state.editBank->patch, before);

    release = true;
    holder.join();
    EXPECT_TRUE (connected.takeSent().empty());

    // The next block, with the lock free, applies the selection it put off.
    juce::MidiBuffer nothing;
    connected.process (nothing);
    // The edit buffer loads slot 5 of bank 0, and the full selection is sent then.
    EXPECT_EQ (state.editBank->patch, state.banks[0]->getSlotRecord (5));
    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 0 }, { 0xC0, 5 } }));
}

// No harness opens an output here, yet notes and program changes must still reach the state.
TEST (BlockProcessing, withTheOutputClosedNothingIsSentButTheStateIsFed)
{
    quillo::test::EngineTestEnvironment environment;
    QuilloAudioProcessor processor;
    auto& state = processor.midiCntrState;
    processor.setRateAndBufferSizeDetails (48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    state.clockSend.store (true);

    FakePlayHead host;
    host.position = juce::AudioPlayHead::PositionInfo();
    host.position->setIsPlaying (true);
    processor.setPlayHead (&host);

    juce::AudioBuffer<float> audio (2, 64);
    auto midi = midiOf ({ { { 0x90, 60, 100 }, 0 }, { { 0xC0, 7 }, 0 } });

    for (int block = 0; block < 3; ++block)
        processor.processBlock (audio, midi);

    // −999 is the clock's value before it has moved; with clockSend on and the transport playing,
    // it still must not move.
    EXPECT_EQ (processor.midiClock.lastPosition, -999.0) << "the clock stands still";
    EXPECT_EQ (state.noteStates[60], 1);
    EXPECT_EQ (state.selectedProgram.load(), 7);

    juce::Array<uint32_t> codes;
    state.takeUpdateCodes (codes);
    EXPECT_TRUE (codes.contains (code (MidiCntrState::UPD_HOST_NOTE_ON, 1, 60 << 7 | 100)));
}

// A 149-byte SysEx dump is followed one sample later by a short note.
TEST (BlockProcessing, aLongHostSysExReachesTheSynthesizerFromTheMessageThread)
{
    ConnectedProcessor connected;
    std::vector<uint8_t> dump (149, 0x11);
    dump.front() = 0xF0;
    dump.back() = 0xF7;

    // The note overtakes the dump because only the dump waits for the message thread.
    auto midi = midiOf ({ { dump, 3 }, { { 0x90, 60, 100 }, 4 } });
    connected.process (midi);

    // The short message goes its own real-time way; the dump goes when the
    // message thread sends it.
    ASSERT_TRUE (connected.toSynth.waitForMessages (1));
    EXPECT_EQ (connected.toSynth.getReceived()[0].bytes, (std::vector<uint8_t> { 0x90, 60, 100 }));

    // Runs the message loop in 5 ms steps, up to about a second, until the dump has arrived.
    for (int i = 0; i < 200 && connected.toSynth.getReceived().size() < 2; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    const auto received = connected.toSynth.getReceived();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[1].bytes, dump);
}

TEST (BlockProcessing, theRateFollowsTheHost)
{
    ConnectedProcessor connected (44100.0, 256);
    auto& state = connected.processor.midiCntrState;
    // The host's new rate replaces the 44.1 kHz the harness was prepared with.
    connected.processor.setRateAndBufferSizeDetails (96000.0, 256);

    juce::MidiBuffer midi;
    connected.process (midi, 200);

    // The block size follows the samples actually processed, 200, not the 256 declared; 96 kHz
    // maps to rate index 3.
    EXPECT_EQ (state.sampleRate.load(), 96000.0);
    EXPECT_EQ (state.sampleRateIndex.load(), 3);
    EXPECT_EQ (state.blockSize.load(), 200);
}

// A full position is copied field by field, and a sparse one falls back to defaults.
TEST (BlockProcessing, thePlayHeadGivesWhatTheHostKnowsAndDefaultsForTheRest)
{
    ConnectedProcessor connected;
    auto& processor = connected.processor;
    auto& info = processor.playHeadInfo;
    FakePlayHead host;
    processor.setPlayHead (&host);
    juce::MidiBuffer midi;

    juce::AudioPlayHead::PositionInfo full;
    full.setBpm (97.0);
    full.setTimeSignature (juce::AudioPlayHead::TimeSignature { 7, 8 });
    full.setPpqPosition (12.5);
    full.setLoopPoints (juce::AudioPlayHead::LoopPoints { 4.0, 8.0 });
    full.setIsPlaying (true);
    full.setIsRecording (true);
    full.setIsLooping (true);
    host.position = full;
    connected.process (midi);

    EXPECT_EQ (info.bpm, 97.0);
    EXPECT_EQ (info.timeSigNumerator, 7);
    EXPECT_EQ (info.timeSigDenominator, 8);
    EXPECT_EQ (info.ppqPosition, 12.5);
    EXPECT_EQ (info.ppqLoopStart, 4.0);
    EXPECT_EQ (info.ppqLoopEnd, 8.0);
    EXPECT_TRUE (info.isPlaying && info.isRecording && info.isLooping);

    // Only a position and the playing flag are given here.
    juce::AudioPlayHead::PositionInfo sparse;
    sparse.setPpqPosition (3.0);
    sparse.setIsPlaying (true);
    host.position = sparse;
    connected.process (midi);

    // With no tempo or meter from the host, 120 bpm and 4/4 apply, and looping stays off.
    EXPECT_EQ (info.bpm, 120.0);
    EXPECT_EQ (info.timeSigNumerator, 4);
    EXPECT_EQ (info.timeSigDenominator, 4);
    EXPECT_EQ (info.ppqPosition, 3.0);
    EXPECT_TRUE (info.isPlaying);
    EXPECT_FALSE (info.isLooping);

    // A play head without a position and no play head at all must both reset to stopped, ppq 0 and
    // 120 bpm.
    for (auto* head : { static_cast<juce::AudioPlayHead*> (&host), static_cast<juce::AudioPlayHead*> (nullptr) })
    {
        host.position.reset();
        info.isPlaying = true;
        processor.setPlayHead (head);
        connected.process (midi);

        EXPECT_FALSE (info.isPlaying);
        EXPECT_EQ (info.ppqPosition, 0.0);
        EXPECT_EQ (info.bpm, 120.0);
    }
}

// Puts every path a block may take at once under the allocation counter: a running transport,
// clock output, a listener, queued host notes and a crowded host buffer.
TEST (BlockProcessing, aBlockAllocatesNothingWithTheTransportRunningClockOnAndAFullMidiBuffer)
{
    struct Listener : public MidiCntrStateListener
    {
        void handle_Update (MidiCntrState*) override { ++calls; }
        std::atomic<int> calls { 0 };
    };

    ConnectedProcessor connected;
    auto& processor = connected.processor;
    auto& state = processor.midiCntrState;
    Listener editor;
    state.addListener (&editor);
    state.clockSend.store (true);
    processor.prepareToPlay (48000.0, 512);
    // The smallest latency range keeps the passed messages due soon enough to be collected at the
    // end.
    state.SetSyncModes (MidiCntrState::latencyRangeSmall, { 0, 0, 0, 0, 0, 0, 0 });

    FakePlayHead host;
    host.position = juce::AudioPlayHead::PositionInfo();
    // A tempo of 999 bpm makes the clock send many ticks in each block.
    host.position->setBpm (999.0);
    host.position->setIsPlaying (true);
    host.position->setIsLooping (true);
    host.position->setLoopPoints (juce::AudioPlayHead::LoopPoints { 0.0, 8.0 });
    processor.setPlayHead (&host);

    std::vector<uint8_t> dump (149, 0x22);
    dump.front() = 0xF0;
    dump.back() = 0xF7;

    // Notes, controllers, bends, a bank select and program change, all notes
    // off and a dump, as a host may put them in one block.
    juce::MidiBuffer hostMidi;

    // 40 rounds of note on, note off, controller and bend, spread over samples 0 to 468 on all 16
    // channels.
    for (int i = 0; i < 40; ++i)
    {
        const auto channel = (uint8_t) (i % 16);
        const std::vector<uint8_t> messages[] = { { (uint8_t) (0x90 | channel), (uint8_t) (40 + i), 100 },
                                                  { (uint8_t) (0x80 | channel), (uint8_t) (40 + i), 0 },
                                                  { (uint8_t) (0xB0 | channel), (uint8_t) (i % 128), 64 },
                                                  { (uint8_t) (0xE0 | channel), 0, (uint8_t) i } };

        for (const auto& bytes : messages)
            hostMidi.addEvent (bytes.data(), (int) bytes.size(), i * 12);
    }

    // Bank LSB 2 and program 9 on channel 1, and All Notes Off on channel 6, at sample 500.
    const std::vector<uint8_t> selection[] = { { 0xB0, 32, 2 }, { 0xC0, 9 }, { 0xB5, 123, 0 } };

    for (const auto& bytes : selection)
        hostMidi.addEvent (bytes.data(), (int) bytes.size(), 500);

    // The dump comes after the selection, at sample 501.
    hostMidi.addEvent (dump.data(), (int) dump.size(), 501);

    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    connected.process (midi);  // sizes everything a first block may size

    for (int block = 0; block < 20; ++block)
    {
        // Moves the position by one 512-sample block at 999 bpm and 48 kHz, about 0.178 beats.
        host.position->setPpqPosition (block * 512 * 999.0 / 60.0 / 48000.0);

        // The synthesizer's input thread queues notes for the host meanwhile.
        {
            // Takes stateLock as the input thread does when it queues notes for the host.
            const juce::ScopedLock lock (state.stateLock);

            for (int i = 0; i < 8; ++i)
                state.hostMidiOut.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 90), block * 10 + i);
        }

        // The host fills the buffer it keeps, before counting starts.
        midi.clear();

        for (const auto metadata : hostMidi)
            midi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

        {
            // The selection changes the bank each time, so it selects every block.
            const std::vector<uint8_t> bank { 0xB0, 32, (uint8_t) (block % 2) };
            midi.addEvent (bank.data(), 3, 499);
        }

        // Counts only during process, so the test's own buffer filling above is not counted.
        AllocationCounter allocations;
        connected.process (midi);
        ASSERT_EQ (allocations.count(), 0u) << "block " << block;
    }

    // The listener must have been called and something sent, so the blocks really did the work
    // being measured.
    EXPECT_GT (editor.calls.load(), 0);
    EXPECT_FALSE (connected.takeSent (MidiOutputPort::now() + state.getLatencyMs() + 50.0).empty());
    state.removeListener (&editor);
}

#else

// In the control build, host MIDI must be consumed and nothing sent, shown or selected, and the
// rate and transport must not be taken from the host.
TEST (BlockProcessing, theControlBuildLeavesTheHostsMidiAndTransportAlone)
{
    ConnectedProcessor connected;
    auto& processor = connected.processor;
    auto& state = processor.midiCntrState;
    // An odd rate that would be overwritten if the block followed the host.
    state.sampleRate.store (12345.0);
    connected.takeSent();
    connected.takeCodes();

    FakePlayHead host;
    host.position = juce::AudioPlayHead::PositionInfo();
    host.position->setIsPlaying (true);
    host.position->setBpm (90.0);
    processor.setPlayHead (&host);

    auto midi = midiOf ({ { { 0x90, 60, 100 }, 0 }, { { 0xB0, 1, 64 }, 1 }, { { 0xB0, 32, 3 }, 2 }, { { 0xC0, 9 }, 3 } });
    connected.process (midi);
    connected.process (midi);

    // Both blocks use the same buffer; it must come back empty after each.
    EXPECT_TRUE (midi.isEmpty()) << "the host's MIDI is not handed back";
    EXPECT_TRUE (connected.takeSent (MidiOutputPort::now() + 20.0).empty());
    EXPECT_TRUE (connected.takeCodes().isEmpty());
    EXPECT_EQ (state.noteStates[60], 0);
    EXPECT_EQ (state.selectedProgram.load(), 0);
    EXPECT_EQ (state.selectedBank.load(), 0);
    EXPECT_EQ (state.sampleRate.load(), 12345.0);
    EXPECT_FALSE (processor.playHeadInfo.isPlaying);
}

#endif

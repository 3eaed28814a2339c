#include "engine/PluginProcessor.h"
#include "support/ConnectedState.h"
#include "support/HostRecorder.h"
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>

#include <functional>

// The processor and the simulated synthesizer on the two ends of virtual
// MIDI devices: host automation to the synthesizer's edit buffer, knob moves
// on the synthesizer to host automation, and program dumps the other way.

using quillo::test::SimulatedSynth;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
using quillo::test::HostRecorder;

class LiveControl : public ::testing::Test
{
protected:
    LiveControl()
    {
        state.midiPorts->updateDeviceList (false);
        state.open_Device (false, 0);
        state.midiPorts->updateDeviceList (true);
        state.open_Device (true, 0);
        processor.addListener (&host);
        takeCodes();
    }

    ~LiveControl() override
    {
        processor.timerCallback();
        processor.removeListener (&host);
    }

    // Runs the message loop (the automation drain) until the condition holds.
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }

        return true;
    }

    // Waits until the synthesizer's last answer has been handled by the plug-in.
    bool answersHandled (int answers, int timeoutMs = 20000)
    {
        return synth.waitForAnswers (answers, timeoutMs) && synth.toPlugin().waitUntilDelivered (timeoutMs);
    }

    juce::Array<uint32_t> takeCodes()
    {
        juce::Array<uint32_t> codes;
        state.takeUpdateCodes (codes);
        return codes;
    }

    // What the plug-in sent the synthesizer since the last call: a marker
    // sent after it arrives last.
    std::vector<std::vector<uint8_t>> takeSentToSynth()
    {
        const uint8_t marker[] = { 0xBF, 127, 127 };
        state.midiPorts->sendShort (marker, 3, MidiOutputPort::now());

        std::vector<std::vector<uint8_t>> sent;

        for (size_t expected = 1; synth.fromPlugin().waitForMessages (expected); ++expected)
            if (synth.fromPlugin().getReceived().back().bytes == std::vector<uint8_t> (marker, marker + 3))
                break;

        for (const auto& message : synth.fromPlugin().takeReceived())
            sent.push_back (message.bytes);

        sent.pop_back();
        return sent;
    }

    SimulatedSynth::PatchRecord pluginEditBuffer()
    {
        const juce::ScopedLock lock (state.programDataLock);
        return SimulatedSynth::normalised (SimulatedSynth::toRecord (state.editBank->patch));
    }

    void expectBankEqualsSynthesizers (int bank)
    {
        for (int slot = 0; slot < 128; ++slot)
            ASSERT_EQ (SimulatedSynth::toRecord (state.banks[bank]->getSlotRecord (slot)), synth.getProgram (bank, slot))
                << "bank " << bank << " slot " << slot;
    }

    static int progressCodesFor (const juce::Array<uint32_t>& codes, int bank)
    {
        int count = 0;

        for (const auto code : codes)
            if (MidiCntrState::updateCodeKind (code) == MidiCntrState::UPD_BANK_RECEIVE_PROGRESS && ((code >> 8) & 7) == (uint32_t) bank)
                ++count;

        return count;
    }

    quillo::test::EngineTestEnvironment environment;
    SimulatedSynth synth { environment.devices() };
    QuilloAudioProcessor processor;
    MidiCntrState& state { processor.midiCntrState };
    HostRecorder host;
};
} // namespace

TEST_F (LiveControl, hostAutomationReachesTheSynthesizersEditBuffer)
{
    struct Case
    {
        int hostIndex;
        int raw;
        std::vector<std::vector<uint8_t>> expectedMessages;
    };

    const Case cases[] = {
        { 15, 201, { { 0xB0, 19, 100 }, { 0xB0, 51, 64 } } },   // Filter Cutoff
        { 19, 77, { { 0xB0, 4, 38 }, { 0xB0, 36, 64 } } },      // Head Phone Amt
        { 28, 255, { { 0xB0, 7, 127 }, { 0xB0, 39, 64 } } },    // Master Volume
        { 29, 2, { { 0xB0, 67, 64 } } },                       // LFO Sync
        { 41, 1, { { 0xB0, 79, 0 } } },                        // inverted switch
        { 41, 0, { { 0xB0, 79, 127 } } },
        { 51, 1, { { 0xB0, 65, 127 } } },                      // Glide on/off
    };

    for (const auto& c : cases)
    {
        const int word = c.hostIndex + 17;
        processor.setParameter (c.hostIndex, (float) c.raw / (float) state.paramMax[c.hostIndex]);

        const auto expectedWord = (uint16_t) (word <= 45 ? c.raw << 8 : c.raw);
        ASSERT_TRUE (synth.waitForEditWord (word, expectedWord)) << "word " << word;
        EXPECT_EQ (pluginEditBuffer()[(size_t) word], synth.getEditWord (word)) << "word " << word;
        EXPECT_EQ (takeSentToSynth(), c.expectedMessages) << "word " << word;
    }
}

TEST_F (LiveControl, aKnobOnTheSynthesizerBecomesHostAutomationInsideAGestureAndIsNotSentBack)
{
    ASSERT_TRUE (synth.sendKnob (32, 150));
    ASSERT_TRUE (synth.sendKnob (32, 151));

    // Both moves are queued before the message loop runs, so a busy machine
    // cannot stretch the pause between them past the gesture's end.
    ASSERT_TRUE (synth.waitUntilIdle());
    ASSERT_TRUE (pumpUntil ([&] { return ! host.events.empty() && host.events.back().value == 151.0f / 255.0f; }));

    ASSERT_GE (host.events.size(), 2u);
    EXPECT_EQ (host.events.front().kind, 'b');
    EXPECT_EQ (host.events.front().index, 15);

    for (size_t i = 1; i < host.events.size(); ++i)
        EXPECT_EQ (host.events[i].kind, 'v');

    EXPECT_EQ (pluginEditBuffer()[32], 151 << 8);
    EXPECT_EQ (processor.getParameter (15), 151.0f / 255.0f);
    EXPECT_TRUE (takeCodes().contains (MidiCntrState::updateCode (MidiCntrState::UPD_PARAM_VALUE, 32u << 8 | 151u)));

    // The gesture ends at the timer's firing after the pause.
    processor.timerCallback();
    EXPECT_EQ (host.events.back().kind, 'e');
    EXPECT_EQ (host.events.back().index, 15);

    // The synthesizer already has what it sent: nothing went back to it.
    EXPECT_TRUE (takeSentToSynth().empty());

    // Nor for a switch, the modulation wheel, pitch bend or a program change.
    synth.sendKnob (41, 1);
    synth.sendTouch (0, 5);  // no controller assigned: sends nothing
    synth.sendPitchBend (9000);
    synth.sendProgramChange (12);
    ASSERT_TRUE (synth.waitUntilIdle());
    ASSERT_TRUE (pumpUntil ([&] { return processor.controllerValues[56].load() == 12; }));
    EXPECT_EQ (processor.controllerValues[313].load(), 9000);
    EXPECT_EQ (state.selectedProgram.load(), 12);
    EXPECT_EQ (pluginEditBuffer(), SimulatedSynth::normalised (SimulatedSynth::toRecord (state.banks[0]->getSlotRecord (12))));
    EXPECT_TRUE (takeSentToSynth().empty());

    // A host value after the synthesizer's own change still goes out (one
    // that only returns what the synthesizer reported would not).
    processor.setParameter (15, 160.0f / 255.0f);
    EXPECT_EQ (takeSentToSynth(), (std::vector<std::vector<uint8_t>> { { 0xB0, 19, 80 }, { 0xB0, 51, 0 } }));
}

TEST_F (LiveControl, recvFillsTheEditBufferFromTheSynthesizer)
{
    synth.setEditBuffer (SimulatedSynth::testProgram (6, 100));

    state.Dump_Request (5, 0);
    ASSERT_TRUE (answersHandled (1));

    EXPECT_EQ (pluginEditBuffer(), synth.getEditBuffer());
    const auto codes = takeCodes();
    EXPECT_TRUE (codes.contains (MidiCntrState::updateCode (MidiCntrState::UPD_EDIT_BUFFER_LOADED)));
    EXPECT_TRUE (codes.contains (MidiCntrState::updateCode (MidiCntrState::UPD_SYNTH_ONLINE)));
    EXPECT_TRUE (state.synthAnswered.load());
}

TEST_F (LiveControl, recvSurvivesADumpSplitIntoPartsWithRealTimeBytesBetween)
{
    SimulatedSynth::Faults faults;
    faults.sysExParts = 4;
    faults.realTimeBetweenParts = { 0xFE, 0xF8 };
    faults.answerDelayMs = 5.0;
    synth.setFaults (faults);
    synth.setEditBuffer (SimulatedSynth::testProgram (3, 33));

    state.Dump_Request (5, 0);
    ASSERT_TRUE (answersHandled (1));

    EXPECT_EQ (pluginEditBuffer(), synth.getEditBuffer());
}

TEST_F (LiveControl, receivingOneBankMakesItTheSynthesizers)
{
    SimulatedSynth::Faults faults;
    faults.sysExParts = 3;
    faults.realTimeBetweenParts = { 0xFE };
    synth.setFaults (faults);
    const auto bankD = state.banks[3]->bankData;

    quillo::test::startBankReceive (state, 2, MidiCntrState::receiveOneBankMode);
    ASSERT_TRUE (answersHandled (128));

    expectBankEqualsSynthesizers (2);
    EXPECT_EQ (state.banks[3]->bankData, bankD);

    const auto codes = takeCodes();
    EXPECT_EQ (progressCodesFor (codes, 2), 128);
    EXPECT_EQ (codes[codes.size() - 2], MidiCntrState::updateCode (MidiCntrState::UPD_BANK_RECEIVED));
    EXPECT_EQ (codes.getLast(), MidiCntrState::updateCode (MidiCntrState::UPD_BANK_RECEIVE_ENDED));
    EXPECT_EQ (synth.getCounts().storedProgramRequests, 128);
}

TEST_F (LiveControl, receivingAllBanksMakesAToGTheSynthesizers)
{
    const auto bankH = state.banks[7]->bankData;

    quillo::test::startBankReceive (state, 0, MidiCntrState::receiveAllBanksMode);
    ASSERT_TRUE (answersHandled (7 * 128, 60000));

    const auto codes = takeCodes();

    for (int bank = 0; bank <= 6; ++bank)
    {
        expectBankEqualsSynthesizers (bank);
        EXPECT_EQ (progressCodesFor (codes, bank), 128) << "bank " << bank;
    }

    EXPECT_EQ (state.banks[7]->bankData, bankH);
    EXPECT_EQ (codes.getLast(), MidiCntrState::updateCode (MidiCntrState::UPD_BANK_RECEIVE_ENDED));
    EXPECT_EQ (synth.getCounts().storedProgramRequests, 7 * 128);

    // The receive ends by itself, back on the bank the synthesizer started from.
    EXPECT_TRUE (synth.waitUntil ([] (const SimulatedSynth::State& s) { return s.selectedBank == 0; }));
    EXPECT_EQ (state.selectedBank.load(), 0);
}

TEST_F (LiveControl, touchMovesFollowTheControllerNumbersOfEachNewProgramWithNoWindowOpen)
{
    using Record = SimulatedSynth::PatchRecord;

    // A program whose words 83, 87, 91 and 94 assign X, Y, A and G the
    // controllers first to first + 3.
    auto withTouchControllers = [] (Record record, int first)
    {
        for (int touch = 0; touch < 4; ++touch)
            record[(size_t) MidiCntrState::touchControllerWords[touch]] = (uint16_t) (first + touch);

        return SimulatedSynth::normalised (record);
    };

    auto toWords = [] (const Record& record)
    {
        juce::Array<juce::uint16> words;

        for (auto word : record)
            words.add (word);

        return words;
    };

    auto storeSlot = [&] (AutoBank& bank, int slot, const Record& record)
    {
        const juce::ScopedLock lock (state.programDataLock);
        bank.setSlotRecord (slot, toWords (record));
    };

    struct Road
    {
        const char* name;
        int firstController;   // each road's numbers mean something else when unassigned
        std::function<void (const Record&)> load;
    };

    const Road roads[] = {
        { "a program change on the synthesizer", 12, [&] (const Record& program)
          {
              // Both sides hold the same bank A.
              synth.setProgram (0, 20, program);
              storeSlot (*state.banks[0], 20, program);
              synth.sendProgramChange (20);
              ASSERT_TRUE (synth.waitUntilIdle() && synth.toPlugin().waitUntilDelivered());
          } },
        { "RECV", 102, [&] (const Record& program)
          {
              synth.setEditBuffer (program);
              const int answers = synth.getCounts().answersSent;
              state.Dump_Request (5, 0);
              ASSERT_TRUE (answersHandled (answers + 1));
          } },
        { "a host program", 22, [&] (const Record& program)
          {
              storeSlot (*state.editBank, 30, program);
              processor.setCurrentProgram (30);
              ASSERT_TRUE (synth.waitUntil ([&] (const SimulatedSynth::State& s) { return s.editBuffer == program; }));
          } },
    };

    // The first edit buffer, the init program, assigns its own from the start.
    for (int touch = 0; touch < 4; ++touch)
        EXPECT_EQ (state.touchCcNumbers[(size_t) touch].load(),
                   pluginEditBuffer()[(size_t) MidiCntrState::touchControllerWords[touch]]);

    int road = 0;

    for (const auto& r : roads)
    {
        const auto program = withTouchControllers (SimulatedSynth::testProgram (0, 20 + road), r.firstController);
        r.load (program);
        ASSERT_EQ (pluginEditBuffer(), program) << r.name;

        for (int touch = 0; touch < 4; ++touch)
        {
            // The synthesizer's touch move lands on the touch value ...
            const int fromSynth = 10 * road + touch + 1;
            ASSERT_TRUE (synth.sendTouch (touch, fromSynth)) << r.name;
            ASSERT_TRUE (synth.waitUntilIdle() && synth.toPlugin().waitUntilDelivered());
            EXPECT_EQ (state.touchValues[(size_t) touch].load(), fromSynth) << r.name << ", touch " << touch;

            // ... and the host's reaches the synthesizer's on the program's controller.
            const int fromHost = 64 + 10 * road + touch;
            processor.setParameter (52 + touch, (float) fromHost / 127.0f);
            EXPECT_TRUE (synth.waitUntil ([&] (const SimulatedSynth::State& s) { return s.touchValues[(size_t) touch] == fromHost; }))
                << r.name << ", touch " << touch;
        }

        // Nothing else took the controllers: the edit buffer is the program.
        EXPECT_EQ (pluginEditBuffer(), program) << r.name;
        ++road;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

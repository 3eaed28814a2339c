#include "HubFixture.h"

// Programs land where the user put them, on the simulated synthesizer: writes
// and pastes into another bank, bank transfers that outlive the window, a
// cancelled receive with an answer still on the wire, the connection check
// during a transmit, and the automation send.

using quillo::test::HubFixture;
using quillo::test::SimulatedSynth;

namespace
{
using Banks = std::array<std::array<SimulatedSynth::PatchRecord, 128>, 8>;

class Transfers : public HubFixture
{
protected:
    Transfers() { takeSentToSynth(); }

    Banks synthBanks() const
    {
        Banks banks;
        synth.read ([&banks] (const SimulatedSynth::State& s) { banks = s.banks; });
        return banks;
    }

    std::vector<juce::MemoryBlock> pluginBanks()
    {
        const juce::ScopedLock lock (state.programDataLock);
        std::vector<juce::MemoryBlock> banks;

        for (auto* bank : state.banks)
            banks.push_back (bank->bankData);

        return banks;
    }

    SimulatedSynth::PatchRecord pluginSlot (int bank, int program)
    {
        const juce::ScopedLock lock (state.programDataLock);
        return SimulatedSynth::normalised (SimulatedSynth::toRecord (state.banks[bank]->getSlotRecord (program)));
    }

    // The bank panel's MIDI menu with one choice.
    void bankMidiMenu (int choiceId)
    {
        answerMenus ({ choiceId });
        hub->BankPopupMIDI (0);
    }

    void closeWindow() { hub.reset(); }

    // As the plug-in window opens again: the codes queued meanwhile stay for it.
    void reopenWindow() { buildHub (false); }

    // One stored program from the synthesizer, read by the plug-in.
    void synthSendsStoredProgram (int program)
    {
        SimulatedSynth::Counts sentOneMore;
        sentOneMore.transmissionsSent = synth.getCounts().transmissionsSent + 1;
        synth.sendStoredProgramDump (program);
        ASSERT_TRUE (synth.waitForCounts (sentOneMore) && synth.toPlugin().waitUntilDelivered());
    }

    // The musician selects a bank on the synthesizer; the plug-in follows.
    void synthSelectsBank (int bank)
    {
        SimulatedSynth::Counts sentOneMore;
        sentOneMore.transmissionsSent = synth.getCounts().transmissionsSent + 1;
        synth.sendBankSelect (bank);
        ASSERT_TRUE (synth.waitForCounts (sentOneMore) && synth.toPlugin().waitUntilDelivered());
        ASSERT_EQ (state.selectedBank.load(), bank);
        clearPosts();
    }

    static std::vector<uint8_t> storedProgramRequest (int program) { return { 0xF0, 0x04, 0x01, 0x00, 0x06, (uint8_t) program, 0xF7 }; }
};
} // namespace

TEST_F (Transfers, writesAndPastesIntoAnotherBankLandInThatBankOnTheSynthesizer)
{
    struct Case
    {
        const char* what;
        int bank, program;
        std::function<void()> store;
    };

    const Case cases[] = {
        { "write dialog to C:006", 2, 5, [this]
          {
              press (*hub->appBar->writeButton);
              hub->writeWindow->lcd->Set_Num (2, 5);
              press (*hub->writeWindow->okButton);
          } },
        { "paste onto B:010", 1, 9, [this]
          {
              press (*hub->appBar->bankButton);
              answerMenus ({ HubMenus::gridCopyId });
              reportGrid (ZelGridBase::programMenuRequested, 0, 3);
              answerMenus ({ HubMenus::gridPasteId });
              reportGrid (ZelGridBase::programMenuRequested, 1, 9);
              press (*hub->appBar->bankButton);
          } },
    };

    for (const auto& c : cases)
    {
        ASSERT_EQ (state.selectedBank.load(), 0);
        ASSERT_EQ (synth.getSelectedBank(), 0);
        const auto before = synthBanks();
        const auto editBefore = synth.getEditBuffer();

        c.store();
        takeSentToSynth();
        ASSERT_TRUE (synth.waitUntilHandled());

        // The destination slot holds the program, and nothing else changed.
        auto expected = before;
        expected[(size_t) c.bank][(size_t) c.program] = pluginSlot (c.bank, c.program);
        EXPECT_EQ (synthBanks(), expected) << c.what;
        EXPECT_NE (before[(size_t) c.bank][(size_t) c.program], expected[(size_t) c.bank][(size_t) c.program]) << c.what;
        EXPECT_EQ (synth.getEditBuffer(), editBefore) << c.what;

        // Synthesizer and plug-in agree on the bank it is on: its own.
        EXPECT_EQ (synth.getSelectedBank(), 0) << c.what;
        EXPECT_EQ (state.selectedBank.load(), 0) << c.what;
    }

    // On the bank the synthesizer is on, only the dump leaves.
    hub->WriteProgram ("Same Bank", 0, 0, 7);
    const auto sent = takeSentToSynth();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].size(), 154u);
    ASSERT_TRUE (synth.waitUntilHandled());
    EXPECT_EQ (synth.getProgram (0, 7), pluginSlot (0, 7));
}

TEST_F (Transfers, aWriteOrPasteAfterAProjectIsReopenedLandsInTheBankItNames)
{
    struct Case
    {
        const char* what;
        int program;
        std::function<void()> store;
    };

    const Case cases[] = {
        { "write to the proposed D:006", 5, [this]
          {
              press (*hub->appBar->writeButton);
              press (*hub->writeWindow->okButton);
          } },
        { "paste onto D:010", 9, [this]
          {
              press (*hub->appBar->bankButton);
              answerMenus ({ HubMenus::gridCopyId });
              reportGrid (ZelGridBase::programMenuRequested, 0, 3);
              answerMenus ({ HubMenus::gridPasteId });
              reportGrid (ZelGridBase::programMenuRequested, 3, 9);
              press (*hub->appBar->bankButton);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // The project was saved on D:006; later the synthesizer is on bank A.
        state.PROGRAM_MESSAGE (3, 5, true, false);
        juce::MemoryBlock project;
        processor.getStateInformation (project);
        state.PROGRAM_MESSAGE (0, 0, true, false);
        processor.setStateInformation (project.getData(), (int) project.getSize());
        ASSERT_EQ (state.selectedBank.load(), 3);
        takeSentToSynth();
        const auto before = synthBanks();

        c.store();
        takeSentToSynth();

        auto expected = before;
        expected[3][(size_t) c.program] = pluginSlot (3, c.program);
        EXPECT_EQ (synthBanks(), expected);
        EXPECT_NE (before[3][(size_t) c.program], expected[3][(size_t) c.program]);

        // Afterwards the synthesizer is on the bank the plug-in shows.
        EXPECT_EQ (synth.getSelectedBank(), 3);
    }
}

TEST_F (Transfers, cancellingAReceiveWithAnAnswerOnTheWireChangesNoSlot)
{
    SimulatedSynth::Faults slow;
    slow.answerDelayMs = 100.0;
    slow.pacedAtWireRate = true;
    synth.setFaults (slow);
    state.selectedBank.store (0);

    bankMidiMenu (3);   // receive bank C
    ASSERT_TRUE (synth.waitForCounts ({ 0, 1 }));
    const auto before = pluginBanks();

    report (*hub->progressBar->cancelButton);
    EXPECT_EQ (hub->progressBar, nullptr);
    EXPECT_FALSE (state.bankReceiving.load());

    // The answer to the one request arrives after the cancel, and is dropped.
    ASSERT_TRUE (synth.waitForAnswers (1) && synth.toPlugin().waitUntilDelivered());
    hub->timerCallback();
    EXPECT_EQ (pluginBanks(), before);
    EXPECT_EQ (synth.getCounts().storedProgramRequests, 1);

    // The synthesizer is back on bank A, and so is the plug-in.
    EXPECT_EQ (state.selectedBank.load(), 0);
    EXPECT_EQ (synth.getSelectedBank(), 0);

    // The next stored program the synthesizer sends is its own again.
    synth.setFaults ({});
    synthSendsStoredProgram (1);
    EXPECT_EQ (pluginSlot (0, 1), synth.getProgram (0, 1));
}

TEST_F (Transfers, aReceiveOutlivesTheWindowAndReopeningItSendsNothing)
{
    // The test plays the synthesizer's answers itself, one by one.
    SimulatedSynth::Faults silent;
    silent.answerDelayMs = 600000.0;
    synth.setFaults (silent);

    struct Case
    {
        const char* what;
        int answersBeforeReopening;  // 128: the run ends while the window is closed
    };

    for (const auto c : { Case { "reopened during the receive", 5 }, Case { "reopened after it", 128 } })
    {
        SCOPED_TRACE (c.what);
        state.selectedProgram.store (12);
        bankMidiMenu (4);   // receive bank D
        ASSERT_TRUE (synth.fromPlugin().waitForMessages (3) && synth.waitUntilHandled());   // it is on bank D
        closeWindow();

        for (int program = 0; program < c.answersBeforeReopening; ++program)
            synthSendsStoredProgram (program);

        if (c.answersBeforeReopening == 128)
        {
            // Over, with no window: the flags are clear and an unasked dump
            // stores one program and asks for nothing.
            EXPECT_FALSE (state.transferRun->isActive());
            EXPECT_FALSE (state.transferRunning.load() || state.bankReceiving.load());
            EXPECT_EQ (state.transferMode.load(), -1);
        }

        const auto sentBeforeReopening = takeSentToSynth();
        reopenWindow();
        hub->timerCallback();
        EXPECT_TRUE (takeSentToSynth().empty());
        EXPECT_EQ (hub->progressBar != nullptr, c.answersBeforeReopening < 128);

        for (int program = c.answersBeforeReopening; program < 128; ++program)
            synthSendsStoredProgram (program);

        hub->timerCallback();
        auto sent = sentBeforeReopening;

        for (auto& message : takeSentToSynth())
            sent.push_back (message);

        // Bank select, 128 requests, and the one return to bank A at the end.
        Bytes expected { { 0xB0, 0, 0 }, { 0xB0, 32, 3 } };

        for (int program = 0; program < 128; ++program)
            expected.push_back (storedProgramRequest (program));

        expected.insert (expected.end(), { { 0xB0, 0, 0 }, { 0xB0, 32, 0 }, { 0xC0, 12 } });
        EXPECT_EQ (sent, expected);
        EXPECT_EQ (hub->progressBar, nullptr);
        EXPECT_FALSE (state.transferRunning.load() || state.bankReceiving.load());
        EXPECT_EQ (state.selectedBank.load(), 0);

        for (int program = 0; program < 128; ++program)
            ASSERT_EQ (pluginSlot (3, program), synth.getProgram (3, program)) << program;

        // An unasked dump afterwards stores one program and requests nothing.
        const auto before = pluginBanks();
        takeCodes();
        synth.setProgram (0, 40, SimulatedSynth::testProgram (7, 7));
        synthSendsStoredProgram (40);
        EXPECT_TRUE (takeSentToSynth().empty());
        EXPECT_EQ (pluginSlot (0, 40), SimulatedSynth::testProgram (7, 7));
        auto after = pluginBanks();
        after[0] = before[0];
        EXPECT_EQ (after, before);
        EXPECT_TRUE (takeCodes().contains (MidiCntrState::updateCode (MidiCntrState::UPD_PROGRAM_STORED)));
    }
}

TEST_F (Transfers, aTransmitGoesOnWhileTheWindowIsClosedAndShowsWhenItReopens)
{
    synthSelectsBank (5);
    state.selectedProgram.store (9);
    bankMidiMenu (102);   // transmit bank C

    for (int t = 0; t < 10; ++t)
        tick();

    closeWindow();

    for (int t = 0; t < 60; ++t)
        tickRun();

    reopenWindow();
    ASSERT_NE (hub->progressBar, nullptr);
    EXPECT_TRUE (hub->progressBar->cancelButton->isVisible());
    tick();
    EXPECT_EQ (hub->progressBar->label->getText(), "C:71");

    while (state.transferRun->isActive())
        tick();

    tick();
    EXPECT_EQ (hub->progressBar, nullptr);
    const auto sent = takeSentToSynth();
    ASSERT_GE (sent.size(), 3u);
    EXPECT_EQ (Bytes (sent.end() - 3, sent.end()), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 5 }, { 0xC0, 9 } }));
    ASSERT_TRUE (synth.waitUntilHandled());
    EXPECT_EQ (synth.getSelectedBank(), 5);

    for (int program = 0; program < 128; ++program)
        ASSERT_EQ (synth.getProgram (2, program), pluginSlot (2, program)) << program;
}

TEST_F (Transfers, theConnectionChecksAnswerLeavesATransmitRunning)
{
    hub->show_Scan (true);
    bankMidiMenu (100);   // transmit bank A
    tick();
    tick();

    // The check polls, the synthesizer answers, and the check reports it.
    hub->scanPanel->timerCallback();
    ASSERT_TRUE (synth.waitForAnswers (1) && synth.toPlugin().waitUntilDelivered());
    hub->scanPanel->timerCallback();
    hub->scanPanel->dispatchPendingMessages();

    EXPECT_EQ (hub->scanPanel, nullptr);
    EXPECT_FALSE (state.scanMode.load());
    ASSERT_NE (hub->progressBar, nullptr);
    EXPECT_TRUE (state.transferRunning.load());

    int dumps = countOfSize (takeSentToSynth(), 154);

    while (state.transferRun->isActive())
    {
        tick();
        dumps += countOfSize (takeSentToSynth(), 154);
    }

    EXPECT_EQ (dumps, 128);
}

TEST_F (Transfers, afterTheAutomationSendTheSynthesizerPlaysWhatThePanelShows)
{
    // Synthesizer and plug-in start from one edit buffer; the panel's values
    // then differ from it, and the send takes them to the host.
    hub->TransmitBuffer();
    takeSentToSynth();

    for (int id = 17; id <= 66; ++id)
        hub->UpdateContAct (hub->editorPanel->controls[id], id % 2);

    synthSelectsBank (3);
    answerMenus ({ HubMenus::sendAutomationId });
    press (*hub->appBar->sendButton);

    while (state.transferRun->isActive())
    {
        tick();
        passAutomationToHost();
    }

    tick();
    EXPECT_EQ (hub->progressBar, nullptr);
    EXPECT_FALSE (state.transferRunning.load());

    // No selection at the end: the synthesizer keeps the values just sent.
    for (const auto& message : takeSentToSynth())
        EXPECT_TRUE (message[0] != 0xC0 && ! (message[0] == 0xB0 && (message[1] == 0 || message[1] == 32)));

    ASSERT_TRUE (synth.waitUntilHandled());
    EXPECT_EQ (synth.getEditBuffer(), SimulatedSynth::normalised (SimulatedSynth::toRecord (editBuffer())));
    EXPECT_EQ (synth.getEditWord (20), 0);
    EXPECT_EQ (synth.getEditWord (21), 1 << 8);
    EXPECT_EQ (synth.getSelectedBank(), 3);
}

TEST_F (Transfers, aSingleStoredProgramFillsItsSlotAndTheLcdKeepsNamingTheEditBuffer)
{
    state.selectedProgram.store (3);
    hub->Display_Program();
    const auto editBefore = editBuffer();
    const auto nameBefore = hub->editorPanel->lcd->programName;

    synthSendsStoredProgram (77);
    hub->timerCallback();

    EXPECT_EQ (pluginSlot (0, 77), synth.getProgram (0, 77));
    EXPECT_EQ (editBuffer(), editBefore);
    EXPECT_EQ (state.selectedProgram.load(), 3);
    EXPECT_EQ (hub->editorPanel->lcd->programNumber, 3);
    EXPECT_EQ (hub->editorPanel->lcd->programName, nameBefore);
}

#include "HubFixture.h"

#include "support/StoppedClock.h"
#include "support/TransferEnd.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <numeric>
#include <random>
#include <set>
#include <thread>

// Programs land where the user put them, on the simulated synthesizer: writes
// and pastes into another bank, bank transfers that outlive the window, a
// cancelled receive with an answer still on the wire, the connection check
// during a transmit, and the automation send.

using quillo::test::HubFixture;
using quillo::test::SimulatedSynth;
using quillo::test::StoppedClock;
using quillo::test::transferEndMessages;

namespace
{
using Banks = std::array<std::array<SimulatedSynth::PatchRecord, 128>, 8>;

class Transfers : public HubFixture
{
protected:
    // Answers are late or on time as a test says, however loaded the machine.
    Transfers()
    {
        state.transferRun->setClock (&StoppedClock::now);
        takeSentToSynth();
    }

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

    // Copies A:004 on the bank panel's grid and pastes it onto a slot.
    void pasteA004Onto (int bank, int program)
    {
        press (*hub->appBar->bankButton);
        answerMenus ({ HubMenus::gridCopyId });
        reportGrid (ZelGridBase::programMenuRequested, 0, 3);
        answerMenus ({ HubMenus::gridPasteId });
        reportGrid (ZelGridBase::programMenuRequested, bank, program);
        press (*hub->appBar->bankButton);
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
        synth.sendBankSelect (bank);

        // Behind the echo of a transmit's dumps, when there is one.
        ASSERT_TRUE (synth.waitUntilSentWhatIsDue (20000));
        ASSERT_EQ (state.selectedBank.load(), bank);
        clearPosts();
    }

    static std::vector<uint8_t> storedProgramRequest (int program) { return { 0xF0, 0x04, 0x01, 0x00, 0x06, (uint8_t) program, 0xF7 }; }

    static std::vector<int> requestedPrograms (const Bytes& sent)
    {
        std::vector<int> programs;

        for (const auto& message : sent)
            if (message.size() == 7 && message[4] == 0x06)
                programs.push_back (message[5]);

        return programs;
    }

    static std::vector<int> everyProgram()
    {
        std::vector<int> programs (128);
        std::iota (programs.begin(), programs.end(), 0);
        return programs;
    }

    // The synthesizer keeps each answer back until answerOne lets it go; it
    // is still taken from its memory as it was when it read the request.
    void holdAnswers (bool echo = false)
    {
        SimulatedSynth::Faults held;
        held.answerDelayMs = 600000.0;
        held.echo = echo;
        synth.setFaults (held);
    }

    // Lets the answer waiting go, and waits until the plug-in has read it
    // and, while its run goes on, the synthesizer has read the next request.
    bool answerOne()
    {
        const auto answerWaits = [] (const SimulatedSynth::State& s)
        { return s.counts.editBufferRequests + s.counts.storedProgramRequests > s.counts.answersSent; };

        if (! synth.waitUntil (answerWaits))
            return false;

        const auto before = synth.getCounts();
        synth.releaseAnswers();

        if (! synth.waitForAnswers (before.answersSent + 1) || ! synth.toPlugin().waitUntilDelivered())
            return false;

        SimulatedSynth::Counts next;
        next.storedProgramRequests = before.storedProgramRequests + 1;
        return ! state.transferRun->isActive() || synth.waitForCounts (next);
    }

    // The program of the last request the synthesizer read.
    int lastRequestedProgram() const
    {
        const auto received = synth.fromPlugin().getReceived();

        for (auto message = received.rbegin(); message != received.rend(); ++message)
            if (message->bytes.size() == 7 && message->bytes[4] == 0x06)
                return message->bytes[5];

        return -1;
    }

    // Answers one request at a time until the receive ends; during() runs
    // once, while the request for program `at` waits for its answer.
    void answerUntilTheEnd (int at = -1, const std::function<void()>& during = {})
    {
        for (int n = 0; n < 400 && state.transferRun->isActive(); ++n)
        {
            if (during && lastRequestedProgram() == at)
            {
                during();
                at = -1;
            }

            ASSERT_TRUE (answerOne()) << "answer " << n;
        }

        ASSERT_FALSE (state.transferRun->isActive());
    }

    // Waits until the synthesizer has read everything the plug-in sent so far.
    void synthReadsWhatWasSent()
    {
        // A controller on a channel the synthesizer does not listen on, and
        // another than takeSentToSynth's marker.
        const std::vector<uint8_t> marker { 0xBE, 127, 127 };
        const auto alreadyReceived = synth.fromPlugin().getReceived().size();
        state.midiPorts->sendShort (marker.data(), 3, MidiOutputPort::now());

        for (auto count = alreadyReceived + 1; synth.fromPlugin().waitForMessages (count); ++count)
            if (synth.fromPlugin().getReceived()[count - 1].bytes == marker)
                return;

        FAIL() << "the synthesizer did not read what was sent";
    }

    // Ticks a transmit to its end; during() runs after `at` ticks, once the
    // synthesizer has read what they sent.
    void tickUntilTheEnd (int at = -1, const std::function<void()>& during = {})
    {
        for (int t = 0; t < 7 * 128 + 10 && state.transferRun->isActive(); ++t)
        {
            if (during && t == at)
            {
                synthReadsWhatWasSent();
                during();
            }

            tick();
        }

        ASSERT_FALSE (state.transferRun->isActive());
        tick();
    }

    // Receives bank C (the synthesizer answering one request at a time) or
    // transmits it, to the end; during() runs once, while the request for
    // program `at` waits for its answer, or after `at` ticks.
    void transferBankC (bool receive, int at = -1, const std::function<void()>& during = {})
    {
        bankMidiMenu (receive ? 3 : 102);

        if (receive)
            answerUntilTheEnd (at, during);
        else
            tickUntilTheEnd (at, during);
    }

    // Programs of their own for bank C of the side that sends it next, so
    // that every transfer carries something new.
    void freshBankC (bool onTheSynthesizer, int round)
    {
        for (int program = 0; program < 128; ++program)
        {
            const auto record = SimulatedSynth::testProgram (7, (program + 17 * round) % 128);

            if (onTheSynthesizer)
            {
                synth.setProgram (2, program, record);
            }
            else
            {
                juce::Array<juce::uint16> words (record.data(), (int) record.size());
                const juce::ScopedLock lock (state.programDataLock);
                state.banks[2]->setSlotRecord (program, words);
            }
        }
    }

    // Both sides' memory, to tell afterwards what a run changed.
    struct Memory
    {
        Banks synth;
        std::vector<juce::MemoryBlock> plugin;
    };

    Memory memory() { return { synthBanks(), pluginBanks() }; }

    // Since `before`, no slot outside `bank` (-1: none) changed on either
    // side, and the side that received `bank` holds the other side's
    // programs in it.
    void expectOnlyBankTransferred (int bank, bool received, const Memory& before)
    {
        const auto now = memory();

        for (int b = 0; b < 8; ++b)
        {
            int pluginChanged = 0, synthChanged = 0;

            for (int program = 0; program < 128; ++program)
            {
                const auto offset = (size_t) (program * AutoBank::slotBytes);
                pluginChanged += std::memcmp (static_cast<const char*> (now.plugin[(size_t) b].getData()) + offset,
                                              static_cast<const char*> (before.plugin[(size_t) b].getData()) + offset, AutoBank::slotBytes) != 0;
                synthChanged += now.synth[(size_t) b][(size_t) program] != before.synth[(size_t) b][(size_t) program];
            }

            EXPECT_TRUE (pluginChanged == 0 || (b == bank && received)) << pluginChanged << " slots changed in the plug-in's bank " << b;
            EXPECT_TRUE (synthChanged == 0 || (b == bank && ! received)) << synthChanged << " slots changed in the synthesizer's bank " << b;
        }

        if (bank < 0)
            return;

        int differing = 0;

        for (int program = 0; program < 128; ++program)
            differing += pluginSlot (bank, program) == now.synth[(size_t) bank][(size_t) program] ? 0 : 1;

        EXPECT_EQ (differing, 0) << "slots of bank " << bank << " the two sides disagree on";
    }

    // Since `before`, only slot program of bank changed, on both sides, and
    // the two sides hold the same program in it.
    void expectOnlySlotWritten (int bank, int program, const Memory& before)
    {
        auto now = memory();
        EXPECT_EQ (pluginSlot (bank, program), now.synth[(size_t) bank][(size_t) program]);
        EXPECT_NE (before.synth[(size_t) bank][(size_t) program], now.synth[(size_t) bank][(size_t) program]);

        now.synth[(size_t) bank][(size_t) program] = before.synth[(size_t) bank][(size_t) program];
        now.plugin[(size_t) bank].copyFrom (static_cast<const char*> (before.plugin[(size_t) bank].getData()) + program * AutoBank::slotBytes,
                                            program * AutoBank::slotBytes, (size_t) AutoBank::slotBytes);
        EXPECT_TRUE (now.synth == before.synth) << "the synthesizer changed another slot";
        EXPECT_TRUE (now.plugin == before.plugin) << "the plug-in changed another slot";
    }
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
        { "paste onto B:010", 1, 9, [this] { pasteA004Onto (1, 9); } },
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

    // On the bank the synthesizer is on, the dump still selects that bank
    // first (6 bytes, 2 ms on the wire): the synthesizer may have moved
    // without a word.
    hub->WriteProgram ("Same Bank", 0, 0, 7);
    const auto sent = takeSentToSynth();
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_EQ (Bytes (sent.begin(), sent.begin() + 2), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 0 } }));
    EXPECT_EQ (sent[2].size(), 154u);
    ASSERT_TRUE (synth.waitUntilHandled());
    EXPECT_EQ (synth.getProgram (0, 7), pluginSlot (0, 7));
}

TEST_F (Transfers, aWriteOrPasteLandsInTheBankItNamesWhereverTheSynthesizerWentUnheard)
{
    struct Store
    {
        const char* what;
        int program;
        std::function<void()> store;
    };

    const Store stores[] = {
        { "write to the proposed D:006", 5, [this]
          {
              press (*hub->appBar->writeButton);
              press (*hub->writeWindow->okButton);
          } },
        { "paste onto D:010", 9, [this] { pasteA004Onto (3, 9); } },
    };

    // The plug-in and the synthesizer were on D:006; then the synthesizer
    // went to bank A without the plug-in hearing of it.
    struct Move
    {
        const char* what;
        std::function<void()> toBankA;
    };

    const Move moves[] = {
        { "the project was saved there and reopened later", [this]
          {
              juce::MemoryBlock project;
              processor.getStateInformation (project);
              state.PROGRAM_MESSAGE (0, 0, true, false);
              processor.setStateInformation (project.getData(), (int) project.getSize());
          } },
        { "its bank buttons transmit nothing", [this] { synth.selectBankUnheard (0); } },
        { "it was switched off and on", [this]
          {
              synth.switchOff();
              synth.switchOn();
          } },
    };

    int round = 0;

    for (const auto& move : moves)
    {
        for (const auto& store : stores)
        {
            SCOPED_TRACE (juce::String (store.what) + " after " + move.what);

            // A program the store replaces, whatever an earlier round put there.
            synth.setProgram (3, store.program, SimulatedSynth::testProgram (7, ++round));
            state.PROGRAM_MESSAGE (3, 5, true, false);
            takeSentToSynth();
            move.toBankA();
            takeSentToSynth();
            ASSERT_TRUE (synth.waitUntilHandled());
            ASSERT_EQ (state.selectedBank.load(), 3);
            ASSERT_EQ (synth.getSelectedBank(), 0);
            const auto before = memory();

            store.store();
            takeSentToSynth();
            ASSERT_TRUE (synth.waitUntilHandled());
            expectOnlySlotWritten (3, store.program, before);

            // Afterwards the synthesizer is on the bank the plug-in shows.
            EXPECT_EQ (synth.getSelectedBank(), 3);
        }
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

        // 128 requests, each right behind bank D's select, and the one
        // return to bank A at the end, with the edit buffer the panel shows.
        Bytes expected;

        for (int program = 0; program < 128; ++program)
        {
            expected.push_back ({ 0xB0, 0, 0 });
            expected.push_back ({ 0xB0, 32, 3 });
            expected.push_back (storedProgramRequest (program));
        }

        for (auto& message : transferEndMessages (state, 0))
            expected.push_back (message);

        EXPECT_EQ (sent, expected);
        EXPECT_EQ (hub->progressBar, nullptr);
        EXPECT_FALSE (state.transferRunning.load() || state.bankReceiving.load());
        EXPECT_EQ (state.selectedBank.load(), 0);

        for (int program = 0; program < 128; ++program)
            ASSERT_EQ (pluginSlot (3, program), synth.getProgram (3, program)) << program;

        // An unasked dump afterwards (a musician takes seconds) stores one
        // program and requests nothing.
        StoppedClock::advance (TransferRun::repeatBoundMs + 1.0);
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
    EXPECT_EQ (Bytes (sent.end() - 3, sent.end()), transferEndMessages (state, 5));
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
    synthSelectsBank (0);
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

TEST_F (Transfers, aStoredProgramFromABankThePlugInCannotKnowIsStoredNowhere)
{
    // The dump names no bank: where nothing tells the plug-in which bank the
    // synthesizer is on, the program the musician sends by hand must not
    // overwrite a slot of the bank the plug-in shows.
    struct Case
    {
        const char* what;
        std::function<void()> before;
    };

    const Case cases[] = {
        { "nothing selected since the plug-in started", [] {} },
        { "the host selects B:005 and D:008 at once, then the musician presses B on a synthesizer without echo", [this]
          {
              state.midiPorts->setEchoClock (&StoppedClock::now);
              processor.setParameter (MidiCntrState::bankHostParameter, state.normalisedHostValue (MidiCntrState::bankHostParameter, 1));
              processor.setParameter (MidiCntrState::programHostParameter, state.normalisedHostValue (MidiCntrState::programHostParameter, 4));
              processor.setParameter (MidiCntrState::bankHostParameter, state.normalisedHostValue (MidiCntrState::bankHostParameter, 3));
              processor.setParameter (MidiCntrState::programHostParameter, state.normalisedHostValue (MidiCntrState::programHostParameter, 7));
              ASSERT_TRUE (synth.waitUntil ([] (const SimulatedSynth::State& s) { return s.selectedBank == 3 && s.selectedProgram == 7; }));
              synth.sendBankSelect (1);
              ASSERT_TRUE (synth.waitUntilSentWhatIsDue());
              EXPECT_EQ (state.selectedBank.load(), 3) << "most of the time it is the echo: the selection stays";
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.before();
        takeSentToSynth();
        const auto before = memory();
        synthSendsStoredProgram (20);
        expectOnlyBankTransferred (-1, false, before);
    }
}

TEST_F (Transfers, aSelectionWhileABankTransferRunsStandsAndChangesNoOtherBankOnEitherSide)
{
    // Each road selects B:006 while bank C is received or transmitted; the
    // host also selects C:006, in the very bank transferred.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    const auto onTheAudioThread = [this] (std::function<void()> beforeTheBlock, juce::MidiBuffer midi)
    {
        std::thread audioThread ([&]
                                 {
                                     beforeTheBlock();
                                     juce::AudioBuffer<float> audio (2, 512);
                                     audio.clear();
                                     processor.processBlock (audio, midi);
                                 });
        audioThread.join();
    };

    const auto selectOnTheHost = [this] (int bank)
    {
        processor.setParameter (MidiCntrState::bankHostParameter, state.normalisedHostValue (MidiCntrState::bankHostParameter, bank));
        processor.setParameter (MidiCntrState::programHostParameter, state.normalisedHostValue (MidiCntrState::programHostParameter, 5));
    };

    enum From { hostParameters, hostMidi, synthesizer };

    struct Road
    {
        const char* what;
        std::function<void()> select;
        From from;
        int bank = 1;
    };

    const Road roads[] = {
        { "the host's BANK and PROGRAM parameters", [&] { selectOnTheHost (1); }, hostParameters },
        { "the host's BANK and PROGRAM naming the bank transferred", [&] { selectOnTheHost (2); }, hostParameters, 2 },
        { "the same while the host plays", [&] { onTheAudioThread ([&] { selectOnTheHost (1); }, {}); }, hostParameters },
       #if ! QUILLO_CONTROL_BUILD
        { "the host's MIDI", [&]
          {
              juce::MidiBuffer midi;
              midi.addEvent (juce::MidiMessage::controllerEvent (1, 0, 0), 0);
              midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, 1), 0);
              midi.addEvent (juce::MidiMessage::programChange (1, 5), 1);
              onTheAudioThread ([] {}, midi);
          }, hostMidi },
       #endif
        { "the synthesizer's own buttons", [this]
          {
              synth.sendBankSelect (1);
              synth.sendProgramChange (5);
              ASSERT_TRUE (synth.waitUntilSentWhatIsDue());
          }, synthesizer },
    };

    // Through a synthesizer that echoes: its own selections come after the
    // echoes of everything the plug-in sent before them, so none of them is
    // taken for an echo of the selections the rounds before made so quickly.
    holdAnswers (true);
    int round = 0;

    for (const bool receive : { true, false })
    {
        for (const auto& road : roads)
        {
            SCOPED_TRACE (juce::String (receive ? "receiving C, " : "transmitting C, ") + road.what);

            // From bank A on both sides, with the host's BANK and PROGRAM on
            // A:001, so that the next selection of B:006 changes them.
            processor.setParameter (MidiCntrState::bankHostParameter, 0.0f);
            processor.setParameter (MidiCntrState::programHostParameter, 0.0f);
            synthSelectsBank (0);
            freshBankC (receive, ++round);
            takeSentToSynth();
            ASSERT_TRUE (synth.waitUntil ([] (const SimulatedSynth::State& s) { return s.selectedBank == 0; }));
            const auto before = memory();

            const auto select = [&]
            {
                road.select();
                ASSERT_TRUE (synth.waitUntil ([&] (const SimulatedSynth::State& s) { return s.selectedBank == road.bank; }));
                EXPECT_EQ (state.selectedBank.load(), road.bank);
            };

            transferBankC (receive, 20, select);

            const auto sent = takeSentToSynth();
            expectOnlyBankTransferred (2, receive, before);

            // The selection stands at the end, on both sides, as the host's
            // BANK has it; the synthesizer plays what the panel shows, and
            // WRITE proposes the selected slot.
            ASSERT_TRUE (synth.waitUntilHandled());
            EXPECT_EQ (synth.getSelectedBank(), road.bank);
            EXPECT_EQ (state.selectedBank.load(), road.bank);
            EXPECT_EQ (state.selectedProgram.load(), 5);
            EXPECT_EQ (synth.getEditBuffer(), SimulatedSynth::normalised (SimulatedSynth::toRecord (editBuffer())));

            if (road.from == hostParameters)
            {
                EXPECT_EQ (processor.getParameter (MidiCntrState::bankHostParameter),
                           state.normalisedHostValue (MidiCntrState::bankHostParameter, road.bank));
            }

            press (*hub->appBar->writeButton);
            EXPECT_EQ (hub->writeWindow->lcd->bankNumber, road.bank);
            EXPECT_EQ (hub->writeWindow->lcd->programNumber, 5);
            press (*hub->writeWindow->cancelButton);

            if (receive)
            {
                // One request per program: the synthesizer's echo shows that
                // it read the request for C:021 before it moved on its own.
                EXPECT_EQ (requestedPrograms (sent), everyProgram());
            }
        }
    }
}

TEST_F (Transfers, hostSelectionsAtAnyMomentOfATransferReachNoSlotOfAnotherBankWithOrWithoutEcho)
{
    // Programs of banks B and D selected through the host's BANK and
    // PROGRAM parameters, on its audio thread (each pair followed by a block)
    // and on the message thread, at random moments while bank C is received
    // or transmitted. Without an echo they come as fast as the threads go,
    // run after run. Through an echo, which carries every selection back on
    // a wire at its own pace, a few dozen a second leave the wire room for
    // the transfer, and a transmit keeps its 100 ms per program.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    const auto selectOnTheHost = [this] (std::mt19937& random)
    {
        const int bank = random() % 2 == 0 ? 1 : 3;
        processor.setParameter (MidiCntrState::bankHostParameter, state.normalisedHostValue (MidiCntrState::bankHostParameter, bank));
        processor.setParameter (MidiCntrState::programHostParameter,
                                state.normalisedHostValue (MidiCntrState::programHostParameter, (int) (random() % 128)));
    };

    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    int round = 0;

    // The echo first: without one, the output's record of what it sent
    // waits a while for echoes that never come.
    for (const bool echo : { true, false })
    {
        // Spaces the selections out; nothing waits for them.
        const auto pause = [echo] (std::mt19937& random)
        {
            std::this_thread::sleep_for (std::chrono::microseconds (echo ? 20000 + random() % 60000 : random() % 1000));
        };

        SimulatedSynth::Faults faults;
        faults.echo = echo;
        synth.setFaults (faults);

        for (const bool receive : { true, false })
        {
            for (int run = 0; run < (echo ? 1 : 8); ++run)
            {
                SCOPED_TRACE (juce::String (receive ? "receiving C" : "transmitting C") + (echo ? " through an echo" : ", run " + juce::String (run)));
                freshBankC (receive, ++round);
                takeSentToSynth();
                ASSERT_TRUE (synth.waitUntilIdle (20000) && synth.toPlugin().waitUntilDelivered());
                const auto before = memory();

                std::atomic<bool> selecting { true };
                std::thread audioThread ([&, seed = round]
                                         {
                                             std::mt19937 random ((unsigned) seed);
                                             juce::AudioBuffer<float> audio (2, 512);
                                             juce::MidiBuffer midi;

                                             while (selecting.load())
                                             {
                                                 selectOnTheHost (random);
                                                 audio.clear();
                                                 midi.clear();
                                                 processor.processBlock (audio, midi);
                                                 pause (random);
                                             }
                                         });

                std::mt19937 random ((unsigned) (1000 + round));
                const auto deadline = now() + 60000.0;
                auto nextTick = now();
                bankMidiMenu (receive ? 3 : 102);

                while (state.transferRun->isActive() && now() < deadline)
                {
                    if (! receive && now() >= nextTick)
                    {
                        tickRun();
                        nextTick = now() + (echo ? TransferRun::transmitTickMs : 0.0);
                    }

                    selectOnTheHost (random);
                    pause (random);
                }

                selecting.store (false);
                audioThread.join();
                const bool completed = ! state.transferRun->isActive();
                state.transferRun->cancel();
                ASSERT_TRUE (completed) << "the transfer did not end within a minute";
                hub->timerCallback();

                // Everything sent, and every echo of it, has arrived.
                const auto sent = takeSentToSynth();
                ASSERT_TRUE (synth.waitUntilIdle (20000) && synth.toPlugin().waitUntilDelivered());
                expectOnlyBankTransferred (2, receive, before);

                if (receive)
                {
                    EXPECT_EQ (requestedPrograms (sent), everyProgram());
                }
            }
        }
    }
}

TEST_F (Transfers, aStoredProgramTheSynthesizerSendsUnaskedDuringAReceiveIsNotTheReceivesNextStep)
{
    holdAnswers();

    for (const int unasked : { 37, 9 })
    {
        SCOPED_TRACE ("program " + juce::String (unasked) + " sent while program 37 is asked for");
        freshBankC (true, unasked);
        takeSentToSynth();
        const auto before = memory();

        bankMidiMenu (3);
        answerUntilTheEnd (37, [&]
                           {
                               synthSendsStoredProgram (unasked);
                               EXPECT_EQ (pluginSlot (2, unasked), synth.getProgram (2, unasked));
                           });

        const auto sent = takeSentToSynth();
        EXPECT_EQ (requestedPrograms (sent), everyProgram());
        expectOnlyBankTransferred (2, true, before);
        EXPECT_EQ (synth.getSelectedBank(), 0);
    }
}

TEST_F (Transfers, theAnswerToACancelledRequestIsStoredNowhereWhateverRunsWhenItComes)
{
    struct Case
    {
        const char* what;
        bool receive;   // the run started after the cancel receives bank D, or transmits it
    };

    holdAnswers();

    for (const auto c : { Case { "a receive of D", true }, Case { "a transmit of D", false } })
    {
        SCOPED_TRACE (c.what);
        bankMidiMenu (3);   // receive bank C

        for (int program = 0; program < 5; ++program)
            ASSERT_TRUE (answerOne());

        ASSERT_EQ (lastRequestedProgram(), 5);
        report (*hub->progressBar->cancelButton);
        takeSentToSynth();
        const auto before = memory();

        if (c.receive)
        {
            bankMidiMenu (4);
            answerUntilTheEnd();
        }
        else
        {
            // The answer to the request for C:006 comes during the transmit.
            bankMidiMenu (103);
            tick();
            synth.releaseAnswers();
            ASSERT_TRUE (synth.waitUntilIdle());
            tickUntilTheEnd();
        }

        const auto sent = takeSentToSynth();
        expectOnlyBankTransferred (3, c.receive, before);

        if (c.receive)
        {
            EXPECT_EQ (requestedPrograms (sent), everyProgram());
        }
    }
}

TEST_F (Transfers, aCancelledRequestsAnswerIsDroppedWithinTheAnswerTimeAndSwallowsNothingAfterIt)
{
    // Receive C from A:010, CANCEL after 0.3 s, and a slow answer to the
    // request for C:001 within the answer time: it lands in no slot, of C
    // nor of A, which the synthesizer returned to.
    holdAnswers();

    for (const double answeredAfterMs : { 2300.0, TransferRun::answerBoundMs - 1.0 })
    {
        SCOPED_TRACE ("answered after " + juce::String (answeredAfterMs) + " ms");
        state.PROGRAM_MESSAGE (0, 9, true, false);
        const auto requestsBefore = synth.getCounts().storedProgramRequests;
        const int answersBefore = synth.getCounts().answersSent;
        bankMidiMenu (3);
        ASSERT_TRUE (synth.waitUntil ([&] (const SimulatedSynth::State& s) { return s.counts.storedProgramRequests > requestsBefore; }));
        StoppedClock::advance (300.0);
        report (*hub->progressBar->cancelButton);
        takeSentToSynth();
        StoppedClock::advance (answeredAfterMs - 300.0);
        const auto before = memory();
        synth.releaseAnswers();
        ASSERT_TRUE (synth.waitForAnswers (answersBefore + 1) && synth.toPlugin().waitUntilDelivered());
        expectOnlyBankTransferred (-1, false, before);
        StoppedClock::advance (TransferRun::answerBoundMs);
    }

    // Three receives the synthesizer never heard (it listens to another
    // device), each cancelled: once the answer time has passed, the program
    // it then sends by itself is stored, the first time.
    synth.setFaults ({});
    synth.setDeviceId (1);

    for (int run = 0; run < 3; ++run)
    {
        bankMidiMenu (3);
        takeSentToSynth();
        ASSERT_TRUE (synth.waitUntilHandled());
        report (*hub->progressBar->cancelButton);
    }

    synth.setDeviceId (0);
    synth.setProgram (0, 0, SimulatedSynth::testProgram (7, 99));
    takeSentToSynth();
    ASSERT_TRUE (synth.waitUntilHandled());
    ASSERT_NE (pluginSlot (0, 0), synth.getProgram (0, 0));
    StoppedClock::advance (TransferRun::answerBoundMs + 1.0);
    synthSendsStoredProgram (0);
    EXPECT_EQ (pluginSlot (0, 0), synth.getProgram (0, 0));
}

TEST_F (Transfers, anAnswerTheReceiveDoesNotTakeStaysOutOfTheBankReturnedTo)
{
    struct Case
    {
        const char* what;
        std::function<void()> receive;
    };

    const Case cases[] = {
        { "every answer handed over twice", [this]
          {
              SimulatedSynth::Faults twice;
              twice.answersTwice = true;
              synth.setFaults (twice);
              const int answersBefore = synth.getCounts().answersSent;
              bankMidiMenu (3);
              ASSERT_TRUE (synth.waitForAnswers (answersBefore + 128) && synth.toPlugin().waitUntilDelivered());
          } },
        { "an unasked dump of C:128 taken for the slow answer to its request", [this]
          {
              holdAnswers();
              bankMidiMenu (3);
              answerUntilTheEnd (127, [this] { synthSendsStoredProgram (127); });
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        freshBankC (true, 1);
        takeSentToSynth();
        const auto before = memory();

        c.receive();
        EXPECT_FALSE (state.transferRun->isActive());
        synth.releaseAnswers();
        ASSERT_TRUE (synth.waitUntilIdle() && synth.toPlugin().waitUntilDelivered());
        takeSentToSynth();
        ASSERT_TRUE (synth.waitUntilHandled());
        expectOnlyBankTransferred (2, true, before);
        EXPECT_EQ (synth.getSelectedBank(), 0);
    }
}

TEST_F (Transfers, theEchoOfWhatThePlugInSendsChangesNothing)
{
    SimulatedSynth::Faults echo;
    echo.echo = true;
    synth.setFaults (echo);

    struct Send
    {
        const char* what;
        std::function<void()> send;
        int synthesizerBank;   // the bank the plug-in selected on the synthesizer last
    };

    const Send sends[] = {
        { "a selection of D:006", [this] { state.PROGRAM_MESSAGE (3, 5, true, false); }, 3 },
        { "a host value (a controller pair)", [this] { processor.setParameter (15, 0.25f); }, 3 },
        { "a write to B:010 (a stored program between two bank selects)", [this] { hub->WriteProgram ("Echoed", 0, 1, 9); }, 3 },
        { "the host's program (an edit buffer)", [this] { state.SEND_HOST_DISPLAY(); }, 3 },
    };

    for (const auto& s : sends)
    {
        SCOPED_TRACE (s.what);
        ASSERT_TRUE (synth.waitUntilIdle() && synth.toPlugin().waitUntilDelivered());
        takeCodes();
        clearPosts();
        state.synthAnswered.store (false);
        const auto before = memory();

        s.send();
        takeSentToSynth();
        ASSERT_TRUE (synth.waitUntilIdle() && synth.toPlugin().waitUntilDelivered());

        // Only the plug-in's own send changed anything: no report to the
        // host, no program stored from the synthesizer, no answer seen, and
        // the plug-in still knows the bank it selected last.
        juce::Array<float> values;
        juce::Array<int> indices;
        state.handlerComp->takePending (values, indices);
        EXPECT_TRUE (indices.isEmpty()) << indices.size() << " values reported to the host, the first for " << indices[0];

        for (const auto code : takeCodes())
        {
            const auto kind = MidiCntrState::updateCodeKind (code);
            EXPECT_TRUE (kind != MidiCntrState::UPD_PROGRAM_STORED && kind != MidiCntrState::UPD_SYNTH_ONLINE) << kind;
        }

        EXPECT_FALSE (state.synthAnswered.load());
        EXPECT_EQ (state.midiPorts->synthesizerBank (state.midiChannel.load()), s.synthesizerBank);
        EXPECT_EQ (state.selectedBank.load(), s.synthesizerBank);
        auto after = memory();
        after.plugin[1] = before.plugin[1];
        EXPECT_TRUE (after.plugin == before.plugin);
    }

    EXPECT_EQ (pluginSlot (1, 9), synth.getProgram (1, 9));
}

TEST_F (Transfers, aReceiveAnsweredWithTheProgramJustTransmittedToItsSlotGoesToItsEnd)
{
    // C:001 transmitted, CANCEL, C received: a synthesizer without echo
    // answers the request for C:001 with the very dump it was sent, within
    // that dump's echo time (which stands still here).
    state.midiPorts->setEchoClock (&StoppedClock::now);
    holdAnswers();
    bankMidiMenu (102);   // transmit bank C
    tickRun();
    report (*hub->progressBar->cancelButton);
    takeSentToSynth();
    ASSERT_TRUE (synth.waitUntilHandled());
    const auto before = memory();

    bankMidiMenu (3);   // receive bank C
    answerUntilTheEnd();
    expectOnlyBankTransferred (2, true, before);
}

TEST_F (Transfers, theAnswersOfEveryCancelledRequestAreDroppedHoweverManyWait)
{
    // A synthesizer slow to answer, and a musician who cancels and starts
    // again and again: a dozen requests for C:001 wait, each answer to come
    // C's program, before the receive of D asks for D:001.
    holdAnswers();
    const int requestsBefore = synth.getCounts().storedProgramRequests;
    constexpr int cancelledRuns = 12;

    for (int run = 1; run <= cancelledRuns; ++run)
    {
        bankMidiMenu (3);
        ASSERT_TRUE (synth.waitUntil ([&] (const SimulatedSynth::State& s) { return s.counts.storedProgramRequests == requestsBefore + run; }));
        report (*hub->progressBar->cancelButton);
    }

    takeSentToSynth();
    const auto before = memory();
    const int answersBefore = synth.getCounts().answersSent;
    bankMidiMenu (4);
    ASSERT_TRUE (synth.waitUntil ([&] (const SimulatedSynth::State& s) { return s.counts.storedProgramRequests == requestsBefore + cancelledRuns + 1; }));

    synth.releaseAnswers();
    ASSERT_TRUE (synth.waitForAnswers (answersBefore + cancelledRuns + 1) && synth.toPlugin().waitUntilDelivered());
    EXPECT_EQ (pluginSlot (3, 0), synth.getProgram (3, 0));

    answerUntilTheEnd();
    expectOnlyBankTransferred (3, true, before);
}

TEST_F (Transfers, aReceiveAfterACancelledOneTheSynthesizerNeverAnsweredIsReceivedWhole)
{
    // The synthesizer ignores the first request: it listens to another device.
    synth.setDeviceId (1);
    bankMidiMenu (3);
    ASSERT_TRUE (synth.fromPlugin().waitForMessages (3) && synth.waitUntilHandled());
    report (*hub->progressBar->cancelButton);
    synth.setDeviceId (0);
    takeSentToSynth();
    const auto before = memory();

    // Its first answer might still be the cancelled request's: program 0 is
    // asked for once more.
    const int answersBefore = synth.getCounts().answersSent;
    bankMidiMenu (3);
    ASSERT_TRUE (synth.waitForAnswers (answersBefore + 129) && synth.toPlugin().waitUntilDelivered());

    EXPECT_FALSE (state.transferRun->isActive());
    auto expected = everyProgram();
    expected.insert (expected.begin(), 0);
    EXPECT_EQ (requestedPrograms (takeSentToSynth()), expected);
    expectOnlyBankTransferred (2, true, before);
}

TEST_F (Transfers, theEndOfABankTransferLeavesTheSynthesizerPlayingTheEditThePanelShows)
{
    holdAnswers();
    synthSelectsBank (1);
    state.selectedProgram.store (9);

    for (const bool receive : { true, false })
    {
        SCOPED_TRACE (receive ? "receiving C" : "transmitting C");

        // One sound on both sides, then a knob edit that reaches the synthesizer.
        hub->TransmitBuffer();
        const int cutoff = receive ? 201 : 77;
        processor.setParameter (15, (float) cutoff / (float) state.paramMax[15]);
        ASSERT_TRUE (synth.waitForEditWord (32, (uint16_t) (cutoff << 8)));
        takeSentToSynth();

        if (receive)
        {
            bankMidiMenu (3);
            answerUntilTheEnd();
        }
        else
        {
            bankMidiMenu (102);
            tickUntilTheEnd();
        }

        takeSentToSynth();
        ASSERT_TRUE (synth.waitUntilHandled());
        EXPECT_EQ (synth.getSelectedBank(), 1);
        EXPECT_EQ (synth.getEditWord (32), cutoff << 8);
        EXPECT_EQ (synth.getEditBuffer(), SimulatedSynth::normalised (SimulatedSynth::toRecord (editBuffer())));
    }
}

TEST_F (Transfers, aTransferWhileTheSynthesizerMovesUnheardPutsEveryProgramInTheBankItIsFor)
{
    // At random moments of a receive or a transmit of C the synthesizer is
    // switched off and on (it wakes on A and says nothing), or the musician
    // presses a bank on it whose buttons transmit nothing.
    struct Move
    {
        const char* what;
        std::function<void()> move;
        bool duringReceive;   // off and on, it would lose the answer it holds: the receive waits for CANCEL
    };

    const Move moves[] = {
        { "switched off and on", [this] { synth.switchOff(); synth.switchOn(); }, false },
        { "bank D pressed, its bank buttons transmitting nothing", [this] { synth.selectBankUnheard (3); }, true },
        { "bank A pressed likewise", [this] { synth.selectBankUnheard (0); }, true },
    };

    holdAnswers();
    std::mt19937 random (34);
    int round = 0;

    for (const bool receive : { true, false })
    {
        for (const auto& m : moves)
        {
            if (receive && ! m.duringReceive)
                continue;

            SCOPED_TRACE (juce::String (receive ? "receiving C, " : "transmitting C, ") + m.what);
            synthSelectsBank (0);
            freshBankC (receive, ++round);
            takeSentToSynth();
            const auto before = memory();
            std::set<int> moments;

            while (moments.size() < 3)
                moments.insert ((int) (random() % 127));

            if (receive)
            {
                bankMidiMenu (3);

                for (int n = 0; n < 400 && state.transferRun->isActive(); ++n)
                {
                    if (moments.erase (lastRequestedProgram()) > 0)
                        m.move();

                    ASSERT_TRUE (answerOne()) << "answer " << n;
                }
            }
            else
            {
                bankMidiMenu (102);

                for (int t = 0; t < 200 && state.transferRun->isActive(); ++t)
                {
                    if (moments.count (t) > 0)
                    {
                        synthReadsWhatWasSent();
                        m.move();
                    }

                    tick();
                }
            }

            ASSERT_FALSE (state.transferRun->isActive());
            takeSentToSynth();
            ASSERT_TRUE (synth.waitUntilHandled());
            expectOnlyBankTransferred (2, receive, before);
            EXPECT_EQ (synth.getSelectedBank(), 0);
            EXPECT_EQ (synth.getEditBuffer(), SimulatedSynth::normalised (SimulatedSynth::toRecord (editBuffer())));
        }
    }
}

TEST_F (Transfers, aReceiveTheSynthesizerIsSwitchedOffDuringKeepsWhatCameAndIsReceivedWholeAfterCancel)
{
    // Receive C from A; at a random moment the synthesizer is switched off
    // and on, and the answer it was about to send is lost: the receive
    // waits, the musician presses CANCEL and receives C again.
    holdAnswers();
    std::mt19937 random (341);

    // The answer lost stays owed in the synthesizer's counts, so each
    // receive lets its first answer go once its first request has been read.
    auto receiveC = [this]
    {
        const int requestsBefore = synth.getCounts().storedProgramRequests;
        bankMidiMenu (3);
        return synth.waitUntil ([requestsBefore] (const SimulatedSynth::State& s) { return s.counts.storedProgramRequests > requestsBefore; });
    };

    for (int round = 1; round <= 3; ++round)
    {
        const int offAt = 1 + (int) (random() % 126);
        SCOPED_TRACE ("switched off while C:" + juce::String (offAt + 1) + " was asked for");
        synthSelectsBank (0);
        freshBankC (true, round);
        takeSentToSynth();
        const auto before = memory();
        ASSERT_TRUE (receiveC());

        while (lastRequestedProgram() < offAt)
            ASSERT_TRUE (answerOne());

        synth.switchOff();
        synth.switchOn();
        ASSERT_TRUE (state.transferRun->isActive());
        report (*hub->progressBar->cancelButton);
        takeSentToSynth();
        ASSERT_TRUE (synth.waitUntilHandled());

        // What came is the synthesizer's, in C alone; the rest of C is as it was.
        const auto now = memory();

        for (int program = 0; program < 128; ++program)
        {
            const auto offset = (size_t) (program * AutoBank::slotBytes);
            const bool unchanged = std::memcmp (static_cast<const char*> (now.plugin[2].getData()) + offset,
                                                static_cast<const char*> (before.plugin[2].getData()) + offset, AutoBank::slotBytes) == 0;
            EXPECT_EQ (! unchanged, program < offAt) << "C:" << program + 1;
            EXPECT_TRUE (unchanged || pluginSlot (2, program) == now.synth[2][(size_t) program]) << "C:" << program + 1;
        }

        for (size_t bank = 0; bank < now.plugin.size(); ++bank)
            EXPECT_TRUE (bank == 2 || now.plugin[bank] == before.plugin[bank]) << "bank " << bank << " of the plug-in changed";

        EXPECT_TRUE (now.synth == before.synth) << "the synthesizer changed a slot";
        EXPECT_EQ (synth.getSelectedBank(), 0);

        // Received again, C is whole on both sides.
        const auto beforeAgain = memory();
        ASSERT_TRUE (receiveC());
        answerUntilTheEnd();
        takeSentToSynth();
        ASSERT_TRUE (synth.waitUntilHandled());
        expectOnlyBankTransferred (2, true, beforeAgain);
        EXPECT_EQ (synth.getSelectedBank(), 0);
    }
}

TEST_F (Transfers, aProgramSelectedInTheBankReceivedBeforeItArrivedPlaysWhatTheReceiveBrought)
{
    // Receive C from A:010; after 40 answers C:100 is auditioned on the
    // synthesizer, or selected by the host. The synthesizer plays its own
    // C:100; the plug-in had only its old copy to show.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    struct Road
    {
        const char* what;
        std::function<void()> select;
    };

    const Road roads[] = {
        { "auditioned on the synthesizer", [this]
          {
              synth.sendProgramChange (99);
              ASSERT_TRUE (synth.waitUntilSentWhatIsDue());
          } },
        { "selected by the host's PROGRAM", [this]
          {
              processor.setParameter (MidiCntrState::programHostParameter, state.normalisedHostValue (MidiCntrState::programHostParameter, 99));
              ASSERT_TRUE (synth.waitUntil ([] (const SimulatedSynth::State& s) { return s.selectedProgram == 99; }));
          } },
    };

    holdAnswers();
    int round = 0;

    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.what);
        state.PROGRAM_MESSAGE (0, 9, true, false);
        freshBankC (true, ++round);
        takeSentToSynth();
        ASSERT_NE (pluginSlot (2, 99), synth.getProgram (2, 99));

        bankMidiMenu (3);
        answerUntilTheEnd (40, road.select);
        takeSentToSynth();
        ASSERT_TRUE (synth.waitUntilHandled());

        // The synthesizer's own C:100, on both sides, is what plays and shows;
        // WRITE proposes C:100.
        EXPECT_EQ (state.selectedBank.load(), 2);
        EXPECT_EQ (state.selectedProgram.load(), 99);
        EXPECT_EQ (synth.getSelectedBank(), 2);
        EXPECT_EQ (SimulatedSynth::normalised (SimulatedSynth::toRecord (editBuffer())), synth.getProgram (2, 99));
        EXPECT_EQ (synth.getEditBuffer(), synth.getProgram (2, 99));
        EXPECT_EQ (pluginSlot (2, 99), synth.getProgram (2, 99));
    }
}

TEST_F (Transfers, theHostsBankSetAloneDuringATransferStandsAtItsEnd)
{
    // From A:010, C received or transmitted; the host's BANK lane moves to
    // B meanwhile, and after the end its PROGRAM to 5 (7 the second time).
    holdAnswers();

    for (const bool receive : { true, false })
    {
        SCOPED_TRACE (receive ? "receiving C" : "transmitting C");
        processor.setParameter (MidiCntrState::bankHostParameter, 0.0f);
        state.PROGRAM_MESSAGE (0, 9, true, false);
        takeSentToSynth();

        const auto bankB = [this]
        { processor.setParameter (MidiCntrState::bankHostParameter, state.normalisedHostValue (MidiCntrState::bankHostParameter, 1)); };

        transferBankC (receive, 20, bankB);

        const int program = receive ? 4 : 6;
        processor.setParameter (MidiCntrState::programHostParameter, state.normalisedHostValue (MidiCntrState::programHostParameter, program));
        takeSentToSynth();
        ASSERT_TRUE (synth.waitUntilHandled());
        EXPECT_EQ (state.selectedBank.load(), 1);
        EXPECT_EQ (state.selectedProgram.load(), program);
        EXPECT_EQ (synth.getSelectedBank(), 1);
        EXPECT_EQ (synth.getSelectedProgram(), program);
        EXPECT_EQ (synth.getEditBuffer(), synth.getProgram (1, program));
    }
}

//==============================================================================
// A receive through an echo whose way back lags (a busy interface, a
// network or wireless link): the synthesizer reads at the wire's pace, and
// everything it sends, echo and answers, comes that much later.
class TransfersThroughALateEcho : public Transfers,
                                  public ::testing::WithParamInterface<std::tuple<int, bool>>
{
};

TEST_P (TransfersThroughALateEcho, aReceiveEndsWithEveryProgramAskedForOnceWhileTheHostSelectsOtherBanks)
{
    const auto [lagMs, hostSelects] = GetParam();
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    SimulatedSynth::Faults faults;
    faults.echo = true;
    faults.readsAtWirePace = true;
    faults.returnLagMs = lagMs;
    synth.setFaults (faults);
    freshBankC (true, 1);
    takeSentToSynth();
    const auto before = memory();

    std::mt19937 random ((unsigned) lagMs);
    int hostBank = 0, hostProgram = 0;
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    const auto deadline = now() + 240000.0;
    clearPosts();
    bankMidiMenu (3);

    // The host selects programs of banks B and D every 40 ms; nothing waits for them.
    while (state.transferRun->isActive() && now() < deadline)
    {
        if (hostSelects)
        {
            hostBank = random() % 2 == 0 ? 1 : 3;
            hostProgram = (int) (random() % 128);
            processor.setParameter (MidiCntrState::bankHostParameter, state.normalisedHostValue (MidiCntrState::bankHostParameter, hostBank));
            processor.setParameter (MidiCntrState::programHostParameter, state.normalisedHostValue (MidiCntrState::programHostParameter, hostProgram));
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (40));
    }

    const bool completed = ! state.transferRun->isActive();
    state.transferRun->cancel();
    ASSERT_TRUE (completed) << "the receive did not end within four minutes";

    // Everything sent, and every echo of it, has arrived.
    const auto sent = takeSentToSynth();
    ASSERT_TRUE (synth.waitUntilIdle (20000) && synth.toPlugin().waitUntilDelivered());
    hub->timerCallback();
    expectOnlyBankTransferred (2, true, before);
    EXPECT_EQ (requestedPrograms (sent), everyProgram());

    // The host's last selection stands, on both sides, and the synthesizer
    // plays what the panel shows.
    EXPECT_EQ (state.selectedBank.load(), hostBank);
    EXPECT_EQ (synth.getSelectedBank(), hostBank);

    if (hostSelects)
    {
        EXPECT_EQ (state.selectedProgram.load(), hostProgram);
    }

    EXPECT_EQ (synth.getEditBuffer(), SimulatedSynth::normalised (SimulatedSynth::toRecord (editBuffer())));

    // The echoes of the host's selections, however late, are nothing the
    // synthesizer did: none comes back to the host as a program it selected.
    juce::Array<float> values;
    juce::Array<int> indices;
    juce::Array<HandlerComp::PostOrigin> origins;
    state.handlerComp->takePending (values, indices, origins);
    int programsReported = 0;

    for (int i = 0; i < indices.size(); ++i)
        programsReported += indices[i] == MidiCntrState::programHostParameter && origins[i] == HandlerComp::PostOrigin::synthesizer ? 1 : 0;

    EXPECT_EQ (programsReported, 0);
}

INSTANTIATE_TEST_SUITE_P (Lags, TransfersThroughALateEcho, ::testing::Combine (::testing::Values (5, 100, 170, 500), ::testing::Bool()),
                          [] (const ::testing::TestParamInfo<std::tuple<int, bool>>& info)
                          {
                              return std::to_string (std::get<0> (info.param)) + "ms" + (std::get<1> (info.param) ? "WhileTheHostSelects" : "");
                          });

TEST (TransfersAtShutDown, removingThePlugInDuringABankTransferReturnsTheSynthesizerToItsBank)
{
    for (const int mode : { TransferRun::receiveOneBank, TransferRun::transmitOneBank })
    {
        SCOPED_TRACE (mode == TransferRun::receiveOneBank ? "receiving C" : "transmitting C");
        quillo::test::EngineTestEnvironment environment;
        SimulatedSynth synth { environment.devices() };

        // The receive's first answer is still to come when the plug-in goes.
        SimulatedSynth::Faults held;
        held.answerDelayMs = 600000.0;
        synth.setFaults (held);

        auto processor = std::make_unique<QuilloAudioProcessor>();
        auto& state = processor->midiCntrState;
        state.midiPorts->updateDeviceList (false);
        state.open_Device (false, 0);
        state.midiPorts->updateDeviceList (true);
        state.open_Device (true, 0);
        state.SEND_BANKch (state.midiChannel.load(), 3);

        ASSERT_TRUE (state.transferRun->startBankTransfer (mode, 2));

        for (int t = 0; t < 5; ++t)
            state.transferRun->timerCallback();

        ASSERT_TRUE (synth.waitUntil ([] (const SimulatedSynth::State& s) { return s.selectedBank == 2; }));

        juce::Array<juce::uint16> editBuffer;

        {
            const juce::ScopedLock lock (state.programDataLock);
            editBuffer = state.editBank->patch;
        }

        processor.reset();

        ASSERT_TRUE (synth.waitUntilHandled());
        EXPECT_EQ (synth.getSelectedBank(), 3);
        EXPECT_EQ (synth.getEditBuffer(), SimulatedSynth::normalised (SimulatedSynth::toRecord (editBuffer)));
    }
}

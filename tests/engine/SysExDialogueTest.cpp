#include "support/ConnectedState.h"
#include "support/SimulatedSynth.h"
#include "support/StoppedClock.h"
#include "support/TransferEnd.h"

#include <gtest/gtest.h>

using quillo::test::ConnectedState;
using quillo::test::transferEndMessages;
using quillo::test::SimulatedSynth;
using quillo::test::StoppedClock;
using Bytes = quillo::test::SynthPortsFixture::Bytes;

namespace
{
uint32_t code (MidiCntrState::StateUpdateKind kind, uint32_t payload = 0) { return MidiCntrState::updateCode (kind, payload); }

juce::Array<uint8_t> asArray (const std::vector<uint8_t>& bytes) { return juce::Array<uint8_t> (bytes.data(), (int) bytes.size()); }

juce::Array<uint8_t> storedDump (int program, int markerBank = 5)
{
    return asArray (SimulatedSynth::makeStoredProgramDump (program, SimulatedSynth::testProgram (markerBank, program)));
}

class SysExDialogue : public ::testing::Test
{
protected:
    SysExDialogue() { connected.takeCodes(); }

    void startBankReceive (int bank, int mode)
    {
        quillo::test::startBankReceive (state, bank, mode);
        connected.takeSent();
    }

    ConnectedState connected;
    MidiCntrState& state { connected.state };
};
} // namespace

TEST_F (SysExDialogue, pollAndRequests)
{
    state.synthAnswered.store (true);
    state.getPOLL();
    EXPECT_FALSE (state.synthAnswered.load());
    EXPECT_EQ (connected.takeCodes(), juce::Array<uint32_t> { code (MidiCntrState::UPD_POLL_SENT) });

    state.Dump_Request (5, 0);
    state.Dump_Request (6, 17);
    state.Dump_Request (9, 1);
    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xF0, 0x04, 0x01, 0x00, 0x05, 0xF7 }, { 0xF0, 0x04, 0x01, 0x00, 0x05, 0xF7 },
                                               { 0xF0, 0x04, 0x01, 0x00, 0x06, 17, 0xF7 }, { 0xF0, 0x04, 0x01 } }));

    // With no output, the poll still tells the editor; nothing leaves.
    state.midiPorts->closeDevice (false, state.midiPorts->outputIndex.load());
    state.getPOLL();
    state.Dump_Request (6, 0);
    EXPECT_EQ (connected.takeCodes(), juce::Array<uint32_t> { code (MidiCntrState::UPD_POLL_SENT) });
    EXPECT_TRUE (connected.toSynth.getReceived().empty());
}

TEST_F (SysExDialogue, theScanAnswerRecordsThePortsAndTheSynthesizerComesOnline)
{
    state.scanMode.store (true);
    state.synthAnswered.store (false);

    state.MIDIExclRec (asArray (SimulatedSynth::makeEditBufferDump (SimulatedSynth::testProgram (2, 3))));

    EXPECT_EQ (connected.takeCodes(), (juce::Array<uint32_t> { code (MidiCntrState::UPD_SYSEX_RECEIVED),
                                                              code (MidiCntrState::UPD_EDIT_BUFFER_LOADED),
                                                              code (MidiCntrState::UPD_SYNTH_ONLINE) }));
    EXPECT_TRUE (state.synthAnswered.load());
    EXPECT_EQ (SimulatedSynth::toRecord (state.editBank->patch), SimulatedSynth::testProgram (2, 3));

    // Entries 1 and 2 hold the input and output the synthesizer answered on,
    // in memory and in the file.
    EXPECT_EQ (state.getSettingsEntry (1), juce::String (state.midiPorts->inputIndex.load()));
    EXPECT_EQ (state.getSettingsEntry (2), juce::String (state.midiPorts->outputIndex.load()));
    EXPECT_EQ (state.getSettingsEntry (1), "0");
    EXPECT_TRUE (MidiCntrState::getSettingsFile().loadFileAsString().startsWith ("^|3.0.2|^^|0|^^|0|^"));
}

TEST_F (SysExDialogue, messagesOfTheWrongLengthChangeNothing)
{
    const auto editBefore = SimulatedSynth::toRecord (state.editBank->patch);
    const auto bankBefore = state.banks[0]->bankData;
    state.scanMode.store (true);

    struct Case
    {
        int size;
        uint8_t command;
        bool online;
    };

    const Case cases[] = {
        { 4, 0x02, false },  { 10, 0x02, true },  { 148, 0x02, true }, { 150, 0x02, true },
        { 153, 0x03, false }, { 155, 0x03, false }, { 148, 0x03, false }, { 149, 0x05, false }, { 154, 0x07, false },
    };

    for (const auto& c : cases)
    {
        std::vector<uint8_t> message ((size_t) c.size, 0x11);
        message.front() = 0xF0;
        message.back() = 0xF7;
        if (c.size > 4)
            message[4] = c.command;

        connected.receive (message);

        auto expected = juce::Array<uint32_t> { code (MidiCntrState::UPD_SYSEX_RECEIVED) };
        if (c.online)
            expected.add (code (MidiCntrState::UPD_SYNTH_ONLINE));

        EXPECT_EQ (connected.takeCodes(), expected) << c.size << " bytes, command " << (int) c.command;
    }

    EXPECT_EQ (SimulatedSynth::toRecord (state.editBank->patch), editBefore);
    EXPECT_EQ (state.banks[0]->bankData, bankBefore);
    EXPECT_TRUE (state.synthAnswered.load());
    EXPECT_EQ (state.getSettingsEntry (1), "0");  // the short answers still count as the scan answer
}

TEST_F (SysExDialogue, aSingleStoredProgramIsStoredInTheSelectedBank)
{
    const auto editBefore = SimulatedSynth::toRecord (state.editBank->patch);
    state.SEND_BANKch (1, 4);
    connected.takeSent();

    state.MIDIExclRec (storedDump (77));

    // The synthesizer's memory, not its sound: selection and edit buffer stay.
    EXPECT_EQ (SimulatedSynth::toRecord (state.banks[4]->getSlotRecord (77)), SimulatedSynth::testProgram (5, 77));
    EXPECT_EQ (state.selectedProgram.load(), 0);
    EXPECT_EQ (SimulatedSynth::toRecord (state.editBank->patch), editBefore);
    EXPECT_EQ (connected.takeCodes(), (juce::Array<uint32_t> { code (MidiCntrState::UPD_SYSEX_RECEIVED),
                                                              code (MidiCntrState::UPD_PROGRAM_STORED) }));
    EXPECT_TRUE (connected.takeSent().empty());
}

TEST_F (SysExDialogue, aStoredProgramWithNoBankToGoToIsIgnored)
{
    std::vector<juce::MemoryBlock> before;
    for (auto* bank : state.banks)
        before.push_back (bank->bankData);

    state.selectedBank.store (8);
    state.selectedProgram.store (3);
    state.MIDIExclRec (storedDump (10));

    for (int bank = 0; bank < 8; ++bank)
        EXPECT_EQ (state.banks[bank]->bankData, before[(size_t) bank]);

    EXPECT_EQ (state.selectedProgram.load(), 3);
    EXPECT_EQ (connected.takeCodes(), juce::Array<uint32_t> { code (MidiCntrState::UPD_SYSEX_RECEIVED) });
}

TEST_F (SysExDialogue, receivingOneBankRequestsEachProgramInTurnAndEnds)
{
    const auto bankD = state.banks[3]->bankData;
    startBankReceive (2, MidiCntrState::receiveOneBankMode);

    for (int program = 0; program < 128; ++program)
    {
        state.MIDIExclRec (storedDump (program));

        const auto sent = connected.takeSent();
        auto expectedCodes = juce::Array<uint32_t> { code (MidiCntrState::UPD_SYSEX_RECEIVED),
                                                     code (MidiCntrState::UPD_BANK_RECEIVE_PROGRESS, 2u << 8 | (uint32_t) program) };

        if (program < 127)
        {
            // Every request right behind its bank's select: the synthesizer
            // may have moved without a word.
            EXPECT_EQ (sent, (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 2 }, { 0xF0, 0x04, 0x01, 0x00, 0x06, (uint8_t) (program + 1), 0xF7 } }))
                << program;
        }
        else
        {
            // The receive ends itself: back to the bank it started from, with
            // the sound the panel shows, idle.
            EXPECT_EQ (sent, transferEndMessages (state, 0));
            expectedCodes.add (code (MidiCntrState::UPD_BANK_RECEIVED));
            expectedCodes.add (code (MidiCntrState::UPD_BANK_RECEIVE_ENDED));
        }

        EXPECT_EQ (connected.takeCodes(), expectedCodes) << program;
        EXPECT_EQ (SimulatedSynth::toRecord (state.banks[2]->getSlotRecord (program)), SimulatedSynth::testProgram (5, program));
    }

    EXPECT_EQ (state.banks[3]->bankData, bankD);
    EXPECT_FALSE (state.transferRunning.load() || state.bankReceiving.load());
    EXPECT_EQ (state.transferMode.load(), -1);
    EXPECT_EQ (state.selectedBank.load(), 0);
}

TEST_F (SysExDialogue, receivingAllBanksMovesOnBankByBankUpToG)
{
    startBankReceive (0, MidiCntrState::receiveAllBanksMode);

    for (int bank = 0; bank <= 6; ++bank)
    {
        for (int program = 0; program < 127; ++program)
            state.MIDIExclRec (storedDump (program, bank));

        connected.takeSent();
        connected.takeCodes();
        state.MIDIExclRec (storedDump (127, bank));

        if (bank < 6)
        {
            EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, (uint8_t) (bank + 1) },
                                                       { 0xF0, 0x04, 0x01, 0x00, 0x06, 0, 0xF7 } })) << "bank " << bank;
            EXPECT_EQ (state.selectedBank.load(), bank + 1);
            EXPECT_EQ (state.timedBank.load(), bank + 1);
        }
        else
        {
            EXPECT_EQ (connected.takeSent(), transferEndMessages (state, 0));
            EXPECT_TRUE (connected.takeCodes().contains (code (MidiCntrState::UPD_BANK_RECEIVE_ENDED)));
        }

        EXPECT_EQ (SimulatedSynth::toRecord (state.banks[bank]->getSlotRecord (127)), SimulatedSynth::testProgram (bank, 127));
    }
}

TEST_F (SysExDialogue, receivingAllBanksFromHEndsWithH)
{
    startBankReceive (7, MidiCntrState::receiveAllBanksMode);

    for (int program = 0; program < 128; ++program)
        state.MIDIExclRec (storedDump (program, 7));

    EXPECT_TRUE (connected.takeCodes().contains (code (MidiCntrState::UPD_BANK_RECEIVE_ENDED)));
    EXPECT_EQ (state.selectedBank.load(), 0);
}

TEST_F (SysExDialogue, theAnswerToACancelledReceiveIsDroppedWithinTheAnswerTime)
{
    state.transferRun->setClock (&StoppedClock::now);
    state.selectedBank.store (4);
    startBankReceive (1, MidiCntrState::receiveOneBankMode);
    state.MIDIExclRec (storedDump (0));
    connected.takeSent();
    connected.takeCodes();

    state.transferRun->cancel();
    EXPECT_EQ (connected.takeSent(), transferEndMessages (state, 4));
    EXPECT_FALSE (state.transferRunning.load() || state.bankReceiving.load());

    // The answer to the request for program 1 was on its way: it is stored
    // nowhere, neither in bank B nor in bank E the synthesizer returned to.
    const auto bankB = state.banks[1]->bankData;
    const auto bankE = state.banks[4]->bankData;
    state.MIDIExclRec (storedDump (1));
    EXPECT_EQ (state.banks[1]->bankData, bankB);
    EXPECT_EQ (state.banks[4]->bankData, bankE);
    EXPECT_EQ (connected.takeCodes(), juce::Array<uint32_t> { code (MidiCntrState::UPD_SYSEX_RECEIVED) });
    EXPECT_TRUE (connected.takeSent().empty());

    // A copy of it within the answer time is dropped too; after that, the
    // next stored program is a single one again.
    state.MIDIExclRec (storedDump (1));
    EXPECT_EQ (state.banks[4]->bankData, bankE);
    StoppedClock::advance (TransferRun::answerBoundMs + 1.0);
    state.MIDIExclRec (storedDump (1));
    EXPECT_EQ (SimulatedSynth::toRecord (state.banks[4]->getSlotRecord (1)), SimulatedSynth::testProgram (5, 1));
    EXPECT_TRUE (connected.takeCodes().contains (code (MidiCntrState::UPD_PROGRAM_STORED)));
}

TEST_F (SysExDialogue, withoutEchoABankSelectHeardWhileAnAnswerIsOwedPutsItInDoubtUnlessItNamesTheRequestsBank)
{
    // Receive B, CANCEL (back to A), receive A: then a synthesizer without
    // echo selects B itself, before it reads the request for A:001, and
    // answers every request from B. Its bank select has the very bytes of
    // the plug-in's select of B, within that one's echo time.
    state.transferRun->setClock (&StoppedClock::now);
    state.midiPorts->setEchoClock (&StoppedClock::now);
    state.selectedBank.store (0);
    startBankReceive (1, MidiCntrState::receiveOneBankMode);
    state.transferRun->cancel();
    startBankReceive (0, MidiCntrState::receiveOneBankMode);
    connected.receive ({ 0xB0, 0, 0 });
    connected.receive ({ 0xB0, 32, 1 });
    EXPECT_EQ (state.selectedBank.load(), 0) << "most of the time it is the echo: the selection stays";

    // The cancelled request's answer, B's program for the request of B:
    // dropped, and A:001 asked for again, as it may have been the receive's own.
    const Bytes askedAgain { { 0xB0, 0, 0 }, { 0xB0, 32, 0 }, { 0xF0, 0x04, 0x01, 0x00, 0x06, 0, 0xF7 } };
    state.MIDIExclRec (storedDump (0, 1));
    EXPECT_EQ (connected.takeSent(), askedAgain);

    // The receive's first request, answered from B: dropped, and A:001
    // asked for once more, as the synthesizer may have lost the answer that
    // was taken for the cancelled request's.
    const auto bankA = state.banks[0]->bankData;
    state.MIDIExclRec (storedDump (0, 1));
    EXPECT_EQ (state.banks[0]->bankData, bankA);
    EXPECT_EQ (connected.takeSent(), askedAgain);

    // The answer to the request sent again is the receive's step.
    state.MIDIExclRec (storedDump (0, 0));
    EXPECT_EQ (SimulatedSynth::toRecord (state.banks[0]->getSlotRecord (0)), SimulatedSynth::testProgram (0, 0));
    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 0 }, { 0xF0, 0x04, 0x01, 0x00, 0x06, 1, 0xF7 } }));
}

TEST_F (SysExDialogue, throughAnEchoTheLastSelectBeforeARequestsEchoTellsTheBankItWasReadOn)
{
    // A receive of C through a synthesizer that echoes, however late: what
    // comes back, in order, around the request for C:001 (the echo of the
    // select right before it, then of the request).
    state.transferRun->setClock (&StoppedClock::now);
    state.midiPorts->setEchoClock (&StoppedClock::now);
    const Bytes selectC { { 0xB0, 0, 0 }, { 0xB0, 32, 2 } };
    const Bytes selectE { { 0xB0, 0, 0 }, { 0xB0, 32, 4 } };
    const std::vector<uint8_t> request0 { 0xF0, 0x04, 0x01, 0x00, 0x06, 0, 0xF7 };

    struct Case
    {
        const char* what;
        Bytes before;       // heard before the echo of the request's select
        Bytes between;      // heard between it and the request's echo
        Bytes after;        // heard after the request's echo, before the answer
        bool inDoubt;
    };

    const Case cases[] = {
        { "a select of E before it (the echo of the host's, or one of the synthesizer's own)", selectE, {}, {}, false },
        { "a select of E of its own between the request's select and the request", {}, selectE, {}, true },
        { "a select of E of its own after it read the request", {}, {}, selectE, false },
        { "a select of C of its own between them", {}, selectC, {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        state.selectedBank.store (0);
        startBankReceive (2, MidiCntrState::receiveOneBankMode);

        const auto hear = [this] (const Bytes& messages)
        {
            for (const auto& message : messages)
                connected.receive (message);
        };

        hear (c.before);
        hear (selectC);
        hear (c.between);
        connected.receive (request0);
        hear (c.after);
        state.MIDIExclRec (storedDump (0, 2));

        const auto sent = connected.takeSent();
        ASSERT_EQ (sent.size(), 3u);
        EXPECT_EQ (sent.back()[5], c.inDoubt ? 0 : 1) << "the program asked for next";
        state.transferRun->cancel();
        connected.takeSent();
        StoppedClock::advance (TransferRun::answerBoundMs + 1.0);
    }
}

TEST_F (SysExDialogue, anAnswerRepeatingADumpThePlugInSentIsAskedForAgainNotTakenForItsEcho)
{
    // C:001 transmitted, CANCEL, C received: a synthesizer without echo
    // answers the request for C:001 with the very program it was sent, within
    // the echo time of that dump.
    state.transferRun->setClock (&StoppedClock::now);
    state.midiPorts->setEchoClock (&StoppedClock::now);
    state.transferRun->startBankTransfer (TransferRun::transmitOneBank, 2);
    connected.takeSent();
    state.transferRun->timerCallback();
    const auto sent = connected.takeSent();
    ASSERT_FALSE (sent.empty());
    const auto dump = sent.back();
    ASSERT_EQ (dump.size(), (size_t) AutoBank::storedProgramDumpSize);
    state.transferRun->cancel();
    startBankReceive (2, MidiCntrState::receiveOneBankMode);

    // The first may be the dump's echo: asked for again.
    connected.receive (dump);
    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 2 }, { 0xF0, 0x04, 0x01, 0x00, 0x06, 0, 0xF7 } }));

    // The synthesizer's answer again: the receive's step.
    connected.receive (dump);
    EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 2 }, { 0xF0, 0x04, 0x01, 0x00, 0x06, 1, 0xF7 } }));
}

TEST_F (SysExDialogue, aSlowAnswerToACancelledRequestIsStoredNowhereAfterTheEchoOfADumpOfItsNumber)
{
    // A receive of A cancelled while its request for A:001 is owed, and B
    // transmitted. The synthesizer echoes what it reads at once, the dump of
    // B:001 included, and answers the cancelled request from A only more
    // than a copy's time after that echo: no program of B, the bank it is on
    // by then.
    state.transferRun->setClock (&StoppedClock::now);
    state.midiPorts->setEchoClock (&StoppedClock::now);
    quillo::test::startBankReceive (state, 0, MidiCntrState::receiveOneBankMode);
    state.transferRun->cancel();
    state.transferRun->startBankTransfer (TransferRun::transmitOneBank, 1);
    state.transferRun->timerCallback();
    const auto read = connected.takeSent();
    ASSERT_EQ (read.back().size(), (size_t) AutoBank::storedProgramDumpSize);
    const auto bankB = state.banks[1]->bankData;

    for (const auto& message : read)
        connected.receive (message);

    StoppedClock::advance (TransferRun::repeatBoundMs + 500.0);
    connected.takeCodes();
    connected.receive (SimulatedSynth::makeStoredProgramDump (0, SimulatedSynth::testProgram (0, 0)));

    EXPECT_EQ (state.banks[1]->bankData, bankB);
    EXPECT_FALSE (connected.takeCodes().contains (code (MidiCntrState::UPD_PROGRAM_STORED)));
    EXPECT_EQ (state.midiPorts->synthesizerBank (1), 1);
    state.transferRun->cancel();
}

TEST_F (SysExDialogue, theEchoOfAWriteBehindADumpOfTheSynthesizersOwnIsStillItsEcho)
{
    // A write to B:011 while D is shown; through an echo the synthesizer
    // sends its edit buffer of its own before the write's dump comes back.
    state.midiPorts->setEchoClock (&StoppedClock::now);
    state.selectedBank.store (3);
    const auto written = SimulatedSynth::makeStoredProgramDump (10, SimulatedSynth::testProgram (6, 10));
    state.sendStoredProgram (1, juce::MemoryBlock (written.data(), written.size()));
    const auto sent = connected.takeSent();
    ASSERT_EQ (sent.size(), 5u);
    connected.takeCodes();
    const auto bankB = state.banks[1]->bankData;
    const auto bankD = state.banks[3]->bankData;

    connected.receive (sent[0]);
    connected.receive (sent[1]);
    connected.receive (SimulatedSynth::makeEditBufferDump (SimulatedSynth::testProgram (5, 5)));
    EXPECT_TRUE (connected.takeCodes().contains (code (MidiCntrState::UPD_EDIT_BUFFER_LOADED)));

    for (size_t i = 2; i < sent.size(); ++i)
        connected.receive (sent[i]);

    EXPECT_EQ (state.banks[1]->bankData, bankB);
    EXPECT_EQ (state.banks[3]->bankData, bankD);
    EXPECT_FALSE (connected.takeCodes().contains (code (MidiCntrState::UPD_PROGRAM_STORED)));
    EXPECT_EQ (state.midiPorts->synthesizerBank (1), 3);
}

TEST_F (SysExDialogue, answersAreMatchedToRequestsInTheOrderTheyLeft)
{
    // A cancelled request for B:001, the next receive's request for it, and
    // the synthesizer selecting bank D itself before either is answered. It
    // answers the cancelled request, or it lost that answer (switched off and
    // on before it sent it) and answers the receive's first request from D:
    // the plug-in cannot tell the two apart, and either way the receive goes on.
    struct Case
    {
        const char* what;
        int firstAnswersBank;   // where the first answer comes from
    };

    state.transferRun->setClock (&StoppedClock::now);

    for (const auto c : { Case { "the cancelled request answered", 5 }, Case { "the cancelled request's answer lost", 3 } })
    {
        SCOPED_TRACE (c.what);
        startBankReceive (1, MidiCntrState::receiveOneBankMode);
        state.transferRun->cancel();
        startBankReceive (1, MidiCntrState::receiveOneBankMode);
        state.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 32, 3));
        connected.takeSent();
        const Bytes askedAgain { { 0xB0, 0, 0 }, { 0xB0, 32, 1 }, { 0xF0, 0x04, 0x01, 0x00, 0x06, 0, 0xF7 } };

        // Taken for the cancelled request's answer: dropped, and B:001 asked
        // for again, as it may have been the receive's own.
        state.MIDIExclRec (storedDump (0, c.firstAnswersBank));
        EXPECT_EQ (connected.takeSent(), askedAgain);

        // Taken for the answer to the receive's first request, perhaps from D:
        // dropped, and asked for once more, as the answer to the request sent
        // again may be this one.
        state.MIDIExclRec (storedDump (0, c.firstAnswersBank == 5 ? 3 : 1));
        EXPECT_EQ (connected.takeSent(), askedAgain);

        // The next answer is the receive's step; the one after it, to the
        // request asked once more, changes nothing.
        state.MIDIExclRec (storedDump (0, 1));
        EXPECT_EQ (SimulatedSynth::toRecord (state.banks[1]->getSlotRecord (0)), SimulatedSynth::testProgram (1, 0));
        EXPECT_EQ (connected.takeSent(), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 1 }, { 0xF0, 0x04, 0x01, 0x00, 0x06, 1, 0xF7 } }));

        const auto bankB = state.banks[1]->bankData;
        state.MIDIExclRec (storedDump (0, 1));
        EXPECT_EQ (state.banks[1]->bankData, bankB);
        EXPECT_TRUE (connected.takeSent().empty());

        state.transferRun->cancel();
        StoppedClock::advance (TransferRun::answerBoundMs + 1.0);
    }
}

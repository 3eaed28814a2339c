#include "engine/TransferRun.h"

#include "engine/ControllerMap.h"
#include "engine/MidiCntrState.h"

namespace
{
bool isBankTransferMode (int mode) noexcept
{
    return mode == TransferRun::receiveOneBank || mode == TransferRun::receiveAllBanks
           || mode == TransferRun::transmitOneBank || mode == TransferRun::transmitAllBanks;
}

bool isTransmitMode (int mode) noexcept
{
    return mode == TransferRun::transmitOneBank || mode == TransferRun::transmitAllBanks;
}
} // namespace

//==============================================================================
TransferRun::TransferRun (MidiCntrState& owner)
    : state (owner), clock (&MidiOutputPort::now)
{
}

TransferRun::~TransferRun()
{
    stopTimer();
}

bool TransferRun::startBankTransfer (int mode, int bank)
{
    if (! isBankTransferMode (mode) || ! MidiCntrState::isValidBank (bank))
        return false;

    const juce::ScopedLock lock (runLock);

    if (active)
        return false;

    active = true;
    lastBank = lastProgram = requestedProgram = -1;
    currentRequest = 0;
    runSelections = state.bankSelections.load();
    othersSelected = false;
    progressEndBank = state.selectedBank.load();
    runBank = bank;

    state.transferMode.store (mode);
    state.transferRunning.store (true);
    state.timedBank.store (bank);
    showBank (bank);

    // Each step selects the run's bank itself, the first one included.
    if (isTransmitMode (mode))
    {
        state.timedJob = bankTransmitJob;
        state.timedStep.store (0);
        state.timedJobActive = true;
        startTimer (transmitTickMs);
    }
    else
    {
        state.bankReceiving.store (true);
        request (0);
    }

    return true;
}

bool TransferRun::startAutomationSend (const juce::Array<int>& ids, const juce::Array<int>& values)
{
    const juce::ScopedLock lock (runLock);

    if (active)
        return false;

    active = true;
    lastBank = lastProgram = requestedProgram = -1;
    automationIds = ids;
    automationValues = values;

    // No bank transfer: its end selects nothing on the synthesizer.
    state.transferMode.store (noTransfer);
    state.transferRunning.store (true);
    state.timedJob = automationSendJob;
    state.timedStep.store (0);
    state.timedBank.store (0);
    state.timedJobActive = true;
    startTimer (automationTickMs);
    return true;
}

void TransferRun::cancel()
{
    const juce::ScopedLock lock (runLock);

    if (! active)
        return;

    // The answers still owed stay remembered (finish), so that they are not
    // taken for single stored programs and stored into the bank the
    // synthesizer now returns to, nor for a step of the next run.
    finish();
}

bool TransferRun::takeStoredProgram (int program, const juce::Array<juce::uint8>& message)
{
    const juce::ScopedLock lock (runLock);
    return takeAnswer (program, &message);
}

void TransferRun::takeStoredProgramInDoubt (int program)
{
    const juce::ScopedLock lock (runLock);
    takeAnswer (program, nullptr);
}

bool TransferRun::takeAnswer (int program, const juce::Array<juce::uint8>* message)
{
    auto* answered = matchAnswer (program);

    if (answered == nullptr)
        return false;

    const bool firstAnswer = answered->owed;
    answered->owed = false;
    const bool awaited = active && state.bankReceiving.load() && program == requestedProgram;

    // The first stored program matched to a request, or the first certain
    // one after one that may have been an echo: copies of it come within
    // repeatBoundMs from now.
    if (firstAnswer || (answered->takenInDoubt && message != nullptr))
    {
        answered->answeredAtMs = clock();
        answered->takenInDoubt = message == nullptr;
    }

    if (firstAnswer)
    {
        // An answer before its request's echo: the synthesizer does not echo
        // (any more), and no order shows when it read what.
        if (! answered->echoed && message != nullptr && state.midiPorts != nullptr)
            state.midiPorts->setSynthesizerEchoes (false);
    }

    if (message != nullptr && awaited && firstAnswer && answered->ofActiveRun && ! isInDoubt (*answered))
    {
        if (state.storeStoredProgram (runBank, program, *message))
            receivedStep (program);

        return true;
    }

    // Dropped. When it was the first answer to a request for the program
    // waited for, that program is asked for again, whichever request it was
    // matched to: the run's own, or a cancelled one the synthesizer may never
    // have heard (then it was the run's own answer). A request the
    // synthesizer lost (switched off and on) shifts every later answer onto
    // the request before its own, so the answer to the newest request may
    // already have come; asking again costs one request where it has not,
    // and the run would wait for ever where it has.
    if (awaited && firstAnswer)
        request (program);

    return true;
}

void TransferRun::bankSelectHeard (int bank)
{
    const juce::ScopedLock lock (runLock);
    lastHeardBank = bank;

    // A select of the very bank a request went to cannot make its answer
    // come from another bank.
    for (auto& sent : sentRequests)
        sent.otherBankHeard = sent.otherBankHeard || (sent.owed && ! sent.echoed && sent.bank != bank);
}

void TransferRun::requestEchoed (int program)
{
    const juce::ScopedLock lock (runLock);

    // Echoes come in the order the requests left, each before its answer:
    // the oldest request of that program still owed and not echoed yet.
    const auto oldest = numRequests > requestMemory ? numRequests - requestMemory + 1 : 1;

    const auto timeNow = clock();

    for (auto number = oldest; number <= numRequests; ++number)
    {
        auto& sent = sentRequests[(size_t) (number % requestMemory)];

        if (sent.number == number && sent.program == program && ! sent.echoed && mayBeAnswered (sent, timeNow))
        {
            // The synthesizer read the request on the bank the last select
            // it read named: the request's own, unless it moved itself in
            // between.
            sent.echoed = true;
            sent.inDoubt = sent.otherBankHeard && lastHeardBank != sent.bank;
            return;
        }
    }
}

void TransferRun::setClock (Clock newClock) noexcept
{
    const juce::ScopedLock lock (runLock);
    clock = newClock;
}

bool TransferRun::mayBeAnswered (const SentRequest& sent, double timeNow) const noexcept
{
    // The request the run waits for is answered however late it comes: a
    // receive waits until CANCEL.
    return sent.owed && (timeNow - sent.sentAtMs <= answerBoundMs || sent.number == currentRequest);
}

TransferRun::SentRequest* TransferRun::matchAnswer (int program)
{
    const auto timeNow = clock();
    SentRequest* owed = nullptr;
    SentRequest* copyOf = nullptr;
    const auto oldest = numRequests > requestMemory ? numRequests - requestMemory + 1 : 1;

    for (auto number = oldest; number <= numRequests && owed == nullptr; ++number)
    {
        auto& sent = sentRequests[(size_t) (number % requestMemory)];

        if (sent.number != number || sent.program != program)
            continue;

        // Matched only by what may have been an echo, the request may still
        // get its answer, however late an answer can come: taken for a copy,
        // it is dropped rather than stored as a single program into the bank
        // the synthesizer is on now.
        const bool mayBeCopied = ! sent.owed
                                 && (timeNow - sent.answeredAtMs <= repeatBoundMs
                                     || (sent.takenInDoubt && timeNow - sent.sentAtMs <= answerBoundMs));

        if (! mayBeAnswered (sent, timeNow) && ! mayBeCopied)
            continue;

        if (sent.owed)
            owed = &sent;
        else if (copyOf == nullptr)
            copyOf = &sent;
    }

    if (owed == nullptr)
        return copyOf;

    // The synthesizer answers in order: what it owes for requests before
    // this one it will not send any more.
    for (auto number = oldest; number < owed->number; ++number)
        sentRequests[(size_t) (number % requestMemory)].owed = false;

    return owed;
}

void TransferRun::receivedStep (int program)
{
    showReceivedSelection (program);
    lastBank = runBank;
    lastProgram = program;
    requestedProgram = -1;
    state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_BANK_RECEIVE_PROGRESS,
                                                      (juce::uint32) runBank << 8 | (juce::uint32) program));

    if (program < AutoBank::numSlots - 1)
    {
        request (program + 1);
    }
    else if (state.transferMode.load() == receiveAllBanks && runBank < lastTransferredBank)
    {
        moveToBank (runBank + 1);
        request (0);
    }
    else
    {
        state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_BANK_RECEIVED));
        finish();
        state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_BANK_RECEIVE_ENDED));
    }
}

void TransferRun::request (int program)
{
    // Counted as asked even when no output is open: the run then waits for
    // it as a receive always has, until CANCEL.
    requestedProgram = program;
    currentRequest = ++numRequests;
    SentRequest sent;
    sent.number = currentRequest;
    sent.sentAtMs = clock();
    sent.program = program;
    sent.bank = runBank;
    sent.owed = true;
    sent.ofActiveRun = true;
    sentRequests[(size_t) (currentRequest % requestMemory)] = sent;
    state.requestStoredProgram (runBank, program);
}

//==============================================================================
void TransferRun::selectOnSynthesizer (int bank)
{
    if (state.midiPorts == nullptr)
        return;

    const int channel = state.midiChannel.load();
    state.midiPorts->Send_CC (channel, ControllerMap::bankSelectMsb, 0);
    state.midiPorts->Send_CC (channel, ControllerMap::bankSelectLsb, bank);
}

void TransferRun::sendEditBuffer()
{
    if (state.midiPorts == nullptr || state.editBank == nullptr)
        return;

    juce::MemoryBlock dump;

    {
        const juce::ScopedLock dataLock (state.programDataLock);

        if (state.editBank->patch.size() < AutoBank::recordWords)
            return;

        dump = state.editBank->Export_Syx_Patch_Buf_MB (state.deviceId);
    }

    state.midiPorts->Send_SYSEX (dump);
}

void TransferRun::moveToBank (int bank)
{
    runBank = bank;
    state.timedBank.store (bank);
    showBank (bank);
}

void TransferRun::showReceivedSelection (int program)
{
    // Only a selection made by someone else during the run: the plug-in's
    // own slot shown before the run is the sound the musician works on, an
    // edit not yet written included.
    if (state.bankSelections.load() != runSelections)
        state.loadEditBuffer (runBank, program, true);
}

void TransferRun::showBank (int bank)
{
    // A selection made by someone else meanwhile stands, to the end, even one
    // of the run's own bank. Selections count before they store, so a count
    // unchanged after the run's store means none came between. One that came
    // between may have stored before the run (what the run replaced) or be
    // about to store: either way the newest of them is the one to stand, and
    // it is put back only while the run's own bank is still there, so a
    // selection that stored after the run is never overwritten.
    if (othersSelected)
        return;

    auto shown = state.selectedBank.load();

    if (state.bankSelections.load() == runSelections && state.selectedBank.compare_exchange_strong (shown, bank))
    {
        if (state.bankSelections.load() == runSelections)
            return;

        auto mine = bank;
        state.selectedBank.compare_exchange_strong (mine, state.othersSelectedBank.load());
    }

    othersSelected = true;
}

//==============================================================================
void TransferRun::timerCallback()
{
    if (state.timedJob == automationSendJob)
        automationStep();
    else if (state.timedJob == bankTransmitJob || state.timedJob == bankTransmitAllJob)
        transmitStep();
}

void TransferRun::transmitStep()
{
    const juce::ScopedLock lock (runLock);

    // A tick that was already on its way when the run ended belongs to no run.
    if (! active || ! state.timedJobActive)
        return;

    const int program = state.timedStep.load();

    if (program >= AutoBank::numSlots)
    {
        finish();
        return;
    }

    // With no output open the ticks go on without sending, and the run ends
    // when the count passes the last program.
    if (state.midiPorts != nullptr && state.midiPorts->outputOpen.load())
    {
        if (scratch == nullptr)
            scratch = std::make_unique<AutoBank> (0);

        {
            const juce::ScopedLock dataLock (state.programDataLock);
            const auto& source = *state.banks.getUnchecked (runBank);
            const auto* bytes = static_cast<const juce::uint8*> (source.bankData.getData()) + program * AutoBank::slotBytes;
            scratch->bankData.copyFrom (bytes, 0, AutoBank::slotBytes);
        }

        state.midiPorts->sendToBank (state.midiChannel.load(), runBank, scratch->Export_Syx_Bank_Rom_MB (0, program, state.deviceId));
        lastBank = runBank;
        lastProgram = program;

        if (program == AutoBank::numSlots - 1)
        {
            if (state.transferMode.load() != transmitAllBanks || runBank >= lastTransferredBank)
            {
                finish();
                return;
            }

            // The next bank starts at its program 0 on the next tick.
            moveToBank (runBank + 1);
            state.timedStep.store (-1);
        }
    }

    ++state.timedStep;
}

void TransferRun::automationStep()
{
    const juce::ScopedLock lock (runLock);

    if (! active || ! state.timedJobActive)
        return;

    const int step = state.timedStep.load();
    const int phase = state.timedBank.load();

    if (step >= automationIds.size())
    {
        finish();
        return;
    }

    // Three ticks per parameter: a pause, the change, a pause.
    if (phase == 0)
    {
        state.timedBank.store (1);
    }
    else if (phase == 1)
    {
        state.PARAMETER_CHANGE (automationIds[step], automationValues[step]);
        state.timedBank.store (2);
    }
    else
    {
        state.timedBank.store (0);
        state.timedStep.store (step + 1);
    }
}

void TransferRun::finish()
{
    // Only a bank transfer moved the synthesizer to another bank; the
    // automation send leaves it, and the values just sent, alone.
    if (state.transferMode.load() != noTransfer)
    {
        showBank (progressEndBank);
        selectOnSynthesizer (state.selectedBank.load());
        sendEditBuffer();
    }

    state.transferRunning.store (false);
    state.bankReceiving.store (false);
    state.transferMode.store (noTransfer);
    requestedProgram = -1;
    currentRequest = 0;
    active = false;

    // Their answers may still come, and belong to no run.
    for (auto& sent : sentRequests)
        sent.ofActiveRun = false;

    if (state.timedJobActive)
    {
        state.timedJobActive = false;
        stopTimer();
    }
}

//==============================================================================
TransferRun::Progress TransferRun::getProgress() const
{
    const juce::ScopedLock lock (runLock);
    Progress progress;
    progress.active = active;

    if (! active)
        return progress;

    progress.cancellable = state.transferMode.load() != noTransfer;
    progress.job = state.timedJobActive ? state.timedJob : (int) noJob;
    progress.lastBank = lastBank;
    progress.lastProgram = lastProgram;
    progress.step = state.timedStep.load();
    progress.count = automationIds.size();
    progress.tickMs = progress.job == automationSendJob ? automationTickMs : transmitTickMs;
    return progress;
}

bool TransferRun::isActive() const
{
    const juce::ScopedLock lock (runLock);
    return active;
}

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
    : state (owner)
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
    requestInDoubt = false;
    extraAnswers = 0;
    progressEndBank = state.selectedBank.load();
    runBank = shownBank = bank;

    state.transferMode.store (mode);
    state.transferRunning.store (true);
    state.timedBank.store (bank);
    state.SEND_BANKch (state.midiChannel.load(), bank);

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

    // The answer to the request on its way (and those to the same program
    // asked for again) would otherwise be taken for a single stored program
    // and stored into the bank the synthesizer now returns to, or for a step
    // of the next run.
    if (requestedProgram >= 0)
        cancelledAnswers[(size_t) requestedProgram] += extraAnswers + 1;

    finish();
}

bool TransferRun::takeStoredProgram (int program, const juce::Array<juce::uint8>& message)
{
    const juce::ScopedLock lock (runLock);

    // The synthesizer answers in the order it was asked: a cancelled
    // request's answer comes before the answers of any later request. When
    // the run waits for the same program, this may also be its own answer,
    // the cancelled request having gone unanswered (a synthesizer that was
    // off, the usual reason to cancel): it is asked for again.
    if (takeAnswerToCancelledRequest (program))
    {
        if (active && state.bankReceiving.load() && program == requestedProgram)
        {
            const int extra = extraAnswers + 1;
            request (program);
            extraAnswers = extra;
        }

        return true;
    }

    if (! active || ! state.bankReceiving.load() || program != requestedProgram)
        return false;

    // Every cancelled request was asked before this one: its answer came, or never will.
    cancelledAnswers.fill (0);

    // A program asked for again may be answered again. Those answers, when
    // they come, are as stale as a cancelled request's: whatever the run
    // then waits for (the first program of a run started meanwhile, in
    // another bank), they must not be stored in its place.
    cancelledAnswers[(size_t) program] = extraAnswers;
    extraAnswers = 0;

    if (requestInDoubt)
    {
        request (program);
        return true;
    }

    if (state.storeStoredProgram (runBank, program, message))
        receivedStep (program);

    return true;
}

void TransferRun::synthesizerSelectedBank()
{
    const juce::ScopedLock lock (runLock);

    // The synthesizer may have moved before or after it read the request.
    if (active && requestedProgram >= 0)
        requestInDoubt = true;
}

bool TransferRun::takeAnswerToCancelledRequest (int program)
{
    // An answer owed that never comes (the synthesizer missed that request)
    // stays counted until the run's own next answer: at worst the run asks
    // once more for a program it already had.
    if (cancelledAnswers[(size_t) program] == 0)
        return false;

    --cancelledAnswers[(size_t) program];
    return true;
}

void TransferRun::receivedStep (int program)
{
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
    requestInDoubt = false;
    extraAnswers = 0;

    // Counted as asked even when no output is open: the run then waits for
    // it as a receive always has, until CANCEL, which remembers it.
    requestedProgram = program;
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

    // A selection made by someone else meanwhile stands, to the end.
    int expected = shownBank;
    shownBank = state.selectedBank.compare_exchange_strong (expected, bank) ? bank : -1;

    selectOnSynthesizer (bank);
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

        state.midiPorts->sendToBank (state.midiChannel.load(), runBank, MidiOutputPort::BankSelect::whenElsewhere,
                                     scratch->Export_Syx_Bank_Rom_MB (0, program, state.deviceId));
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
        int expected = shownBank;
        state.selectedBank.compare_exchange_strong (expected, progressEndBank);
        selectOnSynthesizer (state.selectedBank.load());
        sendEditBuffer();
    }

    state.transferRunning.store (false);
    state.bankReceiving.store (false);
    state.transferMode.store (noTransfer);
    requestedProgram = -1;
    requestInDoubt = false;
    extraAnswers = 0;
    active = false;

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

#include "engine/TransferRun.h"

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
    lateAnswerProgram = -1;
    progressEndBank = state.selectedBank.load();

    state.transferMode.store (mode);
    state.transferRunning.store (true);
    state.SEND_BANKch (state.midiChannel.load(), bank);

    if (isTransmitMode (mode))
    {
        state.timedJob = bankTransmitJob;
        state.timedStep.store (0);
        state.timedBank.store (bank);
        state.timedJobActive = true;
        startTimer (transmitTickMs);
    }
    else
    {
        state.bankReceiving.store (true);
        requestedProgram = 0;
        state.Dump_Request (AutoBank::storedProgramRequestCommand, 0);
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

    // The answer to the request on its way would otherwise be taken for a
    // single stored program and stored into the bank the synthesizer now
    // returns to.
    if (state.bankReceiving.load() && requestedProgram >= 0)
    {
        lateAnswerProgram = requestedProgram;
        lateAnswerUntilMs = juce::Time::getMillisecondCounter() + lateAnswerMs;
    }

    finish();
}

bool TransferRun::takeStoredProgram (int program, const juce::Array<juce::uint8>& message)
{
    const juce::ScopedLock lock (runLock);

    if (lateAnswerProgram >= 0)
    {
        const bool inTime = (juce::int32) (lateAnswerUntilMs - juce::Time::getMillisecondCounter()) >= 0;
        const bool isLateAnswer = inTime && program == lateAnswerProgram;

        if (isLateAnswer || ! inTime)
            lateAnswerProgram = -1;

        if (isLateAnswer)
            return true;
    }

    if (! active || ! state.bankReceiving.load())
        return false;

    // The synthesizer answers from the bank it has selected.
    const int bank = state.selectedBank.load();

    if (state.storeStoredProgram (bank, program, message))
        receivedStep (bank, program);

    return true;
}

void TransferRun::receivedStep (int bank, int program)
{
    lastBank = bank;
    lastProgram = program;
    state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_BANK_RECEIVE_PROGRESS,
                                                      (juce::uint32) bank << 8 | (juce::uint32) program));

    if (program < AutoBank::numSlots - 1)
    {
        requestedProgram = program + 1;
        state.Dump_Request (AutoBank::storedProgramRequestCommand, requestedProgram);
    }
    else if (state.transferMode.load() == receiveAllBanks && bank < lastTransferredBank)
    {
        state.timedBank.store (bank + 1);
        state.timedStep.store (0);
        state.SEND_BANKch (state.midiChannel.load(), bank + 1);
        requestedProgram = 0;
        state.Dump_Request (AutoBank::storedProgramRequestCommand, 0);
    }
    else
    {
        state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_BANK_RECEIVED));
        finish();
        state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_BANK_RECEIVE_ENDED));
    }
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

    const int bank = state.timedBank.load();
    const int program = state.timedStep.load();

    if (program >= AutoBank::numSlots)
    {
        finish();
        return;
    }

    // With no output open the ticks go on without sending, and the run ends
    // when the count passes the last program.
    if (state.midiPorts != nullptr && state.midiPorts->outputOpen.load() && MidiCntrState::isValidBank (bank))
    {
        if (scratch == nullptr)
            scratch = std::make_unique<AutoBank> (0);

        {
            const juce::ScopedLock dataLock (state.programDataLock);
            const auto& source = *state.banks.getUnchecked (bank);
            const auto* bytes = static_cast<const juce::uint8*> (source.bankData.getData()) + program * AutoBank::slotBytes;
            scratch->bankData.copyFrom (bytes, 0, AutoBank::slotBytes);
        }

        state.midiPorts->Send_SYSEX (scratch->Export_Syx_Bank_Rom_MB (0, program, state.deviceId));
        lastBank = bank;
        lastProgram = program;

        if (program == AutoBank::numSlots - 1)
        {
            if (state.transferMode.load() != transmitAllBanks || bank >= lastTransferredBank)
            {
                finish();
                return;
            }

            // The next bank starts at its program 0 on the next tick.
            state.timedBank.store (bank + 1);
            state.timedStep.store (-1);
            state.SEND_BANKch (state.midiChannel.load(), bank + 1);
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
        state.selectedBank.store (progressEndBank);
        state.SEND_BNPR (state.midiChannel.load(), progressEndBank, state.selectedProgram.load(), true, false);
    }

    state.transferRunning.store (false);
    state.bankReceiving.store (false);
    state.transferMode.store (noTransfer);
    requestedProgram = -1;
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

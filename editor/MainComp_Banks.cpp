#include "editor/MainComp.h"

#include "data/TarvTalisarBanks.h"
#include "editor/MainCompBankFile.h"

// The bank panel's grid actions, the bank menus, and the runs paced by the
// top bar's timer: bank transmit and the automation send (a bank receive is
// paced by the synthesizer's answers on the engine's side; the hub starts and
// ends it).

namespace
{
    juce::Array<juce::uint8> toBytes (const juce::MemoryBlock& block)
    {
        return juce::Array<juce::uint8> (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
    }

    juce::String progressText (int bank, int program)
    {
        return juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + ":" + juce::String (program + 1);
    }
}

//==============================================================================
void MainComp::ZelBankAct (ZelGrid* grid)
{
    auto& state = *midiCntrState;
    const int b = grid->selectedBank;
    const int p = grid->selectedProgram;

    // Rows list banks A to G only; a report of another bank changes nothing.
    if (! MidiCntrState::isStoredBank (b) || ! AutoBank::isValidSlot (p))
        return;

    switch (grid->actionCode)
    {
        case ZelGridBase::categoryMenuRequested:
            CategoryPopup (gridProgramCaller, b, p);
            break;

        case ZelGridBase::doubleClicked:
            if (bankPanelVisible)
                Show_Window (bankPanelWindowId, true, 0);
            break;

        case ZelGridBase::programMenuRequested:
        {
            auto& bank = *state.banks[b];
            const auto name = slotName (bank, p);
            const juce::String clipboardName = clipboardValid ? clipboard->get_ProgramName (0) : juce::String();
            auto menu = HubMenus::gridProgramMenu (name, clipboardValid, clipboardName);

            switch (runMenu (menu))
            {
                case HubMenus::gridCopyId:
                {
                    auto copy = std::make_unique<AutoBank> (0);
                    copy->Initialize_Bank();
                    copy->setSlotRecord (0, copySlot (bank, p));
                    clipboard = std::move (copy);
                    clipboardValid = true;
                    break;
                }

                case HubMenus::gridPasteId:
                    if (! clipboardValid)
                        break;

                    SEND_PROGRAM (true, b, p, copySlot (*clipboard, 0), false);

                    if (bankPanelVisible)
                        Display_Bank_PRG (b);
                    break;

                case HubMenus::gridSaveId:
                {
                    scratch->setSlotRecord (0, copySlot (bank, p));
                    SAVE_DATA_PROGRAM_AS (toBytes (scratch->Export_Syx_Bank_Buf_MB (0)), name);
                    break;
                }

                case HubMenus::gridLoadId:
                    if (! fileMan->Load_Program_Single() || fileMan->loadedMessage.size() != AutoBank::editBufferDumpSize)
                        break;

                    scratch->Import_Syx_U8 (0, fileMan->loadedMessage);
                    writeSlot (bank, p, copySlot (*scratch, 0));

                    if (bankPanelVisible)
                        Display_Bank_PRG (b);
                    break;

                case HubMenus::gridInitializeId:
                {
                    juce::Array<juce::uint16> record;
                    AutoBank::UnPack_Patch_Tarv (TarvTalisarBanks::Initial_Program(), record);
                    writeSlot (bank, p, record);

                    if (bankPanelVisible)
                        Display_Bank_PRG (b);
                    break;
                }

                default:
                    break;
            }

            break;
        }

        case ZelGridBase::rowSelected:
            if (useLoadedData)
            {
                SEND_PROGRAM (false, -1, -1, copySlot (*state.banks[b], p), true);
            }
            else
            {
                // Through the host: its answer selects bank and program on the synthesizer.
                state.handlerComp->SendParam (MidiCntrState::bankHostParameter,
                                              (float) b / (float) state.paramMax[MidiCntrState::bankHostParameter]);
                state.handlerComp->SendParam (MidiCntrState::programHostParameter,
                                              (float) p / (float) state.paramMax[MidiCntrState::programHostParameter]);
            }
            break;

        default:
            break;
    }
}

//==============================================================================
void MainComp::BankPopupFILE (int)
{
    auto& state = *midiCntrState;
    auto menu = HubMenus::bankFileMenu();
    const auto choice = HubMenus::decodeBankFileChoice (runMenu (menu));

    switch (choice.action)
    {
        case HubMenus::BankFileChoice::load:
        {
            if (! fileMan->ShowMeOpen (FileMan::openAction, FileMan::loadBank, {}))
                break;

            // Read into the scratch bank first: a file of the wrong size
            // leaves the state's bank as it was, and one larger than a bank
            // file is not even read.
            if (! BankFile::read (fileMan->OpenFileI (fileMan->chosenFile, BankFile::fileSize), *scratch))
                break;

            copyFromScratch (*state.banks[choice.bank]);

            if (bankPanelVisible)
                Display_Bank_PRG (choice.bank);
            break;
        }

        case HubMenus::BankFileChoice::save:
        {
            copyToScratch (*state.banks[choice.bank]);
            SAVE_DATA_AS (BankFile::build (*scratch), FileMan::saveBank, state.banks[choice.bank]->GetBankName());
            break;
        }

        case HubMenus::BankFileChoice::close:
            Show_Window (bankPanelWindowId, ! bankPanelVisible, 0);
            break;

        case HubMenus::BankFileChoice::nothing:
            break;
    }
}

void MainComp::BankPopupMIDI (int)
{
    auto menu = HubMenus::bankMidiMenu();
    const auto choice = HubMenus::decodeBankMidiChoice (runMenu (menu));

    if (choice.isTransmit() || choice.isReceive())
        startTransfer (choice);
}

void MainComp::BankPopupPresets()
{
    auto& state = *midiCntrState;

    // A factory bank goes into the synthesizer's selected bank, not the bank
    // the panel lists; while that is bank H (or beyond), which the plug-in
    // does not keep, no factory bank is offered.
    const int bank = state.selectedBank.load();
    auto menu = HubMenus::bankPresetsMenu (MidiCntrState::isStoredBank (bank));
    const auto choice = HubMenus::decodePresetsChoice (runMenu (menu));

    if (choice.action == HubMenus::PresetsChoice::factory)
    {
        if (! MidiCntrState::isStoredBank (bank))
            return;

        copyToScratch (*state.banks[bank]);
        scratch->PreloadFactoryData (choice.factorySet, choice.index);
        copyFromScratch (*state.banks[bank]);

        if (bankPanel != nullptr)
            Set_Bank_PRG (bankPanel->listMode, bankPanel->listBank);
    }
    else if (choice.action == HubMenus::PresetsChoice::initialize)
    {
        scratch->Initialize_Bank();
        copyFromScratch (*state.banks[choice.index]);

        if (bankPanelVisible)
            Display_Bank_PRG (choice.index);
    }
}

//==============================================================================
void MainComp::createProgressBar (bool withCancel)
{
    progressBar = std::make_unique<ProgBar> (getWidth(), getHeight());
    addAndMakeVisible (*progressBar);
    progressBar->setAlwaysOnTop (true);

    if (withCancel)
        progressBar->cancelButton->addChangeListener (this);
    else
        progressBar->cancelButton->setVisible (false);

    progressBar->enterModalState (true);
}

void MainComp::startTransfer (const HubMenus::BankMidiChoice& choice)
{
    auto& state = *midiCntrState;
    const int channel = state.midiChannel.load();

    createProgressBar (true);

    state.transferRunning.store (true);
    state.transferMode.store (choice.mode);
    progressEndBank = state.selectedBank.load();

    state.SEND_BANKch (channel, choice.bank);

    if (choice.isTransmit())
    {
        state.timedJob = bankTransmitJob;
        state.timedStep.store (0);
        state.timedBank.store (choice.bank);
        state.timedJobActive = true;
        appBar->startTimer (transmitTickMs);
    }
    else
    {
        state.bankReceiving.store (true);
        state.Dump_Request (AutoBank::storedProgramRequestCommand, 0);
    }
}

void MainComp::AppTimerCallback()
{
    auto& state = *midiCntrState;

    // A tick that was already on its way when a run ended belongs to no run.
    if (! state.timedJobActive)
        return;

    if (state.timedJob == automationSendJob)
    {
        const int step = state.timedStep.load();
        const int phase = state.timedBank.load();
        const int count = automationValues.size();

        if (step == 0 && phase == 0)
        {
            createProgressBar (false);
            state.transferRunning.store (true);
        }
        else if (step != count)
        {
            if (progressBar != nullptr && count > 0)
                progressBar->SetProgress ((127 / count) * step, {});
        }
        else
        {
            hideProgressBar();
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
    else if (state.timedJob == bankTransmitJob || state.timedJob == bankTransmitAllJob)
    {
        Transmit_Program_From_Bank (state.timedBank.load(), state.timedStep.load());
        ++state.timedStep;
    }
}

void MainComp::Transmit_Program_From_Bank (int bank, int program)
{
    auto& state = *midiCntrState;

    if (program >= AutoBank::numSlots)
    {
        hideProgressBar();
        return;
    }

    if (! state.midiPorts->outputOpen.load())
        return;

    const int source = state.selectedBank.load();

    if (MidiCntrState::isValidBank (source))
    {
        scratch->setSlotRecord (0, copySlot (*state.banks[source], program));
        state.midiPorts->Send_SYSEX (scratch->Export_Syx_Bank_Rom_MB (0, program, state.deviceId));
    }

    if (! state.transferRunning.load())
        return;

    if (progressBar != nullptr)
        progressBar->SetProgress (program, progressText (bank, program));

    if (program != AutoBank::numSlots - 1)
        return;

    if (state.transferMode.load() == HubMenus::transmitOneBank)
    {
        hideProgressBar();
    }
    else if (state.transferMode.load() == HubMenus::transmitAllBanks)
    {
        if (bank >= state.banks.size() - 2)
        {
            hideProgressBar();
            return;
        }

        // The next bank starts at its program 0: the tick that called this
        // step adds one to the step afterwards.
        const int next = bank + 1;
        state.timedBank.store (next);
        state.timedStep.store (-1);
        state.SEND_BANKch (state.midiChannel.load(), next);
    }
}

void MainComp::hideProgressBar()
{
    auto& state = *midiCntrState;

    // The synthesizer goes back to the bank it had when the run began, and
    // the state's record of its selected bank follows it there.
    state.selectedBank.store (progressEndBank);
    state.SEND_BNPR (state.midiChannel.load(), progressEndBank, state.selectedProgram.load(), true, false);

    state.transferRunning.store (false);
    state.bankReceiving.store (false);
    state.transferMode.store (HubMenus::noTransfer);

    if (progressBar != nullptr)
    {
        progressBar->setVisible (false);
        progressBar->exitModalState (0);
        progressBar.reset();
    }

    if (state.timedJobActive)
    {
        state.timedJobActive = false;
        appBar->stopTimer();
    }
}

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
    if (midiCntrState->transferRun->startBankTransfer (choice.mode, choice.bank))
        followTransferRun();
}

void MainComp::followTransferRun()
{
    const auto run = midiCntrState->transferRun->getProgress();

    if (! run.active)
        return;

    if (progressBar == nullptr)
        createProgressBar (run.cancellable);

    if (! appBar->isTimerRunning() || appBar->getTimerInterval() != run.tickMs)
        appBar->startTimer (run.tickMs);
}

void MainComp::AppTimerCallback()
{
    const auto run = midiCntrState->transferRun->getProgress();

    if (! run.active)
    {
        // The run ended (its last step, the last answer, or with no window
        // open): the overlay goes, and nothing is sent from here.
        hideProgressBar();
        return;
    }

    followTransferRun();

    if (run.job == TransferRun::automationSendJob)
    {
        if (run.count > 0 && run.step < run.count)
            progressBar->SetProgress ((127 / run.count) * run.step, {});
    }
    else if (run.lastProgram >= 0)
    {
        Transmit_Program_From_Bank (run.lastBank, run.lastProgram);
    }
}

void MainComp::Transmit_Program_From_Bank (int bank, int program)
{
    showTransferStep (bank, program);
}

void MainComp::showTransferStep (int bank, int program)
{
    if (progressBar != nullptr)
        progressBar->SetProgress (program, progressText (bank, program));
}

void MainComp::hideProgressBar()
{
    // Ends a run the overlay shows (CANCEL); a run that already ended is
    // not ended again, so a late end code selects nothing on the synthesizer.
    midiCntrState->transferRun->cancel();

    if (progressBar != nullptr)
    {
        progressBar->setVisible (false);
        progressBar->exitModalState (0);
        retire (progressBar);
    }

    if (appBar != nullptr)
        appBar->stopTimer();
}

/*
 * Implements the hub's menu actions: a menu is built and decoded by HubMenus, run through the
 * showMenu runner, and the choice is applied to the shared MidiCntrState (under its
 * programDataLock), to the bank panel's own bank copies, or to the write window. Every program
 * send goes through SEND_PROGRAM. With storeToBank set, it writes a kept bank's slot and sends a
 * one-program bank dump to that bank. Otherwise it replaces the edit buffer and sends a patch dump
 * through the MIDI ports. Saves ask FileMan for a file, then write it atomically. Because a menu's
 * loop can outlive the hub, callers that act after a menu check a HubGuard.
 */
#include "editor/MainComp.h"

#include "engine/AtomicFileWriter.h"

// The top bar's buttons and menus, the program display's menus, the menu
// pickers, and the program send, write and save.

//==============================================================================
// Menus.

std::unique_ptr<juce::LookAndFeel_V2> MainComp::setLAF()
{
    return HubMenus::makeMenuLook();
}

int MainComp::runMenu (juce::PopupMenu& menu, juce::Component* target)
{
    // With no runner, every menu reads as dismissed (id 0), so each caller's decoder yields no
    // choice.
    if (showMenu == nullptr)
        return 0;

    // The runner is a member: the copy outlives a hub deleted during its loop.
    const HubGuard hub (this);
    const auto run = showMenu;
    const int chosen = run (menu, target);

    // If the hub was deleted while the menu was open, the choice is dropped as 0, so the caller
    // sees a dismissed menu.
    return hub != nullptr ? chosen : 0;
}

void MainComp::CategoryPopup (int callerCode, int bank, int program)
{
    auto menu = HubMenus::categoryMenu();
    const int category = HubMenus::categoryFromId (runMenu (menu));

    // -1 means the menu was dismissed; no target is changed.
    if (category < 0)
        return;

    auto& state = *midiCntrState;

    switch (callerCode)
    {
        case bankPanelCaller:
            Set_Bank_PRG (BankComp::categoryListing, category);
            break;

        case lcdCategoryCaller:
        {
            const juce::ScopedLock lock (state.programDataLock);
            auto& patch = state.editBank->patch;

            // The edit buffer may be shorter than the category word; it is grown, with the new
            // words set to zero, so that the word exists to be set.
            if (patch.size() <= AutoBank::categoryWord)
                patch.resize (AutoBank::categoryWord + 1);

            // Only the low byte is replaced. For example, word 0x0312 with category 5 becomes
            // 0x0305.
            patch.set (AutoBank::categoryWord, (juce::uint16) ((patch[AutoBank::categoryWord] & 0xFF00) | category));
            break;
        }

        case gridProgramCaller:
        {
            // The grid reports only banks A to G; any other bank or slot changes nothing.
            if (! MidiCntrState::isStoredBank (bank) || ! AutoBank::isValidSlot (program))
                break;

            // Only the low byte is the category; the high byte stays.
            auto setCategory = [&] (AutoBank& target)
            {
                const auto word = target.getSlotWord (program, AutoBank::categoryWord);
                target.setSlotWord (program, AutoBank::categoryWord, (juce::uint16) ((word & 0xFF00) | category));
            };

            {
                const juce::ScopedLock lock (state.programDataLock);
                // The state's bank is changed under the lock, because other code reads it under
                // the same lock.
                setCategory (*state.banks[bank]);
            }

            if (bankPanel != nullptr)
            {
                // The panel's copy is patched directly, so the grid shows the new category without
                // a full reload through copyBanksInto.
                setCategory (*bankPanel->grid.bankCopies[bank]);

                if (bankPanelVisible)
                    bankPanel->grid.repaint();
            }

            break;
        }

        case writeDisplayCaller:
            if (writeWindow != nullptr)
            {
                // Only the write window's display is changed; the category reaches a program when
                // WriteProgram stores it.
                writeWindow->lcd->category = category;
                writeWindow->lcd->bottomText = AutoBank::Category (category);
                writeWindow->lcd->repaint();
            }
            break;

        case writeGridCaller:
            if (writeWindow != nullptr)
                writeWindow->grid->Populate (ZelGrid::categoryListing, category);
            break;

        default:
            break;
    }
}

int MainComp::ParameterMenus (int displayCode, int minValue, int maxValue)
{
    auto menu = HubMenus::parameterMenu (displayCode, minValue, maxValue);
    // Ids are value + 1, so the value 0 (id 1) stays distinct from a dismissed menu (id 0), which
    // decodes as -1.
    return HubMenus::parameterValueFromId (runMenu (menu));
}

void MainComp::MidiChannelMenu()
{
    auto menu = HubMenus::channelMenu();
    const int channel = HubMenus::channelFromId (runMenu (menu, appBar->channelLabel));

    if (channel < 0)
        return;

    // The atomic is set first for the engine, then the value is persisted as a settings entry,
    // then the label is redrawn.
    midiCntrState->midiChannel.store (channel);
    midiCntrState->setSettingsEntry (channelSetting, juce::String (channel));
    appBar->channelLabel->text = "Chan: " + juce::String (channel);
    appBar->channelLabel->repaint();
}

//==============================================================================
// The top bar.

void MainComp::ZelButAct (int buttonId)
{
    auto& state = *midiCntrState;

    switch (buttonId)
    {
        case transmitCommand:   TransmitBuffer(); break;
        case recvButtonId:      state.Dump_Request (AutoBank::editBufferRequestCommand, 0); break;
        case pasteCommand:      PasteBuffer(); break;
        case midiButtonId:      Show_Window (midiWindowId, ! midiWindowVisible, 0); break;
        case bankButtonId:      Show_Window (bankPanelWindowId, ! bankPanelVisible, 0); break;
        case advancedButtonId:  Show_Window (advancedWindowId, ! advancedVisible, 0); break;
        // The host window is always shown, not toggled, and opens on the host program.
        case hostButtonId:      Show_Window (hostProgramWindowId, true, state.hostProgram.load()); break;
        case keyboardCommand:   Show_Window (keyboardWindowId, ! keyboardVisible, 0); break;
        case aboutButtonId:     Show_Window (aboutWindowId, ! aboutVisible, 0); break;
        case writeButtonId:     Show_Window (writeWindowId, ! writeWindowVisible, 0); break;

        case editButtonId:
        {
            const juce::String clipboardName = clipboardValid ? clipboard->get_ProgramName (0) : juce::String();
            auto menu = HubMenus::editMenu (editBufferName(), clipboardValid, clipboardName);
            const int choice = runMenu (menu, appBar->editButton);

            if (choice == HubMenus::copyProgramId)
            {
                // Copy builds a fresh one-program bank whose slot 0 holds the edit buffer; the old
                // clipboard is replaced whole.
                auto copy = std::make_unique<AutoBank> (0);
                copy->Initialize_Bank();
                copy->setSlotRecord (0, copyEditBuffer());
                clipboard = std::move (copy);
                clipboardValid = true;
                // The copied edit buffer is also sent to the synthesizer.
                TransmitBuffer();
            }
            else if (choice == HubMenus::pasteProgramId)
            {
                PasteBuffer();
            }

            break;
        }

        case fileButtonId:
        {
            auto menu = HubMenus::fileMenu (editBufferName());
            const int choice = runMenu (menu, appBar->fileButton);

            if (choice == HubMenus::loadSingleProgramId)
            {
                // A cancelled or failed load leaves the edit buffer and the synthesizer untouched.
                if (! fileMan->Load_Program_Single())
                    break;

                // The loaded dump over the edit buffer: the words it does not
                // carry keep their values.
                scratch->patch = copyEditBuffer();
                scratch->PatchImport_Syx (fileMan->loadedMessage);
                SEND_PROGRAM (false, -1, -1, scratch->patch, true);
            }
            else if (choice == HubMenus::saveProgramId)
            {
                scratch->patch = copyEditBuffer();
                // The edit buffer is exported as a patch dump for the state's device id, then
                // turned into bytes for the file.
                const auto dump = scratch->Export_Syx_Patch_Buf_MB (state.deviceId);
                SAVE_DATA_PROGRAM_AS (juce::Array<juce::uint8> (static_cast<const juce::uint8*> (dump.getData()), (int) dump.getSize()),
                                      scratch->PatchGetName());
            }

            break;
        }

        case sendButtonId:
        {
            // Names the host program's slot in the edit bank for the menu's send item.
            const auto hostName = slotName (*state.editBank, state.hostProgram.load());
            auto menu = HubMenus::sendMenu (editBufferName(), hostName);
            const int choice = runMenu (menu, appBar->sendButton);

            if (choice == HubMenus::sendCurrentPresetId)
            {
                TransmitBuffer();
            }
            else if (choice == HubMenus::sendHostPresetId)
            {
                state.SEND_HOST_DISPLAY();
            }
            else if (choice == HubMenus::sendAutomationId)
            {
                // Both lists are cleared before refilling; clearQuick keeps their storage.
                automationIds.clearQuick();
                automationValues.clearQuick();

                // Value k belongs to id k + 17: the front panel, then Release (67) and Glide (68).
                for (int id = FrontPanelTable::firstShownId; id <= 68; ++id)
                    automationIds.add (id);

                // The values are appended in the same order as the ids: the front panel's shown
                // controls first, then release and glide.
                for (int id = FrontPanelTable::firstShownId; id <= FrontPanelTable::lastShownId; ++id)
                    automationValues.add (editorPanel->controls[id]->currentValue);

                automationValues.add (keyboard->releaseSwitch.currentValue);
                automationValues.add (keyboard->glideSwitch.currentValue);

                // The progress overlay and timer start only if the transfer run accepted the send.
                if (state.transferRun->startAutomationSend (automationIds, automationValues))
                    followTransferRun();
            }

            break;
        }

        default:
            break;
    }
}

void MainComp::TransmitBuffer()
{
    // Rewrites the edit buffer with its own copy and sends it as a patch dump, then redraws the
    // program display.
    SEND_PROGRAM (false, -1, -1, copyEditBuffer(), true);
}

void MainComp::PasteBuffer()
{
    if (! clipboardValid || clipboard == nullptr)
        return;

    // Goes to the edit buffer: with storeToBank false, the bank and program 0 are ignored.
    SEND_PROGRAM (false, 0, 0, copySlot (*clipboard, 0), true);
}

juce::String MainComp::Category (int programCategory)
{
    return AutoBank::Category (programCategory);
}

//==============================================================================
// The program display.

void MainComp::ZelLabAct (int lcdZone)
{
    auto& state = *midiCntrState;

    if (lcdZone == LCD_Comp::headerZone)
    {
        juce::StringArray bankNames, programNames;
        const int selected = state.selectedBank.load();

        // Every bank but the last is listed.
        for (int bank = 0; bank < state.banks.size() - 1; ++bank)
            bankNames.add (state.banks[bank]->GetBankName());

        // With no valid selected bank, the menu lists the banks only.
        if (MidiCntrState::isValidBank (selected))
        {
            // The selected bank is read through the scratch bank to get its program names.
            copyToScratch (*state.banks[selected]);

            for (int program = 0; program < AutoBank::numSlots; ++program)
                programNames.add (scratch->get_ProgramName (program));
        }

        auto menu = HubMenus::lcdProgramMenu (bankNames, selected, programNames);
        const auto choice = HubMenus::decodeLcdChoice (runMenu (menu));

        if (choice.bank < 0 && choice.program < 0)
            return;

        // A program choice keeps the current bank; a bank choice changes the bank and keeps the
        // program. For example, id 1005 selects program 5 and id 100002 selects bank 2.
        if (choice.program >= 0)
            state.selectedProgram.store (choice.program);
        else
            state.selectBank (choice.bank);

        // Both indices are read back after the change, so the message carries the bank and program
        // now selected.
        state.PROGRAM_MESSAGE (state.selectedBank.load(), state.selectedProgram.load(), true, true);
    }
    else if (lcdZone == LCD_Comp::bottomZone)
    {
        // CategoryPopup runs a menu, so the hub may be gone when it returns.
        const HubGuard hub (this);
        CategoryPopup (lcdCategoryCaller, 0, 0);

        if (hub == nullptr)
            return;

        // The category is read back from the edit buffer, so the display shows what was stored
        // even if the menu was dismissed.
        const int category = editBufferCategory();
        auto& lcd = *editorPanel->lcd;
        lcd.category = category;
        lcd.bottomText = Category (category);
        lcd.repaint();
    }
}

//==============================================================================
// The bank panel's grid.

void MainComp::copyBanksInto (ZelGridBase& grid, int numBanks) const
{
    auto& state = *midiCntrState;
    const juce::ScopedLock lock (state.programDataLock);

    // Bounded by all three counts, so a short state or grid copy list is never indexed past its
    // end.
    for (int bank = 0; bank < numBanks && bank < state.banks.size() && bank < grid.bankCopies.size(); ++bank)
    {
        const auto& source = state.banks[bank]->bankData;

        // A bank of another size is not shown; its copy keeps what it had.
        if (source.getSize() == (size_t) AutoBank::bankBytes)
            grid.bankCopies[bank]->bankData = source;
    }
}

void MainComp::Set_Bank_PRG (int listMode, int value)
{
    if (bankPanel == nullptr)
        return;

    // Banks A to G; bank H's copy is never filled from the state, so no
    // listing shows it.
    copyBanksInto (bankPanel->grid, MidiCntrState::numStoredBanks);

    // Kept so that a later store can relist the same view.
    bankPanel->listMode = listMode;
    bankPanel->listBank = value;
    bankPanel->grid.Populate (listMode, value);
    bankPanel->grid.repaint();
}

void MainComp::Display_Bank_PRG (int bank)
{
    Set_Bank_PRG (BankComp::bankListing, bank);
}

//==============================================================================
// Program send, write and save.

void MainComp::SEND_PROGRAM (bool storeToBank, int bank, int program, juce::Array<juce::uint16> words, bool refresh)
{
    auto& state = *midiCntrState;
    juce::MemoryBlock message;

    if (storeToBank)
    {
        // Only into the banks the plug-in keeps, so that the plug-in, the
        // synthesizer and the bank data file never disagree about a bank.
        if (! MidiCntrState::isStoredBank (bank) || ! AutoBank::isValidSlot (program))
            return;

        auto& target = *state.banks[bank];

        // Another count stores nothing; the slot's previous contents are sent.
        if (words.size() == AutoBank::recordWords)
            writeSlot (target, program, words);

        // The slot, whether updated or not, is exported through scratch slot 0 as a bank dump
        // addressed to that program.
        scratch->setSlotRecord (0, copySlot (target, program));
        message = scratch->Export_Syx_Bank_Rom_MB (0, program, state.deviceId);

        if (bankPanelVisible && bankPanel != nullptr)
        {
            // The list stays where it was.
            const int topRow = bankPanel->grid.firstRow;
            Set_Bank_PRG (bankPanel->listMode, bankPanel->listBank);
            bankPanel->grid.scrollToRow (topRow);
        }
    }
    else
    {
        {
            // The synthesizer's edit buffer is replaced whole.
            const juce::ScopedLock lock (state.programDataLock);
            // Writing the edit buffer and notifying the state happen under one lock, so no reader
            // sees the new words before the state is told.
            writeEditBuffer (words);
            state.editBufferReplaced();
        }

        scratch->patch = copyEditBuffer();
        message = scratch->Export_Syx_Patch_Buf_MB (state.deviceId);
    }

    // A stored program goes into the bank it was written to, whichever bank
    // the synthesizer is on.
    if (storeToBank)
        state.sendStoredProgram (bank, message);
    else
        state.midiPorts->Send_SYSEX (message);

    // Redraws the program display only when the caller asks for it.
    if (refresh)
        Display_Program();
}

void MainComp::WriteProgram (juce::String name, int programCategory, int bank, int program)
{
    if (! MidiCntrState::isStoredBank (bank) || ! AutoBank::isValidSlot (program))
        return;

    auto words = copyEditBuffer();
    // Here the whole category word is replaced, high byte included, unlike the category menu.
    words.set (AutoBank::categoryWord, (juce::uint16) programCategory);

    // Longer names are cut and shorter ones padded with spaces, so each of the nameLength name
    // words gets one character.
    name = name.substring (0, AutoBank::nameLength).paddedRight (' ', AutoBank::nameLength);

    for (int i = 0; i < AutoBank::nameLength; ++i)
        words.set (AutoBank::nameFirstWord + i, (juce::uint16) AutoBank::fromASC (name.substring (i, i + 1)));

    {
        // The edit buffer takes the name and category it is written with.
        const juce::ScopedLock lock (midiCntrState->programDataLock);
        auto& patch = midiCntrState->editBank->patch;

        // Grown to a full record, so every word from the category to the last name word exists.
        if (patch.size() < AutoBank::recordWords)
            patch.resize (AutoBank::recordWords);

        // Copies every word from the category through the last name word; any words between the
        // two came from the edit buffer itself, so they keep their values.
        for (int word = AutoBank::categoryWord; word < AutoBank::nameFirstWord + AutoBank::nameLength; ++word)
            patch.set (word, words[word]);
    }

    // Stores the program and redraws the program display; an invalid bank or slot has already
    // returned above.
    SEND_PROGRAM (true, bank, program, words, true);

    if (bankPanelVisible && bankPanel != nullptr)
        bankPanel->grid.repaint();
}

void MainComp::SAVE_DATA_AS (juce::Array<juce::uint8> bytes, int fileMode, juce::String name)
{
    // A cancelled chooser writes nothing.
    if (! fileMan->ShowMeOpen (FileMan::saveAction, fileMode, name))
        return;

    // Written beside the target and renamed over it: an existing file is
    // replaced whole, never appended to, and a failed write leaves it as it was.
    writeFileAtomically (fileMan->chosenFile, bytes.getRawDataPointer(), (size_t) bytes.size());
}

void MainComp::SAVE_DATA_PROGRAM_AS (juce::Array<juce::uint8> bytes, juce::String name)
{
    // The same save path with the single-program file mode.
    SAVE_DATA_AS (std::move (bytes), FileMan::saveProgram, std::move (name));
}

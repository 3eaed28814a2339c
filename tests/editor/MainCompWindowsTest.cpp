#include "HubFixture.h"

// The window's layout at its sizes and window switching: which window each
// button opens and closes, the bank panel and advanced page excluding each
// other, the splash, the connection check and the host-program dialog.

using quillo::test::HubFixture;

namespace
{
using R = juce::Rectangle<int>;

class MainCompWindows : public HubFixture
{
protected:
    void resizeTo (int w, int h) { hub->setSize (w, h); }
};

class MainCompFirstOpening : public HubFixture
{
protected:
    MainCompFirstOpening() : HubFixture (false) { state.splashShown = false; }
};
}

TEST_F (MainCompWindows, layoutFollowsTheWidthWithAndWithoutTheBankPanel)
{
    struct Case
    {
        int width;
        bool bankPanel;
        float scale;
        R synthPanel;
        R keyboard;
    };

    const Case cases[] = {
        { 1505, false, 1.0f, { 0, 23, 1505, 444 }, { 0, 467, 1505, 272 } },
        { 2005, true, 1.0f, { 500, 23, 1505, 444 }, { 500, 467, 1505, 272 } },
        // Below scale 1 the strip starts where the panel ends.
        { 978, false, 978.0f / 1505.0f, { 0, 23, 977, 288 }, { 0, 311, 977, 176 } },
    };

    for (const auto& c : cases)
    {
        if (c.bankPanel != hub->bankPanelVisible)
            press (*hub->appBar->bankButton);

        resizeTo (c.width, 739);
        EXPECT_FLOAT_EQ (hub->scale, c.scale) << c.width;
        EXPECT_EQ (hub->editorPanel->getBounds(), c.synthPanel) << c.width;
        EXPECT_EQ (hub->keyboard->getBounds(), c.keyboard) << c.width;
        EXPECT_EQ (hub->appBar->getBounds(), R (0, 0, c.width, 23));
        EXPECT_EQ (hub->bankPanel->getBounds(), c.bankPanel ? R (0, 23, 500, 444) : R (-500, 23, 500, 444));

        // The size is kept in the settings, as text.
        EXPECT_EQ (state.getSettingsEntry (6), juce::String (c.width));
        EXPECT_EQ (state.getSettingsEntry (7), "739");
    }
}

TEST_F (MainCompWindows, theAdvancedPageIsCentredAndDrawnSmallerOnlyWhereItMustBe)
{
    press (*hub->appBar->advancedButton);
    ASSERT_TRUE (hub->advancedVisible);
    EXPECT_FALSE (hub->editorPanel->isVisible());
    EXPECT_EQ (hub->advancedPage->getBounds(), R (252, 23, 1000, 444));
    EXPECT_TRUE (hub->advancedPage->getTransform().isIdentity());

    // At 900 x 500 the page shares the height with the keyboard strip
    // (scale 900 / 1505, 162 pixels high): it keeps its own 1000 x 444
    // pixels and is drawn at (500 - 23 - 162) / 444 of its size, centred.
    resizeTo (900, 500);
    const float pageScale = (500.0f - 23.0f - 162.0f) / 444.0f;
    const auto drawn = hub->getLocalArea (hub->advancedPage.get(), hub->advancedPage->getLocalBounds());
    EXPECT_EQ (hub->advancedPage->getLocalBounds(), R (0, 0, 1000, 444));
    EXPECT_NEAR (drawn.getWidth(), 1000.0f * pageScale, 1.0f);
    EXPECT_NEAR (drawn.getHeight(), 444.0f * pageScale, 1.0f);
    EXPECT_EQ (drawn.getY(), 23);
    EXPECT_NEAR (drawn.getCentreX(), 450, 1);
    EXPECT_LE (drawn.getBottom(), hub->keyboard->getY());

    // Wide enough again, it is drawn at its own size.
    resizeTo (1505, 739);
    EXPECT_TRUE (hub->advancedPage->getTransform().isIdentity());
    EXPECT_EQ (hub->advancedPage->getBounds(), R (252, 23, 1000, 444));

    // Its OK button closes it again.
    press (*hub->advancedPage->okButton);
    EXPECT_FALSE (hub->advancedVisible);
    EXPECT_TRUE (hub->editorPanel->isVisible());
    EXPECT_FALSE (hub->advancedPage->isVisible());
}

TEST_F (MainCompWindows, everyTopBarWindowButtonClosesWhatItOpened)
{
    struct Case
    {
        const char* name;
        ZelBut* button;
        std::function<bool()> isOpen;
    };

    auto& bar = *hub->appBar;
    const Case cases[] = {
        { "WRITE", bar.writeButton, [&] { return hub->writeWindowVisible && hub->writeWindow != nullptr && hub->writeWindow->isVisible(); } },
        { "ABOUT", bar.aboutButton, [&] { return hub->aboutVisible && hub->aboutPanel != nullptr && hub->aboutPanel->isCurrentlyModal(); } },
        { "BANK", bar.bankButton, [&] { return hub->bankPanelVisible && hub->bankPanel->isVisible(); } },
        { "ADVANCED", bar.advancedButton, [&] { return hub->advancedVisible && hub->advancedPage->isVisible(); } },
        { "MIDI", bar.midiButton, [&] { return hub->midiWindowVisible && hub->midiWindow != nullptr; } },
    };

    for (const auto& c : cases)
    {
        press (*c.button);
        EXPECT_TRUE (c.isOpen()) << c.name;
        press (*c.button);
        EXPECT_FALSE (c.isOpen()) << c.name;
    }

    // Closed windows are deleted once no dispatch is under way.
    hub->timerCallback();
    EXPECT_EQ (hub->getNumChildComponents(), 7);   // tooltip, top bar, bank panel, file chooser, panels, keyboard
}

TEST_F (MainCompWindows, theBankPanelAndTheAdvancedPageExcludeEachOther)
{
    press (*hub->appBar->advancedButton);
    press (*hub->appBar->bankButton);
    EXPECT_TRUE (hub->bankPanelVisible);
    EXPECT_FALSE (hub->advancedVisible);
    EXPECT_TRUE (hub->editorPanel->isVisible());
    EXPECT_EQ (hub->editorPanel->getX(), 500);

    // Refused over the bank panel.
    press (*hub->appBar->advancedButton);
    EXPECT_FALSE (hub->advancedVisible);

    // Closing the bank panel gives the front panel the whole width again.
    press (*hub->appBar->bankButton);
    EXPECT_EQ (hub->editorPanel->getBounds(), R (0, 23, 1505, 444));
}

TEST_F (MainCompWindows, theBankPanelOpensOnTheSynthesizersProgramInView)
{
    struct Case { int program; int firstRow; };

    for (const auto c : { Case { 120, 119 }, Case { 3, 3 } })
    {
        state.selectedBank.store (2);
        state.selectedProgram.store (c.program);
        hub->useLoadedData = true;
        hub->Show_Window (MainComp::bankPanelWindowId, true, 0);

        auto& grid = hub->bankPanel->grid;
        EXPECT_EQ (hub->bankPanel->listMode, 0);
        EXPECT_EQ (hub->bankPanel->listBank, 2);
        EXPECT_EQ (grid.rowBanks[0], 2);
        EXPECT_EQ (grid.selectedRow, c.program);
        EXPECT_EQ (grid.firstRow, c.firstRow);
        EXPECT_TRUE (hub->bankPanel->useLoadedDataLed.toggleState);
        EXPECT_EQ (grid.rowName (5), state.banks[2]->get_ProgramName (5));
    }
}

TEST_F (MainCompWindows, theWriteWindowOpensOnTheSynthesizersSlotWithTheEditBuffersNameAndCategory)
{
    state.selectedBank.store (2);
    state.selectedProgram.store (5);
    setEditName ("Write Me");
    {
        const juce::ScopedLock lock (state.programDataLock);
        state.editBank->patch.set (150, 10);
    }

    press (*hub->appBar->writeButton);
    ASSERT_NE (hub->writeWindow, nullptr);
    const auto& lcd = *hub->writeWindow->lcd;
    EXPECT_EQ (lcd.headerText, "C:006");
    EXPECT_EQ (lcd.programName, juce::String ("Write Me").paddedRight (' ', 24));
    EXPECT_EQ (lcd.category, 10);
    EXPECT_EQ (hub->writeWindow->grid->selectedRow, 5);
    EXPECT_EQ (hub->writeWindow->getBounds(), R (0, 23, 1505, 739));
    EXPECT_EQ (hub->writeWindow->grid->rowName (7), state.banks[2]->get_ProgramName (7));

    // Cancel closes it and writes nothing.
    const auto slotBefore = state.banks[2]->getSlotRecord (5);
    press (*hub->writeWindow->cancelButton);
    EXPECT_FALSE (hub->writeWindowVisible);
    EXPECT_EQ (hub->writeWindow, nullptr);
    EXPECT_EQ (state.banks[2]->getSlotRecord (5), slotBefore);
}

TEST_F (MainCompWindows, bankHIsNeverListedNorOfferedAsADestination)
{
    // The synthesizer on H:006: bank H is refilled with factory programs at
    // every start and never stored, so no window lists it or writes into it.
    state.SEND_BANKch (1, 7);
    state.selectedProgram.store (5);
    ASSERT_TRUE (synth.waitUntil ([] (const auto& s) { return s.selectedBank == 7; }));
    takeSentToSynth();

    // The bank panel lists bank A, with every name it holds and no row taken
    // for the synthesizer's program.
    hub->Show_Window (MainComp::bankPanelWindowId, true, 0);
    auto& panelGrid = hub->bankPanel->grid;
    EXPECT_EQ (hub->bankPanel->listBank, 0);
    ASSERT_EQ (panelGrid.rowCount, 128);
    EXPECT_EQ (panelGrid.selectedRow, -1);

    for (int row = 0; row < panelGrid.rowCount; ++row)
    {
        ASSERT_EQ (panelGrid.rowBanks[row], 0);
        ASSERT_EQ (panelGrid.rowName (row), state.banks[0]->get_ProgramName (row)) << row;
        ASSERT_TRUE (panelGrid.rowName (row).isNotEmpty()) << row;
    }

    hub->Show_Window (MainComp::bankPanelWindowId, false, 0);

    // The write dialog proposes A:006, has no button for bank H, and a
    // category listing holds no program of bank H.
    press (*hub->appBar->writeButton);
    ASSERT_NE (hub->writeWindow, nullptr);
    auto& dialog = *hub->writeWindow;
    EXPECT_EQ (dialog.lcd->headerText, "A:006");
    EXPECT_EQ (dialog.grid->rowBanks[0], 0);
    EXPECT_EQ (dialog.grid->selectedRow, 5);

    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (dialog.bankButtons[(size_t) k]->isVisible(), k < 7) << k;

    const int categoryOfBankH = state.banks[7]->getSlotWord (0, AutoBank::categoryWord) & 0xFF;
    dialog.grid->Populate (ZelGrid::categoryListing, categoryOfBankH);
    ASSERT_GT (dialog.grid->rowCount, 0);

    for (int row = 0; row < dialog.grid->rowCount; ++row)
        ASSERT_LT (dialog.grid->rowBanks[row], 7) << row;

    press (*dialog.cancelButton);

    // Nothing writes into bank H, in the plug-in or on the synthesizer.
    const auto pluginH = state.banks[7]->bankData;
    const auto synthH = synth.getProgram (7, 5);
    hub->WriteProgram ("Not Kept", 3, 7, 5);
    hub->SEND_PROGRAM (true, 7, 5, state.banks[0]->getSlotRecord (0), false);
    EXPECT_EQ (state.banks[7]->bankData, pluginH);
    EXPECT_TRUE (takeSentToSynth().empty());
    EXPECT_EQ (synth.getProgram (7, 5), synthH);
}

TEST_F (MainCompWindows, theWriteWindowsCategoryAndNameClicksReachTheirMenusAndThePopUp)
{
    setEditName ("Twelve Chars" "Second Line ");
    press (*hub->appBar->writeButton);
    ASSERT_NE (hub->writeWindow, nullptr);
    auto& window = *hub->writeWindow;
    auto& lcd = *window.lcd;

    // "Category": the chosen category lists its programs from all eight banks.
    answerMenus ({ 11 });
    report (*window.categoryButton);
    window.dispatchPendingMessages();
    ASSERT_EQ (menusShown.back().size(), 32);

    int expectedRows = 0;

    for (int bank = 0; bank < 8; ++bank)
        for (int slot = 0; slot < 128; ++slot)
            expectedRows += (juce::int8) (state.banks[bank]->getSlotWord (slot, 150) & 0xFF) == 10 ? 1 : 0;

    ASSERT_GT (expectedRows, 0);
    EXPECT_EQ (window.grid->rowCount, expectedRows);

    for (int row = 0; row < window.grid->rowCount; ++row)
        ASSERT_EQ (window.grid->rowCategory (row), "Brass");

    // The display's bottom line: the chosen category is shown, a dismissed menu keeps it.
    const int categoryBefore = lcd.category;
    lcd.clickZone = LCD_Comp::bottomZone;
    answerMenus ({ 0 });
    report (lcd);
    EXPECT_EQ (lcd.category, categoryBefore);

    answerMenus ({ 11 });
    report (lcd);
    EXPECT_EQ (lcd.category, 10);
    EXPECT_EQ (lcd.bottomText, "Brass");

    // The header asks for nothing; the name opens the rename pop-up on its two lines.
    const auto menusBefore = menusShown.size();
    lcd.clickZone = LCD_Comp::headerZone;
    report (lcd);
    EXPECT_EQ (menusShown.size(), menusBefore);
    EXPECT_FALSE (window.renameOpen);

    lcd.clickZone = LCD_Comp::nameZone;
    report (lcd);
    ASSERT_TRUE (window.renameOpen);
    ASSERT_NE (window.renamePanel, nullptr);
    EXPECT_EQ (window.renamePanel->firstLine->getText(), "Twelve Chars");
    EXPECT_EQ (window.renamePanel->secondLine->getText(), "Second Line ");
}

TEST_F (MainCompWindows, theHostProgramDialogCopiesTheEditBufferIntoTheSlotItShows)
{
    state.hostProgram.store (12);
    press (*hub->appBar->hostButton);
    ASSERT_NE (hub->hostProgramDialog, nullptr);
    EXPECT_TRUE (state.hostUpdatePanelOpen.load());
    EXPECT_TRUE (hub->hostProgramDialog->isCurrentlyModal());
    EXPECT_EQ (hub->hostProgramDialog->programLabel->getText(),
               "12: " + state.editBank->get_ProgramName (12));

    // The host selects program 5 while the dialog is open.
    hub->followHostProgram (5);
    EXPECT_EQ (hub->hostProgramDialog->hostProgram, 5);
    EXPECT_TRUE (hub->hostProgramDialog->programLabel->getText().startsWith ("5: "));

    const auto other = state.editBank->getSlotRecord (12);
    press (*hub->hostProgramDialog->okButton);
    EXPECT_FALSE (state.hostUpdatePanelOpen.load());
    EXPECT_EQ (hub->hostProgramDialog, nullptr);
    EXPECT_EQ (state.editBank->getSlotRecord (5), editBuffer());
    EXPECT_EQ (state.editBank->getSlotRecord (12), other);

    // CANCEL stores nothing.
    setEditName ("Not Stored");
    const auto slot7 = state.editBank->getSlotRecord (7);
    hub->Show_Window (MainComp::hostProgramWindowId, true, 7);
    press (*hub->hostProgramDialog->cancelButton);
    EXPECT_EQ (state.editBank->getSlotRecord (7), slot7);
    EXPECT_FALSE (state.hostUpdatePanelOpen.load());
}

TEST_F (MainCompWindows, theKeyboardCommandHidesAndShowsTheStripAndKeepsThePanel)
{
    hub->ZelButAct (MainComp::keyboardCommand);
    EXPECT_FALSE (hub->keyboardVisible);
    EXPECT_FALSE (hub->keyboard->isVisible());
    EXPECT_EQ (hub->editorPanel->getBounds(), R (0, 23, 1505, 444));

    hub->ZelButAct (MainComp::keyboardCommand);
    EXPECT_TRUE (hub->keyboard->isVisible());
    EXPECT_EQ (hub->keyboard->getBounds(), R (0, 467, 1505, 272));

    // Unknown windows and buttons do nothing.
    hub->Show_Window (MainComp::noWindowId, true, 0);
    hub->ZelButAct (MainComp::prefButtonId);
}

TEST_F (MainCompFirstOpening, theSplashShowsAtTheFirstOpeningOnlyAndItsClosingEndsTheConnectionCheck)
{
    buildHub();
    ASSERT_NE (hub->aboutPanel, nullptr);
    EXPECT_TRUE (hub->aboutVisible);
    EXPECT_TRUE (hub->aboutPanel->timerRunning);
    EXPECT_TRUE (state.splashShown);

    hub->show_Scan (true);
    ASSERT_NE (hub->scanPanel, nullptr);
    EXPECT_TRUE (state.scanMode.load());

    // The splash's timer fires.
    hub->aboutPanel->timerCallback();
    hub->aboutPanel->dispatchPendingMessages();
    EXPECT_EQ (hub->aboutPanel, nullptr);
    EXPECT_FALSE (state.scanMode.load());
    EXPECT_EQ (hub->scanPanel, nullptr);

    // A second window of the same instance shows no splash.
    state.removeListener (hub.get());
    hub.reset();
    buildHub();
    EXPECT_EQ (hub->aboutPanel, nullptr);
    EXPECT_EQ (state.listeners.size(), 1);
}

TEST_F (MainCompWindows, theConnectionCheckEndsWhenTheSynthesizerAnswers)
{
    hub->show_Scan (true);
    ASSERT_NE (hub->scanPanel, nullptr);
    EXPECT_EQ (hub->scanPanel->getWidth(), 0);

    state.synthAnswered.store (true);
    hub->scanPanel->timerCallback();
    hub->scanPanel->dispatchPendingMessages();
    EXPECT_EQ (hub->scanPanel, nullptr);
    EXPECT_FALSE (state.scanMode.load());
}

TEST_F (MainCompWindows, theMidiWindowChangesPortsAndSettings)
{
    auto& second = environment.devices().addInput ("Second In");
    juce::ignoreUnused (second);

    press (*hub->appBar->midiButton);
    ASSERT_NE (hub->midiWindow, nullptr);
    auto& window = *hub->midiWindow;
    EXPECT_EQ (window.inputNames, (juce::StringArray { "NONE", "Talisar", "Second In" }));
    EXPECT_EQ (window.inputRow, 1);
    EXPECT_TRUE (window.inputOpenLed);
    EXPECT_EQ (window.getBounds(), R (0, 23, 1505, 716));

    // The input "NONE": closed, remembered as NONE.
    window.command = MIDI_Setup::inputRowCommand;
    window.commandValue = 0;
    report (window);
    EXPECT_FALSE (state.midiPorts->inputOpen.load());
    EXPECT_EQ (state.savedPortNames[0], "NONE");
    EXPECT_FALSE (window.inputOpenLed);

    // The output "NONE" silences the port: closed, remembered as NONE, and
    // nothing more reaches the synthesizer.
    window.command = MIDI_Setup::outputRowCommand;
    window.commandValue = 0;
    report (window);
    EXPECT_FALSE (state.midiPorts->outputOpen.load());
    EXPECT_EQ (state.savedPortNames[1], "NONE");
    EXPECT_FALSE (window.outputOpenLed);
    EXPECT_EQ (window.outputNames[window.outputRow], "NONE");

    EXPECT_EQ (synth.fromPlugin().getNumOpenPorts(), 0);
    const uint8_t volume[] = { 0xB0, 7, 100 };
    EXPECT_FALSE (state.midiPorts->sendShort (volume, 3, MidiOutputPort::now()));

    // Opened again, the window shows both closed ports as "NONE".
    press (*hub->appBar->midiButton);
    press (*hub->appBar->midiButton);
    ASSERT_NE (hub->midiWindow, nullptr);
    EXPECT_EQ (hub->midiWindow->inputNames[hub->midiWindow->inputRow], "NONE");
    EXPECT_EQ (hub->midiWindow->outputNames[hub->midiWindow->outputRow], "NONE");
    EXPECT_FALSE (hub->midiWindow->inputOpenLed);
    EXPECT_FALSE (hub->midiWindow->outputOpenLed);

    // Choosing the output again opens it.
    hub->midiWindow->command = MIDI_Setup::outputRowCommand;
    hub->midiWindow->commandValue = 1;
    report (*hub->midiWindow);
    EXPECT_TRUE (state.midiPorts->outputOpen.load());
    EXPECT_EQ (hub->midiWindow->outputRow, 1);

   #if ! QUILLO_CONTROL_BUILD
    hub->midiWindow->command = MIDI_Setup::clockCommand;
    hub->midiWindow->commandValue = 0;
    state.clockSend.store (true);
    report (*hub->midiWindow);
    EXPECT_FALSE (state.clockSend.load());
    EXPECT_EQ (state.getSettingsEntry (43), "0");
    EXPECT_TRUE (MidiCntrState::getSettingsFile().loadFileAsString().contains ("^|0|^"));
   #endif

    // OK closes it and saves the ports file.
    MidiCntrState::getPortsFile().deleteFile();
    hub->midiWindow->command = MIDI_Setup::okCommand;
    report (*hub->midiWindow);
    EXPECT_FALSE (hub->midiWindowVisible);
    EXPECT_EQ (hub->midiWindow, nullptr);
    EXPECT_TRUE (MidiCntrState::getPortsFile().existsAsFile());
}

#include "HubFixture.h"

#include "editor/MainCompBankFile.h"
#include "support/TransferEnd.h"

// Bank files, the bank panel's grid and menus, and the runs paced by the top
// bar's timer: bank transmit one program per tick, the automation send one
// parameter every three ticks, both ended by their last step or by CANCEL.

using quillo::test::HubFixture;
using quillo::test::SimulatedSynth;
using quillo::test::transferEndMessages;

namespace
{
juce::Array<juce::uint16> testProgramWords (int bank, int program)
{
    juce::Array<juce::uint16> words;

    for (auto word : SimulatedSynth::testProgram (bank, program))
        words.add (word);

    return words;
}

class MainCompBanks : public HubFixture
{
protected:
    MainCompBanks()
    {
        press (*hub->appBar->bankButton);   // the bank panel's reports count only while it is shown
        takeSentToSynth();
    }

    juce::File homeFile (const char* name) const
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    }

    static bool isStoredProgramDump (const std::vector<uint8_t>& m, int program)
    {
        return m.size() == 154 && m[4] == 0x03 && m[5] == program;
    }

    // The bytes this process has read from files so far, or -1 where the
    // system does not count them.
    static juce::int64 bytesReadByProcess()
    {
        const auto io = juce::File ("/proc/self/io").loadFileAsString();
        const auto line = io.fromFirstOccurrenceOf ("rchar:", false, false).upToFirstOccurrenceOf ("\n", false, false);
        return line.isEmpty() ? -1 : line.trim().getLargeIntValue();
    }
};
}

TEST (BankFile, roundTripKeepsEveryCarriedWordAndOtherSizesAreIgnored)
{
    AutoBank source (2), target (5);

    for (int slot = 0; slot < 128; ++slot)
        source.setSlotRecord (slot, testProgramWords (2, slot));

    const auto bytes = BankFile::build (source);
    ASSERT_EQ (bytes.size(), 19072);

    for (int k : { 0, 127 })
    {
        EXPECT_EQ (bytes[149 * k], 0xF0);
        EXPECT_EQ (bytes[149 * k + 3], 0x00);
        EXPECT_EQ (bytes[149 * k + 4], 0x02);
        EXPECT_EQ (bytes[149 * k + 148], 0xF7);
    }

    ASSERT_TRUE (BankFile::read (bytes, target));

    for (int slot = 0; slot < 128; ++slot)
        ASSERT_EQ (SimulatedSynth::toRecord (target.getSlotRecord (slot)),
                   SimulatedSynth::normalised (SimulatedSynth::toRecord (source.getSlotRecord (slot))))
            << "slot " << slot;

    // Any other size changes nothing; the header bytes are not looked at.
    const auto before = target.bankData;

    for (int size : { 0, 149, 19071, 19073, 2 * 19072 })
    {
        juce::Array<juce::uint8> wrong;
        wrong.insertMultiple (0, 0x11, size);
        EXPECT_FALSE (BankFile::read (wrong, target)) << size;
        EXPECT_EQ (target.bankData, before) << size;
    }

    auto foreign = bytes;
    foreign.set (1, 0x7E);
    EXPECT_TRUE (BankFile::read (foreign, target));
}

TEST_F (MainCompBanks, bankFilesAreSavedAndLoadedThroughTheFileMenu)
{
    const auto file = homeFile ("bank.tqbn");
    file.replaceWithData (std::string (30000, 'x').data(), 30000);

    // Save bank B over a bigger file: it becomes exactly one bank file.
    dialogAnswer = file;
    answerMenus ({ 101 });
    hub->bankPanel->panelCode = BankComp::fileMenuRequested;
    report (*hub->bankPanel);
    EXPECT_TRUE (dialogs.back().save);
    EXPECT_EQ (dialogs.back().startingFile.getFileName(), "Program Bank B.tqbn");
    EXPECT_EQ (file.getSize(), 19072);

    // Load it into bank C: all 128 programs replaced, and bank C listed.
    answerMenus ({ 3 });
    report (*hub->bankPanel);
    EXPECT_FALSE (dialogs.back().save);

    for (int slot = 0; slot < 128; ++slot)
        ASSERT_EQ (state.banks[2]->get_ProgramName (slot), state.banks[1]->get_ProgramName (slot));

    EXPECT_EQ (hub->bankPanel->listBank, 2);
    EXPECT_EQ (hub->bankPanel->grid.rowBanks[0], 2);

    // A file of another size is ignored.
    file.replaceWithData ("short", 5);
    const auto before = state.banks[3]->bankData;
    answerMenus ({ 4 });
    report (*hub->bankPanel);
    EXPECT_EQ (state.banks[3]->bankData, before);

    // "Close" hides the panel.
    answerMenus ({ 400 });
    report (*hub->bankPanel);
    EXPECT_FALSE (hub->bankPanelVisible);
}

TEST_F (MainCompBanks, aFileTooLargeForABankIsNotReadAtAll)
{
    if (bytesReadByProcess() < 0)
        GTEST_SKIP() << "the system does not count the bytes a process reads";

    // A sparse file picked by mistake: large, yet cheap to make.
    const auto file = homeFile ("mistake.syx");
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (out.setPosition (16 << 20));
        out.writeByte ((char) 0xf7);
    }

    dialogAnswer = file;
    const auto before = state.banks[2]->bankData;
    const auto readBefore = bytesReadByProcess();

    answerMenus ({ 3 });
    hub->bankPanel->panelCode = BankComp::fileMenuRequested;
    report (*hub->bankPanel);

    ASSERT_FALSE (dialogs.empty());
    EXPECT_LT (bytesReadByProcess() - readBefore, 1 << 20) << "the size is checked before the file is read";
    EXPECT_EQ (state.banks[2]->bankData, before);
    file.deleteFile();
}

TEST_F (MainCompBanks, saveDialogsProposeAVisibleFileInTheHomeFolderWhateverTheProgramsName)
{
    struct Case { const char* name; const char* proposed; };
    const Case cases[] = {
        { "~", "Talisar Program.tqp" },
        { "~/../Lead", "-..-Lead.tqp" },
        { "", "Talisar Program.tqp" },
        { ".profile", "profile.tqp" },
    };

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::String name (c.name);
        auto words = state.banks[0]->getSlotRecord (3);

        for (int i = 0; i < AutoBank::nameLength; ++i)
            words.set (AutoBank::nameFirstWord + i, (juce::uint16) (i < name.length() ? name[i] : 0));

        {
            const juce::ScopedLock lock (state.programDataLock);
            state.banks[0]->setSlotRecord (3, words);
            state.editBank->patch = words;
        }

        // From the grid's program menu and from the top bar's FILE menu.
        answerMenus ({ HubMenus::gridSaveId });
        reportGrid (ZelGridBase::programMenuRequested, 0, 3);
        answerMenus ({ HubMenus::saveProgramId });
        press (*hub->appBar->fileButton);

        ASSERT_EQ (dialogs.size(), 2u);

        for (const auto& dialog : dialogs)
        {
            EXPECT_TRUE (dialog.save);
            EXPECT_EQ (dialog.startingFile.getParentDirectory(), home);
            EXPECT_EQ (dialog.startingFile.getFileName(), c.proposed);
        }

        dialogs.clear();
    }
}

TEST_F (MainCompBanks, transmittingABankSendsOneStoredProgramPerTickAndReturnsToTheBankBefore)
{
    state.selectedBank.store (5);
    state.selectedProgram.store (9);
    answerMenus ({ 102 });   // transmit bank C
    hub->bankPanel->panelCode = BankComp::midiMenuRequested;
    report (*hub->bankPanel);

    ASSERT_NE (hub->progressBar, nullptr);
    EXPECT_TRUE (hub->progressBar->isCurrentlyModal());
    EXPECT_TRUE (state.transferRunning.load());
    EXPECT_TRUE (hub->appBar->isTimerRunning());
    EXPECT_EQ (hub->appBar->getTimerInterval(), 100);
    EXPECT_TRUE (takeSentToSynth().empty()) << "the first dump selects the bank itself";

    for (int program = 0; program < 128; ++program)
    {
        // Every dump right behind bank C's select: the synthesizer may have
        // moved without a word since the last.
        tick();
        auto sent = takeSentToSynth();
        ASSERT_GE (sent.size(), 3u);
        EXPECT_EQ (sent[0], (std::vector<uint8_t> { 0xB0, 0, 0 }));
        EXPECT_EQ (sent[1], (std::vector<uint8_t> { 0xB0, 32, 2 }));
        sent.erase (sent.begin(), sent.begin() + 2);
        ASSERT_TRUE (isStoredProgramDump (sent[0], program)) << program;

        if (program == 17)
        {
            EXPECT_EQ (hub->progressBar->label->getText(), "C:18");
            EXPECT_EQ (hub->progressBar->value, 17);
        }

        if (program < 127)
        {
            ASSERT_EQ (sent.size(), 1u);
        }
        else
        {
            // Back to bank F with the sound the panel shows; a program change
            // would replace it with the stored F:010.
            auto expected = transferEndMessages (state, 5);
            expected.insert (expected.begin(), sent[0]);
            EXPECT_EQ (sent, expected);
        }
    }

    EXPECT_EQ (hub->progressBar, nullptr);
    EXPECT_FALSE (hub->appBar->isTimerRunning());
    EXPECT_FALSE (state.transferRunning.load());
    EXPECT_EQ (state.transferMode.load(), -1);
    EXPECT_EQ (state.selectedBank.load(), 5);
    ASSERT_TRUE (synth.waitUntilHandled());
    EXPECT_EQ (synth.getProgram (2, 77), SimulatedSynth::normalised (SimulatedSynth::toRecord (state.banks[2]->getSlotRecord (77))));

    // A tick that was already on its way sends nothing.
    hub->AppTimerCallback();
    EXPECT_TRUE (takeSentToSynth().empty());
}

TEST_F (MainCompBanks, transmittingAllBanksSendsAToGEachWithItsBankSelect)
{
    answerMenus ({ HubMenus::transmitAllId });
    hub->BankPopupMIDI (0);
    EXPECT_TRUE (takeSentToSynth().empty());
    std::vector<int> dumpsOfBank (8);
    Bytes lastSelect;

    for (int t = 0; t < 7 * 128 + 5 && hub->progressBar != nullptr; ++t)
    {
        tick();

        for (const auto& m : takeSentToSynth())
        {
            if (m.size() == 154 && ! lastSelect.empty())
                ++dumpsOfBank[lastSelect.back()[2]];
            else if (m[0] == 0xB0 && m[1] == 32)
                lastSelect.push_back (m);
        }
    }

    // Each dump right behind its own bank's select; the end returns to A.
    EXPECT_EQ (dumpsOfBank, (std::vector<int> { 128, 128, 128, 128, 128, 128, 128, 0 }));
    EXPECT_EQ (lastSelect.back(), (std::vector<uint8_t> { 0xB0, 32, 0 }));
    EXPECT_EQ (hub->progressBar, nullptr);
}

TEST_F (MainCompBanks, cancelStopsATransferAtOnce)
{
    answerMenus ({ 100 });
    hub->BankPopupMIDI (0);

    for (int t = 0; t < 10; ++t)
        tick();

    report (*hub->progressBar->cancelButton);
    EXPECT_EQ (hub->progressBar, nullptr);
    EXPECT_FALSE (hub->appBar->isTimerRunning());
    EXPECT_FALSE (state.transferRunning.load());
    EXPECT_EQ (countOfSize (takeSentToSynth(), 154), 10);
}

TEST_F (MainCompBanks, withNoOutputATransmitShowsTheOverlayFor128TicksThenEnds)
{
    state.midiPorts->closeDevice (false, state.midiPorts->outputIndex.load());
    answerMenus ({ HubMenus::transmitAllId });
    hub->BankPopupMIDI (0);

    for (int t = 0; t < 128; ++t)
        tick();

    EXPECT_NE (hub->progressBar, nullptr);
    tick();
    EXPECT_EQ (hub->progressBar, nullptr);
}

TEST_F (MainCompBanks, aBankReceiveIsStartedAndEndedByTheHub)
{
    answerMenus ({ 4 });   // receive bank D
    hub->BankPopupMIDI (0);
    EXPECT_TRUE (state.bankReceiving.load());
    EXPECT_EQ (state.transferMode.load(), 0);
    ASSERT_TRUE (synth.waitForAnswers (128, 20000) && synth.toPlugin().waitUntilDelivered (20000));

    // The hub's part: bank select, then the request for program 0; the
    // engine asks for the others as the answers come.
    const auto received = synth.fromPlugin().getReceived();
    ASSERT_GE (received.size(), 3u);
    EXPECT_EQ (received[0].bytes, (std::vector<uint8_t> { 0xB0, 0, 0 }));
    EXPECT_EQ (received[1].bytes, (std::vector<uint8_t> { 0xB0, 32, 3 }));
    EXPECT_EQ (received[2].bytes, (std::vector<uint8_t> { 0xF0, 0x04, 0x01, 0x00, 0x06, 0x00, 0xF7 }));
    hub->timerCallback();
    EXPECT_EQ (hub->progressBar, nullptr);
    EXPECT_FALSE (state.bankReceiving.load());

    for (int slot : { 0, 64, 127 })
        EXPECT_EQ (SimulatedSynth::toRecord (state.banks[3]->getSlotRecord (slot)), synth.getProgram (3, slot));
}

TEST_F (MainCompBanks, theAutomationSendPostsOneParameterEveryThreeTicks)
{
    for (int id = 17; id <= 66; ++id)
        hub->UpdateContAct (hub->editorPanel->controls[id], 0);

    hub->UpdateContAct (&hub->keyboard->glideSwitch, 1);
    clearPosts();
    state.selectedBank.store (4);

    answerMenus ({ HubMenus::sendAutomationId });
    press (*hub->appBar->sendButton);
    ASSERT_EQ (hub->automationIds.size(), 52);
    ASSERT_EQ (hub->automationValues.size(), 52);
    EXPECT_EQ (hub->automationIds.getLast(), 68);
    EXPECT_EQ (hub->automationValues.getLast(), 1);
    EXPECT_EQ (hub->appBar->getTimerInterval(), 50);

    tick();
    ASSERT_NE (hub->progressBar, nullptr);
    EXPECT_FALSE (hub->progressBar->cancelButton->isVisible());

    juce::Array<int> posted;

    for (int t = 1; t < 52 * 3 + 1; ++t)
    {
        tick();

        for (const auto index : state.handlerComp->pendingIndices)
            posted.add (index);

        // The change comes in the middle tick of each parameter's three.
        EXPECT_EQ (state.handlerComp->pendingIndices.size(), t % 3 == 1 ? 1 : 0) << "tick " << t;

        clearPosts();
    }

    ASSERT_EQ (posted.size(), 52);
    EXPECT_EQ (posted[0], 0);
    EXPECT_EQ (posted.getLast(), 51);
    EXPECT_EQ (hub->progressBar, nullptr);
    EXPECT_FALSE (hub->appBar->isTimerRunning());

    // Its end selects nothing: the synthesizer keeps the values just sent.
    EXPECT_EQ (state.selectedBank.load(), 4);
    EXPECT_TRUE (takeSentToSynth().empty());
}

TEST_F (MainCompBanks, theGridsProgramMenuCopiesPastesSavesLoadsAndInitialises)
{
    // Paste before any copy: a blank item that does nothing.
    const auto slot9 = state.banks[1]->getSlotRecord (9);
    answerMenus ({ HubMenus::gridPasteId });
    reportGrid (ZelGridBase::programMenuRequested, 1, 9);
    EXPECT_EQ (menusShown.back()[1].text, " ");
    EXPECT_EQ (state.banks[1]->getSlotRecord (9), slot9);

    // Copy A:004, paste onto B:010: stored there and sent as program 9's
    // stored dump, into bank B, and the synthesizer goes back to bank A.
    answerMenus ({ HubMenus::gridCopyId });
    reportGrid (ZelGridBase::programMenuRequested, 0, 3);
    answerMenus ({ HubMenus::gridPasteId });
    reportGrid (ZelGridBase::programMenuRequested, 1, 9);
    EXPECT_EQ (menusShown.back()[1].text, "Paste " + state.banks[0]->get_ProgramName (3));
    EXPECT_EQ (state.banks[1]->getSlotRecord (9), state.banks[0]->getSlotRecord (3));
    const auto sent = takeSentToSynth();
    ASSERT_EQ (sent.size(), 5u);
    EXPECT_EQ (Bytes (sent.begin(), sent.begin() + 2), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 1 } }));
    EXPECT_TRUE (isStoredProgramDump (sent[2], 9));
    EXPECT_EQ (Bytes (sent.begin() + 3, sent.end()), (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 0 } }));

    // Save A:004 as a program file, then load it into C:001.
    dialogAnswer = homeFile ("one.tqp");
    answerMenus ({ HubMenus::gridSaveId });
    reportGrid (ZelGridBase::programMenuRequested, 0, 3);
    EXPECT_EQ (dialogAnswer.getSize(), 149);
    answerMenus ({ HubMenus::gridLoadId });
    reportGrid (ZelGridBase::programMenuRequested, 2, 0);
    EXPECT_EQ (state.banks[2]->get_ProgramName (0), state.banks[0]->get_ProgramName (3));
    EXPECT_EQ (hub->bankPanel->listBank, 2);

    // Initialize gives the init program.
    answerMenus ({ HubMenus::gridInitializeId });
    reportGrid (ZelGridBase::programMenuRequested, 2, 0);
    EXPECT_EQ (state.banks[2]->get_ProgramName (0), "Preset      Default PROG");
    EXPECT_EQ (hub->bankPanel->grid.rowName (0), "Preset      Default PROG");

    // The category column's menu sets the slot's category, in the state and the grid.
    answerMenus ({ 11 });
    reportGrid (ZelGridBase::categoryMenuRequested, 2, 0);
    EXPECT_EQ (state.banks[2]->getSlotWord (0, 150) & 0xFF, 10);
    EXPECT_EQ (hub->bankPanel->grid.rowCategory (0), "Brass");
}

TEST_F (MainCompBanks, bankButtonsAndTheCategoryButtonListThroughTheHub)
{
    auto& panel = *hub->bankPanel;
    auto& grid = panel.grid;

    // A child's click becomes the panel's report, which the hub then takes.
    auto click = [&panel] (ZelBut& button)
    {
        report (button);
        panel.dispatchPendingMessages();
    };

    click (*panel.bankButtons[2]);
    EXPECT_EQ (panel.listMode, BankComp::bankListing);
    EXPECT_EQ (panel.listBank, 2);
    ASSERT_EQ (grid.rowCount, 128);
    EXPECT_EQ (grid.rowBanks[0], 2);
    EXPECT_EQ (grid.rowName (7), state.banks[2]->get_ProgramName (7));

    // "Category" asks for the category menu; dismissed, the grid stays as it was.
    answerMenus ({ 0 });
    click (panel.categoryButton);
    ASSERT_EQ (menusShown.back().size(), 32);
    EXPECT_EQ (menusShown.back()[5].text, "Pads");
    EXPECT_EQ (panel.listMode, BankComp::categoryListing);
    EXPECT_EQ (grid.rowCount, 128);
    EXPECT_EQ (grid.rowBanks[0], 2);

    // "Pads" lists every program of category 5, bank by bank.
    int expectedRows = 0;

    for (int bank = 0; bank < 8; ++bank)
        for (int slot = 0; slot < 128; ++slot)
            expectedRows += (juce::int8) (grid.bankCopies[bank]->getSlotWord (slot, 150) & 0xFF) == 5 ? 1 : 0;

    ASSERT_GT (expectedRows, 0);
    answerMenus ({ 6 });
    click (panel.categoryButton);
    EXPECT_EQ (grid.rowCount, expectedRows);

    for (int row = 0; row < grid.rowCount; ++row)
        ASSERT_EQ (grid.rowCategory (row), "Pads");

    // While the panel is hidden, its reports change nothing on the grid.
    press (*hub->appBar->bankButton);
    const int rowsBefore = grid.rowCount;
    click (*panel.bankButtons[4]);
    EXPECT_EQ (grid.rowCount, rowsBefore);
    EXPECT_TRUE (rowsBefore == 0 || grid.rowCategory (0) == "Pads");
}

TEST_F (MainCompBanks, selectingARowGoesThroughTheHostOrSendsTheWholeProgram)
{
    reportGrid (ZelGridBase::rowSelected, 4, 17);
    EXPECT_EQ (state.handlerComp->pendingIndices, (juce::Array<int> { 89, 56 }));
    EXPECT_FLOAT_EQ (state.handlerComp->pendingValues[0], 4.0f / (float) state.paramMax[89]);
    EXPECT_FLOAT_EQ (state.handlerComp->pendingValues[1], 17.0f / (float) state.paramMax[56]);
    EXPECT_TRUE (takeSentToSynth().empty());
    clearPosts();

    hub->bankPanel->useLoadedDataLed.toggleState = true;
    hub->bankPanel->panelCode = BankComp::useLoadedDataChanged;
    report (*hub->bankPanel);
    EXPECT_TRUE (hub->useLoadedData);
    reportGrid (ZelGridBase::rowSelected, 4, 17);
    EXPECT_TRUE (state.handlerComp->pendingIndices.isEmpty());
    EXPECT_EQ (juce::Array<juce::uint16> (editBuffer()), state.banks[4]->getSlotRecord (17));
    EXPECT_EQ (countOfSize (takeSentToSynth(), 149), 1);
}

TEST_F (MainCompBanks, presetsFillTheSynthesizersSelectedBankAndInitialiseBanks)
{
    state.selectedBank.store (3);
    hub->Set_Bank_PRG (0, 1);   // the panel lists bank B
    const auto bankB = state.banks[1]->bankData;

    answerMenus ({ 300 });   // set 2, its bank A
    hub->bankPanel->panelCode = BankComp::presetsMenuRequested;
    report (*hub->bankPanel);

    AutoBank expected (3);
    expected.PreloadFactoryData (2, 0);
    EXPECT_EQ (state.banks[3]->bankData, expected.bankData);
    EXPECT_EQ (state.banks[1]->bankData, bankB);
    EXPECT_EQ (hub->bankPanel->listBank, 1);

    answerMenus ({ 1006 });
    report (*hub->bankPanel);

    for (int slot : { 0, 127 })
        EXPECT_EQ (state.banks[6]->get_ProgramName (slot), "Preset      Default PROG");

    EXPECT_EQ (hub->bankPanel->listBank, 6);
    EXPECT_TRUE (takeSentToSynth().empty());
}

TEST_F (MainCompBanks, noFactoryBankIsOfferedWhileTheSynthesizerIsOnABankThePluginDoesNotKeep)
{
    for (const int selected : { 7, 9 })
    {
        SCOPED_TRACE (selected);
        state.selectedBank.store (selected);
        const auto bankH = state.banks[7]->bankData;

        answerMenus ({ 100 });
        hub->bankPanel->panelCode = BankComp::presetsMenuRequested;
        report (*hub->bankPanel);

        int factoryItems = 0;

        for (const auto& item : menusShown.back())
        {
            if (item.depth == 1 && item.id >= 100 && item.id <= 899)
            {
                ++factoryItems;
                EXPECT_FALSE (item.enabled) << item.id;
            }
            else if (item.depth == 1 && item.id >= 1000)
            {
                EXPECT_TRUE (item.enabled) << item.id;
            }
        }

        EXPECT_EQ (factoryItems, 7 * 8);
        EXPECT_EQ (state.banks[7]->bankData, bankH);
    }

    // On a bank the plug-in keeps they can be chosen.
    state.selectedBank.store (2);
    answerMenus ({ 0 });
    report (*hub->bankPanel);

    for (const auto& item : menusShown.back())
        EXPECT_TRUE (item.enabled || item.isSubMenu) << item.id;
}

TEST_F (MainCompBanks, writingStoresTheNamedProgramIntoTheChosenSlot)
{
    hub->bankPanel->grid.firstRow = 100;
    hub->WriteProgram ("A Name Much Longer Than Twenty-Four", 21, 2, 5);

    const auto slot = state.banks[2]->getSlotRecord (5);
    EXPECT_EQ (state.banks[2]->get_ProgramName (5), "A Name Much Longer Than ");
    EXPECT_EQ (slot[150], 21);
    EXPECT_EQ (hub->editorPanel->lcd->programName, "A Name Much Longer Than ");
    const auto sent = takeSentToSynth();
    ASSERT_EQ (sent.size(), 5u);
    EXPECT_TRUE (isStoredProgramDump (sent[2], 5));

    // A short name is padded with spaces; a character outside the set is a space.
    hub->WriteProgram (juce::String::fromUTF8 ("Ab\xe2\x82\xac"), 0, 2, 6);
    EXPECT_EQ (state.banks[2]->get_ProgramName (6), juce::String ("Ab").paddedRight (' ', 24));

    // The list does not jump: top row 100 of 128 with 9 in view stays.
    EXPECT_EQ (hub->bankPanel->grid.firstRow, 100);
}

TEST_F (MainCompBanks, theWriteWindowsOkWritesWhatItsDisplayShows)
{
    state.selectedBank.store (1);
    state.selectedProgram.store (40);
    press (*hub->appBar->writeButton);
    auto& lcd = *hub->writeWindow->lcd;
    const auto name = juce::String ("Written").paddedRight (' ', 24);
    lcd.programName = name;
    lcd.category = 4;
    lcd.Set_Num (3, 7);

    press (*hub->writeWindow->okButton);
    EXPECT_EQ (hub->writeWindow, nullptr);
    EXPECT_EQ (state.banks[3]->get_ProgramName (7), name);
    EXPECT_EQ (state.banks[3]->getSlotWord (7, 150), 4);
}

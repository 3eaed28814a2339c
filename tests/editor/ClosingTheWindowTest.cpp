#include "HubFixture.h"

#include "editor/PluginEditor.h"

// The host may close the plug-in window at any moment: while a menu or a
// file dialog runs its modal loop, or while the host-program dialog is up.
// Nothing may then run on the window that is gone, nothing it was asked
// for may happen, and what the window held switched off must come back on.

using quillo::test::HubFixture;
using quillo::test::SimulatedSynth;

namespace
{
class ClosingTheWindow : public HubFixture
{
protected:
    // What the window could change in the controller state, all at once.
    struct Snapshot
    {
        int channel, velocity, bank, program, hostProgram;
        bool transferRunning, bankReceiving;
        juce::StringArray settings;
        juce::Array<juce::uint16> editBuffer;
        std::vector<juce::MemoryBlock> banks;   // A to H, then the host's programs
    };

    Snapshot snapshot()
    {
        Snapshot s { state.midiChannel.load(), state.keyboardVelocity, state.selectedBank.load(),
                     state.selectedProgram.load(), state.hostProgram.load(), state.transferRunning.load(),
                     state.bankReceiving.load(), {}, editBuffer(), {} };

        {
            const juce::ScopedLock lock (state.settingsLock);
            s.settings = state.settings;
        }

        const juce::ScopedLock lock (state.programDataLock);

        for (auto* bank : state.banks)
            s.banks.push_back (bank->bankData);

        s.banks.push_back (state.editBank->bankData);
        return s;
    }

    void expectUnchanged (const Snapshot& before, const std::string& what)
    {
        const auto after = snapshot();
        EXPECT_EQ (after.channel, before.channel) << what;
        EXPECT_EQ (after.velocity, before.velocity) << what;
        EXPECT_EQ (after.bank, before.bank) << what;
        EXPECT_EQ (after.program, before.program) << what;
        EXPECT_EQ (after.hostProgram, before.hostProgram) << what;
        EXPECT_EQ (after.transferRunning, before.transferRunning) << what;
        EXPECT_EQ (after.bankReceiving, before.bankReceiving) << what;
        EXPECT_EQ (after.settings, before.settings) << what;
        EXPECT_EQ (after.editBuffer, before.editBuffer) << what;

        for (size_t bank = 0; bank < before.banks.size(); ++bank)
            EXPECT_TRUE (after.banks[bank] == before.banks[bank]) << what << ", bank " << bank;

        EXPECT_TRUE (takeSentToSynth().empty()) << what;

        // Nothing for the host but the end of whatever gesture the window's
        // controls held.
        juce::Array<float> values;
        juce::Array<int> indices;
        juce::Array<HandlerComp::PostOrigin> origins;
        state.handlerComp->takePending (values, indices, origins);
        origins.removeAllInstancesOf (HandlerComp::PostOrigin::panelGone);
        EXPECT_TRUE (origins.isEmpty()) << what;
    }

    // As the host does: the window and its hub are deleted, here from inside
    // whatever modal loop is running.
    void closeWindow() { hub.reset(); }

    // The next menu closes the window while it is open, and then reports
    // the choice the user makes in it.
    void closeWindowInNextMenu (int choice)
    {
        hub->showMenu = [this, choice] (juce::PopupMenu& menu, juce::Component*)
        {
            menusShown.push_back (HubMenus::describe (menu));
            closeWindow();
            return choice;
        };
    }

    // The same for the next file dialog, which then reports file.
    void closeWindowInNextDialog (const juce::File& file)
    {
        hub->fileMan->showDialog = [this, file] (const FileMan::DialogRequest& request)
        {
            dialogs.push_back (request);
            closeWindow();
            return file;
        };
    }

    void reportBankPanel (int code)
    {
        hub->bankPanel->panelCode = code;
        report (*hub->bankPanel);
    }

    void clickLcd (int zone)
    {
        auto& lcd = *hub->editorPanel->lcd;
        lcd.clickZone = zone;
        report (lcd);
    }

    juce::File homeFile (const char* name) const
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    }
};
} // namespace

TEST_F (ClosingTheWindow, whileAMenuIsOpenNothingItOffersHappens)
{
    struct Case
    {
        const char* what;
        std::function<void()> openFirst;   // what the user had open before
        int choice;                        // what the user picks once the window is gone
        std::function<void()> act;
    };

    auto openBankPanel = [this] { press (*hub->appBar->bankButton); };
    auto openWriteWindow = [this] { press (*hub->appBar->writeButton); };
    auto nothingOpen = [] {};

    const Case cases[] = {
        { "MIDI channel", nothingOpen, 5, [this] { report (*hub->appBar->channelLabel); } },
        { "EDIT: copy", nothingOpen, HubMenus::copyProgramId, [this] { press (*hub->appBar->editButton); } },
        { "FILE: load", nothingOpen, HubMenus::loadSingleProgramId, [this] { press (*hub->appBar->fileButton); } },
        { "FILE: save", nothingOpen, HubMenus::saveProgramId, [this] { press (*hub->appBar->fileButton); } },
        { "SEND: current", nothingOpen, HubMenus::sendCurrentPresetId, [this] { press (*hub->appBar->sendButton); } },
        { "SEND: automation", nothingOpen, HubMenus::sendAutomationId, [this] { press (*hub->appBar->sendButton); } },
        { "program display: program", nothingOpen, 1005, [this] { clickLcd (LCD_Comp::headerZone); } },
        { "program display: category", nothingOpen, 6, [this] { clickLcd (LCD_Comp::bottomZone); } },
        { "front panel value box", nothingOpen, 101, [this] { request (*hub->editorPanel->controls[32], ZelCont::valueBoxMenu); } },
        { "advanced value box", nothingOpen, 6, [this] { request (*hub->advancedPage->controls[10], ZelCont::valueBoxMenu); } },
        { "velocity box", nothingOpen, 128, [this] { request (hub->keyboard->velocityBox, ZelCont::valueBoxMenu); } },
        { "bank FILE: load", openBankPanel, 3, [this] { reportBankPanel (BankComp::fileMenuRequested); } },
        { "bank FILE: save", openBankPanel, 101, [this] { reportBankPanel (BankComp::fileMenuRequested); } },
        { "bank FILE: close", openBankPanel, 400, [this] { reportBankPanel (BankComp::fileMenuRequested); } },
        { "bank MIDI: receive", openBankPanel, 3, [this] { reportBankPanel (BankComp::midiMenuRequested); } },
        { "bank MIDI: transmit", openBankPanel, 102, [this] { reportBankPanel (BankComp::midiMenuRequested); } },
        { "bank PRESETS: factory", openBankPanel, 302, [this] { reportBankPanel (BankComp::presetsMenuRequested); } },
        { "bank PRESETS: initialize", openBankPanel, 1002, [this] { reportBankPanel (BankComp::presetsMenuRequested); } },
        { "bank panel category", openBankPanel, 6, [this] { reportBankPanel (BankComp::listRequested); } },
        { "grid category", openBankPanel, 6, [this] { reportGrid (ZelGridBase::categoryMenuRequested, 2, 5); } },
        { "grid program: paste", openBankPanel, HubMenus::gridPasteId, [this] { reportGrid (ZelGridBase::programMenuRequested, 2, 5); } },
        { "grid program: initialize", openBankPanel, HubMenus::gridInitializeId, [this] { reportGrid (ZelGridBase::programMenuRequested, 2, 5); } },
        { "write window category", openWriteWindow, 6, [this] { report (*hub->writeWindow->categoryButton); hub->writeWindow->dispatchPendingMessages(); } },
    };

    for (const auto& c : cases)
    {
        if (hub == nullptr)
            buildHub();

        // A copied program, so that paste has something to paste.
        hub->clipboard = std::make_unique<AutoBank> (0);
        hub->clipboard->Initialize_Bank();
        hub->clipboardValid = true;

        c.openFirst();
        hub->bankPanel->listMode = BankComp::categoryListing;   // the category button's menu
        takeSentToSynth();
        clearPosts();
        const auto before = snapshot();
        const auto menusBefore = menusShown.size();
        const auto dialogsBefore = dialogs.size();

        closeWindowInNextMenu (c.choice);
        c.act();

        ASSERT_EQ (menusShown.size(), menusBefore + 1) << c.what;
        EXPECT_EQ (hub, nullptr) << c.what;
        EXPECT_EQ (dialogs.size(), dialogsBefore) << c.what << ": no file dialog after the window went";
        expectUnchanged (before, c.what);
        EXPECT_EQ (state.listeners.size(), 0) << c.what;
    }
}

TEST_F (ClosingTheWindow, whileAFileDialogIsOpenNothingIsLoadedOrSaved)
{
    // A program file and a bank file the user could pick.
    const auto programFile = homeFile ("picked.tqp");
    {
        auto program = SimulatedSynth::testProgram (4, 4);
        const auto dump = SimulatedSynth::makeEditBufferDump (program);
        programFile.replaceWithData (dump.data(), dump.size());
    }

    const auto bankFile = homeFile ("picked.tqbn");
    {
        juce::MemoryOutputStream bytes;

        for (int slot = 0; slot < 128; ++slot)
        {
            const auto dump = SimulatedSynth::makeEditBufferDump (SimulatedSynth::testProgram (5, slot));
            bytes.write (dump.data(), dump.size());
        }

        bankFile.replaceWithData (bytes.getData(), bytes.getDataSize());
    }

    const auto savedFile = homeFile ("saved.tqp");

    struct Case
    {
        const char* what;
        bool bankPanel;
        int choice;
        juce::File picked;
        std::function<void()> act;
    };

    const Case cases[] = {
        { "FILE: load", false, HubMenus::loadSingleProgramId, programFile, [this] { press (*hub->appBar->fileButton); } },
        { "FILE: save", false, HubMenus::saveProgramId, savedFile, [this] { press (*hub->appBar->fileButton); } },
        { "bank FILE: load", true, 3, bankFile, [this] { reportBankPanel (BankComp::fileMenuRequested); } },
        { "bank FILE: save", true, 101, savedFile, [this] { reportBankPanel (BankComp::fileMenuRequested); } },
        { "grid program: load", true, HubMenus::gridLoadId, programFile, [this] { reportGrid (ZelGridBase::programMenuRequested, 2, 5); } },
        { "grid program: save", true, HubMenus::gridSaveId, savedFile, [this] { reportGrid (ZelGridBase::programMenuRequested, 2, 5); } },
    };

    for (const auto& c : cases)
    {
        if (hub == nullptr)
            buildHub();

        if (c.bankPanel)
            press (*hub->appBar->bankButton);

        takeSentToSynth();
        clearPosts();
        const auto before = snapshot();
        const auto dialogsBefore = dialogs.size();

        answerMenus ({ c.choice });
        closeWindowInNextDialog (c.picked);
        c.act();

        ASSERT_EQ (dialogs.size(), dialogsBefore + 1) << c.what;
        EXPECT_EQ (hub, nullptr) << c.what;
        expectUnchanged (before, c.what);
        EXPECT_FALSE (savedFile.exists()) << c.what;
    }
}

TEST_F (ClosingTheWindow, whileAMidiWindowMenuIsOpenNothingItOffersHappens)
{
    auto& second = environment.devices().addOutput ("Second Out");
    juce::ignoreUnused (second);

    // The output row, then (instrument build) the latency range.
    for (int menu = 0; menu < 2; ++menu)
    {
       #if QUILLO_CONTROL_BUILD
        if (menu == 1)
            break;
       #endif

        if (hub == nullptr)
            buildHub();

        // Opening it polls: the synthesizer's answer comes first.
        const int answers = synth.getCounts().answersSent;
        press (*hub->appBar->midiButton);
        ASSERT_NE (hub->midiWindow, nullptr);
        auto& window = *hub->midiWindow;
        ASSERT_TRUE (synth.waitForAnswers (answers + 1) && synth.toPlugin().waitUntilDelivered());
        takeSentToSynth();
        const auto before = snapshot();
        const auto portNames = state.savedPortNames;
        bool shown = false;

        auto closing = [this, &shown] (juce::PopupMenu&)
        {
            shown = true;
            closeWindow();
            return 3;   // "Second Out", or the LARGE range
        };

        if (menu == 0)
        {
            window.showMenu = closing;
            EXPECT_EQ (window.PopPorts (MIDI_Setup::outputRowCommand), -1);
        }
       #if ! QUILLO_CONTROL_BUILD
        else
        {
            auto& panel = window.latencyPanel;
            panel.showMenu = closing;
            panel.changeListenerCallback (&panel.rangeLabel);
        }
       #endif

        ASSERT_TRUE (shown) << "menu " << menu;
        EXPECT_EQ (hub, nullptr);

        // Whatever the window had posted would come now.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        expectUnchanged (before, menu == 0 ? "output row" : "latency range");
        EXPECT_EQ (state.savedPortNames, portNames);
        EXPECT_EQ (state.midiPorts->outputIndex.load(), 0);
    }
}

TEST_F (ClosingTheWindow, withTheHostProgramDialogOpenLeavesHostProgramChangesAndRenamesWorking)
{
    press (*hub->appBar->hostButton);
    ASSERT_NE (hub->hostProgramDialog, nullptr);
    ASSERT_TRUE (state.hostUpdatePanelOpen.load());

    closeWindow();
    EXPECT_FALSE (state.hostUpdatePanelOpen.load());

    // The host selects a program: it becomes the edit buffer and the synthesizer's.
    const auto slot5 = state.editBank->getSlotRecord (5);
    processor.setCurrentProgram (5);
    EXPECT_EQ (editBuffer(), slot5);
    EXPECT_TRUE (synth.waitUntil ([&] (const SimulatedSynth::State& s)
                                  { return s.editBuffer == SimulatedSynth::normalised (SimulatedSynth::toRecord (slot5)); }));

    // The host renames a program: it takes the name and is sent.
    processor.changeProgramName (6, "After The Window");
    EXPECT_EQ (state.editBank->get_ProgramName (6), "After The Window        ");
    EXPECT_EQ (processor.getCurrentProgram(), 6);
    EXPECT_TRUE (synth.waitUntil ([&] (const SimulatedSynth::State& s)
                                  { return s.editBuffer == SimulatedSynth::normalised (SimulatedSynth::toRecord (state.editBank->getSlotRecord (6))); }));

    // A dialog answered and then deleted while the next one is open leaves
    // the next one's flag alone.
    buildHub();
    press (*hub->appBar->hostButton);
    press (*hub->hostProgramDialog->cancelButton);
    EXPECT_FALSE (state.hostUpdatePanelOpen.load());
    press (*hub->appBar->hostButton);
    hub->timerCallback();   // deletes the answered dialog
    EXPECT_TRUE (state.hostUpdatePanelOpen.load());

    const auto editBefore = editBuffer();
    processor.setCurrentProgram (9);
    EXPECT_EQ (state.hostProgram.load(), 9);
    EXPECT_EQ (editBuffer(), editBefore) << "the open dialog follows the host instead";
}

//==============================================================================
// The real menus, with the framework's modal loop, in a window on the desktop
// (run under scripts/with-display.sh).
TEST (ClosingTheWindowOnTheDesktop, aMenuOpenWhenTheHostClosesTheWindowRunsNothingAfterIt)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    quillo::test::EngineTestEnvironment environment;
    QuilloAudioProcessor processor;
    auto& state = processor.midiCntrState;
    state.splashShown = true;

    auto pump = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); };

    struct Case
    {
        const char* what;
        std::function<juce::ChangeBroadcaster& (MainComp&)> sender;
    };

    const Case cases[] = {
        { "program display: category", [] (MainComp& hub) -> juce::ChangeBroadcaster&
          {
              hub.editorPanel->lcd->clickZone = LCD_Comp::bottomZone;
              return *hub.editorPanel->lcd;
          } },
        { "FILE", [] (MainComp& hub) -> juce::ChangeBroadcaster& { return *hub.appBar->fileButton; } },
        { "MIDI channel", [] (MainComp& hub) -> juce::ChangeBroadcaster& { return *hub.appBar->channelLabel; } },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<QuilloAudioProcessorEditor> editor (
            dynamic_cast<QuilloAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pump();

        const auto editBefore = [&]
        {
            const juce::ScopedLock lock (state.programDataLock);
            return state.editBank->patch;
        }();

        // Posted before the menu opens, so its loop delivers it: the host
        // closes the window, then the menu goes.
        bool closed = false;
        juce::MessageManager::callAsync ([&]
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
            closed = true;
            juce::PopupMenu::dismissAllActiveMenus();
        });

        auto& sender = c.sender (*editor->mainComp);
        sender.sendChangeMessage();
        sender.dispatchPendingMessages();
        pump();

        EXPECT_TRUE (closed) << c.what;
        EXPECT_EQ (state.listeners.size(), 0) << c.what;

        const juce::ScopedLock lock (state.programDataLock);
        EXPECT_EQ (state.editBank->patch, editBefore) << c.what;
    }
}

TEST_F (ClosingTheWindow, endsEveryNoteTheMouseHoldsOnThePiano)
{
    // F pressed, then a glide on to G: both sound when the host closes the
    // window, just as the glide reaches A, before the window has read it.
    const auto velocity = (uint8_t) state.keyboardVelocity;
    takeSentToSynth();
    takeNotesForHost();
    pressKey (5);
    glideToKey (7);
    const Bytes held { { 0x90, 53, velocity }, { 0x90, 55, velocity } };
    ASSERT_EQ (takeSentToSynth(), held);
    hub->keyboard->pianoPad.mouseDrag (mouseOnKey (9));

    closeWindow();

    const Bytes ended { { 0x90, 57, velocity }, { 0x80, 53, 0 }, { 0x80, 55, 0 }, { 0x80, 57, 0 } };
    EXPECT_EQ (takeSentToSynth(), ended);
    EXPECT_EQ (takeNotesForHost(), (Bytes { held[0], held[1], ended[0], ended[1], ended[2], ended[3] }));

    // The next window holds nothing, so a click there plays its own key alone.
    buildHub();
    const auto& piano = hub->keyboard->pianoPad;

    for (int key = 0; key < PianoPad::numNoteStates; ++key)
        ASSERT_TRUE (piano.noteStates[key] == 0 && ! piano.heldByMouse[(size_t) key]) << "key " << key;

    pressKey (9);
    releaseMouseAt (9);
    EXPECT_EQ (takeSentToSynth(), (Bytes { { 0x90, 57, velocity }, { 0x80, 57, 0 } }));
}

TEST_F (ClosingTheWindow, endsEveryHostGestureAPanelControlHoldsAndSpringsBackWhatTheReleaseWould)
{
    // A shortcut or a window switch closes the window while the mouse holds
    // a control, or just after it let go of a knob, whose release reports
    // 100 ms late: the host's gesture of each of its parameters ends. A
    // control that springs back when let go (the pitch wheel, the touch
    // surface) does so: the synthesizer and the host get its centre, once.
    using HostValues = std::vector<std::pair<int, float>>;

    struct Case
    {
        const char* what;
        std::vector<int> hostIndices;
        std::function<void (MainComp&)> hold;
        Bytes centreSent = {};          // what the synthesizer gets as the window goes
        HostValues centreToHost = {};   // and the host
    };

    const auto holdTheTouchSurface = [] (MainComp& window)
    {
        auto& touch = *window.editorPanel->touchSurface;
        touch.mouseDown (mouseAt (touch, 120.0f, 86.0f));
        touch.xControl.dispatchPendingMessages();
        touch.mouseDrag (mouseAt (touch, 150.0f, 40.0f));
        touch.xControl.dispatchPendingMessages();
        touch.yControl.dispatchPendingMessages();
    };

    const HostValues touchCentre { { 52, 64.0f / 127.0f }, { 53, 64.0f / 127.0f } };

    const Case cases[] = {
        { "a knob held", { 15 }, [] (MainComp& window)
          {
              auto& cutoff = *window.editorPanel->controls[32];
              cutoff.mouseDown (mouseAt (cutoff, 30.0f, 30.0f));
              cutoff.mouseDrag (mouseAt (cutoff, 45.0f, 30.0f));
              cutoff.dispatchPendingMessages();
          } },
        { "a knob let go 20 ms before", { 15 }, [] (MainComp& window)
          {
              auto& cutoff = *window.editorPanel->controls[32];
              cutoff.mouseDown (mouseAt (cutoff, 30.0f, 30.0f));
              cutoff.mouseDrag (mouseAt (cutoff, 45.0f, 30.0f));
              cutoff.mouseUp (mouseAt (cutoff, 45.0f, 30.0f));
              cutoff.dispatchPendingMessages();
          } },
        { "the touch surface held", { 52, 53 }, holdTheTouchSurface, {}, touchCentre },
        { "the touch surface held, X and Y assigned", { 52, 53 }, [&] (MainComp& window)
          {
              window.midiCntrState->touchCcNumbers[0].store (12);
              window.midiCntrState->touchCcNumbers[1].store (13);
              holdTheTouchSurface (window);
          },
          { { 0xB0, 12, 64 }, { 0xB0, 13, 64 } }, touchCentre },
        { "the pitch wheel held bent", { MidiCntrState::pitchBendHostParameter }, [] (MainComp& window)
          {
              auto& wheel = window.keyboard->pitchWheel;
              wheel.mouseDown (mouseAt (wheel, 15.0f, 60.0f));
              wheel.mouseDrag (mouseAt (wheel, 15.0f, 30.0f));
              wheel.dispatchPendingMessages();
          },
          // As every move of the wheel: from the wheel, then as the host's value takes effect.
          { { 0xE0, 0, 64 }, { 0xE0, 0, 64 } }, { { MidiCntrState::pitchBendHostParameter, 8192.0f / 16383.0f } } },
        { "an envelope editor held", { 25, 26 }, [] (MainComp& window)
          {
              // The volume envelope's sustain segment: decay and sustain.
              auto& envelope = *window.advancedPage->volumeEnvelope;
              const float x = (envelope.pointX[2] + envelope.pointX[3]) / 2.0f, y = envelope.pointY[2];
              envelope.mouseDown (mouseAt (envelope, x, y));
              envelope.mouseDrag (mouseAt (envelope, x + 15.0f, y - 15.0f));
              envelope.dispatchPendingMessages();

              for (int word = 41; word < 45; ++word)
                  window.editorPanel->controls[word]->dispatchPendingMessages();
          } },
    };

    for (const auto& c : cases)
    {
        if (hub == nullptr)
            buildHub();

        c.hold (*hub);
        passAutomationToHost();
        takeSentToSynth();
        host.events.clear();

        closeWindow();
        passAutomationToHost();
        processor.timerCallback();

        for (const int index : c.hostIndices)
        {
            int ends = 0;

            for (const auto& e : host.events)
                ends += e.index == index && e.kind == 'e' ? 1 : 0;

            EXPECT_EQ (ends, 1) << c.what << ", parameter " << index;
        }

        HostValues toHost;

        for (const auto& e : host.events)
            if (e.kind == 'v')
                toHost.emplace_back (e.index, e.value);

        EXPECT_EQ (toHost, c.centreToHost) << c.what;
        EXPECT_EQ (takeSentToSynth(), c.centreSent) << c.what;
    }
}

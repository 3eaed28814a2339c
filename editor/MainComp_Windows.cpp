/*
 * Opens and closes the hub's child windows and overlays through one switch on a window id. It
 * keeps a visibility flag for each window and runs ResizePanels wherever the layout changes. Each
 * window is built only once: a second open request while it exists changes nothing. Once built,
 * the window is added, raised above the other always-on-top children, and given the hub as change
 * listener (on itself or on its buttons). Config_MIDI handles the MIDI window's commands: it
 * records the chosen port names, reopens ports and saves the settings. show_Scan starts and stops
 * the connection-check panel, which closing the about overlay also ends.
 */
#include "editor/MainComp.h"

// Window switching: the one switch that opens and closes the write window,
// the about overlay, the bank panel, the MIDI window, the keyboard strip, the
// advanced page and the host-program dialog; the MIDI window's commands; the
// connection check.

namespace
{
    // Brings a child in front of the other always-on-top children.
    void bringToFront (juce::Component& child)
    {
        // Toggling the flag off and then on is what reorders the child within the always-on-top
        // layer.
        child.setAlwaysOnTop (false);
        child.setAlwaysOnTop (true);
    }

    // Lists the port layer's available input (isInput true) or output devices in the layer's
    // order, so list index k matches device index k in open_Device.
    juce::StringArray deviceNames (MIDI_PORTS_Control& ports, bool isInput)
    {
        juce::StringArray names;

        for (const auto& device : ports.getPortLayer().getAvailableDevices (isInput))
            names.add (device.name);

        return names;
    }
}

void MainComp::Show_Window (int windowId, bool show, int param)
{
    auto& state = *midiCntrState;

    switch (windowId)
    {
        case writeWindowId:
        {
            // The flag follows the request even when the window already exists.
            writeWindowVisible = show;

            if (! show)
            {
                retire (writeWindow);
                break;
            }

            // A repeated open keeps the existing dialog and whatever the user has entered in it.
            if (writeWindow != nullptr)
                break;

            // Bank H (or a bank beyond it) is no destination: the dialog
            // then proposes the same program of bank A.
            const int selectedBank = state.selectedBank.load();
            const int bank = MidiCntrState::isStoredBank (selectedBank) ? selectedBank : 0;

            writeWindow = std::make_unique<WriteSnd> (bank, state.selectedProgram.load(),
                                                      editBufferCategory(), editBufferName());
            writeWindow->setBounds (0, topBarHeight, getWidth(), panelHeight);
            addChildComponent (*writeWindow);
            // The grid gets numStoredBanks banks of contents before its repaint, so it draws them
            // from the start.
            copyBanksInto (*writeWindow->grid, MidiCntrState::numStoredBanks);
            writeWindow->grid->repaint();
            bringToFront (*writeWindow);

            // The hub listens to each of the four broadcasters separately: the dialog, OK, Cancel
            // and the display.
            for (juce::ChangeBroadcaster* part : std::initializer_list<juce::ChangeBroadcaster*> {
                     writeWindow.get(), writeWindow->okButton.get(), writeWindow->cancelButton.get(), writeWindow->lcd.get() })
                part->addChangeListener (this);

            // Shown only after every listener is attached and the layout below follows.
            writeWindow->setVisible (true);
            ResizePanels();
            break;
        }

        case aboutWindowId:
        {
            aboutVisible = show;

            if (show)
            {
                // A repeated show keeps the close timer that is already running.
                if (aboutPanel != nullptr)
                    break;

                aboutPanel = std::make_unique<AboutPanel>();
                aboutPanel->StartCloseTimer (param);
                addChildComponent (*aboutPanel);
                aboutPanel->setBounds (getLocalBounds());
                aboutPanel->setAlwaysOnTop (true);
                aboutPanel->addChangeListener (this);
                // The overlay takes keyboard focus only when the hub is on screen.
                aboutPanel->enterModalState (isShowing());
                break;
            }

            if (aboutPanel != nullptr)
            {
                // The teardown order is: stop the timer, leave the modal state, then retire. If no
                // overlay exists, all three steps are skipped.
                if (aboutPanel->timerRunning)
                    aboutPanel->stopTimer();

                aboutPanel->exitModalState (0);
                retire (aboutPanel);
            }

            // Closing the about overlay also ends a running connection check.
            if (state.scanMode.load())
            {
                // The flag is cleared before the panel goes, so nothing reads scan mode as on
                // while the panel is gone.
                state.scanMode.store (false);
                retire (scanPanel);
            }

            break;
        }

        case bankPanelWindowId:
        {
            bankPanelVisible = show;
            // The LED mirrors useLoadedData on every show or hide; toggleState is written
            // directly, so it is repainted by hand.
            bankPanel->useLoadedDataLed.toggleState = useLoadedData;
            bankPanel->useLoadedDataLed.repaint();
            bankPanel->setVisible (show);

            // The bank panel and the advanced page are never shown together.
            if (advancedVisible)
            {
                advancedVisible = false;
                editorPanel->setVisible (true);
                advancedPage->setVisible (false);
            }

            // The layout runs after both visibility changes, so it sees the final set of panels.
            ResizePanels();

            if (show)
            {
                // The panel lists only the banks the plug-in keeps: while the
                // synthesizer is on bank H (or beyond), it shows bank A with
                // no program selected.
                const int bank = state.selectedBank.load();

                if (MidiCntrState::isStoredBank (bank))
                {
                    const int program = state.selectedProgram.load();
                    Set_Bank_PRG (BankComp::bankListing, bank);
                    // The row is selected before scrolling, so the current program ends up visible
                    // and highlighted.
                    bankPanel->grid.selectedRow = program;
                    bankPanel->grid.scrollToRow (program);
                }
                else
                {
                    Set_Bank_PRG (BankComp::bankListing, 0);
                }
            }

            break;
        }

        case midiWindowId:
            show_MIDI (show);
            break;

        case keyboardWindowId:
            keyboardVisible = show;
            // The strip is raised even when it is being hidden.
            bringToFront (*keyboard);
            keyboard->setVisible (show);
            ResizePanels();
            break;

        case advancedWindowId:
            // The advanced page cannot open over the bank panel; closing always works.
            if (bankPanelVisible && show)
                break;

            // The editor panel is visible exactly when the advanced page is not.
            advancedVisible = show;
            editorPanel->setVisible (! show);
            advancedPage->setVisible (show);
            ResizePanels();
            break;

        case hostProgramWindowId:
        {
            // The shared flag is written before the early break. A close request therefore clears
            // it, although the dialog itself stays until showUPHOST_Act.
            state.hostUpdatePanelOpen.store (show);

            // Only the dialog's own buttons close it (showUPHOST_Act).
            if (! show || hostProgramDialog != nullptr)
                break;

            // The dialog is built from a fresh scratch copy of the edit bank, at the hub's size,
            // with param passed through.
            copyToScratch (*state.editBank);
            hostProgramDialog = std::make_unique<UpdHostCont> (getWidth(), getHeight(), param, *scratch);

            addChildComponent (*hostProgramDialog);
            bringToFront (*hostProgramDialog);
            hostProgramDialog->okButton->addChangeListener (this);
            hostProgramDialog->cancelButton->addChangeListener (this);
            // Paired with releaseOpenFlag in showUPHOST_Act.
            hostProgramDialog->holdOpenFlag (state.hostUpdatePanelOpen);
            hostProgramDialog->enterModalState (isShowing());
            break;
        }

        default:
            break;
    }
}

// Ends the host-program dialog. For a valid slot, a copy of the edit buffer is first written into
// that slot of the edit bank; an invalid number writes nothing. The flag is cleared either way; an
// existing dialog then releases it, leaves its modal state and is retired.
void MainComp::showUPHOST_Act (int program)
{
    auto& state = *midiCntrState;

    if (AutoBank::isValidSlot (program))
        writeSlot (*state.editBank, program, copyEditBuffer());

    state.hostUpdatePanelOpen.store (false);

    if (hostProgramDialog != nullptr)
    {
        hostProgramDialog->releaseOpenFlag();
        hostProgramDialog->exitModalState (0);
        retire (hostProgramDialog);
    }
}

// Runs for each host-program notice. It does nothing without an open dialog or for an invalid
// slot; otherwise it refreshes the scratch copy so the dialog shows that program from the current
// bank.
void MainComp::followHostProgram (int program)
{
    if (hostProgramDialog == nullptr || ! AutoBank::isValidSlot (program))
        return;

    copyToScratch (*midiCntrState->editBank);
    hostProgramDialog->ShowProgram (program, *scratch);
}

//==============================================================================
void MainComp::show_MIDI (bool show)
{
    auto& state = *midiCntrState;
    auto& ports = *state.midiPorts;

    if (! show)
    {
        midiWindowVisible = false;
        // The port settings go through ReadWritePorts(1) on every close, before the window is
        // retired.
        state.ReadWritePorts (1);
        retire (midiWindow);
        return;
    }

    if (midiWindow != nullptr)
        return;

    midiWindowVisible = true;
    midiWindow = std::make_unique<MIDI_Setup>();
    addChildComponent (*midiWindow);
    midiWindow->addChangeListener (this);

    // The lists as the devices are now: a device plugged in since shows.
    ports.inputNames = deviceNames (ports, true);
    ports.outputNames = deviceNames (ports, false);
    // The fresh name lists are stored in the ports before SetPorts reads them.
    midiWindow->SetPorts (ports);
    midiWindow->SetClockSend (state.clockSend.load());

    bringToFront (*midiWindow);
    placeMidiWindow();

   #if ! QUILLO_CONTROL_BUILD
    // The latency panel is filled and listened to only outside the control build.
    midiWindow->latencyPanel.SetLatencyData (state);
    midiWindow->latencyPanel.addChangeListener (this);
   #endif

    midiWindow->setVisible (true);

    // So the status line can show that the synthesizer answers.
    state.getPOLL();
}

void MainComp::placeMidiWindow()
{
    if (midiWindow == nullptr)
        return;

    const int w = getWidth();
    // jmax keeps h at least 1 when the hub is no taller than the top bar.
    const int h = juce::jmax (1, getHeight() - topBarHeight);
    // fit is the largest scale at which the panel, with a margin on each side, fits both ways. For
    // example, w 1000, h 500, margin 10 and a panel of 490 x 240 give min(980/490, 480/240) = 2.0.
    const float fit = juce::jmin ((float) (w - 2 * midiPanelMargin) / (float) midiWindow->panelWidth,
                                  (float) (h - 2 * midiPanelMargin) / (float) midiWindow->panelHeight);

    // The scale never drops below minimumScale, even if the panel then overflows the area.
    const float scale = juce::jmax (minimumScale, fit);
    placeDrawnSmaller (*midiWindow, { 0, topBarHeight }, sizeCovering (w, h, scale), scale);
}

void MainComp::Config_MIDI (int command, int value)
{
    auto& state = *midiCntrState;
    auto& ports = *state.midiPorts;

    // Every handled command ends with a poll and a settings save; unknown commands do neither.
    auto pollAndSave = [&state]
    {
        state.getPOLL();
        state.ReadWriteIni (1);
    };

    auto choosePort = [&] (bool isInput)
    {
        const auto names = deviceNames (ports, isInput);
        // Entry 0 holds the input's name and entry 1 the output's. The array grows with empty
        // strings until the entry exists.
        const int nameIndex = isInput ? 0 : 1;

        while (state.savedPortNames.size() <= nameIndex)
            state.savedPortNames.add ({});

        // Value 0 saves the "none" name, and value k from 1 to names.size() saves names[k - 1].
        // Any other value leaves the saved name as it was.
        if (value == 0)
            state.savedPortNames.set (nameIndex, MIDI_Setup::noPortName);
        else if (value >= 1 && value <= names.size())
            state.savedPortNames.set (nameIndex, names[value - 1]);

        // The port open so far closes first, so "NONE" silences it: nothing
        // more goes out (or comes in) until the user chooses a port again.
        const bool isOpen = isInput ? ports.inputOpen.load() : ports.outputOpen.load();

        // A port is closed only when it is open and its index is not negative.
        if (const int open = isInput ? ports.inputIndex.load() : ports.outputIndex.load(); isOpen && open >= 0)
            ports.closeDevice (isInput, open);

        if (value >= 1)
        {
            // The device list is refreshed so index value - 1 refers to the same device the menu
            // showed.
            ports.updateDeviceList (isInput);
            state.open_Device (isInput, value - 1);
        }

        // The open state is read after the attempt, so a port that failed to open shows as closed.
        if (midiWindow != nullptr)
            midiWindow->ShowPort (isInput, value, isInput ? ports.inputOpen.load() : ports.outputOpen.load());
    };

    switch (command)
    {
        case MIDI_Setup::okCommand:
            // The flag is cleared before the save and close; show_MIDI(false) clears it again.
            midiWindowVisible = false;
            pollAndSave();
            show_MIDI (false);
            break;

        case MIDI_Setup::clockCommand:
           #if ! QUILLO_CONTROL_BUILD
            // Value 1 turns the clock on; anything else turns it off. In the control build this
            // command only polls and saves.
            state.clockSend.store (value == 1);
            state.setSettingsEntry (clockSetting, value == 1 ? "1" : "0");
           #endif
            pollAndSave();
            break;

        case MIDI_Setup::inputRowCommand:
            choosePort (true);
            pollAndSave();
            break;

        case MIDI_Setup::thirdRowCommand:
            pollAndSave();
            break;

        case MIDI_Setup::outputRowCommand:
            choosePort (false);
            pollAndSave();
            break;

        default:
            break;
    }
}

//==============================================================================
void MainComp::show_Scan (bool on)
{
    // The flag is stored before either branch, so turning scan off clears it even when no panel
    // exists.
    midiCntrState->scanMode.store (on);

    if (! on)
    {
        retire (scanPanel);
        return;
    }

    if (scanPanel != nullptr)
        return;

    // Of no size while it polls: it is seen only when it gives advice.
    scanPanel = std::make_unique<MIDI_scan> (midiCntrState);
    addChildComponent (*scanPanel);
    scanPanel->setBounds (0, 0, 0, 0);
    // The advice is placed from the hub's width while the panel itself has no size.
    scanPanel->placeAdvice (getWidth());
    scanPanel->addChangeListener (this);
    scanPanel->setAlwaysOnTop (true);
    scanPanel->setVisible (true);
    // Polling starts last, once the panel has its listener and is visible.
    scanPanel->StartPolling();
}

#include "editor/MainComp.h"

// Control dispatch: every report of a child reaches changeListenerCallback,
// which finds the sender among the children it knows, in a fixed order, and
// hands the report to its handler. Then the handlers of the synthesizer's
// controls: front panel, advanced page, envelopes, touch surface, wheels,
// velocity box and the on-screen piano.

namespace
{
    constexpr int velocityMenuCode = ZelCont::valueBoxMenu;
}

void MainComp::changeListenerCallback (juce::ChangeBroadcaster* sender)
{
    // A menu shown by a handler runs the message loop: more reports may
    // arrive before this one returns, and the host may close the window.
    const HubGuard hub (this);
    ++dispatchDepth;
    dispatch (sender);

    if (hub != nullptr)
        --dispatchDepth;
}

void MainComp::dispatch (juce::ChangeBroadcaster* sender)
{
    if (sender == nullptr || editorPanel == nullptr || advancedPage == nullptr || keyboard == nullptr
        || appBar == nullptr || bankPanel == nullptr)
        return;

    auto& state = *midiCntrState;

    // Rows 1 and 2: a control of the front panel or the advanced page, found
    // by its own id. Control 16 of the advanced page is hidden and not dispatched.
    if (auto* control = dynamic_cast<ZelCont*> (sender))
    {
        const int id = control->paramId;

        if (id >= FrontPanelTable::firstShownId && id <= FrontPanelTable::lastShownId
            && editorPanel->controls[id] == control)
        {
            ZelContAct (control);
            return;
        }

        if (((id >= 0 && id <= 15) || (id >= 67 && id <= 113)) && advancedPage->controls[id] == control)
        {
            ZelContAdv (control);
            return;
        }
    }

    // Rows 3 to 10: the keyboard strip, the envelope editors, the touch surface.
    if (sender == &keyboard->pianoPad)                { PianoPad_playing (keyboard->pianoPad); return; }
    if (sender == &keyboard->modWheel)                { WheelMd_playing (keyboard->modWheel.value); return; }
    if (sender == &keyboard->pitchWheel)              { WheelPb_playing (keyboard->pitchWheel.value); return; }
    if (sender == &keyboard->glideSwitch)             { ZelContAct (&keyboard->glideSwitch); return; }
    if (sender == &keyboard->releaseSwitch)           { ZelContAct (&keyboard->releaseSwitch); return; }
    if (sender == &keyboard->velocityBox)             { NoteVel_playing (&keyboard->velocityBox); return; }
    if (sender == advancedPage->filterEnvelope)       { ZelEnvAct (advancedPage->filterEnvelope); return; }
    if (sender == advancedPage->volumeEnvelope)       { ZelEnvAct (advancedPage->volumeEnvelope); return; }

    auto& touch = *editorPanel->touchSurface;

    if (sender == &touch.xControl) { ZelContTouch (0, touch.xControl.pendingValue, touch.xControl.changeCode); return; }
    if (sender == &touch.yControl) { ZelContTouch (1, touch.yControl.pendingValue, touch.yControl.changeCode); return; }

    // Row 11: the top bar's buttons.
    for (auto* button : { appBar->fileButton, appBar->editButton, appBar->recvButton, appBar->sendButton,
                          appBar->prefButton, appBar->advancedButton, appBar->aboutButton, appBar->writeButton,
                          appBar->bankButton, appBar->midiButton, appBar->hostButton })
    {
        if (sender == button)
        {
            ZelButAct (button->buttonId);
            return;
        }
    }

    // Rows 12 to 16.
    if (sender == appBar->lockLed)             { appBar->locked = appBar->lockLed->toggleState; return; }
    if (sender == advancedPage->okButton)      { Show_Window (advancedWindowId, ! advancedVisible, 0); return; }
    if (sender == appBar->channelLabel)        { MidiChannelMenu(); return; }

    if (sender == appBar.get())
    {
        if (appBar->changeCode == AppBar::timerTick)
            AppTimerCallback();

        return;
    }

    if (sender == editorPanel->lcd)            { ZelLabAct (editorPanel->lcd->clickZone); return; }

    // Rows 17 to 19: the MIDI window, its latency panel, the about overlay.
    if (midiWindow != nullptr)
    {
        if (sender == midiWindow.get())
        {
            if (midiWindowVisible)
                Config_MIDI (midiWindow->command, midiWindow->commandValue);

            return;
        }

       #if ! QUILLO_CONTROL_BUILD
        if (sender == &midiWindow->latencyPanel)
        {
            if (midiWindowVisible)
                state.SetSyncModes (midiWindow->latencyPanel.rangeId, midiWindow->latencyPanel.values);

            return;
        }
       #endif
    }

    if (aboutPanel != nullptr && sender == aboutPanel.get())
    {
        Show_Window (aboutWindowId, ! aboutVisible, 0);
        return;
    }

    // Row 20: the overlay's CANCEL button ends the transfer. Other senders
    // that report while the overlay is up (the connection check's answer
    // among them) go on to their own rows.
    if (progressBar != nullptr && sender == progressBar->cancelButton)
    {
        hideProgressBar();
        return;
    }

    // Rows 21 to 23: the bank panel, only while it is shown.
    if (sender == &bankPanel->grid)
    {
        if (bankPanelVisible)
            ZelBankAct (&bankPanel->grid);

        return;
    }

    if (sender == &bankPanel->okButton)
    {
        if (bankPanelVisible)
            ZelButAct (bankButtonId);

        return;
    }

    if (sender == bankPanel.get())
    {
        if (! bankPanelVisible)
            return;

        switch (bankPanel->panelCode)
        {
            case BankComp::listRequested:
                if (bankPanel->listMode == BankComp::bankListing)
                    Set_Bank_PRG (BankComp::bankListing, bankPanel->listBank);
                else
                    CategoryPopup (bankPanelCaller, 0, 0);
                break;

            case BankComp::presetsMenuRequested:  BankPopupPresets(); break;
            case BankComp::useLoadedDataChanged:  useLoadedData = bankPanel->useLoadedDataLed.toggleState; break;
            case BankComp::fileMenuRequested:     BankPopupFILE (0); break;
            case BankComp::midiMenuRequested:     BankPopupMIDI (0); break;
            default: break;
        }

        return;
    }

    // Rows 24 to 27: the write window, only while it is open.
    if (writeWindow != nullptr && writeWindowVisible)
    {
        if (sender == writeWindow->okButton.get())
        {
            const auto& display = *writeWindow->lcd;
            WriteProgram (display.programName, display.category, display.bankNumber, display.programNumber);
            Show_Window (writeWindowId, false, 0);
            return;
        }

        if (sender == writeWindow->cancelButton.get())
        {
            Show_Window (writeWindowId, false, 0);
            return;
        }

        if (sender == writeWindow.get())
        {
            if (writeWindow->actionCode == WriteSnd::categoryMenuRequested)
                CategoryPopup (writeGridCaller, 0, 0);

            return;
        }

        if (sender == writeWindow->lcd.get())
        {
            if (writeWindow->lcd->clickZone == LCD_Comp::bottomZone)
                CategoryPopup (writeDisplayCaller, 0, 0);
            else if (writeWindow->lcd->clickZone == LCD_Comp::nameZone)
                writeWindow->ChangeName (writeWindow->lcd->programName);

            return;
        }
    }

    // Rows 28 and 29: the host-program dialog's buttons share an id; the
    // sender tells them apart.
    if (hostProgramDialog != nullptr && state.hostUpdatePanelOpen.load())
    {
        if (sender == hostProgramDialog->cancelButton.get())
        {
            showUPHOST_Act (-1);
            return;
        }

        if (sender == hostProgramDialog->okButton.get())
        {
            showUPHOST_Act (hostProgramDialog->hostProgram);
            return;
        }
    }

    // Row 30: the connection check.
    if (scanPanel != nullptr && sender == scanPanel.get() && state.scanMode.load())
        show_Scan (false);
}

//==============================================================================
void MainComp::ZelContAct (ZelCont* control)
{
    int code = control->changeCode;

    if (code == ZelCont::valueBoxMenu)
    {
        const int chosen = ParameterMenus (control->displayCode, control->minValue, control->maxValue);

        if (chosen < 0)
            return;

        control->pendingValue = chosen;
        code = ZelCont::valueRequest;
    }

    // The press and the release hold the host's gesture open between them.
    if (code == ZelCont::gestureStart || code == ZelCont::gestureEnd)
    {
        midiCntrState->panelGesture (control->paramId, code == ZelCont::gestureStart);
        return;
    }

    if (code != ZelCont::valueRequest && code != ZelCont::switchToggle && code != ZelCont::wheelStep)
        return;

    UpdateContAct (control, control->pendingValue);

    // The clamped value ValueChanged has just taken; the host's answer sends
    // the controllers to the synthesizer.
    midiCntrState->PARAMETER_CHANGE (control->paramId, control->currentValue);
}

void MainComp::UpdateContAct (ZelCont* control, int value)
{
    control->ValueChanged (value, ParDes::SndParDes (control->displayCode, value));
    showOnEnvelope (control->paramId, value);
}

void MainComp::showOnEnvelope (int paramId, int value)
{
    if (advancedPage == nullptr || paramId < filterEnvelopeFirstWord || paramId > volumeEnvelopeFirstWord + 3)
        return;

    const bool filter = paramId < volumeEnvelopeFirstWord;
    auto& envelope = filter ? *advancedPage->filterEnvelope : *advancedPage->volumeEnvelope;
    float* stages[] = { &envelope.attack, &envelope.decay, &envelope.sustain, &envelope.release };
    *stages[paramId - (filter ? filterEnvelopeFirstWord : volumeEnvelopeFirstWord)] = (float) value;
    envelope.PaintMeP();
    envelope.repaint();
}

void MainComp::ZelContAdv (ZelCont* control)
{
    int value = 0;

    if (control->changeCode == ZelCont::valueBoxMenu)
    {
        value = ParameterMenus (control->displayCode, control->minValue, control->maxValue);

        if (value < 0)
            return;

        control->pendingValue = value;
    }
    else if (control->changeCode == ZelCont::valueRequest)
    {
        value = control->pendingValue;
    }
    else
    {
        return;
    }

    UpdateContAct (control, value);

    // Advanced-page words are not host parameters: the edit buffer changes
    // here and goes to the synthesizer whole.
    const int p = control->paramId;

    if (p >= 0 && p <= 200)
    {
        const auto word = (juce::uint16) (p >= 17 && p <= 45 ? control->currentValue << 8 : control->currentValue);
        const juce::ScopedLock lock (midiCntrState->programDataLock);
        auto& patch = midiCntrState->editBank->patch;

        if (p < patch.size())
            patch.set (p, word);
        else
            patch.add (word);
    }

    TransmitBuffer();
}

void MainComp::ZelEnvAct (Envel* envelope)
{
    const int code = envelope->changeCode;
    const int firstWord = envelope->envelopeIndex == 0 ? filterEnvelopeFirstWord : volumeEnvelopeFirstWord;

    // The press holds the host's gesture of each stage its handle moves open
    // until the release, however long the hand rests; the release ends every
    // one the editor holds.
    if (code == Envel::gestureStart || code == Envel::gestureEnd)
    {
        for (int i = 0; i < 4; ++i)
            if (code == Envel::gestureEnd || Envel::movesStage (envelope->activePoint, i))
                midiCntrState->panelGesture (firstWord + i, code == Envel::gestureStart);

        return;
    }

    if (code != Envel::valuesChanged)
        return;

    const float stages[] = { envelope->attack, envelope->decay, envelope->sustain, envelope->release };

    // Each changed stage takes the front panel's ordinary road, so it is
    // shown there and sent as host automation.
    for (int i = 0; i < 4; ++i)
    {
        auto& target = *editorPanel->controls[firstWord + i];
        target.pendingValue = juce::jlimit (target.minValue, target.maxValue, (int) stages[i]);

        if (target.pendingValue != target.currentValue)
        {
            target.changeCode = ZelCont::valueRequest;
            target.sendChangeMessage();
        }
    }
}

void MainComp::ZelContTouch (int axis, int value, int changeCode)
{
    auto& state = *midiCntrState;

    // The surface reports its press and release through its X holder: a
    // touch holds both of its values' gestures open.
    if (axis == 0 && (changeCode == ZelCont::gestureStart || changeCode == ZelCont::gestureEnd))
    {
        for (int word = MidiCntrState::firstTouchPatchParam; word < MidiCntrState::firstTouchPatchParam + 2; ++word)
            state.panelGesture (word, changeCode == ZelCont::gestureStart);

        return;
    }

    if (changeCode != ZelCont::valueRequest || (axis != 0 && axis != 1))
        return;

    const int word = MidiCntrState::firstTouchPatchParam + axis;
    const int host = state.patchToHost[word];
    state.handlerComp->SendParam (host, (float) value / (float) state.paramMax[host]);
}

void MainComp::WheelMd_playing (float value)
{
    auto& state = *midiCntrState;
    const int v = (int) value;
    constexpr int modWheelParameter = MidiCntrState::firstControllerHostParameter + 1;

    if (state.playToHost)
        state.handlerComp->SendParam (modWheelParameter, (float) v / (float) state.paramMax[modWheelParameter]);

    state.midiPorts->Send_CC (state.midiChannel.load(), 1, v);
}

void MainComp::WheelPb_playing (float value)
{
    auto& state = *midiCntrState;
    const int v = (int) value << 7;
    constexpr int pitchBend = MidiCntrState::pitchBendHostParameter;

    if (state.playToHost)
        state.handlerComp->SendParam (pitchBend, (float) v / (float) state.paramMax[pitchBend]);

    state.midiPorts->Send_PitchBend (state.midiChannel.load(), v);
}

void MainComp::NoteVel_playing (ZelCont* velocityBox)
{
    int value = 0;

    if (velocityBox->changeCode == ZelCont::valueRequest)
    {
        value = velocityBox->pendingValue;
    }
    else if (velocityBox->changeCode == velocityMenuCode)
    {
        auto menu = HubMenus::velocityMenu();
        value = HubMenus::velocityFromId (runMenu (menu));

        if (value < 0)
            return;

        velocityBox->pendingValue = value;
    }
    else
    {
        return;
    }

    velocityBox->ValueChanged (value, juce::String (value));
    midiCntrState->keyboardVelocity = value;
}

//==============================================================================
void MainComp::PianoPad_playing (PianoPad& piano)
{
    auto& state = *midiCntrState;
    const int channel = juce::jlimit (1, 16, state.midiChannel.load());

    if (piano.changeCode == PianoPad::noteOn)
    {
        const int note = state.keyboardNoteOffset + piano.keyIndex;

        if (note <= 127)
            playKeyboardNote ((juce::uint8) (0x90 + channel - 1), note, juce::jlimit (0, 127, state.keyboardVelocity));
    }
    else if (piano.changeCode == PianoPad::allNotesOff)
    {
        endMouseNotes();
    }
}

void MainComp::endMouseNotes()
{
    if (keyboard == nullptr)
        return;

    const auto& state = *midiCntrState;
    const int channel = juce::jlimit (1, 16, state.midiChannel.load());

    // Only what the mouse played ends here; a note the synthesizer or the
    // host holds ends with its own note-off.
    for (int k = 0; k < PianoPad::numNoteStates; ++k)
    {
        if (! keyboard->pianoPad.releaseMouseKey (k))
            continue;

        const int note = state.keyboardNoteOffset + k;

        if (note <= 127)
            playKeyboardNote ((juce::uint8) (0x80 + channel - 1), note, 0);
    }
}

void MainComp::playKeyboardNote (juce::uint8 status, int note, int velocity)
{
    auto& state = *midiCntrState;
    const juce::uint8 bytes[] = { status, (juce::uint8) note, (juce::uint8) velocity };

    if (state.playToHost)
    {
        const juce::ScopedLock lock (state.stateLock);
        const auto now = (int) juce::Time::getMillisecondCounter();
        state.hostMidiOut.addEvent (bytes, 3, now);

        // Notes the host has not taken within half a second are stale.
        const auto first = (juce::int64) state.hostMidiOut.getFirstEventTime();
        const auto cutoff = (juce::int64) now - 500;

        if (first < cutoff)
            state.hostMidiOut.clear ((int) first, (int) (cutoff - first));
    }

    if (state.midiChannel.load() <= 16 && state.midiPorts->outputOpen.load())
        state.midiPorts->sendShort (bytes, 3, MIDI_PORTS_Control::nowMs());
}

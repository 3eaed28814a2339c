/*
 * Moves update codes from the engine to the screen. Producers on any thread call handle_Update,
 * which only raises an atomic flag. The message thread then drains the queued codes, either at
 * once through an async update or at the timer's next tick. Each code carries a kind in its bits
 * from 18 up and a 7- or 8-bit payload, and is routed to the keyboard, wheels, touch read-out,
 * status text, progress bar or bank list. Display_Program redraws every control from a single
 * locked copy of the edit buffer.
 */
#include "editor/MainComp.h"

// Engine updates: the hand-over of update codes from the engine's threads,
// their drain on the message thread, and the program display.

namespace
{
    constexpr juce::uint32 kindOf (juce::uint32 code) { return MidiCntrState::updateCodeKind (code); }
    // hi7/lo7 split a 14-bit payload, and hi8/lo8 split a 16-bit one. For example, note 60 at
    // velocity 100 arrives as 60 << 7 | 100 = 7780: hi7 gives 60 and lo7 gives 100.
    constexpr int hi7 (juce::uint32 code) { return (int) ((code >> 7) & 0x7F); }
    constexpr int lo7 (juce::uint32 code) { return (int) (code & 0x7F); }
    constexpr int hi8 (juce::uint32 code) { return (int) ((code >> 8) & 0xFF); }
    constexpr int lo8 (juce::uint32 code) { return (int) (code & 0xFF); }

    // Each kind spans 1 << 18 codes. The state range runs from the note-off kind through the
    // bank-received kind, and the host range covers the host controller through host pitch-bend
    // kinds.
    constexpr juce::uint32 firstStateCode = MidiCntrState::UPD_SYNTH_NOTE_OFF << 18;           // 0x200000
    constexpr juce::uint32 lastStateCode = ((MidiCntrState::UPD_BANK_RECEIVED + 1) << 18) - 1; // 0x67FFFF
    constexpr juce::uint32 firstHostCode = MidiCntrState::UPD_HOST_CONTROLLER << 18;           // 0x800000
    constexpr juce::uint32 lastHostCode = ((MidiCntrState::UPD_HOST_PITCH_BEND + 1) << 18) - 1; // 0x8FFFFF

    // Ties the drain's split point to the engine's own constant, so the two cannot drift apart
    // without a build error.
    static_assert (firstHostCode == MidiCntrState::firstHostUpdateCode);

    constexpr const char* onlineText = "TARV TALISAR ON-LINE";
    constexpr const char* offlineText = "OFF-LINE";
    constexpr int midiLedMs = 200;
}

//==============================================================================
// The audio thread queues codes too, so the producers' side only sets a flag:
// posting a message would take the message queue's lock and may allocate.
// The message thread's own updates are shown at once; the others at the
// timer's next look, at most updatePollMs later.
void MainComp::handle_Update (MidiCntrState*)
{
    updatesWaiting.store (true);

    // Checked for null so that a call made while no message manager exists creates none. Only a
    // call made on the message thread posts the async update.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread())
        triggerAsyncUpdate();
}

void MainComp::handleAsyncUpdate()
{
    drainUpdateCodes();
}

void MainComp::timerCallback()
{
    // Retired windows are deleted only when no dispatch is on the stack. A handler's menu runs the
    // message loop, so this timer can fire while a report is still being handled, and deleting a
    // window then could destroy the sender in use.
    if (dispatchDepth == 0)
        deleteRetiredWindows();

    if (updatesWaiting.load())
        drainUpdateCodes();
}

void MainComp::deleteRetiredWindows()
{
    retiredWindows.clear();
}

void MainComp::drainUpdateCodes()
{
    // Cleared before taking, so a code queued during the drain is seen at the next look.
    updatesWaiting.store (false);

    // A member array reused on every drain: clearQuick keeps its storage, so the drain does not
    // allocate again.
    drainedCodes.clearQuick();
    midiCntrState->takeUpdateCodes (drainedCodes);

    for (const auto code : drainedCodes)
    {
        // 0x7FFFFF is one below firstHostCode. Codes in the gap above lastStateCode go to
        // Update_From_State, whose range check drops them.
        if (code > 0x7FFFFF)
            Update_From_Host (code);
        else
            Update_From_State (code);
    }

    drainedCodes.clearQuick();
}

//==============================================================================
void MainComp::Update_From_State (juce::uint32 code)
{
    // Both handlers check their own range and the children they touch, so a code arriving before
    // the panel is built is dropped.
    if (code < firstStateCode || code > lastStateCode || keyboard == nullptr || editorPanel == nullptr)
        return;

    auto& state = *midiCntrState;

    switch (kindOf (code))
    {
        case MidiCntrState::UPD_SYNTH_NOTE_OFF:
            // The note is in the low 7 bits; subtracting keyboardNoteOffset turns it into a key
            // index of the on-screen piano.
            keyboard->pianoPad.NoteOFF_Rec (lo7 (code) - state.keyboardNoteOffset);
            break;

        case MidiCntrState::UPD_SYNTH_NOTE_ON:
            // The note is in the high field and the velocity in the low one, as in the 7780
            // example above.
            keyboard->pianoPad.NoteON_Rec (hi7 (code) - state.keyboardNoteOffset, lo7 (code));
            break;

        case MidiCntrState::UPD_SYNTH_CONTROLLER:
        {
            const int controller = hi7 (code), value = lo7 (code);

            // Controllers 0 and 1 both move the mod wheel.
            if (controller == 0 || controller == 1)
            {
                showWheel (keyboard->modWheel, value);
                break;
            }

            if (controller == 32)
                break;

            // In this order: a number given to two touch values moves the first.
            for (int touch = 0; touch < 4; ++touch)
            {
                // The first touch value whose controller number matches takes the value. Touches 0
                // and 1 also move the cross-hair, while 2 and 3 are only stored and captioned.
                if (controller == state.touchCcNumbers[(size_t) touch].load())
                {
                    editorPanel->touchReadout->CaptionNum (value, touch);
                    showTouchValue (touch, value, touch < 2);
                    break;
                }
            }

            break;
        }

        case MidiCntrState::UPD_PITCH_BEND:
            showWheel (keyboard->pitchWheel, hi7 (code));
            break;

        case MidiCntrState::UPD_PARAM_VALUE:
        {
            // An 8-bit split, so a parameter value can reach 255 here, unlike the 7-bit controller
            // values.
            const int param = hi8 (code), value = lo8 (code);

            // Front-panel ids go to their controls; words 67 and 68 go to the keyboard's release
            // and glide switches.
            if (param >= FrontPanelTable::firstShownId && param <= FrontPanelTable::lastShownId)
                UpdateContAct (editorPanel->controls[param], value);
            else if (param == 67)
                UpdateContAct (&keyboard->releaseSwitch, value);
            else if (param == 68)
                UpdateContAct (&keyboard->glideSwitch, value);
            else if (param == MidiCntrState::firstTouchPatchParam)
            {
                // X shows in the read-out's first cell without its prefix and
                // without showing the row.
                editorPanel->touchReadout->Caption (juce::String (value), 0);
                showTouchValue (0, value, true);
            }
            else if (param > MidiCntrState::firstTouchPatchParam && param <= MidiCntrState::firstTouchPatchParam + 3)
            {
                // Touch index is 1 to 3; only index 1 moves the cross-hair, along the Y axis.
                const int touch = param - MidiCntrState::firstTouchPatchParam;
                editorPanel->touchReadout->CaptionNum (value, touch);
                showTouchValue (touch, value, touch < 2);
            }

            break;
        }

        case MidiCntrState::UPD_EDIT_BUFFER_LOADED:
            Display_Program();
            break;

        case MidiCntrState::UPD_SYNTH_ONLINE:
            setStatus (onlineText);
            break;

        case MidiCntrState::UPD_POLL_SENT:
            setStatus (offlineText);
            break;

        case MidiCntrState::UPD_SYSEX_RECEIVED:
            // Lights the MIDI LED and starts its timer with a period of midiLedMs.
            editorPanel->midiLed->lit = true;
            editorPanel->midiLed->startTimer (midiLedMs);
            editorPanel->midiLed->repaint();
            break;

        case MidiCntrState::UPD_BANK_RECEIVE_ENDED:
            // The engine ended the receive itself. An end code from an earlier
            // run, drained while another one is under way, ends nothing.
            if (! midiCntrState->transferRun->isActive())
                hideProgressBar();
            break;

        case MidiCntrState::UPD_BANK_RECEIVE_PROGRESS:
        {
            if (progressBar == nullptr)
                break;

            // Hands both 8-bit payload fields to showTransferStep.
            showTransferStep (hi8 (code), lo8 (code));
            break;
        }

        case MidiCntrState::UPD_PROGRAM_STORED:
        case MidiCntrState::UPD_BANK_RECEIVED:
            // Lists the bank again with the panel's current mode and bank, so a stored or received
            // program shows at once.
            if (bankPanel != nullptr)
                Set_Bank_PRG (bankPanel->listMode, bankPanel->listBank);
            break;

        default:
            break;
    }
}

void MainComp::Update_From_Host (juce::uint32 code)
{
    if (code < firstHostCode || code > lastHostCode || keyboard == nullptr || editorPanel == nullptr)
        return;

    auto& state = *midiCntrState;

    switch (kindOf (code))
    {
        case MidiCntrState::UPD_HOST_NOTE_ON:
            keyboard->pianoPad.NoteON_Rec (hi7 (code) - state.keyboardNoteOffset, lo7 (code));
            break;

        case MidiCntrState::UPD_HOST_NOTE_OFF:
            keyboard->pianoPad.NoteOFF_Rec (lo7 (code) - state.keyboardNoteOffset);
            break;

        case MidiCntrState::UPD_HOST_PITCH_BEND:
            showWheel (keyboard->pitchWheel, hi7 (code));
            break;

        case MidiCntrState::UPD_HOST_CONTROLLER:
        {
            const int controller = hi7 (code), value = lo7 (code);

            // Controllers 0 and 32 from the host are ignored; controller 1 moves the mod wheel.
            if (controller == 0 || controller == 32)
                break;

            if (controller == 1)
            {
                showWheel (keyboard->modWheel, value);
                break;
            }

            // Host controllers only show in the read-out: they move neither
            // the cross-hair nor the touch values.
            if (controller == state.touchCcNumbers[0].load())
                editorPanel->touchReadout->Caption ("*" + juce::String (controller) + " | " + juce::String (value), 0);
            else
                for (int touch = 1; touch < 4; ++touch)
                    if (controller == state.touchCcNumbers[(size_t) touch].load())
                    {
                        editorPanel->touchReadout->CaptionNum (value, touch);
                        break;
                    }

            break;
        }

        default:
            break;
    }
}

//==============================================================================
void MainComp::showWheel (WheelCnt& wheel, int value)
{
    // Clamps to the wheel's range before comparing, so a repeated or out-of-range value causes no
    // repaint when the shown value is already the limit.
    const int v = (int) juce::jlimit (wheel.minValue, wheel.maxValue, (float) value);

    if ((float) v == wheel.value)
        return;

    wheel.value = (float) v;
    wheel.frameIndex = WheelCnt::frameFor (wheel.value);
    wheel.repaint();
}

void MainComp::showTouchValue (int touchIndex, int value, bool moveCross)
{
    // Stored in the state even when the cross-hair stays put.
    midiCntrState->touchValues[(size_t) touchIndex].store (value);

    if (! moveCross)
        return;

    auto& surface = *editorPanel->touchSurface;
    // -1 leaves the other axis where it was.
    surface.crossVisible = true;

    if (touchIndex == 0)
        surface.Set_TS_XY (value, -1);
    else
        surface.Set_TS_XY (-1, value);
}

void MainComp::setStatus (const juce::String& text)
{
    if (appBar != nullptr)
        appBar->SetStatusText (text);

    // The MIDI window shows the status only while it is visible.
    if (midiWindowVisible && midiWindow != nullptr)
        midiWindow->SetStatus (text);
}

//==============================================================================
void MainComp::forceShow (ZelCont& control, int value)
{
    // -1 first, so that ValueChanged never skips the text.
    control.currentValue = -1;
    control.ValueChanged (value, ParDes::SndParDes (control.displayCode, value));
}

void MainComp::Display_Program()
{
    if (editorPanel == nullptr || advancedPage == nullptr || keyboard == nullptr)
        return;

    auto& state = *midiCntrState;
    // One copy taken under the lock; every control below reads from it without holding the lock.
    const auto words = copyEditBuffer();
    const int category = words[AutoBank::categoryWord];
    scratch->patch = words;

    editorPanel->lcd->Set_LCD (state.selectedBank.load(), state.selectedProgram.load(), category,
                               scratch->PatchGetName(), Category (category));

    // These controller numbers are what Update_From_State and Update_From_Host later match
    // incoming controllers against, so they change with each loaded program.
    for (size_t touch = 0; touch < 4; ++touch)
        state.touchCcNumbers[touch].store (words[MidiCntrState::touchControllerWords[touch]]);

    editorPanel->touchSurface->xCcNumber = words[MidiCntrState::touchControllerWords[0]];
    editorPanel->touchSurface->yCcNumber = words[MidiCntrState::touchControllerWords[1]];

    // Every control of the panel shows a new value: the panel is drawn
    // again as a whole, over one copy of its skin, rather than as fifty
    // areas, each cut out of the panel's kept drawing.
    editorPanel->repaint();

    // Words 17 to 45 hold their value in the high byte.
    for (int id = FrontPanelTable::firstShownId; id <= FrontPanelTable::lastShownId; ++id)
        forceShow (*editorPanel->controls[id], id <= 45 ? words[id] >> 8 : words[id]);

    // Advanced words 0 to 15 are shown as whole words, with no byte shift.
    for (int id = 0; id <= 15; ++id)
        forceShow (*advancedPage->controls[id], words[id]);

    for (auto [envelope, firstWord] : { std::pair (advancedPage->filterEnvelope, filterEnvelopeFirstWord),
                                        std::pair (advancedPage->volumeEnvelope, volumeEnvelopeFirstWord) })
    {
        // Envelope stages are held in the high byte: a word of 0x4000 gives a stage of 64.
        envelope->attack = (float) (words[firstWord] >> 8);
        envelope->decay = (float) (words[firstWord + 1] >> 8);
        envelope->sustain = (float) (words[firstWord + 2] >> 8);
        envelope->release = (float) (words[firstWord + 3] >> 8);
        envelope->PaintMeP();
        envelope->repaint();
    }

    // Starts at 69 because words 67 and 68 belong to the keyboard switches set below.
    for (int id = 69; id <= 113; ++id)
        forceShow (*advancedPage->controls[id], words[id]);

    forceShow (keyboard->glideSwitch, words[68]);
    forceShow (keyboard->releaseSwitch, words[67]);
}


/*
 * Drives the hub's child components through the fixture's request, report, press and mouse
 * helpers, then checks where each report lands. The places checked are the recorded host events,
 * the handler component's pending indices and values, the edit buffer, the bytes sent to the
 * synthesizer and the host's MIDI buffer. Host automation only appears after passAutomationToHost,
 * and gesture timeouts only after processor.timerCallback. Because of this, several tests pump
 * both before asserting. Tests that loop over cases clear the host's events or drain the sent
 * bytes first, so each assertion sees only that case's traffic.
 */
#include "HubFixture.h"

// The hub's dispatch of its children's reports: the front panel's road to the
// host and the synthesizer, value menus, advanced-page edits as whole dumps,
// envelope drags, the on-screen keyboard's notes, the wheels and the velocity
// box.

using quillo::test::HubFixture;

namespace
{
// An empty subclass, so these tests get their own suite name while sharing HubFixture's hub,
// state, host and synthesizer.
class MainCompDispatch : public HubFixture {};
}

TEST_F (MainCompDispatch, aFrontPanelKnobDragReachesTheHostAndTheSynthesizer)
{
    auto& cutoff = *hub->editorPanel->controls[32];   // Filter Cutoff, host parameter 15

    // A gesture start carries no value, so the host has nothing recorded for parameter 15 yet.
    request (cutoff, ZelCont::gestureStart);
    passAutomationToHost();
    EXPECT_TRUE (host.valuesOf (15).empty());

    // The value request sets the control's value and its text, which comes from SndParDes with the
    // control's display code.
    request (cutoff, ZelCont::valueRequest, 201);
    EXPECT_EQ (cutoff.currentValue, 201);
    EXPECT_EQ (cutoff.text, ParDes::SndParDes (cutoff.displayCode, 201));

    passAutomationToHost();
    // The host gets the value normalised to 0..1, 201 / 255 ≈ 0.788, and its first event is the
    // gesture begin 'b', sent along with that first value.
    EXPECT_EQ (host.valuesOf (15), std::vector<float> { 201.0f / 255.0f });
    EXPECT_EQ (host.events.front().kind, 'b');
    // The synthesizer's edit word keeps the value in its high byte: 201 << 8 = 51456.
    EXPECT_TRUE (synth.waitForEditWord (32, 201 << 8));
    EXPECT_EQ (editBuffer()[32], 201 << 8);

    request (cutoff, ZelCont::gestureEnd);
    passAutomationToHost();
    EXPECT_EQ (host.events.back().kind, 'e');
    // The gesture end adds 'e' but no second value.
    EXPECT_EQ (host.valuesOf (15).size(), 1u);
}

TEST_F (MainCompDispatch, oneDragIsOneHostGestureHoweverLongTheKnobIsHeldStill)
{
    // Keeps only the begin and end events ('b', 'e') for one host index and drops the 'v' value
    // events, so each case can be checked as one open or closed gesture.
    const auto gestures = [this] (int index)
    {
        std::vector<char> kinds;

        for (const auto& e : host.events)
            if (e.index == index && e.kind != 'v')
                kinds.push_back (e.kind);

        return kinds;
    };

    // The mouse held still for longer than the gesture timer.
    const auto pause = [this]
    {
        // Pumps automation first, then runs the processor's timer, so the timer sees everything
        // posted so far.
        passAutomationToHost();
        processor.timerCallback();
    };

    // Each case lists the host indices it touches, a drag that leaves the mouse down, and the
    // release that ends it.
    struct Case
    {
        const char* name;
        std::vector<int> hostIndices;
        std::function<void()> drag;      // the press, and moves with pauses between them
        std::function<void()> release;
    };

    auto& cutoff = *hub->editorPanel->controls[32];   // host parameter 15
    auto& touch = *hub->editorPanel->touchSurface;    // X and Y: 52 and 53
    auto& envelope = *hub->advancedPage->filterEnvelope;
    auto& attack = *hub->editorPanel->controls[37];   // the envelope's attack: 20

    // Dispatches at once so the drag's queued report is handled before the next step.
    const auto moveCutoff = [&] (float x)
    {
        cutoff.mouseDrag (mouseAt (cutoff, x, 30.0f));
        cutoff.dispatchPendingMessages();
    };

    const auto moveOnTouch = [&] (float x, float y)
    {
        touch.mouseDrag (mouseAt (touch, x, y));
        touch.xControl.dispatchPendingMessages();
        touch.yControl.dispatchPendingMessages();
    };

    // Keeps y at the attack peak's height so only the attack moves. It dispatches on both the
    // envelope and front-panel control 37, because the envelope's report becomes a request on that
    // control.
    const auto moveAttack = [&] (float x)
    {
        envelope.mouseDrag (mouseAt (envelope, x, envelope.pointY[1]));
        envelope.dispatchPendingMessages();
        attack.dispatchPendingMessages();
    };

    const Case cases[] = {
        { "Filter Cutoff", { 15 },
          [&]
          {
              request (cutoff, ZelCont::gestureStart);

              for (const int v : { 11, 40, 41 })
              {
                  request (cutoff, ZelCont::valueRequest, v);
                  pause();
              }
          },
          [&] { request (cutoff, ZelCont::gestureEnd); } },
        { "Touch X", { 52 },
          [&]
          {
              request (touch.xControl, ZelCont::gestureStart);

              for (const int v : { 11, 40, 41 })
              {
                  request (touch.xControl, ZelCont::valueRequest, v);
                  pause();
              }
          },
          [&] { request (touch.xControl, ZelCont::gestureEnd); } },

        // The mouse on the panel's own controls.
        { "the envelope editor's attack, with a pause", { 20 },
          [&]
          {
              // Setting attack and repainting places pointX[1] at the new peak, so the press below
              // lands on it.
              envelope.attack = 100.0f;
              envelope.PaintMeP();
              const float peak = envelope.pointX[1];
              envelope.mouseDown (mouseAt (envelope, peak, envelope.pointY[1]));
              moveAttack (peak + 15.0f);
              pause();
              moveAttack (peak + 30.0f);
              pause();
          },
          [&]
          {
              envelope.mouseUp (mouseAt (envelope, envelope.pointX[1], envelope.pointY[1]));
              letTheLateReleaseCome (envelope);
          } },
        { "the touch surface, moved before its press was read", { 52, 53 },
          [&]
          {
              // The press is not dispatched before the move, so the touch surface's first handled
              // report is already a move.
              touch.mouseDown (mouseAt (touch, 120.0f, 86.0f));
              moveOnTouch (150.0f, 40.0f);
              pause();
              moveOnTouch (180.0f, 30.0f);
              pause();
          },
          [&]
          {
              touch.mouseUp (mouseAt (touch, 180.0f, 30.0f));
              touch.xControl.dispatchPendingMessages();
              touch.yControl.dispatchPendingMessages();
          } },
        { "a knob grabbed again before its release was reported", { 15 },
          [&]
          {
              // Release and a new press follow each other before anything is dispatched; the host
              // must still see one open gesture on 15, not an end and a new begin.
              cutoff.mouseDown (mouseAt (cutoff, 30.0f, 30.0f));
              moveCutoff (40.0f);
              cutoff.mouseUp (mouseAt (cutoff, 40.0f, 30.0f));
              cutoff.mouseDown (mouseAt (cutoff, 40.0f, 30.0f));
              moveCutoff (50.0f);
              pause();

              // As long as the first release would have taken to report.
              letTheLateReleaseCome (cutoff);
              pause();
              moveCutoff (60.0f);
              pause();
          },
          [&]
          {
              cutoff.mouseUp (mouseAt (cutoff, 60.0f, 30.0f));
              letTheLateReleaseCome (cutoff);
          } },
    };

    for (const auto& c : cases)
    {
        // Clearing here makes the check below count only this case's drag.
        host.events.clear();
        c.drag();

        // The mouse is still down, so each of the host's gestures stays open.
        for (const int index : c.hostIndices)
            EXPECT_EQ (gestures (index), std::vector<char> { 'b' }) << c.name << ", parameter " << index;

        // The release, the automation pump and the timer all run before the check, so a late 'e'
        // has time to arrive.
        host.events.clear();
        c.release();
        passAutomationToHost();
        processor.timerCallback();

        for (const int index : c.hostIndices)
            EXPECT_EQ (gestures (index), std::vector<char> { 'e' }) << c.name << ", parameter " << index;
    }

    // The synthesizer's knobs have no press or release: the pause ends theirs.
    host.events.clear();
    // Incoming controller messages from the synthesizer have no press or release. After the timer
    // pass, parameter 15 must show exactly one begin and one end.
    state.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 19, 30));
    state.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 51, 0));
    passAutomationToHost();
    processor.timerCallback();
    EXPECT_EQ (gestures (15), (std::vector<char> { 'b', 'e' }));
}

TEST_F (MainCompDispatch, switchesWheelStepsAndValueMenusTakeTheOrdinaryRoad)
{
    // One row per control and change code, with the menu answer used only by value menus.
    struct Case
    {
        int id;
        int changeCode;
        int pendingValue;
        int menuAnswer;      // for code 99; 0 dismisses
        int expectedValue;   // -1: the control keeps its value and nothing is posted
    };

    const Case cases[] = {
        { 61, ZelCont::switchToggle, 1, 0, 1 },      // Osc 1 on/off
        { 17, ZelCont::wheelStep, 90, 0, 90 },       // LFO Rate
        { 46, ZelCont::valueBoxMenu, 0, 3, 2 },      // LFO Sync: the third of four items
        { 46, ZelCont::valueBoxMenu, 0, 0, -1 },     // dismissed
        { 47, 12, 3, 0, -1 },                        // a code nothing answers
    };

    for (const auto& c : cases)
    {
        auto& control = *hub->editorPanel->controls[c.id];
        const int before = control.currentValue;
        const auto textBefore = control.text;
        clearPosts();

        // The answer is queued before the request, because the request itself opens the menu.
        if (c.changeCode == ZelCont::valueBoxMenu)
            answerMenus ({ c.menuAnswer });

        request (control, c.changeCode, c.pendingValue);

        // A negative expectation means nothing changes: the value, the text and the pending host
        // posts all stay as they were.
        if (c.expectedValue < 0)
        {
            EXPECT_EQ (control.currentValue, before) << "control " << c.id;
            EXPECT_EQ (control.text, textBefore) << "control " << c.id;
            EXPECT_TRUE (state.handlerComp->pendingIndices.isEmpty()) << "control " << c.id;
            continue;
        }

        EXPECT_EQ (control.currentValue, c.expectedValue) << "control " << c.id;
        ASSERT_EQ (state.handlerComp->pendingIndices.size(), 1) << "control " << c.id;
        // The host index is the control id minus 17, e.g. LFO Rate (17) → 0 and Osc 1 on/off (61)
        // → 44.
        EXPECT_EQ (state.handlerComp->pendingIndices[0], c.id - 17);
        // The posted value is normalised by that index's maximum, e.g. 90 / paramMax[0] for LFO
        // Rate.
        EXPECT_FLOAT_EQ (state.handlerComp->pendingValues[0],
                         (float) c.expectedValue / (float) state.paramMax[c.id - 17]);
    }

    // The value menu lists every value of the control's range with its text.
    const auto& items = menusShown.front();
    ASSERT_EQ (items.size(), 4);
    EXPECT_EQ (items[2].id, 3);
    EXPECT_EQ (items[2].text, ParDes::SndParDes (hub->editorPanel->controls[46]->displayCode, 2));
}

TEST_F (MainCompDispatch, anAdvancedPageEditGoesToTheSynthesizerAsOneEditBufferDump)
{
    auto& control = *hub->advancedPage->controls[10];
    // Drains earlier traffic so only this test's sends are counted.
    takeSentToSynth();

    // A wheel step does nothing on this page.
    request (control, ZelCont::wheelStep, 3);
    EXPECT_TRUE (takeSentToSynth().empty());

    // Answer 6 decodes to value 5, the value the edit buffer word must hold.
    answerMenus ({ 6 });
    request (control, ZelCont::valueBoxMenu);
    EXPECT_EQ (editBuffer()[10], 5);

    const auto sent = takeSentToSynth();
    ASSERT_EQ (sent.size(), 1u);
    // The whole edit buffer goes out as one 149-byte message with 0x02 at byte 4, and no host
    // automation is posted for this page.
    EXPECT_EQ (sent[0].size(), 149u);
    EXPECT_EQ (sent[0][4], 0x02);
    EXPECT_TRUE (state.handlerComp->pendingIndices.isEmpty());
    EXPECT_TRUE (synth.waitForEditWord (10, 5));
}

TEST_F (MainCompDispatch, anEnvelopeDragFeedsTheFrontPanelsControlsOnTheirOrdinaryRoad)
{
    auto& envelope = *hub->advancedPage->filterEnvelope;
    auto& attack = *hub->editorPanel->controls[37];
    auto& decay = *hub->editorPanel->controls[38];
    const int decayBefore = decay.currentValue;

    // 130.7 reaches the attack control as 130, and decay is set to its current value so it counts
    // as unchanged.
    envelope.attack = 130.7f;
    envelope.decay = (float) decayBefore;
    // The envelope report only leaves a pending value request on control 37; the value is set once
    // that control dispatches.
    envelope.changeCode = Envel::valuesChanged;
    report (envelope);

    EXPECT_EQ (attack.pendingValue, 130);
    EXPECT_EQ (attack.changeCode, ZelCont::valueRequest);
    attack.dispatchPendingMessages();
    EXPECT_EQ (attack.currentValue, 130);
    // Host index 20 is control 37 minus 17.
    ASSERT_EQ (state.handlerComp->pendingIndices, juce::Array<int> { 20 });

    // Unchanged stages send nothing.
    EXPECT_EQ (decay.currentValue, decayBefore);

    // A gesture report of the envelope is not a value.
    envelope.attack = 20.0f;
    // A gesture-end report carries no value, so the attack's pending value stays 130 even though
    // the envelope now says 20.
    envelope.changeCode = Envel::gestureEnd;
    report (envelope);
    EXPECT_EQ (attack.pendingValue, 130);
}

TEST_F (MainCompDispatch, keyboardNotesReachTheHostBufferAndTheSynthesizersPort)
{
    auto& piano = hub->keyboard->pianoPad;
    takeSentToSynth();

    // Reports a note-on for one screen key through the piano's change code and key index.
    auto noteOn = [&] (int key)
    {
        piano.changeCode = PianoPad::noteOn;
        piano.keyIndex = key;
        report (piano);
    };

    // Copies the host MIDI buffer under the state lock, then clears it so each call returns only
    // new notes.
    auto hostNotes = [&]
    {
        std::vector<std::vector<uint8_t>> notes;
        const juce::ScopedLock lock (state.stateLock);

        for (const auto metadata : state.hostMidiOut)
            notes.emplace_back (metadata.data, metadata.data + metadata.numBytes);

        state.hostMidiOut.clear();
        return notes;
    };

    // Key 80 plus the offset of 48 is note 128: dropped on both roads.
    noteOn (80);
    EXPECT_TRUE (hostNotes().empty());
    EXPECT_TRUE (takeSentToSynth().empty());

    // Key 20 + offset 48 = note 68, sent as 0x90 (note-on, channel 1) with the box's velocity 90
    // on both roads.
    state.keyboardVelocity = 90;
    noteOn (20);
    const std::vector<std::vector<uint8_t>> noteOn68 { { 0x90, 68, 90 } };
    EXPECT_EQ (hostNotes(), noteOn68);
    EXPECT_EQ (takeSentToSynth(), noteOn68);

    // All the mouse's notes off, on channel 16.
    state.midiChannel.store (16);

    // Marks keys 0 and 5 as sounding and held by the mouse, so all-notes-off has two notes to end.
    for (int key : { 0, 5 })
    {
        piano.noteStates.set (key, 127);
        piano.heldByMouse[(size_t) key] = true;
    }

    piano.changeCode = PianoPad::allNotesOff;
    report (piano);

    // 0x8F is a note-off on channel 16; notes 48 and 53 are keys 0 and 5 plus the offset.
    const std::vector<std::vector<uint8_t>> offs { { 0x8F, 48, 0 }, { 0x8F, 53, 0 } };
    EXPECT_EQ (hostNotes(), offs);
    EXPECT_EQ (takeSentToSynth(), offs);
    EXPECT_EQ (piano.noteStates[0], 0);
    EXPECT_EQ (piano.noteStates[5], 0);
    EXPECT_FALSE (piano.heldByMouse[0]);
}

TEST_F (MainCompDispatch, aNoteTheSynthesizerHoldsSurvivesAClickOnTheScreenKeyboard)
{
    auto& piano = hub->keyboard->pianoPad;

    // The player holds note 72 on the synthesizer's own keys.
    synth.sendNoteOn (72, 100);
    ASSERT_TRUE (showWhatTheSynthesizerSent());
    // The screen key is indexed by note minus the keyboard offset; the synthesizer's own note
    // lights it.
    ASSERT_GT (piano.noteStates[72 - state.keyboardNoteOffset], 0);
    takeSentToSynth();

    // One click on the screen's F (key 5, note 53).
    pressKey (5);
    releaseMouseAt (5);

    // A click sends a note-on with the box's velocity and then a note-off with velocity 0.
    const Bytes played { { 0x90, 53, (uint8_t) state.keyboardVelocity }, { 0x80, 53, 0 } };
    EXPECT_EQ (takeSentToSynth(), played);
    // The screen click ends only its own note; key 72 stays lit for the synthesizer.
    EXPECT_GT (piano.noteStates[72 - state.keyboardNoteOffset], 0);

    // Its own note-off ends it.
    synth.sendNoteOff (72);
    ASSERT_TRUE (showWhatTheSynthesizerSent());
    EXPECT_EQ (piano.noteStates[72 - state.keyboardNoteOffset], 0);
}

TEST_F (MainCompDispatch, aKeyTheMouseHoldsIsEndedByTheMouseWhateverTheSynthesizerPlaysOnIt)
{
    // The synthesizer plays the very note the mouse holds (its own keys or
    // its sequencer): before the mouse lets go, or starting under the mouse
    // and outlasting it.
    struct Case
    {
        const char* what;
        bool synthEndsBeforeTheRelease;
    };

    // The two orders in which the synthesizer's note on key 53 can end relative to the mouse's
    // release.
    const Case cases[] = { { "synthesizer's note inside the mouse's", true },
                           { "synthesizer's note outlasting the mouse's", false } };

    auto& piano = hub->keyboard->pianoPad;
    const auto velocity = (uint8_t) state.keyboardVelocity;
    const int fKey = 5, gKey = 7;                         // notes 53 and 55
    const Bytes mouseF { { 0x90, 53, velocity }, { 0x80, 53, 0 } };

    for (const auto& c : cases)
    {
        takeSentToSynth();
        takeNotesForHost();

        // The mouse presses F first; then the synthesizer plays the same note 53 at velocity 100.
        pressKey (fKey);
        synth.sendNoteOn (53, 100);
        ASSERT_TRUE (showWhatTheSynthesizerSent()) << c.what;

        if (c.synthEndsBeforeTheRelease)
        {
            synth.sendNoteOff (53);
            ASSERT_TRUE (showWhatTheSynthesizerSent()) << c.what;
        }

        // The key stays down while the mouse holds it.
        EXPECT_GT (piano.noteStates[fKey], 0) << c.what;
        releaseMouseAt (fKey);

        EXPECT_EQ (takeSentToSynth(), mouseF) << c.what;
        EXPECT_FALSE (piano.heldByMouse[(size_t) fKey]) << c.what;
        // After the release, the key stays lit only when the synthesizer still holds its note.
        EXPECT_EQ (piano.noteStates[fKey] > 0, ! c.synthEndsBeforeTheRelease)
            << c.what << ": the key shows what the synthesizer still holds";

        if (! c.synthEndsBeforeTheRelease)
        {
            synth.sendNoteOff (53);
            ASSERT_TRUE (showWhatTheSynthesizerSent()) << c.what;
            EXPECT_EQ (piano.noteStates[fKey], 0) << c.what;
        }

        // The host hears both players' notes, each ended.
        const Bytes heardByHost = c.synthEndsBeforeTheRelease
                                    ? Bytes { mouseF[0], { 0x90, 53, 100 }, { 0x80, 53, 0 }, mouseF[1] }
                                    : Bytes { mouseF[0], { 0x90, 53, 100 }, mouseF[1], { 0x80, 53, 0 } };
        EXPECT_EQ (takeNotesForHost(), heardByHost) << c.what;

        // The next click elsewhere plays that key alone.
        pressKey (gKey);
        releaseMouseAt (gKey);
        EXPECT_EQ (takeSentToSynth(), (Bytes { { 0x90, 55, velocity }, { 0x80, 55, 0 } })) << c.what;
        EXPECT_EQ (takeNotesForHost(), (Bytes { { 0x90, 55, velocity }, { 0x80, 55, 0 } })) << c.what;
    }
}

TEST_F (MainCompDispatch, wheelsGoToTheSynthesizerAndTheHost)
{
    takeSentToSynth();
    auto& keyboard = *hub->keyboard;

    // Pitch wheel 64 becomes 64 × 128 = 8192, the bend centre, and is posted to host index 313.
    // The mod wheel's 100 goes to index 58.
    keyboard.pitchWheel.value = 64.0f;
    report (keyboard.pitchWheel);
    keyboard.modWheel.value = 100.0f;
    report (keyboard.modWheel);

    ASSERT_EQ (state.handlerComp->pendingIndices, (juce::Array<int> { 313, 58 }));
    EXPECT_FLOAT_EQ (state.handlerComp->pendingValues[0], 8192.0f / (float) state.paramMax[313]);
    EXPECT_FLOAT_EQ (state.handlerComp->pendingValues[1], 100.0f / (float) state.paramMax[58]);

    const auto sent = takeSentToSynth();
    ASSERT_EQ (sent.size(), 2u);
    // 8192 is sent as LSB 0x00, then MSB 0x40.
    EXPECT_EQ (sent[0], (std::vector<uint8_t> { 0xE0, 0x00, 0x40 }));   // 8192
    // The mod wheel goes out as controller 1 on channel 1.
    EXPECT_EQ (sent[1], (std::vector<uint8_t> { 0xB0, 1, 100 }));
}

TEST_F (MainCompDispatch, theVelocityBoxSetsTheKeyboardVelocity)
{
    auto& box = hub->keyboard->velocityBox;

    // Menu id 128 decodes to velocity 127, since ids are velocity + 1.
    answerMenus ({ 128 });
    request (box, ZelCont::valueBoxMenu);
    EXPECT_EQ (state.keyboardVelocity, 127);
    EXPECT_EQ (box.text, "127");

    // The velocity menu has 12 items; the first reads "10" with id 11.
    ASSERT_EQ (menusShown.back().size(), 12);
    EXPECT_EQ (menusShown.back()[0].text, "10");
    EXPECT_EQ (menusShown.back()[0].id, 11);

    // Dismissed: unchanged.
    request (box, ZelCont::valueBoxMenu);
    EXPECT_EQ (state.keyboardVelocity, 127);

    // A direct value request sets the velocity without a menu.
    request (box, ZelCont::valueRequest, 33);
    EXPECT_EQ (state.keyboardVelocity, 33);
    EXPECT_EQ (box.text, "33");
}

TEST_F (MainCompDispatch, touchSurfaceValuesBecomeHostAutomation)
{
    auto& touch = *hub->editorPanel->touchSurface;
    // Y's value becomes 100 / 127 on host index 53. X's gesture start posts nothing for 52, even
    // with a value of 5 attached.
    request (touch.yControl, ZelCont::valueRequest, 100);
    request (touch.xControl, ZelCont::gestureStart, 5);
    passAutomationToHost();

    EXPECT_EQ (host.valuesOf (53), std::vector<float> { 100.0f / 127.0f });
    EXPECT_TRUE (host.valuesOf (52).empty());
}

TEST_F (MainCompDispatch, theLockLedAndTheBankPanelsOkButton)
{
    // With the LED's toggle state off, a press leaves the app bar unlocked.
    hub->appBar->lockLed->toggleState = false;
    press (*hub->appBar->lockLed);
    EXPECT_FALSE (hub->appBar->locked);

    // While the panel is hidden its OK button is ignored; shown, it acts as BANK.
    press (hub->bankPanel->okButton);
    EXPECT_FALSE (hub->bankPanelVisible);
    press (*hub->appBar->bankButton);
    ASSERT_TRUE (hub->bankPanelVisible);
    press (hub->bankPanel->okButton);
    EXPECT_FALSE (hub->bankPanelVisible);
    EXPECT_FALSE (hub->bankPanel->isVisible());
}

TEST_F (MainCompDispatch, theMidiChannelMenuSetsTheChannelAndItsSetting)
{
    // Answer 16 sets the channel, the label text and settings entry 41, and the menu is opened at
    // the label.
    answerMenus ({ 16 });
    report (*hub->appBar->channelLabel);

    EXPECT_EQ (state.midiChannel.load(), 16);
    EXPECT_EQ (hub->appBar->channelLabel->text, "Chan: 16");
    EXPECT_EQ (state.getSettingsEntry (41), "16");
    EXPECT_EQ (menuTargets.back(), hub->appBar->channelLabel);

    // With no answer queued, the menu is dismissed and the channel stays 16.
    report (*hub->appBar->channelLabel);   // dismissed
    EXPECT_EQ (state.midiChannel.load(), 16);
}

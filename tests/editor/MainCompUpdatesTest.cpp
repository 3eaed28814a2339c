#include "HubFixture.h"

#include <thread>

// The engine's update codes as the window shows them: the hand-over from
// other threads, the drain in order, each kind's display, and a program dump
// from the synthesizer shown on the LCD and every control.

using quillo::test::HubFixture;
using quillo::test::SimulatedSynth;

namespace
{
class MainCompUpdates : public HubFixture
{
protected:
    void queue (uint32_t code) { state.Internal_UpdInt (code); }

    // The message thread's next look for codes queued elsewhere.
    void look() { hub->timerCallback(); }
};

constexpr uint32_t code (int kind, uint32_t payload) { return (uint32_t) kind << 18 | payload; }
}

TEST_F (MainCompUpdates, codesFromOtherThreadsAreDrainedInOrderAtTheNextLook)
{
    // A note on and its note off: only their order leaves the key up.
    std::thread producer ([this]
    {
        queue (code (MidiCntrState::UPD_SYNTH_NOTE_ON, 60u << 7 | 100u));
        queue (code (MidiCntrState::UPD_SYNTH_NOTE_OFF, 60u));
        queue (code (MidiCntrState::UPD_SYNTH_NOTE_ON, 61u << 7 | 90u));
    });
    producer.join();

    auto& piano = hub->keyboard->pianoPad;
    EXPECT_EQ (piano.noteStates[12], 0) << "nothing is shown from the producer's thread";

    look();
    EXPECT_EQ (piano.noteStates[12], 0);
    EXPECT_EQ (piano.noteStates[13], 90);
    EXPECT_TRUE (takeCodes().isEmpty());

    // Codes queued on the message thread itself are shown by the asynchronous update.
    queue (code (MidiCntrState::UPD_SYNTH_NOTE_OFF, 61u));
    hub->handleUpdateNowIfNeeded();
    EXPECT_EQ (piano.noteStates[13], 0);
}

TEST_F (MainCompUpdates, eachKindOfCodeIsShownWhereItBelongs)
{
    auto& panel = *hub->editorPanel;
    auto& keyboard = *hub->keyboard;
    auto& touch = *panel.touchSurface;
    state.touchCcNumbers[1].store (13);

    struct Case
    {
        const char* what;
        uint32_t code;
        std::function<bool()> shown;
    };

    const Case cases[] = {
        { "synthesizer note on", code (9, 60u << 7 | 100u), [&] { return keyboard.pianoPad.noteStates[12] == 100; } },
        { "host parameter 37", code (16, 37u << 8 | 200u),
          [&] { return panel.controls[37]->currentValue == 200 && hub->advancedPage->filterEnvelope->attack == 200.0f; } },
        { "host touch X", code (16, 69u << 8 | 64u),
          [&] { return panel.touchReadout->cellTexts[0] == "64" && state.touchValues[0].load() == 64
                       && touch.crossVisible && touch.displayX == 64; } },
        { "host Glide", code (16, 68u << 8 | 1u), [&] { return keyboard.glideSwitch.currentValue == 1; } },
        { "synthesizer touch Y controller", code (11, 13u << 7 | 40u),
          [&] { return panel.touchReadout->cellTexts[1] == "Y: 40" && panel.touchReadout->shown && touch.displayY == 40; } },
        { "synthesizer mod wheel", code (11, 1u << 7 | 77u), [&] { return keyboard.modWheel.value == 77.0f; } },
        { "host pitch bend 16383", code (35, 16383u), [&] { return keyboard.pitchWheel.value == 127.0f; } },
        { "host controller 13", code (32, 13u << 7 | 9u), [&] { return panel.touchReadout->cellTexts[1] == "Y: 9"; } },
        { "poll sent", code (19, 0), [&] { return hub->appBar->statusText == "OFF-LINE"; } },
        { "synthesizer on-line", code (18, 0), [&] { return hub->appBar->statusText == "TARV TALISAR ON-LINE"; } },
        { "SysEx arrived", code (20, 0), [&] { return panel.midiLed->lit; } },
    };

    for (const auto& c : cases)
    {
        queue (c.code);
        look();
        EXPECT_TRUE (c.shown()) << c.what;
    }

    // Controller 32 and unused kinds change nothing, on either side.
    const auto modBefore = keyboard.modWheel.value;
    queue (code (11, 32u << 7 | 5u));
    queue (code (32, 32u << 7 | 5u));
    queue (code (10, 0));
    queue (code (40, 5));
    look();
    EXPECT_EQ (keyboard.modWheel.value, modBefore);
    EXPECT_EQ (state.touchValues[1].load(), 40);
}

TEST_F (MainCompUpdates, bankReceiveProgressMovesTheOverlay)
{
    // The synthesizer keeps its answers back, so only the codes queued here
    // reach the overlay; its own dumps would race them.
    SimulatedSynth::Faults silent;
    silent.answerDelayMs = 600000.0;
    synth.setFaults (silent);

    answerMenus ({ 3 });   // MIDI tab: receive bank C
    hub->BankPopupMIDI (0);
    ASSERT_NE (hub->progressBar, nullptr);

    queue (code (MidiCntrState::UPD_BANK_RECEIVE_PROGRESS, 2u << 8 | 4u));
    look();
    EXPECT_EQ (hub->progressBar->label->getText(), "C:5");
    EXPECT_EQ (hub->progressBar->fill->getWidth(), 12);

    // An end code while the receive still runs ends nothing; the engine's
    // own end (the last program stored) takes the overlay down.
    queue (code (MidiCntrState::UPD_BANK_RECEIVE_ENDED, 0));
    look();
    ASSERT_NE (hub->progressBar, nullptr);
    EXPECT_TRUE (state.bankReceiving.load());

    for (int program = 0; program < 128; ++program)
    {
        const auto answer = SimulatedSynth::makeStoredProgramDump (program, SimulatedSynth::testProgram (2, program));
        state.MIDIExclRec (juce::Array<uint8_t> (answer.data(), (int) answer.size()));
    }

    look();
    EXPECT_EQ (hub->progressBar, nullptr);
    EXPECT_FALSE (state.transferRunning.load());
    EXPECT_FALSE (state.bankReceiving.load());
}

TEST_F (MainCompUpdates, aProgramReceivedFromTheSynthesizerIsShownOnTheLcdAndEveryControl)
{
    auto program = SimulatedSynth::testProgram (1, 9);
    const juce::String name ("Received Brass Pad      ");

    for (int i = 0; i < 24; ++i)
        program[(size_t) (151 + i)] = (uint16_t) name[i];

    program[150] = 10;   // Brass
    program[32] = 77 << 8;
    program[68] = 1;
    program[83] = 12;    // touch X answers to controller 12
    program = SimulatedSynth::normalised (program);
    synth.setEditBuffer (program);

    press (*hub->appBar->recvButton);
    ASSERT_TRUE (synth.waitForAnswers (1) && synth.toPlugin().waitUntilDelivered());
    look();

    auto& panel = *hub->editorPanel;
    EXPECT_EQ (panel.lcd->programName, name);
    EXPECT_EQ (panel.lcd->bottomText, "Brass");
    EXPECT_EQ (panel.controls[32]->currentValue, 77);
    EXPECT_EQ (hub->keyboard->glideSwitch.currentValue, 1);

    for (int id = 17; id <= 66; ++id)
        EXPECT_EQ (panel.controls[id]->currentValue,
                   juce::jlimit (panel.controls[id]->minValue, panel.controls[id]->maxValue,
                                 id <= 45 ? program[(size_t) id] >> 8 : program[(size_t) id]))
            << "control " << id;

    for (int id : { 0, 5, 15, 69, 83, 111 })
        EXPECT_EQ (hub->advancedPage->controls[id]->currentValue,
                   juce::jlimit (hub->advancedPage->controls[id]->minValue, hub->advancedPage->controls[id]->maxValue,
                                 (int) program[(size_t) id]))
            << "advanced control " << id;

    // Controller 12 from the synthesizer now moves the touch cross-hair.
    EXPECT_EQ (panel.touchSurface->xCcNumber, 12);
    ASSERT_TRUE (synth.sendTouch (0, 33));
    ASSERT_TRUE (synth.waitUntilIdle() && synth.toPlugin().waitUntilDelivered());
    look();
    EXPECT_EQ (panel.touchSurface->displayX, 33);
}

TEST_F (MainCompUpdates, aShortEditBufferShowsCategoryZeroAndTheNameItHas)
{
    {
        const juce::ScopedLock lock (state.programDataLock);
        state.editBank->patch.resize (154);

        for (int i = 151; i < 154; ++i)
            state.editBank->patch.set (i, (juce::uint16) ('A' + i - 151));

        state.editBank->patch.set (150, 7);
        state.editBank->patch.resize (150);
    }

    hub->Display_Program();
    EXPECT_EQ (hub->editorPanel->lcd->category, 0);
    EXPECT_EQ (hub->editorPanel->lcd->bottomText, "- Not Assigned -");
}

TEST_F (MainCompUpdates, codesQueuedWhileNoWindowWasOpenAreShownByTheNextWindow)
{
    state.removeListener (hub.get());
    hub.reset();

    queue (code (MidiCntrState::UPD_PARAM_VALUE, 20u << 8 | 99u));
    buildHub (false);
    look();
    EXPECT_EQ (hub->editorPanel->controls[20]->currentValue, 99);
}

#pragma once

#include "controls/ControlTestHelpers.h"
#include "editor/MainComp.h"
#include "editor/MainCompMenus.h"
#include "engine/PluginProcessor.h"
#include "support/EngineTestEnvironment.h"
#include "support/HostRecorder.h"
#include "support/SimulatedSynth.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

// The hub as the plug-in window builds it, on a processor whose ports are
// open on the simulated synthesizer, with its menus and file dialogs
// answered by the test and the host's side recorded:
//
//     answerMenus ({ 6 });                 // the next menu picks id 6
//     control.changeCode = ZelCont::valueBoxMenu;
//     report (control);                    // the hub's dispatch runs now
//     EXPECT_EQ (menusShown.back()[5].text, ...);
//
// Reports reach the hub by delivering the sender's change message, so a test
// sees exactly what the window would. No splash is shown unless a test asks
// for it before building (buildHub).
namespace quillo::test
{
class HubFixture : public ::testing::Test
{
protected:
    using Bytes = std::vector<std::vector<uint8_t>>;

    explicit HubFixture (bool build = true)
    {
        state.midiPorts->updateDeviceList (false);
        state.open_Device (false, 0);
        state.midiPorts->updateDeviceList (true);
        state.open_Device (true, 0);
        processor.addListener (&host);
        state.splashShown = true;
        state.editorOpened = true;

        if (build)
            buildHub();
    }

    ~HubFixture() override
    {
        hub.reset();
        processor.timerCallback();
        processor.removeListener (&host);
    }

    // Codes queued before the window opened are dropped unless a test keeps them.
    void buildHub (bool dropQueuedCodes = true)
    {
        hub = std::make_unique<MainComp> (&state);
        hub->showMenu = [this] (juce::PopupMenu& menu, juce::Component* target)
        {
            menusShown.push_back (HubMenus::describe (menu));
            menuTargets.push_back (target);

            if (menuAnswers.empty())
                return 0;

            const int answer = menuAnswers.front();
            menuAnswers.pop_front();
            return answer;
        };

        hub->Constuct();
        state.addListener (hub.get());
        hub->fileMan->showDialog = [this] (const FileMan::DialogRequest& request)
        {
            dialogs.push_back (request);
            return dialogAnswer;
        };

        if (dropQueuedCodes)
            takeCodes();
    }

    void answerMenus (std::initializer_list<int> ids) { menuAnswers.insert (menuAnswers.end(), ids); }

    // Delivers a child's report to the hub.
    static void report (juce::ChangeBroadcaster& sender)
    {
        sender.sendChangeMessage();
        sender.dispatchPendingMessages();
    }

    // A report of the bank panel's grid for a row.
    void reportGrid (int action, int bank, int program)
    {
        auto& grid = hub->bankPanel->grid;
        grid.selectedBank = bank;
        grid.selectedProgram = program;
        grid.actionCode = action;
        report (grid);
    }

    // A button press as the button reports it.
    static void press (ZelBut& button) { report (button); }

    // A value control's request.
    static void request (ZelCont& control, int changeCode, int value = 0)
    {
        control.changeCode = changeCode;
        control.pendingValue = value;
        report (control);
    }

    // What the hub posted for the host, passed to the host as the processor
    // does on the message thread.
    void passAutomationToHost() { state.handlerComp->dispatchPendingMessages(); }

    // Forgets what the hub posted for the host so far.
    void clearPosts()
    {
        juce::Array<float> values;
        juce::Array<int> indices;
        state.handlerComp->takePending (values, indices);
    }

    // One tick of the transfer run's own timer, which paces a bank transmit
    // and the automation send whether or not a window is open.
    void tickRun() { state.transferRun->timerCallback(); }

    // One tick of the run, then one of the top bar's timer, as the bar
    // reports it: the window shows the run as it is after the step.
    void tick()
    {
        tickRun();
        hub->appBar->timerCallback();
        hub->appBar->dispatchPendingMessages();
    }

    juce::Array<uint32_t> takeCodes()
    {
        juce::Array<uint32_t> codes;
        state.takeUpdateCodes (codes);
        return codes;
    }

    // Everything the plug-in sent the synthesizer since the last call: a
    // marker sent after it arrives last.
    Bytes takeSentToSynth()
    {
        const uint8_t marker[] = { 0xBF, 127, 127 };
        state.midiPorts->sendShort (marker, 3, MidiOutputPort::now());

        for (size_t expected = 1; synth.fromPlugin().waitForMessages (expected); ++expected)
            if (synth.fromPlugin().getReceived().back().bytes == std::vector<uint8_t> (marker, marker + 3))
                break;

        Bytes sent;

        for (const auto& message : synth.fromPlugin().takeReceived())
            sent.push_back (message.bytes);

        if (! sent.empty())
            sent.pop_back();

        return sent;
    }

    // The notes the host takes from the plug-in's MIDI output in its next block.
    Bytes takeNotesForHost()
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (audio, midi);
        Bytes notes;

        for (const auto metadata : midi)
            if (const int kind = metadata.data[0] & 0xF0; kind == 0x80 || kind == 0x90)
                notes.emplace_back (metadata.data, metadata.data + metadata.numBytes);

        return notes;
    }

    // What the synthesizer sent so far has reached the plug-in, and the window shows it.
    bool showWhatTheSynthesizerSent()
    {
        if (! (synth.waitUntilIdle() && synth.toPlugin().waitUntilDelivered()))
            return false;

        hub->timerCallback();
        return true;
    }

    // The mouse on the on-screen piano, below the black keys, so a white
    // key answers wherever its column lies. Each event is handled as the
    // framework would, and the piano's report reaches the hub before the next.
    juce::MouseEvent mouseOnKey (int key)
    {
        auto& piano = hub->keyboard->pianoPad;
        const auto at = piano.keyBounds (key).toFloat().getBottomLeft().translated (3.0f, -3.0f);
        const auto time = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &piano, &piano, time, at, time, 1, false);
    }

    void pressKey (int key)   { mouseOnPiano (&PianoPad::mouseDown, key); }
    void glideToKey (int key) { mouseOnPiano (&PianoPad::mouseDrag, key); }
    void releaseMouseAt (int key) { mouseOnPiano (&PianoPad::mouseUp, key); }

    void mouseOnPiano (void (PianoPad::*handler) (const juce::MouseEvent&), int key)
    {
        auto& piano = hub->keyboard->pianoPad;
        (piano.*handler) (mouseOnKey (key));
        piano.dispatchPendingMessages();
    }

    // The mouse on a control of the window, at a point of the control's own.
    static juce::MouseEvent mouseAt (juce::Component& control, float x, float y) { return ControlTest::mouseAt (control, x, y); }

    // A knob or an envelope editor reports its release 100 ms late: the
    // message loop runs until it has, and the report reaches the hub.
    template <typename Control>
    static void letTheLateReleaseCome (Control& control)
    {
        for (int i = 0; i < 200 && control.isTimerRunning(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        control.dispatchPendingMessages();
    }

    static int countOfSize (const Bytes& sent, size_t size)
    {
        int count = 0;

        for (const auto& message : sent)
            count += message.size() == size ? 1 : 0;

        return count;
    }

    juce::Array<juce::uint16> editBuffer()
    {
        const juce::ScopedLock lock (state.programDataLock);
        return state.editBank->patch;
    }

    void setEditName (const juce::String& name)
    {
        const juce::ScopedLock lock (state.programDataLock);

        for (int i = 0; i < AutoBank::nameLength; ++i)
            state.editBank->patch.set (AutoBank::nameFirstWord + i, (juce::uint16) (i < name.length() ? name[i] : ' '));
    }

    EngineTestEnvironment environment;
    SimulatedSynth synth { environment.devices() };
    QuilloAudioProcessor processor;
    MidiCntrState& state { processor.midiCntrState };
    HostRecorder host;
    std::unique_ptr<MainComp> hub;

    std::deque<int> menuAnswers;
    std::vector<juce::Array<HubMenus::ItemInfo>> menusShown;
    std::vector<juce::Component*> menuTargets;
    std::vector<FileMan::DialogRequest> dialogs;
    juce::File dialogAnswer;
};
} // namespace quillo::test

#include "HubFixture.h"

#include "controls/ControlTestHelpers.h"
#include "editor/PluginEditor.h"

#include <optional>

// The window laid out at every default size, at the smallest and largest
// size the resize corner allows and at sizes of other shapes: whatever the
// size, everything a user can see or operate lies inside the window, answers
// a click there, and no panel covers another.

namespace quillo::test
{
namespace
{
struct WindowSize
{
    int width, height;
};

// The default sizes by display width, then the resize corner's limits, then
// windows of other shapes (wide and low, low, tall and narrow).
constexpr WindowSize defaultSizes[] = {
    { 978, 480 }, { 1128, 554 }, { 1279, 628 }, { 1354, 665 }, { 1505, 739 },
};

constexpr WindowSize windowSizes[] = {
    { 978, 480 }, { 1128, 554 }, { 1279, 628 }, { 1354, 665 }, { 1505, 739 }, { 640, 320 }, { 3010, 1478 },
    { 1505, 320 }, { 1100, 600 }, { 1200, 400 }, { 700, 1400 },
};

class WindowLayout : public HubFixture
{
protected:
    juce::Rectangle<int> inWindow (juce::Component& component)
    {
        return hub->getLocalArea (&component, component.getLocalBounds());
    }

    // Every shown child with a size (the inert value holders have none).
    void expectShownChildrenInside (juce::Component& parent, const juce::String& what)
    {
        int checked = 0;

        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible() || child->getBounds().isEmpty())
                continue;

            ++checked;
            EXPECT_TRUE (hub->getLocalBounds().contains (inWindow (*child)))
                << what << ": " << child->getName() << " " << inWindow (*child).toString() << " outside "
                << hub->getLocalBounds().toString();
        }

        EXPECT_GT (checked, 0) << what;
    }

    void resizeTo (const WindowSize& size) { hub->setSize (size.width, size.height); }

    static juce::String sizeText (const WindowSize& size) { return juce::String (size.width) + " x " + juce::String (size.height); }

    // The about overlay covers the whole window, and all it draws over its
    // veil lies inside it, clear of the edges and centred.
    void expectAboutContentWholeAndCentred (const juce::String& at)
    {
        ASSERT_NE (hub->aboutPanel, nullptr) << at;
        auto& about = *hub->aboutPanel;
        EXPECT_EQ (inWindow (about), hub->getLocalBounds()) << at;

        const auto image = ControlTest::paintToImage (about);
        const auto veil = juce::Colour (0x66000000);
        juce::Rectangle<int> drawn;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != veil)
                    drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : drawn.getUnion ({ x, y, 1, 1 });

        ASSERT_FALSE (drawn.isEmpty()) << at;
        drawn = hub->getLocalArea (&about, drawn);
        const auto window = hub->getLocalBounds();
        EXPECT_TRUE (window.reduced (1).contains (drawn)) << at << ": content " << drawn.toString() << " is cut";

        const auto slack = [] (int a, int b) { return std::abs (a - b); };
        EXPECT_LE (slack (drawn.getX(), window.getRight() - drawn.getRight()), aboutCentringSlack)
            << at << ": content " << drawn.toString() << " is off-centre";
        EXPECT_LE (slack (drawn.getY(), window.getBottom() - drawn.getBottom()), aboutCentringSlack)
            << at << ": content " << drawn.toString() << " is off-centre";
    }

    // The MIDI window's panel, and all it holds, lie inside the window below the top bar.
    void expectMidiPanelInside (const juce::String& at)
    {
        ASSERT_NE (hub->midiWindow, nullptr) << at;
        auto& window = *hub->midiWindow;
        const auto panel = hub->getLocalArea (&window, window.panelBounds());
        const auto belowTopBar = hub->getLocalBounds().withTrimmedTop (MainComp::topBarHeight);

        EXPECT_TRUE (belowTopBar.contains (panel)) << at << ": panel " << panel.toString();
        expectShownChildrenInside (window, "MIDI window at " + at);

        for (auto* child : window.getChildren())
        {
            if (child->isVisible())
            {
                EXPECT_TRUE (panel.contains (inWindow (*child)))
                    << at << ": " << inWindow (*child).toString() << " outside the panel " << panel.toString();
            }
        }
    }

    // Rounding the scaled content to whole pixels.
    static constexpr int aboutCentringSlack = 2;

    static bool haveDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

    // A window of its own on the desktop, so that the mouse reaches it as a
    // user's does: through its peer, to whatever the framework finds under
    // the pointer (through any transform), while a modal overlay keeps the
    // rest of the window from it. Temporary, so no window manager resizes it.
    static void putOnDesktop (juce::Component& window)
    {
        if (window.getPeer() == nullptr)
            window.addToDesktop (juce::ComponentPeer::windowIsTemporary);

        window.setVisible (true);
    }

    // A press and release of the left button at a point of the window.
    static void clickAt (juce::Component& window, juce::Point<int> at)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto time = juce::Time::currentTimeMillis();

        for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    // Each button lies inside the window and reports a click at its middle.
    void expectInsideAndAnswering (const std::vector<ZelBut*>& buttons, const juce::String& at)
    {
        for (auto* button : buttons)
        {
            const auto area = inWindow (*button);
            EXPECT_TRUE (hub->getLocalBounds().contains (area)) << at << ": " << button->caption << " " << area.toString();

            int reports = 0;
            ControlTest::ChangeRecorder recorder (*button, [&reports] { return ++reports; });
            clickAt (*hub, area.getCentre());
            EXPECT_EQ (recorder.take().size(), 1u) << at << ": " << button->caption << " does not answer a click";
        }
    }

    // The bank buttons a panel or dialog shows (bank H's is hidden).
    template <typename Buttons>
    static std::vector<ZelBut*> shownOf (const Buttons& buttons)
    {
        std::vector<ZelBut*> shown;

        for (const auto& button : buttons)
            if (button->isVisible())
                shown.push_back (&*button);

        return shown;
    }

    // The synthesizer answers nothing: neither a request nor a poll.
    void silenceTheSynthesizer()
    {
        SimulatedSynth::Faults silent;
        silent.answerDelayMs = 600000.0;
        synth.setFaults (silent);
    }

    // A receive of bank D; the synthesizer is silent, so it lasts until CANCEL.
    void startReceive()
    {
        silenceTheSynthesizer();
        answerMenus ({ HubMenus::receiveBankIdBase + 3 });
        hub->BankPopupMIDI (0);
        ASSERT_NE (hub->progressBar, nullptr);
    }

    // The progress overlay darkens the whole window, its box lies in the
    // middle with the bar's fill as it was, and its label and CANCEL lie
    // inside; CANCEL clicked where it shows ends the transfer.
    void expectProgressOverlayWholeAndCancellable (juce::Component& window, MainComp& owner, const juce::String& at)
    {
        ASSERT_NE (owner.progressBar, nullptr) << at;
        auto& overlay = *owner.progressBar;
        const auto in = [&window] (juce::Component& c) { return window.getLocalArea (&c, c.getLocalBounds()); };
        const auto area = window.getLocalBounds();
        const auto track = in (*overlay.track);

        EXPECT_EQ (in (overlay), area) << at;
        EXPECT_EQ (track, juce::Rectangle<int> ((area.getWidth() - 400) / 2, (area.getHeight() - 40) / 2, 384, 24)) << at;
        EXPECT_EQ (in (*overlay.fill), track.withWidth (overlay.value * 3)) << at;
        EXPECT_TRUE (area.contains (in (*overlay.label))) << at << ": label " << in (*overlay.label).toString();
        EXPECT_TRUE (area.contains (in (*overlay.cancelButton))) << at << ": CANCEL " << in (*overlay.cancelButton).toString();

        auto* cancel = overlay.cancelButton;
        clickAt (window, in (*cancel).getCentre());
        cancel->dispatchPendingMessages();
        EXPECT_EQ (owner.progressBar, nullptr) << at << ": CANCEL does not answer a click";
        EXPECT_FALSE (state.transferRun->isActive()) << at;
    }
};
} // namespace

TEST_F (WindowLayout, everyShownControlLiesInsideTheWindowAtEverySize)
{
    auto& panel = *hub->editorPanel;
    auto& keyboard = *hub->keyboard;

    for (const auto& size : windowSizes)
    {
        const auto at = juce::String (size.width) + " x " + juce::String (size.height);
        resizeTo (size);

        expectShownChildrenInside (panel, "front panel at " + at);
        expectShownChildrenInside (keyboard, "keyboard at " + at);
        EXPECT_TRUE (hub->getLocalBounds().contains (inWindow (keyboard))) << at;

        // The strip starts where the panel ends, so it cuts none of the
        // panel's section frames.
        EXPECT_GE (inWindow (keyboard).getY(), inWindow (panel).getBottom()) << at;

        // The advanced page, drawn smaller where the window cannot hold it,
        // stays clear of the keyboard strip above it.
        hub->Show_Window (106, true, 0);
        expectShownChildrenInside (*hub->advancedPage, "advanced page at " + at);
        EXPECT_LE (inWindow (*hub->advancedPage).getBottom(), inWindow (keyboard).getY()) << at;
        EXPECT_TRUE (hub->getLocalBounds().contains (inWindow (*hub->advancedPage))) << at;
        hub->Show_Window (106, false, 0);

        // Without the keyboard the panel takes the height it frees.
        hub->Show_Window (105, false, 0);
        expectShownChildrenInside (panel, "front panel without the keyboard at " + at);
        hub->Show_Window (105, true, 0);
    }
}

TEST_F (WindowLayout, theFrontPanelBesideTheBankPanelStaysInside)
{
    hub->Show_Window (103, true, 0);

    for (const auto& size : windowSizes)
    {
        resizeTo (size);
        const auto at = juce::String (size.width) + " x " + juce::String (size.height);
        expectShownChildrenInside (*hub->editorPanel, "front panel beside the bank panel at " + at);
        expectShownChildrenInside (*hub->keyboard, "keyboard beside the bank panel at " + at);
    }
}

TEST_F (WindowLayout, aWindowOfAnotherShapeScalesByTheSmallerRatio)
{
    // Wide and low, then tall and narrow.
    resizeTo ({ 1505, 320 });
    EXPECT_LE (inWindow (*hub->keyboard).getBottom(), 320);
    EXPECT_FLOAT_EQ (hub->scale, (320.0f - 23.0f) / 716.0f);

    resizeTo ({ 3010, 739 });
    EXPECT_LE (inWindow (*hub->editorPanel).getBottom(), 739);
    EXPECT_FLOAT_EQ (hub->scale, 1.0f);

    resizeTo ({ 1000, 1478 });
    EXPECT_FLOAT_EQ (hub->scale, 1000.0f / 1505.0f);
}

TEST_F (WindowLayout, theAboutOverlayIsWholeAndCentredAtEverySize)
{
    // As the start-up splash: built before the window takes its size, then resized with it.
    hub->Show_Window (MainComp::aboutWindowId, true, 0);

    for (const auto& size : windowSizes)
    {
        resizeTo (size);
        expectAboutContentWholeAndCentred ("splash at " + sizeText (size));
    }

    hub->Show_Window (MainComp::aboutWindowId, false, 0);

    // As the about box, opened at the size the window has.
    for (const auto& size : windowSizes)
    {
        resizeTo (size);
        hub->Show_Window (MainComp::aboutWindowId, true, 0);
        expectAboutContentWholeAndCentred ("about box at " + sizeText (size));
        hub->Show_Window (MainComp::aboutWindowId, false, 0);
    }
}

TEST_F (WindowLayout, theMidiWindowsPanelLiesInsideTheWindowAtEverySize)
{
    // Opened, then the window resized under it.
    press (*hub->appBar->midiButton);

    for (const auto& size : windowSizes)
    {
        resizeTo (size);
        expectMidiPanelInside ("resized to " + sizeText (size));
    }

    press (*hub->appBar->midiButton);
    ASSERT_EQ (hub->midiWindow, nullptr);

    for (const auto& size : windowSizes)
    {
        resizeTo (size);
        press (*hub->appBar->midiButton);
        expectMidiPanelInside ("opened at " + sizeText (size));
        press (*hub->appBar->midiButton);
    }
}

TEST_F (WindowLayout, everyDefaultSizeDrawsTheSkinFromACopyOfItsOwnSizeOnDisplaysOfOneAndTwoPixelsPerPoint)
{
    // The main display's width picks the default size; with no display known
    // it is the largest.
    for (const std::optional<int> displayWidth : { std::optional<int> (1000), std::optional<int> (1100), std::optional<int> (1200),
                                                   std::optional<int> (1300), std::optional<int> (1400), std::optional<int>() })
    {
        const auto size = QuilloAudioProcessor::defaultEditorSize (displayWidth);
        resizeTo ({ size.x, size.y });
        const auto* copy = EditorPanel::skinCopyFor (hub->scale);

        ASSERT_NE (copy, nullptr) << size.x << " x " << size.y;
        EXPECT_EQ (juce::Rectangle<int> (copy->width, copy->height), hub->editorPanel->getLocalBounds()) << size.x << " x " << size.y;
        EXPECT_EQ (hub->panelScaleFor (size.x, size.y), hub->scale);

        // On a display with two pixels per point: its copy at twice the
        // size, or the full skin, which is the largest size's.
        const auto& atTwo = EditorPanel::skinFor (hub->scale, 2.0f);
        EXPECT_EQ (juce::Rectangle<int> (atTwo.width, atTwo.height), hub->editorPanel->getLocalBounds() * 2) << size.x << " x " << size.y;
    }
}

TEST_F (WindowLayout, theTouchReadOutDrawsAllFourCellsAtEverySize)
{
    auto& readout = *hub->editorPanel->touchReadout;

    for (const auto& size : windowSizes)
    {
        resizeTo (size);

        for (int cell = 0; cell < 4; ++cell)
            readout.CaptionNum (127, cell);

        const auto image = ControlTest::paintToImage (readout);
        const int cellWidth = image.getWidth() / 4;

        for (int cell = 0; cell < 4; ++cell)
            EXPECT_GT (ControlTest::paintedPixels (image.getClippedImage ({ cell * cellWidth, 0, cellWidth, image.getHeight() })), 0)
                << "cell " << cell << " at " << size.width;
    }
}
} // namespace quillo::test

namespace quillo::test
{
TEST_F (WindowLayout, theProgressOverlayFollowsTheWindowResizedDuringATransfer)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    putOnDesktop (*hub);

    for (const auto start : { WindowSize { 1505, 739 }, WindowSize { 2005, 985 } })
    {
        for (const auto& size : windowSizes)
        {
            resizeTo (start);
            startReceive();
            hub->progressBar->SetProgress (16, "D:17");
            resizeTo (size);
            expectProgressOverlayWholeAndCancellable (*hub, *hub, "started at " + sizeText (start) + ", resized to " + sizeText (size));
        }
    }
}

TEST_F (WindowLayout, aWindowOpenedAgainDuringATransferShowsItsProgressOverlayWhole)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    for (const auto& size : defaultSizes)
    {
        // Started in a window that then closed; the receive runs on.
        if (hub == nullptr)
            buildHub();

        startReceive();
        hub.reset();

        // As the host opens the window again, at the size it had.
        processor.lastUIWidth = size.width;
        processor.lastUIHeight = size.height;
        std::unique_ptr<QuilloAudioProcessorEditor> editor (dynamic_cast<QuilloAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        putOnDesktop (*editor);
        ASSERT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (size.width, size.height));

        expectProgressOverlayWholeAndCancellable (*editor, *editor->mainComp, "opened again at " + sizeText (size));

        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}
} // namespace quillo::test

namespace quillo::test
{
TEST_F (WindowLayout, theWriteDialogAndTheBankPanelAreWholeAndEveryButtonAnswersAtEverySize)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    putOnDesktop (*hub);

    for (const auto& size : windowSizes)
    {
        const auto at = sizeText (size);
        resizeTo (size);

        // The panel's "OK" is kept outside the panel on purpose: no one sees it.
        hub->Show_Window (MainComp::bankPanelWindowId, true, 0);
        auto& panel = *hub->bankPanel;
        EXPECT_TRUE (hub->getLocalBounds().contains (inWindow (panel.grid))) << "bank panel's grid at " << at;
        auto panelButtons = shownOf (panel.bankButtons);
        panelButtons.insert (panelButtons.end(), { &panel.categoryButton, &panel.fileTab, &panel.midiTab, &panel.presetsTab,
                                                   &panel.useLoadedDataLed });
        expectInsideAndAnswering (panelButtons, "bank panel at " + at);
        hub->Show_Window (MainComp::bankPanelWindowId, false, 0);

        // Cancel last, since it closes the dialog; then OK in a dialog of its own.
        press (*hub->appBar->writeButton);
        ASSERT_NE (hub->writeWindow, nullptr) << at;
        auto& dialog = *hub->writeWindow;
        EXPECT_TRUE (hub->getLocalBounds().contains (inWindow (*dialog.grid))) << "write dialog's grid at " << at;
        EXPECT_TRUE (hub->getLocalBounds().contains (inWindow (*dialog.lcd))) << "write dialog's display at " << at;
        auto dialogButtons = shownOf (dialog.bankButtons);
        dialogButtons.insert (dialogButtons.end(), { dialog.categoryButton.get(), dialog.cancelButton.get() });
        expectInsideAndAnswering (dialogButtons, "write dialog at " + at);
        EXPECT_EQ (hub->writeWindow, nullptr) << at;

        press (*hub->appBar->writeButton);
        ASSERT_NE (hub->writeWindow, nullptr) << at;
        expectInsideAndAnswering ({ hub->writeWindow->okButton.get() }, "write dialog at " + at);
        EXPECT_EQ (hub->writeWindow, nullptr) << at;
    }
}
} // namespace quillo::test

namespace quillo::test
{
TEST_F (WindowLayout, theConnectionChecksAdviceStaysWholeAndCentredWhenTheWindowIsResized)
{
    // Shown in the largest window, which the host then resizes.
    silenceTheSynthesizer();
    resizeTo ({ 3010, 1478 });
    hub->show_Scan (true);

    for (int tick = 0; tick < 100 && ! hub->scanPanel->notConnected; ++tick)
        hub->scanPanel->timerCallback();

    ASSERT_TRUE (hub->scanPanel->notConnected);

    for (const auto& size : windowSizes)
    {
        resizeTo (size);
        const auto advice = inWindow (*hub->scanPanel);
        EXPECT_TRUE (hub->getLocalBounds().contains (advice)) << sizeText (size) << ": " << advice.toString();
        EXPECT_LE (std::abs (advice.getX() - (size.width - advice.getRight())), 1) << sizeText (size) << ": " << advice.toString();
    }
}
} // namespace quillo::test

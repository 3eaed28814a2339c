#include "controls/ArtworkTable.h"
#include "controls/ZelResor.h"
#include "editor/PluginEditor.h"
#include "support/EngineTestEnvironment.h"

#include <gtest/gtest.h>

// The plug-in window as a host opens it: in a real window on the desktop
// (run under scripts/with-display.sh), at its default size and resized, and
// closed and opened again with exactly one listener on the controller state.

namespace
{
class PluginEditorWindow : public ::testing::Test
{
protected:
    PluginEditorWindow() { processor.midiCntrState.splashShown = true; }

    static bool haveDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

    // Opens the window as the framework does for a host, on the desktop.
    std::unique_ptr<QuilloAudioProcessorEditor> open()
    {
        std::unique_ptr<QuilloAudioProcessorEditor> editor (
            dynamic_cast<QuilloAudioProcessorEditor*> (processor.createEditorIfNeeded()));

        if (editor != nullptr)
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            pump();
        }

        return editor;
    }

    void close (std::unique_ptr<QuilloAudioProcessorEditor>& editor)
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        pump();
    }

    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    quillo::test::EngineTestEnvironment environment;
    QuilloAudioProcessor processor;
};
}

TEST_F (PluginEditorWindow, opensResizesAndClosesTwiceLeavingOneListener)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    ASSERT_TRUE (processor.hasEditor());
    processor.lastUIWidth = 1128;
    processor.lastUIHeight = 554;

    for (int opening = 0; opening < 2; ++opening)
    {
        auto editor = open();
        ASSERT_NE (editor, nullptr);
        ASSERT_NE (editor->getPeer(), nullptr);
        EXPECT_EQ (processor.midiCntrState.listeners.size(), 1);
        EXPECT_TRUE (processor.midiCntrState.editorOpened);

        // The size the window had when it was last closed.
        EXPECT_EQ (editor->getWidth(), opening == 0 ? 1128 : 1505);
        EXPECT_EQ (editor->mainComp->getBounds(), editor->getLocalBounds());
        EXPECT_EQ (editor->resizeCorner->getBounds(),
                   juce::Rectangle<int> (editor->getWidth() - 16, editor->getHeight() - 16, 16, 16));

        // Resized as the corner or the host would: the hub lays out for it.
        editor->setSize (1505, 739);
        pump();
        EXPECT_FLOAT_EQ (editor->mainComp->scale, 1.0f);
        EXPECT_EQ (editor->mainComp->editorPanel->getBounds(), juce::Rectangle<int> (0, 23, 1505, 444));
        EXPECT_EQ (processor.lastUIWidth, 1505);
        EXPECT_EQ (processor.lastUIHeight, 739);

        // Under the constrainer the window stays within its limits.
        auto* constrainer = editor->getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_LE (constrainer->getMinimumWidth(), 978);
        EXPECT_GE (constrainer->getMaximumWidth(), 1505);

        // Codes queued from another thread reach the open window.
        processor.midiCntrState.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_POLL_SENT));
        pump();
        EXPECT_EQ (editor->mainComp->appBar->statusText, "OFF-LINE");

        close (editor);
        EXPECT_EQ (processor.midiCntrState.listeners.size(), 0);
    }
}

TEST_F (PluginEditorWindow, aHostProgramSelectionMovesTheOpenHostProgramDialog)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    auto editor = open();
    ASSERT_NE (editor, nullptr);
    auto& hub = *editor->mainComp;
    hub.Show_Window (MainComp::hostProgramWindowId, true, 12);
    ASSERT_NE (hub.hostProgramDialog, nullptr);

    // What the processor does when the host selects a program meanwhile.
    processor.midiCntrState.hostProgram.store (40);
    processor.midiCntrState.queueEditorNotice (MidiCntrState::hostProgramNotice);
    processor.sendChangeMessage();
    pump();
    EXPECT_EQ (hub.hostProgramDialog->hostProgram, 40);

    hub.showUPHOST_Act (-1);
    close (editor);
}

TEST_F (PluginEditorWindow, opensAtEveryDefaultSizeAndAtADisplayScale)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    struct Size { int w, h; };

    for (const auto size : { Size { 978, 480 }, Size { 1128, 554 }, Size { 1279, 628 }, Size { 1354, 665 }, Size { 1505, 739 } })
    {
        processor.lastUIWidth = size.w;
        processor.lastUIHeight = size.h;
        auto editor = open();
        ASSERT_NE (editor, nullptr);

        EXPECT_EQ (editor->getWidth(), size.w);
        EXPECT_EQ (editor->mainComp->getBounds(), editor->getLocalBounds());
        // The panels take the scale that lets the front panel and the
        // keyboard strip fit both the width and the height.
        const float scale = juce::jmin ((float) size.w / 1505.0f, (float) (size.h - 23) / 716.0f);
        EXPECT_FLOAT_EQ (editor->mainComp->scale, scale);
        EXPECT_EQ (editor->mainComp->editorPanel->getWidth(), (int) (1505.0f * scale));
        EXPECT_LE (editor->mainComp->keyboard->getBottom(), size.h);
        EXPECT_EQ (editor->mainComp->appBar->getWidth(), size.w);

        close (editor);
    }

    // A host that scales its plug-in windows: the hub lays out for the
    // window's size in its own units, whatever the scaled window is given.
    processor.lastUIWidth = 1128;
    processor.lastUIHeight = 554;
    auto editor = open();
    ASSERT_NE (editor, nullptr);
    editor->setScaleFactor (1.25f);
    pump();

    auto& hub = *editor->mainComp;
    EXPECT_EQ (hub.getBounds(), editor->getLocalBounds());
    EXPECT_FLOAT_EQ (hub.scale, juce::jmin ((float) editor->getWidth() / 1505.0f, (float) (editor->getHeight() - 23) / 716.0f));
    EXPECT_EQ (hub.editorPanel->getWidth(), (int) (1505.0f * hub.scale));
    EXPECT_EQ (processor.midiCntrState.listeners.size(), 1);
    close (editor);
}

namespace
{
struct FirstWindow
{
    const char* what;
    int width, height;
    float hostScale;        // what a host scaling its plug-in windows gives the window
    float displayScale;     // pixels per point of the displays
    bool fullSkinStarted;
};

void PrintTo (const FirstWindow& c, std::ostream* out) { *out << c.what; }

class FirstWindowSkin : public PluginEditorWindow, public ::testing::WithParamInterface<FirstWindow>
{
protected:
    ~FirstWindowSkin() override { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
};

// Each case in a process where nothing has decoded the full skin yet, as
// ctest runs every test.
const FirstWindow firstWindows[] = {
    { "aDefaultSize", 1505, 739, 1.0f, 1.0f, false },
    { "aSizeWithoutACopy", 1100, 600, 1.0f, 1.0f, true },
    { "aWindowTheHostScales", 1505, 739, 2.0f, 1.0f, true },
    { "aDefaultSizeOnADisplayWithTwoPixelsPerPoint", 978, 480, 1.0f, 2.0f, false },
    { "theLargestDefaultSizeOnADisplayWithTwoPixelsPerPoint", 1505, 739, 1.0f, 2.0f, true },
};
} // namespace

// Where its first paint may need the full skin, the first window starts
// decoding it while it is built, so the paint waits at most for the rest of
// that decoding; at a default size with a copy of its own for the display
// (one or two pixels per point; the full skin is the largest size's copy at
// two) it leaves the full skin alone, so building that window shares the
// machine with nothing more.
TEST_P (FirstWindowSkin, startsDecodingTheFullSkinOnlyWhereItsFirstPaintMayNeedItAndPaintsFromThatDecoding)
{
    const auto& c = GetParam();

    if (ZelResor::isDecodingOrDecoded (Artwork::panelSkin))
        GTEST_SKIP() << "an earlier test in this process decoded the full skin; ctest runs each test alone";

    if (! juce::approximatelyEqual (c.displayScale, 1.0f))
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

        juce::Desktop::getInstance().setGlobalScaleFactor (c.displayScale);
    }

    processor.lastUIWidth = c.width;
    processor.lastUIHeight = c.height;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    // As the framework's VST3 wrapper passes the host's scale on, before the window shows.
    if (! juce::approximatelyEqual (c.hostScale, 1.0f))
        editor->setScaleFactor (c.hostScale);

    EXPECT_EQ (ZelResor::isDecodingOrDecoded (Artwork::panelSkin), c.fullSkinStarted);

    // The first paint, as the window's peer paints it, draws the full skin
    // the store holds (the decoding started above), not one of its own.
    const float pixelsPerPoint = c.hostScale * c.displayScale;
    juce::Image window (juce::Image::RGB, juce::roundToInt ((float) editor->getWidth() * pixelsPerPoint),
                        juce::roundToInt ((float) editor->getHeight() * pixelsPerPoint), false);
    {
        juce::Graphics g (window);
        g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));
        editor->paintEntireComponent (g, true);
    }

    const auto& panel = *dynamic_cast<QuilloAudioProcessorEditor&> (*editor).mainComp->editorPanel;
    EXPECT_EQ (panel.skinImage.isValid(), c.fullSkinStarted);

    if (c.fullSkinStarted)
    {
        EXPECT_EQ (panel.skinImage.getPixelData(), ZelResor::getPicture (Artwork::panelSkin).getPixelData());
    }

    processor.editorBeingDeleted (editor.get());
}

INSTANTIATE_TEST_SUITE_P (Cases, FirstWindowSkin, ::testing::ValuesIn (firstWindows),
                          [] (const ::testing::TestParamInfo<FirstWindow>& info) { return std::string (info.param.what); });

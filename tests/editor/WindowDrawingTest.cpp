#include "controls/ControlTestHelpers.h"
#include "editor/KeptDrawing.h"
#include "editor/PluginEditor.h"
#include "support/EngineTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// The window keeps its drawing at the display's pixels (the hub the whole
// window, the front panel its scaled skin, the pictures their resampled
// copies), so that painting it whole is a copy. Whatever changes, on a display of one or two pixels per
// point, the next paint shows what drawing the whole window afresh shows.
// The window is on the desktop (run under scripts/with-display.sh), as a
// host shows it. A part drawn again by itself may differ from the whole
// drawn afresh by a level or two where pictures are scaled across its edge
// (the framework steps through a scaled picture from where each drawn row
// starts; the key shadow lies scaled over the scaled piano), never by more.

namespace
{
struct WindowChange
{
    const char* what;
    std::function<void (QuilloAudioProcessorEditor&, QuilloAudioProcessor&)> make;
};

void PrintTo (const WindowChange& c, std::ostream* out) { *out << c.what; }

const WindowChange windowChanges[] = {
    { "aProgramChange", [] (QuilloAudioProcessorEditor& editor, QuilloAudioProcessor& processor)
      {
          auto& state = processor.midiCntrState;
          {
              const juce::ScopedLock lock (state.programDataLock);
              state.editBank->patch = state.banks[0]->getSlotRecord (5);
          }
          editor.mainComp->Display_Program();
      } },
    { "aKnobMoved", [] (QuilloAudioProcessorEditor& editor, QuilloAudioProcessor&)
      { editor.mainComp->editorPanel->controls[32]->ValueChanged (200, "200"); } },
    { "aNoteShownOnThePiano", [] (QuilloAudioProcessorEditor& editor, QuilloAudioProcessor&)
      { editor.mainComp->keyboard->pianoPad.NoteON_Rec (30, 100); } },
    { "theMidiDotLit", [] (QuilloAudioProcessorEditor& editor, QuilloAudioProcessor&)
      {
          auto& dot = *editor.mainComp->editorPanel->midiLed;
          dot.lit = true;
          dot.repaint();
      } },
    { "aStatusText", [] (QuilloAudioProcessorEditor& editor, QuilloAudioProcessor&)
      { editor.mainComp->appBar->SetStatusText ("ON-LINE"); } },
    { "theWindowResizedToADefaultSize", [] (QuilloAudioProcessorEditor& editor, QuilloAudioProcessor&)
      { editor.setSize (978, 480); } },
    { "theWindowResizedToASizeWithoutACopy", [] (QuilloAudioProcessorEditor& editor, QuilloAudioProcessor&)
      { editor.setSize (1100, 600); } },
    { "theBankPanelShown", [] (QuilloAudioProcessorEditor& editor, QuilloAudioProcessor&)
      { editor.mainComp->Show_Window (MainComp::bankPanelWindowId, true, 0); } },
    { "theAdvancedPageShownAndHiddenAgain", [] (QuilloAudioProcessorEditor& editor, QuilloAudioProcessor&)
      {
          editor.mainComp->Show_Window (MainComp::advancedWindowId, true, 0);
          editor.mainComp->Show_Window (MainComp::advancedWindowId, false, 0);
      } },
};

class WindowDrawing : public ::testing::TestWithParam<WindowChange>
{
protected:
    WindowDrawing()
    {
        processor.midiCntrState.splashShown = true;
        processor.lastUIWidth = 1128;
        processor.lastUIHeight = 554;
    }

    ~WindowDrawing() override { close(); }

    static bool haveDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

    QuilloAudioProcessorEditor& open (bool onScreen = true)
    {
        close();
        editor.reset (dynamic_cast<QuilloAudioProcessorEditor*> (processor.createEditorIfNeeded()));

        if (onScreen)
            putOnScreen();

        return *editor;
    }

    void putOnScreen()
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    void close()
    {
        if (editor != nullptr)
        {
            editor->removeFromDesktop();
            processor.editorBeingDeleted (editor.get());
        }


        editor.reset();
    }

    static constexpr int roundingOfAPart = 2;

    void expectAsDrawnAfresh (float pixelsPerPoint)
    {
        const auto kept = paint (pixelsPerPoint);
        const auto afresh = paintAfresh (pixelsPerPoint);
        ASSERT_EQ (kept.getBounds(), afresh.getBounds());

        const auto difference = ControlTest::firstDifference (kept, afresh, roundingOfAPart);
        EXPECT_FALSE (difference.has_value()) << "differs at " << difference->toString()
            << ": " << kept.getPixelAt (difference->x, difference->y).toString() << " kept, "
            << afresh.getPixelAt (difference->x, difference->y).toString() << " afresh";
    }

    // The whole window as its peer paints it on a display of this many
    // pixels per point.
    juce::Image paint (float pixelsPerPoint)
    {
        juce::Image image (juce::Image::RGB, (int) std::ceil ((float) editor->getWidth() * pixelsPerPoint),
                           (int) std::ceil ((float) editor->getHeight() * pixelsPerPoint), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));
        editor->paintEntireComponent (g, true);
        return image;
    }

    // The same window drawn afresh: nothing of its kept drawing is used.
    juce::Image paintAfresh (float pixelsPerPoint)
    {
        dropKeptDrawing (*editor);
        editor->mainComp->editorPanel->skinLayer = {};
        return paint (pixelsPerPoint);
    }

    static void dropKeptDrawing (juce::Component& component)
    {
        if (auto* kept = component.getCachedComponentImage())
            kept->invalidateAll();

        for (auto* child : component.getChildren())
            dropKeptDrawing (*child);
    }

    quillo::test::EngineTestEnvironment environment;
    QuilloAudioProcessor processor;
    std::unique_ptr<QuilloAudioProcessorEditor> editor;
};
}

TEST_P (WindowDrawing, showsAfterAChangeWhatDrawingItAfreshShows)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    for (const float pixelsPerPoint : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (juce::String (pixelsPerPoint) + " pixels per point");
        auto& window = open();
        paint (pixelsPerPoint);

        GetParam().make (window, processor);
        expectAsDrawnAfresh (pixelsPerPoint);
    }
}

INSTANTIATE_TEST_SUITE_P (Changes, WindowDrawing, ::testing::ValuesIn (windowChanges),
                          [] (const ::testing::TestParamInfo<WindowChange>& info) { return std::string (info.param.what); });

// The kept drawing follows the display: drawn on one of two pixels per point,
// then of one, then scaled by the host, each paint shows what drawing the
// window afresh there shows; a window closed and opened again draws as the
// first one did.
TEST_F (WindowDrawing, followsTheDisplaysPixelsAndEveryOpening)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    open();
    const auto first = paint (1.0f);

    for (const float pixelsPerPoint : { 2.0f, 1.0f, 1.5f })
    {
        SCOPED_TRACE (juce::String (pixelsPerPoint) + " pixels per point");
        expectAsDrawnAfresh (pixelsPerPoint);
    }

    open();
    const auto reopened = paint (1.0f);
    const auto difference = ControlTest::firstDifference (reopened, first);
    EXPECT_FALSE (difference.has_value()) << "differs at " << difference->toString();
}

// A new window's first paint draws straight to the screen and keeps
// nothing, so the window shows without first filling an image of its size;
// the next paint keeps the drawing, and shows the same pixels.
TEST_F (WindowDrawing, keepsItsDrawingFromTheSecondPaintWithTheFirstPaintsPixels)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    for (const float pixelsPerPoint : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (juce::String (pixelsPerPoint) + " pixels per point");
        auto& window = open();
        auto* kept = dynamic_cast<KeptDrawing*> (window.mainComp->getCachedComponentImage());
        ASSERT_NE (kept, nullptr);

        const auto first = paint (pixelsPerPoint);
        EXPECT_FALSE (kept->isKept());

        const auto second = paint (pixelsPerPoint);
        EXPECT_TRUE (kept->isKept());

        const auto difference = ControlTest::firstDifference (first, second);
        EXPECT_FALSE (difference.has_value()) << "differs at " << difference->toString();
    }
}

// Panels moved while the window is not on screen (before the host shows it,
// or while it is away) tell the window nothing; shown, it draws them where
// they are.
TEST_F (WindowDrawing, drawsWhatChangedWhileItWasNotOnScreen)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    auto& window = open (false);
    paint (1.0f);
    window.mainComp->Show_Window (MainComp::bankPanelWindowId, true, 0);
    paint (1.0f);

    putOnScreen();
    expectAsDrawnAfresh (1.0f);
}

#include "HostFixture.h"

// The plug-in window as a VST3 host opens it: the instance says it has an
// editor, and the editor is created, shown in a window of the host's and
// destroyed, twice. Run under scripts/with-display.sh.

namespace
{
const char* const bundles[] = { QUILLO_INSTRUMENT_VST3, QUILLO_CONTROL_VST3 };

class EditorHost : public ::testing::TestWithParam<const char*> {};

void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }
} // namespace

TEST_P (EditorHost, anEditorIsCreatedShownAndDestroyedTwice)
{
    auto instance = quillo::host::createInstance (GetParam());
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->hasEditor());

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display: run under scripts/with-display.sh";

    for (int opening = 0; opening < 2; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "opening " << opening;

        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pump();

        // The plug-in's window takes one of its default sizes.
        EXPECT_GE (editor->getWidth(), 978) << "opening " << opening;
        EXPECT_GE (editor->getHeight(), 480) << "opening " << opening;

        instance->editorBeingDeleted (editor.get());
        editor.reset();
        pump();
    }
}

INSTANTIATE_TEST_SUITE_P (Bundles, EditorHost, ::testing::ValuesIn (bundles));

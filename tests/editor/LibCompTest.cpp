/*
 * Checks the library panel's layout as its constructor builds it, and which child change messages
 * the panel turns into a panel code. The first test pins the bounds, captions and colours of the
 * children. The second test calls changeListenerCallback with each child and reads panelCode
 * through a ChangeRecorder. The tabs and the loaded-data switch each give one code, while the
 * grid, the OK button, the slot buttons and the hidden library tab give none.
 */
#include "controls/ControlTestHelpers.h"

#include "editor/BankComp.h"
#include "editor/LibComp.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;

TEST (LibComp, buildsItsChildrenInPlace)
{
    LibComp library;
    EXPECT_EQ (library.getBounds(), juce::Rectangle<int> (0, 0, 500, 444));
    ASSERT_EQ (library.slotButtons.size(), 32);

    // Every slot button is checked against the same values, so the panel builds all 32 alike, with
    // no caption or id and at one spot.
    for (auto* b : library.slotButtons)
    {
        EXPECT_EQ (b->caption, "");
        EXPECT_EQ (b->buttonId, 0);
        EXPECT_EQ (b->buttonKind, 7);
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (85, 75, 70, 24));
        EXPECT_TRUE (b->isVisible());
    }

    EXPECT_TRUE (library.fileTab.isVisible());
    EXPECT_EQ (library.presetsTab.getBounds(), juce::Rectangle<int> (310, 18, 70, 24));
    EXPECT_FALSE (library.libraryTab.isVisible());

    EXPECT_EQ (library.useLoadedDataLed.caption, "Use Loaded Data");
    EXPECT_EQ (library.useLoadedDataLed.getBounds(), juce::Rectangle<int> (54, 21, 100, 15));
    EXPECT_EQ (library.useLoadedDataLed.textColour, juce::Colour (0xfffefefeu));
    EXPECT_EQ (library.useLoadedDataLed.fontSize, 10.0f);

    EXPECT_EQ (library.grid.getBounds(), juce::Rectangle<int> (170, 70, 270, 324));
    EXPECT_EQ (library.grid.rowHeight, 36);
    EXPECT_EQ (library.grid.nameColour, juce::Colour (0xff80ffffu));
    EXPECT_EQ (library.grid.selectedLabelColour, juce::Colour (0xff00ccccu));
    // An x of -400 puts the OK button left of the panel's own bounds, which start at 0 and are 500
    // wide.
    EXPECT_EQ (library.okButton.getBounds(), juce::Rectangle<int> (-400, 30, 60, 20));
}

TEST (LibComp, tabsAndSwitchReportTheirCodes)
{
    LibComp library;
    // Each time the panel reports, the recorder reads panelCode, so take yields the codes gathered
    // since the previous take.
    ChangeRecorder reports (library, [&] { return library.panelCode; });

    const std::pair<juce::ChangeBroadcaster*, int> cases[] = {
        { &library.fileTab, 890 }, { &library.midiTab, 891 }, { &library.presetsTab, 201 },
        { &library.useLoadedDataLed, 206 },
    };

    for (auto [sender, code] : cases)
    {
        library.changeListenerCallback (sender);
        EXPECT_EQ (reports.take(), std::vector<int> ({ code }));
    }

    // None of these senders makes the panel report, the invisible library tab included.
    for (juce::ChangeBroadcaster* other : std::initializer_list<juce::ChangeBroadcaster*> {
             &library.grid, &library.okButton, library.slotButtons[4], &library.libraryTab })
    {
        library.changeListenerCallback (other);
        EXPECT_EQ (reports.take(), std::vector<int>());
    }

    // The switch flips on a press on its LED and reaches the panel by its message.
    library.useLoadedDataLed.mouseDown (mouseAt (library.useLoadedDataLed, 5, 5));
    library.useLoadedDataLed.dispatchPendingMessages();
    EXPECT_EQ (reports.take(), std::vector<int> ({ 206 }));
    EXPECT_TRUE (library.useLoadedDataLed.toggleState);
}

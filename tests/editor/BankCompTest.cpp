/*
 * Tests BankComp, a 500 by 444 opaque panel with eight bank buttons, a category button, four tabs,
 * the Use Loaded Data LED, an off-panel OK button, a list grid and a hidden library view. Clicking
 * a child sends that child's change message to the panel. The panel then sets panelCode and, for
 * bank and category buttons, listMode and listBank before reporting once. The Panel helper makes
 * such a click and returns the codes reported, and a fresh Panel per case keeps earlier clicks
 * from leaking between cases.
 */
#include "controls/ControlTestHelpers.h"

#include "editor/BankComp.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;

namespace
{
    struct Panel
    {
        // Presses a child the way the user does and delivers the child's
        // message to the panel; returns the codes the panel then reports.
        std::vector<int> click (ZelBut& child)
        {
            // A press and release at 5,5 inside the child, then dispatching its pending message,
            // delivers the click to the panel synchronously so take() sees the report.
            child.mouseDown (mouseAt (child, 5, 5));
            child.mouseUp (mouseAt (child, 5, 5));
            child.dispatchPendingMessages();
            return reports.take();
        }

        BankComp panel;
        // The recorder reads panelCode when each report is delivered, so later changes to the
        // field do not alter codes already taken.
        ChangeRecorder reports { panel, [this] { return panel.panelCode; } };
    };
}

TEST (BankComp, buildsItsChildrenInPlace)
{
    BankComp panel;
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 500, 444));
    EXPECT_TRUE (panel.isOpaque());
    EXPECT_EQ (panel.skin.getBounds(), juce::Rectangle<int> (0, 0, 500, 444));

    ASSERT_EQ (panel.bankButtons.size(), 8);

    for (int k = 0; k < 8; ++k)
    {
        const auto* b = panel.bankButtons[k];
        EXPECT_EQ (b->buttonId, k);
        EXPECT_EQ (b->buttonKind, 7);
        // Buttons are stacked 32 pixels apart from y 75; bank C (k 2) sits at y 139.
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (85, 75 + 32 * k, 70, 24)) << k;
        EXPECT_EQ (b->isVisible(), k < 7) << "bank H cannot be listed from the panel";
    }

    EXPECT_EQ (panel.bankButtons[2]->caption, "BANK C");

    struct Child { ZelBut* button; const char* caption; int id; int kind; juce::Rectangle<int> bounds; bool shown; };
    // OK at x -400 lies outside the panel, and the LIBRARY tab is hidden, so neither can be
    // clicked directly.
    const Child children[] = {
        { &panel.useLoadedDataLed, "Use Loaded Data", 99, 8, { 52, 21, 100, 15 }, true },
        { &panel.categoryButton, "Category", 6, 7, { 85, 336, 70, 24 }, true },
        { &panel.fileTab, "FILE", 6, 7, { 154, 18, 70, 24 }, true },
        { &panel.midiTab, "MIDI", 6, 7, { 232, 18, 70, 24 }, true },
        { &panel.presetsTab, "PRESETS", 6, 7, { 310, 18, 70, 24 }, true },
        { &panel.libraryTab, "LIBRARY", 6, 7, { 388, 18, 70, 24 }, false },
        { &panel.okButton, "OK", 1111, 140, { -400, 30, 60, 20 }, true },
    };

    for (const auto& c : children)
    {
        EXPECT_EQ (c.button->caption, c.caption);
        EXPECT_EQ (c.button->buttonId, c.id) << c.caption;
        EXPECT_EQ (c.button->buttonKind, c.kind) << c.caption;
        EXPECT_EQ (c.button->getBounds(), c.bounds) << c.caption;
        EXPECT_EQ (c.button->isVisible(), c.shown) << c.caption;
        EXPECT_EQ (c.button->getParentComponent(), &panel) << c.caption;
    }

    EXPECT_EQ (panel.useLoadedDataLed.textColour, juce::Colour (0xfffefefeu));
    EXPECT_EQ (panel.useLoadedDataLed.fontSize, 10.0f);
    EXPECT_EQ (panel.useLoadedDataLed.getTooltip(), "Selected presets will be automatically sent to Talisar");
    EXPECT_FALSE (panel.useLoadedDataLed.toggleState);

    const auto& grid = panel.grid;
    EXPECT_EQ (grid.getBounds(), juce::Rectangle<int> (170, 70, 270, 324));
    EXPECT_EQ (grid.columnWidths, juce::Array<int> ({ 45, 95, 85, 0 }));
    EXPECT_EQ (grid.rowCount, 128);
    EXPECT_EQ (grid.columnCount, 2);
    EXPECT_EQ (grid.rowHeight, 36);
    EXPECT_EQ (grid.fontHeight, 13);
    EXPECT_EQ (grid.scrollBarWidth, 36);
    EXPECT_EQ (grid.selectedRowFill, juce::Colour (0x22038fbeu));
    EXPECT_EQ (grid.labelColour, juce::Colour (0xff0a96feu));
    EXPECT_EQ (grid.selectedNameColour, juce::Colour (0xff9cd5feu));
    // 324 pixels of grid height over 36-pixel rows gives 9 visible rows, although the grid holds
    // 128.
    EXPECT_EQ (grid.capacity(), 9);

    EXPECT_FALSE (panel.library.isVisible());
    EXPECT_EQ (panel.library.getParentComponent(), &panel);
    // listMode 0 is the bank listing and 1 the category listing; the panel starts on bank A.
    EXPECT_EQ (panel.listMode, 0);
    EXPECT_EQ (panel.listBank, 0);
}

TEST (BankComp, childrenClicksBecomeOnePanelCode)
{
    struct Case { const char* what; std::function<ZelBut& (BankComp&)> child; int code; int listMode; int listBank; };
    // Bank buttons report 200 with listMode 0 and their own bank index. Category reports 200 with
    // listMode 1 and resets listBank to 0. Tabs report 890, 891 and 201, and the LED reports 206.
    const Case cases[] = {
        { "BANK C", [] (BankComp& p) -> ZelBut& { return *p.bankButtons[2]; }, 200, 0, 2 },
        { "BANK G", [] (BankComp& p) -> ZelBut& { return *p.bankButtons[6]; }, 200, 0, 6 },
        { "Category", [] (BankComp& p) -> ZelBut& { return p.categoryButton; }, 200, 1, 0 },
        { "FILE", [] (BankComp& p) -> ZelBut& { return p.fileTab; }, 890, 0, 0 },
        { "MIDI", [] (BankComp& p) -> ZelBut& { return p.midiTab; }, 891, 0, 0 },
        { "PRESETS", [] (BankComp& p) -> ZelBut& { return p.presetsTab; }, 201, 0, 0 },
        { "LED", [] (BankComp& p) -> ZelBut& { return p.useLoadedDataLed; }, 206, 0, 0 },
    };

    for (const auto& c : cases)
    {
        Panel p;
        EXPECT_EQ (p.click (c.child (p.panel)), std::vector<int> ({ c.code })) << c.what;
        EXPECT_EQ (p.panel.listMode, c.listMode) << c.what;
        EXPECT_EQ (p.panel.listBank, c.listBank) << c.what;
    }
}

TEST (BankComp, listChoiceStaysUntilTheNextBankOrCategoryButton)
{
    Panel p;
    // Tab and LED clicks after Category leave listMode and listBank alone; only a bank or category
    // button changes them.
    p.click (*p.panel.bankButtons[3]);
    p.click (p.panel.categoryButton);
    p.click (p.panel.fileTab);
    p.click (p.panel.useLoadedDataLed);
    EXPECT_EQ (p.panel.listMode, 1);
    EXPECT_EQ (p.panel.listBank, 0);
    EXPECT_TRUE (p.panel.useLoadedDataLed.toggleState) << "the hub reads the LED's state on 206";

    p.click (*p.panel.bankButtons[1]);
    EXPECT_EQ (p.panel.listMode, 0);
    EXPECT_EQ (p.panel.listBank, 1);
}

TEST (BankComp, gridOkAndLibraryReportToNobodyThroughThePanel)
{
    Panel p;
    // A grid row press, an OK click and a library tab press are all made; none of them may reach
    // the panel's own reports.
    p.panel.grid.Populate (ZelGrid::bankListing, 0);
    p.panel.grid.pressAt (100, 40, true);
    p.panel.grid.dispatchPendingMessages();
    p.panel.okButton.buttonClicked (p.panel.okButton.childButton.get());
    p.panel.okButton.dispatchPendingMessages();
    p.panel.library.fileTab.mouseDown (mouseAt (p.panel.library.fileTab, 5, 5));
    p.panel.library.fileTab.dispatchPendingMessages();
    p.panel.library.dispatchPendingMessages();
    EXPECT_EQ (p.reports.take(), std::vector<int>());
    EXPECT_EQ (p.panel.grid.actionCode, 90) << "the grid's own listeners still get its report";
}

TEST (BankComp, libraryTabShowsTheLibraryOverThePanelWithoutAReport)
{
    Panel p;
    // The LIBRARY tab is hidden, so its message is delivered to the panel's callback directly.
    p.panel.changeListenerCallback (&p.panel.libraryTab);
    EXPECT_TRUE (p.panel.library.isVisible());
    EXPECT_EQ (p.panel.library.getBounds(), juce::Rectangle<int> (0, 0, 500, 444));
    EXPECT_EQ (p.reports.take(), std::vector<int>());
}

TEST (BankComp, paintsTheSkinBehindTheChildren)
{
    BankComp panel;
    const auto image = ControlTest::paintToImage (panel);
    // Points at 250,430 and 2,2 are clear of children and show the skin; 120,87 lies inside BANK
    // A, which spans 85 to 155 across and 75 to 99 down.
    EXPECT_EQ (image.getPixelAt (250, 430), panel.skin.getPixelAt (250, 430));
    EXPECT_EQ (image.getPixelAt (2, 2), panel.skin.getPixelAt (2, 2));
    EXPECT_NE (image.getPixelAt (120, 87), panel.skin.getPixelAt (120, 87)) << "BANK A over the skin";
}

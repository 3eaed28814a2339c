/*
 * Exercises the MIDI setup window. It checks where the panel and controls sit for a given width,
 * how the port name lists gain a leading NONE entry, and how open ports map to rows and LEDs. It
 * also checks which click points open the row menus, what those menus offer and report, and how
 * the clock controls report and caption their modes. The MidiWindow fixture sizes the window like
 * the editor and routes showMenu to a ScriptedMenu. It also folds command and commandValue into
 * one number, command * 10000 + value, so that each report compares as a single int. Builds with
 * QUILLO_CONTROL_BUILD lack the clock and latency controls and get their own test.
 */
#include "editor/MIDI_SETUP.h"

#include "controls/ControlTestHelpers.h"
#include "editor/DialogTestHelpers.h"
#include "engine/MIDI_PORTS_Control.h"
#include "support/VirtualMidiPorts.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;

namespace
{
// openDevice takes an input callback; this one drops every message, since the tests only look at
// port state.
struct IgnoringCallback : juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
};

// The window as the hub opens it in a 1505-pixel-wide editor, with a menu
// that answers a scripted item and records what it offered.
struct MidiWindow : ::testing::Test
{
    MidiWindow()
    {
        // With a width of 1505, the 400-wide panel centres at x 552: (1505 - 400) / 2 = 552.5,
        // truncated.
        window.setBounds (0, 23, 1505, 716);
        window.showMenu = menu.runner();
    }

    int x0() const { return window.panelX; }
    int y0() const { return window.panelY; }

    juce::Colour pixelAt (int x, int y)
    {
        return ControlTest::paintToImage (window).getPixelAt (x, y);
    }

    MIDI_Setup window;
    // Folds a report into one int; for example, command 303 with value 3 gives 3030003, the same
    // as reported (303, 3).
    ChangeRecorder commands { window, [this] { return window.command * 10000 + window.commandValue; } };
    DialogTest::ScriptedMenu menu;
};

int reported (int command, int value) { return command * 10000 + value; }
} // namespace

TEST_F (MidiWindow, panelSitsInTheMiddleOfTheWindow)
{
    EXPECT_EQ (window.panelBounds(), juce::Rectangle<int> (552, 120, 400, MIDI_Setup::panelHeightPixels));
    EXPECT_EQ (window.statusLabel.getBounds(), juce::Rectangle<int> (552, 130, 400, 14));
    EXPECT_EQ (window.statusLabel.text, "------");

#if QUILLO_CONTROL_BUILD
    EXPECT_EQ (window.panelHeight, 270);
    EXPECT_EQ (window.okButton.getBounds(), juce::Rectangle<int> (878, 360, 50, 18));
#else
    EXPECT_EQ (window.panelHeight, 350);
    EXPECT_EQ (window.okButton.getBounds(), juce::Rectangle<int> (878, 440, 50, 18));
    EXPECT_EQ (window.clockCheck.getBounds(), juce::Rectangle<int> (580, 345, 300, 18));
    EXPECT_EQ (window.clockModeControl.getBounds(), juce::Rectangle<int> (702, 318, 150, 32));
    EXPECT_EQ (window.latencyPanel.getBounds(), juce::Rectangle<int> (552, 370, 320, 80));
#endif

    // The panel follows the window's width.
    window.setSize (1005, 600);
    EXPECT_EQ (window.panelX, 302);
    // Centring again gives (1005 - 400) / 2 = 302. OK keeps its 326-pixel offset from the panel's
    // left edge, which is 878 - 552 at the full width.
    EXPECT_EQ (window.okButton.getX(), 302 + 326);
}

TEST_F (MidiWindow, listsStartWithNoneAndRowsShowTheOpenPorts)
{
    // As the expectations show, SetPortState takes port indices for the input, output and third
    // rows, with -1 meaning no port. Each index lands one row down because row 0 is NONE, so input
    // 1 becomes row 2.
    window.SetPortLists ({ "In A", "In B" }, { "Out X" });
    window.SetPortState (1, -1, -1, true, false);

    EXPECT_EQ (window.inputNames, juce::StringArray ({ "NONE", "In A", "In B" }));
    EXPECT_EQ (window.outputNames, juce::StringArray ({ "NONE", "Out X" }));
    EXPECT_EQ (window.inputRow, 2);
    EXPECT_EQ (window.outputRow, 0);
    EXPECT_EQ (window.thirdRow, 0);
    EXPECT_TRUE (window.inputOpenLed);
    EXPECT_FALSE (window.outputOpenLed);
}

TEST_F (MidiWindow, firstOfTwoOpenInputsShowsItsNameWithARedLed)
{
    quillo::test::VirtualMidiPorts devices;
    devices.addInput ("Talisar In");
    devices.addInput ("Other In");
    devices.addOutput ("Talisar Out");
    IgnoringCallback callback;
    MIDI_PORTS_Control ports { devices };
    ports.updateDeviceList (true);
    ports.openDevice (true, 0, callback);
    ports.updateDeviceList (false);

    window.SetPorts (ports);

    // Only input 0 was opened, so the input row names it and the output row stays on NONE.
    EXPECT_EQ (window.inputNames[window.inputRow], "Talisar In");
    EXPECT_EQ (window.outputNames[window.outputRow], "NONE");

    // These points, 295 pixels in from the panel's left edge and 72 or 122 down, fall on the input
    // and output LEDs of the painted panel.
    const auto inputLed = pixelAt (x0() + 295, y0() + 72);
    const auto outputLed = pixelAt (x0() + 295, y0() + 122);
    EXPECT_EQ (inputLed, juce::Colours::red);
    EXPECT_EQ (outputLed, juce::Colour (0xff432d24));

    // After the hub closed it on "NONE", the row and LED follow.
    window.ShowPort (true, 0, false);
    EXPECT_EQ (window.inputNames[window.inputRow], "NONE");
    EXPECT_EQ (pixelAt (x0() + 295, y0() + 72), juce::Colour (0xff432d24));

    // A window built after the port closed shows "NONE" too, though the port
    // control still remembers which entry it was.
    ports.closeDevice (true, 0);
    window.SetPorts (ports);
    EXPECT_EQ (window.inputNames[window.inputRow], "NONE");
    EXPECT_FALSE (window.inputOpenLed);
}

TEST_F (MidiWindow, clicksOpenTheRowMenusOnlyStrictlyInsideTheRows)
{
    window.SetPortLists ({ "In A" }, { "Out X" });

    // Each case is an offset from the panel's corner plus the command expected there, with 0
    // meaning no row. The pairs at x 20/21 and 309/310 and at y 60/61 and 83/84 pin the exclusive
    // edges of the input row.
    struct Case { int dx, dy, code; };
    const Case cases[] = {
        { 21, 61, 300 },  { 309, 83, 300 }, { 100, 60, 0 },   { 100, 84, 0 },
        { 20, 70, 0 },    { 310, 70, 0 },   { 100, 111, 302 }, { 100, 134, 0 },
        { 100, 161, 301 }, { 100, 90, 0 },   { 100, 250, 0 },  { -5, 70, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (window.rowCommandAt (x0() + c.dx, y0() + c.dy), c.code) << c.dx << ", " << c.dy;

    // A press exactly on the left edge opens nothing. One pixel in, at a y inside the output row,
    // the press opens the output menu.
    window.mouseDown (ControlTest::mouseAt (window, (float) (x0() + 20), (float) (y0() + 70)));
    EXPECT_EQ (menu.timesShown, 0);
    window.mouseDown (ControlTest::mouseAt (window, (float) (x0() + 21), (float) (y0() + 122)));
    EXPECT_EQ (menu.timesShown, 1);
    EXPECT_EQ (menu.offeredTexts, juce::StringArray ({ "NONE", "Out X" }));
}

TEST_F (MidiWindow, rowMenusListTheNamesAndReportThePickedPosition)
{
    window.SetPortLists ({ "In A", "In B" }, { "Out X", "Out Y" });

    struct Case { int code; int item; int row; };
    // item is the menu's 1-based pick and row is the 0-based entry it lands on. For example, item
    // 3 in the input menu is In B, at row 2.
    const Case cases[] = { { 300, 3, 2 }, { 301, 2, 1 }, { 302, 1, 0 } };

    for (const auto& c : cases)
    {
        menu.answer = c.item;
        EXPECT_EQ (window.PopPorts (c.code), c.row);
        EXPECT_EQ (commands.take(), std::vector<int> { reported (c.code, c.row) }) << c.code;
        // The menu for code 301 lists the input names like the one for 300; only 302 offers the
        // outputs.
        EXPECT_EQ (menu.offeredTexts, c.code == 302 ? juce::StringArray ({ "NONE", "Out X", "Out Y" })
                                          : juce::StringArray ({ "NONE", "In A", "In B" }));
    }

    // Each code set its own row: 300 the input row, 301 the third row, and 302 the output row,
    // which went back to NONE.
    EXPECT_EQ (window.inputRow, 2);
    EXPECT_EQ (window.thirdRow, 1);
    EXPECT_EQ (window.outputRow, 0);
}

TEST_F (MidiWindow, dismissedOrEmptyMenusChangeNothing)
{
    window.SetPortLists ({}, { "Out X" });
    // outputRow starts on 1 so the test can see that a dismissed menu leaves it there.
    window.outputRow = 1;

    // No input device: "NONE" alone opens no menu.
    EXPECT_EQ (window.PopPorts (300), -1);
    EXPECT_EQ (menu.timesShown, 0);

    // An answer of 0 dismisses the shown menu. PopPorts then returns -1 and nothing is reported.
    menu.answer = 0;
    EXPECT_EQ (window.PopPorts (302), -1);
    EXPECT_EQ (menu.timesShown, 1);
    EXPECT_EQ (window.outputRow, 1);
    EXPECT_TRUE (commands.take().empty());

    // Any other code shows nothing.
    EXPECT_EQ (window.PopPorts (299), -1);
    EXPECT_EQ (menu.timesShown, 1);
}

TEST_F (MidiWindow, okReportsItsCommand)
{
    // The click goes through the button's child. Dispatching the queued change message then brings
    // the window's command in before it is read.
    window.okButton.buttonClicked (window.okButton.childButton.get());
    window.okButton.dispatchPendingMessages();
    EXPECT_EQ (commands.take().size(), 1u);
    EXPECT_EQ (window.command, 203);
}

TEST (MidiWindowClockModes, captionsAndOtherNumbers)
{
    const char* expected[] = { "INTERNAL", "INTERNAL w/SEND", "EXTERNAL", "EXTERNAL w/SEND",
                               "EXTERNAL - SEQENCER", "MIDI NOTES ADV SEQ", "MIDI CLK IN - no Start/Stop" };

    for (int mode = 0; mode < 7; ++mode)
        EXPECT_EQ (MIDI_Setup::ClockSet (mode), expected[mode]);

    // Modes outside 0 to 6 come back as their own number in text, negative ones included.
    EXPECT_EQ (MIDI_Setup::ClockSet (7), "7");
    EXPECT_EQ (MIDI_Setup::ClockSet (-1), "-1");
}

#if ! QUILLO_CONTROL_BUILD

TEST_F (MidiWindow, clockCheckBoxReportsItsState)
{
    window.SetClockSend (true);
    EXPECT_TRUE (window.clockCheck.checked);

    // Unchecking, then checking again.
    for (int expected : { 0, 1 })
    {
        // A mouseDown and a mouseUp make one click. dispatchPendingMessages delivers the box's
        // report before take reads it.
        window.clockCheck.mouseDown (ControlTest::mouseAt (window.clockCheck, 5.0f, 5.0f));
        window.clockCheck.mouseUp (ControlTest::mouseAt (window.clockCheck, 5.0f, 5.0f));
        window.clockCheck.dispatchPendingMessages();
        EXPECT_EQ (commands.take(), std::vector<int> { reported (206, expected) });
    }
}

TEST_F (MidiWindow, clockModeControlPicksFromItsMenuAndShowsTheCaption)
{
    auto& control = window.clockModeControl;
    EXPECT_EQ (control.text, "INTERNAL");

    // Menu items are 1-based, so answer 4 sets mode 3. That value is both reported and shown.
    menu.answer = 4;
    control.changeCode = ZelCont::valueBoxMenu;
    window.changeListenerCallback (&control);
    EXPECT_EQ (menu.offeredTexts.size(), 7);
    EXPECT_EQ (menu.offeredTexts[6], "MIDI CLK IN - no Start/Stop");
    EXPECT_EQ (commands.take(), std::vector<int> { reported (303, 3) });
    EXPECT_EQ (control.currentValue, 3);
    EXPECT_EQ (control.text, "EXTERNAL w/SEND");

    // A dismissed menu reports nothing and leaves the mode shown.
    menu.answer = 0;
    window.changeListenerCallback (&control);
    EXPECT_TRUE (commands.take().empty());
    // A dismissal leaves commandValue at -1 and keeps the caption of the previous mode.
    EXPECT_EQ (window.commandValue, -1);
    EXPECT_EQ (control.text, "EXTERNAL w/SEND");

    // A value request sets the mode straight from pendingValue, with no menu answer involved.
    control.changeCode = ZelCont::valueRequest;
    control.pendingValue = 5;
    window.changeListenerCallback (&control);
    EXPECT_EQ (commands.take(), std::vector<int> { reported (303, 5) });
    EXPECT_EQ (control.text, "MIDI NOTES ADV SEQ");

    // Wheel steps and gesture codes on this control make the window report nothing.
    for (int otherCode : { ZelCont::wheelStep, ZelCont::gestureEnd, ZelCont::gestureStart })
    {
        control.changeCode = otherCode;
        window.changeListenerCallback (&control);
    }

    EXPECT_TRUE (commands.take().empty());
}

TEST_F (MidiWindow, clockCaptionIsDrawnBesideTheBox)
{
    const auto withCaption = ControlTest::paintToImage (window);
    window.clockCheck.caption = {};
    const auto without = ControlTest::paintToImage (window);

    int differing = 0;

    // Compares a strip 58 to 160 pixels right of the panel's edge, level with the clock box at y
    // 345. More than 50 changed pixels means the caption was painted there.
    for (int y = 345; y < 360; ++y)
        for (int x = x0() + 58; x < x0() + 160; ++x)
            differing += withCaption.getPixelAt (x, y) != without.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 50);
}

#else

TEST_F (MidiWindow, controlBuildHasNoClockOrLatencyControls)
{
    window.SetClockSend (true);
    EXPECT_EQ (window.getNumChildComponents(), 2);   // the status line and OK
    // Building the clock mode menu in this build yields no items.
    EXPECT_EQ (window.buildMenu (303).getNumItems(), 0);
}

#endif

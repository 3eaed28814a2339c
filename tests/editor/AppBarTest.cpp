/*
 * Tests AppBar, the one-row top bar, and its children: the lock LED, ten captioned buttons, a PREF
 * button with no bounds and the channel label. The tests check how the unlocked bar hides those
 * children when the pointer leaves downward. They also cover how timer ticks and drags surface as
 * changeCode reports, how the artwork tiles across a wide window, and how status text is clipped
 * to its box. Reports are read through ChangeRecorder, which samples changeCode when the message
 * is delivered.
 */
#include "controls/ControlTestHelpers.h"

#include "editor/AppBar.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;

namespace
{
    // Counts only the children the bar can hide; the lock LED is not among them, which is why the
    // count can drop to 0 while it stays visible.
    int visibleHidingChildren (const AppBar& bar)
    {
        int n = 0;

        for (auto* c : bar.hidingChildren())
            n += c->isVisible() ? 1 : 0;

        return n;
    }

    // A threshold of 200 per channel counts anti-aliased text edges as white as well as pure
    // white.
    bool isWhite (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
}

TEST (AppBar, buildsItsChildrenInPlace)
{
    AppBar bar;
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 1024, 23));
    EXPECT_TRUE (bar.locked);
    EXPECT_TRUE (bar.statusText.isEmpty());
    EXPECT_EQ (bar.barImage.getBounds(), juce::Rectangle<int> (0, 0, 1539, 23));

    // Each row gives a button's caption, id, kind, bounds, tooltip and text colour; a colour of 0
    // means the text colour is not checked.
    struct Child { ZelBut* button; const char* caption; int id; int kind; juce::Rectangle<int> bounds; const char* tooltip; juce::uint32 colour; };
    const Child children[] = {
        { bar.lockLed, "", 99, 8, { 20, 2, 14, 20 }, "Lock tool bar controls", 0 },
        { bar.bankButton, "BANK", 99, 90, { 80, 5, 50, 14 }, "Show Talisar preset banks", 0xffffffff },
        { bar.fileButton, "FILE", 75, 90, { 138, 5, 50, 14 }, "", 0xffffffff },
        { bar.editButton, "EDIT", 73, 90, { 191, 5, 50, 14 }, "", 0xffffffff },
        { bar.midiButton, "MIDI", 77, 90, { 244, 5, 50, 14 }, "MIDI port settings", 0xffffffff },
        { bar.hostButton, "HOST", 729, 90, { 302, 5, 50, 14 }, "", 0xffabfcfc },
        { bar.sendButton, "SEND", 701, 90, { 355, 5, 50, 14 }, "", 0xff8eb5fd },
        { bar.recvButton, "RECV", 71, 90, { 408, 5, 50, 14 }, "Receive current preset from Talisar", 0xff8eb5fd },
        { bar.advancedButton, "ADVANCED", 103, 90, { 466, 5, 70, 14 }, "Advanced settings", 0xffffffff },
        { bar.writeButton, "WRITE", 969, 90, { 544, 5, 50, 14 }, "Write preset to Talisar", 0xffffffff },
        { bar.aboutButton, "ABOUT", 968, 90, { 602, 5, 50, 14 }, "", 0xffffffff },
    };

    for (const auto& c : children)
    {
        ASSERT_NE (c.button, nullptr) << c.caption;
        EXPECT_EQ (c.button->caption, c.caption);
        EXPECT_EQ (c.button->buttonId, c.id) << c.caption;
        EXPECT_EQ (c.button->buttonKind, c.kind) << c.caption;
        EXPECT_EQ (c.button->getBounds(), c.bounds) << c.caption;
        EXPECT_EQ (c.button->getTooltip(), c.tooltip) << c.caption;
        EXPECT_TRUE (c.button->isVisible()) << c.caption;

        if (c.colour != 0)
        {
            EXPECT_EQ (c.button->textColour, juce::Colour (c.colour)) << c.caption;
        }
    }

    // The LED starts lit, matching the bar starting locked.
    EXPECT_TRUE (bar.lockLed->toggleState);
    EXPECT_EQ (bar.prefButton->buttonId, 730);
    EXPECT_FALSE (bar.prefButton->isVisible());
    // PREF has empty bounds, so showing it later still draws nothing.
    EXPECT_TRUE (bar.prefButton->getBounds().isEmpty());

    auto& label = *bar.channelLabel;
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (680, 5, 60, 14));
    EXPECT_EQ (label.getTooltip(), "MIDI transmitting channel");
    EXPECT_EQ (label.frameMode, 2);
    EXPECT_EQ (label.fillColour, juce::Colour (0xff000000u));
    EXPECT_EQ (label.borderColour, juce::Colour (0xff9f9f9fu));
    EXPECT_EQ (label.fontName, "Arial");
    EXPECT_EQ (label.fontHeight, 12.0f);
    EXPECT_EQ (label.textColour, juce::Colour (0xffffffffu));
    EXPECT_EQ (label.justification, 36);
    EXPECT_EQ (label.fontStyle, 0);
}

TEST (AppBar, unlockedButtonsHideOnlyWhenThePointerLeavesThroughTheBottom)
{
    struct Case { bool locked; int exitY; int visibleAfter; };
    // The bar is 23 pixels tall: leaving at y 20 or lower counts as leaving through the bottom,
    // while y 19 or a negative y does not. A locked bar never hides anything.
    const Case cases[] = {
        { false, 20, 0 },
        { false, 23, 0 },
        { false, 19, 11 },    // still in the bar's upper part (onto a button)
        { false, -1, 11 },    // out through the top
        { true, 20, 11 },
    };

    for (const auto& c : cases)
    {
        AppBar bar;
        bar.setBounds (0, 0, 1505, 23);
        bar.locked = c.locked;
        bar.mouseExit (mouseAt (bar, 300.0f, (float) c.exitY));
        // PREF starts hidden; the eleven buttons and the label either stay or go.
        EXPECT_EQ (visibleHidingChildren (bar), c.visibleAfter) << c.locked << " " << c.exitY;
        EXPECT_TRUE (bar.lockLed->isVisible()) << "the lock LED never hides";
        EXPECT_FALSE (bar.prefButton->isVisible() && c.visibleAfter == 0);

        // Entering restores all twelve hidable children whatever the exit did, so each case starts
        // the re-entry check from the same state.
        bar.mouseEnter (mouseAt (bar, 300.0f, 10.0f));
        EXPECT_EQ (visibleHidingChildren (bar), 12) << "entering shows them again, PREF included";
        EXPECT_TRUE (bar.prefButton->getBounds().isEmpty()) << "PREF shows nothing";
    }
}

TEST (AppBar, timerTicksReport124AndCoalesceUntilDelivered)
{
    AppBar bar;
    ChangeRecorder reports (bar, [&] { return bar.changeCode; });

    bar.startTimer (100);
    EXPECT_TRUE (bar.isTimerRunning());
    bar.timerCallback();
    EXPECT_EQ (reports.take(), std::vector<int> ({ 124 }));

    // Change messages coalesce until dispatched, so two ticks in a row produce a single 124
    // report.
    bar.timerCallback();
    bar.timerCallback();
    EXPECT_EQ (reports.take(), std::vector<int> ({ 124 })) << "two ticks before delivery arrive as one";

    // Stopping the timer leaves nothing pending to deliver.
    bar.stopTimer();
    EXPECT_EQ (reports.take(), std::vector<int>());
}

TEST (AppBar, dragsOverTheBarReport123AndPressesNothing)
{
    AppBar bar;
    ChangeRecorder reports (bar, [&] { return bar.changeCode; });

    // x 900 lies right of every child, which all end by x 740, so the press lands on the bar
    // itself: the press alone reports nothing and the drag reports 123.
    bar.mouseDown (mouseAt (bar, 900, 10));
    EXPECT_EQ (reports.take(), std::vector<int>());
    bar.mouseDrag (mouseAt (bar, 950, 12));
    EXPECT_EQ (reports.take(), std::vector<int> ({ 123 }));
}

TEST (AppBar, artworkCoversAWideWindow)
{
    AppBar bar;
    bar.setBounds (0, 0, 2000, 23);
    const auto image = ControlTest::paintToImage (bar);

    // The artwork repeats every 1530 pixels, so x 1800 shows column 270 of the image.
    for (int x : { 5, 760, 1200, 1529 })
        EXPECT_EQ (image.getPixelAt (x, 11), bar.barImage.getPixelAt (x, 11)) << x;

    for (int x : { 1530, 1800, 1999 })
        EXPECT_EQ (image.getPixelAt (x, 11), bar.barImage.getPixelAt (x - 1530, 11)) << x << ": the second copy";
}

TEST (AppBar, statusTextIsCutAtItsBoxWithoutAnEllipsis)
{
    AppBar bar;
    bar.setBounds (0, 0, 1505, 23);
    // 12 repeats of a 9-character string give 108 characters, far wider than the 300-pixel status
    // box.
    const juce::String longText = juce::String::repeatedString ("OFF-LINE ", 12);
    bar.SetStatusText (longText);
    EXPECT_EQ (bar.statusText, longText);
    EXPECT_EQ (bar.statusBox(), juce::Rectangle<int> (755, 0, 300, 23));

    const auto image = ControlTest::paintToImage (bar);
    int whiteInside = 0, whiteOutside = 0;

    // Scanning from 740 to 1199 catches any spill on either side of the 755 to 1055 box.
    for (int y = 0; y < 23; ++y)
        for (int x = 740; x < 1200; ++x)
            if (isWhite (image.getPixelAt (x, y)))
                (x >= 755 && x < 1055 ? whiteInside : whiteOutside) += 1;

    EXPECT_GT (whiteInside, 200);
    EXPECT_EQ (whiteOutside, 0);

    // An empty status draws nothing in the box.
    bar.SetStatusText ({});
    const auto empty = ControlTest::paintToImage (bar);

    for (int x = 755; x < 1055; x += 7)
        EXPECT_EQ (empty.getPixelAt (x, 11), bar.barImage.getPixelAt (x, 11));
}

/*
 * Tests ZelBut through its mouse handlers and painting. Each test builds a button of one kind,
 * sizes it with InitializeMe, and watches its change broadcasts through a ChangeRecorder whose
 * lambda samples a value at each delivered report. LED switches toggle and report on the press,
 * and box and bank buttons report their id on the press only. A text button reports only when its
 * child button is clicked, and painting is checked headless by counting inked pixels.
 */
#include "ControlTestHelpers.h"

#include "controls/ZelBut.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;

TEST (ZelBut, ledSwitchFlipsOnThePressAndReportsAtOnce)
{
    ZelBut led ("Use Loaded Data", 99, ZelBut::ledSwitchKind);
    led.InitializeMe (52, 21, 100, 15, false);
    // The recorder samples toggleState as 1 or 0 when a broadcast is delivered, so the vector
    // shows what a listener saw, not how many broadcasts were sent.
    ChangeRecorder recorder (led, [&] { return led.toggleState ? 1 : 0; });

    led.mouseDown (mouseAt (led, 5, 5));
    EXPECT_EQ (recorder.take(), std::vector<int> ({ 1 })) << "two broadcasts before delivery arrive as one";
    EXPECT_TRUE (led.pressed);
    led.mouseUp (mouseAt (led, 5, 5));
    EXPECT_FALSE (led.pressed);

    // The second press toggles back, so the listener now sees 0.
    led.mouseDown (mouseAt (led, 5, 5));
    EXPECT_EQ (recorder.take(), std::vector<int> ({ 0 }));
}

TEST (ZelBut, boxAndBankButtonsActOnThePress)
{
    for (int kind : { ZelBut::bankButtonKind, ZelBut::boxKind })
    {
        ZelBut button ("BANK", 99, kind);
        button.InitializeMe (0, 0, 70, 24, false);
        ChangeRecorder recorder (button, [&] { return button.buttonId; });

        button.mouseDown (mouseAt (button, 5, 5));
        EXPECT_EQ (recorder.take(), std::vector<int> ({ 99 })) << kind;
        EXPECT_TRUE (button.pressed);

        button.mouseUp (mouseAt (button, 5, 5));
        EXPECT_EQ (recorder.take(), std::vector<int>()) << "the release reports nothing";
        EXPECT_FALSE (button.pressed);
    }
}

TEST (ZelBut, textButtonReportsOnlyThroughItsChildButton)
{
    ZelBut ok ("OK", 1111, ZelBut::textButtonKind);
    ok.InitializeMe (900, 17, 45, 14, false);
    ChangeRecorder recorder (ok, [&] { return ok.buttonId; });

    ASSERT_NE (ok.childButton, nullptr);
    EXPECT_EQ (ok.childButton->getBounds(), juce::Rectangle<int> (0, 0, 45, 14));
    EXPECT_EQ (ok.textColour, juce::Colour (0xff000000));
    EXPECT_EQ (ok.fontSize, 13.0f);

    // A press and release on the text button itself report nothing; its report comes from
    // buttonClicked with the child button, which the next step calls directly.
    ok.mouseDown (mouseAt (ok, 5, 5));
    ok.mouseUp (mouseAt (ok, 5, 5));
    EXPECT_EQ (recorder.take(), std::vector<int>());

    ok.buttonClicked (ok.childButton.get());
    EXPECT_EQ (recorder.take(), std::vector<int> ({ 1111 }));
}

TEST (ZelBut, kindsPaintHeadlessAndUnknownKindsDrawNothing)
{
    // Kinds 7, 8, 90 and 140 must each ink more than 20 pixels at 70 by 24, while kind 3 is
    // expected to paint nothing at all.
    for (int kind : { 7, 8, 90, 140 })
    {
        ZelBut button ("CAPTION", 1, kind);
        button.InitializeMe (0, 0, 70, 24, false);
        EXPECT_GT (ControlTest::paintedPixels (ControlTest::paintToImage (button)), 20) << kind;
    }

    ZelBut unknown ("CAPTION", 1, 3);
    unknown.InitializeMe (0, 0, 70, 24, false);
    EXPECT_EQ (ControlTest::paintedPixels (ControlTest::paintToImage (unknown)), 0);

    // An LED switch without a caption draws the LED only.
    ZelBut bare ({}, 99, ZelBut::ledSwitchKind);
    bare.InitializeMe (0, 0, 100, 20, false);
    const auto image = ControlTest::paintToImage (bare);
    // The clip from x 16 to the right edge must stay blank, so all ink lies in the first 16
    // columns.
    EXPECT_EQ (ControlTest::paintedPixels (image.getClippedImage ({ 16, 0, 84, 20 })), 0);
}

/*
 * Tests for the host-program dialog. They build a bank in which two slots carry names, open the
 * dialog over a window of a given size, and check the label text, the centred layout, what the
 * buttons report and what the dialog paints. The helpers fill each slot name word by word, so the
 * label shows the name exactly as stored.
 */
#include "editor/UpdHostCont.h"

#include "controls/ControlTestHelpers.h"
#include "editor/DialogTestHelpers.h"
#include "data/AutoBank.h"

#include <gtest/gtest.h>

namespace
{
void nameSlot (AutoBank& bank, int slot, const juce::String& name)
{
    // One word per character. Names shorter than nameLength are padded with spaces, and anything
    // past nameLength is dropped.
    for (int k = 0; k < AutoBank::nameLength; ++k)
        bank.setSlotWord (slot, AutoBank::nameFirstWord + k, (juce::uint16) (k < name.length() ? name[k] : ' '));
}

struct HostProgramDialog : ::testing::Test
{
    HostProgramDialog()
    {
        // Initialise the whole bank first, so that slots other than 12 and 40 keep their default
        // names.
        hostPrograms.Initialize_Bank();
        nameSlot (hostPrograms, 12, "Deep Bass");
        nameSlot (hostPrograms, 40, "Glass Pad");
    }

    AutoBank hostPrograms { 0 };
};
} // namespace

TEST_F (HostProgramDialog, offersTheSlotByItsNumberFromZeroAndItsName)
{
    UpdHostCont dialog (1505, 739, 12, hostPrograms);

    EXPECT_EQ (dialog.hostProgram, 12);
    // The stored name keeps its padding spaces, so the label ends with the spaces that follow the
    // nine letters of "Deep Bass".
    EXPECT_EQ (dialog.programLabel->getText(), "12: Deep Bass" + juce::String::repeatedString (" ", 15));
    EXPECT_EQ (UpdHostCont::labelTextFor (0, hostPrograms), "0: " + hostPrograms.get_ProgramName (0));
}

TEST_F (HostProgramDialog, followsTheHostsProgramChanges)
{
    UpdHostCont dialog (1505, 739, 12, hostPrograms);
    dialog.ShowProgram (40, hostPrograms);

    EXPECT_EQ (dialog.hostProgram, 40);
    EXPECT_TRUE (dialog.programLabel->getText().startsWith ("40: Glass Pad"));
}

TEST_F (HostProgramDialog, boxAndButtonsSitInTheMiddle)
{
    UpdHostCont dialog (1505, 739, 0, hostPrograms);

    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 1505, 739));
    // The expected values centre a 500 by 200 box: (1505 - 500) / 2 rounds down to 502, and (739 -
    // 200) / 2 rounds down to 269.
    EXPECT_EQ (dialog.boxX, 502);
    EXPECT_EQ (dialog.boxY, 269);
    EXPECT_EQ (dialog.programLabel->getBounds(), juce::Rectangle<int> (502, 319, 500, 24));
    EXPECT_EQ (dialog.okButton->getBounds(), juce::Rectangle<int> (870, 433, 60, 24));
    // CANCEL sits 280 to the right of boxX and OK sits 368 to the right, on the same row, 164
    // below boxY.
    EXPECT_EQ (dialog.cancelButton->getBounds(), juce::Rectangle<int> (782, 433, 60, 24));

    // Both share one id; the hub tells them apart by sender.
    EXPECT_EQ (dialog.okButton->buttonId, 999);
    EXPECT_EQ (dialog.cancelButton->buttonId, 999);
    EXPECT_EQ (dialog.okButton->caption, "OK");
    EXPECT_EQ (dialog.cancelButton->caption, "CANCEL");

    // Resized with the window, the box stays centred.
    dialog.setSize (1001, 600);
    EXPECT_EQ (dialog.boxX, 250);
    EXPECT_EQ (dialog.boxY, 200);
    EXPECT_EQ (dialog.okButton->getX(), 250 + 368);
}

TEST_F (HostProgramDialog, buttonsReportOnTheirOwnBroadcasters)
{
    UpdHostCont dialog (1505, 739, 5, hostPrograms);
    ControlTest::ChangeRecorder ok { *dialog.okButton, [] { return 1; } };
    ControlTest::ChangeRecorder cancel { *dialog.cancelButton, [] { return 1; } };
    ControlTest::ChangeRecorder itself { dialog, [] { return 1; } };

    dialog.okButton->buttonClicked (dialog.okButton->childButton.get());
    EXPECT_EQ (ok.take().size(), 1u);
    EXPECT_TRUE (cancel.take().empty());

    dialog.cancelButton->buttonClicked (dialog.cancelButton->childButton.get());
    EXPECT_EQ (cancel.take().size(), 1u);
    // Neither click is reported on the dialog's own broadcaster.
    EXPECT_TRUE (itself.take().empty());
}

TEST_F (HostProgramDialog, paintsTheBoxOverTheDarkenedWindow)
{
    UpdHostCont dialog (1505, 739, 5, hostPrograms);
    const auto image = ControlTest::paintToImage (dialog);

    // Outside the box, the window shows a translucent black veil.
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0x55000000));
    EXPECT_EQ (image.getPixelAt (502 + 20, 269 + 150), juce::Colours::black);
    // One row inside the top edge the pixel is grey, since red equals green.
    EXPECT_EQ (image.getPixelAt (502 + 250, 269 + 1).getRed(), image.getPixelAt (502 + 250, 269 + 1).getGreen());
    EXPECT_GT (image.getPixelAt (502 + 250, 269).getRed(), 0x40);   // the grey outline

    // The caption band starts 15 rows below the box's top; bright pixels there count as text.
    const int captionInk = DialogTest::countPixels (image, { 502, 269 + 15, 500, 24 },
                                                    [] (juce::Colour c) { return c.getRed() > 0xc0; });
    EXPECT_GT (captionInk, 100);
}

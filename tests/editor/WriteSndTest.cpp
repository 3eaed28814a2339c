/*
 * Checks the write dialog opened on bank 2, program 5, category 27 and a 24-plus character edit
 * name. The tests cover the destination grid and display, the position of every child, the bank
 * and category buttons, the rename pop-up, and painting. The fixture records each action code the
 * dialog reports, and tests call take() to read the codes reported since the last read. The
 * helpers drive the controls through their mouse and click handlers. They then dispatch pending
 * messages so that the reports have arrived before anything is checked.
 */
#include "editor/WriteSnd.h"

#include "controls/ControlTestHelpers.h"
#include "editor/DialogTestHelpers.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;

namespace
{
// The first twelve characters are the display's first line. The rename cases show that only the
// next twelve reach the pop-up's second line, so anything past character 24 is dropped.
const juce::String editName = "Warm Glide  Bass Sub     ";

struct WriteDialog : ::testing::Test
{
    // Every test starts from initialized copies, so the slots a test writes are the only ones
    // carrying a chosen category.
    WriteDialog()
    {
        // The hub copies the state's banks into the grid after building it.
        for (auto* copy : dialog.grid->bankCopies)
            copy->Initialize_Bank();
    }

    // Presses a bank or category button as the user does.
    static void press (ZelBut& button)
    {
        // Down and up land at the same point inside the button, so the press counts as a click.
        button.mouseDown (ControlTest::mouseAt (button, 5.0f, 5.0f));
        button.mouseUp (ControlTest::mouseAt (button, 5.0f, 5.0f));
        // Delivers any report the button posted, so a test can read it straight after press()
        // returns.
        button.dispatchPendingMessages();
    }

    // Clicks a row of the grid (rows are 36 pixels high).
    void clickRow (int visibleRow)
    {
        auto& grid = *dialog.grid;
        // For example, visibleRow 3 gives y = 118, which is inside the fourth visible row; x = 60
        // falls within a row's columns rather than the scroll-bar strip.
        grid.mouseDown (ControlTest::mouseAt (grid, 60.0f, (float) (visibleRow * 36 + 10)));
        grid.dispatchPendingMessages();
    }

    // Types two lines into the open rename pop-up and clicks one of its buttons.
    void rename (const juce::String& first, const juce::String& second, bool ok = true)
    {
        auto& panel = *dialog.renamePanel;
        panel.firstLine->setText (first, false);
        panel.secondLine->setText (second, false);
        auto& button = ok ? *panel.okButton : *panel.cancelButton;
        // Calls the handler with the button's own child, as a real click on the pop-up's button
        // would.
        button.buttonClicked (button.childButton.get());
        button.dispatchPendingMessages();
    }

    // Bank index 2 and program index 5 make the display header "C:006": the letter is 'A' plus the
    // bank, and the number is the program plus one, padded to three digits.
    WriteSnd dialog { 2, 5, 27, editName };
    ChangeRecorder reports { dialog, [this] { return dialog.actionCode; } };
};

juce::String spaces (int n) { return juce::String::repeatedString (" ", n); }
} // namespace

// The selected program is scrolled to the top of the grid. The bottom line shows the name of
// category 27.
TEST_F (WriteDialog, opensOnTheSynthesizersBankAndProgramWithTheEditBuffersNameAndCategory)
{
    auto& grid = *dialog.grid;
    EXPECT_EQ (grid.rowCount, 128);
    EXPECT_EQ (grid.rowBanks[0], 2);
    EXPECT_EQ (grid.rowBanks[127], 2);
    EXPECT_EQ (grid.selectedRow, 5);
    EXPECT_EQ (grid.firstRow, 5);

    auto& lcd = *dialog.lcd;
    EXPECT_EQ (lcd.headerText, "C:006");
    EXPECT_EQ (lcd.programName, editName);
    EXPECT_EQ (lcd.nameLines[0], "Warm Glide  ");
    EXPECT_EQ (lcd.category, 27);
    EXPECT_EQ (lcd.bottomText, "Soft Bass");
    EXPECT_EQ (lcd.scale, 0.9f);

    EXPECT_EQ (dialog.getBounds().getWidth(), 500);
    EXPECT_EQ (dialog.getBounds().getHeight(), 444);
    EXPECT_FALSE (dialog.renameOpen);
}

// The dialog's grid is 288 pixels high, which is eight rows of 36. The first row therefore stops
// at 128 - 8 = 120, so program 127 shows from row 120. With no selection (-1) the grid stays at
// the top.
TEST (WriteDialogOpening, keepsTheSelectedProgramInView)
{
    struct Case { int program, firstRow; };
    const Case cases[] = { { 0, 0 }, { 5, 5 }, { 120, 120 }, { 127, 120 }, { -1, 0 } };

    for (const auto& c : cases)
    {
        WriteSnd dialog (0, c.program, 0, "x");
        EXPECT_EQ (dialog.grid->firstRow, c.firstRow) << c.program;
        EXPECT_EQ (dialog.grid->selectedRow, c.program);
    }
}

TEST_F (WriteDialog, childrenSitWhereTheDialogDrawsTheirLabels)
{
    for (int k = 0; k < 8; ++k)
    {
        auto& button = *dialog.bankButtons[(size_t) k];
        // The buttons are spaced 32 pixels apart, so bank H (k = 7) sits at y = 111 + 224 = 335.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (85, 111 + 32 * k, 70, 24));
        EXPECT_EQ (button.buttonId, k);
        EXPECT_EQ (button.caption, "BANK " + juce::String::charToString ((juce::juce_wchar) ('A' + k)));
    }

    EXPECT_EQ (dialog.categoryButton->getBounds(), juce::Rectangle<int> (85, 372, 70, 24));
    EXPECT_EQ (dialog.categoryButton->buttonId, 6);
    EXPECT_EQ (dialog.categoryButton->textColour, juce::Colour (0xfffde780));
    EXPECT_EQ (dialog.okButton->getBounds(), juce::Rectangle<int> (390, 20, 50, 18));
    EXPECT_EQ (dialog.okButton->buttonId, 1111);
    EXPECT_EQ (dialog.cancelButton->getBounds(), juce::Rectangle<int> (325, 20, 50, 18));
    EXPECT_EQ (dialog.cancelButton->buttonId, 1113);
    EXPECT_EQ (dialog.lcd->getBounds(), juce::Rectangle<int> (146, 16, 110, 61));
    EXPECT_EQ (dialog.grid->getBounds(), juce::Rectangle<int> (170, 106, 270, 288));
}

// Listing bank E clears the grid's selection, but it leaves the destination and reports nothing.
// Clicking visible row 3 then makes E:004 the destination, which is program 3 plus one.
TEST_F (WriteDialog, bankButtonListsThatBankWithoutMovingTheDestination)
{
    press (*dialog.bankButtons[4]);

    EXPECT_EQ (dialog.grid->rowBanks[0], 4);
    EXPECT_EQ (dialog.grid->selectedRow, -1);
    EXPECT_EQ (dialog.lcd->headerText, "C:006");
    EXPECT_TRUE (reports.take().empty());

    clickRow (3);
    EXPECT_EQ (dialog.lcd->headerText, "E:004");
    EXPECT_EQ (dialog.lcd->bankNumber, 4);
    EXPECT_EQ (dialog.lcd->programNumber, 3);
    EXPECT_EQ (dialog.lcd->programName, editName);   // only the destination changes
}

TEST_F (WriteDialog, categoryButtonAsksTheHubForTheMenuAndARowOfAnyBankBecomesTheDestination)
{
    press (*dialog.categoryButton);
    // The press only asks for the menu by reporting 200. The grid is filled below, as the hub's
    // answer would fill it.
    EXPECT_EQ (reports.take(), std::vector<int> { 200 });

    // The hub's answer to a chosen "Soft Bass": every such program of the eight banks.
    dialog.grid->bankCopies[1]->setSlotWord (9, AutoBank::categoryWord, 27);
    dialog.grid->bankCopies[6]->setSlotWord (40, AutoBank::categoryWord, 27);
    dialog.grid->Populate (ZelGrid::categoryListing, 27);
    // Rows come in bank order, so row 0 is bank B slot 9 and row 1 is bank G slot 40. Their
    // headers are "B:010" and "G:041".
    ASSERT_EQ (dialog.grid->rowCount, 2);

    clickRow (1);
    EXPECT_EQ (dialog.lcd->headerText, "G:041");
    clickRow (0);
    EXPECT_EQ (dialog.lcd->headerText, "B:010");
}

TEST_F (WriteDialog, changeNameSplitsTheNameOverThePopUpsTwoLines)
{
    struct Case { juce::String name, first, second; };
    // A name shorter than a line leaves the second line empty, and nothing is padded here. Only
    // characters 12 to 23 of a long name go to the second line.
    const Case cases[] = {
        { editName, "Warm Glide  ", "Bass Sub    " },
        { "Pad", "Pad", "" },
        { "ABCDEFGHIJKL", "ABCDEFGHIJKL", "" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZ12", "ABCDEFGHIJKL", "MNOPQRSTUVWX" },
    };

    for (const auto& c : cases)
    {
        dialog.ChangeName (c.name);
        ASSERT_TRUE (dialog.renameOpen);
        ASSERT_NE (dialog.renamePanel, nullptr);
        EXPECT_EQ (dialog.renamePanel->firstLine->getText(), c.first);
        EXPECT_EQ (dialog.renamePanel->secondLine->getText(), c.second);
        EXPECT_EQ (dialog.renamePanel->getBounds(), juce::Rectangle<int> (146, 16, 120, 62));
        // The pop-up is the last child, so it is drawn above the display it covers.
        EXPECT_EQ (dialog.getIndexOfChildComponent (dialog.renamePanel.get()), dialog.getNumChildComponents() - 1);
    }
}

// On OK, each line is padded with spaces or cut to twelve characters, and the two are joined into
// a 24-character name. For example, "abc" and "defg" become "abc" plus 9 spaces plus "defg" plus 8
// spaces. The multi-byte case is padded by characters, not bytes.
TEST_F (WriteDialog, renamedLinesArePaddedOrCutToTwelveCharacters)
{
    struct Case { juce::String first, second, name; };
    const Case cases[] = {
        { "abc", "defg", "abc" + spaces (9) + "defg" + spaces (8) },
        { "ABCDEFGHIJKL", "", "ABCDEFGHIJKL" + spaces (12) },
        { "", "", spaces (24) },
        { "ABCDEFGHIJKLMNO", "123456789012345", "ABCDEFGHIJKL123456789012" },
        { juce::String (juce::CharPointer_UTF8 ("\xc3\x9c" "ber Fl\xc3\xb6" "te")), "x",
          juce::String (juce::CharPointer_UTF8 ("\xc3\x9c" "ber Fl\xc3\xb6" "te")) + spaces (2) + "x" + spaces (11) },
    };

    for (const auto& c : cases)
    {
        dialog.ChangeName (editName);
        rename (c.first, c.second);

        EXPECT_FALSE (dialog.renameOpen);
        EXPECT_EQ (dialog.renamePanel, nullptr);
        EXPECT_EQ (dialog.lcd->programName, c.name);
        EXPECT_EQ (dialog.lcd->programName.length(), 24);
        EXPECT_EQ (dialog.lcd->nameLines[0], c.name.substring (0, 12));
        EXPECT_EQ (dialog.lcd->nameLines[1], c.name.substring (12));
    }
}

TEST_F (WriteDialog, cancelledRenameKeepsTheOldName)
{
    dialog.ChangeName (editName);
    rename ("typed", "away", false);

    EXPECT_FALSE (dialog.renameOpen);
    EXPECT_EQ (dialog.renamePanel, nullptr);
    EXPECT_EQ (dialog.lcd->programName, editName);
    // The count confirms the pop-up has been removed from the dialog's children.
    EXPECT_EQ (dialog.getNumChildComponents(), 13);
}

TEST_F (WriteDialog, popUpButtonsAreIgnoredWhileNoRenameIsOpen)
{
    dialog.ChangeName (editName);
    // Clearing the flag by hand shows that OK acts only while a rename is marked open. The name
    // stays, and so does the panel.
    dialog.renameOpen = false;
    rename ("ignored", "");

    EXPECT_EQ (dialog.lcd->programName, editName);
    EXPECT_NE (dialog.renamePanel, nullptr);
}

TEST_F (WriteDialog, renameLinesTakeAtMostTwelveTypedCharacters)
{
    dialog.ChangeName ("");
    auto& line = *dialog.renamePanel->firstLine;
    // Typing sixteen characters keeps only the first twelve. This is the same limit that OK
    // applies to text set directly.
    line.insertTextAtCaret ("ABCDEFGHIJKLMNOP");

    EXPECT_EQ (line.getText(), "ABCDEFGHIJKL");
    EXPECT_FALSE (line.isMultiLine());
    EXPECT_FALSE (line.getReturnKeyStartsNewLine());
    EXPECT_EQ (line.findColour (juce::TextEditor::highlightColourId), juce::Colour (0x40ffffff));
    EXPECT_EQ (dialog.renamePanel->secondLine->findColour (juce::TextEditor::highlightColourId), juce::Colour (0x40000000));
}

TEST_F (WriteDialog, paintsTheSkinAndTheDisplaysLabels)
{
    // The wider size makes the point (1200, 300) fall outside the skin. That point is expected to
    // be translucent, while the skin below the grid is opaque.
    dialog.setSize (1505, 444);
    const auto image = ControlTest::paintToImage (dialog);

    EXPECT_EQ (image.getPixelAt (1200, 300), juce::Colour (0x66000000));
    EXPECT_EQ (image.getPixelAt (250, 430).getAlpha(), 0xff);   // the opaque skin

    // Counts the bright red pixels left of the display as the painted label text.
    const int labelInk = DialogTest::countPixels (image, { 60, 16, 80, 64 },
                                                  [] (juce::Colour c) { return c.getRed() > 0xd0; });
    EXPECT_GT (labelInk, 100);
}

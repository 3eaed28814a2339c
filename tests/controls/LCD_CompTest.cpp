/*
 * Checks LCD_Comp by calling Set_LCD and Set_Num and then reading its public fields back. The
 * header is the bank as a letter, then the program plus one in three digits. The name is cut into
 * two lines of twelve characters, and the full name is kept in programName. A press reports a zone
 * that depends on y and on scale, and a press in the gap writes nothing. Painting needs no window.
 */
#include "ControlTestHelpers.h"

#include "controls/LCD_Comp.h"

#include <gtest/gtest.h>

using ControlTest::ChangeRecorder;
using ControlTest::mouseAt;

TEST (LCD_Comp, headerShowsTheBankLetterAndTheProgramInThreeDigits)
{
    struct Case { int bank, program; const char* header; };
    // The program is shown one higher than it is stored, so program 127 in bank 7 reads "H:128"
    // and program 9 reads "010". Programs 98 and 99 check the carry into the next digit.
    const Case cases[] = { { 0, 0, "A:001" }, { 7, 127, "H:128" }, { 1, 9, "B:010" }, { 2, 8, "C:009" },
                           { 3, 98, "D:099" }, { 4, 99, "E:100" } };

    LCD_Comp lcd;

    for (const auto& c : cases)
    {
        lcd.Set_LCD (c.bank, c.program, 5, "Name", "Bass");
        EXPECT_EQ (lcd.headerText, c.header);
        EXPECT_EQ (lcd.bankNumber, c.bank);
        EXPECT_EQ (lcd.programNumber, c.program);
    }
}

TEST (LCD_Comp, nameIsSplitIntoTwoLinesOfTwelveCharacters)
{
    struct Case { juce::String name, first, second; };
    // Only the first 24 characters are shown, so the 30-character name loses its last six. In the
    // UTF-8 case the first line holds four two-byte letters plus eight ASCII letters, which shows
    // the split counts characters, not bytes.
    const Case cases[] = {
        { "ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKL", "MNOPQRSTUVWX" },
        { "Short", "Short", "" },
        { "123456789012345678901234567890", "123456789012", "345678901234" },
        { juce::String (juce::CharPointer_UTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f" "abcdefghXYZ")),
          juce::String (juce::CharPointer_UTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f" "abcdefgh")), "XYZ" },
    };

    LCD_Comp lcd;

    for (const auto& c : cases)
    {
        lcd.Set_LCD (0, 0, 0, c.name, {});
        EXPECT_EQ (lcd.nameLines[0], c.first);
        EXPECT_EQ (lcd.nameLines[1], c.second);
        EXPECT_EQ (lcd.programName, c.name);
    }
}

TEST (LCD_Comp, setNumChangesOnlyTheHeader)
{
    LCD_Comp lcd;
    lcd.Set_LCD (0, 0, 9, "Some Name", "Lead");
    // Set_Num(6, 41) rewrites only the header, to "G:042". The name, bottom text and category from
    // Set_LCD stay as they were.
    lcd.Set_Num (6, 41);
    EXPECT_EQ (lcd.headerText, "G:042");
    EXPECT_EQ (lcd.nameLines[0], "Some Name");
    EXPECT_EQ (lcd.bottomText, "Lead");
    EXPECT_EQ (lcd.category, 9);
}

TEST (LCD_Comp, clicksReportTheirZoneExceptInTheGap)
{
    struct Case { float scale; int y; int zone; };
    // At scale 1 a press at y 49 lands in the gap and y 51 is zone 3. At scale 0.9 the same border
    // lies between y 44 and y 46.
    const Case cases[] = { { 1.0f, 5, 1 }, { 1.0f, 30, 2 }, { 1.0f, 49, 0 }, { 1.0f, 51, 3 },
                           { 0.9f, 44, 0 }, { 0.9f, 46, 3 }, { 0.9f, 16, 1 } };

    for (const auto& c : cases)
    {
        LCD_Comp lcd;
        lcd.scale = c.scale;
        // Presetting -7 means an unchanged value proves that a press in the gap wrote nothing to
        // clickZone.
        lcd.clickZone = -7;
        ChangeRecorder recorder (lcd, [&] { return lcd.clickZone; });
        lcd.mouseDown (mouseAt (lcd, 60, (float) c.y));
        EXPECT_EQ (recorder.take(), c.zone == 0 ? std::vector<int>() : std::vector<int> ({ c.zone }))
            << "y " << c.y << " at " << c.scale;
        EXPECT_EQ (lcd.clickZone, c.zone == 0 ? -7 : c.zone);
    }
}

TEST (LCD_Comp, paintsItsPictureAndTextsHeadless)
{
    LCD_Comp lcd;
    // The default size is 123 by 68, and the picture must load without a window.
    EXPECT_EQ (lcd.getWidth(), 123);
    EXPECT_EQ (lcd.getHeight(), 68);
    ASSERT_TRUE (lcd.lcdImage.isValid());

    lcd.Set_LCD (0, 0, 0, "Init Program", "Bass");
    const auto image = ControlTest::paintToImage (lcd);

    // Black name text on the backlit window.
    int darkPixels = 0;

    // This area covers the first name line on the backlit window. More than 40 pixels darker than
    // brightness 0.3 means the name text was drawn.
    for (int y = 20; y < 32; ++y)
        for (int x = 12; x < 100; ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.3f)
                ++darkPixels;

    EXPECT_GT (darkPixels, 40);
}

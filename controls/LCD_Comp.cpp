/*
 * Shows a program's bank and number, its name over two lines and a bottom line of text on the LCD
 * picture, and turns a click into a zone for its owner. Set_LCD replaces everything shown, while
 * Set_Num replaces only the bank and number; both rebuild the header through headerFor and
 * repaint. A click whose zone is not 0 is stored in clickZone before the change message goes out,
 * so listeners read it from there.
 */
#include "controls/LCD_Comp.h"

#include "controls/ControlFormulas.h"
#include "controls/PixelPictures.h"

using ControlFormulas::scaled;

LCD_Comp::LCD_Comp()
{
    lcdImage = resources->lcdDisplay;
    setSize (Artwork::lcdDisplay.width, Artwork::lcdDisplay.height);
}

juce::String LCD_Comp::headerFor (int bank, int program)
{
    // Bank 0 gives "A" and bank 1 gives "B". The number is program + 1, led by the zeros that
    // lcdProgramDigitsPadding asks for, so bank 1, program 4 shows "B:", then those zeros, then 5.
    const auto letter = juce::String::charToString ((juce::juce_wchar) (65 + bank));
    const auto number = juce::String::repeatedString ("0", ControlFormulas::lcdProgramDigitsPadding (program))
                        + juce::String (program + 1);
    return letter + ":" + number;
}

void LCD_Comp::Set_LCD (int bank, int program, int newCategory, juce::String name, juce::String newBottomText)
{
    programNumber = program;
    bankNumber = bank;
    category = newCategory;
    headerText = headerFor (bank, program);
    programName = name;

    // Counted in characters, not bytes; characters past the 24th are not shown.
    nameLines[0] = name.substring (0, 12);
    nameLines[1] = name.substring (12, 24);
    bottomText = newBottomText;
    repaint();
}

void LCD_Comp::Set_Num (int bank, int program)
{
    programNumber = program;
    bankNumber = bank;
    headerText = headerFor (bank, program);
    repaint();
}

void LCD_Comp::mouseDown (const juce::MouseEvent& e)
{
    const int zone = ControlFormulas::lcdZone (e.getPosition().y, scale);

    // Zone 0 sends nothing and leaves clickZone at its last value.
    if (zone == 0)
        return;

    clickZone = zone;
    sendChangeMessage();
}

void LCD_Comp::paint (juce::Graphics& g)
{
    auto r = [this] (int x, int y, int w, int h)
    {
        return juce::Rectangle<int> (scaled (x, scale), scaled (y, scale), scaled (w, scale), scaled (h, scale));
    };

    auto font = [this] (float height, int style)
    {
        return juce::Font ("Arial", (float) scaled (height, scale), style);
    };

    // The white fill shows wherever the picture does not cover the component.
    g.fillAll (juce::Colours::white);
    const auto picture = r (0, 0, 123, 68);
    PixelPictures::draw (g, lcdImage, picture);

    g.setColour (juce::Colours::black);
    g.setFont (font (15.0f, juce::Font::bold));
    // In JUCE, justification 33 is left with vertical centring; the 36 used for the bottom text is
    // fully centred.
    g.drawText (nameLines[0], r (12, 20, 108, 12), juce::Justification (33), true);
    g.drawText (nameLines[1], r (12, 35, 108, 12), juce::Justification (33), true);

    g.setColour (juce::Colours::white);
    g.setFont (font (14.0f, juce::Font::bold));
    g.drawText (headerText, r (16, 5, 104, 14), juce::Justification (33), true);

    g.setFont (font (13.0f, juce::Font::plain));
    g.drawText (bottomText, r (4, 50, 108, 13), juce::Justification (36), true);
}

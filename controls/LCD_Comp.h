#pragma once

#include "controls/ZelResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The program display: a header with the bank letter and program number, the
// name on two lines of 12 characters and a bottom line (the category). A
// click reports the part it hit as clickZone (lcdZone: 1 header, 2 name
// lines, 3 bottom line) and broadcasts; a click in the gap between the name
// and the bottom line is not reported. A click never changes the display.
//
// Message thread only.
class LCD_Comp : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    enum LcdZones { headerZone = 1, nameZone = 2, bottomZone = 3 };

    LCD_Comp();

    // Shows a program: header, name split over two lines, bottom line.
    void Set_LCD (int bank, int program, int category, juce::String name, juce::String bottomText);

    // Changes only the header (the write window picks a target slot with it).
    void Set_Num (int bank, int program);

    // "A:001" for bank 0, program 0; "H:128" for bank 7, program 127.
    static juce::String headerFor (int bank, int program);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    float scale = 1.0f;
    juce::String programName;
    juce::String headerText;
    juce::String nameLines[2];
    juce::String bottomText;
    int programNumber = 0;
    int bankNumber = 0;
    int category = 0;
    int clickZone = 0;
    juce::Image lcdImage;

private:
    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCD_Comp)
};

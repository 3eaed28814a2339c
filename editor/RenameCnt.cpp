/*
 * Builds the rename pop-up. It has two single-line editors of at most lineLength characters each,
 * stacked at y 0 and 20, with Cancel and OK side by side below them at y 42.
 */
#include "editor/RenameCnt.h"

namespace
{
    std::unique_ptr<juce::TextEditor> makeLine (const juce::String& text, juce::Colour highlight, int y)
    {
        auto line = std::make_unique<juce::TextEditor>();
        line->setMultiLine (false);
        line->setReturnKeyStartsNewLine (false);
        line->setReadOnly (false);
        line->setScrollbarsShown (false);
        line->setCaretVisible (true);
        line->setPopupMenuEnabled (true);
        line->setSelectAllWhenFocused (true);
        // Each line is capped at 12 characters, so the two lines together hold the 24-character
        // name.
        line->setInputRestrictions (RenameCnt::lineLength);
        line->setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
        line->setColour (juce::TextEditor::highlightColourId, highlight);
        line->setText (text, false);
        line->setBounds (0, y, 120, 20);
        return line;
    }
}

RenameCnt::RenameCnt (const juce::String& line1, const juce::String& line2)
{
    okButton = std::make_unique<ZelBut> ("OK", 1111, ZelBut::textButtonKind);
    okButton->InitializeMe (70, 42, 50, 18, false);
    addAndMakeVisible (*okButton);

    cancelButton = std::make_unique<ZelBut> ("Cancel", 1113, ZelBut::textButtonKind);
    cancelButton->InitializeMe (0, 42, 50, 18, false);
    addAndMakeVisible (*cancelButton);

    // The first line's selection is drawn light and the second line's dark.
    firstLine = makeLine (line1, juce::Colour (0x40ffffff), 0);
    addAndMakeVisible (*firstLine);
    secondLine = makeLine (line2, juce::Colour (0x40000000), 20);
    addAndMakeVisible (*secondLine);
}

RenameCnt::~RenameCnt()
{
    // The children are detached before the unique_ptr members delete them.
    removeAllChildren();
}

void RenameCnt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff221414));
}

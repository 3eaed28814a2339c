#pragma once

#include "controls/ZelBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The write dialog's rename pop-up: the 24-character name as two lines of at
// most 12 characters, with OK and Cancel. It sits over the dialog's program
// display; the dialog listens to its buttons and reads the two lines.
//
// Message thread only.
class RenameCnt : public juce::Component
{
public:
    static constexpr int lineLength = 12;

    RenameCnt (const juce::String& line1, const juce::String& line2);
    ~RenameCnt() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    // Fields.
    std::unique_ptr<ZelBut> okButton;
    std::unique_ptr<ZelBut> cancelButton;
    std::unique_ptr<juce::TextEditor> firstLine;
    std::unique_ptr<juce::TextEditor> secondLine;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameCnt)
};

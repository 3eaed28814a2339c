#pragma once

#include "controls/LCD_Comp.h"
#include "controls/ZelBut.h"
#include "editor/RenameCnt.h"
#include "editor/ZelGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The write dialog: where the user picks the place in the synthesizer's
// memory that the edit buffer is written to (a program grid of banks A to G;
// the eighth bank button, H, is hidden: that bank is no destination), and
// the name and category it is written with (a small program display, lcd,
// with a rename pop-up). It writes nothing itself.
//
// What the hub reads and does (while it is open):
//   okButton       MainComp::WriteProgram with lcd's programName, category,
//                  bankNumber and programNumber, then closes the dialog
//   cancelButton   closes the dialog
//   the dialog     actionCode 200: the category menu (caller code 90); a
//                  chosen category c lists it with grid->Populate (1, c)
//   lcd            clickZone 3: category menu (caller code 89) setting
//                  lcd->category and lcd->bottomText; clickZone 2:
//                  ChangeName (lcd->programName); clickZone 1: nothing
// The hub listens to the dialog, okButton, cancelButton and lcd; the dialog
// does not listen to those three. After building it, the hub copies the
// state's banks A to G into grid->bankCopies (bank H's copy stays unfilled,
// so no category listing offers it).
//
// Message thread only.
class WriteSnd : public juce::Component,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    static constexpr int categoryMenuRequested = 200;
    static constexpr int numBankButtons = 8;
    static constexpr int nameLineLength = RenameCnt::lineLength;

    // Opens on the synthesizer's selected bank and program with the edit
    // buffer's category and 24-character name.
    WriteSnd (int bank, int program, int category, const juce::String& name);
    ~WriteSnd() override;

    // Opens the rename pop-up over the display, on the two halves of name.
    void ChangeName (juce::String name);

    // A rename line as it is written: its first 12 characters, padded with
    // spaces to 12.
    static juce::String normalisedLine (const juce::String& line);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Fields.
    std::array<std::unique_ptr<ZelBut>, numBankButtons> bankButtons;
    std::unique_ptr<ZelBut> categoryButton;
    juce::String nameLine1;
    juce::String nameLine2;
    std::unique_ptr<ZelGrid> grid;
    std::unique_ptr<ZelBut> okButton;
    std::unique_ptr<ZelBut> cancelButton;
    std::unique_ptr<LCD_Comp> lcd;
    int actionCode = 0;
    bool renameOpen = false;
    std::unique_ptr<RenameCnt> renamePanel;
    juce::Image skin;

private:
    void closeRename();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteSnd)
};

#pragma once

#include "controls/ZelBut.h"
#include "editor/ZelGridBase.h"

// Where the bank panel's and the library's children sit, and how their grids
// look. The write dialog's grid has the same look as the bank panel's.
namespace BankPanelLayout
{
    inline constexpr int panelWidth = 500, panelHeight = 444;

    struct Box { int x, y, w, h; };

    inline constexpr int numBankButtons = 8;        // A to H; H is never shown
    inline constexpr int numShownBankButtons = 7;

    constexpr Box bankButton (int k) { return { 85, 75 + 32 * k, 70, 24 }; }

    inline constexpr Box categoryButton { 85, 336, 70, 24 };
    inline constexpr Box fileTab { 154, 18, 70, 24 };
    inline constexpr Box midiTab { 232, 18, 70, 24 };
    inline constexpr Box presetsTab { 310, 18, 70, 24 };
    inline constexpr Box libraryTab { 388, 18, 70, 24 };
    inline constexpr Box useLoadedDataLed { 52, 21, 100, 15 };
    inline constexpr Box libraryLed { 54, 21, 100, 15 };
    // Outside the panel: the button exists (the hub listens to it) but is
    // never seen.
    inline constexpr Box okButton { -400, 30, 60, 20 };
    inline constexpr Box grid { 170, 70, 270, 324 };

    inline constexpr juce::uint32 ledTextColour = 0xfffefefe;
    inline constexpr float ledFontSize = 10.0f;
    inline constexpr const char* ledCaption = "Use Loaded Data";

    // The first three widths are the label, name and category columns; only
    // the first two are tested for a press, so a menu press right of the name
    // column asks for the category menu.
    inline constexpr GridLook bankGrid {
        { 45, 95, 85, 0 }, 128, 2, 36, 13,
        0x00000000, 0x22038fbe,
        0xff0a96fe, 0xff78c5fe, 0xffcccccc,
        0xff78c5fe, 0xff9cd5fe, 0xffbbbbbb,
        36
    };

    constexpr GridLook makeLibraryGrid()
    {
        auto look = bankGrid;
        look.labelColour = 0xff00bbbb;
        look.nameColour = 0xff80ffff;
        look.categoryColour = 0xffcccccc;
        look.selectedLabelColour = 0xff00cccc;
        look.selectedNameColour = 0xff80ffff;
        look.selectedCategoryColour = 0xffbbbbbb;
        return look;
    }

    inline constexpr GridLook libraryGrid = makeLibraryGrid();

    // Buttons are placed through their own set-up, which gives each kind its
    // look; anything else takes the box as its bounds.
    inline void place (ZelBut& button, Box box) { button.InitializeMe (box.x, box.y, box.w, box.h, false); }
    inline void place (juce::Component& component, Box box) { component.setBounds (box.x, box.y, box.w, box.h); }

    // Both panels: black, then the skin over the whole pane.
    inline void paintSkin (juce::Graphics& g, const juce::Image& skin)
    {
        g.fillAll (juce::Colours::black);
        g.drawImage (skin, 0, 0, panelWidth, panelHeight, 0, 0, skin.getWidth(), skin.getHeight());
    }
}

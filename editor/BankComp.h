#pragma once

#include "controls/ZelBut.h"
#include "editor/BankCompLayout.h"
#include "editor/LibComp.h"
#include "editor/ZelGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The bank panel: a 500 x 444 pane with the bank buttons "BANK A" to
// "BANK G", the "Category" button, the tabs "FILE", "MIDI" and "PRESETS"
// (and a hidden "LIBRARY" tab), the "Use Loaded Data" LED and the program
// grid, over its skin. It turns its children's clicks into one bankPanelCode
// in panelCode and broadcasts; the grid's reports go to the grid's own
// listeners, and the panel ignores them.
//
// bankPanelCode, the value of panelCode at a broadcast:
//   200 a bank button (listMode 0, listBank = its bank) or "Category"
//       (listMode 1, listBank 0) was clicked
//   201 "PRESETS", 206 the LED (read useLoadedDataLed.toggleState),
//   890 "FILE", 891 "MIDI".
//
// The owner (the hub) constructs the panel, which builds all its children
// and sets its grid up; then it listens to the panel, to grid and to
// okButton, copies the banks into grid.bankCopies and calls grid.Populate
// (listMode, listBank) whenever it lists, and sets useLoadedDataLed's
// toggleState each time it shows the panel. The library is a hidden child
// and stays hidden: the "LIBRARY" tab that would show it is hidden.
//
// Message thread only.
class BankComp : public juce::Component,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    enum BankPanelCodes
    {
        listRequested = 200,
        presetsMenuRequested = 201,
        useLoadedDataChanged = 206,
        fileMenuRequested = 890,
        midiMenuRequested = 891
    };

    enum ListModes { bankListing = 0, categoryListing = 1 };

    // Builds every child in its place, sets the grid up (empty until the
    // owner populates it) and takes the size 500 x 444.
    BankComp();
    ~BankComp() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* sender) override;

    juce::OwnedArray<ZelBut> bankButtons;   // buttonId 0 to 7, the eighth hidden
    ZelBut fileTab { "FILE", 6, ZelBut::bankButtonKind };
    ZelBut midiTab { "MIDI", 6, ZelBut::bankButtonKind };
    ZelBut presetsTab { "PRESETS", 6, ZelBut::bankButtonKind };
    ZelBut libraryTab { "LIBRARY", 6, ZelBut::bankButtonKind };
    ZelBut categoryButton { "Category", 6, ZelBut::bankButtonKind };
    ZelBut useLoadedDataLed { BankPanelLayout::ledCaption, 99, ZelBut::ledSwitchKind };
    ZelGrid grid;
    ZelBut okButton { "OK", 1111, ZelBut::textButtonKind };
    int listMode = bankListing;
    int listBank = 0;
    int panelCode = 0;
    LibComp library;
    juce::Image skin;

private:
    void report (int code);

    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankComp)
};

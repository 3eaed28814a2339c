#pragma once

#include "controls/SwitchLED.h"
#include "controls/ZelBut.h"
#include "editor/ZelGridLib.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The library panel: a pane of the bank panel's size with the same tabs (the
// "LIBRARY" tab hidden), 32 unlabelled slot buttons, its own "Use Loaded
// Data" switch and a ZelGridLib, over the bank panel's skin. The bank panel
// builds it as a hidden child, and nothing shows it.
//
// It stores a bankPanelCode in panelCode and broadcasts, to the bank panel
// only, for "FILE" 890, "MIDI" 891, "PRESETS" 201 and its switch 206; the
// bank panel does nothing with them.
//
// Message thread only.
class LibComp : public juce::Component,
                public juce::ChangeListener,
                public juce::ChangeBroadcaster
{
public:
    static constexpr int numSlotButtons = 32;

    // Builds every child in its place, sets the grid up and takes the size 500 x 444.
    LibComp();
    ~LibComp() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* sender) override;

    juce::OwnedArray<ZelBut> slotButtons;
    ZelBut fileTab { "FILE", 6, ZelBut::bankButtonKind };
    ZelBut midiTab { "MIDI", 6, ZelBut::bankButtonKind };
    ZelBut presetsTab { "PRESETS", 6, ZelBut::bankButtonKind };
    ZelBut libraryTab { "LIBRARY", 6, ZelBut::bankButtonKind };
    SwitchLED useLoadedDataLed;
    ZelGridLib grid;
    ZelBut okButton { "OK", 1111, ZelBut::textButtonKind };
    int panelCode = 0;
    juce::Image skin;

private:
    juce::SharedResourcePointer<ZelResor> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibComp)
};

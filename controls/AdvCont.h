#pragma once

#include "controls/AdvancedPageTable.h"
#include "controls/Envel.h"
#include "controls/ZelBut.h"
#include "controls/ZelCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The advanced page: a fixed 1000 x 444 page (never scaled) with the program
// parameters the front panel does not carry (gate sources, program busses,
// clock divider, pot maps, touch-surface destinations and controller numbers,
// keyboard mode, pitch-bend amounts, glide mode), the two envelope editors
// and an OK button (buttonId 1111) that the owner answers by closing the page.
//
// The page is passive: its controls, envelope editors and OK button report
// to the owner directly. Controls are reached by id (controls[id] has paramId
// id); ids 17 to 66 exist only to keep that order and are never set up, and
// ids 99/109 and 101/110 share name texts.
//
// Building: construct, LoadMinMax(), then SetInitial().
//
// Message thread only.
class AdvCont : public juce::Component
{
public:
    static constexpr int buttonIdOk = 1111;

    AdvCont();

    // Deletes the controls last to first, then the envelope editors and the
    // OK button last to first.
    ~AdvCont() override;

    // Fills minTable (115 entries) and maxTable (114) by patchParam.
    void LoadMinMax();

    // Builds the page: the two envelope editors, the 114 controls in id order
    // with their rectangles and the ranges of the tables (16 and 104 stay
    // hidden, the inert holders visible but empty), the page picture, the OK
    // button, and the page size 1000 x 444.
    void SetInitial();

    void paint (juce::Graphics& g) override;
    void resized() override {}

    // The control with this id; nullptr outside 0 to 113.
    ZelCont* control (int id) const { return controls[id]; }

    juce::OwnedArray<ZelCont> controls;  // 114 entries, entry n has paramId n
    Envel* filterEnvelope = nullptr;     // envelopeIndex 0
    Envel* volumeEnvelope = nullptr;     // envelopeIndex 1
    ZelBut* okButton = nullptr;
    juce::Image pageImage;
    juce::Array<int> minTable;
    juce::Array<int> maxTable;

private:
    // The envelope editors and the OK button, in the order added.
    juce::OwnedArray<juce::Component> otherChildren;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvCont)
};

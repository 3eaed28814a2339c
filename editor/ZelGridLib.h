#pragma once

#include "editor/ZelGridBase.h"

// The library panel's program grid: the same body as ZelGrid with a lighter
// scroll bar (an outlined strip under a faint thumb) and no track artwork.
// It has no Initialize or Populate: its owner sets it up with applyLook and
// fills rowPrograms, rowBanks and rowCount itself.
//
// Message thread only.
class ZelGridLib : public ZelGridBase
{
public:
    // Thumb 31 pixels high, scroll-bar strip 18 wide until the creator sets it.
    ZelGridLib();
    ~ZelGridLib() override;

private:
    void paintScrollBar (juce::Graphics& g, int visibleHeight) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelGridLib)
};

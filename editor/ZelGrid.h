#pragma once

#include "editor/ZelGridBase.h"

// The program grid of the bank panel and of the write dialog: the 128
// programs of one bank, or every program of the eight bank copies that
// carries one programCategory. Its scroll bar is the track artwork with the
// thumb over it, drawn only when the rows do not all fit.
//
// Building: construct, then Initialize (or applyLook) and the creator's
// settings; the owner copies the banks' data into bankCopies, then calls
// Populate whenever it shows a bank or a category.
//
// Message thread only.
class ZelGrid : public ZelGridBase
{
public:
    // The listing modes of Populate.
    enum ListModes { bankListing = 0, categoryListing = 1 };

    // Thumb 43 pixels high, scroll-bar strip 25 wide until the creator sets it.
    ZelGrid();
    ~ZelGrid() override;

    // No selection, top of the list; the column widths are copied and all of
    // them are tested for a press until the creator sets columnCount.
    void Initialize (juce::Array<int> widths);

    // Rebuilds the rows from the top, with no row selected: mode 0 lists
    // programs 0 to 127 of bank value; mode 1 every slot of bank copies 0 to 7
    // whose category byte (word 150's low byte, signed) equals value, bank by
    // bank in slot order; any other mode lists nothing.
    void Populate (int mode, int value);

    juce::Image trackImage;

private:
    void paintScrollBar (juce::Graphics& g, int visibleHeight) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelGrid)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Previews of the editor's lists and bars for the render tool.
namespace ListPreviews
{
    // The bank panel listing factory bank A (or every program of one
    // category when category is 0 or more), one row selected.
    std::unique_ptr<juce::Component> bankPanel (int category);

    // The top bar at a width, as it starts (locked), online.
    std::unique_ptr<juce::Component> topBar (int width);

    // The progress overlay of a bank transmit over the editor's window: the
    // top bar, then the given front panel and keyboard strip (at scale 1).
    std::unique_ptr<juce::Component> progress (std::unique_ptr<juce::Component> panel,
                                               std::unique_ptr<juce::Component> keyboard);
}

#pragma once

#include <juce_graphics/juce_graphics.h>

// A picture drawn at another size than its own is resampled, and resampling
// costs some hundred times what copying the same pixels does. The panels
// draw a few pictures many times (a knob's frames, the piano's keys, the
// switches) and draw them at the same display pixels until the window's size
// or display changes, so each is resampled once at the pixels it covers,
// kept, and copied from then on. What is kept is what drawing the picture
// there gives: the framework's own resampling, made once.
//
// The kept pictures are shared by every window of the process and bounded
// in size (the least recently drawn go first), so resizing a window step by
// step leaves no more than the budget behind.
class PixelPictures
{
public:
    // Message thread. As g.drawImage: the area source of picture stretched
    // over destination, in g's coordinates, at g's opacity. Where the
    // destination covers whole display pixels and is not the picture's own
    // size, what is drawn is copied from the picture resampled once for those
    // pixels; elsewhere (a destination that starts or ends inside a display
    // pixel) the picture is drawn as g.drawImage draws it.
    static void draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> destination,
                      juce::Rectangle<int> source);

    // The whole picture over destination.
    static void draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> destination)
    {
        draw (g, picture, destination, picture.getBounds());
    }

    // Any thread: what is kept, in bytes, and the most it may grow to.
    static size_t keptBytes();
    static constexpr size_t budgetBytes = 48u << 20;

    // The largest picture kept, in display pixels (a knob at two pixels per
    // point covers some 17,000): a larger one is drawn once in a window's
    // life (the keyboard's frame, the start-up splash) and resampled where
    // it is drawn.
    static constexpr int64_t maxKeptPixels = 1 << 17;

    // Any thread: forgets every kept picture (a test's fresh start).
    static void forgetAll();
};

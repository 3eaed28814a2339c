#pragma once

#include <juce_graphics/juce_graphics.h>

// A picture drawn at another size than its own is resampled, and resampling
// costs some hundred times what copying the same pixels does. The panels
// draw a few pictures many times (a knob's frames, the piano's keys, the
// switches) and draw them at the same display pixels until the window's size
// or display changes, so each is resampled once at the pixels it covers,
// kept, and copied from then on. What is kept is the framework's own
// resampling, made once where the kept image starts; the framework rounds
// where it samples by where on the window a picture lands, so a copy differs
// from drawing the picture at its place by a level or two of a channel in a
// few pixels, and is the same wherever it is copied to.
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

    // The same where the destination holds nothing but an opaque background
    // colour (a key on the piano's black): kept drawn over that colour,
    // opaque, so that copying it blends nothing, with the pixels drawing it
    // there gives.
    static void drawOver (juce::Graphics& g, juce::Colour background, const juce::Image& picture,
                          juce::Rectangle<int> destination, juce::Rectangle<int> source);

    static void drawOver (juce::Graphics& g, juce::Colour background, const juce::Image& picture, juce::Rectangle<int> destination)
    {
        drawOver (g, background, picture, destination, picture.getBounds());
    }

    // Message thread. Starts resampling, on a thread of its own, what draw
    // copies for the area source of picture over destination where g's
    // display pixels per point are pixelsPerPoint; draw then waits at most
    // for the rest of it. A window about to be painted for the first time
    // has its large pictures ready by then, whatever their size (draw
    // itself keeps none above maxKeptPixels).
    static void prepare (const juce::Image& picture, juce::Rectangle<int> destination, juce::Rectangle<int> source,
                         float pixelsPerPoint);

    static void prepare (const juce::Image& picture, juce::Rectangle<int> destination, float pixelsPerPoint)
    {
        prepare (picture, destination, picture.getBounds(), pixelsPerPoint);
    }

    // Any thread: what is kept, in bytes, and the most it may grow to.
    static size_t keptBytes();
    static constexpr size_t budgetBytes = 48u << 20;

    // The largest picture draw keeps, in display pixels (a knob at two
    // pixels per point covers some 17,000): a larger one is drawn once in a
    // window's life (the keyboard's frame, the start-up splash) and
    // resampled where it is drawn, unless it was prepared.
    static constexpr int64_t maxKeptPixels = 1 << 17;

    // Any thread: forgets every kept picture (a test's fresh start).
    static void forgetAll();
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A window's whole drawing, kept at the display's pixels: painting the whole
// window again is one copy, and whatever changes draws only its own area
// again, as the framework's buffering does.
//
// The first paint draws straight to the screen, so a new window shows as
// soon as it is drawn once, without first filling an image as large as
// itself. The drawing is kept from the next paint on, or as soon as the
// message thread has nothing else to do, whichever comes first; it holds the
// same pixels, since the window draws itself at the same display pixels
// either way.
//
// Message thread only.
class KeptDrawing final : public juce::CachedComponentImage,
                          private juce::AsyncUpdater
{
public:
    explicit KeptDrawing (juce::Component& owner);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

    // Whether the drawing is kept now (after the first paint).
    bool isKept() const noexcept { return image.isValid(); }

private:
    void handleAsyncUpdate() override;

    // Draws into the kept image whatever is not valid in it, at scale
    // display pixels per point; the image is made when missing or of another size.
    void keepUpToDate (float scale);

    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> validArea;
    float lastScale = 1.0f;
    bool paintedOnce = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeptDrawing)
};

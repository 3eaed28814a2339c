#pragma once

#include "controls/ZelResor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The about overlay: the synthesizer's picture, the product name, the
// version and the developer's logo over the whole plug-in window, which it
// darkens. It serves as the start-up splash (closing itself when its timer
// fires) and as the about box (staying until clicked).
//
// It broadcasts (no code) on a click anywhere and when its timer fires; the
// hub answers with Show_Window (102, not aboutVisible), which deletes it.
//
// What the hub does around it: builds it, starts the close timer when the
// splash asks for one (StartCloseTimer), gives it the bounds of the whole
// MainComp, sets it always on top, listens to it and enters its modal state;
// on closing it stops a running timer first (stopTimer when timerRunning).
//
// The content is laid out around (originX, originY) at its own size and
// drawn centred in the overlay: at that size wherever the window holds it,
// smaller as a whole where it does not.
//
// Message thread only.
class AboutPanel : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::Timer
{
public:
    static constexpr const char* productVersion = "3.0.2";

    AboutPanel();
    ~AboutPanel() override;

    // Starts the close timer when periodMs is above 0 and marks it running.
    void StartCloseTimer (int periodMs);

    // The content's box around the origin at its own size, as far as it is
    // inked: from the name logo's first letter and its top (60 and 24 pixels
    // into its picture) to the picture's right edge and the foot of the
    // developer's logo (14 pixels above its picture's lower edge). Centring
    // this box rather than the pictures' frames centres what the user sees.
    static constexpr int contentLeft = -240, contentTop = -16, contentWidth = 867, contentHeight = 512;
    // What a window too small for the content keeps free around it.
    static constexpr int contentMargin = 12;

    // From the content's layout around the origin to the overlay at its
    // current size: at contentScale, 1 where the overlay holds the content.
    juce::AffineTransform contentTransform() const;
    float contentScale() const;

    // Starts resampling the pictures for a display of this many pixels per
    // point in the background (PixelPictures::prepare): the splash comes with
    // the first window, whose paint then copies them.
    void preparePictures (float pixelsPerPoint);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // Where the pictures are drawn in the content's layout.
    juce::Rectangle<int> productLogoArea() const { return { originX - 300, originY - 40, 632, 131 }; }
    juce::Rectangle<int> splashArea() const { return { originX, originY + 135, 627, 241 }; }
    juce::Rectangle<int> developerLogoArea() const { return { originX + 355, originY + 397, 272, 113 }; }

    // Fields.
    int originX = 340;
    int originY = 85;
    bool timerRunning = false;
    juce::Image splashImage;
    juce::String versionText { productVersion };
    juce::Image developerLogo;
    juce::Image productLogo;

private:
    juce::SharedResourcePointer<ZelResor> resources;   // keeps the embedded "Arial" in use

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};

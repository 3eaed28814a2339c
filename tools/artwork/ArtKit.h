#pragma once

// Drawing pieces shared by all pictures, so that every picture is one design:
// matte black panels, white captions in the embedded sans face, metal-skirted
// knobs with white pointers, coloured switch caps, walnut side pieces.

#include "controls/ArtworkTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <string>

namespace ArtKit
{
    namespace Palette
    {
        inline const juce::Colour panel      { 0xff151619 };
        inline const juce::Colour panelLight { 0xff1e2024 };
        inline const juce::Colour recess     { 0xff0c0d0f };
        inline const juce::Colour line       { 0xff3a3d43 };
        inline const juce::Colour caption    { 0xffeeeeee };
        inline const juce::Colour heading    { 0xffffffff };
        inline const juce::Colour dimText    { 0xff9a9ea6 };
        inline const juce::Colour accent     { 0xfff59b58 };   // the value boxes' text colour
        inline const juce::Colour red        { 0xffd83a2e };
        inline const juce::Colour blue       { 0xff2f86e0 };
        inline const juce::Colour capWhite   { 0xffe9e9e6 };
        inline const juce::Colour backlight  { 0xffc3e4ff };
        inline const juce::Colour lcdDark    { 0xff0c2030 };
        inline const juce::Colour walnut     { 0xff5b3a22 };
    }

    juce::Font sans (float height, bool bold = false);

    // A heading with its letters spread out.
    void drawSpacedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                         float height, bool bold, juce::Colour colour,
                         juce::Justification justification = juce::Justification::centred,
                         float extraKerning = 0.12f);

    // Fine random grain on an area of an image, so flat fills look matte.
    void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, int seed);

    void fillMatte (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom);

    // Walnut with vertical grain and bevelled long edges; darkEdgeLeft says on
    // which side the outer edge of the instrument lies.
    void fillWalnut (juce::Graphics& g, juce::Rectangle<float> area, int seed, bool outerEdgeLeft);

    // A knob: drop shadow, knurled metal skirt, matte black cap and a white
    // pointer at angle (radians clockwise from straight up).
    void drawKnob (juce::Graphics& g, float cx, float cy, float skirtRadius, double angle);

    // A rotary selector: a smaller skirt and cap with a tapered pointer.
    void drawSelector (juce::Graphics& g, float cx, float cy, float radius, double angle);

    // A slide switch: a dark slot with a coloured cap at one end.
    void drawSlideSwitch (juce::Graphics& g, juce::Rectangle<float> slot, juce::Colour capColour,
                          bool on, bool vertical);

    void drawLed (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool on, float corner);

    // A recessed rounded area (the touch pad, the LCD window, wheel wells).
    void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill);

    // A small front view of the instrument, for the splash picture.
    void drawInstrument (juce::Graphics& g, juce::Rectangle<float> area);

    using Painter = std::function<void (juce::Graphics&, juce::Image&, const PictureSpec&)>;
    using PainterMap = std::map<std::string, Painter>;

    // The front panel's skin, with the captions placed from the control table.
    void paintPanelSkin (juce::Graphics& g, juce::Image& image, const PictureSpec& picture);

    void addWidgetPainters (PainterMap& painters);
    void addPanelPainters (PainterMap& painters);
    void addKeyboardPainters (PainterMap& painters);
    void addWindowPainters (PainterMap& painters);
    void addListPainters (PainterMap& painters);
}

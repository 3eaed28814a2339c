#pragma once

#include "controls/FrontPanelTable.h"
#include "controls/OctaveKeyClass.h"
#include "controls/PianoPad.h"
#include "controls/WheelCnt.h"
#include "controls/ZelCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The 1505 x 272 keyboard strip below the synthesizer panel: pitch and
// modulation wheels, the Glide and Release switches, the note-velocity box,
// the 128-note overview strip and the playable piano. The strip only builds,
// owns, lays out and paints these parts; each part reports to the owner
// directly (the wheels without a code, the switches and the box as value
// controls do, the piano with 111 and 112).
//
// Message thread only.
class KeyBrd : public juce::Component,
               public juce::ChangeListener,
               public juce::ChangeBroadcaster
{
public:
    static constexpr int stripWidth = 1505;
    static constexpr int stripHeight = 272;

    // The parts at scale 1, in strip pixels. The switches and the box are
    // value controls; their rows carry their set-up.
    static constexpr PanelControlRow glideRow   { 68, "Glide", 114, 68, 0, 1, true, { 96, 44, 70, 34 }, ControlState::shown };
    static constexpr PanelControlRow releaseRow { 67, "Release", 114, 67, 0, 1, true, { 96, 82, 70, 34 }, ControlState::shown };
    static constexpr PanelControlRow velocityRow { 0, "Note Velocity", 100, 0, 0, 127, true, { 1400, 38, 50, 16 }, ControlState::shown };
    static constexpr ControlRect pitchWheelBounds { 82, 120, 31, 112 };
    static constexpr ControlRect modWheelBounds { 140, 120, 31, 112 };
    static constexpr ControlRect octaveKeysBounds { 55, 37, 269, 16 };

    // The shadow over the piano's top edge is drawn at this place in the
    // strip; its picture shades only the piano's columns (pianoBounds), so the
    // switches and the velocity box beside the piano keep their brightness.
    static constexpr ControlRect keyShadowBounds { 32, 32, 1440, 78 };
    static constexpr int glowXs[] = { 54, 112 };   // the glows behind the two wheels
    static constexpr ControlRect pianoBounds { 250, 32, 1040, 240 };
    static constexpr float octaveKeysScale = 1.2f;

    // Loads the pictures, builds the parts with their settings, adds them and
    // lays them out at scale 1 (the piano through PianoPad::ScaleMe).
    KeyBrd();

    // Lays the parts out for a scale: the switches, the box and the wheels
    // from their base rectangles, the piano through PianoPad::ScaleMe, the
    // overview strip at 1.2 times the scale. The owner sets the strip's own
    // bounds (baseBounds times the scale) around this call.
    void ScaleMe (float newScale);

    // Where the overview strip lands for a strip scale: each value times the
    // scale, truncated, then times 1.2 x the scale, truncated; (66, 44, 322,
    // 19) at scale 1, which cuts off the bottom of its 21-pixel picture.
    static juce::Rectangle<int> octaveKeysRect (float stripScale);

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    // Starts resampling the strip's large pictures (its frame, the wheels'
    // glow, the keys' shadow) for a display of this many pixels per point in
    // the background (PixelPictures::prepare), as laid out now: a new
    // window's first paint copies them.
    void preparePictures (float pixelsPerPoint);
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    float scale = 1.0f;
    OctaveKeyClass octaveKeys;
    WheelCnt modWheel { 0, 0 };
    WheelCnt pitchWheel { 64, 1 };
    ZelCont velocityBox;
    ZelCont glideSwitch;
    ZelCont releaseSwitch;
    PianoPad pianoPad;
    juce::Image frameImage;
    juce::Image glowImage;
    juce::Image shadowImage;
    juce::Rectangle<float> baseBounds { 0.0f, 0.0f, (float) stripWidth, (float) stripHeight };

private:
    // Where the pictures are drawn at the current scale.
    juce::Rectangle<int> frameArea() const;
    juce::Rectangle<int> glowArea (int x) const;
    juce::Rectangle<int> shadowArea() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyBrd)
};

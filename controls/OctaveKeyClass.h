#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The keyboard strip's small overview of the 128 notes. A click or drag
// selects a note; the strip then shades everything outside the two octaves
// from that note. It broadcasts on every click or drag (no code); nobody acts
// on the selection, which is only drawn.
//
// Message thread only.
class OctaveKeyClass : public juce::Component,
                       public juce::ChangeBroadcaster
{
public:
    OctaveKeyClass();

    // Position of a note inside its 25-pixel octave at scale 1, by semitone.
    static constexpr std::array<int, 12> semitonePixels { 0, 4, 6, 9, 10, 11, 14, 16, 20, 22, 23, 26 };

    // The note a click at x selects, before clamping to 0..127. The click
    // formula takes off a margin of 25 x scale that the drawing does not add.
    static int noteAt (float x, float scale);

    // Left edge of a note's key in the drawing, in component pixels.
    static int notePosition (int note, float scale);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}

    float scale = 1.0f;
    int octave = 5;
    int note = 60;
    juce::Image stripImage;

private:
    void select (float x);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveKeyClass)
};

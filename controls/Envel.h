#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The graphical ADSR editor of the advanced page: a 288 x 107 plot of one
// envelope (attack, decay, sustain, release, each 0 to 255) with three
// handles: the attack peak (0) and the release end (2) move sideways, the
// sustain segment (1) sideways for decay and up and down for sustain;
// 1.5 pixels of travel make one unit. Unlike a value control the drag
// changes the editor's own values at once and then reports them:
// changeCode 67 at a press on a handle, 1 for each drag that changed a
// value, 66 100 ms after the release.
//
// The owner writes the four stage values directly, then calls PaintMeP and
// repaints.
//
// Message thread only.
class Envel : public juce::Component,
              public juce::ChangeBroadcaster,
              public juce::Timer
{
public:
    enum ChangeCodes { valuesChanged = 1, gestureEnd = 66, gestureStart = 67 };
    enum Handles { noHandle = -1, attackPeak = 0, sustainSegment = 1, releaseEnd = 2 };

    static constexpr int handleTolerance = 7;
    static constexpr float pixelsPerStep = 1.5f;
    static constexpr float sustainPlateau = 200.0f;   // value units of the fixed sustain segment

    Envel();

    // Rebuilds the corners and the outline from the stage values; the caller repaints.
    void PaintMeP();

    // The handle under a point (component pixels): 0, 1, 2 or -1.
    int FindControl (int x, int y) const;

    // Whether a handle's drag moves a stage (0 attack, 1 decay, 2 sustain,
    // 3 release): the attack peak the attack, the sustain segment decay and
    // sustain, the release end the release.
    static constexpr bool movesStage (int handle, int stage)
    {
        switch (handle)
        {
            case attackPeak:     return stage == 0;
            case sustainSegment: return stage == 1 || stage == 2;
            case releaseEnd:     return stage == 3;
            default:             return false;
        }
    }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void timerCallback() override;

    struct IntPos { int y = 0; int x = 0; };
    struct XYPos { int x = 0; int y = 0; };

    int changeCode = 0;
    float attack = 30.0f, decay = 30.0f, sustain = 30.0f, release = 30.0f;
    int envelopeIndex = 0;               // 0 filter, 1 volume; read only by the owner
    float scale = 1.0f;
    juce::Image backgroundImage;
    juce::Image glassImage;
    juce::Path outline;
    std::array<float, 5> pointX {};      // start, attack peak, decay end, sustain end, release end
    std::array<float, 5> pointY {};
    std::array<float, 4> dragStartValues {};
    float unitWidth = 62.0f / 255.0f;
    float plotHeight = 62.0f;
    float originX = 24.0f;
    float topY = 23.0f;
    juce::String valueText;
    bool textShown = false;
    int activePoint = noHandle;
    int levelMax = 255;
    int timeMax = 255;
    IntPos mouseDownPos;
    XYPos lastMousePos;

private:
    static float stepsFor (int distance);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Envel)
};

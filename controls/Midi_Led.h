#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The front panel's MIDI activity dot. The owner sets lit, restarts the
// timer with 200 ms and repaints each time the synthesizer sends something;
// the timer puts the dot out.
//
// Message thread only.
class Midi_Led : public juce::Component,
                 public juce::Timer
{
public:
    Midi_Led() = default;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void timerCallback() override;

    bool lit = false;
    juce::Image picture;   // loaded by the creator; the dot is drawn without it

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Midi_Led)
};

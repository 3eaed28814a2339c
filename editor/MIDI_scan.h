#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MidiCntrState;

// The connection check: polls the synthesizer unseen on its timer and, when
// no answer came after roundLimit rounds of ticksPerRound polls, grows to
// panelBounds and shows advice on connecting it, with a link to the support
// page.
//
// It broadcasts (no code) when the synthesizer has answered and when it is
// clicked; the hub answers both with MainComp::show_Scan (false).
//
// What the hub does around it (show_Scan (true)): builds it on the
// controller state, adds it as a child of no size, listens to it, sets it
// always on top, shows it and calls StartPolling.
//
// Message thread only; it reads MidiCntrState::synthAnswered, which the
// MIDI input thread sets, as a plain flag.
class MIDI_scan : public juce::Component,
                  public juce::ChangeBroadcaster,
                  public juce::Timer
{
public:
    // Longer than the synthesizer takes to answer an EditBufferRequest (its
    // 149-byte dump alone needs about 50 ms on the wire), since every poll
    // clears the previous answer.
    static constexpr int pollPeriodMs = 300;
    static constexpr int defaultTicksPerRound = 4;
    static constexpr int defaultRoundLimit = 3;

    // Where the advice shows, in the hub's coordinates: the link reaches
    // x 500 and the longest line about x 530 of the panel.
    static constexpr int adviceWidth = 560, adviceHeight = 96, adviceTop = 100;

    // The developer's support page. The domain is a reserved example name
    // until the real address is known, so the link can never lead to a
    // stranger's site.
    static constexpr const char* supportPageUrl = "https://www.tarvmusic.example/support/quillo";

    explicit MIDI_scan (MidiCntrState* state);
    ~MIDI_scan() override;

    // Starts the timer with the poll period.
    void StartPolling();

    // The bounds of the advice centred across a parent of this width.
    static juce::Rectangle<int> adviceBoundsFor (int parentWidth);

    // Centres the advice across a parent of this width: at once while it
    // shows (the hub calls this whenever the window is resized), else when
    // it comes to show.
    void placeAdvice (int parentWidth);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // Fields.
    MidiCntrState* midiCntrState = nullptr;
    bool notConnected = false;
    int roundLimit = defaultRoundLimit;
    int ticksPerRound = defaultTicksPerRound;
    int roundCount = 0;
    int tickCount = 0;
    juce::Rectangle<int> panelBounds = adviceBoundsFor (1505);
    std::unique_ptr<juce::HyperlinkButton> settingsLink;

private:
    void showAdvice();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_scan)
};

#pragma once

// The latency panel lives in the instrument build only: the control build
// sends nothing a latency later and its MIDI window has no latency controls.
#if ! QUILLO_CONTROL_BUILD

#include "controls/RateSlider.h"
#include "controls/ZelLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MidiCntrState;

// The latency panel in the lower part of the MIDI window. It shows the
// host's sample rate and edits the latency by which MIDI to the synthesizer
// is scheduled ahead: outside Logic the user value of the current sample
// rate, in Logic a range (USER, SMALL, MEDIUM, LARGE) with one USER value.
//
// Every change broadcasts; the hub answers with
// MidiCntrState::SetSyncModes (rangeId, values). Outside Logic rangeId stays
// as it was given.
//
// The hub builds it with the MIDI window, places it, gives it the state's
// data (SetLatencyData) and listens to it.
//
// Message thread only.
class MIDI_Sync : public juce::Component,
                  public juce::ChangeListener,
                  public juce::ChangeBroadcaster
{
public:
    enum LatencyRanges { userRange = 400, smallRange = 401, mediumRange = 402, largeRange = 403 };

    struct RangeItem { int id; const char* name; };
    static constexpr RangeItem rangeItems[] = {
        { userRange, "USER" }, { smallRange, "SMALL" }, { mediumRange, "MEDIUM" }, { largeRange, "LARGE" }
    };

    // Host sample rates by sampleRateIndex, for the rate shown.
    static constexpr int sampleRates[] = { 44100, 48000, 88200, 96000, 176400, 192000 };

    // The entry of the values that holds the single USER value of Logic.
    static constexpr int userValueIndex = 6;
    static constexpr int maxLatencyMs = 1000;

    MIDI_Sync();
    ~MIDI_Sync() override;

    // The range's name ("" for any id that is not a range).
    static juce::String rangeName (int rangeId);

    // "96000 Hz" for index 3; "" outside 0 to 5.
    static juce::String rateText (int sampleRateIndex);

    // Takes the controller state's latency data: whether the host is Logic,
    // the range, the sample-rate index and the latency values, and shows them.
    void SetLatencyData (int hostIsLogic, int rangeId, int sampleRateIndex, const juce::Array<int>& values);
    void SetLatencyData (const MidiCntrState& state);

    // The range menu (ids 400 to 403).
    static juce::PopupMenu buildRangeMenu();

    // What choosing a range does; ids that are not ranges change nothing.
    void chooseRange (int rangeId);

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Fields.
    ZelLabel rangeLabel;
    ZelLabel rateLabel;
    RateSlider delaySlider;
    juce::Label delayLabel;
    int hostIsLogic = 0;
    int rangeId = 0;
    int valueIndex = 0;
    juce::Array<int> values;

    // Shows the range menu and returns the chosen id, 0 when dismissed.
    std::function<int (juce::PopupMenu&)> showMenu;

private:
    void showSlider (bool shown);
    void storeValue (int value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Sync)
};

#endif

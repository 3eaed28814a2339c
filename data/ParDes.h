/*
 * Holds the value texts as constexpr tables. Each TextRun maps a span of values under one
 * displayCode onto a slice of a text array. Several runs may share a code, so one list can be
 * assembled from pieces of different arrays, including a slice of sourceNames. ParDes scans
 * textRuns in order and takes the first run whose span holds the value.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <iterator>

// The value texts by displayCode. A list code reads every value from its text
// runs ("" for a value no run holds); every other code prints a number.
namespace ParDesTables
{
    // The synthesizer's parameters in source order; the destination lists take runs of it.
    inline constexpr const char* sourceNames[] {
        "Pitch Bend Wheel", "Modulation Wheel", "Pressure (AT)", "Velocity Attack", "Velocity Release",
        "Mod 1 Input", "Mod 2 Input", "Key Pitch", "LFO Rate", "Glide Rate",
        "Mod. Wheel Amt.", "Pedal Amount", "Osc. 1 Octave", "Osc. 1 Waveform", "Osc. 2 Frequency",
        "Osc. 2 Octave", "Osc. 2 Waveform", "Osc. 3 Frequency", "Osc. 3 Octave", "Osc. 3 Waveform",
        "Ext. Audio Level", "Osc. 1 Level", "Osc. 2 Level", "Osc. 3 Level", "Noise Level",
        "Filter Cutoff", "Filter Spacing", "Filter Resonance", "Filter KB Amount", "Filter Attack",
        "Filter Decay", "Filter Sustain", "Filter Release", "Filter ENV Amount", "Volume Attack",
        "Volume Decay", "Volume Sustain", "Volume Release", "Master Volume", "Head Phone Level"
    };
    // sourceNames[8] is "LFO Rate"; codes 80 and 98 point their runs at sourceNames + 8 instead of
    // copying the names.
    inline constexpr int lfoRateSource = 8;      // first of the knob parameters

    inline constexpr const char* amounts[]        { "OFF", "25%", "50%", "100%" };
    inline constexpr const char* lfoSync[]        { "ENV GATE", "KEYBOARD", "MIDI", "OFF/SYNC" };
    // Read by code 48 starting at value 2, so value 2 reads "LFO/PGM" and 7 reads "PITCH"; values
    // 0 and 1 read "".
    inline constexpr const char* busDestinations[] { "LFO/PGM", "WAVE", "FILTER", "OSC 3", "OSC 2", "PITCH" };
    inline constexpr const char* busShaping[]     { "ON / PGM", "PRESSURE", "VELOCITY", "FILTER ENV" };
    // Read by code 53 starting at value 2: 2 reads "1o" and 7 reads "32o".
    inline constexpr const char* octaves[]        { "1o", "2o", "4o", "8o", "16o", "32o" };
    // Value 0 reads "ON" and 1 reads "OFF", the reverse of offOn.
    inline constexpr const char* onOffInverted[]  { "ON", "OFF" };
    inline constexpr const char* offOn[]          { "OFF", "ON" };
    inline constexpr const char* hiLo[]           { "HI", "LO" };
    inline constexpr const char* filterModes[]    { "DUAL LOWPASS", "HIGHPASSLOWPASS" };
    inline constexpr const char* envelopeGates[]  { "KEYBOARD", "ON/EXTERNAL" };
    inline constexpr const char* releaseSwitch[]  { "RELEASE OFF", "RELEASE ON" };
    inline constexpr const char* glideSwitch[]    { "GLIDE OFF", "GLIDE ON" };
    inline constexpr const char* pgmSources[]     { "NOISE", "Filter ENV", "Volume ENV", "Smoothed S+H",
                                                    "Oscillator 1", "Oscillator 2", "Touch Surface X", "Touch Surface Y" };
    inline constexpr const char* pgmDestinations[] { "LFO Rate", "Filter Resonance", "Filter Spacing", "Panorama",
                                                     "Osc 1 Level", "Osc 2 Level", "Osc 3 Level", "Noise Level" };
    inline constexpr const char* poles[]          { "1 Pole", "2 Pole", "3 Pole", "4 Pole" };
    inline constexpr const char* keyPriority[]    { "Lower Key", "Higher Key", "Last Key", "1 Key Only" };
    inline constexpr const char* triggerModes[]   { "SINGLE", "MULTI" };
    inline constexpr const char* keyPitch[]       { "Key Pitch" };
    inline constexpr const char* directions[]     { "NORMAL", "INVERSE" };
    inline constexpr const char* gateDestinations[] {
        "No Switch", "Glide Switch", "Release Switch", "OSC 1-2 Sync.", "OSC 3-1 FM", "OSC 3 KB Contr.",
        "OSC 3 Frequency", "Ext. Audio On/Off", "Oscillator 1 On/Off", "Oscillator 2 On/Off",
        "Oscillator 3 On/Off", "Noise Switch", "Filter Mode", "ENV Gate Sw."
    };
    inline constexpr const char* gateSources[]    { "Env Gate Input", "Touch Gate", "S+H Gate", "MIDI Clock",
                                                    "Keyb. Gate", "Gate is ON", "Gate is OFF!" };
    inline constexpr const char* shapeSources[]   { "Offset Value", "Pitch Bend Wheel", "Modulation Wheel", "Velocity Release",
                                                    "Pressure (AT)", "Keyboard CV", "Touch Surface X", "Touch Surface Y",
                                                    "Touch Surface A", "Mod 1 Input", "Mod 2 Input" };
    inline constexpr const char* shapeSourcesEnd[] { "Master Volume ", "Head Phone Level" };
    inline constexpr const char* bendAmounts[]    { " OFF", "2 Semitones", "Minor Third", "Major Third", "Fourth", "Fifth",
                                                    "Octave", "Oct. + 5th", "2 Octaves", "2 Oct. + 5th", "Pre. - Value" };
    inline constexpr const char* glideModes[]     { "1 Normal Glide", "2 Legato Glide", "3 Legato Glide to 2nd only",
                                                    "4 Legato Glide back to 1st only", "5 Legato first note",
                                                    "6 Mode 4+5 combined", "7 Legato back to 1st-Glide OFF",
                                                    "8 Legato Glide toggling" };

    // Values firstValue to firstValue + count - 1 of a code read texts[0] onwards.
    struct TextRun
    {
        // Runs may share a code; their spans must not overlap, since the lookup stops at the first
        // run that matches.
        int displayCode;
        int firstValue;
        // Points into one of the arrays above, possibly past its start; nullptr only together with
        // count 0, which no value can match.
        const char* const* texts;
        int count;
    };

    // Takes count from the array's own length N, so the run always covers exactly that array, even
    // after texts are added to it.
    template <std::size_t N>
    constexpr TextRun run (int displayCode, int firstValue, const char* const (&texts)[N])
    {
        return { displayCode, firstValue, texts, static_cast<int> (N) };
    }

    // Runs of one code sit side by side. Code 80 covers values 0 to 31: 0 reads "LFO Rate", 30
    // reads "Master Volume", and 31 reads "Key Pitch". Code 98 covers values 0 to 42: 11 reads
    // "LFO Rate", 40 reads "Volume Release", and 42 reads "Head Phone Level".
    inline constexpr TextRun textRuns[] {
        // Code 0 reads the whole of sourceNames, values 0 to 39.
        run (0, 0, sourceNames),
        run (3, 0, amounts),
        run (46, 0, lfoSync),
        { 47, 0, nullptr, 0 },          // a list without texts: always ""
        run (48, 2, busDestinations),
        run (49, 0, busShaping),
        run (53, 2, octaves),
        run (56, 0, onOffInverted),
        run (58, 0, offOn),
        run (59, 0, hiLo),
        run (65, 0, filterModes),
        run (66, 0, envelopeGates),
        run (67, 0, releaseSwitch),
        run (68, 0, glideSwitch),
        run (69, 0, pgmSources),
        run (70, 0, pgmDestinations),
        run (74, 0, poles),
        run (76, 0, keyPriority),
        run (77, 0, triggerModes),
        // LFO Rate to Master Volume, then Key Pitch.
        { 80, 0, sourceNames + lfoRateSource, 31 },
        run (80, 31, keyPitch),
        run (81, 0, amounts),
        run (82, 0, directions),
        run (92, 0, gateDestinations),
        run (96, 0, gateSources),
        // The shaping sources, then LFO Rate to Volume Release, then the two
        // last with their own spelling.
        run (98, 0, shapeSources),
        { 98, 11, sourceNames + lfoRateSource, 30 },
        run (98, 41, shapeSourcesEnd),
        run (102, 0, bendAmounts),
        run (111, 0, glideModes),
    };

    // Pins sourceNames at 40 names. The pointer runs at lfoRateSource read at most up to index 38
    // (8 + 31 - 1), so they stay inside the array and land on the names shown above.
    static_assert (std::size (sourceNames) == 40);
}

// A Component only as a holder of its static lookups; neither of them reads an instance.
class ParDes : public juce::Component
{
public:
    ParDes();
    ~ParDes() override;

    // The text for value under displayCode. Uses no member; any thread.
    static juce::String SndParDes (int displayCode, int value);

    // Whether displayCode is a value list (a value outside the list reads "").
    static bool isListCode (int displayCode) noexcept;
};

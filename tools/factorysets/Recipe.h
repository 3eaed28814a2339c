#pragma once

// The vocabulary of the factory-set recipes: program parameters named in
// musical terms, and moves that set or nudge them. A program is the init
// program, then the moves of its family, its archetype, its tone and its
// articulation, in that order. Everything is integer arithmetic, so the sets
// come out byte for byte the same on every compiler.

#include <string>
#include <vector>

namespace recipe
{
    // How a parameter's recipe value becomes its program word.
    enum class Kind
    {
        knob,        // a front-panel knob, 0 to 255; the word holds value x 256
        centredKnob, // a knob shown as value - 128: recipes give -128 to 127
        raw          // the word itself (switches, selectors, advanced settings)
    };

    struct Param
    {
        int word;    // patchParam
        Kind kind;
    };

    // --- The parameters ------------------------------------------------------
    namespace P
    {
        inline constexpr Param lfoRate        { 17, Kind::knob };
        inline constexpr Param glideRate      { 18, Kind::knob };        // higher is slower
        inline constexpr Param wheelAmount    { 19, Kind::knob };        // depth of the mod-wheel bus at full wheel
        inline constexpr Param pedalAmount    { 20, Kind::knob };        // depth of the pedal bus
        inline constexpr Param osc2Tune       { 21, Kind::centredKnob };
        inline constexpr Param osc3Tune       { 22, Kind::centredKnob };
        inline constexpr Param osc1Wave       { 23, Kind::knob };
        inline constexpr Param osc2Wave       { 24, Kind::knob };
        inline constexpr Param osc3Wave       { 25, Kind::knob };
        inline constexpr Param filterSpacing  { 26, Kind::centredKnob };
        inline constexpr Param extLevel       { 27, Kind::knob };
        inline constexpr Param osc1Level      { 28, Kind::knob };
        inline constexpr Param osc2Level      { 29, Kind::knob };
        inline constexpr Param osc3Level      { 30, Kind::knob };
        inline constexpr Param noiseLevel     { 31, Kind::knob };
        inline constexpr Param cutoff         { 32, Kind::knob };
        inline constexpr Param resonance      { 33, Kind::knob };
        inline constexpr Param filterEnvAmount { 34, Kind::centredKnob };
        inline constexpr Param keyTracking    { 35, Kind::knob };
        inline constexpr Param headphones     { 36, Kind::knob };
        inline constexpr Param filterAttack   { 37, Kind::knob };
        inline constexpr Param filterDecay    { 38, Kind::knob };
        inline constexpr Param filterSustain  { 39, Kind::knob };
        inline constexpr Param filterRelease  { 40, Kind::knob };
        inline constexpr Param ampAttack      { 41, Kind::knob };
        inline constexpr Param ampDecay       { 42, Kind::knob };
        inline constexpr Param ampSustain     { 43, Kind::knob };
        inline constexpr Param ampRelease     { 44, Kind::knob };
        inline constexpr Param masterVolume   { 45, Kind::knob };

        inline constexpr Param lfoSync        { 46, Kind::raw };
        inline constexpr Param wheelSource    { 47, Kind::raw };
        inline constexpr Param wheelDest      { 48, Kind::raw };
        inline constexpr Param wheelShaping   { 49, Kind::raw };
        inline constexpr Param pedalSource    { 50, Kind::raw };
        inline constexpr Param pedalDest      { 51, Kind::raw };
        inline constexpr Param pedalShaping   { 52, Kind::raw };
        inline constexpr Param osc1Octave     { 53, Kind::raw };
        inline constexpr Param osc2Octave     { 54, Kind::raw };
        inline constexpr Param osc3Octave     { 55, Kind::raw };
        inline constexpr Param sync           { 56, Kind::raw };          // osc 2 synced to osc 1
        inline constexpr Param fm             { 57, Kind::raw };          // osc 3 modulates osc 1
        inline constexpr Param osc3KeyOff     { 58, Kind::raw };          // 1: osc 3 ignores the keyboard
        inline constexpr Param osc3Low        { 59, Kind::raw };          // 1: osc 3 in its low range
        inline constexpr Param extOn          { 60, Kind::raw };
        inline constexpr Param osc1On         { 61, Kind::raw };
        inline constexpr Param osc2On         { 62, Kind::raw };
        inline constexpr Param osc3On         { 63, Kind::raw };
        inline constexpr Param noiseOn        { 64, Kind::raw };
        inline constexpr Param filterMode     { 65, Kind::raw };          // 0 dual lowpass, 1 highpass + lowpass
        inline constexpr Param envGate        { 66, Kind::raw };
        inline constexpr Param releaseOn      { 67, Kind::raw };
        inline constexpr Param glideOn        { 68, Kind::raw };

        inline constexpr Param poleA          { 74, Kind::raw };          // 0 to 3: 1 to 4 poles
        inline constexpr Param poleB          { 75, Kind::raw };
        inline constexpr Param keyPriority    { 76, Kind::raw };
        inline constexpr Param trigger        { 77, Kind::raw };
        inline constexpr Param clockDivider   { 95, Kind::raw };          // MIDI clocks per LFO cycle
        inline constexpr Param bendUp         { 102, Kind::raw };
        inline constexpr Param bendDown       { 103, Kind::raw };
        inline constexpr Param glideMode      { 111, Kind::raw };
    }

    // --- Values in musical terms --------------------------------------------

    // Oscillator wave knob: the shape morphs from triangle to narrow pulse.
    namespace Wave
    {
        inline constexpr int triangle = 0, softSaw = 45, saw = 85, square = 170, pulse = 215, narrow = 250;
    }

    // Octave selector positions by footage (8' is concert pitch).
    namespace Foot
    {
        inline constexpr int f8 = 5, f4 = 4, f2 = 3, f1 = 2;
    }

    // The frequency knobs span about seven semitones each way from the centre.
    constexpr int semis (int n) { return n * 18; }
    constexpr int cents (int n) { return n * 18 / 100; }

    // The bus sources carry no panel text; the recipes use four positions and
    // name them after the role the sounds give them.
    namespace Source
    {
        inline constexpr int lfo = 2, lfoStepped = 3, sampleHold = 4, osc3 = 5;
    }

    namespace Dest
    {
        inline constexpr int programBus = 2, wave = 3, filter = 4, osc3 = 5;
    }

    namespace Shaping
    {
        inline constexpr int always = 0, pressure = 1, velocity = 2, filterEnv = 3;
    }

    namespace LfoSync
    {
        inline constexpr int envGate = 0, keyboard = 1, midiClock = 2, free = 3;
    }

    // MIDI clocks (24 per quarter note) per LFO cycle.
    namespace Beat
    {
        inline constexpr int whole = 96, half = 48, quarter = 24, dottedEighth = 18, eighth = 12,
                             eighthTriplet = 8, sixteenth = 6;
    }

    namespace Priority
    {
        inline constexpr int lowest = 0, highest = 1, last = 2;
    }

    namespace Trigger
    {
        inline constexpr int legato = 0, retrigger = 1;
    }

    // Pot-map sources and destinations (the synthesizer's parameter list).
    namespace Map
    {
        inline constexpr int modWheel = 1, pressure = 2, velocity = 3, keyPitch = 7, lfoRate = 8,
                             osc2Frequency = 14, cutoff = 25, resonance = 27, filterEnvAmount = 33,
                             ampAttack = 34, ampRelease = 37;
        inline constexpr int quarter = 1, half = 2, full = 3;        // amounts
    }

    // --- Moves ----------------------------------------------------------------

    enum class Op
    {
        set,   // the value must lie inside the parameter's range
        add    // nudges the value and stops at the range's ends
    };

    struct Move
    {
        Param param;
        Op op;
        int value;
    };

    using Moves = std::vector<Move>;

    inline Move set (Param p, int value) { return { p, Op::set, value }; }
    inline Move add (Param p, int delta) { return { p, Op::add, delta }; }

    // Flattens moves and groups of moves into one list, in order.
    inline void append (Moves& out, const Move& m) { out.push_back (m); }
    inline void append (Moves& out, const Moves& ms) { out.insert (out.end(), ms.begin(), ms.end()); }

    template <typename... Parts>
    Moves moves (const Parts&... parts)
    {
        Moves out;
        (append (out, parts), ...);
        return out;
    }

    // Groups of moves that say one musical thing.
    Moves osc (int number, int wave, int foot, int level, int tune = 0);
    Moves oscOff (int number);
    Moves noise (int level);
    Moves lowpass (int cutoff, int resonance, int envAmount, int keyTracking);
    Moves bandpass (int cutoff, int resonance, int envAmount, int keyTracking, int spacing);
    Moves slope (int poles);
    Moves filterEnv (int attack, int decay, int sustain, int release);
    Moves ampEnv (int attack, int decay, int sustain, int release);
    Moves wheel (int source, int dest, int shaping, int amount);
    Moves pedal (int source, int dest, int shaping, int amount);
    Moves tempoLfo (int clocksPerCycle);
    Moves glide (int rate, int mode);
    Moves playing (int priority, int trigger);
    Moves bend (int up, int down);
    // Pot map 1 to 4: source drives dest by amount (inverse turns it round).
    Moves potMap (int map, int source, int dest, int amount, bool inverse = false);

    // --- The recipe tables ------------------------------------------------------

    enum class Family { bass, lead, pad, brass, keys, bells, sequence, effects };

    // A named variation: the name's word on the program's second line.
    struct Variation
    {
        std::string name;
        Moves moves;
        int category = -1;     // a category that the variation gives the program, or -1
    };

    struct FamilyRecipe
    {
        Family family;
        Moves base;                            // on top of the init program
        std::vector<Variation> articulations;  // eight, each combined with every tone
    };

    struct Archetype
    {
        std::string name;      // the program's first line, up to 12 characters
        int category;          // programCategory
        Family family;
        Moves moves;
    };

    // The banks of one factory set, each four archetypes by name.
    struct SetPlan
    {
        const char* fileName;
        std::vector<std::vector<std::string>> banks;
    };

    // Everything every program starts from, after the init program.
    const Moves& commonBase();
    // Four tones; each is combined with every articulation of a family.
    const std::vector<Variation>& tones();
    const std::vector<FamilyRecipe>& families();
    const std::vector<Archetype>& archetypes();
    const std::vector<SetPlan>& setPlans();
}

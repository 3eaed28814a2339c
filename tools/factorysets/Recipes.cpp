// The factory sounds. Edit here to change them.
//
// Each program is named on two LCD lines of 12 characters: its archetype
// ("Round Bass") and its variation, a tone word and an articulation word
// ("Dark Pluck"). Every archetype is played in all 32 variations of its
// family: 4 tones x 8 articulations. A bank holds four archetypes.
//
// Knob values run 0 to 255 (centred knobs -128 to 127), envelope times from
// 0 (instant) to 255 (longest), levels from 0 (silent) to 255 (full).

#include "Recipe.h"

#include "data/AutoBank.h"

#include <cstring>

namespace recipe
{
    namespace
    {
        // Compares two NUL-terminated strings for exact, case-sensitive equality inside a constant
        // expression, where std::strcmp cannot be used. category depends on this to turn names
        // into indices at compile time. Both pointers must be non-null and each must end in a
        // terminator, or the walk runs past the end.
        constexpr bool sameText (const char* a, const char* b)
        {
            // Steps both pointers together while a still has characters and they match; the comma
            // expression advances both in one statement. The loop stops at the end of a or at the
            // first differing character, whichever comes first.
            while (*a != 0 && *a == *b)
                ++a, ++b;
            // Equal only if both strings end at the same place. For "Pad" against "Pads" the loop
            // stops on a's terminator, then 0 is compared with 's' and the result is false. For
            // "Pads" against "Pad" it stops on the mismatch between 's' and 0. For two identical
            // strings both pointers sit on 0 and the result is true.
            return *a == *b;
        }

        // Maps a category name to its position in AutoBank::categoryNames, which is the number
        // each Cat constant holds. The search is linear over AutoBank::numCategories entries and
        // returns the first match. If the table ever held a name twice, the later copy's index
        // could never come back from here.
        constexpr int category (const char* name)
        {
            // The int counter is cast to size_t only for the subscript. The value returned is the
            // position itself, so a name stored third in the table yields 2.
            for (int i = 0; i < AutoBank::numCategories; ++i)
                if (sameText (AutoBank::categoryNames[(size_t) i], name))
                    return i;

            // Every call in this file initialises a constexpr variable, so reaching this throw
            // during constant evaluation makes that initialiser ill-formed. A misspelt or removed
            // category name therefore stops the build instead of failing when the program runs.
            throw "unknown category";
        }

        namespace Cat
        {
            // Each constant is worked out at compile time by category, so all of these are plain
            // indices into AutoBank::categoryNames. The strings must match the table's text
            // exactly, spaces and capitals included, as in "Sound FX" or "Soft Lead". Renaming a
            // category in that table therefore needs the same edit here before anything builds.
            // Archetypes give their category through these constants, and a few articulations give
            // one as a third field. Cat::sync stays qualified, so it does not collide with the
            // sync parameter used unqualified in set (sync, 1).
            constexpr int piano = category ("Piano"), organs = category ("Organs"), strings = category ("Strings"),
                          clav = category ("Clav"), pads = category ("Pads"), softLead = category ("Soft Lead"),
                          brightLead = category ("Bright Lead"), resLead = category ("Res Lead"),
                          sync = category ("Sync"), brass = category ("Brass"), horn = category ("Horn"),
                          instruments = category ("Instruments"), evolution = category ("Evolution"),
                          motion = category ("Motion"), interval = category ("Interval"), vox = category ("Vox"),
                          bells = category ("Bells"), sequence = category ("Sequence"),
                          percussion = category ("Percussion"), classic = category ("Classic"),
                          harmonics = category ("Harmonics"), ring = category ("Ring"), noise = category ("Noise"),
                          softBass = category ("Soft Bass"), brightBass = category ("Bright Bass"),
                          resBass = category ("Res Bass"), subBass = category ("Sub Bass"),
                          soundFx = category ("Sound FX");
        }

        using namespace P;
        using namespace Wave;
        using namespace Foot;

        // Osc 3 as a modulator of osc 1, not heard on its own.
        Moves fmFromOsc3 (int foot, int tune, int depth)
        {
            // Depth is written to osc3Level, and octave and tune to osc3Octave and osc3Tune, so a
            // later move on those parameters in the same list sets them again. For example, the
            // bells base calls fmFromOsc3 (f2, semis (3), 110), and its "Metal" articulation then
            // sets osc3Octave to f1 and osc3Level to 170. The helper leaves osc3Low and osc3Wave
            // alone. So the effects base's osc3Low of 1 stays unless a list sets it, which is why
            // "Ring" and the ring-category archetypes set osc3Low to 0 beside the call.
            return moves (set (fm, 1), set (osc3Octave, foot), set (osc3Tune, tune), set (osc3Level, depth),
                          set (osc3On, 0));
        }

        // A tempo-locked filter wobble.
        Moves tempoWobble (int clocks, int depth)
        {
            // Routes the LFO to the filter through the pedal slot at the given depth, then locks
            // the LFO to the clock division passed in. The sequence articulations pass depth 90
            // with eighth, sixteenth, eighth-triplet and dotted-eighth divisions, while the
            // effects "Wobble" passes Beat::eighth at 150. The sequence family base already calls
            // tempoLfo (Beat::quarter), so those articulations give the tempo LFO a second,
            // different division.
            return moves (pedal (Source::lfo, Dest::filter, Shaping::always, depth), tempoLfo (clocks));
        }

        // Puts key velocity on two mod-map slots at once: slot 1 drives the cutoff by cutoffAmount
        // and slot 2 drives the filter envelope amount by envAmount. Callers pass Map constants:
        // bass "Touch" uses half and quarter, keys "Touch" half and half, and sequence "Accent"
        // full and half.
        Moves velocityToFilter (int cutoffAmount, int envAmount)
        {
            // The slot numbers are fixed, so any other potMap call on slot 1 or 2 in the same
            // program addresses the same slot. Bells "Touch" skips this helper and maps velocity
            // to cutoff on slot 1 alone.
            return moves (potMap (1, Map::velocity, Map::cutoff, cutoffAmount),
                          potMap (2, Map::velocity, Map::filterEnvAmount, envAmount));
        }
    }

    // Returns the settings shared by every program, built on the first call and held in a
    // function-local static. C++ runs that initialisation once, even if the first calls come from
    // several threads at once. Each caller gets a const reference to the same object, so the list
    // is built only once and cannot be altered through the result.
    const Moves& commonBase()
    {
        // Several of these parameters are set to other values by the family and archetype lists
        // further down. The bass and sequence bases set releaseOn to 0, and the bass base asks for
        // lowest-note priority. The pad and bells bases call slope (3) and slope (2), the effects
        // base calls bend (1, 6), and the bells base turns fm on through fmFromOsc3. Which value a
        // finished program keeps depends on the order the lists are applied, so a change here may
        // not reach those families. The pedal's route to the wave starts at depth 0, and many
        // family lists call pedal with other routes and depths.
        static const Moves base = moves (
            wheel (Source::lfo, Dest::filter, Shaping::always, 48),
            pedal (Source::lfo, Dest::wave, Shaping::always, 0),
            bend (1, 1),                                    // two semitones each way
            playing (Priority::last, Trigger::retrigger),
            set (glideOn, 0), set (releaseOn, 1),
            set (sync, 0), set (fm, 0), set (osc3KeyOff, 0), set (osc3Low, 0),
            set (extOn, 0), set (noiseOn, 0),
            set (masterVolume, 192), set (headphones, 128),
            slope (4));
        return base;
    }

    // Returns the four tone words that form the first half of each variation name. Every tone
    // pairs with every articulation of a family, so four tones times a family's eight
    // articulations gives 32 variations per archetype. Adding a tone would raise that count by
    // eight for each archetype.
    const std::vector<Variation>& tones()
    {
        // Tones use add only, never set, unlike many articulations. "Dark" and "Sharp" move both
        // cutoff and resonance, and "Warm" also adds cents (10) to osc2Tune. A tone and an
        // articulation share the 12-character second LCD line with a space between them. The
        // longest pair, a five-letter tone such as "Sharp" with a six-letter articulation such as
        // "Unison", is exactly 12 characters, so a longer word in either list would not fit.
        static const std::vector<Variation> list {
            { "Dark",  moves (add (cutoff, -40), add (resonance, -10)) },
            { "Warm",  moves (add (cutoff, -15), add (osc2Tune, cents (10))) },
            { "Clear", moves (add (cutoff, 25)) },
            { "Sharp", moves (add (cutoff, 50), add (resonance, 30)) },
        };
        // Same pattern as commonBase: one vector for the life of the program, returned by const
        // reference.
        return list;
    }

    // Returns the eight families as one static vector built on first use. Each family pairs a base
    // list with eight articulations, and archetypes refer to a family through their Family value.
    const std::vector<FamilyRecipe>& families()
    {
        // Each entry holds a Family value, the family's base moves and its articulations, each
        // articulation being a word for the second LCD line plus the moves it applies. A single
        // call such as noise (70), wheel (...) or potMap (...) stands wherever a moves (...) list
        // is accepted. Lead "Sync", effects "Storm", "Wobble" and "Ring" add a Cat index as a
        // third field, and the others leave it at Variation's default. Bass "Glide" replaces the
        // base's lowest-note retrigger with last-note legato. Effects "Fall" sets filterEnvAmount
        // to -70, a centred value. Each family here lists exactly eight articulations.
        static const std::vector<FamilyRecipe> list {
            { Family::bass,
              moves (osc (1, saw, f8, 220), osc (2, square, f8, 180, cents (8)), oscOff (3),
                     lowpass (80, 30, 55, 110), filterEnv (0, 70, 45, 35), ampEnv (0, 95, 210, 30),
                     playing (Priority::lowest, Trigger::retrigger), set (releaseOn, 0)),
              {
                  { "Tight", moves (set (ampDecay, 50), set (ampSustain, 130), set (ampRelease, 12),
                                    set (filterDecay, 45), set (filterSustain, 25)) },
                  { "Pluck", moves (set (filterSustain, 0), set (filterDecay, 60), add (filterEnvAmount, 25),
                                    set (ampDecay, 100), set (ampSustain, 90)) },
                  { "Punch", moves (add (filterEnvAmount, 35), set (filterDecay, 35), add (resonance, 20),
                                    set (ampSustain, 225)) },
                  { "Glide", moves (glide (70, 1), playing (Priority::last, Trigger::legato)) },
                  { "Wah",   moves (wheel (Source::lfo, Dest::filter, Shaping::always, 150), set (lfoRate, 90)) },
                  { "Sync",  moves (set (sync, 1), set (osc2Tune, semis (4)), set (osc2Wave, saw), set (osc2Level, 200)) },
                  { "Growl", moves (fmFromOsc3 (f8, cents (15), 150), add (resonance, 15)) },
                  { "Touch", velocityToFilter (Map::half, Map::quarter) },
              } },

            { Family::lead,
              moves (osc (1, saw, f8, 210), osc (2, saw, f8, 190, cents (7)), oscOff (3),
                     lowpass (150, 45, 40, 150), filterEnv (0, 100, 140, 60), ampEnv (0, 120, 230, 60),
                     set (lfoRate, 130), wheel (Source::lfo, Dest::filter, Shaping::always, 70)),
              {
                  { "Solo",   moves (glide (60, 1), playing (Priority::last, Trigger::legato)) },
                  { "Sync",   moves (set (sync, 1), set (osc2Tune, semis (5)), set (osc2Wave, saw), set (osc2Level, 210)),
                              Cat::sync },
                  { "FM",     fmFromOsc3 (f8, semis (7), 140) },
                  { "Wah",    moves (wheel (Source::lfo, Dest::filter, Shaping::always, 160), set (lfoRate, 110)) },
                  { "Swell",  moves (set (ampAttack, 120), set (filterAttack, 140)) },
                  { "Stab",   moves (set (ampDecay, 70), set (ampSustain, 90), set (filterDecay, 60),
                                     set (filterSustain, 40), set (releaseOn, 0)) },
                  { "Press",  moves (wheel (Source::lfo, Dest::filter, Shaping::pressure, 170)) },
                  { "Unison", moves (osc (3, saw, f8, 190, -cents (9)), add (osc2Tune, cents (6))) },
              } },

            { Family::pad,
              moves (osc (1, saw, f8, 190), osc (2, saw, f8, 180, cents (9)), osc (3, triangle, f4, 90),
                     lowpass (115, 30, 30, 100), slope (3), filterEnv (120, 150, 160, 160), ampEnv (110, 150, 220, 170),
                     pedal (Source::lfo, Dest::filter, Shaping::always, 20), set (lfoRate, 60)),
              {
                  { "Swell",  moves (set (ampAttack, 170), set (filterAttack, 180)) },
                  { "Bloom",  moves (set (filterAttack, 200), add (filterEnvAmount, 35), add (cutoff, -20)) },
                  { "Tide",   moves (pedal (Source::lfo, Dest::filter, Shaping::always, 70), set (lfoRate, 35)) },
                  { "Motion", moves (pedal (Source::lfo, Dest::wave, Shaping::always, 90), set (lfoRate, 60)) },
                  { "Breath", noise (70) },
                  { "Wide",   moves (add (osc2Tune, cents (8)), osc (3, saw, f8, 150, -cents (12))) },
                  { "Fade",   moves (set (ampRelease, 230), set (filterRelease, 230)) },
                  { "Press",  wheel (Source::lfo, Dest::filter, Shaping::pressure, 120) },
              } },

            { Family::brass,
              moves (osc (1, saw, f8, 210), osc (2, saw, f8, 200, cents (6)), oscOff (3),
                     lowpass (90, 20, 70, 120), filterEnv (40, 110, 150, 70), ampEnv (20, 100, 220, 70)),
              {
                  { "Stab",  moves (set (ampDecay, 60), set (ampSustain, 90), set (filterDecay, 50), set (filterAttack, 10)) },
                  { "Swell", moves (set (ampAttack, 110), set (filterAttack, 130)) },
                  { "Bite",  moves (add (filterEnvAmount, 30), set (filterAttack, 20), add (resonance, 25)) },
                  { "Soft",  moves (add (cutoff, -25), add (filterEnvAmount, -30)) },
                  { "Wide",  moves (osc (3, saw, f8, 180, cents (10)), add (osc2Tune, -cents (4))) },
                  { "Solo",  moves (glide (50, 1), playing (Priority::last, Trigger::legato)) },
                  { "Press", wheel (Source::lfo, Dest::filter, Shaping::pressure, 130) },
                  { "Blare", moves (add (cutoff, 30), add (resonance, 30)) },
              } },

            { Family::keys,
              moves (osc (1, square, f8, 200), osc (2, saw, f4, 120, cents (3)), oscOff (3),
                     lowpass (115, 20, 50, 140), filterEnv (0, 90, 60, 60), ampEnv (0, 140, 80, 70)),
              {
                  { "Short", moves (set (ampDecay, 80), set (ampSustain, 40), set (ampRelease, 40)) },
                  { "Long",  moves (set (ampDecay, 190), set (ampRelease, 140)) },
                  { "Perc",  moves (set (filterDecay, 30), add (filterEnvAmount, 30), set (filterSustain, 20)) },
                  { "Touch", velocityToFilter (Map::half, Map::half) },
                  { "Wide",  moves (add (osc2Tune, cents (12)), osc (3, triangle, f8, 100, -cents (8))) },
                  { "Mute",  moves (add (cutoff, -35), set (ampDecay, 60), set (ampSustain, 30)) },
                  { "Metal", fmFromOsc3 (f2, semis (7), 100) },
                  { "Press", wheel (Source::lfo, Dest::filter, Shaping::pressure, 110) },
              } },

            { Family::bells,
              moves (osc (1, triangle, f4, 210), osc (2, triangle, f2, 150, semis (7)), oscOff (3),
                     fmFromOsc3 (f2, semis (3), 110), set (osc3Wave, square),
                     lowpass (170, 30, 30, 160), slope (2), filterEnv (0, 150, 0, 150), ampEnv (0, 200, 0, 180)),
              {
                  { "Short", moves (set (ampDecay, 110), set (ampRelease, 90)) },
                  { "Long",  moves (set (ampDecay, 235), set (ampRelease, 220)) },
                  { "Metal", moves (set (fm, 1), set (osc3Octave, f1), set (osc3Level, 170)) },
                  { "Glass", moves (set (filterMode, 1), set (filterSpacing, 40)) },
                  { "Chime", moves (set (osc1Octave, f2), set (osc2Octave, f1)) },
                  { "Touch", potMap (1, Map::velocity, Map::cutoff, Map::half) },
                  { "Drift", moves (pedal (Source::lfo, Dest::filter, Shaping::always, 50), set (lfoRate, 40)) },
                  { "Soft",  moves (set (ampAttack, 12), add (cutoff, -30)) },
              } },

            { Family::sequence,
              moves (osc (1, saw, f8, 215), osc (2, square, f8, 170, cents (5)), oscOff (3),
                     lowpass (90, 70, 70, 120), filterEnv (0, 50, 20, 30), ampEnv (0, 80, 120, 30),
                     set (releaseOn, 0), tempoLfo (Beat::quarter)),
              {
                  { "Tick",   moves (set (ampDecay, 30), set (ampSustain, 0), set (filterDecay, 25)) },
                  { "Pluck",  moves (set (filterDecay, 55), set (filterSustain, 0), set (ampSustain, 60)) },
                  { "Accent", velocityToFilter (Map::full, Map::half) },
                  { "Gated",  moves (pedal (Source::lfoStepped, Dest::filter, Shaping::always, 120), tempoLfo (Beat::sixteenth)) },
                  { "Eighth", tempoWobble (Beat::eighth, 90) },
                  { "16th",   tempoWobble (Beat::sixteenth, 90) },
                  { "Trip",   tempoWobble (Beat::eighthTriplet, 90) },
                  { "Dotted", tempoWobble (Beat::dottedEighth, 90) },
              } },

            { Family::effects,
              moves (osc (1, saw, f8, 200), oscOff (2), set (osc3Low, 1), set (osc3KeyOff, 1), set (osc3Wave, triangle),
                     set (osc3Level, 0), set (osc3On, 0),
                     lowpass (120, 120, 40, 100), filterEnv (80, 160, 120, 180), ampEnv (30, 160, 200, 180),
                     set (lfoRate, 60), bend (1, 6)),
              {
                  { "Rise",   moves (set (filterAttack, 220), set (ampAttack, 160), add (filterEnvAmount, 45)) },
                  { "Fall",   moves (set (filterEnvAmount, -70), set (filterDecay, 200), set (filterAttack, 0)) },
                  { "Sweep",  moves (pedal (Source::lfo, Dest::filter, Shaping::always, 140), set (lfoRate, 30)) },
                  { "Storm",  moves (noise (200), pedal (Source::sampleHold, Dest::filter, Shaping::always, 130),
                                     set (lfoRate, 150)),
                              Cat::noise },
                  { "Wobble", tempoWobble (Beat::eighth, 150), Cat::motion },
                  { "Ring",   moves (fmFromOsc3 (f4, semis (5), 150), set (osc3Low, 0)), Cat::ring },
                  { "Grit",   moves (noise (120), add (resonance, 40)) },
                  { "Drift",  moves (osc (2, saw, f8, 170, cents (20)), pedal (Source::lfo, Dest::wave, Shaping::always, 100),
                                     set (lfoRate, 25)) },
              } },
        };
        // The whole family table is built once, and this reference stays valid until the program
        // exits.
        return list;
    }

    // Returns every archetype in one static vector. The set plans below refer to these entries
    // only by their name strings, so the name field doubles as their key.
    const std::vector<Archetype>& archetypes()
    {
        using F = Family;
        // Each entry holds the first LCD line, a Cat index, the Family it is played through, and
        // its own moves. Names may run to 12 characters, and "Squelch Lead", "Tubular Bell",
        // "Lantern Bell", "Slow Strings", "Soft Strings" and "Trumpet Lead" are exactly 12. The
        // category is chosen per entry, so "Clock Pulse" is in the sequence family but the motion
        // category. Some archetype lists contradict their family base: "Music Box" and "Harp
        // Pluck" set fm to 0, while the bells base turns it on, so application order decides.
        // Several archetypes call osc (3, ...) although their family base calls oscOff (3), which
        // raises the same question.
        static const std::vector<Archetype> list {
            // --- Basses -----------------------------------------------------------
            { "Round Bass", Cat::softBass, F::bass,
              moves (osc (1, softSaw, f8, 220), osc (2, triangle, f8, 200, cents (6)), lowpass (70, 20, 45, 100),
                     filterEnv (0, 80, 60, 40), ampEnv (0, 110, 220, 30)) },
            { "Rubber Bass", Cat::brightBass, F::bass,
              moves (osc (1, square, f8, 210), osc (2, pulse, f8, 170, -cents (8)), lowpass (95, 80, 70, 110),
                     filterEnv (0, 55, 30, 30)) },
            { "Acid Line", Cat::resBass, F::bass,
              moves (osc (1, saw, f8, 230), oscOff (2), lowpass (60, 185, 90, 120), filterEnv (0, 60, 10, 30),
                     ampEnv (0, 100, 200, 20), playing (Priority::last, Trigger::retrigger)) },
            { "Deep Sub", Cat::subBass, F::bass,
              moves (osc (1, triangle, f8, 235), osc (2, square, f8, 110), lowpass (55, 10, 20, 80), slope (3),
                     filterEnv (0, 90, 80, 40), ampEnv (0, 120, 235, 35)) },
            { "Fat Mono", Cat::brightBass, F::bass,
              moves (osc (1, saw, f8, 220), osc (2, saw, f8, 210, cents (12)), osc (3, square, f8, 170, -cents (10)),
                     lowpass (105, 45, 60, 110)) },
            { "Pluck Bass", Cat::softBass, F::bass,
              moves (osc (1, pulse, f8, 210), osc (2, triangle, f4, 140), lowpass (75, 35, 70, 110),
                     filterEnv (0, 45, 0, 30), ampEnv (0, 80, 110, 20)) },
            { "Reso Funk", Cat::resBass, F::bass,
              moves (osc (1, square, f8, 220), osc (2, saw, f8, 160, cents (5)), lowpass (70, 160, 80, 120),
                     filterEnv (0, 40, 20, 25)) },
            { "Floor Sub", Cat::subBass, F::bass,
              moves (osc (1, triangle, f8, 240), oscOff (2), lowpass (45, 0, 15, 60), slope (2),
                     ampEnv (0, 130, 240, 40)) },
            { "Wooden Bass", Cat::softBass, F::bass,
              moves (osc (1, triangle, f8, 220), osc (2, softSaw, f4, 90), lowpass (70, 25, 60, 120),
                     filterEnv (0, 50, 20, 40), ampEnv (0, 85, 60, 40), set (releaseOn, 1)) },
            { "Growl Bass", Cat::brightBass, F::bass,
              moves (osc (1, saw, f8, 225), osc (2, square, f8, 180, -cents (7)), fmFromOsc3 (f8, 0, 120),
                     set (osc3Wave, triangle), lowpass (100, 60, 55, 110)) },
            { "Wet Reso", Cat::resBass, F::bass,
              moves (osc (1, saw, f8, 215), osc (2, saw, f8, 200, cents (9)), lowpass (65, 200, 75, 110),
                     filterEnv (0, 90, 40, 40)) },
            { "Sonar Sub", Cat::subBass, F::bass,
              moves (osc (1, triangle, f8, 230), osc (2, triangle, f4, 90), lowpass (60, 40, 30, 80),
                     filterEnv (0, 120, 60, 50), ampEnv (0, 140, 220, 50)) },

            // --- Leads ------------------------------------------------------------
            { "Saw Lead", Cat::brightLead, F::lead,
              moves (osc (1, saw, f8, 210), osc (2, saw, f8, 200, cents (8)), lowpass (165, 40, 35, 150)) },
            { "Mellow Lead", Cat::softLead, F::lead,
              moves (osc (1, triangle, f8, 220), osc (2, softSaw, f4, 90, cents (4)), lowpass (110, 20, 25, 140),
                     slope (2), filterEnv (10, 120, 150, 70), ampEnv (5, 120, 220, 70)) },
            { "Squelch Lead", Cat::resLead, F::lead,
              moves (osc (1, square, f8, 210), osc (2, saw, f8, 170, -cents (6)), lowpass (120, 175, 55, 150),
                     filterEnv (0, 80, 90, 60)) },
            { "Hard Sync", Cat::sync, F::lead,
              moves (set (sync, 1), osc (1, saw, f8, 200), osc (2, saw, f8, 220, semis (6)), lowpass (175, 30, 30, 150),
                     wheel (Source::lfo, Dest::filter, Shaping::always, 90)) },
            { "Fifth Lead", Cat::interval, F::lead,
              moves (osc (1, saw, f8, 210), osc (2, saw, f8, 180, semis (7)), lowpass (150, 50, 40, 150)) },
            { "Whistle", Cat::softLead, F::lead,
              moves (osc (1, triangle, f4, 220), oscOff (2), noise (35), lowpass (130, 30, 15, 160), slope (2),
                     ampEnv (15, 120, 220, 80)) },
            { "Screamer", Cat::brightLead, F::lead,
              moves (osc (1, pulse, f8, 220), osc (2, saw, f4, 200, cents (10)), lowpass (185, 90, 45, 160)) },
            { "Sync Siren", Cat::sync, F::lead,
              moves (set (sync, 1), osc (1, square, f8, 190), osc (2, saw, f8, 225, semis (7)), lowpass (170, 60, 40, 150),
                     filterEnv (60, 150, 150, 80)) },
            { "Burn Lead", Cat::brightLead, F::lead,
              moves (osc (1, saw, f8, 230), osc (2, square, f8, 220, cents (12)), osc (3, saw, f4, 160, -cents (8)),
                     lowpass (175, 70, 50, 150)) },
            { "Ember Sync", Cat::sync, F::lead,
              moves (set (sync, 1), osc (1, pulse, f8, 200), osc (2, saw, f8, 230, semis (3)), lowpass (160, 80, 45, 150)) },
            { "Fuzz Lead", Cat::brightLead, F::lead,
              moves (osc (1, narrow, f8, 235), osc (2, square, f8, 220, cents (15)), fmFromOsc3 (f4, 0, 90),
                     lowpass (170, 60, 35, 150)) },
            { "Scorch Reso", Cat::resLead, F::lead,
              moves (osc (1, saw, f8, 220), osc (2, pulse, f8, 180, -cents (10)), lowpass (130, 200, 60, 150),
                     filterEnv (0, 110, 80, 60)) },
            { "Pan Flute", Cat::softLead, F::lead,
              moves (osc (1, triangle, f4, 210), oscOff (2), noise (60), bandpass (140, 40, 20, 150, 20), slope (2),
                     filterEnv (20, 100, 180, 80), ampEnv (30, 120, 210, 90)) },

            // --- Pads, strings and voices ----------------------------------------------
            { "Warm Pad", Cat::pads, F::pad,
              moves (osc (1, softSaw, f8, 190), osc (2, softSaw, f8, 180, cents (10)), osc (3, triangle, f4, 80),
                     lowpass (100, 25, 25, 100)) },
            { "String Wash", Cat::strings, F::pad,
              moves (osc (1, saw, f8, 200), osc (2, saw, f8, 195, cents (12)), oscOff (3), lowpass (135, 15, 20, 120),
                     filterEnv (90, 160, 200, 150), ampEnv (90, 160, 235, 160),
                     pedal (Source::lfo, Dest::wave, Shaping::always, 30)) },
            { "Choir Pad", Cat::vox, F::pad,
              moves (osc (1, pulse, f8, 190), osc (2, saw, f4, 140, cents (7)), noise (30),
                     bandpass (120, 90, 20, 120, 35), filterEnv (110, 160, 200, 170)) },
            { "Glass Pad", Cat::pads, F::pad,
              moves (osc (1, square, f4, 180), osc (2, triangle, f2, 140, cents (6)), bandpass (160, 60, 30, 130, 25),
                     ampEnv (90, 170, 200, 190)) },
            { "Dusk Pad", Cat::pads, F::pad,
              moves (osc (1, saw, f8, 180), osc (2, square, f8, 170, -cents (11)), osc (3, triangle, f8, 120, cents (5)),
                     lowpass (90, 40, 35, 90), filterEnv (150, 170, 140, 180)) },
            { "Slow Strings", Cat::strings, F::pad,
              moves (osc (1, saw, f8, 200), osc (2, saw, f4, 150, cents (9)), lowpass (125, 20, 25, 120),
                     ampEnv (150, 160, 235, 170)) },
            { "Air Voices", Cat::vox, F::pad,
              moves (osc (1, triangle, f8, 170), osc (2, pulse, f4, 120, cents (6)), noise (50),
                     bandpass (130, 110, 15, 120, 45), ampEnv (120, 160, 220, 180)) },
            { "Velvet Pad", Cat::pads, F::pad,
              moves (osc (1, triangle, f8, 200), osc (2, softSaw, f8, 170, cents (8)), lowpass (85, 15, 20, 90), slope (2)) },
            { "Morning Pad", Cat::pads, F::pad,
              moves (osc (1, softSaw, f8, 190), osc (2, triangle, f4, 150, cents (5)), osc (3, triangle, f2, 70),
                     lowpass (120, 20, 30, 110), filterEnv (140, 170, 170, 170)) },
            { "Soft Strings", Cat::strings, F::pad,
              moves (osc (1, saw, f8, 185), osc (2, saw, f8, 180, cents (7)), lowpass (105, 10, 15, 110), slope (2),
                     ampEnv (130, 150, 225, 160)) },
            { "Soft Choir", Cat::vox, F::pad,
              moves (osc (1, triangle, f8, 180), osc (2, pulse, f8, 130, cents (5)), noise (40),
                     bandpass (110, 100, 10, 110, 40), ampEnv (140, 160, 215, 180)) },

            // --- Brass and horns --------------------------------------------------------
            { "Synth Brass", Cat::brass, F::brass,
              moves (osc (1, saw, f8, 215), osc (2, saw, f8, 205, cents (8)), lowpass (95, 25, 70, 120)) },
            { "French Horn", Cat::horn, F::brass,
              moves (osc (1, softSaw, f8, 200), osc (2, triangle, f8, 160, cents (4)), lowpass (70, 15, 50, 110), slope (3),
                     filterEnv (60, 120, 130, 80), ampEnv (40, 110, 215, 80)) },
            { "Fanfare", Cat::brass, F::brass,
              moves (osc (1, saw, f8, 215), osc (2, saw, f4, 170, cents (5)), lowpass (115, 35, 75, 130),
                     filterEnv (25, 90, 160, 60)) },
            { "Tuba Low", Cat::horn, F::brass,
              moves (osc (1, square, f8, 210), osc (2, saw, f8, 170, -cents (6)), lowpass (65, 20, 55, 90),
                     filterEnv (50, 120, 120, 70)) },
            { "Poly Brass", Cat::brass, F::brass,
              moves (osc (1, saw, f8, 205), osc (2, pulse, f8, 190, cents (9)), lowpass (100, 30, 65, 120)) },
            { "Mellow Horn", Cat::horn, F::brass,
              moves (osc (1, triangle, f8, 210), osc (2, softSaw, f8, 150, cents (5)), lowpass (80, 10, 45, 110),
                     ampEnv (45, 120, 210, 90)) },
            { "Big Band", Cat::brass, F::brass,
              moves (osc (1, saw, f8, 210), osc (2, saw, f8, 205, cents (11)), osc (3, pulse, f4, 120, -cents (7)),
                     lowpass (105, 30, 70, 120)) },
            { "Retro Brass", Cat::classic, F::brass,
              moves (osc (1, saw, f8, 215), osc (2, saw, f8, 210, cents (14)), lowpass (85, 45, 80, 110),
                     filterEnv (60, 130, 120, 80)) },
            { "Crest Brass", Cat::brass, F::brass,
              moves (osc (1, saw, f8, 220), osc (2, square, f8, 180, cents (7)), lowpass (110, 40, 70, 120)) },
            { "Alpine Horn", Cat::horn, F::brass,
              moves (osc (1, softSaw, f8, 205), oscOff (2), lowpass (75, 20, 50, 100), filterEnv (70, 130, 140, 90),
                     ampEnv (60, 130, 220, 100)) },
            { "Trumpet Lead", Cat::brass, F::brass,
              moves (osc (1, saw, f8, 225), osc (2, pulse, f8, 150, cents (4)), lowpass (120, 40, 60, 150),
                     filterEnv (15, 90, 170, 60), ampEnv (10, 100, 225, 60)) },
            { "Royal Brass", Cat::classic, F::brass,
              moves (osc (1, saw, f8, 210), osc (2, saw, f4, 180, cents (6)), osc (3, saw, f8, 160, -cents (9)),
                     lowpass (100, 30, 75, 120)) },

            // --- Keys ---------------------------------------------------------------------
            { "E-Piano", Cat::piano, F::keys,
              moves (osc (1, triangle, f8, 210), osc (2, square, f4, 90, cents (3)), lowpass (120, 15, 40, 140),
                     filterEnv (0, 110, 70, 80), ampEnv (0, 170, 60, 90)) },
            { "Drawbar Org", Cat::organs, F::keys,
              moves (osc (1, triangle, f8, 200), osc (2, triangle, f4, 170), osc (3, triangle, f2, 130),
                     lowpass (160, 0, 5, 120), filterEnv (0, 0, 255, 20), ampEnv (0, 0, 255, 25)) },
            { "Funky Clav", Cat::clav, F::keys,
              moves (osc (1, narrow, f8, 210), osc (2, pulse, f4, 120, cents (2)), bandpass (140, 70, 60, 150, 10),
                     filterEnv (0, 40, 30, 30), ampEnv (0, 90, 70, 30)) },
            { "Mallet Keys", Cat::instruments, F::keys,
              moves (osc (1, triangle, f4, 215), osc (2, triangle, f2, 110, semis (7)), lowpass (130, 25, 45, 150),
                     filterEnv (0, 60, 0, 60), ampEnv (0, 120, 0, 80)) },
            { "Glass Keys", Cat::instruments, F::keys,
              moves (osc (1, square, f4, 190), osc (2, triangle, f2, 140, cents (5)), bandpass (170, 50, 40, 150, 20),
                     ampEnv (0, 160, 50, 110)) },
            { "Toy Piano", Cat::piano, F::keys,
              moves (osc (1, pulse, f2, 190), osc (2, triangle, f4, 150, cents (6)), lowpass (150, 30, 40, 150),
                     filterEnv (0, 50, 20, 50), ampEnv (0, 100, 20, 70)) },

            // --- Bells and plucked instruments -------------------------------------------------
            { "Tubular Bell", Cat::bells, F::bells,
              moves (osc (1, triangle, f4, 215), osc (2, triangle, f2, 140, semis (5)), lowpass (175, 20, 25, 160),
                     ampEnv (0, 220, 0, 200)) },
            { "Music Box", Cat::bells, F::bells,
              moves (osc (1, triangle, f2, 200), osc (2, square, f1, 90, cents (4)), set (fm, 0), lowpass (190, 20, 20, 160),
                     ampEnv (0, 150, 0, 150)) },
            { "Kalimba", Cat::instruments, F::bells,
              moves (osc (1, triangle, f4, 215), osc (2, softSaw, f4, 80, cents (3)), set (osc3Level, 60),
                     lowpass (140, 40, 50, 150), filterEnv (0, 50, 0, 60), ampEnv (0, 110, 0, 100)) },
            { "Crystal", Cat::harmonics, F::bells,
              moves (osc (1, square, f2, 180), osc (2, triangle, f1, 150, semis (7)), bandpass (185, 70, 20, 160, 30),
                     ampEnv (0, 210, 40, 200)) },
            { "Lantern Bell", Cat::bells, F::bells,
              moves (osc (1, triangle, f4, 210), osc (2, triangle, f4, 150, semis (4)), lowpass (165, 35, 30, 160)) },
            { "Harp Pluck", Cat::instruments, F::bells,
              moves (osc (1, softSaw, f4, 210), oscOff (2), set (fm, 0), lowpass (120, 30, 70, 150),
                     filterEnv (0, 60, 0, 90), ampEnv (0, 150, 0, 130)) },

            // --- Sequences and percussion ------------------------------------------------------
            { "Step Pulse", Cat::sequence, F::sequence,
              moves (osc (1, pulse, f8, 215), osc (2, square, f4, 130, cents (4)), lowpass (95, 60, 60, 120)) },
            { "Arp Pluck", Cat::sequence, F::sequence,
              moves (osc (1, saw, f4, 210), osc (2, saw, f8, 150, cents (7)), lowpass (110, 50, 75, 140),
                     filterEnv (0, 40, 0, 30), ampEnv (0, 70, 60, 25)) },
            { "Synth Tom", Cat::percussion, F::sequence,
              moves (osc (1, triangle, f8, 230), oscOff (2), noise (50), lowpass (90, 60, 60, 100),
                     filterEnv (0, 40, 0, 30), ampEnv (0, 70, 0, 40)) },
            { "Analog Perc", Cat::percussion, F::sequence,
              moves (osc (1, square, f4, 200), osc (2, square, f4, 180, semis (6)), noise (90),
                     bandpass (130, 80, 50, 120, 20), filterEnv (0, 30, 0, 25), ampEnv (0, 45, 0, 30)) },
            { "Techno Stab", Cat::sequence, F::sequence,
              moves (osc (1, saw, f8, 210), osc (2, saw, f8, 200, semis (7)), osc (3, saw, f4, 160, semis (3)),
                     lowpass (100, 90, 70, 130), ampEnv (0, 60, 70, 30)) },
            { "Bubble Seq", Cat::sequence, F::sequence,
              moves (osc (1, triangle, f4, 215), osc (2, square, f8, 140, cents (6)), lowpass (80, 150, 80, 130),
                     filterEnv (0, 45, 10, 30)) },
            { "Snare Hit", Cat::percussion, F::sequence,
              moves (osc (1, triangle, f4, 150), oscOff (2), noise (200), bandpass (150, 40, 40, 90, 25),
                     filterEnv (0, 35, 0, 25), ampEnv (0, 50, 0, 35)) },
            { "Clock Pulse", Cat::motion, F::sequence,
              moves (osc (1, square, f8, 200), osc (2, pulse, f4, 150, cents (5)), lowpass (85, 100, 50, 120),
                     pedal (Source::lfoStepped, Dest::filter, Shaping::always, 110)) },

            // --- Effects ----------------------------------------------------------------------
            { "Wind Noise", Cat::noise, F::effects,
              moves (oscOff (1), noise (220), lowpass (110, 150, 30, 40), pedal (Source::lfo, Dest::filter, Shaping::always, 80),
                     set (lfoRate, 20), ampEnv (120, 180, 220, 200)) },
            { "Space Sweep", Cat::soundFx, F::effects,
              moves (osc (1, saw, f8, 190), osc (2, saw, f4, 170, cents (25)), lowpass (90, 170, 60, 80),
                     filterEnv (180, 200, 150, 220)) },
            { "Robot Talk", Cat::motion, F::effects,
              moves (osc (1, pulse, f8, 200), osc (2, square, f8, 150, semis (5)), bandpass (110, 140, 30, 100, 50),
                     pedal (Source::sampleHold, Dest::filter, Shaping::always, 120), set (lfoRate, 120)) },
            { "Metal Ring", Cat::ring, F::effects,
              moves (osc (1, square, f4, 190), fmFromOsc3 (f2, semis (6), 170), set (osc3Low, 0),
                     lowpass (150, 60, 30, 120), ampEnv (0, 180, 120, 170)) },
            { "Thunder", Cat::noise, F::effects,
              moves (oscOff (1), noise (240), lowpass (60, 80, 80, 20), filterEnv (0, 200, 40, 220),
                     ampEnv (0, 220, 60, 230)) },
            { "Laser Zap", Cat::soundFx, F::effects,
              moves (osc (1, narrow, f4, 210), set (fm, 1), set (osc3Level, 200), lowpass (170, 150, -60, 120),
                     filterEnv (0, 80, 0, 60), ampEnv (0, 90, 0, 60)) },
            { "Slow Morph", Cat::evolution, F::effects,
              moves (osc (1, saw, f8, 190), osc (2, square, f8, 180, cents (12)), lowpass (100, 80, 40, 100),
                     pedal (Source::lfo, Dest::wave, Shaping::always, 120), set (lfoRate, 15),
                     filterEnv (200, 220, 160, 220), ampEnv (150, 200, 220, 220)) },
            { "Ring Mod", Cat::ring, F::effects,
              moves (osc (1, saw, f8, 180), osc (2, triangle, f8, 150, semis (7)), fmFromOsc3 (f4, semis (3), 180),
                     set (osc3Low, 0), lowpass (140, 50, 30, 110)) },
            { "Opal Drone", Cat::evolution, F::effects,
              moves (osc (1, softSaw, f8, 190), osc (2, softSaw, f8, 185, cents (6)), osc (3, triangle, f4, 120, -cents (5)),
                     lowpass (95, 70, 30, 90), pedal (Source::lfo, Dest::filter, Shaping::always, 60), set (lfoRate, 10),
                     ampEnv (170, 200, 230, 230)) },
            { "Deep Space", Cat::soundFx, F::effects,
              moves (osc (1, saw, f4, 180), osc (2, pulse, f2, 140, cents (30)), lowpass (130, 160, 50, 90),
                     pedal (Source::sampleHold, Dest::filter, Shaping::always, 90), set (lfoRate, 50),
                     ampEnv (100, 200, 200, 230)) },
            { "Shimmer", Cat::harmonics, F::effects,
              moves (osc (1, triangle, f2, 190), osc (2, triangle, f1, 150, semis (7)), bandpass (180, 90, 30, 140, 30),
                     pedal (Source::lfo, Dest::wave, Shaping::always, 80), set (lfoRate, 45), ampEnv (60, 200, 200, 220)) },
            { "Rain Noise", Cat::noise, F::effects,
              moves (oscOff (1), noise (200), bandpass (160, 90, 20, 60, 30),
                     pedal (Source::sampleHold, Dest::filter, Shaping::always, 140), set (lfoRate, 200),
                     ampEnv (80, 160, 220, 200)) },
        };
        // Built once, then shared by every caller for the rest of the program.
        return list;
    }

    // Lists the factory set files and, for each, its banks in order, with every bank holding four
    // archetype names. At 32 variations per archetype a bank comes to 128 programs. The two
    // seven-bank files therefore hold 896 programs each, and each one-bank file holds 128.
    const std::vector<SetPlan>& setPlans()
    {
        // Banks name archetypes by their exact text, so each name here must match an archetypes()
        // entry character for character. Unlike category names, these strings are not checked when
        // the file compiles. Across all plans there are 20 banks and 80 names, and each of the 80
        // archetypes appears exactly once. A new archetype therefore needs a slot in some bank,
        // and renaming one means editing it here too. Each bank must keep exactly four names.
        static const std::vector<SetPlan> list {
            // The main library: banks A to G at first start, and bank H.
            { "archive_350.tqr", {
                { "Round Bass", "Rubber Bass", "Acid Line", "Deep Sub" },
                { "Saw Lead", "Mellow Lead", "Squelch Lead", "Hard Sync" },
                { "Warm Pad", "String Wash", "Choir Pad", "Glass Pad" },
                { "Synth Brass", "French Horn", "Fanfare", "Tuba Low" },
                { "E-Piano", "Drawbar Org", "Funky Clav", "Mallet Keys" },
                { "Step Pulse", "Arp Pluck", "Synth Tom", "Analog Perc" },
                { "Wind Noise", "Space Sweep", "Robot Talk", "Metal Ring" } } },
            { "meadow.tqr",       { { "Morning Pad", "Soft Strings", "Soft Choir", "Pan Flute" } } },
            { "harbor.tqr",       { { "Wooden Bass", "Growl Bass", "Wet Reso", "Sonar Sub" } } },
            { "cinder.tqr",       { { "Burn Lead", "Ember Sync", "Fuzz Lead", "Scorch Reso" } } },
            { "meridian.tqr", {
                { "Fat Mono", "Pluck Bass", "Reso Funk", "Floor Sub" },
                { "Fifth Lead", "Whistle", "Screamer", "Sync Siren" },
                { "Dusk Pad", "Slow Strings", "Air Voices", "Velvet Pad" },
                { "Poly Brass", "Mellow Horn", "Big Band", "Retro Brass" },
                { "Tubular Bell", "Music Box", "Kalimba", "Crystal" },
                { "Techno Stab", "Bubble Seq", "Snare Hit", "Clock Pulse" },
                { "Thunder", "Laser Zap", "Slow Morph", "Ring Mod" } } },
            { "crestPresets.tqr", { { "Crest Brass", "Alpine Horn", "Trumpet Lead", "Royal Brass" } } },
            { "lantern_25.tqr",   { { "Lantern Bell", "Glass Keys", "Toy Piano", "Harp Pluck" } } },
            { "opal_25.tqr",      { { "Opal Drone", "Deep Space", "Shimmer", "Rain Noise" } } },
        };
        // Returned by const reference, like the other tables in this file.
        return list;
    }
}

/*
 * Builds the named groups of moves that the recipe tables are written in. Each group returns a
 * flat list of set moves on fixed parameters. The program builder applies such lists in order, so
 * a later move on the same word replaces an earlier one. bandpass relies on that order: it reuses
 * lowpass and then overrides two of its moves.
 */
#include "Recipe.h"

namespace recipe
{
    using namespace P;

    // Oscillator 1 has no tune parameter, so tune is ignored for it. Any number other than 1 or 2
    // addresses oscillator 3. That oscillator is also put back in its normal range and made to
    // follow the keyboard, whatever the init program or earlier moves held.
    Moves osc (int number, int wave, int foot, int level, int tune)
    {
        switch (number)
        {
            case 1:  return moves (set (osc1Wave, wave), set (osc1Octave, foot), set (osc1Level, level), set (osc1On, 1));
            case 2:  return moves (set (osc2Wave, wave), set (osc2Octave, foot), set (osc2Level, level), set (osc2On, 1),
                                   set (osc2Tune, tune));
            default: return moves (set (osc3Wave, wave), set (osc3Octave, foot), set (osc3Level, level), set (osc3On, 1),
                                   set (osc3Tune, tune), set (osc3Low, 0), set (osc3KeyOff, 0));
        }
    }

    Moves oscOff (int number)
    {
        // As in osc, any number other than 1 or 2 turns off oscillator 3.
        return { set (number == 1 ? osc1On : number == 2 ? osc2On : osc3On, 0) };
    }

    Moves noise (int level)
    {
        return moves (set (noiseOn, 1), set (noiseLevel, level));
    }

    Moves lowpass (int cutoffValue, int resonanceValue, int envAmount, int tracking)
    {
        return moves (set (filterMode, 0), set (cutoff, cutoffValue), set (resonance, resonanceValue),
                      set (filterEnvAmount, envAmount), set (keyTracking, tracking), set (filterSpacing, 0));
    }

    Moves bandpass (int cutoffValue, int resonanceValue, int envAmount, int tracking, int spacing)
    {
        // lowpass sets filterMode 0 and spacing 0. The two moves after it replace those values,
        // because the builder applies moves in list order.
        return moves (lowpass (cutoffValue, resonanceValue, envAmount, tracking), set (filterMode, 1),
                      set (filterSpacing, spacing));
    }

    Moves slope (int poles)
    {
        // The pole words hold 0 to 3, so 1 to 4 poles becomes poles - 1 on both stages. For
        // example, slope (4) sets both to 3.
        return moves (set (poleA, poles - 1), set (poleB, poles - 1));
    }

    Moves filterEnv (int attack, int decay, int sustain, int release)
    {
        return moves (set (filterAttack, attack), set (filterDecay, decay), set (filterSustain, sustain),
                      set (filterRelease, release));
    }

    Moves ampEnv (int attack, int decay, int sustain, int release)
    {
        return moves (set (ampAttack, attack), set (ampDecay, decay), set (ampSustain, sustain), set (ampRelease, release));
    }

    Moves wheel (int source, int dest, int shaping, int amount)
    {
        return moves (set (wheelSource, source), set (wheelDest, dest), set (wheelShaping, shaping),
                      set (wheelAmount, amount));
    }

    Moves pedal (int source, int dest, int shaping, int amount)
    {
        return moves (set (pedalSource, source), set (pedalDest, dest), set (pedalShaping, shaping),
                      set (pedalAmount, amount));
    }

    Moves tempoLfo (int clocksPerCycle)
    {
        // The LFO is switched to follow MIDI clock, then the divider sets the cycle length.
        // Beat::quarter (24 clocks) gives one cycle per quarter note.
        return moves (set (lfoSync, LfoSync::midiClock), set (clockDivider, clocksPerCycle));
    }

    Moves glide (int rate, int mode)
    {
        // Glide is switched on together with its settings, so a recipe never sets a rate while
        // glide stays off.
        return moves (set (glideOn, 1), set (glideRate, rate), set (glideMode, mode));
    }

    Moves playing (int priority, int triggerMode)
    {
        return moves (set (keyPriority, priority), set (trigger, triggerMode));
    }

    Moves bend (int up, int down)
    {
        return moves (set (bendUp, up), set (bendDown, down));
    }

    Moves potMap (int map, int source, int dest, int amount, bool inverse)
    {
        // Map 1 keeps source, destination, direction, amount; the others
        // source, direction, destination, amount.
        const int first = 4 * (map - 1);
        // Each map takes four consecutive raw words starting at 4 x (map - 1). Map 2 uses words 4
        // to 7: source 4, direction 5, destination 6, amount 7. Map 1 uses words 0 to 3 with
        // destination and direction swapped: source 0, destination 1, direction 2, amount 3.
        const int destWord = map == 1 ? first + 1 : first + 2;
        const int directionWord = map == 1 ? first + 2 : first + 1;

        // The words are raw, so the builder checks each value against wordRange for that word
        // number.
        return moves (set ({ first, Kind::raw }, source), set ({ destWord, Kind::raw }, dest),
                      set ({ directionWord, Kind::raw }, inverse ? 1 : 0), set ({ first + 3, Kind::raw }, amount));
    }
}

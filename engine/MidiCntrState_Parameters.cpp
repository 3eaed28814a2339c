// Host parameter tables, value rounding and latency.

#include "engine/MidiCntrState.h"

#include <cmath>

// Scales a 0 to 1 value onto 0 to maximum and rounds to the nearest step, with halves going to the
// even neighbour: maximum 6 at 0.25 gives 1.5, which becomes 2, while 0.75 gives 4.5, which stays
// 4.
int MidiCntrState::rawFromNormalised (int maximum, float normalisedValue) noexcept
{
    // Only 0 to 1 names a raw value; what lies beyond takes the nearer end,
    // and a value that is not a number (which no caller passes on) the lowest.
    if (! std::isfinite (normalisedValue))
        normalisedValue = normalisedValue > 0.0f ? 1.0f : 0.0f;

    const float product = (float) maximum * juce::jlimit (0.0f, 1.0f, normalisedValue);
    const float below = std::floor (product);
    const float fraction = product - below;
    auto raw = (int) below;

    // A half rounds up only from an odd floor, so ties never drift upward across a range.
    if (fraction > 0.5f || (fraction == 0.5f && (raw & 1) != 0))
        ++raw;

    return raw;
}

//==============================================================================
int MidiCntrState::latencyFor (int rangeId, int rateIndex, const int* values, int numValues) noexcept
{
    // Ranges up to 99 take the value the caller gave for the rate index; an index outside the list
    // gives no latency.
    if (rangeId <= 99)
        return juce::isPositiveAndBelow (rateIndex, numValues) ? values[rateIndex] : 0;

    // The user range ignores the sample rate and reads the seventh value.
    if (rangeId == latencyRangeUser)
        return numValues >= 7 ? values[6] : 0;

    // Preset ranges read their table by rate index, whose six columns match the 0 to 5 that
    // sampleRateIndexFor returns.
    if (rangeId >= latencyRangeSmall && rangeId <= latencyRangeLarge)
        return juce::isPositiveAndBelow (rateIndex, 6) ? latencyPresetTables[rangeId - latencyRangeSmall][rateIndex] : 0;

    return 0;
}

int MidiCntrState::getLatencyMs() const noexcept
{
    // Zero-filled, so slots beyond the announced count read as 0; latencyFor still checks the
    // count itself.
    int values[7] {};
    const int count = juce::jlimit (0, (int) latencyValues.size(), numLatencyValues.load());

    for (int i = 0; i < count; ++i)
        values[i] = latencyValues[(size_t) i].load();

    return latencyFor (latencyRangeId.load(), sampleRateIndex.load(), values, count);
}

void MidiCntrState::SetSyncModes (int rangeId, juce::Array<int> values)
{
    latencyRangeId.store (rangeId);

    // Only the seven values the latency reads are kept; the list announces
    // how many it holds after they are in place, so a reader on another
    // thread never sees a value that is not there yet.
    const int count = juce::jmin (values.size(), (int) latencyValues.size());
    // While the list is being refilled, a reader sees a count of 0, and most ranges then report no
    // latency.
    numLatencyValues.store (0);

    for (int i = 0; i < count; ++i)
        latencyValues[(size_t) i].store (values[i]);

    numLatencyValues.store (count);

    // The settings list keeps the latency setup in entries 10 to 18; values missing from a short
    // list are written as "0", since JUCE's Array returns a default for an index out of range.
    setSettingsEntry (10, "333");

    for (int i = 0; i < 6; ++i)
        setSettingsEntry (11 + i, juce::String (values[i]));

    setSettingsEntry (17, juce::String (rangeId));
    setSettingsEntry (18, juce::String (values[6]));
}

//==============================================================================
juce::String MidiCntrState::hostParameterName (int index)
{
    if (juce::isPositiveAndBelow (index, numSynthHostParameters))
        return synthHostParameters[index].name;

    switch (index)
    {
        case programHostParameter:          return "PROGRAM";
        // These named controllers are matched before the generic "CC# n" naming below, so they
        // never get a numbered name.
        case firstControllerHostParameter + 1: return "MOD WHEEL";
        case firstControllerHostParameter + 7: return "VOLUME";
        case bankHostParameter:             return "BANK";
        case pitchBendHostParameter:        return "PITCHBEND";
        case channelPressureHostParameter:  return "CHANNELPRESS";
        default: break;
    }

    if (index >= firstControllerHostParameter && index < firstAftertouchHostParameter)
        return "CC# " + juce::String (index - firstControllerHostParameter);

    if (index >= firstAftertouchHostParameter && index < pitchBendHostParameter)
        return "AT# " + juce::String (index - firstAftertouchHostParameter);

    return {};
}

void MidiCntrState::SetAutoParam()
{
    paramMax.clearQuick();
    paramDisplayCode.clearQuick();
    patchToHost.clearQuick();
    paramWord.clearQuick();

    for (int h = 0; h < paramMaxEntries; ++h)
    {
        // Every host parameter defaults to 127 steps, the range of a 7-bit MIDI value; the bank
        // takes 0 to 6 and pitch bend the full 14-bit 0 to 16383.
        int16_t maximum = 127;

        if (h < numSynthHostParameters)
            maximum = synthHostParameters[h].maximum;
        else if (h == bankHostParameter)
            maximum = 6;
        else if (h == pitchBendHostParameter)
            maximum = 16383;

        paramMax.add (maximum);
    }

    for (const auto& parameter : synthHostParameters)
        paramDisplayCode.add (parameter.displayCode);

    // Patch words 17 to 516 map to host parameters 0 to 499, and paramWord maps back: word 17 is
    // host 0 and host 0 is word 17. Words outside that range map to 0.
    for (int p = 0; p < parameterMapEntries; ++p)
        patchToHost.add ((uint16_t) (p >= 17 && p <= 516 ? p - 17 : 0));

    for (int h = 0; h < parameterMapEntries; ++h)
        paramWord.add ((uint16_t) (h < 500 ? h + 17 : 0));
}

int MidiCntrState::getSynthParameterRaw (int hostParameterIndex) const
{
    if (! juce::isPositiveAndBelow (hostParameterIndex, numSynthHostParameters) || paramWord.isEmpty())
        return 0;

    const int word = paramWord[hostParameterIndex];

    // Touch values live in their own atomics rather than in the edit buffer.
    if (word >= firstTouchPatchParam && word < firstTouchPatchParam + 4)
        return touchValues[(size_t) (word - firstTouchPatchParam)].load();

    // What the host reads back stands beside the edit buffer, so that no
    // reader, the host's audio thread above all, touches the program data.
    return SynthHostValues::holds (hostParameterIndex) ? synthHostValues.shownValue (hostParameterIndex) : 0;
}

float MidiCntrState::normalisedHostValue (int hostParameterIndex, int raw) const noexcept
{
    if (! juce::isPositiveAndBelow (hostParameterIndex, paramMax.size()))
        return 0.0f;

    const int maximum = paramMax.getUnchecked (hostParameterIndex);

    // A parameter with no steps reads as 0 instead of dividing by zero.
    if (maximum < 1)
        return 0.0f;

    // The value counts steps from the parameter's minimum: with a minimum of 0 and 127 steps, a
    // raw 64 gives about 0.504.
    const int steps = raw - hostParameterMinimum (hostParameterIndex);
    return juce::jlimit (0.0f, 1.0f, (float) steps / (float) maximum);
}

int MidiCntrState::rawHostValue (int hostParameterIndex, float normalisedValue) const noexcept
{
    if (! juce::isPositiveAndBelow (hostParameterIndex, paramMax.size()))
        return 0;

    // This is the inverse of normalisedHostValue: with 6 steps and a minimum of 0, a raw 4 gives
    // 0.6667, which rounds back to 4.
    return hostParameterMinimum (hostParameterIndex)
         + rawFromNormalised (paramMax.getUnchecked (hostParameterIndex), normalisedValue);
}

int MidiCntrState::sampleRateIndexFor (int sampleRateHz) noexcept
{
    switch (sampleRateHz)
    {
        // 44100 and any rate not listed share index 0.
        case 48000:  return 1;
        case 88200:  return 2;
        case 96000:  return 3;
        case 176400: return 4;
        case 192000: return 5;
        default:     return 0;
    }
}

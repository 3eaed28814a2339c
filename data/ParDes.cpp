/*
 * Turns a parameter's displayCode and value into the text shown for it. A list code is looked up
 * in ParDesTables::textRuns, a few codes add their own offset or prefix, and any other code prints
 * the value as a number.
 */
#include "data/ParDes.h"

ParDes::ParDes() = default;

ParDes::~ParDes() = default;

bool ParDes::isListCode (int displayCode) noexcept
{
    for (const auto& r : ParDesTables::textRuns)
        if (r.displayCode == displayCode)
            return true;

    return false;
}

juce::String ParDes::SndParDes (int displayCode, int value)
{
    // A list code never falls through to the numeric cases, so a value that no run covers reads ""
    // rather than a number.
    if (isListCode (displayCode))
    {
        for (const auto& r : ParDesTables::textRuns)
            if (r.displayCode == displayCode && value >= r.firstValue && value - r.firstValue < r.count)
                return r.texts[value - r.firstValue];

        return {};
    }

    switch (displayCode)
    {
        case 16:  return juce::String (value / 256);    // truncates toward zero
        // Widening before subtracting keeps value - 128 from overflowing at the bottom of int;
        // e.g. 200 reads "72".
        case 18:  return juce::String (static_cast<juce::int64> (value) - 128);
        case 83:  return value == 0 ? juce::String ("OFF") : "Contr. " + juce::String (value);
        case 99:  return "Hi: " + juce::String (static_cast<juce::int64> (value) - 64);
        case 100: return "Lo: " + juce::String (static_cast<juce::int64> (value) - 64);
        case 107: return value == 0 ? "OFF" : "ON";
        default:  return juce::String (value);           // 17 and every code without a meaning
    }
}

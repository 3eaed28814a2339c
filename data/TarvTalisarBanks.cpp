/*
 * Defines the component's empty paint and layout, and copies the init program into a new array.
 */
#include "data/TarvTalisarBanks.h"

TarvTalisarBanks::~TarvTalisarBanks() = default;

void TarvTalisarBanks::paint (juce::Graphics&) {}

void TarvTalisarBanks::resized() {}

juce::Array<juce::uint8> TarvTalisarBanks::Initial_Program()
{
    return juce::Array<juce::uint8> (initProgramImage.data(), static_cast<int> (initProgramImage.size()));
}

#pragma once

#include "Recipe.h"

#include "data/TarvTalisarBanks.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// Turns the recipe tables into programs and the programs into the bytes of a
// factory set, checking every value against its control's range on the way.
namespace factory
{
    struct Program
    {
        std::string name;                   // 24 characters: archetype and variation, 12 each
        int category = 0;
        juce::Array<juce::uint16> words;    // the PatchRecord
    };

    struct Range
    {
        int lo, hi;
    };

    // The range a program word may hold, from the panel that edits it. A word
    // both panels' tables hold must lie inside both.
    bool wordRange (int word, Range& range);

    // The programs of one set, bank after bank; problems go to errors.
    std::vector<Program> buildSet (const recipe::SetPlan& plan, std::vector<std::string>& errors);

    // The set's bytes: one 149-byte record per program in the set's forms,
    // then the name table of its last 128 programs.
    juce::MemoryBlock setBytes (const TarvTalisarBanks::FactorySetInfo& set, const std::vector<Program>& programs);
}

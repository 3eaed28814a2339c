// Writes the eight factory sets into the folder given as the only argument.
// The programs come from the recipe tables (Recipes.cpp) and are packed by the
// plug-in's own codec; the output is the same on every machine and compiler.

#include "ProgramBuilder.h"

#include "data/TarvTalisarBanks.h"

#include <iostream>
#include <set>

namespace
{
    const recipe::SetPlan* planFor (const char* fileName)
    {
        for (const auto& plan : recipe::setPlans())
            if (juce::String (plan.fileName) == fileName)
                return &plan;
        return nullptr;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: quillo_factorysets <output folder>\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::vector<std::string> errors;
    std::set<std::string> names;
    std::vector<std::pair<juce::File, juce::MemoryBlock>> outputs;

    for (const auto& set : TarvTalisarBanks::factorySets)
    {
        const auto* plan = planFor (set.fileName);

        if (plan == nullptr)
        {
            errors.push_back (std::string ("no plan for ") + set.fileName);
            continue;
        }

        const auto programs = factory::buildSet (*plan, errors);

        if ((int) programs.size() != set.records)
            errors.push_back (std::string (set.fileName) + ": " + std::to_string (programs.size()) + " programs, "
                              + std::to_string (set.records) + " wanted");

        for (const auto& program : programs)
            if (! names.insert (program.name).second)
                errors.push_back ("name used twice: " + program.name);

        auto bytes = factory::setBytes (set, programs);

        if ((int) bytes.getSize() != TarvTalisarBanks::factorySetBytes (set))
            errors.push_back (std::string (set.fileName) + ": " + std::to_string (bytes.getSize()) + " bytes");

        outputs.emplace_back (folder.getChildFile (set.fileName), std::move (bytes));
    }

    if (! errors.empty())
    {
        for (const auto& e : errors)
            std::cerr << e << "\n";
        return 1;
    }

    // Each file goes to a temporary file first and replaces the old one whole.
    for (const auto& [file, bytes] : outputs)
        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

    return 0;
}

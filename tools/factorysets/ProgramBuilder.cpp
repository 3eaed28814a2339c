/*
 * Turns recipe moves into program words, and programs into factory-set bytes. buildSet copies the
 * unpacked init program, then applies the common base, family, archetype, tone and articulation
 * moves in that order. After that it writes the name and category and checks every word. Problems
 * are collected in errors rather than stopping the build. Knob parameters live in the high byte of
 * a 16-bit word, so unitsOf and wordOf convert between recipe units and words.
 */
#include "ProgramBuilder.h"

#include "controls/AdvancedPageTable.h"
#include "controls/FrontPanelTable.h"
#include "data/AutoBank.h"

#include <algorithm>

namespace factory
{
    namespace
    {
        // Half the name length, because the name holds two LCD lines: the archetype, then the
        // variation.
        constexpr int lineLength = AutoBank::nameLength / 2;   // one LCD line

        // A parameter's range in recipe units.
        bool unitRange (const recipe::Param& p, Range& range)
        {
            // Knob kinds are accepted only on words 17 to 45. Raw parameters take whatever range
            // wordRange gives for their word.
            switch (p.kind)
            {
                case recipe::Kind::knob:        range = { 0, 255 }; return p.word >= 17 && p.word <= 45;
                case recipe::Kind::centredKnob: range = { -128, 127 }; return p.word >= 17 && p.word <= 45;
                case recipe::Kind::raw:         return wordRange (p.word, range);
            }
            return false;
        }

        int unitsOf (const recipe::Param& p, juce::uint16 word)
        {
            switch (p.kind)
            {
                // The low byte is dropped. Word 0x8000 gives 128 for a knob and 0 for a centred
                // knob.
                case recipe::Kind::knob:        return word >> 8;
                case recipe::Kind::centredKnob: return (word >> 8) - 128;
                case recipe::Kind::raw:         break;
            }
            return word;
        }

        juce::uint16 wordOf (const recipe::Param& p, int units)
        {
            switch (p.kind)
            {
                // Inverse of unitsOf with a zero low byte. Knob 255 gives 65280; centred -128
                // gives 0 and centred 127 gives 65280.
                case recipe::Kind::knob:        return (juce::uint16) (units * 256);
                case recipe::Kind::centredKnob: return (juce::uint16) ((units + 128) * 256);
                case recipe::Kind::raw:         break;
            }
            return (juce::uint16) units;
        }

        void apply (const recipe::Moves& moves, juce::Array<juce::uint16>& words, const std::string& where,
                    std::vector<std::string>& errors)
        {
            for (const auto& move : moves)
            {
                Range range {};

                // A move on a word that is not a recipe parameter is reported and skipped, and the
                // moves after it still run.
                if (! unitRange (move.param, range))
                {
                    errors.push_back (where + ": word " + std::to_string (move.param.word) + " is not a recipe parameter");
                    continue;
                }

                int value = move.value;

                if (move.op == recipe::Op::add)
                {
                    // Nudges stop at the ends of the range, as a knob does.
                    value = std::clamp (unitsOf (move.param, words[move.param.word]) + move.value, range.lo, range.hi);
                }
                else if (value < range.lo || value > range.hi)
                {
                    // An out-of-range set is reported and skipped, so the word keeps its earlier
                    // value.
                    errors.push_back (where + ": " + std::to_string (value) + " lies outside " + std::to_string (range.lo)
                                      + " to " + std::to_string (range.hi) + " for word " + std::to_string (move.param.word));
                    continue;
                }

                words.set (move.param.word, wordOf (move.param, value));
            }
        }

        juce::Array<juce::uint16> initProgram()
        {
            juce::Array<juce::uint16> words;
            // Called once per set; buildSet copies the result into each program.
            AutoBank::UnPack_Patch_Tarv (TarvTalisarBanks::Initial_Program(), words);
            return words;
        }

        std::string line (const std::string& text)
        {
            // Pads with spaces to one line; longer text is not cut, and buildSet reports it
            // separately. With a 12-character line, a 4-letter name gets 8 spaces.
            return text + std::string ((size_t) std::max (0, lineLength - (int) text.size()), ' ');
        }

        const recipe::Archetype* findArchetype (const std::string& name)
        {
            for (const auto& a : recipe::archetypes())
                if (a.name == name)
                    return &a;
            return nullptr;
        }

        const recipe::FamilyRecipe* findFamily (recipe::Family family)
        {
            for (const auto& f : recipe::families())
                if (f.family == family)
                    return &f;
            return nullptr;
        }

        void checkProgram (const Program& program, std::vector<std::string>& errors)
        {
            // Only words below categoryWord are checked, each against wordRange. A word with no
            // range passes.
            for (int word = 0; word < AutoBank::categoryWord; ++word)
            {
                Range range {};
                if (wordRange (word, range) && (program.words[word] < range.lo || program.words[word] > range.hi))
                    errors.push_back (program.name + ": word " + std::to_string (word) + " holds "
                                      + std::to_string (program.words[word]) + ", outside its range");
            }

            // Valid categories run from 1 to numCategories - 1. Program's default of 0 counts as
            // none.
            if (program.category <= 0 || program.category >= AutoBank::numCategories)
                errors.push_back (program.name + ": no category");

            // Each character outside 32 to 126 adds its own error line.
            for (char c : program.name)
                if (c < 32 || c > 126)
                    errors.push_back (program.name + ": name is not plain ASCII");
        }

        void writeName (Program& program)
        {
            for (int k = 0; k < AutoBank::nameLength; ++k)
                program.words.set (AutoBank::nameFirstWord + k, (juce::uint16) (unsigned char) program.name[(size_t) k]);

            program.words.set (AutoBank::categoryWord, (juce::uint16) program.category);
        }
    }

    bool wordRange (int word, Range& range)
    {
        // A word counts if either table covers it. The advanced page's min and max always give the
        // starting range.
        const bool onFrontPanel = word >= FrontPanelTable::firstShownId && word <= FrontPanelTable::lastShownId;
        const bool onAdvancedPage = word >= 0 && word < AdvancedPageTable::maxTableSize;

        if (! onFrontPanel && ! onAdvancedPage)
            return false;

        range = { AdvancedPageTable::minTable[(size_t) word], AdvancedPageTable::maxTable[(size_t) word] };

        // Words 17 to 45 hold 16-bit values whose high byte the knobs set.
        if (onFrontPanel && word > 45)
        {
            const auto& control = FrontPanelTable::controls[word];
            // Past the knob words the range is the overlap of both tables. For example, 0 to 7 and
            // 1 to 5 give 1 to 5.
            range = { std::max (range.lo, control.minValue), std::min (range.hi, control.maxValue) };
        }

        return true;
    }

    std::vector<Program> buildSet (const recipe::SetPlan& plan, std::vector<std::string>& errors)
    {
        std::vector<Program> programs;
        const auto init = initProgram();

        // Banks come in plan order and archetypes in bank order, so program order is bank,
        // archetype, tone, then articulation.
        for (const auto& bank : plan.banks)
            for (const auto& archetypeName : bank)
            {
                const auto* archetype = findArchetype (archetypeName);
                const auto* family = archetype != nullptr ? findFamily (archetype->family) : nullptr;

                // A missing archetype or family drops only that archetype's programs, which shifts
                // every later program's position.
                if (family == nullptr)
                {
                    errors.push_back (std::string (plan.fileName) + ": no archetype or family for " + archetypeName);
                    continue;
                }

                if (archetype->name.size() > (size_t) lineLength)
                    errors.push_back (archetype->name + ": longer than one line");

                for (const auto& tone : recipe::tones())
                    for (const auto& articulation : family->articulations)
                    {
                        Program program;
                        const auto variation = tone.name + " " + articulation.name;
                        program.name = line (archetype->name) + line (variation);
                        // An articulation category of 0 or more overrides the archetype's; -1
                        // keeps the archetype's.
                        program.category = articulation.category >= 0 ? articulation.category : archetype->category;
                        program.words = init;

                        if (variation.size() > (size_t) lineLength)
                            errors.push_back (program.name + ": variation longer than one line");

                        // Later moves overwrite earlier ones on the same word, and add moves nudge
                        // what the earlier ones left, so this order decides the result.
                        apply (recipe::commonBase(), program.words, program.name, errors);
                        apply (family->base, program.words, program.name, errors);
                        apply (archetype->moves, program.words, program.name, errors);
                        apply (tone.moves, program.words, program.name, errors);
                        apply (articulation.moves, program.words, program.name, errors);

                        // The name is written after all moves, and the check runs last so it sees
                        // the finished words.
                        writeName (program);
                        checkProgram (program, errors);
                        programs.push_back (std::move (program));
                    }
            }

        return programs;
    }

    juce::MemoryBlock setBytes (const TarvTalisarBanks::FactorySetInfo& set, const std::vector<Program>& programs)
    {
        juce::MemoryOutputStream out;
        const int count = (int) programs.size();

        for (int i = 0; i < count; ++i)
        {
            const auto packed = AutoBank::Pack_Patch_Tarv (programs[(size_t) i].words);
            // The first storedFormRecords programs use the stored-program form, the rest the plain
            // dump form. Both have a five-byte header and end with one byte after the packed
            // patch.
            const bool storedForm = i < set.storedFormRecords;

            if (storedForm)
            {
                // A StoredProgramDump without its leading 0xF0, cut one byte
                // after its PackedPatch (the first of its four zero bytes).
                const juce::uint8 header[] { 0x04, 0x01, 0x00, 0x03, (juce::uint8) (i % AutoBank::numSlots) };
                out.write (header, sizeof (header));
                out.write (packed.getData(), AutoBank::packedPatchSize);
                out.writeByte (0x00);
            }
            else
            {
                const juce::uint8 header[] { 0xF0, 0x04, 0x01, 0x00, 0x02 };
                out.write (header, sizeof (header));
                out.write (packed.getData(), AutoBank::packedPatchSize);
                out.writeByte ((char) 0xF7);
            }
        }

        // Only the last nameTableEntries programs get an entry; with fewer programs the table
        // starts at the first. Each entry copies nameTableEntrySize bytes of the name, so names
        // must be at least that long.
        for (int i = std::max (0, count - TarvTalisarBanks::nameTableEntries); i < count; ++i)
            out.write (programs[(size_t) i].name.data(), TarvTalisarBanks::nameTableEntrySize);

        return out.getMemoryBlock();
    }
}

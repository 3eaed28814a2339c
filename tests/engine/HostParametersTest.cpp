/*
 * Checks the processor's 315 host parameters against the tables in MidiCntrState. Host indices 0
 * to 51 read edit-buffer words, and 52 to 55 read the touch values. Index 56 is the program, 57 to
 * 184 are controllers 0 to 127, 185 to 312 are aftertouch 0 to 127, and 313 and 314 are pitch bend
 * and channel pressure, all held in processor.controllerValues. Each test reads names, maxima,
 * values and defaults through the index-based calls, including indices outside the range, which
 * must give an empty name or zero.
 */
#include "engine/PluginProcessor.h"
#include "support/EngineTestEnvironment.h"

#include <gtest/gtest.h>

// The index-based AudioProcessor parameter calls used throughout are deprecated in JUCE, so those
// warnings stay silenced until the matching end macro.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
class HostParameters : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the test environment exists before the processor
    // is constructed and outlives it.
    quillo::test::EngineTestEnvironment environment;
    QuilloAudioProcessor processor;
    // This binds only after processor is constructed, because it is declared after it.
    MidiCntrState& state = processor.midiCntrState;
};
} // namespace

TEST_F (HostParameters, namesFollowTheIndexSpace)
{
    // Controllers start at 57, so controller 32 lands at 57 + 32 = 89 (BANK), and aftertouch n at
    // 185 + n. Indices 5 and 42 share a name.
    const std::pair<int, const char*> names[] = {
        { -1, "" },            { 315, "" },             { 0, "LFO Rate" },       { 5, "Osc 3 Freq" },
        { 19, "Head Phone Amt" }, { 28, "Master Volume" }, { 29, "LFO Sync" },    { 42, "Osc 3 Freq" },
        { 50, "Release on/Off" }, { 55, "Touch Surf G" }, { 56, "PROGRAM" },      { 57, "CC# 0" },
        { 58, "MOD WHEEL" },   { 59, "CC# 2" },         { 64, "VOLUME" },        { 88, "CC# 31" },
        { 89, "BANK" },        { 90, "CC# 33" },        { 184, "CC# 127" },      { 185, "AT# 0" },
        { 245, "AT# 60" },     { 312, "AT# 127" },      { 313, "PITCHBEND" },    { 314, "CHANNELPRESS" },
    };

    // 56 sound and touch parameters, plus the program, 128 controllers, 128 aftertouch values,
    // pitch bend and channel pressure, give 315.
    EXPECT_EQ (processor.getNumParameters(), 315);

    for (const auto& [index, name] : names)
        EXPECT_EQ (processor.getParameterName (index), name) << "index " << index;
}

TEST_F (HostParameters, tablesFollowTheirRules)
{
    ASSERT_EQ (state.paramMax.size(), 556);
    ASSERT_EQ (state.paramDisplayCode.size(), 56);
    ASSERT_EQ (state.patchToHost.size(), 1000);
    ASSERT_EQ (state.paramWord.size(), 1000);

    const std::pair<int, int> maxima[] = { { 0, 255 }, { 28, 255 }, { 29, 3 }, { 30, 5 }, { 39, 1 }, { 51, 1 },
                                           { 52, 127 }, { 56, 127 }, { 89, 6 }, { 313, 16383 }, { 314, 127 }, { 555, 127 } };

    for (const auto& [index, maximum] : maxima)
        EXPECT_EQ (state.paramMax[index], maximum) << "index " << index;

    EXPECT_EQ (state.paramDisplayCode[4], 18);
    EXPECT_EQ (state.paramDisplayCode[41], 56);
    EXPECT_EQ (state.paramDisplayCode[55], 222);

    // patchToHost and paramWord are inverses across word = host + 17, from 0↔17 up to 499↔516,
    // with 0 everywhere else. A 0 in patchToHost can therefore mean either host 0 or no mapping,
    // as words 16 and 17 show.
    const std::pair<int, int> toHost[] = { { 0, 0 }, { 16, 0 }, { 17, 0 }, { 72, 55 }, { 516, 499 }, { 517, 0 }, { 999, 0 } };

    for (const auto& [patchParam, host] : toHost)
        EXPECT_EQ (state.patchToHost[patchParam], host) << "patchParam " << patchParam;

    const std::pair<int, int> toWord[] = { { 0, 17 }, { 55, 72 }, { 499, 516 }, { 500, 0 }, { 999, 0 } };

    for (const auto& [host, word] : toWord)
        EXPECT_EQ (state.paramWord[host], word) << "host " << host;
}

TEST_F (HostParameters, valuesComeFromTheEditBufferTouchValuesAndControllerValues)
{
    // Words up to 45 keep their value in the high byte, so 0x8000 reads as 128 and normalises
    // against the maximum of 255.
    state.editBank->patch.set (17, 0x8000);
    state.editBufferReplaced();
    EXPECT_FLOAT_EQ (processor.getParameter (0), 128.0f / 255.0f);
    EXPECT_EQ (processor.getParameterText (0), ParDes::SndParDes (17, 128));

    // Word 46 is host 29 and is taken whole: 2 over a maximum of 3.
    state.editBank->patch.set (46, 2);
    state.editBufferReplaced();
    EXPECT_FLOAT_EQ (processor.getParameter (29), 2.0f / 3.0f);
    EXPECT_EQ (processor.getParameterText (29), ParDes::SndParDes (46, 2));

    // Touch value 2 is host 52 + 2 = 54, over a maximum of 127.
    state.touchValues[2].store (64);
    EXPECT_FLOAT_EQ (processor.getParameter (54), 64.0f / 127.0f);

    // Right after construction only the volume controller is set.
    EXPECT_FLOAT_EQ (processor.getParameter (64), 100.0f / 127.0f);
    EXPECT_EQ (processor.getParameterText (64), "100");

    // Every program, controller, aftertouch and pitch value except volume starts at zero.
    for (int index = 56; index < 315; ++index)
        EXPECT_EQ (processor.getParameter (index), index == 64 ? 100.0f / 127.0f : 0.0f) << "index " << index;

    EXPECT_EQ (processor.getParameter (-1), 0.0f);
    EXPECT_EQ (processor.getParameter (2000), 0.0f);

    processor.controllerValues[313].store (16383);
    EXPECT_FLOAT_EQ (processor.getParameter (313), 1.0f);
    EXPECT_EQ (processor.getParameterText (313), "16383");
}

TEST_F (HostParameters, programTextNamesBankProgramAndNameWithoutReadingOutsideTheBanks)
{
    // The bank letter comes from the controller 32 value at 89, the program from 56, shown
    // one-based with three digits and followed by that bank's program name.
    processor.controllerValues[89].store (0);
    processor.controllerValues[56].store (127);
    EXPECT_EQ (processor.getParameterText (56), "A:128 " + state.banks[0]->get_ProgramName (127));

    processor.controllerValues[89].store (1);
    processor.controllerValues[56].store (8);
    EXPECT_EQ (processor.getParameterText (56), "B:009 " + state.banks[1]->get_ProgramName (8));
    EXPECT_EQ (processor.getParameterText (89), "B");

    // A bank select of 9 from the synthesizer's MIDI has no bank behind it.
    processor.controllerValues[89].store (9);
    // Bank 9 gives 'A' + 9 = 'J' but no bank object, so the name is left empty.
    EXPECT_EQ (processor.getParameterText (56), "J:009 ");
    EXPECT_EQ (processor.getParameterText (89), "J");

    processor.controllerValues[89].store (0);
    processor.controllerValues[56].store (500);
    // Program 500 is past the bank's slots, so only the number 501 is printed.
    EXPECT_EQ (processor.getParameterText (56), "A:501 ");
}


TEST_F (HostParameters, defaultsAreTheInitProgramAndTheValuesANewInstanceStartsWith)
{
    // Whatever the sound is now, "reset to default" means the init program.
    processor.setParameter (28, 0.0f);
    processor.setParameter (64, 0.0f);

    const std::pair<int, float> defaults[] = {
        { 0, 155.0f / 255.0f },     // LFO Rate, word 17 = 0x9B00
        { 28, 192.0f / 255.0f },    // Master Volume, word 45 = 0xC000
        { 29, 0.0f },               // LFO Sync
        { 33, 0.6f },               // Pedal Src, word 50 = 5, the fourth of 2 to 7
        { 44, 1.0f },               // Osc 1 on/off, word 61 = 1
        { 52, 0.0f },               // touch X
        { 56, 0.0f },               // PROGRAM
        { 64, 100.0f / 127.0f },    // VOLUME, controller 7
        { 58, 0.0f },               // MOD WHEEL
        { 89, 0.0f },               // BANK
        { 200, 0.0f },              // aftertouch
        { 313, 8192.0f / 16383.0f },// PITCHBEND at its centre
        { 314, 0.0f },
    };

    for (const auto& [index, value] : defaults)
        EXPECT_FLOAT_EQ (processor.getParameterDefaultValue (index), value) << "host parameter " << index;

    // A freshly initialised bank's edit buffer is the init program the defaults must match.
    AutoBank init (0);
    init.Initialize_Bank();

    // Only the 52 sound parameters come from the init program; the touch values at 52 to 55
    // default to zero.
    for (int index = 0; index < 52; ++index)
    {
        const int word = init.patch[index + 17];
        // Host 0 to 28 (words 17 to 45) shift the high byte down, so word 17 = 0x9B00 gives 155.
        // Later words are used as they stand.
        const int raw = index + 17 <= 45 ? word >> 8 : word;
        EXPECT_FLOAT_EQ (processor.getParameterDefaultValue (index), state.normalisedHostValue (index, raw)) << index;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

/*
 * Checks MidiCntrState's latency lookup from a sync-mode range, a value list and the sample-rate
 * index, and checks that SetSyncModes writes into the settings entries while the settings file on
 * disk stays untouched.
 */
#include "engine/MidiCntrState.h"
#include "support/EngineTestEnvironment.h"

#include <gtest/gtest.h>

TEST (Latency, valueByRangeAndRate)
{
    quillo::test::EngineTestEnvironment environment;
    MidiCntrState state;
    state.InitializeMe();

    struct Case
    {
        int range;
        std::vector<int> values;
        int rateIndex;
        int expectedMs;
    };

    // Ranges 401 to 403, given empty lists, yield a set figure per rate; range 400 takes the
    // seventh value whatever the rate; ranges 0 and -5 take values[rateIndex], so rate 2 gives 30;
    // ranges 250, 100 and 404 give 0.
    const Case cases[] = {
        { 402, {}, 3, 31 },   { 402, {}, 1, 64 },   { 402, {}, 0, 67 },
        { 401, {}, 5, 20 },   { 403, {}, 2, 70 },   { 403, {}, 4, 45 },
        { 400, { 5, 5, 5, 5, 5, 5, 12 }, 0, 12 },   { 400, { 5, 5, 5, 5, 5, 5, 12 }, 5, 12 },
        { 400, { 5, 5, 5 }, 0, 0 },                  // no USER value in the list
        { 0, { 10, 20, 30, 40, 50, 60, 0 }, 2, 30 },
        { -5, { 10, 20, 30, 40, 50, 60, 0 }, 5, 60 },
        { 99, { 10, 20 }, 4, 0 },                    // no value for that rate
        { 250, { 10, 20, 30, 40, 50, 60, 70 }, 1, 0 },
        { 100, { 10, 20, 30, 40, 50, 60, 70 }, 1, 0 },
        { 404, { 10, 20, 30, 40, 50, 60, 70 }, 1, 0 },
    };

    for (const auto& c : cases)
    {
        state.SetSyncModes (c.range, juce::Array<int> (c.values.data(), (int) c.values.size()));
        state.sampleRateIndex.store (c.rateIndex);
        EXPECT_EQ (state.getLatencyMs(), c.expectedMs) << "range " << c.range << " rate " << c.rateIndex;
    }
}

TEST (Latency, syncModesGoIntoTheSettingsNotTheFile)
{
    quillo::test::EngineTestEnvironment environment;
    MidiCntrState state;
    state.InitializeMe();
    const auto fileBefore = MidiCntrState::getSettingsFile().loadFileAsString();

    // The first six values land in entries 11 to 16, the range in 17 and the seventh value in 18.
    state.SetSyncModes (401, { 1, 2, 3, 4, 5, 6, 7 });

    EXPECT_EQ (state.getSettingsEntry (10), "333");
    EXPECT_EQ (state.getSettingsEntry (11), "1");
    EXPECT_EQ (state.getSettingsEntry (16), "6");
    EXPECT_EQ (state.getSettingsEntry (17), "401");
    EXPECT_EQ (state.getSettingsEntry (18), "7");
    // Only the in-memory settings change; the file reads the same as before.
    EXPECT_EQ (MidiCntrState::getSettingsFile().loadFileAsString(), fileBefore);

    // Missing values are written as 0.
    state.SetSyncModes (-3, { 9 });
    EXPECT_EQ (state.getSettingsEntry (11), "9");
    EXPECT_EQ (state.getSettingsEntry (12), "0");
    EXPECT_EQ (state.getSettingsEntry (17), "-3");
    EXPECT_EQ (state.getSettingsEntry (18), "0");
}

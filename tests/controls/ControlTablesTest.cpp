/*
 * Checks the static control tables against fixed values: the front panel's 67 rows and its
 * separate fine-tune row, the advanced page's 114 rows, and the advanced page's max and min range
 * tables. Every row must sit at the index equal to its id, so the tests read rows as controls[id].
 * A helper compares every field of one row and tags failures with the row's id.
 */
#include "controls/AdvancedPageTable.h"
#include "controls/FrontPanelTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Bounds are compared member by member, so a failure names the exact coordinate that differs.
    void expectRow (const PanelControlRow& row, int id, const char* name, int controlType, int displayCode,
                    int minValue, int maxValue, ControlRect bounds, ControlState state)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (row.id, id);
        // The name is wrapped in std::string so that EXPECT_EQ compares text rather than pointer
        // addresses.
        EXPECT_EQ (std::string (row.name), name);
        EXPECT_EQ (row.controlType, controlType);
        EXPECT_EQ (row.displayCode, displayCode);
        EXPECT_EQ (row.minValue, minValue);
        EXPECT_EQ (row.maxValue, maxValue);
        EXPECT_EQ (row.bounds.x, bounds.x);
        EXPECT_EQ (row.bounds.y, bounds.y);
        EXPECT_EQ (row.bounds.w, bounds.w);
        EXPECT_EQ (row.bounds.h, bounds.h);
        EXPECT_EQ (row.state, state);
    }
}

TEST (ControlTables, frontPanelRowsMatchThePanel)
{
    using namespace FrontPanelTable;
    // ASSERT rather than EXPECT, so that a short table stops here before the indexed checks below
    // read past its end.
    ASSERT_EQ (std::size (controls), 67u);

    // This index-equals-id rule is what makes controls[id] in the loops below pick the row with
    // that id.
    for (size_t i = 0; i < std::size (controls); ++i)
        EXPECT_EQ (controls[i].id, static_cast<int> (i));

    expectRow (controls[17], 17, "LFO Rate", 3, 17, 0, 255, { 49, 66, 66, 66 }, ControlState::shown);
    expectRow (controls[26], 26, "Filter Spacing", 5, 18, 0, 255, { 1106, 152, 44, 55 }, ControlState::shown);
    // The six-position selectors use the synthesizer's 2 to 7.
    expectRow (controls[53], 53, "Octave osc 1", 9, 53, 2, 7, { 342, 168, 60, 60 }, ControlState::shown);
    expectRow (controls[66], 66, "Env KB Gate", 111, 66, 0, 1, { 1286, 382, 70, 44 }, ControlState::shown);
    // A hidden holder row has a display code (82) unlike its id, an empty range and all-zero
    // bounds.
    expectRow (controls[5], 5, "Pot Map 2 dir", 0, 82, 0, 0, {}, ControlState::hidden);
    // fineTune lives outside the array with id 100, yet shares display code 17 with LFO Rate.
    expectRow (fineTune, 100, "Fine Tune", 5, 17, 0, 255, { 60, 274, 44, 55 }, ControlState::shown);

    // Two controls share a name text and are told apart by id only.
    EXPECT_EQ (std::string (controls[22].name), controls[59].name);

    // Rows below firstShownId have no range, and every row from firstShownId through lastShownId
    // inclusive has one and is shown.
    for (int id = 0; id < firstShownId; ++id)
        EXPECT_FALSE (controls[id].hasRange) << id;

    for (int id = firstShownId; id <= lastShownId; ++id)
    {
        EXPECT_TRUE (controls[id].hasRange) << id;
        EXPECT_EQ (controls[id].state, ControlState::shown) << id;
    }
}

TEST (ControlTables, advancedPageRowsMatchThePage)
{
    using namespace AdvancedPageTable;
    // The advanced page has 114 rows, which is also the length of expectedMax built below.
    ASSERT_EQ (std::size (controls), 114u);

    for (size_t i = 0; i < std::size (controls); ++i)
        EXPECT_EQ (controls[i].id, static_cast<int> (i));

    expectRow (controls[5], 5, "Pot Map 2dir", 200, 82, 0, 1, { 354, 378, 60, 16 }, ControlState::shown);
    expectRow (controls[16], 16, "Pre Ptcb Up Amt", 201, 16, 0, 65535, { 670, 444, 60, 15 }, ControlState::hidden);
    // An inert row keeps a range (0 to 10) even though it has no rectangle.
    expectRow (controls[73], 73, "- not used -", 0, 0, 0, 10, {}, ControlState::inert);
    expectRow (controls[94], 94, "TS G Cnrl", 100, 83, 0, 127, { 831, 194, 127, 18 }, ControlState::shown);
    expectRow (controls[95], 95, "Clock Divider", 201, 17, 2, 96, { 68, 213, 67, 18 }, ControlState::shown);
    expectRow (controls[109], 109, "Shape 1 Fixed v", 201, 100, 0, 127, { 103, 376, 60, 15 }, ControlState::shown);
    expectRow (controls[111], 111, "Glide Mode", 100, 111, 0, 7, { 454, 407, 187, 18 }, ControlState::shown);
    // An unused row has an empty name and the full 16-bit maximum.
    expectRow (controls[40], 40, "", 0, 0, 0, 65535, {}, ControlState::unused);
}

// The range tables are derived from the rows; they must equal the page's own
// lists value for value.
TEST (ControlTables, advancedRangeTablesMatchThePageLists)
{
    // The list is built in runs of ids: 16 explicit values for 0 to 15, then runs for 16 to 68,
    // and 45 explicit values for 69 to 113. That gives 114 in all. For example, id 73 is the fifth
    // of the last run, which is 10, matching row 73 above.
    std::vector<int> expectedMax { 39, 39, 1, 3, 39, 1, 39, 3, 39, 1, 39, 3, 39, 1, 39, 3 };
    expectedMax.insert (expectedMax.end(), 30, 65535);                       // 16 to 45
    for (int v : { 3, 7, 7, 3, 7, 7, 3, 7, 7, 7 })                           // 46 to 55
        expectedMax.push_back (v);
    expectedMax.insert (expectedMax.end(), 13, 1);                           // 56 to 68
    for (int v : { 7, 7, 7, 7, 10, 3, 3, 3, 1, 1, 1,
                   31, 3, 1, 127, 31, 3, 1, 127, 31, 3, 1, 127, 13, 1, 127,
                   96, 6, 6, 42, 127, 42, 127, 10, 10, 65535, 127, 1, 1, 1, 127, 127, 7, 1, 1 })
        expectedMax.push_back (v);

    // ASSERT stops the test on a length mismatch before the index loop can read past either
    // container.
    ASSERT_EQ (expectedMax.size(), AdvancedPageTable::maxTable.size());
    for (size_t i = 0; i < expectedMax.size(); ++i)
        EXPECT_EQ (AdvancedPageTable::maxTable[i], expectedMax[i]) << i;

    // minTable is expected to have 115 entries, one more than the 114 rows, all 0 except the ids
    // listed next.
    std::vector<int> expectedMin (115, 0);
    // These ids start at 2, as row 95 (Clock Divider) shows with its minValue of 2.
    for (int id : { 95, 53, 54, 55, 47, 48, 50, 51 })
        expectedMin[(size_t) id] = 2;

    ASSERT_EQ (expectedMin.size(), AdvancedPageTable::minTable.size());
    for (size_t i = 0; i < expectedMin.size(); ++i)
        EXPECT_EQ (AdvancedPageTable::minTable[i], expectedMin[i]) << i;
}

#pragma once

// The front panel's control table as plain data, free of the framework, so
// the panel, the factory-set generator and the artwork tool all read one list.
// Entry n is the control with id n, which is also the PatchRecord word
// (patchParam) it edits; its name text is that word's name.

#include "data/WordRanges.h"

#include <cstddef>
#include <iterator>

// A control's rectangle at scale 1.0 (x, y, width, height).
struct ControlRect
{
    int x = 0, y = 0, w = 0, h = 0;
};

// How a panel treats one entry of its control table.
enum class ControlState
{
    shown,   // visible and operable
    hidden,  // set up but never made visible
    inert,   // visible value holder: no rectangle, draws nothing, takes no input
    unused   // created and nothing more; the entry only keeps the range tables' values
};

// One row of a panel's control table. A control with hasRange false gets no
// limits at all (minValue and maxValue are then 0 and mean nothing).
struct PanelControlRow
{
    int id;             // patchParam
    const char* name;   // name text, exactly as the panel uses it
    int controlType;
    int displayCode;
    int minValue;
    int maxValue;
    bool hasRange;
    ControlRect bounds; // zero where the control has no rectangle
    ControlState state;
};

// True when every row's id equals its index, so rows can be reached by id.
template <std::size_t N>
constexpr bool rowsAreInIdOrder (const PanelControlRow (&rows)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].id != static_cast<int> (i))
            return false;

    return true;
}

namespace FrontPanelTable
{
    // Size of the panel at scale 1.0.
    inline constexpr int panelWidth = 1505;
    inline constexpr int panelHeight = 444;

    // The panel creates this many controls (ids 0 to 111); only the rows
    // below carry anything, ids 67 to 111 are created and nothing more.
    inline constexpr int controlCount = 112;

    // The controls the host can automate and the panel shows.
    inline constexpr int firstShownId = 17;
    inline constexpr int lastShownId = 66;

    namespace detail
    {
        // Ids 0 to 16 are never shown: named holders without limits or rectangle.
        constexpr PanelControlRow holder (int id, const char* name, int displayCode)
        {
            return { id, name, 0, displayCode, 0, 0, false, {}, ControlState::hidden };
        }

        // A shown control covers exactly the values the synthesizer uses
        // for its word.
        constexpr PanelControlRow shown (int id, const char* name, int controlType, int displayCode,
                                         ControlRect bounds)
        {
            const auto range = WordRanges::forWord (id);
            return { id, name, controlType, displayCode, range.minValue, range.maxValue, true, bounds, ControlState::shown };
        }
    }

    // Ids 0 to 66 in id order.
    inline constexpr PanelControlRow controls[] = {
        detail::holder (0, "Pot Map 1 Src", 0),
        detail::holder (1, "Pot Map 1 Dst", 0),
        detail::holder (2, "Pot Map 1 dir", 82),
        detail::holder (3, "Pot Map 1 amt", 3),
        detail::holder (4, "Pot Map 2 Src", 0),
        detail::holder (5, "Pot Map 2 dir", 82),
        detail::holder (6, "Pot Map 2 Dst", 0),
        detail::holder (7, "Pot Map 2 amt", 3),
        detail::holder (8, "Pot Map 3 Src", 0),
        detail::holder (9, "Pot Map 3 dir", 82),
        detail::holder (10, "Pot Map 3 Dst", 0),
        detail::holder (11, "Pot Map 3 amt", 3),
        detail::holder (12, "Pot Map 4 Src", 0),
        detail::holder (13, "Pot Map 4 dir", 82),
        detail::holder (14, "Pot Map 4 Dst", 0),
        detail::holder (15, "Pot Map 4 amt", 3),
        detail::holder (16, "Pre Ptcb Up Amt", 16),

        detail::shown (17, "LFO Rate",         3, 17, { 49, 66, 66, 66 }),
        detail::shown (18, "Glide Rate",       5, 17, { 60, 366, 44, 55 }),
        detail::shown (19, "Mod Wheel Amt",    5, 17, { 158, 366, 44, 55 }),
        detail::shown (20, "Pedal Amt",        5, 17, { 255, 366, 44, 55 }),
        detail::shown (21, "Osc 2 Freq",       3, 18, { 433, 66, 66, 66 }),
        detail::shown (22, "Osc 3 Freq",       3, 18, { 527, 66, 66, 66 }),
        detail::shown (23, "Osc 1 Wave",       5, 17, { 350, 274, 44, 55 }),
        detail::shown (24, "Osc 2 Wave",       5, 17, { 444, 274, 44, 55 }),
        detail::shown (25, "Osc 3 Wave",       5, 17, { 538, 274, 44, 55 }),
        detail::shown (26, "Filter Spacing",   5, 18, { 1106, 152, 44, 55 }),
        detail::shown (27, "Ext Audio",        5, 17, { 949, 76, 44, 55 }),
        detail::shown (28, "Osc 1 level",      5, 17, { 949, 152, 44, 55 }),
        detail::shown (29, "Osc 2 level",      5, 17, { 949, 224, 44, 55 }),
        detail::shown (30, "Osc 3 level",      5, 17, { 949, 297, 44, 55 }),
        detail::shown (31, "Noise level",      5, 17, { 949, 370, 44, 55 }),
        detail::shown (32, "Filter Cutoff",    3, 17, { 1095, 65, 66, 66 }),
        detail::shown (33, "Filter Res",       5, 17, { 1106, 224, 44, 55 }),
        detail::shown (34, "Filter Env Amt",   5, 18, { 1204, 370, 44, 55 }),
        detail::shown (35, "Filter kb Amt",    5, 17, { 1106, 297, 44, 55 }),
        detail::shown (36, "Head Phone Amt",   5, 17, { 1400, 224, 44, 55 }),
        detail::shown (37, "Filter Attack",    5, 17, { 1204, 76, 44, 55 }),
        detail::shown (38, "Filter Decay",     5, 17, { 1204, 152, 44, 55 }),
        detail::shown (39, "Filter Sustain",   5, 17, { 1204, 224, 44, 55 }),
        detail::shown (40, "Filter Release",   5, 17, { 1204, 297, 44, 55 }),
        detail::shown (41, "Volume Attack",    5, 17, { 1300, 76, 44, 55 }),
        detail::shown (42, "Volume Decay",     5, 17, { 1300, 152, 44, 55 }),
        detail::shown (43, "Volume Sustain",   5, 17, { 1300, 224, 44, 55 }),
        detail::shown (44, "Volume Release",   5, 17, { 1300, 297, 44, 55 }),
        detail::shown (45, "Master Volume",    3, 17, { 1389, 65, 66, 66 }),
        detail::shown (46, "LFO Sync",         9, 46, { 52, 168, 60, 60 }),
        detail::shown (47, "Wheel Src",        9, 47, { 150, 69, 60, 60 }),
        detail::shown (48, "Wheel Dst",        9, 48, { 150, 168, 60, 60 }),
        detail::shown (49, "Wheel Shaping",    9, 49, { 150, 266, 60, 60 }),
        detail::shown (50, "Pedal Src",        9, 47, { 247, 69, 60, 60 }),
        detail::shown (51, "Pedal Dst",        9, 48, { 247, 168, 60, 60 }),
        detail::shown (52, "Pedal Shaping",    9, 49, { 247, 266, 60, 60 }),
        detail::shown (53, "Octave osc 1",     9, 53, { 342, 168, 60, 60 }),
        detail::shown (54, "Octave osc 2",     9, 53, { 436, 168, 60, 60 }),
        detail::shown (55, "Octave osc 3",     9, 53, { 530, 168, 60, 60 }),
        detail::shown (56, "Osc 1-2 Sync",   112, 58, { 361, 362, 40, 50 }),
        detail::shown (57, "Osc 3-1 FM",     112, 58, { 419, 362, 40, 50 }),
        detail::shown (58, "Osc 3 KB Ctrl",  112, 56, { 491, 362, 40, 50 }),
        detail::shown (59, "Osc 3 Freq",     112, 59, { 549, 362, 40, 50 }),
        detail::shown (60, "Ext Audio on/off", 113, 58, { 1014, 88, 50, 34 }),
        detail::shown (61, "Osc 1 on/off",   113, 58, { 1014, 164, 50, 34 }),
        detail::shown (62, "Osc 2 on/off",   113, 58, { 1014, 236, 50, 34 }),
        detail::shown (63, "Osc 3 on/off",   113, 58, { 1014, 309, 50, 34 }),
        detail::shown (64, "noise on/off",   113, 58, { 1014, 382, 50, 34 }),
        detail::shown (65, "Filter Mode",    111, 65, { 1102, 382, 50, 44 }),
        detail::shown (66, "Env KB Gate",    111, 66, { 1286, 382, 70, 44 }),
    };

    static_assert (std::size (controls) == 67, "ids 0 to 66");
    static_assert (rowsAreInIdOrder (controls), "entry n must be id n");

    // The "Fine Tune" knob lies outside the controls array: shown but
    // disabled, nobody listens to it and nobody sets it. Its id 100 is not the
    // id-100 entry of the controls array.
    inline constexpr PanelControlRow fineTune =
        { 100, "Fine Tune", 5, 17, 0, 255, true, { 60, 274, 44, 55 }, ControlState::shown };

    // The other children of the panel at scale 1.0.
    inline constexpr ControlRect lcdBounds { 703, 62, 123, 68 };
    inline constexpr ControlRect midiLedBounds { 864, 93, 8, 8 };       // stays 8 x 8 at every scale
    inline constexpr ControlRect touchSurfaceBounds { 647, 234, 241, 172 };
    inline constexpr int touchSurfaceCrossSize = 20;
    inline constexpr ControlRect touchReadoutBounds { 647, 406, 241, 14 };

    // The skin's caption under each control, by id (the fine-tune knob
    // included). The artwork tool prints them from this list and the panel
    // lays its controls out from the rows above, so a caption cannot drift
    // from its control. Names are shortened where the section heading already
    // says the rest. The mixer's on/off switches have none: the column
    // heading above them and their own ON/OFF text name them.
    struct ControlCaption
    {
        int id;
        const char* text;
    };

    inline constexpr ControlCaption captions[] = {
        { 17, "RATE" }, { 46, "SYNC" }, { 100, "FINE TUNE" }, { 18, "GLIDE RATE" },
        { 47, "SOURCE" }, { 48, "DESTINATION" }, { 49, "SHAPING" }, { 19, "AMOUNT" },
        { 50, "SOURCE" }, { 51, "DESTINATION" }, { 52, "SHAPING" }, { 20, "AMOUNT" },
        { 21, "FREQUENCY" }, { 22, "FREQUENCY" }, { 53, "OCTAVE" }, { 54, "OCTAVE" }, { 55, "OCTAVE" },
        { 23, "WAVE" }, { 24, "WAVE" }, { 25, "WAVE" },
        { 56, "SYNC 1-2" }, { 57, "FM 3-1" }, { 58, "KB CTRL 3" }, { 59, "RANGE 3" },
        { 27, "EXT AUDIO" }, { 28, "OSC 1" }, { 29, "OSC 2" }, { 30, "OSC 3" }, { 31, "NOISE" },
        { 32, "CUTOFF" }, { 26, "SPACING" }, { 33, "RESONANCE" }, { 35, "KB AMOUNT" }, { 65, "MODE" },
        { 37, "ATTACK" }, { 38, "DECAY" }, { 39, "SUSTAIN" }, { 40, "RELEASE" }, { 34, "ENV AMOUNT" },
        { 41, "ATTACK" }, { 42, "DECAY" }, { 43, "SUSTAIN" }, { 44, "RELEASE" }, { 66, "ENV GATE" },
        { 45, "VOLUME" }, { 36, "PHONES" },
    };

    // Captions are bold "Arial" of this height, centred in a box this wide
    // and high, one pixel under the control's rectangle.
    inline constexpr float captionFontHeight = 8.5f;
    inline constexpr int captionBoxWidth = 80;
    inline constexpr int captionBoxHeight = 11;
    inline constexpr int captionGap = 1;

    // The row of a shown control or of the fine-tune knob.
    constexpr const PanelControlRow& shownRow (int id)
    {
        return id == fineTune.id ? fineTune : controls[id];
    }

    constexpr ControlRect captionBox (const ControlCaption& caption)
    {
        const auto& r = shownRow (caption.id).bounds;
        return { r.x + r.w / 2 - captionBoxWidth / 2, r.y + r.h + captionGap, captionBoxWidth, captionBoxHeight };
    }
}

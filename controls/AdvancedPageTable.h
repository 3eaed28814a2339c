/*
 * Holds the advanced page's layout as constexpr data that AdvCont reads: 114 control rows built by
 * small helpers, the range tables derived from them, the envelope and OK-button rectangles, the
 * divider lines and the texts. The detail helpers fill the fields a kind of row or text shares, so
 * each table line gives only what differs. The static_asserts check at compile time that the rows
 * are complete and in id order, which the page relies on when it indexes its controls by row id.
 * AdvCont::LoadMinMax copies the range tables, SetInitial walks the rows, and paint walks the
 * lines and texts.
 */
#pragma once

// The advanced page's control table as plain data, free of the framework.
// Entry n is the control with id n, which is also the PatchRecord word
// (patchParam) it edits. The page's two range tables (minTable, maxTable) are
// derived from the same rows, so the page and the range tables cannot disagree.

#include "controls/FrontPanelTable.h"
#include "data/WordRanges.h"

#include <array>

namespace AdvancedPageTable
{
    // The page is never scaled: all rectangles are page pixels.
    inline constexpr int pageWidth = 1000;
    // Same size as the advancedPicEmp picture (1000 x 444), so paint draws it unscaled.
    inline constexpr int pageHeight = 444;

    // One row per id 0 to 113; the static_assert below ties the table to this count.
    inline constexpr int controlCount = 114;

    namespace detail
    {
        // The general builder; shown, inert and frontPanelWord each fix the state and whatever
        // that state leaves unused, and rows 16 and 104 call it directly to be hidden.
        constexpr PanelControlRow row (int id, const char* name, int controlType, int displayCode,
                                       int minValue, int maxValue, ControlRect bounds, ControlState state)
        {
            // Every row built by these helpers passes true as the seventh field.
            return { id, name, controlType, displayCode, minValue, maxValue, true, bounds, state };
        }

        constexpr PanelControlRow shown (int id, const char* name, int controlType, int displayCode,
                                         int minValue, int maxValue, ControlRect bounds)
        {
            // A shown row is set up by the page and left visible.
            return row (id, name, controlType, displayCode, minValue, maxValue, bounds, ControlState::shown);
        }

        constexpr PanelControlRow inert (int id, const char* name, int displayCode, int maxValue)
        {
            // An inert row has control type 0, minimum 0 and an empty rectangle: the page sets it
            // up and leaves it visible, but with no area. For 105, "Program Cur", the range is 0
            // to 127.
            return row (id, name, 0, displayCode, 0, maxValue, {}, ControlState::inert);
        }

        // Ids 17 to 66 belong to the front panel; the page creates a control
        // for each and nothing more, but its range tables still hold them:
        // the whole 16-bit word for 17 to 45, the synthesizer's own range
        // for the others.
        constexpr PanelControlRow frontPanelWord (int id)
        {
            // Ids up to 45 take 0 to 65535 whatever WordRanges says, so frontPanelWord (30) gives
            // 0 and 65535; 46 and up ask WordRanges::forWord.
            const auto range = id <= 45 ? WordRanges::Range { 0, 65535 } : WordRanges::forWord (id);
            // Name, type, display code and rectangle stay empty, since the page never sets up an
            // unused row.
            return row (id, "", 0, 0, range.minValue, range.maxValue, {}, ControlState::unused);
        }
    }

    // Ids 0 to 113 in id order.
    inline constexpr PanelControlRow controls[] = {
        detail::shown (0, "Pot Map 1 Src", 100, 0, 0, 39, { 354, 213, 127, 18 }),
        detail::shown (1, "Pot Map 1 Dst", 100, 0, 0, 39, { 354, 253, 127, 18 }),
        detail::shown (2, "Pot Map 1 dir", 200, 82, 0, 1, { 354, 278, 60, 16 }),
        detail::shown (3, "Pot Map 1 amt", 200, 3, 0, 3, { 421, 278, 60, 16 }),
        detail::shown (4, "Pot Map 2 Src", 100, 0, 0, 39, { 354, 313, 127, 18 }),
        detail::shown (5, "Pot Map 2dir", 200, 82, 0, 1, { 354, 378, 60, 16 }),
        detail::shown (6, "Pot Map 2Dst", 100, 0, 0, 39, { 354, 353, 127, 18 }),
        detail::shown (7, "Pot Map 2amt", 200, 3, 0, 3, { 421, 378, 60, 16 }),
        detail::shown (8, "Pot Map 3Src", 100, 0, 0, 39, { 515, 213, 127, 18 }),
        detail::shown (9, "Pot Map 3dir", 200, 82, 0, 1, { 515, 278, 60, 16 }),
        detail::shown (10, "Pot Map 3Dst", 100, 0, 0, 39, { 515, 253, 127, 18 }),
        detail::shown (11, "Pot Map 3amt", 200, 3, 0, 3, { 582, 278, 60, 16 }),
        detail::shown (12, "Pot Map 4Src", 100, 0, 0, 39, { 515, 313, 127, 18 }),
        detail::shown (13, "Pot Map 4dir", 200, 82, 0, 1, { 515, 378, 60, 16 }),
        detail::shown (14, "Pot Map 4Dst", 100, 0, 0, 39, { 515, 353, 127, 18 }),
        detail::shown (15, "Pot Map 4amt", 200, 3, 0, 3, { 582, 378, 60, 16 }),
        // Its rectangle lies just below the page; the page keeps it hidden.
        detail::row (16, "Pre Ptcb Up Amt", 201, 16, 0, 65535, { 670, 444, 60, 15 }, ControlState::hidden),

        detail::frontPanelWord (17), detail::frontPanelWord (18),
        detail::frontPanelWord (19), detail::frontPanelWord (20),
        detail::frontPanelWord (21), detail::frontPanelWord (22),
        detail::frontPanelWord (23), detail::frontPanelWord (24),
        detail::frontPanelWord (25), detail::frontPanelWord (26),
        detail::frontPanelWord (27), detail::frontPanelWord (28),
        detail::frontPanelWord (29), detail::frontPanelWord (30),
        detail::frontPanelWord (31), detail::frontPanelWord (32),
        detail::frontPanelWord (33), detail::frontPanelWord (34),
        detail::frontPanelWord (35), detail::frontPanelWord (36),
        detail::frontPanelWord (37), detail::frontPanelWord (38),
        detail::frontPanelWord (39), detail::frontPanelWord (40),
        detail::frontPanelWord (41), detail::frontPanelWord (42),
        detail::frontPanelWord (43), detail::frontPanelWord (44),
        detail::frontPanelWord (45),
        detail::frontPanelWord (46), detail::frontPanelWord (47),
        detail::frontPanelWord (48), detail::frontPanelWord (49),
        detail::frontPanelWord (50), detail::frontPanelWord (51),
        detail::frontPanelWord (52), detail::frontPanelWord (53),
        detail::frontPanelWord (54), detail::frontPanelWord (55),
        detail::frontPanelWord (56), detail::frontPanelWord (57),
        detail::frontPanelWord (58), detail::frontPanelWord (59),
        detail::frontPanelWord (60), detail::frontPanelWord (61),
        detail::frontPanelWord (62), detail::frontPanelWord (63),
        detail::frontPanelWord (64), detail::frontPanelWord (65),
        detail::frontPanelWord (66),

        detail::inert (67, "Release on/off", 58, 1),
        detail::inert (68, "Glide on/off", 58, 1),
        detail::shown (69, "Wheel Src PGM", 100, 69, 0, 7, { 38, 253, 127, 18 }),
        detail::shown (70, "Wheel Dst PGM", 100, 70, 0, 7, { 38, 293, 127, 18 }),
        detail::shown (71, "Pedal Src PGM", 100, 69, 0, 7, { 199, 253, 127, 18 }),
        detail::shown (72, "Pedal Dst PGM", 100, 70, 0, 7, { 199, 293, 127, 18 }),
        detail::inert (73, "- not used -", 0, 10),
        detail::inert (74, "A-Pole", 74, 3),
        detail::inert (75, "B-Pole", 74, 3),
        detail::shown (76, "KBD Mode", 100, 76, 0, 3, { 670, 324, 127, 18 }),
        detail::shown (77, "Single/Multi", 200, 77, 0, 1, { 704, 364, 60, 16 }),
        detail::shown (78, "TS Mod Bus", 200, 58, 0, 1, { 861, 324, 60, 16 }),
        detail::shown (79, "TS Global", 200, 58, 0, 1, { 861, 364, 60, 16 }),
        detail::shown (80, "TS X Dst No", 100, 80, 0, 31, { 670, 54, 127, 18 }),
        detail::shown (81, "TS Xamt", 200, 81, 0, 3, { 737, 119, 60, 16 }),
        detail::shown (82, "TS X Direction", 200, 82, 0, 1, { 670, 119, 60, 16 }),
        detail::shown (83, "TS X Ctrl No", 100, 83, 0, 127, { 670, 94, 127, 18 }),
        detail::shown (84, "TS Y Dst No", 100, 80, 0, 31, { 670, 154, 127, 18 }),
        detail::shown (85, "TS Y Amt", 200, 81, 0, 3, { 737, 219, 60, 16 }),
        detail::shown (86, "TS Y Direction", 200, 82, 0, 1, { 670, 219, 60, 16 }),
        detail::shown (87, "TS Y Ctrl No", 100, 83, 0, 127, { 670, 194, 127, 18 }),
        detail::shown (88, "TS A Dst No", 100, 80, 0, 31, { 831, 54, 127, 18 }),
        detail::shown (89, "TS A Amt", 200, 81, 0, 3, { 898, 119, 60, 16 }),
        detail::shown (90, "TS A Direction", 200, 82, 0, 1, { 831, 119, 60, 16 }),
        detail::shown (91, "TS A Ctrl No", 100, 83, 0, 127, { 831, 94, 127, 18 }),
        detail::shown (92, "TS Gate Dst", 100, 92, 0, 13, { 831, 154, 127, 18 }),
        detail::shown (93, "TS Gate Direction", 200, 82, 0, 1, { 898, 219, 60, 16 }),
        detail::shown (94, "TS G Cnrl", 100, 83, 0, 127, { 831, 194, 127, 18 }),
        detail::shown (95, "Clock Divider", 201, 17, 2, 96, { 68, 213, 67, 18 }),
        detail::shown (96, "F Gate Src", 100, 96, 0, 6, { 199, 39, 127, 18 }),
        detail::shown (97, "A Gate Src", 100, 96, 0, 6, { 515, 39, 127, 18 }),
        detail::shown (98, "Bus PGM Shape 1", 100, 98, 0, 42, { 38, 333, 127, 18 }),
        detail::shown (99, "Shape 1 Fixed v", 201, 99, 0, 127, { 38, 376, 60, 15 }),
        detail::shown (100, "Bus PGM Shape 2", 100, 98, 0, 42, { 199, 333, 127, 18 }),
        detail::shown (101, "Shape 2 Fixed v", 201, 99, 0, 127, { 199, 376, 60, 15 }),
        detail::shown (102, "Ptcb Up Amt", 100, 102, 0, 10, { 670, 404, 127, 18 }),
        detail::shown (103, "Ptcb Dn Amt", 100, 102, 0, 10, { 831, 404, 127, 18 }),
        // Its rectangle lies just below the page; the page keeps it hidden.
        detail::row (104, "Pre Ptcb Dn Amt", 201, 16, 0, 65535, { 831, 444, 60, 15 }, ControlState::hidden),
        detail::inert (105, "Program Cur", 0, 127),
        detail::inert (106, "Global Cur", 0, 1),
        detail::shown (107, "TS X LFO S&H", 200, 107, 0, 1, { 670, 254, 60, 16 }),
        detail::shown (108, "TS Y LFO S&H", 200, 107, 0, 1, { 737, 254, 60, 16 }),
        detail::shown (109, "Shape 1 Fixed v", 201, 100, 0, 127, { 103, 376, 60, 15 }),
        detail::shown (110, "Shape 2 Fixed v", 201, 100, 0, 127, { 264, 376, 60, 15 }),
        detail::shown (111, "Glide Mode", 100, 111, 0, 7, { 454, 407, 187, 18 }),
        detail::shown (112, "TS A LFO S&H", 200, 107, 0, 1, { 831, 254, 60, 16 }),
        detail::shown (113, "TS Gate LFO S&H", 200, 107, 0, 1, { 898, 254, 60, 16 }),
    };

    // Adding or removing a row fails the build here until controlCount changes with it.
    static_assert (std::size (controls) == controlCount, "ids 0 to 113");
    // AdvCont looks up controls[row.id] for each row, so a row out of place would set up the wrong
    // control; the build stops instead.
    static_assert (rowsAreInIdOrder (controls), "entry n must be id n");

    // Sizes of the page's range tables, indexed by patchParam. The minimum
    // table is one entry longer; that last entry is 0.
    inline constexpr int maxTableSize = 114;
    inline constexpr int minTableSize = 115;

    // Indexes by c.id rather than by position, so entry n holds row n's maximum.
    constexpr std::array<int, maxTableSize> makeMaxTable()
    {
        // Value-initialised to zeros; each row then writes its own index once.
        std::array<int, maxTableSize> table {};
        for (const auto& c : controls)
            table[static_cast<std::size_t> (c.id)] = c.maxValue;
        return table;
    }

    constexpr std::array<int, minTableSize> makeMinTable()
    {
        // Entry 114 has no row, so it keeps the zero of this initialisation.
        std::array<int, minTableSize> table {};
        // For id 95 the entry becomes 2, the Clock Divider's minimum; in the maximum table it is
        // 96.
        for (const auto& c : controls)
            table[static_cast<std::size_t> (c.id)] = c.minValue;
        return table;
    }

    // Computed during compilation; LoadMinMax copies these into the page's juce::Array members.
    inline constexpr std::array<int, maxTableSize> maxTable = makeMaxTable();
    inline constexpr std::array<int, minTableSize> minTable = makeMinTable();

    // The other children of the page, in page pixels.
    inline constexpr ControlRect filterEnvelopeBounds { 42, 59, 288, 107 };
    // Both envelope rectangles are 288 x 107, the size of the envelopeBackground picture, and sit
    // 316 pixels apart, below the two envelope titles at x 38 and 354.
    inline constexpr ControlRect volumeEnvelopeBounds { 358, 59, 288, 107 };
    // Top right of the page, columns 900 to 944; AdvCont passes x, y, w and h to the button's
    // InitializeMe in that order.
    inline constexpr ControlRect okButtonBounds { 900, 17, 45, 14 };

    // The page's own drawing over its background: divider lines, each 1 pixel
    // wide; the long ones have a shadow one pixel lower.
    struct PageLine { int x1, y1, x2, y2; bool shadowed; };

    // ARGB values as juce::Colour takes them, fully opaque; the shadow is the darker grey.
    inline constexpr unsigned int lineColour = 0xff373737;
    inline constexpr unsigned int lineShadowColour = 0xff242424;

    // Six horizontal lines with shadows and two vertical ones at x 341 and 657, running from y 7
    // to 437, which split the page into columns. paint draws any line whose y1 and y2 differ as
    // vertical at x1, so every entry must be horizontal or vertical.
    inline constexpr PageLine lines[] = {
        { 36, 36, 964, 36, true },
        { 657, 280, 964, 280, true },
        { 657, 306, 964, 306, true },
        { 341, 399, 657, 399, true },
        { 36, 169, 657, 169, true },
        { 36, 195, 657, 195, true },
        { 341, 7, 341, 437, false },
        { 657, 7, 657, 437, false },
    };

    // Section titles and control labels, drawn in this order. Justification
    // values are the framework's flags (33 centred-left, 36 centred, 1 left,
    // 2 right).
    enum class TextKind { title, label };

    // Field order matters: title and label fill it by position, with justification before the box
    // size, unlike drawText's argument order.
    struct PageText
    {
        const char* text;
        TextKind kind;
        int x, y;
        // The framework's justification flags as a plain int, so the table stays framework-free;
        // paint wraps it in juce::Justification.
        int justification;
        int w, h;
    };

    // Every title shares this box and justification; only its text and position vary.
    inline constexpr int titleWidth = 188, titleHeight = 20, titleJustification = 33;
    // Label defaults, which label's trailing arguments override.
    inline constexpr int labelWidth = 120, labelHeight = 14, labelJustification = 36;
    inline constexpr unsigned int titleColour = 0xffaaa6a6;
    inline constexpr unsigned int labelColour = 0xff3397c1;
    // Point sizes of the bold and plain Arial fonts the page builds in paint.
    inline constexpr float titleFontSize = 16.0f;
    inline constexpr float labelFontSize = 12.0f;

    namespace detail
    {
        constexpr PageText title (const char* text, int x, int y)
        {
            return { text, TextKind::title, x, y, titleJustification, titleWidth, titleHeight };
        }

        // Trailing arguments override in order, so a width needs a justification before it: label
        // ("Y LFO S&H", 670, 240, 2, 124) right-justifies in a 124-wide box ending at x 794, on
        // the same row as the left-justified "X LFO S&H" that starts at 670.
        constexpr PageText label (const char* text, int x, int y, int justification = labelJustification,
                                  int w = labelWidth, int h = labelHeight)
        {
            return { text, TextKind::label, x, y, justification, w, h };
        }
    }

    // Drawn in this order over the lines. The last entry, "GLIDE MODE", takes a title's box (188 x
    // 20) and justification 33 but stays a label, so paint draws it in the label font and colour,
    // on the Glide Mode control's row at y 407.
    inline constexpr PageText texts[] = {
        detail::title ("PGM", 38, 173),
        detail::label ("MIDI CLOCK DIVIDER", 38, 199),
        detail::label ("PGM M-WHEEL SRC.", 38, 239),
        detail::label ("PGM M-WHEEL DST.", 38, 279),
        detail::label ("PMG SHAPING 1 SRC", 38, 319),
        detail::label ("OFFSET VALUE", 38, 359),
        detail::label ("PGM PEDAL SRC.", 199, 239),
        detail::label ("PGM PEDAL DST", 199, 279),
        detail::label ("PMG SHAPING 2 SRC", 199, 319),
        detail::label ("OFFSET VALUE", 199, 359),
        detail::title ("POT MAP", 354, 173),
        detail::label ("POT MAP 1 SOURCE", 354, 199),
        detail::label ("DESTINATION", 354, 239),
        detail::label ("POT MAP 2 SOURCE", 354, 299),
        detail::label ("DESTINATION", 354, 339),
        detail::label ("POT MAP 3 SOURCE", 515, 199),
        detail::label ("DESTINATION", 515, 239),
        detail::label ("POT MAP 4 SOURCE", 515, 299),
        detail::label ("DESTINATION", 515, 339),
        detail::title ("TOUCH SURFACE", 670, 14),
        detail::label ("X DESTINATION", 670, 40),
        detail::label ("X CONTROL NO.", 670, 80),
        detail::label ("Y DESTINATION", 670, 140),
        detail::label ("Y CONTROL NO.", 670, 180),
        detail::label ("X LFO S&H", 670, 240, 1),
        detail::label ("Y LFO S&H", 670, 240, 2, 124),
        detail::label ("A DESTINATION", 831, 40),
        detail::label ("A CONTROL NO.", 831, 80),
        detail::label ("GATE DESTINATION", 831, 140),
        detail::label ("GATE CONTROL NO.", 831, 180),
        // Beside the gate's direction button, clear of the controller box above.
        detail::label ("DIRECTION", 831, 220, 1),
        detail::label ("A LFO S&H", 831, 240, 1),
        detail::label ("GATE LFO", 831, 240, 2, 124),
        detail::title ("KEYBOARD / TS MEMORY", 670, 284),
        detail::label ("KEYBOARD MODE", 670, 310),
        detail::label ("TRIGGER MODE", 670, 350),
        detail::label ("PITCH BEND UP AMT", 670, 390),
        detail::label ("MODULATION BUS", 831, 310),
        detail::label ("GLOBAL", 831, 350),
        detail::label ("PITCH BEND DN AMT", 831, 390),
        detail::title ("FILTER ENVELOPE", 38, 14),
        detail::label ("FILTER ENV GATE SRC", 38, 42, labelJustification, 130),
        detail::title ("VOLUME ENVELOPE", 354, 14),
        detail::label ("VOLUME ENV GATE SRC", 354, 42, labelJustification, 130),
        detail::label ("GLIDE MODE", 354, 407, 33, 188, 20),
    };
}

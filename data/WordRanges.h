#pragma once

// The values the synthesizer itself uses for the front-panel words 17 to 68
// (the words the host automates). The front panel's controls, the host
// parameters, the advanced page's range tables and the controller map all
// take their ranges from here, so a value that one of them can produce is a
// value all the others accept and name.
//
// The six-position selectors (wheel and pedal source and destination, the
// three octaves) run 2 to 7: their value texts name exactly these, the
// packed program holds each in a 3-bit field that reads as 7 when empty, and
// their controllers carry value x 16, up to 112.

namespace WordRanges
{
    struct Range
    {
        int minValue = 0;
        int maxValue = 0;

        constexpr int steps() const noexcept { return maxValue - minValue; }
        constexpr bool contains (int value) const noexcept { return value >= minValue && value <= maxValue; }
    };

    inline constexpr int firstWord = 17;
    inline constexpr int lastWord = 68;

    inline constexpr Range eightBit { 0, 255 };      // words 17 to 45, in their high byte
    inline constexpr Range fourPosition { 0, 3 };    // LFO sync and the two shapings
    inline constexpr Range sixPosition { 2, 7 };
    inline constexpr Range twoPosition { 0, 1 };

    inline constexpr int sixPositionWords[] = { 47, 48, 50, 51, 53, 54, 55 };

    constexpr bool isSixPositionSelector (int patchParam) noexcept
    {
        for (int word : sixPositionWords)
            if (word == patchParam)
                return true;

        return false;
    }

    // The range of a word 17 to 68; an empty range (0 to 0) for any other word.
    constexpr Range forWord (int patchParam) noexcept
    {
        if (patchParam >= 17 && patchParam <= 45)
            return eightBit;
        if (patchParam == 46 || patchParam == 49 || patchParam == 52)
            return fourPosition;
        if (isSixPositionSelector (patchParam))
            return sixPosition;
        if (patchParam >= 56 && patchParam <= lastWord)
            return twoPosition;

        return {};
    }
}

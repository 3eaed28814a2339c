#pragma once

#include "data/WordRanges.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The controller map: how each front-panel word 17 to 68 travels to the
// synthesizer as MIDI controllers, and what each controller that comes from
// the synthesizer does. The one table below is the map out; the map in is
// derived from it, so the two cannot disagree.
//
//   pair:     words 17 to 45 carry an 8-bit value v in their high byte; it
//             goes out as the MSB controller with v / 2, then the LSB
//             controller (MSB + 32) with (v mod 2) x 64, and comes back as
//             (MSB value x 128 + LSB value) / 64.
//   scaled:   one controller with v x step; comes back as value / step.
//   inverted: one controller with (1 - v) x 127; comes back as 0 only for 127.
//
// "Head Phone Amt" (word 36) has no controller of its own in the
// synthesizer's list. It travels on controller 4 and its LSB 36, the one MSB
// of 3 to 31 that no other word uses, so that it never lands on the bank
// select (controllers 0 and 32) and a knob move on the synthesizer comes back
// to the same word.
namespace ControllerMap
{
    enum class Form : uint8_t { pair, scaled, inverted };

    struct Entry
    {
        uint8_t patchParam;
        Form form;
        uint8_t controller;   // the MSB controller of a pair
        uint8_t step;         // scaled only
    };

    inline constexpr int lsbOffset = 32;
    inline constexpr int bankSelectMsb = 0;
    inline constexpr int bankSelectLsb = 32;
    inline constexpr int modWheel = 1;

    inline constexpr Entry mapOut[] = {
        { 17, Form::pair, 3, 0 },       { 18, Form::pair, 5, 0 },       { 19, Form::pair, 6, 0 },
        { 20, Form::pair, 8, 0 },       { 21, Form::pair, 10, 0 },      { 22, Form::pair, 12, 0 },
        { 23, Form::pair, 9, 0 },       { 24, Form::pair, 11, 0 },      { 25, Form::pair, 13, 0 },
        { 26, Form::pair, 20, 0 },      { 27, Form::pair, 14, 0 },      { 28, Form::pair, 15, 0 },
        { 29, Form::pair, 16, 0 },      { 30, Form::pair, 17, 0 },      { 31, Form::pair, 18, 0 },
        { 32, Form::pair, 19, 0 },      { 33, Form::pair, 21, 0 },      { 34, Form::pair, 27, 0 },
        { 35, Form::pair, 22, 0 },      { 36, Form::pair, 4, 0 },       { 37, Form::pair, 23, 0 },
        { 38, Form::pair, 24, 0 },      { 39, Form::pair, 25, 0 },      { 40, Form::pair, 26, 0 },
        { 41, Form::pair, 28, 0 },      { 42, Form::pair, 29, 0 },      { 43, Form::pair, 30, 0 },
        { 44, Form::pair, 31, 0 },      { 45, Form::pair, 7, 0 },
        { 46, Form::scaled, 67, 32 },   { 47, Form::scaled, 68, 16 },   { 48, Form::scaled, 69, 16 },
        { 49, Form::scaled, 70, 32 },   { 50, Form::scaled, 71, 16 },   { 51, Form::scaled, 72, 16 },
        { 52, Form::scaled, 73, 32 },   { 53, Form::scaled, 74, 16 },   { 54, Form::scaled, 75, 16 },
        { 55, Form::scaled, 76, 16 },   { 56, Form::scaled, 77, 127 },  { 57, Form::scaled, 78, 127 },
        { 58, Form::inverted, 79, 0 },  { 59, Form::inverted, 80, 0 },
        { 60, Form::scaled, 81, 127 },  { 61, Form::scaled, 82, 127 },  { 62, Form::scaled, 83, 127 },
        { 63, Form::scaled, 84, 127 },  { 64, Form::scaled, 85, 127 },  { 65, Form::scaled, 86, 127 },
        { 66, Form::scaled, 87, 127 },  { 67, Form::scaled, 88, 127 },  { 68, Form::scaled, 65, 127 },
    };

    // The words 69 to 72 (touch X, Y, A, G) travel on the controller numbers
    // the current program assigns. Bank select keeps its meaning whatever a
    // program assigns, so a touch value never goes out on controller 0 or 32;
    // and controllers 0, 1 and 32 never come in as one.
    constexpr bool isTouchControllerOut (int controller) noexcept
    {
        return controller >= 1 && controller <= 127 && controller != bankSelectLsb;
    }

    constexpr bool mayComeInAsTouch (int controller) noexcept
    {
        return controller != bankSelectMsb && controller != modWheel && controller != bankSelectLsb;
    }

    // Up to two controller messages, in sending order; values are 7 bits.
    struct Messages
    {
        int count = 0;
        uint8_t controller[2] {};
        uint8_t value[2] {};
    };

    // The map out for words 17 to 68 (value: the 8-bit value of a pair word,
    // the word itself otherwise); no message for any other word.
    constexpr Messages messagesForWord (int patchParam, int value) noexcept
    {
        for (const auto& entry : mapOut)
        {
            if (entry.patchParam != patchParam)
                continue;

            switch (entry.form)
            {
                case Form::pair:
                    return { 2, { entry.controller, (uint8_t) (entry.controller + lsbOffset) },
                                { (uint8_t) ((value / 2) & 0x7F), (uint8_t) (((value % 2) * 64) & 0x7F) } };
                case Form::scaled:
                    return { 1, { entry.controller, 0 }, { (uint8_t) ((value * entry.step) & 0x7F), 0 } };
                case Form::inverted:
                    return { 1, { entry.controller, 0 }, { (uint8_t) (((1 - value) * 127) & 0x7F), 0 } };
            }
        }

        return {};
    }

    //==============================================================================
    // The map in, derived from the map out.
    enum class Action : uint8_t
    {
        forward,      // to the host as controller automation (host index 57 + controller)
        parkMsb,      // remembers its word and value for the LSB that follows
        completeLsb,  // completes the parked word, whichever MSB parked it
        scaled,       // the word takes value / step
        inverted      // the word takes 1 - value / 127
    };

    struct InEntry
    {
        Action action = Action::forward;
        uint8_t patchParam = 0;
        uint8_t step = 0;
    };

    constexpr std::array<InEntry, 128> makeMapIn()
    {
        std::array<InEntry, 128> in {};

        for (const auto& entry : mapOut)
        {
            switch (entry.form)
            {
                case Form::pair:
                    in[entry.controller] = { Action::parkMsb, entry.patchParam, 0 };
                    in[(size_t) (entry.controller + lsbOffset)] = { Action::completeLsb, 0, 0 };
                    break;
                case Form::scaled:
                    in[entry.controller] = { Action::scaled, entry.patchParam, entry.step };
                    break;
                case Form::inverted:
                    in[entry.controller] = { Action::inverted, entry.patchParam, 0 };
                    break;
            }
        }

        return in;
    }

    inline constexpr std::array<InEntry, 128> mapIn = makeMapIn();

    // The value a single controller (scaled or inverted) gives its word.
    constexpr int wordValueFromController (const InEntry& entry, int value) noexcept
    {
        return entry.action == Action::inverted ? 1 - value / 127
             : entry.action == Action::scaled && entry.step > 0 ? value / entry.step
                                                                : 0;
    }

    // The 8-bit value of a pair word from its MSB and LSB controller values.
    constexpr int wordValueFromPair (int msbValue, int lsbValue) noexcept
    {
        return (msbValue * 128 + lsbValue) / 64;
    }

    // Every word 17 to 68 has one way out and no controller serves two words;
    // the bank select and the controllers the synthesizer uses for itself are
    // forwarded; and every value a word can take comes back in as itself.
    constexpr bool mapsAreInverses()
    {
        bool wordSeen[69] {};
        bool controllerSeen[128] {};

        for (const auto& entry : mapOut)
        {
            if (entry.patchParam < 17 || entry.patchParam > 68 || wordSeen[entry.patchParam])
                return false;
            wordSeen[entry.patchParam] = true;

            const int used[] = { entry.controller, entry.form == Form::pair ? entry.controller + lsbOffset : -1 };

            for (int controller : used)
            {
                if (controller < 0)
                    continue;
                if (controller > 127 || controllerSeen[controller])
                    return false;
                controllerSeen[controller] = true;
            }
        }

        for (int word = 17; word <= 68; ++word)
            if (! wordSeen[word])
                return false;

        for (int controller : { 0, 1, 2, 32, 33, 34, 64, 66 })
            if (mapIn[(size_t) controller].action != Action::forward)
                return false;

        for (int controller = 89; controller < 128; ++controller)
            if (mapIn[(size_t) controller].action != Action::forward)
                return false;

        for (const auto& entry : mapOut)
        {
            // Every value the synthesizer uses for the word travels in seven
            // bits and comes back as itself.
            const auto range = WordRanges::forWord (entry.patchParam);

            if (entry.form == Form::scaled && range.maxValue * entry.step > 127)
                return false;

            for (int value = range.minValue; value <= range.maxValue; ++value)
            {
                const auto out = messagesForWord (entry.patchParam, value);
                const auto& first = mapIn[out.controller[0]];
                int back = -1;

                if (out.count == 2)
                {
                    if (first.action == Action::parkMsb && first.patchParam == entry.patchParam
                        && mapIn[out.controller[1]].action == Action::completeLsb)
                        back = wordValueFromPair (out.value[0], out.value[1]);
                }
                else if (out.count == 1 && first.patchParam == entry.patchParam)
                {
                    back = wordValueFromController (first, out.value[0]);
                }

                if (back != value)
                    return false;
            }
        }

        return true;
    }

    static_assert (mapsAreInverses(), "the controller map in must undo the map out");
} // namespace ControllerMap

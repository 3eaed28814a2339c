/*
 * Checks ParDes::SndParDes, which turns a parameter code and a value into display text. valueLists
 * gives, for each code that has named values, the value of the first name and the texts expected
 * for consecutive values after it. Any value outside a list must produce an empty string. Codes
 * with numeric forms are checked case by case, and every code outside both groups must print the
 * value as a plain number.
 */
#include "data/ParDes.h"

#include <gtest/gtest.h>

namespace
{
    const std::vector<std::string> code0 {
        "Pitch Bend Wheel", "Modulation Wheel", "Pressure (AT)", "Velocity Attack", "Velocity Release",
        "Mod 1 Input", "Mod 2 Input", "Key Pitch", "LFO Rate", "Glide Rate", "Mod. Wheel Amt.",
        "Pedal Amount", "Osc. 1 Octave", "Osc. 1 Waveform", "Osc. 2 Frequency", "Osc. 2 Octave",
        "Osc. 2 Waveform", "Osc. 3 Frequency", "Osc. 3 Octave", "Osc. 3 Waveform", "Ext. Audio Level",
        "Osc. 1 Level", "Osc. 2 Level", "Osc. 3 Level", "Noise Level", "Filter Cutoff", "Filter Spacing",
        "Filter Resonance", "Filter KB Amount", "Filter Attack", "Filter Decay", "Filter Sustain",
        "Filter Release", "Filter ENV Amount", "Volume Attack", "Volume Decay", "Volume Sustain",
        "Volume Release", "Master Volume", "Head Phone Level"
    };

    std::vector<std::string> code80()
    {
        // Indices 8 to 38 give 31 texts; with "Key Pitch" appended that makes the 32 checked in
        // the first test.
        std::vector<std::string> texts (code0.begin() + 8, code0.begin() + 39);   // LFO Rate .. Master Volume
        texts.push_back ("Key Pitch");
        return texts;
    }

    std::vector<std::string> code98()
    {
        std::vector<std::string> texts { "Offset Value", "Pitch Bend Wheel", "Modulation Wheel", "Velocity Release",
                                         "Pressure (AT)", "Keyboard CV", "Touch Surface X", "Touch Surface Y",
                                         "Touch Surface A", "Mod 1 Input", "Mod 2 Input" };
        // 11 texts, plus indices 8 to 37 (30 texts), plus two more gives 43. The trailing space in
        // "Master Volume " must match exactly.
        texts.insert (texts.end(), code0.begin() + 8, code0.begin() + 38);       // LFO Rate .. Volume Release
        texts.push_back ("Master Volume ");
        texts.push_back ("Head Phone Level");
        return texts;
    }

    struct ValueList
    {
        // One list can serve several codes, as codes 3 and 81 share theirs.
        std::vector<int> codes;
        // firstValue is the value that maps to texts[0]. Code 48 starts at 2, so 2 gives "LFO/PGM"
        // and 7 gives "PITCH".
        int firstValue;
        std::vector<std::string> texts;
    };

    const std::vector<ValueList>& valueLists()
    {
        // A function-local static builds the lists once and returns them by reference. Code 47 has
        // an empty list, so every value for it gives an empty string.
        static const std::vector<ValueList> lists {
            { { 0 }, 0, code0 },
            { { 3, 81 }, 0, { "OFF", "25%", "50%", "100%" } },
            { { 46 }, 0, { "ENV GATE", "KEYBOARD", "MIDI", "OFF/SYNC" } },
            { { 47 }, 0, {} },
            { { 48 }, 2, { "LFO/PGM", "WAVE", "FILTER", "OSC 3", "OSC 2", "PITCH" } },
            { { 49 }, 0, { "ON / PGM", "PRESSURE", "VELOCITY", "FILTER ENV" } },
            { { 53 }, 2, { "1o", "2o", "4o", "8o", "16o", "32o" } },
            { { 56 }, 0, { "ON", "OFF" } },
            { { 58 }, 0, { "OFF", "ON" } },
            { { 59 }, 0, { "HI", "LO" } },
            { { 65 }, 0, { "DUAL LOWPASS", "HIGHPASSLOWPASS" } },
            { { 66 }, 0, { "KEYBOARD", "ON/EXTERNAL" } },
            { { 67 }, 0, { "RELEASE OFF", "RELEASE ON" } },
            { { 68 }, 0, { "GLIDE OFF", "GLIDE ON" } },
            { { 69 }, 0, { "NOISE", "Filter ENV", "Volume ENV", "Smoothed S+H", "Oscillator 1", "Oscillator 2",
                           "Touch Surface X", "Touch Surface Y" } },
            { { 70 }, 0, { "LFO Rate", "Filter Resonance", "Filter Spacing", "Panorama", "Osc 1 Level",
                           "Osc 2 Level", "Osc 3 Level", "Noise Level" } },
            { { 74 }, 0, { "1 Pole", "2 Pole", "3 Pole", "4 Pole" } },
            { { 76 }, 0, { "Lower Key", "Higher Key", "Last Key", "1 Key Only" } },
            { { 77 }, 0, { "SINGLE", "MULTI" } },
            { { 80 }, 0, code80() },
            { { 82 }, 0, { "NORMAL", "INVERSE" } },
            { { 92 }, 0, { "No Switch", "Glide Switch", "Release Switch", "OSC 1-2 Sync.", "OSC 3-1 FM",
                           "OSC 3 KB Contr.", "OSC 3 Frequency", "Ext. Audio On/Off", "Oscillator 1 On/Off",
                           "Oscillator 2 On/Off", "Oscillator 3 On/Off", "Noise Switch", "Filter Mode",
                           "ENV Gate Sw." } },
            { { 96 }, 0, { "Env Gate Input", "Touch Gate", "S+H Gate", "MIDI Clock", "Keyb. Gate", "Gate is ON",
                           "Gate is OFF!" } },
            { { 98 }, 0, code98() },
            { { 102 }, 0, { " OFF", "2 Semitones", "Minor Third", "Major Third", "Fourth", "Fifth", "Octave",
                            "Oct. + 5th", "2 Octaves", "2 Oct. + 5th", "Pre. - Value" } },
            { { 111 }, 0, { "1 Normal Glide", "2 Legato Glide", "3 Legato Glide to 2nd only",
                            "4 Legato Glide back to 1st only", "5 Legato first note", "6 Mode 4+5 combined",
                            "7 Legato back to 1st-Glide OFF", "8 Legato Glide toggling" } },
        };
        return lists;
    }

    std::string text (int code, int value)
    {
        return ParDes::SndParDes (code, value).toStdString();
    }
}

TEST (ParDes, everyListTextAndEmptyOutsideTheList)
{
    for (const auto& list : valueLists())
        for (int code : list.codes)
        {
            const int count = (int) list.texts.size();
            for (int i = 0; i < count; ++i)
                EXPECT_EQ (text (code, list.firstValue + i), list.texts[(size_t) i]) << "code " << code << " value " << list.firstValue + i;

            // The candidates are one below the list, one past its end, and two extremes. For code
            // 48 that means 1, 8, -1000 and 1 << 20. The if keeps only values that really lie
            // outside the list.
            for (int outside : { list.firstValue - 1, list.firstValue + count, -1000, 1 << 20 })
            {
                if (outside < list.firstValue || outside >= list.firstValue + count)
                {
                    EXPECT_EQ (text (code, outside), "") << "code " << code << " value " << outside;
                }
            }
        }

    EXPECT_EQ (code80().size(), 32u);
    EXPECT_EQ (code98().size(), 43u);
    EXPECT_EQ (text (47, 3), "");
    EXPECT_EQ (text (98, 41), "Master Volume ");
}

TEST (ParDes, numericForms)
{
    struct Case { int code; int value; const char* expected; };
    // Code 16 divides by 256 and truncates toward zero: 32512 gives 127, 65535 gives 255, and both
    // 255 and -255 give 0. Code 18 subtracts 128, so 200 gives 72. Its INT_MIN case expects
    // -2147483648 - 128, a result beyond int. Codes 99 and 100 subtract 64, so 10 gives "Hi: -54".
    // Code 107 shows any non-zero value as ON.
    const Case cases[] {
        { 16, 32512, "127" }, { 16, -256, "-1" }, { 16, 255, "0" }, { 16, -255, "0" }, { 16, 65535, "255" },
        { 17, 42, "42" }, { 17, -7, "-7" },
        { 18, 0, "-128" }, { 18, 200, "72" }, { 18, 128, "0" },
        { 83, 0, "OFF" }, { 83, 5, "Contr. 5" }, { 83, 127, "Contr. 127" },
        { 99, 10, "Hi: -54" }, { 99, 64, "Hi: 0" }, { 100, 64, "Lo: 0" }, { 100, 127, "Lo: 63" },
        { 107, 0, "OFF" }, { 107, 1, "ON" }, { 107, -3, "ON" },
        { 150, -5, "-5" }, { 5000, -5, "-5" }, { -1, -5, "-5" }, { 1, 300, "300" }, { 111 + 1, 9, "9" },
        { 18, std::numeric_limits<int>::min(), "-2147483776" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (text (c.code, c.value), c.expected) << "code " << c.code << " value " << c.value;
}

TEST (ParDes, unlistedCodesPrintTheNumber)
{
    // Code 17 prints the plain number and so stays out of this set. The list codes are added next.
    std::set<int> special { 16, 18, 83, 99, 100, 107 };
    for (const auto& list : valueLists())
        special.insert (list.codes.begin(), list.codes.end());

    for (int code = -3; code < 130; ++code)
    {
        if (special.count (code) == 0)
        {
            // A negative value shows that no list lookup or offset is applied to these codes.
            EXPECT_EQ (text (code, -17), "-17") << "code " << code;
        }
    }
}

#pragma once

// The arithmetic of the widgets' mouse handling and pictures, as small pure
// functions: the widgets call them, and the tests table them without a mouse.
// Framework-free.

#include <algorithm>
#include <cmath>

namespace ControlFormulas
{
    // Scaled layout: a position or size at scale 1 is multiplied by the scale
    // in single precision and truncated towards zero, each value separately.
    inline int scaled (float value, float scale) { return (int) (value * scale); }
    inline int scaled (int value, float scale)   { return (int) ((float) value * scale); }

    inline int clampValue (int value, int minValue, int maxValue)
    {
        return std::max (std::min (value, maxValue), minValue);
    }

    // Value control drag: ranges below 15 steps need 15 pixels per step, wider
    // ranges move one unit per pixel; right and up raise the value. Each axis
    // is divided separately, truncating towards zero.
    inline int dragDivisor (int maxValue) { return maxValue < 15 ? 15 : 1; }

    inline int dragValue (int downX, int downY, int x, int y, int startValue, int minValue, int maxValue)
    {
        const int d = dragDivisor (maxValue);
        return clampValue ((x - downX) / d - (y - downY) / d + startValue, minValue, maxValue);
    }

    // Step button: one up, back to the bottom after the top.
    inline int stepValue (int currentValue, int minValue, int maxValue)
    {
        if (currentValue == maxValue)
            return minValue;

        return std::max (std::min (currentValue + 1, maxValue), minValue);
    }

    // Mouse wheel: one step in the direction of the vertical delta.
    inline int wheelValue (int currentValue, float deltaY, int minValue, int maxValue)
    {
        if (deltaY > 0)
            return clampValue (currentValue + 1, minValue, maxValue);

        if (deltaY < 0)
            return clampValue (currentValue - 1, minValue, maxValue);

        return currentValue;
    }

    // The value box's title is its top 18 pixels at scale 1, and as many
    // more or fewer as the box is drawn larger or smaller, so every row of
    // the drawn box opens the menu.
    inline bool isValueBoxTitle (int y, float scale) { return y < std::max (1, scaled (18, scale)); }

    // Knob filmstrip frame (60 frames) for a value, in double precision.
    inline int knobFrame (int value, int minValue, int valueRange)
    {
        if (valueRange <= 0)
            return 0;

        double f = (320.0 - (double) (minValue + valueRange - value) * (320.0 / valueRange)) / 5.35;
        f = std::min (std::max (f, 0.0), 59.0);
        return (int) std::nearbyint (f);
    }

    // Rotary filmstrip frame (6 positions): a 0..5 selector uses frames 0 to 5,
    // a 0..3 selector the middle frames 1 to 4.
    inline int rotaryFrame (int value, int minValue, int maxValue, int valueRange)
    {
        if (valueRange <= 0)
            return 0;

        const bool fourPositions = maxValue == 3;
        double f = (320.0 - (double) (minValue + valueRange - value) * (320.0 / valueRange))
                       / (fourPositions ? 120.35 : 60.35);
        f = std::max (std::min (f, (double) maxValue), 0.0);

        if (fourPositions)
            f += 1.0;

        return (int) std::nearbyint (f);
    }

    // Program display click zones: 1 header, 2 name lines, 3 bottom line,
    // 0 for the gap between the name and the bottom line.
    inline int lcdZone (int y, float scale)
    {
        const float fy = (float) y;

        if (fy < 18.0f * scale)
            return 1;

        if (fy < 48.0f * scale)
            return 2;

        if (fy > 50.0f * scale)
            return 3;

        return 0;
    }

    // Touch surface: X 0..127 from left to right, Y 0..127 from bottom to top,
    // clamped as floats and then truncated.
    inline int touchX (float x, float surfaceWidth)
    {
        const float v = x / (surfaceWidth * 0.0078125f);
        return (int) std::min (std::max (v, 0.0f), 127.0f);
    }

    inline int touchY (float y, float surfaceHeight)
    {
        const float v = 127.0f - y / (surfaceHeight * 0.0078125f);
        return (int) std::min (std::max (v, 0.0f), 127.0f);
    }

    // Touch surface cross-hair box corner for shown values.
    inline float crossX (int displayX, float surfaceWidth, float crossSize)
    {
        return (surfaceWidth - crossSize) * 0.0078125f * (float) displayX;
    }

    inline float crossY (int displayY, float surfaceHeight, float crossSize)
    {
        return (surfaceHeight - crossSize) * 0.0078125f * (float) (127 - displayY);
    }

    // Rate slider: the track runs from x = 18 to x = 182. Computed in single
    // precision, where 164 / (164 / 1000) comes out at exactly 1000.
    inline float rateSliderDragValue (int x, float pixelsPerUnit, float maxValue)
    {
        const float v = (float) (x - 18) / pixelsPerUnit;

        if (! (v > 0.0f))
            return 0.0f;

        if (v > maxValue)
            return maxValue;

        return (float) (int) v;
    }

    inline float rateSliderStepValue (float value, int step, float maxValue)
    {
        const float v = (float) (int) (value + (float) step);
        return std::min (std::max (v, 0.0f), maxValue);
    }

    // Program display header: bank letter, ":" and the program number + 1 in
    // three digits.
    inline int lcdProgramDigitsPadding (int program)
    {
        if (program <= 8)
            return 2;

        if (program <= 98)
            return 1;

        return 0;
    }
}

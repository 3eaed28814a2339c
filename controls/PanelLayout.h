#pragma once

#include "controls/ControlFormulas.h"
#include "controls/FrontPanelTable.h"
#include "controls/ZelCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Layout steps shared by the panels that build value controls from a control
// table and scale them: a control takes its rectangle and limits from its row,
// and on every resize its bounds from its base rectangle times the scale,
// each value truncated separately.
namespace PanelLayout
{
    inline juce::Rectangle<float> toFloatRect (const ControlRect& r)
    {
        return { (float) r.x, (float) r.y, (float) r.w, (float) r.h };
    }

    inline juce::Rectangle<int> scaledRect (const juce::Rectangle<float>& base, float scale)
    {
        using ControlFormulas::scaled;
        return { scaled (base.getX(), scale), scaled (base.getY(), scale),
                 scaled (base.getWidth(), scale), scaled (base.getHeight(), scale) };
    }

    inline juce::Rectangle<int> scaledRect (const ControlRect& base, float scale)
    {
        return scaledRect (toFloatRect (base), scale);
    }

    // Rectangle first (InitializeMe takes its bounds from it), then the
    // control's identity, then its limits when the row has any.
    inline void setUpControl (ZelCont& control, const PanelControlRow& row)
    {
        control.baseBounds = toFloatRect (row.bounds);
        control.baseSize = { row.bounds.w, row.bounds.h };
        control.InitializeMe (row.id, row.name, row.controlType, row.displayCode);

        if (row.hasRange)
        {
            control.minValue = row.minValue;
            control.maxValue = row.maxValue;
            control.valueRange = row.maxValue - row.minValue;
        }
    }

    inline void scaleControl (ZelCont& control, float scale)
    {
        control.scale = scale;
        control.setBounds (scaledRect (control.baseBounds, scale));
    }
}

#pragma once

// Pieces the dialog tests share: a menu that answers with a scripted item
// and records what it offered, and a pixel count over part of a painted
// image.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace DialogTest
{
    struct ScriptedMenu
    {
        // What the user picks next; 0 dismisses the menu.
        int answer = 0;
        int timesShown = 0;
        juce::StringArray offeredTexts;
        juce::Array<int> offeredIds;

        // A menu runner for a dialog's showMenu.
        std::function<int (juce::PopupMenu&)> runner()
        {
            return [this] (juce::PopupMenu& menu)
            {
                ++timesShown;
                offeredTexts.clear();
                offeredIds.clear();

                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                {
                    offeredTexts.add (it.getItem().text);
                    offeredIds.add (it.getItem().itemID);
                }

                return answer;
            };
        }
    };

    inline int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                            const std::function<bool (juce::Colour)>& counts)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (counts (image.getPixelAt (x, y)))
                    ++count;

        return count;
    }
}

#pragma once

// Synthetic mouse events and a recorder of change messages for the widget
// tests. Change messages are delivered by dispatching the broadcaster's
// pending message, so a test sees exactly what an owner's callback would see.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ControlTest
{
    inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y, int clicks = 1)
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, { x, y }, juce::ModifierKeys::leftButtonModifier,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, { x, y }, now, clicks, false);
    }

    inline juce::MouseWheelDetails wheel (float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        return details;
    }

    // Records one entry per delivered change message: whatever read() says
    // at delivery time (for example the sender's changeCode).
    struct ChangeRecorder : juce::ChangeListener
    {
        ChangeRecorder (juce::ChangeBroadcaster& b, std::function<int()> readAtDelivery)
            : broadcaster (b), read (std::move (readAtDelivery))
        {
            broadcaster.addChangeListener (this);
        }

        ~ChangeRecorder() override { broadcaster.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster*) override { values.push_back (read()); }

        // Delivers a pending message, if any, and returns what was recorded
        // since the last call.
        std::vector<int> take()
        {
            broadcaster.dispatchPendingMessages();
            auto result = values;
            values.clear();
            return result;
        }

        juce::ChangeBroadcaster& broadcaster;
        std::function<int()> read;
        std::vector<int> values;
    };

    // The number of pixels that differ from the first pixel: a painted
    // picture is not blank.
    inline int paintedPixels (const juce::Image& image)
    {
        const auto first = image.getPixelAt (0, 0);
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != first)
                    ++count;

        return count;
    }

    inline juce::Image paintToImage (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }
}

#pragma once

// Synthetic mouse events and a recorder of change messages for the widget
// tests. Change messages are delivered by dispatching the broadcaster's
// pending message, so a test sees exactly what an owner's callback would see.
// Pictures are compared by colour, never by format or bytes: another
// platform's images hold the same colours in another layout.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <optional>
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

    // Makes an ARGB image wherever an RGB one is asked for, as the platform's
    // own image type does on some systems (four bytes a pixel, alpha and
    // another byte order), so that a run here sees what drawing and decoding
    // give there.
    class RgbAsArgbImageType : public juce::ImageType
    {
    public:
        juce::ImagePixelData::Ptr create (juce::Image::PixelFormat format, int width, int height, bool clearImage) const override
        {
            return juce::SoftwareImageType().create (format == juce::Image::RGB ? juce::Image::ARGB : format,
                                                     width, height, clearImage);
        }

        int getTypeID() const override { return 0x41524742; }
    };

    // The first place where two pictures of one size show different
    // colours (apart by more than tolerance in a channel); none when every
    // pixel is alike.
    inline std::optional<juce::Point<int>> firstDifference (const juce::Image& a, const juce::Image& b, int tolerance = 0)
    {
        const juce::Image::BitmapData one (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData other (b, juce::Image::BitmapData::readOnly);
        auto apart = [tolerance] (juce::uint8 p, juce::uint8 q) { return std::abs ((int) p - (int) q) > tolerance; };

        for (int y = 0; y < one.height; ++y)
        {
            for (int x = 0; x < one.width; ++x)
            {
                const auto c = one.getPixelColour (x, y), d = other.getPixelColour (x, y);

                if (apart (c.getRed(), d.getRed()) || apart (c.getGreen(), d.getGreen())
                    || apart (c.getBlue(), d.getBlue()) || apart (c.getAlpha(), d.getAlpha()))
                    return juce::Point<int> { x, y };
            }
        }

        return std::nullopt;
    }
}

#include "controls/PixelPictures.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <map>
#include <tuple>

namespace
{
// One picture area at one size in display pixels.
struct Key
{
    const juce::ImagePixelData* picture;
    int sourceX, sourceY, sourceWidth, sourceHeight;
    int width, height;

    bool operator< (const Key& other) const noexcept
    {
        return std::tie (picture, sourceX, sourceY, sourceWidth, sourceHeight, width, height)
               < std::tie (other.picture, other.sourceX, other.sourceY, other.sourceWidth, other.sourceHeight, other.width, other.height);
    }
};

struct Kept
{
    juce::Image picture;    // holds the picture, so that its pixel data, the key, is not reused
    juce::Image resampled;
    uint64_t lastDrawn = 0;
};

size_t bytesOf (const juce::Image& image) noexcept
{
    return (size_t) image.getWidth() * (size_t) image.getHeight() * (image.hasAlphaChannel() ? 4u : 3u);
}

// Whether v is (near) a whole number of display pixels, which it then gives.
bool wholePixels (float v, int& pixels) noexcept
{
    const auto rounded = std::round (v);
    pixels = (int) rounded;
    return std::abs (v - rounded) < 0.001f;
}

// Released when the framework shuts down with the plug-in's module, as
// the decoded pictures are.
class Store : private juce::DeletedAtShutdown
{
public:
    ~Store() override { clearSingletonInstance(); }

    // The picture's area resampled at width x height, made when first asked for.
    juce::Image get (const juce::Image& picture, juce::Rectangle<int> source, int width, int height)
    {
        const juce::ScopedLock lock (storeLock);
        const Key key { picture.getPixelData(), source.getX(), source.getY(), source.getWidth(), source.getHeight(), width, height };
        auto found = kept.find (key);

        if (found == kept.end())
        {
            // In the picture's own format and type: an opaque picture stays
            // opaque, and copying it converts no pixel.
            juce::Image resampled (picture.getFormat(), width, height, true, *picture.getPixelData()->createType());

            {
                juce::Graphics g (resampled);
                g.drawImage (picture, 0, 0, width, height, source.getX(), source.getY(), source.getWidth(), source.getHeight());
            }

            bytes += bytesOf (resampled);
            found = kept.emplace (key, Kept { picture, resampled }).first;
            keepWithinBudget (found);
        }

        found->second.lastDrawn = ++draws;
        return found->second.resampled;
    }

    size_t keptBytes() const
    {
        const juce::ScopedLock lock (storeLock);
        return bytes;
    }

    void forgetAll()
    {
        const juce::ScopedLock lock (storeLock);
        kept.clear();
        bytes = 0;
    }

private:
    // The least recently drawn go until the rest fits, never the one just made.
    void keepWithinBudget (std::map<Key, Kept>::iterator justMade)
    {
        while (bytes > PixelPictures::budgetBytes && kept.size() > 1)
        {
            auto oldest = kept.end();

            for (auto it = kept.begin(); it != kept.end(); ++it)
                if (it != justMade && (oldest == kept.end() || it->second.lastDrawn < oldest->second.lastDrawn))
                    oldest = it;

            bytes -= bytesOf (oldest->second.resampled);
            kept.erase (oldest);
        }
    }

    juce::CriticalSection storeLock;
    std::map<Key, Kept> kept;
    size_t bytes = 0;
    uint64_t draws = 0;

public:
    JUCE_DECLARE_SINGLETON (Store, false)
};

JUCE_IMPLEMENT_SINGLETON (Store)

Store& store()
{
    return *Store::getInstance();
}
} // namespace

void PixelPictures::draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> destination,
                          juce::Rectangle<int> source)
{
    if (! picture.isValid() || destination.isEmpty() || source.isEmpty() || ! g.clipRegionIntersects (destination))
        return;

    const float pixelsPerPoint = g.getInternalContext().getPhysicalPixelScaleFactor();
    int x = 0, y = 0, width = 0, height = 0;
    const bool wholeDisplayPixels = wholePixels ((float) destination.getX() * pixelsPerPoint, x)
                                    && wholePixels ((float) destination.getY() * pixelsPerPoint, y)
                                    && wholePixels ((float) destination.getWidth() * pixelsPerPoint, width)
                                    && wholePixels ((float) destination.getHeight() * pixelsPerPoint, height);
    const bool ownSize = width == source.getWidth() && height == source.getHeight();

    // A destination that does not cover whole display pixels, one that holds
    // the picture's own pixels (drawing it is a copy already), an area
    // reaching past the picture (whose drawing leaves part of the destination
    // as it was), or a large picture, which a panel draws once and which
    // would cost more memory than it saves time.
    if (! wholeDisplayPixels || width <= 0 || height <= 0 || ownSize || ! picture.getBounds().contains (source)
        || (int64_t) width * height > maxKeptPixels)
    {
        g.drawImage (picture, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                     source.getX(), source.getY(), source.getWidth(), source.getHeight());
        return;
    }

    g.drawImageTransformed (store().get (picture, source, width, height),
                            juce::AffineTransform::scale (1.0f / pixelsPerPoint)
                                .translated ((float) destination.getX(), (float) destination.getY()));
}

size_t PixelPictures::keptBytes()
{
    return store().keptBytes();
}

void PixelPictures::forgetAll()
{
    store().forgetAll();
}

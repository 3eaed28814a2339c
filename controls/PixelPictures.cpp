#include "controls/PixelPictures.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <future>
#include <map>
#include <optional>
#include <tuple>

namespace
{
// One picture area at one size in display pixels.
struct Key
{
    const juce::ImagePixelData* picture;
    int sourceX, sourceY, sourceWidth, sourceHeight;
    int width, height;
    juce::uint32 background;   // ARGB of the colour it is kept over, 0 for none

    bool operator< (const Key& other) const noexcept
    {
        return std::tie (picture, sourceX, sourceY, sourceWidth, sourceHeight, width, height, background)
               < std::tie (other.picture, other.sourceX, other.sourceY, other.sourceWidth, other.sourceHeight, other.width,
                           other.height, other.background);
    }
};

// Where a picture area drawn over a destination lands in display pixels,
// when it can be copied from a resampled picture: a destination covering
// whole display pixels, of another size than the area, which lies inside
// the picture (an area reaching past it leaves part of the destination as
// it was).
std::optional<juce::Rectangle<int>> displayPixelsOf (const juce::Image& picture, juce::Rectangle<int> destination,
                                                     juce::Rectangle<int> source, float pixelsPerPoint)
{
    auto whole = [pixelsPerPoint] (int points, int& pixels)
    {
        const auto v = (float) points * pixelsPerPoint;
        const auto rounded = std::round (v);
        pixels = (int) rounded;
        return std::abs (v - rounded) < 0.001f;
    };

    int x = 0, y = 0, width = 0, height = 0;

    if (! (whole (destination.getX(), x) && whole (destination.getY(), y) && whole (destination.getWidth(), width)
           && whole (destination.getHeight(), height)))
        return std::nullopt;

    if (width <= 0 || height <= 0 || (width == source.getWidth() && height == source.getHeight())
        || ! picture.getBounds().contains (source))
        return std::nullopt;

    return juce::Rectangle<int> (x, y, width, height);
}

// The area resampled at width x height, as drawing it there gives it, over
// an opaque background colour or over nothing. In the picture's own format
// and type (opaque over a colour): an opaque picture stays opaque, and
// copying it converts no pixel. Any thread: the image is the caller's own.
juce::Image resample (const juce::Image& picture, juce::Rectangle<int> source, int width, int height, juce::Colour background)
{
    const bool over = background.isOpaque();
    juce::Image resampled (over ? juce::Image::RGB : picture.getFormat(), width, height, ! over, *picture.getPixelData()->createType());
    juce::Graphics g (resampled);

    if (over)
        g.fillAll (background);

    g.drawImage (picture, 0, 0, width, height, source.getX(), source.getY(), source.getWidth(), source.getHeight());
    return resampled;
}

struct Kept
{
    juce::Image picture;    // holds the picture, so that its pixel data, the key, is not reused
    std::shared_future<juce::Image> resampled;
    size_t bytes = 0;
    uint64_t lastDrawn = 0;
};

// Released when the framework shuts down with the plug-in's module, as
// the decoded pictures are (each resampling still under way first ends).
class Store : private juce::DeletedAtShutdown
{
public:
    ~Store() override { clearSingletonInstance(); }

    // The area resampled at width x height: made now when nobody made or
    // prepared it, unless it is larger than what is kept (then nothing).
    std::optional<juce::Image> get (const juce::Image& picture, juce::Rectangle<int> source, int width, int height,
                                    juce::Colour background)
    {
        std::shared_future<juce::Image> resampled;

        {
            const juce::ScopedLock lock (storeLock);
            const auto key = keyOf (picture, source, width, height, background);
            auto found = kept.find (key);

            if (found == kept.end())
            {
                if ((int64_t) width * height > PixelPictures::maxKeptPixels)
                    return std::nullopt;

                std::promise<juce::Image> now;
                now.set_value (resample (picture, source, width, height, background));
                found = keep (key, picture, now.get_future().share(), width, height);
            }

            found->second.lastDrawn = ++draws;
            resampled = found->second.resampled;
        }

        // Outside the lock: a resampling prepared on another thread may still be under way.
        return resampled.get();
    }

    // Starts the resampling on a thread of its own, unless it is kept or under way.
    void prepare (const juce::Image& picture, juce::Rectangle<int> source, int width, int height)
    {
        const juce::ScopedLock lock (storeLock);
        const auto key = keyOf (picture, source, width, height, {});

        if (kept.find (key) != kept.end())
            return;

        auto resampled = std::async (std::launch::async, [picture, source, width, height]
                                     { return resample (picture, source, width, height, {}); });
        keep (key, picture, resampled.share(), width, height)->second.lastDrawn = ++draws;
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
    static Key keyOf (const juce::Image& picture, juce::Rectangle<int> source, int width, int height, juce::Colour background)
    {
        return { picture.getPixelData(), source.getX(), source.getY(), source.getWidth(), source.getHeight(), width, height,
                 background.isOpaque() ? background.getARGB() : 0 };
    }

    // Under storeLock.
    std::map<Key, Kept>::iterator keep (const Key& key, const juce::Image& picture, std::shared_future<juce::Image> resampled,
                                        int width, int height)
    {
        const auto entryBytes = (size_t) width * (size_t) height * 4u;
        bytes += entryBytes;
        const auto made = kept.emplace (key, Kept { picture, std::move (resampled), entryBytes }).first;
        keepWithinBudget (made);
        return made;
    }

    // Under storeLock. The least recently drawn go until the rest fits,
    // never the one just made, nor one still being resampled (letting it
    // go would wait for it).
    void keepWithinBudget (std::map<Key, Kept>::iterator justMade)
    {
        while (bytes > PixelPictures::budgetBytes)
        {
            auto oldest = kept.end();

            for (auto it = kept.begin(); it != kept.end(); ++it)
                if (it != justMade && it->second.resampled.wait_for (std::chrono::seconds (0)) == std::future_status::ready
                    && (oldest == kept.end() || it->second.lastDrawn < oldest->second.lastDrawn))
                    oldest = it;

            if (oldest == kept.end())
                return;

            bytes -= oldest->second.bytes;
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
    drawOver (g, {}, picture, destination, source);
}

void PixelPictures::drawOver (juce::Graphics& g, juce::Colour background, const juce::Image& picture,
                              juce::Rectangle<int> destination, juce::Rectangle<int> source)
{
    if (! picture.isValid() || destination.isEmpty() || source.isEmpty() || ! g.clipRegionIntersects (destination))
        return;

    const float pixelsPerPoint = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (const auto pixels = displayPixelsOf (picture, destination, source, pixelsPerPoint))
    {
        if (const auto resampled = store().get (picture, source, pixels->getWidth(), pixels->getHeight(), background))
        {
            g.drawImageTransformed (*resampled, juce::AffineTransform::scale (1.0f / pixelsPerPoint)
                                                    .translated ((float) destination.getX(), (float) destination.getY()));
            return;
        }
    }

    g.drawImage (picture, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight());
}

void PixelPictures::prepare (const juce::Image& picture, juce::Rectangle<int> destination, juce::Rectangle<int> source,
                             float pixelsPerPoint)
{
    if (! picture.isValid() || destination.isEmpty() || source.isEmpty())
        return;

    if (const auto pixels = displayPixelsOf (picture, destination, source, pixelsPerPoint))
        store().prepare (picture, source, pixels->getWidth(), pixels->getHeight());
}

size_t PixelPictures::keptBytes()
{
    return store().keptBytes();
}

void PixelPictures::forgetAll()
{
    store().forgetAll();
}

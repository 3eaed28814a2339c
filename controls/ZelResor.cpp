#include "controls/ZelResor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

// The embedded artwork; declared here because the shared code cannot include
// the generated header. Only this file refers to it, so a tool that links the
// shared code without the artwork never needs it.
namespace BinaryData
{
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}

const char* ZelResor::getPictureData (const PictureSpec& picture, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;
    const auto resourceName = juce::String (picture.name) + "_png";
    return BinaryData::getNamedResource (resourceName.toRawUTF8(), dataSizeInBytes);
}

const char* ZelResor::getBandData (const PictureSpec& picture, int band, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;
    const auto resourceName = juce::String (picture.name) + juce::String (band) + "_rgbz";
    return BinaryData::getNamedResource (resourceName.toRawUTF8(), dataSizeInBytes);
}

namespace
{
    // One row of RGB bytes written as pixels of the image's own layout: the
    // platform's image type may make an RGB image ARGB, four bytes a pixel in
    // another byte order, and its pixel types know the order it uses.
    template <typename Pixel>
    void writeRow (juce::uint8* line, int pixelStride, const juce::uint8* rgb, int width)
    {
        for (int x = 0; x < width; ++x, line += pixelStride, rgb += 3)
            reinterpret_cast<Pixel*> (line)->setARGB (0xff, rgb[0], rgb[1], rgb[2]);
    }

    using RowWriter = void (*) (juce::uint8*, int, const juce::uint8*, int);

    RowWriter rowWriterFor (juce::Image::PixelFormat format)
    {
        switch (format)
        {
            case juce::Image::RGB:            return writeRow<juce::PixelRGB>;
            case juce::Image::ARGB:           return writeRow<juce::PixelARGB>;
            case juce::Image::SingleChannel:
            case juce::Image::UnknownFormat:
            default:                          return nullptr;
        }
    }

    // Inflates one band of a picture stored in bands straight into its rows
    // of the image; false when its data is missing or ends early.
    bool decodeBand (const PictureSpec& picture, int band, const juce::Image::BitmapData& pixels)
    {
        int size = 0;
        const char* data = ZelResor::getBandData (picture, band, size);
        const auto writeRowOfPixels = rowWriterFor (pixels.pixelFormat);

        if (data == nullptr || size <= 0 || writeRowOfPixels == nullptr)
            return false;

        juce::MemoryInputStream compressed (data, (size_t) size, false);
        juce::GZIPDecompressorInputStream rows (compressed);
        const int rowBytes = picture.width * 3;
        juce::HeapBlock<juce::uint8> row ((size_t) rowBytes);

        for (int y = Artwork::firstRowOfBand (picture, band); y < Artwork::firstRowOfBand (picture, band + 1); ++y)
        {
            if (rows.read (row, rowBytes) != rowBytes)
                return false;

            writeRowOfPixels (pixels.getLinePointer (y), pixels.pixelStride, row, picture.width);
        }

        return true;
    }

    // Most of what decoding a large picture costs in a fresh process is the
    // first touch of memory it has never used, which one thread pays page by
    // page; decoding the PNG also fills a buffer larger than the image first.
    // Bands inflate straight into their rows of the one image, each on a
    // thread of its own, and touch nothing else that large.
    juce::Image decodeInBands (const PictureSpec& picture, const juce::ImageType& imageType)
    {
        juce::Image image (juce::Image::RGB, picture.width, picture.height, false, imageType);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        std::atomic<bool> whole { true };
        std::vector<std::thread> otherBands;

        for (int band = 1; band < picture.rowBands; ++band)
            otherBands.emplace_back ([&picture, &pixels, &whole, band]
            {
                if (! decodeBand (picture, band, pixels))
                    whole = false;
            });

        if (! decodeBand (picture, 0, pixels))
            whole = false;

        for (auto& thread : otherBands)
            thread.join();

        return whole ? image : juce::Image();
    }
}

namespace
{
    juce::Image decodePng (const PictureSpec& picture)
    {
        int size = 0;

        if (const char* data = ZelResor::getPictureData (picture, size); data != nullptr && size > 0)
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);

        return {};
    }
}

juce::Image ZelResor::decodePicture (const PictureSpec& picture)
{
    return picture.rowBands > 0 ? decodeInBands (picture, juce::NativeImageType()) : decodePng (picture);
}

juce::Image ZelResor::decodePicture (const PictureSpec& picture, const juce::ImageType& imageType)
{
    return picture.rowBands > 0 ? decodeInBands (picture, imageType) : imageType.convert (decodePng (picture));
}

namespace
{
    // The pictures a ZelResor holds, which every widget waits for when the
    // first of them is built.
    constexpr const PictureSpec* widgetPictures[] = {
        &Artwork::knobStrip, &Artwork::rotaryStrip, &Artwork::switchRedHorizontal, &Artwork::switchRedVertical,
        &Artwork::switchBlueHorizontal, &Artwork::switchWhiteHorizontal, &Artwork::stepButton, &Artwork::valueBoxBody,
        &Artwork::valueBoxCap, &Artwork::bankButton, &Artwork::ledStrip, &Artwork::lcdDisplay, &Artwork::midiLed,
    };

    // Every picture decoded once and kept until the framework shuts down
    // with the plug-in's module: opening the window again decodes nothing,
    // however long it stayed closed. The framework's own image cache would
    // drop a picture a few seconds after the last window let go of it, and
    // its timer must be stopped on the message thread, which a host that
    // unloads the plug-in from another thread does not give it; so the
    // plug-in never uses that cache. Releasing decoded images needs no
    // particular thread.
    //
    // The first window asks for nearly every picture at once, and decoding
    // them one after another is most of what its first opening costs; so the
    // store decodes the artwork table side by side on a few threads of its
    // own as soon as it exists, and a caller waits only for the picture it
    // asks for, while the window goes on loading its face. The skin's full
    // picture and copies are left to the panel, which needs one of them.
    //
    // Pictures are known by name: the table's entries and their copies in
    // Artwork::all are the same pictures.
    class PictureStore : private juce::DeletedAtShutdown
    {
    public:
        PictureStore()
        {
            for (const auto& picture : Artwork::all)
            {
                int size = 0;

                if (isPanelSkin (picture))
                    continue;

                if (const char* data = ZelResor::getPictureData (picture, size); data != nullptr && size > 0)
                    pending.push_back ({ &picture, size, {} });
            }

            // What every widget holds (the set ZelResor keeps) first, since the
            // window's first widget waits for it while the face loads; then
            // the largest first, so the longest decoding starts early.
            std::sort (pending.begin(), pending.end(), [] (const Pending& a, const Pending& b)
            {
                const bool aFirst = isWidgetPicture (*a.picture), bFirst = isWidgetPicture (*b.picture);
                return aFirst != bFirst ? aFirst : a.size > b.size;
            });

            for (auto& entry : pending)
                decoded.push_back ({ entry.picture->name, entry.promise.get_future().share() });

            claimed = std::make_unique<std::atomic<bool>[]> (pending.size());

            const auto threads = juce::jlimit (1, 4, (int) std::thread::hardware_concurrency() - 1);

            for (int i = 0; i < threads; ++i)
                decoders.emplace_back ([this] { decodePending(); });
        }

        ~PictureStore() override
        {
            for (auto& decoder : decoders)
                decoder.join();

            for (auto& decoder : laterDecoders)
                decoder.join();

            clearSingletonInstance();
        }

        bool has (const PictureSpec& picture)
        {
            const juce::ScopedLock lock (storeLock);
            return find (picture) != nullptr;
        }

        // A decoding of its own for a picture nobody has asked for yet.
        void decodeInBackground (const PictureSpec& picture)
        {
            const juce::ScopedLock lock (storeLock);

            if (find (picture) != nullptr)
                return;

            std::promise<juce::Image> promise;
            decoded.push_back ({ picture.name, promise.get_future().share() });
            laterDecoders.emplace_back ([picture, promise = std::move (promise)]() mutable
            {
                promise.set_value (ZelResor::decodePicture (picture));
            });
        }

        juce::Image get (const PictureSpec& picture)
        {
            // A picture still waiting for a decoder is decoded by the caller
            // at once: the window asks for its pictures in the order it
            // builds itself, which is not the order the decoders take them in.
            for (size_t n = 0; n < pending.size(); ++n)
                if (std::strcmp (pending[n].picture->name, picture.name) == 0 && claim (n))
                    pending[n].promise.set_value (ZelResor::decodePicture (*pending[n].picture));

            std::shared_future<juce::Image> image;

            {
                const juce::ScopedLock lock (storeLock);

                if (const auto* entry = find (picture))
                {
                    image = entry->image;
                }
                else
                {
                    std::promise<juce::Image> now;
                    now.set_value (ZelResor::decodePicture (picture));
                    image = now.get_future().share();
                    decoded.push_back ({ picture.name, image });
                }
            }

            return image.get();
        }

        JUCE_DECLARE_SINGLETON (PictureStore, false)

    private:
        struct Pending
        {
            const PictureSpec* picture;
            int size;
            std::promise<juce::Image> promise;
        };

        struct Entry
        {
            const char* name;
            std::shared_future<juce::Image> image;
        };

        // Under storeLock.
        const Entry* find (const PictureSpec& picture) const
        {
            const auto entry = std::find_if (decoded.begin(), decoded.end(),
                                             [&picture] (const Entry& e) { return std::strcmp (e.name, picture.name) == 0; });
            return entry != decoded.end() ? &*entry : nullptr;
        }

        // Whether the calling thread is the first to take entry n of pending.
        bool claim (size_t n) noexcept
        {
            return ! claimed[n].exchange (true);
        }

        void decodePending()
        {
            for (size_t n = 0; n < pending.size(); ++n)
                if (claim (n))
                    pending[n].promise.set_value (ZelResor::decodePicture (*pending[n].picture));
        }

        static bool isWidgetPicture (const PictureSpec& picture)
        {
            return std::any_of (std::begin (widgetPictures), std::end (widgetPictures),
                                [&picture] (const PictureSpec* p) { return std::strcmp (picture.name, p->name) == 0; });
        }

        static bool isPanelSkin (const PictureSpec& picture)
        {
            auto named = [&picture] (const PictureSpec& other) { return std::strcmp (picture.name, other.name) == 0; };
            return named (Artwork::panelSkin)
                   || std::any_of (std::begin (Artwork::panelSkinCopies), std::end (Artwork::panelSkinCopies), named)
                   || std::any_of (std::begin (Artwork::panelSkinCopiesAtTwoPixelsPerPoint),
                                   std::end (Artwork::panelSkinCopiesAtTwoPixelsPerPoint), named);
        }

        juce::CriticalSection storeLock;
        std::vector<Entry> decoded;
        std::vector<std::thread> laterDecoders;   // under storeLock

        // Filled before the decoders start and never resized while they run;
        // each entry is decoded by whichever thread claims it first.
        std::vector<Pending> pending;
        std::unique_ptr<std::atomic<bool>[]> claimed;
        std::vector<std::thread> decoders;
    };

    JUCE_IMPLEMENT_SINGLETON (PictureStore)
}

juce::Image ZelResor::getPicture (const PictureSpec& picture)
{
    return PictureStore::getInstance()->get (picture);
}

void ZelResor::startDecoding()
{
    PictureStore::getInstance();
}

void ZelResor::startDecoding (const PictureSpec& picture)
{
    PictureStore::getInstance()->decodeInBackground (picture);
}

bool ZelResor::isDecodingOrDecoded (const PictureSpec& picture)
{
    return PictureStore::getInstance()->has (picture);
}

ZelResor::ZelResor()
    : knobStrip (getPicture (Artwork::knobStrip)),
      rotaryStrip (getPicture (Artwork::rotaryStrip)),
      switchRedHorizontal (getPicture (Artwork::switchRedHorizontal)),
      switchRedVertical (getPicture (Artwork::switchRedVertical)),
      switchBlueHorizontal (getPicture (Artwork::switchBlueHorizontal)),
      switchWhiteHorizontal (getPicture (Artwork::switchWhiteHorizontal)),
      stepButton (getPicture (Artwork::stepButton)),
      valueBoxBody (getPicture (Artwork::valueBoxBody)),
      valueBoxCap (getPicture (Artwork::valueBoxCap)),
      bankButton (getPicture (Artwork::bankButton)),
      ledStrip (getPicture (Artwork::ledStrip)),
      lcdDisplay (getPicture (Artwork::lcdDisplay)),
      midiLed (getPicture (Artwork::midiLed))
{
}

#include "controls/ZelResor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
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

namespace
{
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
                    pending.push_back ({ data, size, {} });
            }

            // The largest first (the skin), so the longest decoding starts at once.
            std::sort (pending.begin(), pending.end(), [] (const Pending& a, const Pending& b) { return a.size > b.size; });

            for (auto& entry : pending)
                decoded.push_back ({ entry.data, entry.promise.get_future().share() });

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

        bool has (const char* data)
        {
            const juce::ScopedLock lock (storeLock);
            return holds (data);
        }

        // A decoding of its own for a picture nobody has asked for yet.
        void decodeInBackground (const char* data, int size)
        {
            const juce::ScopedLock lock (storeLock);

            if (holds (data))
                return;

            std::promise<juce::Image> promise;
            decoded.push_back ({ data, promise.get_future().share() });
            laterDecoders.emplace_back ([data, size, promise = std::move (promise)]() mutable
            {
                promise.set_value (juce::ImageFileFormat::loadFrom (data, (size_t) size));
            });
        }

        juce::Image get (const char* data, int size)
        {
            std::shared_future<juce::Image> image;

            {
                const juce::ScopedLock lock (storeLock);

                for (const auto& entry : decoded)
                    if (entry.data == data)
                        image = entry.image;

                if (! image.valid())
                {
                    std::promise<juce::Image> now;
                    now.set_value (juce::ImageFileFormat::loadFrom (data, (size_t) size));
                    image = now.get_future().share();
                    decoded.push_back ({ data, image });
                }
            }

            return image.get();
        }

        JUCE_DECLARE_SINGLETON (PictureStore, false)

    private:
        struct Pending
        {
            const char* data;
            int size;
            std::promise<juce::Image> promise;
        };

        struct Entry
        {
            const char* data;
            std::shared_future<juce::Image> image;
        };

        // Under storeLock.
        bool holds (const char* data) const
        {
            return std::any_of (decoded.begin(), decoded.end(), [data] (const Entry& entry) { return entry.data == data; });
        }

        void decodePending()
        {
            for (size_t next; (next = nextPending++) < pending.size();)
            {
                auto& entry = pending[next];
                entry.promise.set_value (juce::ImageFileFormat::loadFrom (entry.data, (size_t) entry.size));
            }
        }

        static bool isPanelSkin (const PictureSpec& picture)
        {
            auto named = [&picture] (const PictureSpec& other) { return std::strcmp (picture.name, other.name) == 0; };
            return named (Artwork::panelSkin) || std::any_of (std::begin (Artwork::panelSkinCopies), std::end (Artwork::panelSkinCopies), named);
        }

        juce::CriticalSection storeLock;
        std::vector<Entry> decoded;
        std::vector<std::thread> laterDecoders;   // under storeLock

        // Filled before the decoders start and never resized while they run.
        std::vector<Pending> pending;
        std::atomic<size_t> nextPending { 0 };
        std::vector<std::thread> decoders;
    };

    JUCE_IMPLEMENT_SINGLETON (PictureStore)
}

juce::Image ZelResor::getPicture (const PictureSpec& picture)
{
    int size = 0;

    if (const char* data = getPictureData (picture, size); data != nullptr && size > 0)
        return PictureStore::getInstance()->get (data, size);

    return {};
}

void ZelResor::startDecoding()
{
    PictureStore::getInstance();
}

void ZelResor::startDecoding (const PictureSpec& picture)
{
    int size = 0;

    if (const char* data = getPictureData (picture, size); data != nullptr && size > 0)
        PictureStore::getInstance()->decodeInBackground (data, size);
}

bool ZelResor::isDecodingOrDecoded (const PictureSpec& picture)
{
    int size = 0;
    const char* data = getPictureData (picture, size);
    return data != nullptr && size > 0 && PictureStore::getInstance()->has (data);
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

#include "controls/ZelResor.h"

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
    class PictureStore : private juce::DeletedAtShutdown
    {
    public:
        ~PictureStore() override { clearSingletonInstance(); }

        juce::Image get (const char* data, int size)
        {
            const juce::ScopedLock lock (storeLock);

            for (const auto& entry : decoded)
                if (entry.data == data)
                    return entry.image;

            auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);

            if (image.isValid())
                decoded.push_back ({ data, image });

            return image;
        }

        JUCE_DECLARE_SINGLETON (PictureStore, false)

    private:
        struct Entry
        {
            const char* data;
            juce::Image image;
        };

        juce::CriticalSection storeLock;
        std::vector<Entry> decoded;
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

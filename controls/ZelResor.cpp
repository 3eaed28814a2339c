#include "controls/ZelResor.h"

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

juce::Image ZelResor::getPicture (const PictureSpec& picture)
{
    int size = 0;

    if (const char* data = getPictureData (picture, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);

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

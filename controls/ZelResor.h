#pragma once

#include "controls/ArtworkTable.h"
#include "controls/QuilloLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The shared widget images. One set lives while any widget holds it (widgets
// keep a juce::SharedResourcePointer<ZelResor>); every picture is decoded once
// in the plug-in's life and shared by all widgets and all windows, so neither
// painting nor opening the window again decodes. Holding the set also keeps the embedded "Arial" face in use
// (QuilloLookAndFeel), so every widget's text has the width the layout expects.
class ZelResor
{
public:
    ZelResor();

    // Any thread. A picture of the artwork table, decoded once and kept
    // until the framework shuts down; an invalid image when the embedded data
    // has no such picture.
    static juce::Image getPicture (const PictureSpec& picture);

    // Any thread. Starts decoding every picture of the artwork table that a
    // window may show at once in the background, once in the plug-in's life;
    // getPicture then waits only for the picture it asks for. The front
    // panel's skin is left out (its full picture and its copies, of which a
    // window shows one): each decodes when it is asked for.
    static void startDecoding();

    // Any thread. Starts decoding one picture in the background, unless it
    // is decoded or decoding already.
    static void startDecoding (const PictureSpec& picture);

    // Any thread. Whether the picture is decoded or decoding: a getPicture
    // then waits at most for the rest of that decoding and never decodes it again.
    static bool isDecodingOrDecoded (const PictureSpec& picture);

    // Any thread. Decodes a picture from its embedded data, every time it is
    // called (getPicture decodes each picture once); an invalid image when
    // the data is missing or damaged. A picture stored in bands decodes them
    // side by side, each on a thread of its own, into one image made by the
    // platform's own image type.
    static juce::Image decodePicture (const PictureSpec& picture);

    // The same into an image made by another image type, whatever pixel
    // format that type gives it (a PNG picture is converted to that type).
    static juce::Image decodePicture (const PictureSpec& picture, const juce::ImageType& imageType);

    // The raw embedded PNG data of a picture; nullptr when there is none.
    static const char* getPictureData (const PictureSpec& picture, int& dataSizeInBytes);

    // The embedded data of one band of a picture stored in bands; nullptr
    // when there is none.
    static const char* getBandData (const PictureSpec& picture, int band, int& dataSizeInBytes);

private:
    // Initialised first, in this order: the pictures start decoding, then
    // the face loads while they do, then the members below wait for theirs.
    static bool decodingStarted() { startDecoding(); return true; }
    bool pictureDecoding = decodingStarted();
    QuilloLookAndFeel::ScopedDefault fontHook;

public:
    juce::Image knobStrip, rotaryStrip;
    juce::Image switchRedHorizontal, switchRedVertical, switchBlueHorizontal, switchWhiteHorizontal;
    juce::Image stepButton, valueBoxBody, valueBoxCap;
    juce::Image bankButton, ledStrip;
    juce::Image lcdDisplay, midiLed;

private:
    JUCE_DECLARE_NON_COPYABLE (ZelResor)
};

#include "ControlTestHelpers.h"

#include "controls/ArtworkTable.h"
#include "controls/EditorPanel.h"
#include "controls/FontFaceTable.h"
#include "controls/KeyBrd.h"
#include "controls/QuilloLookAndFeel.h"
#include "controls/ZelResor.h"

#include <gtest/gtest.h>


// The embedded font files; declared here because the tests cannot include the
// generated header.
namespace QuilloFontData
{
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}

namespace
{
    // The embedded data of a picture: its PNG, or its first band.
    const char* embeddedData (const PictureSpec& picture)
    {
        int size = 0;
        return picture.rowBands > 0 ? ZelResor::getBandData (picture, 0, size) : ZelResor::getPictureData (picture, size);
    }
}

TEST (Artwork, everyPictureIsEmbeddedAtItsStatedSize)
{
    for (const auto& picture : Artwork::all)
    {
        int size = 0;

        if (picture.rowBands == 0)
        {
            ASSERT_NE (ZelResor::getPictureData (picture, size), nullptr) << picture.name;
        }

        for (int band = 0; band < picture.rowBands; ++band)
            ASSERT_NE (ZelResor::getBandData (picture, band, size), nullptr) << picture.name << " band " << band;

        // The bands are all there is: no band follows the last one.
        ASSERT_EQ (ZelResor::getBandData (picture, picture.rowBands, size), nullptr) << picture.name;

        const auto image = ZelResor::getPicture (picture);
        ASSERT_TRUE (image.isValid()) << picture.name;
        EXPECT_EQ (image.getWidth(), picture.width) << picture.name;
        EXPECT_EQ (image.getHeight(), picture.height) << picture.name;

        // Whatever format the platform gives the image, a picture stored
        // without alpha covers whatever it is drawn over.
        for (int y = 0; y < image.getHeight() && ! picture.hasAlpha; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 255) << picture.name << " at " << x << ", " << y;
    }
}

TEST (Artwork, stripsHaveAPictureInEveryFrame)
{
    for (const auto& picture : Artwork::all)
    {
        if (picture.frameCount == 1)
            continue;

        const auto image = ZelResor::getPicture (picture);

        for (int frame = 0; frame < picture.frameCount; ++frame)
        {
            const int width = juce::jmin (picture.frameWidth, picture.width - picture.frameStride * frame);
            const auto part = image.getClippedImage ({ picture.frameStride * frame, 0, width, picture.height });
            EXPECT_GT (ControlTest::paintedPixels (part), picture.height) << picture.name << " frame " << frame;
        }
    }
}

TEST (Artwork, eachSkinCopyHoldsTheFullSkinAsThePanelDrawsItAtThatSize)
{
    const auto fullSkin = ZelResor::getPicture (Artwork::panelSkin);
    ASSERT_TRUE (fullSkin.isValid());

    struct Copy
    {
        const PictureSpec& picture;
        int pixelsPerPoint;
    };

    std::vector<Copy> copies;

    for (const auto& copy : Artwork::panelSkinCopies)
        copies.push_back ({ copy, 1 });

    for (const auto& copy : Artwork::panelSkinCopiesAtTwoPixelsPerPoint)
        copies.push_back ({ copy, 2 });

    for (const auto& [copy, pixelsPerPoint] : copies)
    {
        const auto picture = ZelResor::getPicture (copy);
        ASSERT_TRUE (picture.isValid()) << copy.name;

        // The panel at the copy's size in points, drawn at the display's pixels.
        juce::Image drawn (juce::Image::RGB, copy.width, copy.height, true);
        {
            juce::Graphics g (drawn);
            EditorPanel::drawFullSkinAtPixels (g, fullSkin, copy.width / pixelsPerPoint, copy.height / pixelsPerPoint,
                                               (float) pixelsPerPoint);
        }

        const juce::Image::BitmapData expected (drawn, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData actual (picture, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < copy.height; ++y)
            for (int x = 0; x < copy.width; ++x)
                ASSERT_EQ (actual.getPixelColour (x, y), expected.getPixelColour (x, y)) << copy.name << " at " << x << ", " << y;
    }
}

namespace
{
    struct ImageKind
    {
        const char* what;
        const juce::ImageType& type;
    };

    void PrintTo (const ImageKind& kind, std::ostream* out) { *out << kind.what; }

    const juce::NativeImageType platformImages;
    const ControlTest::RgbAsArgbImageType argbImages;

    const ImageKind imageKinds[] = {
        { "inThePlatformsImages", platformImages },
        { "inArgbImages", argbImages },
    };

    class PictureInImages : public ::testing::TestWithParam<ImageKind> {};
}

// A picture stored in bands (the full skin), put together from its bands,
// holds every pixel the artwork tool drew, which it also writes whole, in an
// image of whatever format the image type makes.
TEST_P (PictureInImages, aPictureStoredInBandsHoldsThePixelsTheToolDrew)
{
    for (const auto& picture : Artwork::all)
    {
        if (picture.rowBands == 0)
            continue;

        const auto drawn = juce::ImageFileFormat::loadFrom (juce::File (QUILLO_ARTWORK_DIR).getChildFile (juce::String (picture.name) + ".png"));
        const auto decoded = ZelResor::decodePicture (picture, GetParam().type);
        ASSERT_TRUE (drawn.isValid()) << picture.name << ".png is missing from " << QUILLO_ARTWORK_DIR;
        ASSERT_TRUE (decoded.isValid()) << picture.name;
        ASSERT_EQ (decoded.getBounds(), drawn.getBounds()) << picture.name;

        const auto difference = ControlTest::firstDifference (decoded, drawn);
        EXPECT_FALSE (difference.has_value()) << picture.name << " differs at " << difference->toString();
    }
}

INSTANTIATE_TEST_SUITE_P (Artwork, PictureInImages, ::testing::ValuesIn (imageKinds),
                          [] (const ::testing::TestParamInfo<ImageKind>& info) { return std::string (info.param.what); });

TEST (Artwork, picturesAreDecodedOnceAndShared)
{
    juce::SharedResourcePointer<ZelResor> one;
    const auto again = ZelResor::getPicture (Artwork::knobStrip);
    EXPECT_EQ (one->knobStrip.getPixelData(), again.getPixelData());
}

TEST (Artwork, picturesOutliveEveryWindowAndStayOutOfTheFrameworksCache)
{
    // Decoded while a window holds the pictures ...
    const void* skinPixels = nullptr;
    {
        juce::SharedResourcePointer<ZelResor> window;
        skinPixels = ZelResor::getPicture (Artwork::panelSkin).getPixelData();
    }

    // ... and still decoded once every window let go of them.
    EXPECT_EQ (ZelResor::getPicture (Artwork::panelSkin).getPixelData(), skinPixels);

    // The framework's image cache, whose timer a host's unload could stop
    // from the wrong thread, never holds one of them.
    for (const auto& picture : Artwork::all)
    {
        const char* data = embeddedData (picture);
        ASSERT_NE (data, nullptr) << picture.name;
        EXPECT_TRUE (ZelResor::getPicture (picture).isValid()) << picture.name;
        EXPECT_TRUE (juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) data).isNull()) << picture.name;
    }
}

TEST (Artwork, theKeyShadowDarkensOnlyThePiano)
{
    const auto shadow = ZelResor::getPicture (Artwork::keyShadow);
    ASSERT_TRUE (shadow.isValid());
    const auto& at = KeyBrd::keyShadowBounds;
    const auto& piano = KeyBrd::pianoBounds;

    for (int x = 0; x < shadow.getWidth(); ++x)
    {
        const bool overPiano = at.x + x >= piano.x && at.x + x < piano.x + piano.w;

        for (int y : { 0, 10, 40 })
        {
            if (overPiano)
                EXPECT_GT (shadow.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
            else
                ASSERT_EQ (shadow.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
        }
    }
}

TEST (Artwork, arialIsDrawnInTheEmbeddedFace)
{
    juce::SharedResourcePointer<ZelResor> holdsTheHook;

    const juce::Font arial ("Arial", 20.0f, juce::Font::plain);
    const juce::Font bold ("Arial", 20.0f, juce::Font::bold);
    EXPECT_EQ (arial.getTypefacePtr()->getName(), "Liberation Sans");
    EXPECT_EQ (bold.getTypefacePtr()->getName(), "Liberation Sans");
    EXPECT_EQ (bold.getTypefacePtr()->getStyle(), "Bold");

    // Arial's advance widths (in units of 2048 per em) for "LFO Rate" add up
    // to 8878; the framework's font height spans ascent plus descent, 2288
    // units in this face. The width so follows from the metrics alone,
    // whatever else the machine has installed.
    EXPECT_NEAR (arial.getStringWidthFloat ("LFO Rate"), 8878.0f / 2288.0f * 20.0f, 0.01f);
}

namespace
{
    const char* fontFile (bool bold, int& size)
    {
        return QuilloFontData::getNamedResource ((bold ? FontFaceTable::bold : FontFaceTable::regular).fontResource, size);
    }
}

TEST (Artwork, theEmbeddedFaceDrawsTheFontFilesGlyphsWithItsAdvancesAndKerning)
{
    QuilloLookAndFeel look;

    // Letters, figures and signs, accented letters, the ellipsis a clipped
    // text ends in, and a character the font does not map.
    juce::String characters;

    for (juce::juce_wchar c = 0x20; c < 0x17f; ++c)
        if (c < 0x7f || c >= 0xa0)
            characters += juce::String::charToString (c);

    characters += juce::String::charToString (0x2026);
    characters += juce::String::charToString (0x4e2d);

    for (const bool bold : { false, true })
    {
        int size = 0;
        const char* data = fontFile (bold, size);
        ASSERT_NE (data, nullptr);
        const auto fromFile = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        const auto embedded = look.getEmbeddedSans (bold);
        ASSERT_NE (embedded, nullptr);
        EXPECT_EQ (embedded->getName(), fromFile->getName());
        EXPECT_EQ (embedded->getStyle(), fromFile->getStyle());
        EXPECT_EQ (embedded->getAscent(), fromFile->getAscent());

        for (auto c : characters)
        {
            const auto text = juce::String::charToString (c);
            juce::Path fileOutline, embeddedOutline;
            fromFile->getOutlineForGlyph ((int) c, fileOutline);
            embedded->getOutlineForGlyph ((int) c, embeddedOutline);
            EXPECT_TRUE (fileOutline == embeddedOutline) << (int) c << (bold ? " bold" : "");
            EXPECT_EQ (embedded->getStringWidth (text), fromFile->getStringWidth (text)) << (int) c << (bold ? " bold" : "");
        }

        // Kerned pairs and whole captions come out the same width.
        for (const auto* text : { "AV", "To", "Ty", "LT", "P.", "Filter Env Amt", "Talisar Quillo ", "Osc 3-1 FM" })
            EXPECT_EQ (embedded->getStringWidth (text), fromFile->getStringWidth (text)) << text << (bold ? " bold" : "");
    }
}

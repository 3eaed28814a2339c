#include "ControlTestHelpers.h"

#include "controls/EditorPanel.h"
#include "controls/ZelResor.h"
#include "data/WordRanges.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using R = juce::Rectangle<int>;

    // The panel as the editor builds it, laid out at a scale.
    struct Panel
    {
        explicit Panel (float scale)
        {
            panel.SetInitial();
            panel.setBounds (0, 23, (int) (1505.0f * scale), (int) (444.0f * scale));
            panel.ScaleMe (scale);
            panel.setVisible (true);
        }

        EditorPanel panel;
    };

    R rectOf (const ControlRect& r) { return { r.x, r.y, r.w, r.h }; }

    bool isWood (juce::Colour c) { return (int) c.getRed() - (int) c.getBlue() > 20; }
}

TEST (EditorPanel, atScaleOneEveryShownControlLiesOnItsTableRectangle)
{
    Panel p (1.0f);

    for (const auto& row : FrontPanelTable::controls)
    {
        SCOPED_TRACE (row.id);
        const auto& c = *p.panel.controls[row.id];
        EXPECT_EQ (c.paramId, row.id);
        EXPECT_EQ (c.isVisible(), row.state == ControlState::shown);

        if (row.state != ControlState::shown)
            continue;

        EXPECT_EQ (c.getBounds(), rectOf (row.bounds));
        EXPECT_EQ (c.controlType, row.controlType);
        EXPECT_EQ (c.displayCode, row.displayCode);
        EXPECT_EQ (c.minValue, WordRanges::forWord (row.id).minValue);
        EXPECT_EQ (c.maxValue, WordRanges::forWord (row.id).maxValue);
        EXPECT_EQ (c.valueRange, c.maxValue - c.minValue);
        EXPECT_EQ (c.baseSize.width, row.bounds.w);
        EXPECT_EQ (c.baseSize.height, row.bounds.h);
    }

    EXPECT_EQ (p.panel.fineTune->getBounds(), R (60, 274, 44, 55));
    EXPECT_EQ (p.panel.lcd->getBounds(), R (703, 62, 123, 68));
    EXPECT_EQ (p.panel.midiLed->getBounds(), R (864, 93, 8, 8));
    EXPECT_EQ (p.panel.touchSurface->getBounds(), R (647, 234, 241, 172));
    EXPECT_EQ (p.panel.touchReadout->getBounds(), R (647, 406, 241, 14));
}

TEST (EditorPanel, scaledLayoutTruncatesEveryValueSeparately)
{
    Panel half (0.5f);
    EXPECT_EQ (half.panel.controls[17]->getBounds(), R (24, 33, 33, 33));
    EXPECT_EQ (half.panel.lcd->getBounds(), R (351, 31, 61, 34));
    EXPECT_EQ (half.panel.touchReadout->getBounds(), R (323, 203, 120, 7));
    EXPECT_EQ (half.panel.touchSurface->getBounds(), R (323, 117, 120, 86));
    EXPECT_FLOAT_EQ (half.panel.touchSurface->surfaceSize.x, 120.5f);
    EXPECT_FLOAT_EQ (half.panel.touchSurface->crossSize, 10.0f);
    EXPECT_FLOAT_EQ (half.panel.controls[17]->scale, 0.5f);
    EXPECT_FLOAT_EQ (half.panel.lcd->scale, 0.5f);

    // The read-out's cells follow the scale with its font, so all four
    // stay inside it.
    EXPECT_EQ (half.panel.touchReadout->bounds, R (323, 203, 120, 7));
    EXPECT_FLOAT_EQ (half.panel.touchReadout->scale, 0.5f);
    EXPECT_FLOAT_EQ (half.panel.touchReadout->fontSize, 12.0f);

    // The MIDI dot keeps its size; only its place follows the scale.
    for (float scale : { 0.5f, 0.65f, 1.3f })
    {
        Panel p (scale);
        EXPECT_EQ (p.panel.midiLed->getBounds(), R ((int) (864.0f * scale), (int) (93.0f * scale), 8, 8)) << scale;
    }

    // Laying out again at 1.0 restores the table rectangles exactly.
    half.panel.ScaleMe (1.0f);
    EXPECT_EQ (half.panel.controls[66]->getBounds(), R (1286, 382, 70, 44));
}

TEST (EditorPanel, holdsOneHundredAndTwelveControlsInIdOrder)
{
    Panel p (1.0f);
    ASSERT_EQ (p.panel.controls.size(), FrontPanelTable::controlCount);

    for (int id = 0; id < p.panel.controls.size(); ++id)
    {
        EXPECT_EQ (p.panel.controls[id]->paramId, id);
        EXPECT_EQ (p.panel.control (id), p.panel.controls[id]);
        EXPECT_EQ (p.panel.controls[id]->getParentComponent(), &p.panel);
        EXPECT_EQ (p.panel.controls[id]->isVisible(), id >= 17 && id <= 66) << id;
    }

    // "Osc 3 Freq" names two controls, the knob 22 and the switch 59.
    EXPECT_EQ (p.panel.controls[22]->name, "Osc 3 Freq");
    EXPECT_EQ (p.panel.controls[59]->name, "Osc 3 Freq");
    EXPECT_EQ (p.panel.controls[22]->controlType, ZelCont::bigKnob);
    EXPECT_EQ (p.panel.controls[59]->controlType, ZelCont::redVerticalSwitch);

    // The holders 0 to 16 keep their names and display codes, without limits.
    EXPECT_EQ (p.panel.controls[5]->name, "Pot Map 2 dir");
    EXPECT_EQ (p.panel.controls[5]->displayCode, 82);
    EXPECT_EQ (p.panel.controls[5]->maxValue, 0);

    const ZelCont* envelopeControls[] = { p.panel.filterAttack, p.panel.filterDecay, p.panel.filterSustain,
                                          p.panel.filterRelease, p.panel.volumeAttack, p.panel.volumeDecay,
                                          p.panel.volumeSustain, p.panel.volumeRelease };

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (envelopeControls[i], p.panel.controls[37 + i]);
}

TEST (EditorPanel, fineTuneKnobIsShownButNeverReacts)
{
    Panel p (1.0f);
    auto& knob = *p.panel.fineTune;
    EXPECT_EQ (knob.paramId, 100);
    EXPECT_NE (&knob, p.panel.controls[100]);
    EXPECT_TRUE (knob.isVisible());
    EXPECT_FALSE (knob.isEnabled());
    EXPECT_EQ (knob.maxValue, 255);
    EXPECT_EQ (knob.frameIndex, 0);
    EXPECT_TRUE (knob.text.isEmpty());

    // A click on its place reaches the panel, not the knob.
    EXPECT_EQ (p.panel.getComponentAt (80, 300), &p.panel);
}

TEST (EditorPanel, skinAndWoodAreDrawnAtTruncatedScaledSizes)
{
    Panel p (1.3f);
    EXPECT_TRUE (p.panel.isOpaque());

    // Only the panel's own drawing, into an image larger than the panel.
    juce::Image image (juce::Image::ARGB, 2000, 620, true);
    {
        juce::Graphics g (image);
        p.panel.paint (g);
    }

    auto drawn = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() == 255; };
    EXPECT_TRUE (drawn (1955, 576));
    EXPECT_FALSE (drawn (1956, 0));
    EXPECT_FALSE (drawn (0, 577));

    // Each wood piece 16 x 576: left at x 0, right at int(1492 x 1.3) = 1939.
    EXPECT_TRUE (isWood (image.getPixelAt (15, 575)));
    EXPECT_FALSE (isWood (image.getPixelAt (16, 300)));
    EXPECT_FALSE (isWood (image.getPixelAt (8, 576)));
    EXPECT_TRUE (isWood (image.getPixelAt (1939, 300)));
    EXPECT_TRUE (isWood (image.getPixelAt (1954, 300)));
    EXPECT_FALSE (isWood (image.getPixelAt (1938, 300)));
}

TEST (EditorPanel, aDisplayWithTwoPixelsPerPointShowsTheFullSkinNotItsCopy)
{
    // Scale 1 has a copy of its own, 1505 x 444; drawn at two pixels per
    // point, the panel's own drawing is the full skin pixel for pixel.
    Panel p (1.0f);
    ASSERT_NE (EditorPanel::skinCopyFor (1.0f), nullptr);

    juce::Image image (juce::Image::RGB, Artwork::panelSkin.width, Artwork::panelSkin.height, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        p.panel.paint (g);
    }

    const auto fullSkin = ZelResor::getPicture (Artwork::panelSkin);

    for (int y = 4; y < Artwork::panelSkin.height - 4; y += 5)
        for (int x = 40; x < Artwork::panelSkin.width - 40; x += 5)
            ASSERT_EQ (image.getPixelAt (x, y), fullSkin.getPixelAt (x, y)) << x << ", " << y;
}

TEST (EditorPanel, paintsHeadlessWithItsControls)
{
    Panel p (0.65f);
    p.panel.controls[17]->ValueChanged (128, "128");
    const auto image = ControlTest::paintToImage (p.panel);
    EXPECT_EQ (image.getWidth(), 978);
    EXPECT_EQ (image.getHeight(), 288);
    EXPECT_GT (ControlTest::paintedPixels (image), 978 * 288 / 2);
}

namespace
{
    // A window's panel drawing the full skin: on a display with two pixels
    // per point (at the smallest default size, and at the largest, where the
    // skin is drawn pixel for pixel), at a size without a copy of its own,
    // and in a window the host scales.
    struct SkinDrawing
    {
        const char* what;
        int windowWidth, windowHeight;
        float pixelsPerPoint;
    };

    void PrintTo (const SkinDrawing& c, std::ostream* out) { *out << c.what; }

    const SkinDrawing skinDrawings[] = {
        { "atTwoPixelsPerPoint", 978, 480, 2.0f },
        { "atTwoPixelsPerPointAtTheLargestSize", 1505, 739, 2.0f },
        { "atASizeWithoutACopy", 1100, 600, 1.0f },
        { "inAWindowTheHostScales", 1505, 739, 1.5f },
    };

    // The panel under the window's top bar, painted the way the window's
    // peer paints it, with the given skin, into an image of the given format.
    juce::Image paintPanelWithSkin (const juce::Image& skin, const SkinDrawing& c, juce::Image::PixelFormat format)
    {
        const float scale = juce::jmin ((float) c.windowWidth / 1505.0f, (float) (c.windowHeight - 23) / 716.0f);
        Panel p (scale);
        p.panel.skinImage = skin;

        juce::Component window;
        window.setSize (p.panel.getWidth(), p.panel.getBottom());
        window.addAndMakeVisible (p.panel);

        juce::Image image (format, (int) std::ceil ((float) window.getWidth() * c.pixelsPerPoint),
                           (int) std::ceil ((float) window.getHeight() * c.pixelsPerPoint), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (c.pixelsPerPoint));
        window.paintEntireComponent (g, true);
        return image;
    }

    class PanelFromTheDecodedSkin : public ::testing::TestWithParam<SkinDrawing> {};
}

// The decoded skin, in an image of the format the platform gives and in an
// ARGB one, draws the panel pixel for pixel as the artwork tool's own
// picture of it does in an image of that format, into RGB and ARGB windows.
TEST_P (PanelFromTheDecodedSkin, equalsThePanelDrawnFromTheToolsPixels)
{
    const auto& c = GetParam();
    const auto toolsPicture = juce::ImageFileFormat::loadFrom (juce::File (QUILLO_ARTWORK_DIR).getChildFile ("panelSkin.png"));
    ASSERT_TRUE (toolsPicture.isValid()) << "panelSkin.png is missing from " << QUILLO_ARTWORK_DIR;

    const juce::NativeImageType platformImages;
    const ControlTest::RgbAsArgbImageType argbImages;

    for (const juce::ImageType* type : { (const juce::ImageType*) &platformImages, (const juce::ImageType*) &argbImages })
    {
        const auto decoded = ZelResor::decodePicture (Artwork::panelSkin, *type);
        const auto drawn = type->convert (toolsPicture);
        ASSERT_TRUE (decoded.isValid());

        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            SCOPED_TRACE (juce::String (decoded.getFormat() == juce::Image::ARGB ? "ARGB" : "RGB") + " skin, "
                          + (format == juce::Image::ARGB ? "ARGB" : "RGB") + " window");
            const auto difference = ControlTest::firstDifference (paintPanelWithSkin (decoded, c, format),
                                                                  paintPanelWithSkin (drawn, c, format));
            EXPECT_FALSE (difference.has_value()) << "differs at " << difference->toString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EditorPanel, PanelFromTheDecodedSkin, ::testing::ValuesIn (skinDrawings),
                          [] (const ::testing::TestParamInfo<SkinDrawing>& info) { return std::string (info.param.what); });

// The skin is scaled into a layer of its own only where no picture has the
// pixels it is drawn at; the layer follows the scale and the display, and
// goes once a picture has those pixels again.
TEST (EditorPanel, scalesTheSkinIntoALayerOnlyWhereNoPictureHasItsPixels)
{
    Panel p (1.0f);
    juce::Component window;
    window.setSize (1505, 467);
    window.addAndMakeVisible (p.panel);

    auto paintAt = [&window] (float pixelsPerPoint)
    {
        juce::Image image (juce::Image::RGB, (int) std::ceil ((float) window.getWidth() * pixelsPerPoint),
                           (int) std::ceil ((float) window.getHeight() * pixelsPerPoint), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));
        window.paintEntireComponent (g, true);
    };

    // Its copy at one pixel per point, the full skin at two.
    paintAt (1.0f);
    EXPECT_TRUE (p.panel.skinLayer.isNull());
    paintAt (2.0f);
    EXPECT_TRUE (p.panel.skinLayer.isNull());

    // A host scaling the window draws the full skin scaled once.
    paintAt (1.5f);
    EXPECT_EQ (p.panel.skinLayer.getBounds(), juce::Rectangle<int> (2258, 666));

    // A size without a copy of its own.
    const float scale = 1100.0f / 1505.0f;
    p.panel.setBounds (0, 23, (int) (1505.0f * scale), (int) (444.0f * scale));
    p.panel.ScaleMe (scale);
    paintAt (1.0f);
    EXPECT_EQ (p.panel.skinLayer.getBounds(), juce::Rectangle<int> (1100, 324));

    p.panel.setBounds (0, 23, 1505, 444);
    p.panel.ScaleMe (1.0f);
    paintAt (1.0f);
    EXPECT_TRUE (p.panel.skinLayer.isNull());
}

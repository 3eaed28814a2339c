#include "ControlTestHelpers.h"

#include "controls/PixelPictures.h"
#include "controls/ZelResor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A knob frame drawn as the panel draws it, into an image of the display's
// pixels: through the kept pictures, or as the framework draws it.
juce::Image drawKnob (float pixelsPerPoint, juce::Rectangle<int> destination, bool throughKeptPictures)
{
    const auto strip = ZelResor::getPicture (Artwork::knobStrip);
    const juce::Rectangle<int> frame { Artwork::knobStrip.frameStride * 7, 0, 56, 56 };
    juce::Image image (juce::Image::RGB, (int) (200 * pixelsPerPoint), (int) (100 * pixelsPerPoint), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));
    g.fillAll (juce::Colour (0xff303438));

    if (throughKeptPictures)
        PixelPictures::draw (g, strip, destination, frame);
    else
        g.drawImage (strip, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                     frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight());

    return image;
}
} // namespace

TEST (PixelPictures, aPictureDrawnAtAnotherSizeIsResampledOnceAndShowsWhatDrawingItThereShows)
{
    struct Case
    {
        const char* what;
        float pixelsPerPoint;
        juce::Rectangle<int> destination;
        bool kept;
    };

    const Case cases[] = {
        { "a big knob at one pixel per point", 1.0f, { 10, 20, 66, 66 }, true },
        { "a small knob at two pixels per point", 2.0f, { 101, 7, 44, 44 }, true },
        { "its own size on the display", 2.0f, { 0, 0, 28, 28 }, false },
        { "starting inside a display pixel", 1.5f, { 11, 3, 66, 66 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PixelPictures::forgetAll();

        const auto expected = drawKnob (c.pixelsPerPoint, c.destination, false);
        const auto drawn = drawKnob (c.pixelsPerPoint, c.destination, true);
        const auto keptOnce = PixelPictures::keptBytes();
        EXPECT_EQ (keptOnce > 0, c.kept);

        // Drawn again: nothing more is kept, and the pixels are the same.
        const auto again = drawKnob (c.pixelsPerPoint, c.destination, true);
        EXPECT_EQ (PixelPictures::keptBytes(), keptOnce);
        EXPECT_FALSE (ControlTest::firstDifference (drawn, again).has_value());

        // The framework steps through a scaled picture from where each row
        // starts, so the copy of one resampled elsewhere differs by a level
        // or two at most.
        const auto difference = ControlTest::firstDifference (drawn, expected, 2);
        EXPECT_FALSE (difference.has_value()) << "differs at " << difference->toString();
    }
}

TEST (PixelPictures, whatIsKeptStaysWithinItsBudgetWhateverSizesAreDrawn)
{
    PixelPictures::forgetAll();
    const auto strip = ZelResor::getPicture (Artwork::knobStrip);
    juce::Image image (juce::Image::ARGB, 400, 400, true);
    juce::Graphics g (image);

    // A window resized step by step through the sizes of a big knob, each
    // size with two frames.
    for (int side = 150; side < 360; side += 2)
        for (const int frame : { 0, 30 })
            PixelPictures::draw (g, strip, { 0, 0, side, side }, { Artwork::knobStrip.frameStride * frame, 0, 56, 56 });

    EXPECT_LE (PixelPictures::keptBytes(), PixelPictures::budgetBytes);
    EXPECT_GT (PixelPictures::keptBytes(), PixelPictures::budgetBytes / 2);
    PixelPictures::forgetAll();
}

TEST (PixelPictures, aPreparedPictureIsCopiedHoweverLargeAndOneOverASolidColourIsKeptOpaque)
{
    PixelPictures::forgetAll();

    auto paint = [] (float pixelsPerPoint, const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Image image (juce::Image::RGB, (int) (1510 * pixelsPerPoint), (int) (280 * pixelsPerPoint), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));
        draw (g);
        return image;
    };

    // The keyboard's frame, larger than draw keeps: prepared on another
    // thread, then copied.
    const auto frame = ZelResor::getPicture (Artwork::keyboardFrame);
    const juce::Rectangle<int> frameArea { 0, 0, 1506, 272 };
    PixelPictures::prepare (frame, frameArea, 2.0f);
    const auto prepared = PixelPictures::keptBytes();
    EXPECT_GT (prepared, 0u);

    const auto copied = paint (2.0f, [&] (juce::Graphics& g) { PixelPictures::draw (g, frame, frameArea); });
    const auto drawn = paint (2.0f, [&] (juce::Graphics& g) { g.drawImage (frame, 0, 0, 1506, 272, 0, 0, 1506, 272); });
    EXPECT_EQ (PixelPictures::keptBytes(), prepared);
    auto difference = ControlTest::firstDifference (copied, drawn, 2);
    EXPECT_FALSE (difference.has_value()) << "differs at " << difference->toString();

    // A key on the piano's black, kept over black: the same pixels as the
    // key kept with its transparency and blended over black where it is drawn.
    const auto key = ZelResor::getPicture (Artwork::whiteKeyUp);
    const juce::Rectangle<int> keyArea { 13, 5, 29, 174 };
    auto onBlack = [&] (bool over)
    {
        return paint (2.0f, [&] (juce::Graphics& g)
        {
            g.fillAll (juce::Colours::black);

            if (over)
                PixelPictures::drawOver (g, juce::Colours::black, key, keyArea);
            else
                PixelPictures::draw (g, key, keyArea);
        });
    };

    difference = ControlTest::firstDifference (onBlack (true), onBlack (false));
    EXPECT_FALSE (difference.has_value()) << "differs at " << difference->toString();
    PixelPictures::forgetAll();
}

/*
 * Builds, lays out and paints the keyboard strip. The constructor adds the children in stacking
 * order and lays them out at scale 1, and ScaleMe redoes the layout for any later scale from fixed
 * scale-1 rectangles. paint draws the frame, captions and wheel glows under the children, and
 * paintOverChildren draws the shadow over them; both use the scale of the last ScaleMe.
 * preparePictures readies those same areas for a display density.
 */
#include "controls/KeyBrd.h"

#include "controls/PanelLayout.h"
#include "controls/PixelPictures.h"
#include "controls/ZelResor.h"

using ControlFormulas::scaled;

KeyBrd::KeyBrd()
    : frameImage (ZelResor::getPicture (Artwork::keyboardFrame)),
      glowImage (ZelResor::getPicture (Artwork::wheelGlow)),
      shadowImage (ZelResor::getPicture (Artwork::keyShadow))
{
    // In declaration order: the overview strip first, so that the switches
    // and the piano, which its rectangle reaches under, stay on top of it.
    addAndMakeVisible (octaveKeys);

    for (auto* wheel : { &modWheel, &pitchWheel })
        addAndMakeVisible (*wheel);

    // ScaleMe derives the wheels' bounds from these scale-1 rectangles each time, never from their
    // current bounds.
    pitchWheel.baseBounds = PanelLayout::toFloatRect (pitchWheelBounds);
    modWheel.baseBounds = PanelLayout::toFloatRect (modWheelBounds);

    PanelLayout::setUpControl (velocityBox, velocityRow);
    PanelLayout::setUpControl (glideSwitch, glideRow);
    PanelLayout::setUpControl (releaseSwitch, releaseRow);

    for (auto* control : { &velocityBox, &glideSwitch, &releaseSwitch })
        addAndMakeVisible (*control);


    addAndMakeVisible (pianoPad);

    // changeListenerCallback is empty, so messages from these two children start nothing in the
    // strip itself.
    pianoPad.addChangeListener (this);
    octaveKeys.addChangeListener (this);

    ScaleMe (scale);
}

juce::Rectangle<int> KeyBrd::octaveKeysRect (float stripScale)
{
    // Each value is scaled twice, so position and size grow with the square of the scale: at scale
    // 2 the x of 55 becomes 110, then with s = 2.4 becomes 264.
    const float s = stripScale * octaveKeysScale;
    auto twice = [&] (int v) { return scaled ((float) scaled (v, stripScale), s); };
    return { twice (octaveKeysBounds.x), twice (octaveKeysBounds.y), twice (octaveKeysBounds.w), twice (octaveKeysBounds.h) };
}

void KeyBrd::ScaleMe (float newScale)
{
    scale = newScale;

    for (auto* control : { &glideSwitch, &releaseSwitch, &velocityBox })
        PanelLayout::scaleControl (*control, scale);

    for (auto* wheel : { &pitchWheel, &modWheel })
    {
        wheel->scale = scale;
        wheel->setBounds (PanelLayout::scaledRect (wheel->baseBounds, scale));
    }

    pianoPad.ScaleMe (scale);

    // The strip's own drawing scale is the same factor s that octaveKeysRect applies in its second
    // step.
    octaveKeys.scale = scale * octaveKeysScale;
    octaveKeys.setBounds (octaveKeysRect (scale));
}

void KeyBrd::paint (juce::Graphics& g)
{
    const float s = scale;
    auto rect = [s] (int x, int y, int w, int h) { return juce::Rectangle<int> (scaled (x, s), scaled (y, s), scaled (w, s), scaled (h, s)); };
    auto font = [s] (float height) { return juce::Font ("Arial", (float) scaled (height, s), juce::Font::plain); };

    g.fillAll (juce::Colour (0xff111214));
    PixelPictures::draw (g, frameImage, frameArea());

    g.setColour (juce::Colours::white);
    g.setFont (font (8.0f));
    g.drawText ("GLIDE", rect (108, 65, 50, 16), juce::Justification::centred, true);
    g.drawText ("RELEASE", rect (108, 103, 50, 16), juce::Justification::centred, true);

    // The glows are drawn while this translucent black is the current colour; the captions after
    // them switch back to white.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x7b));

    for (int x : glowXs)
        PixelPictures::draw (g, glowImage, glowArea (x));

    g.setColour (juce::Colours::white);
    g.drawText ("PITCH", rect (84, 231, 30, 16), juce::Justification::centred, true);
    g.drawText ("MOD", rect (133, 231, 50, 16), juce::Justification::centred, true);

    g.setFont (font (12.0f));
    g.drawText ("Note Velocity:", rect (1330, 38, 75, 16), juce::Justification::centredLeft, true);
}

void KeyBrd::paintOverChildren (juce::Graphics& g)
{
    // Over the piano's top edge, as if the lip of the case shaded the keys.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xc7));
    PixelPictures::draw (g, shadowImage, shadowArea(), { 0, 0, keyShadowBounds.w, keyShadowBounds.h });
}

juce::Rectangle<int> KeyBrd::frameArea() const
{
    return { 0, 0, scaled (1506, scale), scaled (272, scale) };
}

// Only the position depends on x. The size is cast straight from float: at scale 1, 168 x 0.56 =
// 94.08 and 291 x 0.56 = 162.96 give 94 x 162.
juce::Rectangle<int> KeyBrd::glowArea (int x) const
{
    // The glow's size is taken in single precision, at 0.56 of its picture.
    return { scaled (x, scale), scaled (100, scale), (int) (168.0f * scale * 0.56f), (int) (291.0f * scale * 0.56f) };
}

juce::Rectangle<int> KeyBrd::shadowArea() const
{
    const auto& r = keyShadowBounds;
    return { scaled (r.x, scale), scaled (r.y, scale), scaled (r.w, scale), scaled (r.h, scale) };
}

void KeyBrd::preparePictures (float pixelsPerPoint)
{
    PixelPictures::prepare (frameImage, frameArea(), pixelsPerPoint);
    // Every glow has the same size whatever its x, so preparing the first glow's area covers the
    // size both glows are drawn at.
    PixelPictures::prepare (glowImage, glowArea (glowXs[0]), pixelsPerPoint);
    PixelPictures::prepare (shadowImage, shadowArea(), { 0, 0, keyShadowBounds.w, keyShadowBounds.h }, pixelsPerPoint);
}

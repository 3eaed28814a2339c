/*
 * Keeps the owner's drawing in an image at physical pixels, so later paints become one scaled
 * image copy. The first paint draws straight to the screen and queues an async update, which fills
 * the image when the thread is idle; a later paint cancels that update and fills it itself.
 * invalidate and invalidateAll shrink validArea, and keepUpToDate redraws only what lies outside
 * it.
 */
#include "editor/KeptDrawing.h"

KeptDrawing::KeptDrawing (juce::Component& c)
    : owner (c)
{
}

void KeptDrawing::paint (juce::Graphics& g)
{
    // Physical pixels per point, e.g. 2 on a doubled display.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! paintedOnce)
    {
        paintedOnce = true;
        lastScale = scale;
        owner.paintEntireComponent (g, true);
        // Fills the image later at the scale just painted at.
        triggerAsyncUpdate();
        return;
    }

    // This paint keeps the drawing itself, so the queued update is no longer needed.
    cancelPendingUpdate();
    keepUpToDate (scale);

    const auto bounds = owner.getLocalBounds();
    // The colour's alpha makes the copy follow the owner's opacity.
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    // Maps image pixels back to points: 200 x 100 bounds at scale 2 give a 400 x 200 image, drawn
    // at 0.5 in each direction.
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) image.getWidth(),
                                                                 (float) bounds.getHeight() / (float) image.getHeight()),
                            false);
}

void KeptDrawing::keepUpToDate (float scale)
{
    lastScale = scale;
    const auto bounds = owner.getLocalBounds();
    const auto pixels = bounds * scale;

    // A new image starts with nothing valid, so the whole owner is redrawn into it.
    if (image.isNull() || image.getBounds() != pixels)
    {
        image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                             juce::jmax (1, pixels.getWidth()), juce::jmax (1, pixels.getHeight()), ! owner.isOpaque());
        validArea.clear();
    }

    if (validArea.containsRectangle (bounds))
        return;

    {
        juce::Graphics kept (image);
        auto& context = kept.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));

        // Valid areas are clipped out, so only invalidated parts are painted again.
        for (const auto& valid : validArea)
            context.excludeClipRectangle (valid);

        if (! owner.isOpaque())
        {
            context.setFill (juce::Colours::transparentBlack);
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }

        owner.paintEntireComponent (kept, true);
    }

    // After the paint the whole bounds are valid.
    validArea = bounds;
}

void KeptDrawing::handleAsyncUpdate()
{
    // The window has been painted once; the drawing is kept before anything
    // asks for it again, at the pixels it was painted at.
    if (owner.isShowing() && ! owner.getLocalBounds().isEmpty())
        keepUpToDate (lastScale);
}

bool KeptDrawing::invalidateAll()
{
    validArea.clear();
    return true;
}

bool KeptDrawing::invalidate (const juce::Rectangle<int>& area)
{
    // Only this area is redrawn at the next paint.
    validArea.subtract (area);
    return true;
}

void KeptDrawing::releaseResources()
{
    image = {};
    validArea.clear();
}

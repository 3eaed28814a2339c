#include "controls/EditorPanel.h"

#include "controls/PanelLayout.h"
#include "controls/PixelPictures.h"

using ControlFormulas::scaled;
using PanelLayout::scaledRect;

EditorPanel::EditorPanel()
    : leftWood (ZelResor::getPicture (Artwork::woodPanelLeft)),
      rightWood (ZelResor::getPicture (Artwork::woodPanelRight))
{
    setOpaque (true);
}

EditorPanel::~EditorPanel()
{
    controls.clear (true);

    while (! otherChildren.isEmpty())
        otherChildren.removeLast();
}

void EditorPanel::SetInitial()
{
    using namespace FrontPanelTable;

    for (int id = 0; id < controlCount; ++id)
        addChildComponent (controls.add (new ZelCont()));

    fineTune = new ZelCont();
    otherChildren.add (fineTune);
    addChildComponent (fineTune);

    // Ids 0 to 16 are named holders without rectangle or limits; 67 to 111
    // are never set up (their words are edited elsewhere) and only carry
    // their id, so that entry n is always the control of patchParam n.
    for (const auto& row : FrontPanelTable::controls)
        PanelLayout::setUpControl (*controls[row.id], row);

    PanelLayout::setUpControl (*fineTune, FrontPanelTable::fineTune);

    for (int id = (int) std::size (FrontPanelTable::controls); id < controlCount; ++id)
        controls[id]->paramId = id;

    for (int id = firstShownId; id <= lastShownId; ++id)
        controls[id]->setVisible (true);

    // Shown at its lowest frame, without a value text; nobody listens to it.
    fineTune->setVisible (true);
    fineTune->setEnabled (false);
    fineTune->setInterceptsMouseClicks (false, false);

    filterAttack = controls[37];
    filterDecay = controls[38];
    filterSustain = controls[39];
    filterRelease = controls[40];
    volumeAttack = controls[41];
    volumeDecay = controls[42];
    volumeSustain = controls[43];
    volumeRelease = controls[44];

    setUpDisplays();
}

void EditorPanel::setUpDisplays()
{
    using namespace FrontPanelTable;

    lcd = new LCD_Comp();
    otherChildren.add (lcd);
    addAndMakeVisible (lcd);
    lcd->setTopLeftPosition (lcdBounds.x, lcdBounds.y);

    midiLed = new Midi_Led();
    otherChildren.add (midiLed);
    midiLed->picture = ZelResor::getPicture (Artwork::midiLed);
    midiLed->setSize (midiLedBounds.w, midiLedBounds.h);
    addAndMakeVisible (midiLed);
    midiLed->setTopLeftPosition (midiLedBounds.x, midiLedBounds.y);

    touchSurface = new TS_Class();
    otherChildren.add (touchSurface);
    addAndMakeVisible (touchSurface);

    touchReadout = new ZelLabArr();
    otherChildren.add (touchReadout);
    touchReadout->bounds = scaledRect (touchReadoutBounds, scale);
    touchReadout->scale = scale;
    touchReadout->fontName = "Arial";
    touchReadout->fontSize = 12.0f;
    touchReadout->textColour = juce::Colour (0xffffffff);
    touchReadout->cellCount = 4;
    touchReadout->cellTexts.addArray ({ "", "", "", "" });
    touchReadout->prefixes.addArray ({ "X: ", "Y: ", "A: ", "G: " });
    addAndMakeVisible (touchReadout);

    ScaleMe (scale);
}

void EditorPanel::ScaleMe (float newScale)
{
    using namespace FrontPanelTable;

    // The skin follows the scale, so whatever is kept of the panel's
    // drawing goes with the old one, even where the bounds stay the same.
    if (newScale != scale)
        repaint();

    scale = newScale;

    for (int id = firstShownId; id <= lastShownId; ++id)
        PanelLayout::scaleControl (*controls[id], scale);

    if (fineTune != nullptr)
        PanelLayout::scaleControl (*fineTune, scale);

    if (lcd != nullptr)
    {
        lcd->setBounds (scaledRect (lcdBounds, scale));
        lcd->scale = scale;
        lcd->repaint();
    }

    // The dot keeps its 8 x 8 at every scale; only its place follows.
    if (midiLed != nullptr)
        midiLed->setTopLeftPosition (scaled (midiLedBounds.x, scale), scaled (midiLedBounds.y, scale));

    if (touchSurface != nullptr)
    {
        touchSurface->scale = scale;
        touchSurface->surfaceSize = { (float) touchSurfaceBounds.w * scale, (float) touchSurfaceBounds.h * scale };
        touchSurface->crossSize = (float) touchSurfaceCrossSize * scale;
        touchSurface->crossVisible = false;
        touchSurface->setBounds (scaledRect (touchSurfaceBounds, scale));
    }

    // The cells and their font follow the scale together, so the four cells
    // always share the read-out's own width.
    if (touchReadout != nullptr)
    {
        touchReadout->bounds = scaledRect (touchReadoutBounds, scale);
        touchReadout->scale = scale;
        touchReadout->setBounds (touchReadout->bounds);
        touchReadout->repaint();
    }
}

const PictureSpec* EditorPanel::skinCopyFor (float s, float pixelsPerPoint)
{
    const int width = scaled (FrontPanelTable::panelWidth, s), height = scaled (FrontPanelTable::panelHeight, s);

    auto ofThatSize = [width, height] (const auto& copies, int pixels) -> const PictureSpec*
    {
        for (const auto& copy : copies)
            if (copy.width == width * pixels && copy.height == height * pixels)
                return &copy;

        return nullptr;
    };

    if (juce::approximatelyEqual (pixelsPerPoint, 1.0f))
        return ofThatSize (Artwork::panelSkinCopies, 1);

    if (juce::approximatelyEqual (pixelsPerPoint, 2.0f))
        return ofThatSize (Artwork::panelSkinCopiesAtTwoPixelsPerPoint, 2);

    return nullptr;
}

const PictureSpec& EditorPanel::skinFor (float s, float pixelsPerPoint)
{
    const auto* copy = skinCopyFor (s, pixelsPerPoint);
    return copy != nullptr ? *copy : Artwork::panelSkin;
}

void EditorPanel::paint (juce::Graphics& g)
{
    const float s = scale;
    const int width = scaled (FrontPanelTable::panelWidth, s), height = scaled (FrontPanelTable::panelHeight, s);

    if (const auto& skin = skinFor (s, g.getInternalContext().getPhysicalPixelScaleFactor()); &skin != &Artwork::panelSkin)
    {
        drawSkin (g, ZelResor::getPicture (skin), width, height);

        // Resizing the window, or moving it to another display, will want the
        // full skin; it decodes in the background once this paint is done,
        // so that neither this paint nor that one waits for it.
        juce::MessageManager::callAsync ([] { ZelResor::startDecoding (Artwork::panelSkin); });
    }
    else
    {
        if (skinImage.isNull())
            skinImage = ZelResor::getPicture (Artwork::panelSkin);

        drawSkin (g, skinImage, width, height);
    }

    // The wood pieces are sized in double precision, as half of their pictures.
    const int woodWidth = (int) (12.5 * (double) s);
    const int woodHeight = (int) (443.5 * (double) s);
    PixelPictures::draw (g, leftWood, { 0, 0, woodWidth, woodHeight });
    PixelPictures::draw (g, rightWood, { scaled (1492, s), 0, woodWidth, woodHeight });
}

void EditorPanel::drawSkin (juce::Graphics& g, const juce::Image& picture, int width, int height)
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return;

    // The pixels the skin covers where the panel is drawn, as the
    // framework's cached image of the panel counts them.
    const float pixelsPerPoint = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixels = juce::Rectangle<int> (width, height) * pixelsPerPoint;
    juce::Image source = picture;

    if (picture.getBounds() == pixels)
    {
        skinLayer = {};
        skinLayerPicture = nullptr;
    }
    else
    {
        if (skinLayer.getBounds() != pixels || skinLayerPicture != picture.getPixelData()
            || skinLayerWidth != width || skinLayerHeight != height || skinLayerPixelsPerPoint != pixelsPerPoint)
        {
            // Made in the picture's own format, so that copying it in
            // converts no pixel; opaque black under the skin, so that a
            // pixel the skin covers only in part is the same in every paint
            // and covers what is under it.
            skinLayer = juce::Image (picture.getFormat(), pixels.getWidth(), pixels.getHeight(), false,
                                     *picture.getPixelData()->createType());
            skinLayerPicture = picture.getPixelData();
            skinLayerWidth = width;
            skinLayerHeight = height;
            skinLayerPixelsPerPoint = pixelsPerPoint;

            // Scaled as the panel's own drawing is at these pixels, so the
            // layer holds the pixels drawing the skin there would give.
            juce::Graphics layer (skinLayer);
            layer.fillAll (juce::Colours::black);
            drawFullSkinAtPixels (layer, picture, width, height, pixelsPerPoint);
        }

        source = skinLayer;
    }

    g.drawImageTransformed (source, juce::AffineTransform::scale ((float) width / (float) pixels.getWidth(),
                                                                  (float) height / (float) pixels.getHeight()));
}

/*
 * Draws the about panel: a dimmed backdrop with the product logo, the splash picture, the
 * developer logo and the name and version text, all laid out in a fixed content space that is
 * scaled down to fit and centred. A click, or the one-shot close timer, sends a change message to
 * the panel's listeners. preparePictures readies the pictures for the same scale that paint draws
 * them at.
 */
#include "editor/AboutPanel.h"

#include "controls/PixelPictures.h"

#include <cmath>

AboutPanel::AboutPanel()
{
    splashImage = ZelResor::getPicture (Artwork::aboutSplash);
    developerLogo = ZelResor::getPicture (Artwork::developerLogo);
    productLogo = ZelResor::getPicture (Artwork::productLogo);
}

AboutPanel::~AboutPanel()
{
    stopTimer();
}

void AboutPanel::StartCloseTimer (int periodMs)
{
    // A period of zero or less starts nothing and leaves timerRunning as it was.
    if (periodMs <= 0)
        return;

    startTimer (periodMs);
    timerRunning = true;
}

void AboutPanel::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

void AboutPanel::timerCallback()
{
    // The timer stops on its first tick, so each StartCloseTimer sends one change message.
    timerRunning = false;
    stopTimer();
    sendChangeMessage();
}

float AboutPanel::contentScale() const
{
    // Takes the smaller of the width fit and the height fit inside the margins, capped at 1 so the
    // content never grows; e.g. a panel whose inner width is half of contentWidth, and tall
    // enough, gets 0.5.
    const float fit = juce::jmin (1.0f, (float) (getWidth() - 2 * contentMargin) / (float) contentWidth,
                                  (float) (getHeight() - 2 * contentMargin) / (float) contentHeight);
    // The floor keeps the scale positive when the panel is smaller than its two margins.
    return juce::jmax (0.01f, fit);
}

juce::AffineTransform AboutPanel::contentTransform() const
{
    const float scale = contentScale();

    // Whole pixels, so that the pictures stay sharp at their own size.
    return juce::AffineTransform::translation ((float) -(originX + contentLeft), (float) -(originY + contentTop))
        .scaled (scale)
        .translated (std::round (((float) getWidth() - (float) contentWidth * scale) / 2.0f),
                     std::round (((float) getHeight() - (float) contentHeight * scale) / 2.0f));
}

void AboutPanel::preparePictures (float pixelsPerPoint)
{
    // Paint draws the pictures under contentTransform, so they are prepared for the display
    // density times the content scale.
    const float contentPixelsPerPoint = pixelsPerPoint * contentScale();
    PixelPictures::prepare (productLogo, productLogoArea(), contentPixelsPerPoint);
    PixelPictures::prepare (splashImage, splashArea(), contentPixelsPerPoint);
    PixelPictures::prepare (developerLogo, developerLogoArea(), contentPixelsPerPoint);
}

void AboutPanel::paint (juce::Graphics& g)
{
    const int ox = originX, oy = originY;
    const auto left = juce::Justification::centredLeft;

    // Filled before the transform is added, so the translucent black covers the whole panel and
    // not only the content.
    g.fillAll (juce::Colour (0x66000000));
    g.addTransform (contentTransform());

    PixelPictures::draw (g, productLogo, productLogoArea());

    g.setColour (juce::Colours::black);
    PixelPictures::draw (g, splashImage, splashArea());

    g.setColour (juce::Colour (0xff64ccea));
    g.setFont (juce::Font ("Arial", 22.0f, juce::Font::bold));
    g.drawText ("Talisar Quillo ", ox + 35, oy + 385, 200, 30, left, true);
    g.setFont (juce::Font ("Arial", 16.0f, juce::Font::plain));
    g.drawText ("Version " + versionText, ox + 40, oy + 405, 200, 30, left, true);

    PixelPictures::draw (g, developerLogo, developerLogoArea());

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    g.drawText ("Developed by:", ox + 366, oy + 384, 200, 30, left, true);
}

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
    timerRunning = false;
    stopTimer();
    sendChangeMessage();
}

juce::AffineTransform AboutPanel::contentTransform() const
{
    const float fit = juce::jmin (1.0f, (float) (getWidth() - 2 * contentMargin) / (float) contentWidth,
                                  (float) (getHeight() - 2 * contentMargin) / (float) contentHeight);
    const float scale = juce::jmax (0.01f, fit);

    // Whole pixels, so that the pictures stay sharp at their own size.
    return juce::AffineTransform::translation ((float) -(originX + contentLeft), (float) -(originY + contentTop))
        .scaled (scale)
        .translated (std::round (((float) getWidth() - (float) contentWidth * scale) / 2.0f),
                     std::round (((float) getHeight() - (float) contentHeight * scale) / 2.0f));
}

void AboutPanel::paint (juce::Graphics& g)
{
    const int ox = originX, oy = originY;
    const auto left = juce::Justification::centredLeft;

    g.fillAll (juce::Colour (0x66000000));
    g.addTransform (contentTransform());

    PixelPictures::draw (g, productLogo, { ox - 300, oy - 40, 632, 131 });

    g.setColour (juce::Colours::black);
    PixelPictures::draw (g, splashImage, { ox, oy + 135, 627, 241 });

    g.setColour (juce::Colour (0xff64ccea));
    g.setFont (juce::Font ("Arial", 22.0f, juce::Font::bold));
    g.drawText ("Talisar Quillo ", ox + 35, oy + 385, 200, 30, left, true);
    g.setFont (juce::Font ("Arial", 16.0f, juce::Font::plain));
    g.drawText ("Version " + versionText, ox + 40, oy + 405, 200, 30, left, true);

    PixelPictures::draw (g, developerLogo, { ox + 355, oy + 397, 272, 113 });

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    g.drawText ("Developed by:", ox + 366, oy + 384, 200, 30, left, true);
}

// The wood side pieces, the advanced page's background, the envelope
// editor's screen and glass, and the skin's copies at the default sizes.

#include "ArtKit.h"

#include "controls/EditorPanel.h"

#include <memory>

namespace ArtKit
{
    namespace
    {
        using juce::Rectangle;

        void paintWood (juce::Graphics& g, const PictureSpec& p, bool left)
        {
            fillWalnut (g, Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height), left ? 31 : 32, left);
        }

        void paintAdvancedPage (juce::Graphics& g, juce::Image& image, const PictureSpec& p)
        {
            const auto all = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height);
            fillMatte (g, all, Palette::panelLight, Palette::panel.darker (0.25f));
            addGrain (image, image.getBounds(), 0.05f, 9);

            g.setColour (Palette::line);
            g.drawRoundedRectangle (all.reduced (4.0f), 8.0f, 1.0f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawRoundedRectangle (all.reduced (3.0f), 9.0f, 1.0f);

            // Wells behind the two envelope editors.
            drawRecess (g, Rectangle<float> (39.0f, 56.0f, 294.0f, 113.0f), 6.0f, juce::Colour (0xff0a0b0d));
            drawRecess (g, Rectangle<float> (355.0f, 56.0f, 294.0f, 113.0f), 6.0f, juce::Colour (0xff0a0b0d));
        }

        void paintEnvelopeBackground (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            const auto all = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height);
            fillMatte (g, all, juce::Colour (0xff1b1c20), juce::Colour (0xff111215));

            // The screen the outline is drawn on (the grid runs from x 23 to 263
            // and from y 21 to 85).
            auto screen = Rectangle<float> (17.0f, 15.0f, 254.0f, 80.0f);
            drawRecess (g, screen.expanded (2.0f), 5.0f, juce::Colours::black);
            juce::ColourGradient glow (juce::Colour (0xff1d0f08), screen.getCentreX(), screen.getCentreY(),
                                       juce::Colour (0xff050403), screen.getX(), screen.getY(), true);
            g.setGradientFill (glow);
            g.fillRoundedRectangle (screen, 4.0f);

            drawSpacedText (g, "A", Rectangle<float> (23.0f, 95.0f, 40.0f, 11.0f), 8.0f, true, Palette::dimText, juce::Justification::centredLeft);
            drawSpacedText (g, "D", Rectangle<float> (83.0f, 95.0f, 40.0f, 11.0f), 8.0f, true, Palette::dimText, juce::Justification::centredLeft);
            drawSpacedText (g, "S", Rectangle<float> (143.0f, 95.0f, 40.0f, 11.0f), 8.0f, true, Palette::dimText, juce::Justification::centredLeft);
            drawSpacedText (g, "R", Rectangle<float> (203.0f, 95.0f, 40.0f, 11.0f), 8.0f, true, Palette::dimText, juce::Justification::centredLeft);
        }

        // Drawn faintly over the screen: a reflection across the top.
        void paintEnvelopeGlass (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            const float w = (float) p.width, h = (float) p.height;
            juce::Path sheen;
            sheen.startNewSubPath (0.0f, 0.0f);
            sheen.lineTo (w, 0.0f);
            sheen.lineTo (w, h * 0.28f);
            sheen.quadraticTo (w * 0.5f, h * 0.55f, 0.0f, h * 0.42f);
            sheen.closeSubPath();
            g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 0.0f,
                                                     juce::Colours::white.withAlpha (0.2f), 0.0f, h * 0.5f, false));
            g.fillPath (sheen);
        }
    }

    void addPanelPainters (PainterMap& painters)
    {
        painters[Artwork::woodPanelLeft.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p) { paintWood (g, p, true); };
        painters[Artwork::woodPanelRight.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p) { paintWood (g, p, false); };
        painters[Artwork::advancedPicEmp.name] = paintAdvancedPage;
        painters[Artwork::envelopeBackground.name] = paintEnvelopeBackground;
        painters[Artwork::envelopeGlass.name] = paintEnvelopeGlass;
        painters[Artwork::panelSkin.name] = paintPanelSkin;

        // Each copy is the full skin as the panel draws it at the copy's size,
        // so the panel may draw either and show the same pixels. The full
        // skin is painted once for all of them.
        auto fullSkin = std::make_shared<juce::Image>();

        auto paintedFullSkin = [fullSkin]() -> const juce::Image&
        {
            if (fullSkin->isNull())
            {
                const auto& full = Artwork::panelSkin;
                *fullSkin = juce::Image (juce::Image::RGB, full.width, full.height, true);
                juce::Graphics skinGraphics (*fullSkin);
                paintPanelSkin (skinGraphics, *fullSkin, full);
            }

            return *fullSkin;
        };

        for (const auto& copy : Artwork::panelSkinCopies)
            painters[copy.name] = [paintedFullSkin] (juce::Graphics& g, juce::Image&, const PictureSpec& p)
            {
                EditorPanel::drawFullSkin (g, paintedFullSkin(), p.width, p.height);
            };

        // A copy for two pixels per point is the panel of half its size drawn there.
        for (const auto& copy : Artwork::panelSkinCopiesAtTwoPixelsPerPoint)
            painters[copy.name] = [paintedFullSkin] (juce::Graphics& g, juce::Image&, const PictureSpec& p)
            {
                EditorPanel::drawFullSkinAtPixels (g, paintedFullSkin(), p.width / 2, p.height / 2, 2.0f);
            };
    }
}

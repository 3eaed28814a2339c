// The pictures of the editor's windows: the top bar, the program grid's
// scroll parts, the bank panel's skin and the about overlay.

#include "ArtKit.h"

namespace ArtKit
{
    namespace
    {
        using juce::Rectangle;

        // Fills the bar with a matte gradient and grain, then frames it with a faint white line on
        // row 0 and a black line on the last row.
        void paintTopBar (juce::Graphics& g, juce::Image& image, const PictureSpec& p)
        {
            const auto all = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height);
            fillMatte (g, all, juce::Colour (0xff26282d), juce::Colour (0xff141518));
            // addGrain is given the image itself, and the two lines drawn after it land on top of
            // the grain.
            addGrain (image, image.getBounds(), 0.04f, 5);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.drawHorizontalLine (0, 0.0f, all.getRight());
            g.setColour (juce::Colours::black);
            g.drawHorizontalLine (p.height - 1, 0.0f, all.getRight());

            // The text box spans x 1270 to 1495 and is right-justified, so the text ends near x
            // 1495 whatever the picture's width.
            drawSpacedText (g, "TALISAR  QUILLO", Rectangle<float> (1270.0f, 0.0f, 225.0f, (float) p.height), 11.0f, true,
                            Palette::dimText, juce::Justification::centredRight, 0.3f);
        }

        void paintGridThumb (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // The thumb is inset 5 px on each side and 1 px top and bottom. Its gradient runs left
            // to right, lighter on the left.
            auto thumb = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height).reduced (5.0f, 1.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8d939c), thumb.getX(), 0.0f,
                                                     juce::Colour (0xff4a4f57), thumb.getRight(), 0.0f, false));
            g.fillRoundedRectangle (thumb, 5.0f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawRoundedRectangle (thumb, 5.0f, 1.0f);

            for (int i = -1; i <= 1; ++i)
            {
                g.setColour (juce::Colours::black.withAlpha (0.35f));
                g.drawHorizontalLine ((int) thumb.getCentreY() + i * 4, thumb.getX() + 4.0f, thumb.getRight() - 4.0f);
            }
        }

        void paintGridTrack (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // The groove is inset 9 px on each side and 2 px top and bottom, so it is narrower
            // than the thumb's 5 px inset.
            auto track = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height).reduced (9.0f, 2.0f);
            drawRecess (g, track, 6.0f, juce::Colour (0xff07080a));
        }

        void paintGridSeparator (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // Draws three one-pixel rows from the top: black, the palette's line colour, then
            // black at 60% alpha. Rows below stay as the image was created.
            g.setColour (juce::Colours::black);
            g.drawHorizontalLine (0, 0.0f, (float) p.width);
            g.setColour (Palette::line);
            g.drawHorizontalLine (1, 0.0f, (float) p.width);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawHorizontalLine (2, 0.0f, (float) p.width);
        }

        // The write dialog stretches the bands at y 15 to 80 of this skin, so
        // they carry no text or marks.
        void paintBankPanelSkin (juce::Graphics& g, juce::Image& image, const PictureSpec& p)
        {
            const auto all = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height);
            fillMatte (g, all, Palette::panelLight, Palette::panel.darker (0.2f));
            addGrain (image, image.getBounds(), 0.05f, 7);

            g.setColour (Palette::line);
            // The border is inset 6 px with 8 px corners, inside the grain.
            g.drawRoundedRectangle (all.reduced (6.0f), 8.0f, 1.0f);

            // Header band behind the LED switch and the tabs.
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.fillRoundedRectangle (Rectangle<float> (40.0f, 12.0f, 430.0f, 36.0f), 6.0f);

            // Column behind the bank buttons and the well of the program grid.
            drawRecess (g, Rectangle<float> (76.0f, 66.0f, 88.0f, 304.0f), 6.0f, juce::Colour (0xff0d0e10));
            // The bank column ends at x 164 and the grid well starts at 165, one pixel to its
            // right. The column spans y 66 to 370; the well spans y 65 to 399.
            drawRecess (g, Rectangle<float> (165.0f, 65.0f, 281.0f, 334.0f), 6.0f, juce::Colour (0xff07080a));

            // The label shares the well's x span, 165 to 446, so its right-justified text lines up
            // with the well's right edge below it.
            drawSpacedText (g, "PROGRAM LIBRARY", Rectangle<float> (165.0f, 408.0f, 281.0f, 18.0f), 11.0f, true,
                            Palette::dimText, juce::Justification::centredRight, 0.25f);
        }

        void paintSplash (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // The whole picture area is handed to drawInstrument.
            drawInstrument (g, Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height));
        }

        void paintProductLogo (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // The bottom 22 px are kept free of letters for the accent bar.
            const auto area = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height);
            auto font = sans (96.0f, true);
            font.setExtraKerningFactor (0.22f);

            juce::GlyphArrangement glyphs;
            // The text is fitted on a single line into the area above that strip.
            glyphs.addFittedText (font, "TALISAR", area.getX(), area.getY(), area.getWidth(), area.getHeight() - 22.0f,
                                  juce::Justification::centred, 1);
            juce::Path letters;
            glyphs.createPath (letters);

            // The letters are turned into one path so the same outline can be filled twice: first
            // as a half-black shadow 3 px lower, then with a white-to-grey gradient on top.
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillPath (letters, juce::AffineTransform::translation (0.0f, 3.0f));
            g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 10.0f,
                                                     juce::Colour (0xffb9bec6), 0.0f, area.getHeight() - 24.0f, false));
            g.fillPath (letters);

            g.setColour (Palette::accent);
            // Draws a 400 x 3 px bar centred horizontally, its top 14 px above the bottom, inside
            // the strip kept free below the letters.
            g.fillRect (area.getCentreX() - 200.0f, area.getBottom() - 14.0f, 400.0f, 3.0f);
        }

        void paintDeveloperLogo (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // The mark's size follows the height only. For h = 100, r = 36 and the ring is centred
            // at (50, 50), spanning x 14 to 86.
            const float h = (float) p.height;
            const float r = h * 0.36f;
            const float cx = r + 14.0f, cy = h * 0.5f;

            g.setColour (Palette::accent);
            g.drawEllipse (cx - r, cy - r, r * 2.0f, r * 2.0f, 5.0f);
            // The letter is 1.3 r high, centred in the ring's square, with no extra spacing.
            drawSpacedText (g, "T", Rectangle<float> (cx - r, cy - r, r * 2.0f, r * 2.0f), r * 1.3f, true,
                            juce::Colours::white, juce::Justification::centred, 0.0f);

            // The text block starts 18 px right of the ring and stops 4 px short of the right
            // edge. With h = 100 it begins at x 104.
            const auto textArea = Rectangle<float> (cx + r + 18.0f, 0.0f, (float) p.width - (cx + r + 22.0f), h);
            // The upper word fills the top 55% and sits on its bottom. The lower word starts just
            // below, at 56%, and takes 30% of the height, with wider spacing.
            drawSpacedText (g, "TARV", textArea.withHeight (h * 0.55f), 54.0f, true, juce::Colours::white,
                            juce::Justification::bottomLeft, 0.2f);
            drawSpacedText (g, "MUSIC", textArea.withTop (h * 0.56f).withHeight (h * 0.3f), 28.0f, false, Palette::dimText,
                            juce::Justification::topLeft, 0.55f);
        }
    }

    void addWindowPainters (PainterMap& painters)
    {
        // Each painter is keyed by its picture's table name, which main looks up. Assigning by key
        // replaces any painter stored earlier under the same name.
        painters[Artwork::topBar.name] = paintTopBar;
        painters[Artwork::gridThumb.name] = paintGridThumb;
        painters[Artwork::gridTrack.name] = paintGridTrack;
        painters[Artwork::gridSeparator.name] = paintGridSeparator;
        painters[Artwork::bankPanelSkin.name] = paintBankPanelSkin;
        painters[Artwork::aboutSplash.name] = paintSplash;
        painters[Artwork::productLogo.name] = paintProductLogo;
        painters[Artwork::developerLogo.name] = paintDeveloperLogo;
    }
}

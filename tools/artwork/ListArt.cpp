// The pictures of the program lists that the window pictures do not cover:
// the library grid's smaller scroll thumb.

#include "ArtKit.h"

namespace ArtKit
{
    namespace
    {
        // The library's thumb, in the library's cyan rather than the bank
        // grid's grey, so the two lists cannot be mistaken for each other.
        void paintLibraryThumb (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            auto thumb = juce::Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height).reduced (3.0f, 1.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7fd6d6), thumb.getX(), 0.0f,
                                                     juce::Colour (0xff2f6f73), thumb.getRight(), 0.0f, false));
            g.fillRoundedRectangle (thumb, 4.0f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawRoundedRectangle (thumb, 4.0f, 1.0f);

            for (int i = -1; i <= 1; ++i)
            {
                g.setColour (juce::Colours::black.withAlpha (0.35f));
                g.drawHorizontalLine ((int) thumb.getCentreY() + i * 3, thumb.getX() + 3.0f, thumb.getRight() - 3.0f);
            }
        }
    }

    void addListPainters (PainterMap& painters)
    {
        painters[Artwork::libraryGridThumb.name] = paintLibraryThumb;
    }
}

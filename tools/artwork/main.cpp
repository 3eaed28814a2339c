// Draws every picture of the artwork table and writes it as PNG into the
// folder given as the only argument. Run by the build; every picture is drawn
// with the framework's graphics, nothing is taken from elsewhere.

#include "ArtKit.h"

#include "controls/QuilloLookAndFeel.h"

#include <functional>
#include <iostream>

namespace
{
    // Writes through a temporary file beside the target and swaps it in only when the callback
    // succeeds, so a failed write leaves any earlier target untouched.
    bool writeFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
    {
        juce::TemporaryFile temporary (target);

        {
            // The stream lives in its own scope so it is closed before the temporary replaces the
            // target.
            juce::FileOutputStream out (temporary.getFile());

            // On this early return the TemporaryFile's destructor removes the temporary.
            if (! out.openedOk() || ! write (out))
                return false;
        }

        return temporary.overwriteTargetFileWithTemporary();
    }

    bool writePng (const juce::Image& image, const juce::File& target)
    {
        return writeFile (target, [&image] (juce::OutputStream& out) { return juce::PNGImageFormat().writeImageToStream (image, out); });
    }

    // One band of a picture stored in bands: its rows' red, green and blue
    // bytes, deflated (see PictureSpec::rowBands).
    bool writeRowBand (const juce::Image& image, const PictureSpec& picture, int band, const juce::File& target)
    {
        return writeFile (target, [&] (juce::OutputStream& out)
        {
            juce::GZIPCompressorOutputStream deflated (out, 9);
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            // One row buffer of width x 3 bytes is reused for every row, and the alpha channel is
            // dropped.
            juce::HeapBlock<juce::uint8> row ((size_t) picture.width * 3);

            // Band b covers rows from firstRowOfBand (b) up to, but not including, firstRowOfBand
            // (b + 1), so neighbouring bands meet without sharing a row.
            for (int y = Artwork::firstRowOfBand (picture, band); y < Artwork::firstRowOfBand (picture, band + 1); ++y)
            {
                for (int x = 0; x < picture.width; ++x)
                {
                    const auto colour = pixels.getPixelColour (x, y);
                    row[3 * x] = colour.getRed();
                    row[3 * x + 1] = colour.getGreen();
                    row[3 * x + 2] = colour.getBlue();
                }

                if (! deflated.write (row, (size_t) picture.width * 3))
                    return false;
            }

            // flush finishes the compressed stream so its last bytes reach the file before the
            // file is closed and swapped in.
            deflated.flush();
            return true;
        });
    }
}

int main (int argc, char** argv)
{
    // Wrong usage exits with 2; any failure while drawing or writing exits with 1.
    if (argc != 2)
    {
        std::cerr << "usage: quillo_artwork <output folder>\n";
        return 2;
    }

    // The GUI initialiser must exist before any Image or Graphics is made. The embedded font
    // becomes the default so the painters' text uses it.
    juce::ScopedJuceInitialiser_GUI framework;
    QuilloLookAndFeel::ScopedDefault embeddedFont;

    // A relative argument resolves against the working directory.
    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // createDirectory also succeeds when the folder already exists.
    if (! outputFolder.createDirectory())
    {
        std::cerr << "cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    ArtKit::PainterMap painters;
    ArtKit::addWidgetPainters (painters);
    ArtKit::addPanelPainters (painters);
    ArtKit::addKeyboardPainters (painters);
    ArtKit::addWindowPainters (painters);
    ArtKit::addListPainters (painters);

    // Only table pictures are drawn, so a registered painter with no table entry never runs. A
    // table entry with no painter stops the whole run.
    for (const auto& picture : Artwork::all)
    {
        const auto painter = painters.find (picture.name);

        if (painter == painters.end())
        {
            std::cerr << "no drawing for " << picture.name << "\n";
            return 1;
        }

        // The image starts cleared, so an ARGB picture stays transparent wherever its painter
        // draws nothing.
        juce::Image image (picture.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, picture.width, picture.height, true);

        {
            // g is destroyed before the image is encoded, so all drawing is finished first.
            juce::Graphics g (image);
            painter->second (g, image, picture);
        }

        if (! writePng (image, outputFolder.getChildFile (juce::String (picture.name) + ".png")))
        {
            std::cerr << "cannot write " << picture.name << ".png\n";
            return 1;
        }

        for (int band = 0; band < picture.rowBands; ++band)
        {
            // The band index follows the picture name directly: band 2 of a picture named x goes
            // to x2.rgbz. Pictures with rowBands 0 get only the PNG.
            const auto name = juce::String (picture.name) + juce::String (band) + ".rgbz";

            if (! writeRowBand (image, picture, band, outputFolder.getChildFile (name)))
            {
                std::cerr << "cannot write " << name << "\n";
                return 1;
            }
        }
    }

    return 0;
}

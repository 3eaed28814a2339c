// Draws every picture of the artwork table and writes it as PNG into the
// folder given as the only argument. Run by the build; every picture is drawn
// with the framework's graphics, nothing is taken from elsewhere.

#include "ArtKit.h"

#include "controls/QuilloLookAndFeel.h"

#include <iostream>

namespace
{
    bool writePng (const juce::Image& image, const juce::File& target)
    {
        juce::TemporaryFile temporary (target);

        {
            juce::FileOutputStream out (temporary.getFile());

            if (! out.openedOk())
                return false;

            juce::PNGImageFormat png;

            if (! png.writeImageToStream (image, out))
                return false;
        }

        return temporary.overwriteTargetFileWithTemporary();
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quillo_artwork <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    QuilloLookAndFeel::ScopedDefault embeddedFont;

    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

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

    for (const auto& picture : Artwork::all)
    {
        const auto painter = painters.find (picture.name);

        if (painter == painters.end())
        {
            std::cerr << "no drawing for " << picture.name << "\n";
            return 1;
        }

        juce::Image image (picture.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, picture.width, picture.height, true);

        {
            juce::Graphics g (image);
            painter->second (g, image, picture);
        }

        if (! writePng (image, outputFolder.getChildFile (juce::String (picture.name) + ".png")))
        {
            std::cerr << "cannot write " << picture.name << ".png\n";
            return 1;
        }
    }

    return 0;
}

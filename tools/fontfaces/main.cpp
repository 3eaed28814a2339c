// Writes the embedded sans face, regular and bold, as the framework's own
// serialised typeface into the folder given as the only argument: every
// character the font file maps, with the outline, advance and kerning that
// the framework's FreeType loader makes of it. The plug-in reads these
// instead of the font files, so its first text needs neither FreeType nor the
// framework's scan of every font on the system, and draws the same glyphs.

#include "controls/FontFaceTable.h"

#include <juce_graphics/juce_graphics.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iostream>
#include <vector>

// The embedded font files; declared here because the tools cannot include the
// generated header.
namespace QuilloFontData
{
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}

namespace
{
    // Every character the font's character map names, in the map's order.
    std::vector<juce::juce_wchar> mappedCharacters (const char* data, int size)
    {
        std::vector<juce::juce_wchar> characters;
        FT_Library library = nullptr;

        if (FT_Init_FreeType (&library) != 0)
            return characters;

        FT_Face face = nullptr;

        if (FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0)
        {
            FT_UInt glyphIndex = 0;

            for (auto c = FT_Get_First_Char (face, &glyphIndex); glyphIndex != 0; c = FT_Get_Next_Char (face, c, &glyphIndex))
                characters.push_back ((juce::juce_wchar) c);

            FT_Done_Face (face);
        }

        FT_Done_FreeType (library);
        return characters;
    }

    bool writeFace (const char* fontResource, const juce::File& target)
    {
        int size = 0;
        const char* data = QuilloFontData::getNamedResource (fontResource, size);

        if (data == nullptr || size <= 0)
            return false;

        // The framework's loader is a custom typeface that adds each glyph
        // as it is first asked for; ask for all of them, then write it.
        auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        auto* loaded = dynamic_cast<juce::CustomTypeface*> (face.get());
        const auto characters = mappedCharacters (data, size);

        if (loaded == nullptr || characters.empty())
            return false;

        for (const auto c : characters)
        {
            juce::Path outline;
            loaded->getOutlineForGlyph ((int) c, outline);
        }

        juce::TemporaryFile temporary (target);

        {
            juce::FileOutputStream out (temporary.getFile());

            if (! out.openedOk() || ! loaded->writeToStream (out))
                return false;
        }

        return temporary.overwriteTargetFileWithTemporary();
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quillo_fontfaces <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File outputFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    if (! outputFolder.createDirectory())
    {
        std::cerr << "cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& files : { FontFaceTable::regular, FontFaceTable::bold })
    {
        if (! writeFace (files.fontResource, outputFolder.getChildFile (files.typefaceFile)))
        {
            std::cerr << "cannot write " << files.typefaceFile << "\n";
            return 1;
        }
    }

    return 0;
}

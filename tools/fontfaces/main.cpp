// Writes the embedded sans face, regular and bold, as the framework's own
// serialised typeface into the folder given as the only argument: the
// characters of Latin-1 and of general punctuation that the font file maps,
// with the outline, advance and kerning that the framework's FreeType loader
// makes of them. The plug-in reads these instead of the font files, so its
// first text needs neither FreeType nor the framework's scan of every font
// on the system, and draws the same glyphs; a character outside them comes
// from the font file the first time it is drawn. Reading every character the
// file maps (some 2,600, most of them in scripts no text of the plug-in
// holds) took a first window longer than all its pictures.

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

    // The serialised form's characters, as the framework writes them: one
    // UTF-16 unit, or a surrogate pair.
    juce::juce_wchar readCharacter (juce::InputStream& in)
    {
        auto n = (juce::uint32) (juce::uint16) in.readShort();

        if (n >= 0xd800 && n <= 0xdfff)
            n = 0x10000 + (((n - 0xd800) << 10) | ((juce::uint32) (juce::uint16) in.readShort() - 0xdc00));

        return (juce::juce_wchar) n;
    }

    void writeCharacter (juce::OutputStream& out, juce::juce_wchar c)
    {
        if (c >= 0x10000)
        {
            c -= 0x10000;
            out.writeShort ((short) (juce::uint16) (0xd800 + (c >> 10)));
            out.writeShort ((short) (juce::uint16) (0xdc00 + (c & 0x3ff)));
        }
        else
        {
            out.writeShort ((short) (juce::uint16) c);
        }
    }

    // Basic Latin and its Latin-1 supplement, general punctuation and the
    // euro sign: every character a program name can hold, and what the
    // plug-in's own texts and most file names hold.
    bool isKept (juce::juce_wchar c)
    {
        return c <= 0x00ff || (c >= 0x2000 && c <= 0x206f) || c == 0x20ac;
    }

    // The framework's serialised face, with only the kept characters and the
    // kerning between two of them; every value as the framework wrote it.
    bool writeKeptCharacters (const juce::MemoryBlock& whole, juce::OutputStream& target)
    {
        juce::MemoryInputStream compressed (whole, false);
        juce::GZIPDecompressorInputStream in (compressed);
        juce::GZIPCompressorOutputStream out (target);

        out.writeString (in.readString());
        out.writeBool (in.readBool());
        out.writeBool (in.readBool());
        out.writeFloat (in.readFloat());
        writeCharacter (out, readCharacter (in));

        struct Glyph
        {
            juce::juce_wchar character;
            float width;
            juce::Path outline;
        };

        std::vector<Glyph> glyphs;
        const int numGlyphs = in.readInt();

        for (int i = 0; i < numGlyphs; ++i)
        {
            Glyph glyph;
            glyph.character = readCharacter (in);
            glyph.width = in.readFloat();
            glyph.outline.loadPathFromStream (in);

            if (isKept (glyph.character))
                glyphs.push_back (std::move (glyph));
        }

        out.writeInt ((int) glyphs.size());

        for (const auto& glyph : glyphs)
        {
            writeCharacter (out, glyph.character);
            out.writeFloat (glyph.width);
            glyph.outline.writePathToStream (out);
        }

        struct Kerning
        {
            juce::juce_wchar first, second;
            float amount;
        };

        std::vector<Kerning> pairs;
        const int numPairs = in.readInt();

        for (int i = 0; i < numPairs; ++i)
        {
            Kerning pair;
            pair.first = readCharacter (in);
            pair.second = readCharacter (in);
            pair.amount = in.readFloat();

            if (isKept (pair.first) && isKept (pair.second))
                pairs.push_back (pair);
        }

        out.writeInt ((int) pairs.size());

        for (const auto& pair : pairs)
        {
            writeCharacter (out, pair.first);
            writeCharacter (out, pair.second);
            out.writeFloat (pair.amount);
        }

        return ! glyphs.empty();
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

        juce::MemoryOutputStream whole;

        if (! loaded->writeToStream (whole))
            return false;

        juce::TemporaryFile temporary (target);

        {
            juce::FileOutputStream out (temporary.getFile());

            if (! out.openedOk() || ! writeKeptCharacters (whole.getMemoryBlock(), out))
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

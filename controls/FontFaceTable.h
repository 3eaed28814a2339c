#pragma once

// The embedded sans face, regular and bold, as plain data: the resource of
// each font file, and the file and resource of the framework's serialised
// typeface that the fontfaces tool writes from it at build time. The
// look-and-feel reads the serialised typeface: the same glyphs as the font
// file, without FreeType and without the framework's scan of every font on
// the system that loading a font file first sets off. Framework-free, because
// the tool reads it too.

struct FontFaceFiles
{
    const char* fontResource;
    const char* typefaceFile;
    const char* typefaceResource;
};

namespace FontFaceTable
{
    inline constexpr FontFaceFiles regular { "LiberationSansRegular_ttf", "sansRegular.typeface", "sansRegular_typeface" };
    inline constexpr FontFaceFiles bold { "LiberationSansBold_ttf", "sansBold.typeface", "sansBold_typeface" };
}

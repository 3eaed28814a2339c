#include "controls/QuilloLookAndFeel.h"

#include "controls/FontFaceTable.h"

#include <future>

// The embedded font files and their serialised typefaces; declared here
// because the shared code cannot include the generated headers.
namespace QuilloFontData
{
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}

namespace FontFaceData
{
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}

namespace
{
    // The serialised face holds the characters of Latin-1 and general
    // punctuation that the font file maps: all a program name can hold, and
    // nearly all any other text of the plug-in does. Any other character
    // gets what the font file gives it (its glyph, or its empty glyph), read
    // from the file the first time one is asked for; only then does the
    // framework scan the system's fonts.
    class SerialisedFace final : public juce::CustomTypeface
    {
    public:
        SerialisedFace (juce::InputStream& serialised, const char* fontData, int fontSize)
            : juce::CustomTypeface (serialised), fontFile (fontData), fontFileSize (fontSize)
        {
        }

    protected:
        bool loadGlyphIfPossible (juce::juce_wchar character) override
        {
            if (fromFontFile == nullptr && fontFile != nullptr && fontFileSize > 0)
                fromFontFile = juce::Typeface::createSystemTypefaceFor (fontFile, (size_t) fontFileSize);

            juce::Path outline;

            if (fromFontFile == nullptr || ! fromFontFile->getOutlineForGlyph ((int) character, outline))
                return false;

            addGlyph (character, outline, fromFontFile->getStringWidth (juce::String::charToString (character)));
            return true;
        }

    private:
        const char* fontFile;
        int fontFileSize;
        juce::Typeface::Ptr fromFontFile;
    };

    juce::Typeface::Ptr loadEmbeddedFace (const FontFaceFiles& files)
    {
        int fontSize = 0;
        const char* fontData = QuilloFontData::getNamedResource (files.fontResource, fontSize);
        int typefaceSize = 0;

        if (const char* typeface = FontFaceData::getNamedResource (files.typefaceResource, typefaceSize);
            typeface != nullptr && typefaceSize > 0)
        {
            juce::MemoryInputStream serialised (typeface, (size_t) typefaceSize, false);
            return new SerialisedFace (serialised, fontData, fontSize);
        }

        if (fontData == nullptr || fontSize <= 0)
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (fontData, (size_t) fontSize);
    }
}

QuilloLookAndFeel::QuilloLookAndFeel()
{
    // Side by side: reading a face is most of what building the first
    // window costs, and the two are independent.
    auto bold = std::async (std::launch::async, [] { return loadEmbeddedFace (FontFaceTable::bold); });
    regularFace = loadEmbeddedFace (FontFaceTable::regular);
    boldFace = bold.get();
}

bool QuilloLookAndFeel::isReplacedFamily (const juce::String& typefaceName)
{
    return typefaceName == "Arial" || typefaceName == juce::Font::getDefaultSansSerifFontName();
}

juce::Typeface::Ptr QuilloLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (isReplacedFamily (font.getTypefaceName()))
        if (auto face = getEmbeddedSans (font.isBold()))
            return face;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

QuilloLookAndFeel::ScopedDefault::ScopedDefault()
{
    if (dynamic_cast<QuilloLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr)
        return;

    installed = std::make_unique<QuilloLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (installed.get());

    // Faces looked up before now were found without the hook.
    juce::Typeface::clearTypefaceCache();
}

QuilloLookAndFeel::ScopedDefault::~ScopedDefault()
{
    if (installed == nullptr)
        return;

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == installed.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    juce::Typeface::clearTypefaceCache();
}

#include "controls/QuilloLookAndFeel.h"

// The embedded font files; declared here because the shared code cannot
// include the generated header.
namespace QuilloFontData
{
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}

namespace
{
    juce::Typeface::Ptr loadEmbeddedFace (const char* resourceName)
    {
        int size = 0;
        const char* data = QuilloFontData::getNamedResource (resourceName, size);

        if (data == nullptr || size <= 0)
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }
}

QuilloLookAndFeel::QuilloLookAndFeel()
    : regularFace (loadEmbeddedFace ("LiberationSansRegular_ttf")),
      boldFace (loadEmbeddedFace ("LiberationSansBold_ttf"))
{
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

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Every text of the plug-in is drawn in "Arial". The framework matches family
// names exactly and ignores the system's font aliases, so on a machine without
// Arial a Font ("Arial", ...) would silently become whatever sans face happens
// to be installed, and captions would change width from machine to machine.
// This look-and-feel answers "Arial" (and the framework's default sans face)
// with the embedded, metric-compatible Liberation Sans instead.
//
// Fonts are resolved through the default look-and-feel only, so this one must
// be the default while anything draws: ScopedDefault installs it.
class QuilloLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuilloLookAndFeel();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // The embedded face, regular or bold.
    juce::Typeface::Ptr getEmbeddedSans (bool bold) const { return bold ? boldFace : regularFace; }

    // True for the family names that are answered with the embedded face.
    static bool isReplacedFamily (const juce::String& typefaceName);

    // Makes a QuilloLookAndFeel the process's default look-and-feel while it
    // lives, unless one already is; puts the framework's own back afterwards.
    class ScopedDefault
    {
    public:
        ScopedDefault();
        ~ScopedDefault();

    private:
        std::unique_ptr<QuilloLookAndFeel> installed;

        JUCE_DECLARE_NON_COPYABLE (ScopedDefault)
    };

private:
    juce::Typeface::Ptr regularFace, boldFace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloLookAndFeel)
};

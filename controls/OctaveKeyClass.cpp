#include "controls/OctaveKeyClass.h"

#include "controls/PixelPictures.h"
#include "controls/ZelResor.h"

OctaveKeyClass::OctaveKeyClass()
    : stripImage (ZelResor::getPicture (Artwork::octaveStrip))
{
    setOpaque (true);
}

int OctaveKeyClass::noteAt (float x, float s)
{
    // w is the white-key position; each octave has seven white keys of 3.573
    // pixels, and k says which white key of its octave was hit (-1 for C).
    const float w = (x / s - 25.0f * s) / 3.573f;
    const int oct = (int) (w / 7.0f);
    const int k = (int) (w - 7.0f * (float) oct) - 1;

    // Turns the white-key count into semitones: C, D, E, F, G, A, B are
    // semitones 0, 2, 4, 5, 7, 9, 11.
    float addition = 0.0f;

    switch (k)
    {
        case 0:  addition = 1.0f; break;
        case 1:
        case 2:  addition = 2.0f; break;
        case 3:  addition = 3.0f; break;
        case 4:  addition = 4.0f; break;
        case 5:  addition = 5.0f; break;
        default: break;
    }

    return (int) (w + addition) + 5 * oct;
}

int OctaveKeyClass::notePosition (int n, float s)
{
    n = juce::jmax (0, n);
    return (int) ((float) (25 * (n / 12) + semitonePixels[(size_t) (n % 12)]) * s);
}

void OctaveKeyClass::select (float x)
{
    if (x < 0.0f || x > (float) getWidth())
        return;

    note = juce::jlimit (0, 127, noteAt (x, scale));
    octave = note / 12;
    repaint();
    sendChangeMessage();
}

void OctaveKeyClass::mouseDown (const juce::MouseEvent& e)
{
    select (e.position.x);
}

void OctaveKeyClass::mouseDrag (const juce::MouseEvent& e)
{
    select (e.position.x);
}

void OctaveKeyClass::paint (juce::Graphics& g)
{
    // Opaque: at scales where the picture comes out a pixel short of the
    // component, the edge stays black rather than undefined.
    g.fillAll (juce::Colours::black);

    const int height = (int) (18.0f * scale);
    PixelPictures::draw (g, stripImage, { 0, 0, (int) (269.0f * scale), height });

    // Everything outside the two octaves from the selected note is shaded.
    const int x1 = notePosition (note, scale);
    const int x2 = notePosition (note + 24, scale);
    g.setColour (juce::Colour (0x66000000));
    g.fillRect (x2, 0, juce::roundToInt (270.0f * scale), height);
    g.fillRect (0, 0, x1, height);
}

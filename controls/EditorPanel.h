#pragma once

#include "controls/FrontPanelTable.h"
#include "controls/LCD_Comp.h"
#include "controls/Midi_Led.h"
#include "controls/TS_Class.h"
#include "controls/ZelCont.h"
#include "controls/ZelLabArr.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The synthesizer's front panel: the skin between two wood side pieces,
// 1505 x 444 at scale 1, carrying the 50 value controls of the parameters the
// host can automate (ids 17 to 66), the disabled "Fine Tune" knob, the
// program display, the MIDI dot, the touch surface and its read-out.
//
// The panel is passive: it never broadcasts and has no mouse handling; each
// control reports to the owner directly, and the owner answers each with
// ZelCont::ValueChanged. Controls are reached by id (controls[id] is the
// control whose paramId is id): two controls share the name text
// "Osc 3 Freq" (22 and 59), so a name never identifies a control.
//
// Building: construct, then SetInitial() once; then ScaleMe whenever the
// window size changes (the owner sets the panel's own bounds to
// (x, 23, int(1505 x scale), int(444 x scale)) first). The window keeps the
// panel's drawing with its own, so a knob or LCD repaint draws only that
// control's area again.
//
// At the default window sizes the skin is drawn from a copy made at the size
// it is shown at (Artwork::panelSkinCopies, and at twice that size for a
// display with two pixels per point): the same pixels as the full skin
// scaled down, without decoding or scaling the full skin. Any other size or
// display draws the full skin (skinImage); the window starts decoding
// whichever of them its first paint will draw when it is built (skinFor).
//
// Whatever it is drawn from, the skin costs one copy at the display's pixels:
// a picture that already has the pixel size the panel is drawn at is copied
// as it is, and otherwise the panel scales it once into skinLayer, at the
// display's pixels, and copies that, until the size, the display's pixels
// per point or the picture change. The controls draw themselves over it,
// their pictures resampled once for the display's pixels (PixelPictures).
//
// Message thread only.
class EditorPanel : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    // Loads the wood pieces (the skin is looked up when painted); opaque.
    EditorPanel();

    // Deletes the controls last to first, then the other children last to first.
    ~EditorPanel() override;

    // Creates the 112 controls in id order (17 to 66 shown with their
    // rectangles and limits, the others hidden holders), the fine-tune knob
    // (shown, disabled), then the program display, MIDI dot, touch surface and
    // touch read-out at scale 1. Called once, right after construction.
    void SetInitial();

    // Lays every shown control and child out for a scale.
    void ScaleMe (float newScale);

    void paint (juce::Graphics& g) override;
    void resized() override {}

    // The copy of the skin made for the panel's size at this scale on a
    // display with this many pixels per point (one or two), or nullptr when
    // there is none.
    static const PictureSpec* skinCopyFor (float scale, float pixelsPerPoint = 1.0f);

    // The picture the panel draws its skin from at this scale, painted with
    // this many pixels per point: the copy made for its size and display, or
    // the full skin at a size or on a display without a copy. The window
    // starts decoding it before its first paint.
    static const PictureSpec& skinFor (float scale, float pixelsPerPoint);

    // The full skin drawn whole into (0, 0, width, height); the artwork tool
    // makes the copies with this same drawing.
    static void drawFullSkin (juce::Graphics& g, const juce::Image& fullSkin, int width, int height)
    {
        g.drawImage (fullSkin, 0, 0, width, height, 0, 0, Artwork::panelSkin.width, Artwork::panelSkin.height);
    }

    // The same into an image of the display's pixels, pixelsPerPoint of them
    // a point, as a panel of that size draws it there.
    static void drawFullSkinAtPixels (juce::Graphics& g, const juce::Image& fullSkin, int width, int height, float pixelsPerPoint)
    {
        g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));
        drawFullSkin (g, fullSkin, width, height);
    }

    // The control with this id; nullptr outside 0 to 111.
    ZelCont* control (int id) const { return controls[id]; }

    // The envelope controls, which the owner copies the envelope editors into.
    ZelCont* filterAttack = nullptr;    // 37
    ZelCont* filterDecay = nullptr;     // 38
    ZelCont* filterSustain = nullptr;   // 39
    ZelCont* filterRelease = nullptr;   // 40
    ZelCont* volumeAttack = nullptr;    // 41
    ZelCont* volumeDecay = nullptr;     // 42
    ZelCont* volumeSustain = nullptr;   // 43
    ZelCont* volumeRelease = nullptr;   // 44

    juce::OwnedArray<ZelCont> controls;  // 112 entries, entry n has paramId n
    float scale = 1.0f;
    LCD_Comp* lcd = nullptr;
    Midi_Led* midiLed = nullptr;
    TS_Class* touchSurface = nullptr;
    ZelCont* fineTune = nullptr;
    ZelLabArr* touchReadout = nullptr;
    juce::Image skinImage;     // the full skin, once a size without a copy needed it
    juce::Image leftWood;
    juce::Image rightWood;

    // The skin scaled to the pixels it was last drawn at; empty while the
    // picture it is drawn from has that size itself.
    juce::Image skinLayer;

private:
    void setUpDisplays();

    // The skin drawn into (0, 0, width, height) from this picture: a copy
    // of the picture, or of skinLayer, at the context's pixels.
    void drawSkin (juce::Graphics& g, const juce::Image& picture, int width, int height);

    // What skinLayer was made from and for.
    const juce::ImagePixelData* skinLayerPicture = nullptr;
    int skinLayerWidth = 0, skinLayerHeight = 0;
    float skinLayerPixelsPerPoint = 0.0f;

    // Everything but the controls, in the order added: fine-tune knob, LCD,
    // MIDI dot, touch surface, read-out.
    juce::OwnedArray<juce::Component> otherChildren;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
};

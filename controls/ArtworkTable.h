#pragma once

// Every picture the widgets, panels and windows draw, as plain data: the
// artwork tool writes one PNG file per entry and the widgets look each one up
// by the same entry, so a picture cannot be drawn at one size and read at
// another. Framework-free, because the artwork tool reads it too.
//
// A picture named "knobStrip" is written as "knobStrip.png" and embedded as
// the resource "knobStrip_png". A picture stored in bands (rowBands > 0) is
// written as "panelSkin0.rgbz" to "panelSkin3.rgbz", embedded as
// "panelSkin0_rgbz" and so on, and besides as "panelSkin.png", which is not
// embedded: the picture whole as the tool drew it, for checking the bands.

#include <cstddef>
#include <iterator>

struct PictureSpec
{
    const char* name;     // file stem and resource stem
    int width;            // pixel size of the PNG
    int height;
    bool hasAlpha;        // false: stored as RGB
    int frameCount;       // 1 for a single picture
    int frameStride;      // x distance between frames of a strip (0 for a single picture)
    int frameWidth;       // width of one frame as the widget reads it

    // 0: stored as one PNG. Otherwise the picture's rows in this many bands
    // of nearly equal height, top to bottom, each its RGB bytes row by row,
    // deflated on its own (zlib): the bands decode side by side, each on a
    // thread of its own straight into its rows of one image. RGB only.
    int rowBands = 0;
};

namespace Artwork
{
    constexpr PictureSpec single (const char* name, int width, int height, bool hasAlpha = true)
    {
        return { name, width, height, hasAlpha, 1, 0, width };
    }

    constexpr PictureSpec strip (const char* name, int width, int height, int frames, int stride, int frameWidth)
    {
        return { name, width, height, true, frames, stride, frameWidth };
    }

    constexpr PictureSpec inRowBands (PictureSpec picture, int bands)
    {
        picture.rowBands = bands;
        return picture;
    }

    // The first row of a band; band == rowBands gives the picture's height.
    constexpr int firstRowOfBand (const PictureSpec& picture, int band)
    {
        return picture.height * band / picture.rowBands;
    }

    // Value control (ZelCont).
    inline constexpr PictureSpec knobStrip            = strip ("knobStrip", 3419, 56, 60, 57, 56);
    inline constexpr PictureSpec rotaryStrip          = strip ("rotaryStrip", 370, 60, 6, 62, 60);
    inline constexpr PictureSpec switchRedHorizontal  = strip ("switchRedHorizontal", 200, 50, 2, 100, 100);
    inline constexpr PictureSpec switchRedVertical    = strip ("switchRedVertical", 100, 100, 2, 50, 50);
    inline constexpr PictureSpec switchBlueHorizontal = strip ("switchBlueHorizontal", 200, 50, 2, 100, 100);
    inline constexpr PictureSpec switchWhiteHorizontal = strip ("switchWhiteHorizontal", 200, 50, 2, 100, 100);
    inline constexpr PictureSpec stepButton           = strip ("stepButton", 121, 16, 2, 61, 60);
    inline constexpr PictureSpec valueBoxBody         = single ("valueBoxBody", 200, 18);
    inline constexpr PictureSpec valueBoxCap          = single ("valueBoxCap", 14, 18);

    // Button (ZelBut) and the LED switch. Both strips put their second frame
    // one column after the end of the first, so they are one column wider than
    // two frames side by side (143 and 29 rather than 142 and 28).
    inline constexpr PictureSpec bankButton           = strip ("bankButton", 143, 24, 2, 72, 71);
    inline constexpr PictureSpec ledStrip             = strip ("ledStrip", 29, 9, 2, 15, 14);

    // Small controls.
    inline constexpr PictureSpec checkBoxChecked      = single ("checkBoxChecked", 20, 11);
    inline constexpr PictureSpec checkBoxUnchecked    = single ("checkBoxUnchecked", 20, 11);
    inline constexpr PictureSpec checkBoxPressed      = single ("checkBoxPressed", 20, 11);
    inline constexpr PictureSpec rateSliderNormal     = single ("rateSliderNormal", 200, 18);
    inline constexpr PictureSpec rateSliderPressed    = single ("rateSliderPressed", 200, 18);
    inline constexpr PictureSpec midiLed              = single ("midiLed", 13, 7);

    // Program display.
    inline constexpr PictureSpec lcdDisplay           = single ("lcdDisplay", 123, 68);

    // Envelope editor.
    inline constexpr PictureSpec envelopeBackground   = single ("envelopeBackground", 288, 107);
    inline constexpr PictureSpec envelopeGlass        = single ("envelopeGlass", 210, 66);

    // Keyboard strip and on-screen piano. The wheel strip's last frame has
    // only 30 columns.
    inline constexpr PictureSpec keyboardFrame        = single ("keyboardFrame", 1506, 272, false);
    inline constexpr PictureSpec wheelGlow            = single ("wheelGlow", 168, 291);
    inline constexpr PictureSpec keyShadow            = single ("keyShadow", 1440, 78);
    inline constexpr PictureSpec octaveStrip          = single ("octaveStrip", 269, 18);
    inline constexpr PictureSpec wheelStrip           = strip ("wheelStrip", 1084, 112, 35, 31, 31);
    inline constexpr PictureSpec blackKeyUp           = single ("blackKeyUp", 26, 156);
    inline constexpr PictureSpec whiteKeyUp           = single ("whiteKeyUp", 40, 240);
    inline constexpr PictureSpec blackKeyDown         = single ("blackKeyDown", 26, 156);
    inline constexpr PictureSpec whiteKeyDown         = single ("whiteKeyDown", 40, 240);
    inline constexpr PictureSpec blackKeyShadowLeft   = single ("blackKeyShadowLeft", 8, 246);
    inline constexpr PictureSpec blackKeyShadowRight  = single ("blackKeyShadowRight", 8, 246);

    // Front panel and advanced page. The full skin is by far the largest
    // picture and the one a first window may wait for; as one PNG it takes
    // longest of all to decode, so it is stored in bands.
    inline constexpr PictureSpec panelSkin            = inRowBands (single ("panelSkin", 3010, 888, false), 4);
    inline constexpr PictureSpec woodPanelLeft        = single ("woodPanelLeft", 25, 887, false);
    inline constexpr PictureSpec woodPanelRight       = single ("woodPanelRight", 25, 887, false);
    inline constexpr PictureSpec advancedPicEmp       = single ("advancedPicEmp", 1000, 444, false);

    // The skin as the front panel draws it at each default window size (the
    // panel's 1505 x 444 at scale 1 and the four smaller ones), made by the
    // artwork tool from the full skin with the panel's own drawing, so that
    // they hold the same pixels. A window at one of these sizes neither
    // decodes nor scales the full skin, which only another size or a display
    // with more pixels than points needs.
    inline constexpr PictureSpec panelSkin960         = single ("panelSkin960", 960, 283, false);
    inline constexpr PictureSpec panelSkin1116        = single ("panelSkin1116", 1116, 329, false);
    inline constexpr PictureSpec panelSkin1271        = single ("panelSkin1271", 1271, 375, false);
    inline constexpr PictureSpec panelSkin1349        = single ("panelSkin1349", 1349, 398, false);
    inline constexpr PictureSpec panelSkin1505        = single ("panelSkin1505", 1505, 444, false);

    inline constexpr PictureSpec panelSkinCopies[] = {
        panelSkin960, panelSkin1116, panelSkin1271, panelSkin1349, panelSkin1505,
    };

    // The same copies for a display with two pixels per point, at twice
    // their size (the full skin is the one of the largest size), stored in
    // bands as the full skin is: a window at a default size on such a display
    // neither decodes nor scales the full skin either.
    inline constexpr PictureSpec panelSkin960At2  = inRowBands (single ("panelSkin960AtTwo", 1920, 566, false), 4);
    inline constexpr PictureSpec panelSkin1116At2 = inRowBands (single ("panelSkin1116AtTwo", 2232, 658, false), 4);
    inline constexpr PictureSpec panelSkin1271At2 = inRowBands (single ("panelSkin1271AtTwo", 2542, 750, false), 4);
    inline constexpr PictureSpec panelSkin1349At2 = inRowBands (single ("panelSkin1349AtTwo", 2698, 796, false), 4);

    inline constexpr PictureSpec panelSkinCopiesAtTwoPixelsPerPoint[] = {
        panelSkin960At2, panelSkin1116At2, panelSkin1271At2, panelSkin1349At2,
    };

    // Editor windows.
    inline constexpr PictureSpec topBar               = single ("topBar", 1539, 23, false);
    inline constexpr PictureSpec gridThumb            = single ("gridThumb", 25, 43);
    inline constexpr PictureSpec gridTrack            = single ("gridTrack", 36, 325);
    inline constexpr PictureSpec gridSeparator        = single ("gridSeparator", 280, 3);
    inline constexpr PictureSpec libraryGridThumb     = single ("libraryGridThumb", 18, 31);
    inline constexpr PictureSpec bankPanelSkin        = single ("bankPanelSkin", 500, 444, false);
    inline constexpr PictureSpec aboutSplash          = single ("aboutSplash", 627, 241);
    inline constexpr PictureSpec developerLogo        = single ("developerLogo", 389, 162);
    inline constexpr PictureSpec productLogo          = single ("productLogo", 632, 131);

    inline constexpr PictureSpec all[] = {
        knobStrip, rotaryStrip, switchRedHorizontal, switchRedVertical, switchBlueHorizontal,
        switchWhiteHorizontal, stepButton, valueBoxBody, valueBoxCap, bankButton, ledStrip,
        checkBoxChecked, checkBoxUnchecked, checkBoxPressed, rateSliderNormal, rateSliderPressed,
        midiLed, lcdDisplay, envelopeBackground, envelopeGlass, keyboardFrame, wheelGlow, keyShadow,
        octaveStrip, wheelStrip, blackKeyUp, whiteKeyUp, blackKeyDown, whiteKeyDown,
        blackKeyShadowLeft, blackKeyShadowRight, panelSkin, woodPanelLeft, woodPanelRight,
        advancedPicEmp, topBar, gridThumb, gridTrack, gridSeparator, bankPanelSkin, aboutSplash,
        developerLogo, productLogo, libraryGridThumb,
        panelSkin960, panelSkin1116, panelSkin1271, panelSkin1349, panelSkin1505,
        panelSkin960At2, panelSkin1116At2, panelSkin1271At2, panelSkin1349At2,
    };

    // A strip's last frame must lie inside the picture (the wheel strip's last
    // frame is allowed to lose its last column).
    constexpr bool framesFit (const PictureSpec& p)
    {
        return p.frameCount == 1 || (p.frameCount - 1) * p.frameStride + p.frameWidth <= p.width + 1;
    }

    constexpr bool allFramesFit()
    {
        for (const auto& p : all)
            if (! framesFit (p))
                return false;

        return true;
    }

    static_assert (allFramesFit(), "a frame lies outside its picture");

    constexpr bool allBandsHoldRgbRows()
    {
        for (const auto& p : all)
            if (p.rowBands < 0 || (p.rowBands > 0 && (p.hasAlpha || p.frameCount != 1 || p.rowBands > p.height)))
                return false;

        return true;
    }

    static_assert (allBandsHoldRgbRows(), "only a single picture without alpha is stored in bands, each of one row or more");

    // Angles of the pictures that turn, in radians clockwise from straight up,
    // shared by the strips and the skin's scale marks around them.
    inline constexpr double pi = 3.14159265358979323846;

    // Knobs sweep 300 degrees, from 150 degrees left of the top to 150 right.
    inline constexpr double knobStartAngle = -150.0 * pi / 180.0;
    inline constexpr double knobEndAngle = 150.0 * pi / 180.0;

    constexpr double knobAngle (int frame)
    {
        return knobStartAngle + (knobEndAngle - knobStartAngle) * frame / (knobStrip.frameCount - 1);
    }

    // The knob sits a little above the centre of its frame, which leaves the
    // bottom of the frame free for the value text that the control draws there.
    inline constexpr double knobCentreX = 28.0;
    inline constexpr double knobCentreY = 26.0;
    inline constexpr double knobSkirtRadius = 22.0;

    // Rotary selectors stop at six positions, 50 degrees apart.
    constexpr double rotaryAngle (int frame)
    {
        return (-125.0 + 50.0 * frame) * pi / 180.0;
    }

    inline constexpr double rotaryCentre = 30.0;
    inline constexpr double rotaryRadius = 19.0;
}

// The pictures of the keyboard strip: its frame, the wheels, the keys, the
// shadows and the small overview strip.

#include "ArtKit.h"

#include "controls/KeyBrd.h"

namespace ArtKit
{
    namespace
    {
        using juce::Rectangle;

        // Wheel wells of the frame, in strip pixels (the wheels lie at
        // (82, 120) and (140, 120), 31 x 112).
        constexpr float wheelX[2] = { 82.0f, 140.0f };
        constexpr float wheelY = 120.0f, wheelW = 31.0f, wheelH = 112.0f;

        // Paints the strip's background in layers, each drawn over the last: the matte fill, then
        // grain written straight into the image pixels, then the walnut cheeks, key bed, wheel
        // wells, outlines and name plate, so the pieces after the grain cover it where they are
        // opaque.
        void paintKeyboardFrame (juce::Graphics& g, juce::Image& image, const PictureSpec& p)
        {
            const auto all = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height);
            fillMatte (g, all, Palette::panelLight, Palette::panel.darker (0.3f));
            addGrain (image, image.getBounds(), 0.05f, 3);

            // Walnut cheeks continue the panel's side pieces.
            fillWalnut (g, all.withWidth (12.5f), 21, true);
            // The right cheek mirrors the left one at the same 12.5 px width, measured back from
            // the right edge; it has its own seed so the grain differs, and its outer edge is on
            // the right.
            fillWalnut (g, all.withLeft (all.getRight() - 12.5f), 22, false);

            // The key bed under the piano and the lip above it.
            auto bed = Rectangle<float> (246.0f, 28.0f, 1048.0f, 244.0f);
            // The red lip is a 2 px line set 2 px inside the bed's top and side edges, so it lies
            // inside the recess outline instead of on it.
            drawRecess (g, bed, 3.0f, juce::Colour (0xff050506));
            g.setColour (juce::Colour (0xff8b1d16));
            g.fillRect (bed.getX() + 2.0f, bed.getY() + 2.0f, bed.getWidth() - 4.0f, 2.0f);

            // Wheel wells.
            for (float x : wheelX)
                drawRecess (g, Rectangle<float> (x - 5.0f, wheelY - 6.0f, wheelW + 10.0f, wheelH + 12.0f), 5.0f,
                            juce::Colour (0xff060607));

            // The control area's plate behind switches and wheels.
            g.setColour (Palette::line.withAlpha (0.6f));
            // Two thin outlines: the plate round the switches and wheels on the left, and a short
            // box at the top right above the name.
            g.drawRoundedRectangle (Rectangle<float> (40.0f, 30.0f, 190.0f, 226.0f), 6.0f, 1.0f);
            g.drawRoundedRectangle (Rectangle<float> (1316.0f, 30.0f, 150.0f, 34.0f), 6.0f, 1.0f);

            // Wider letter spacing than the default 0.12, centred in a 150 px box under the top
            // right outline.
            drawSpacedText (g, "TALISAR", Rectangle<float> (1316.0f, 224.0f, 150.0f, 24.0f), 15.0f, true,
                            Palette::heading.withAlpha (0.85f), juce::Justification::centred, 0.35f);
        }

        // The gradient is radial because its last argument is true: it runs from the picture's
        // centre out to half the picture's width. The ellipse is the full width wide and 1.7
        // widths tall, centred vertically. For a 40 x 100 picture that gives a 40 x 68 ellipse
        // from y = 16, whose parts more than 20 px from the centre come out transparent.
        void paintWheelGlow (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            const float cx = (float) p.width * 0.5f, cy = (float) p.height * 0.5f;
            juce::ColourGradient glow (juce::Colour (0xffff5a2a).withAlpha (0.9f), cx, cy,
                                       juce::Colour (0x00ff5a2a), cx + (float) p.width * 0.5f, cy, true);
            // A midway stop at 0.4 of the radius keeps a warm ring before the fade to clear.
            glow.addColour (0.4, juce::Colour (0xffd8401e).withAlpha (0.45f));
            g.setGradientFill (glow);
            g.fillEllipse (0.0f, (float) p.height * 0.5f - (float) p.width * 0.5f * 1.7f, (float) p.width, (float) p.width * 1.7f);
        }

        void paintKeyShadow (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // Vertical shade: nearly opaque black at the top, 0.6 alpha a quarter of the way down,
            // clear at the bottom.
            juce::ColourGradient shade (juce::Colours::black.withAlpha (0.95f), 0.0f, 0.0f,
                                        juce::Colours::transparentBlack, 0.0f, (float) p.height, false);
            shade.addColour (0.25, juce::Colours::black.withAlpha (0.6f));
            g.setGradientFill (shade);

            // Only over the piano: the rest of the picture stays clear.
            const auto& at = KeyBrd::keyShadowBounds;
            const auto& piano = KeyBrd::pianoBounds;
            // The picture sits at keyShadowBounds in keyboard coordinates, so subtracting its x
            // turns the piano's left edge into picture coordinates. The column is exactly the
            // piano's width and the full picture height.
            g.fillRect (piano.x - at.x, 0, piano.w, p.height);
        }

        void paintOctaveStrip (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            g.fillAll (juce::Colour (0xff0a0a0b));
            const float whiteWidth = 25.0f / 7.0f;
            // One octave is 25 px holding seven white keys, so each white key is about 3.57 px
            // wide. The count is rounded up so a partial key fills the right edge: a width of 30
            // gives ceil(8.4) = 9 keys.
            const int whiteKeys = (int) std::ceil ((float) p.width / whiteWidth);

            for (int i = 0; i < whiteKeys; ++i)
            {
                // The key is drawn 0.6 px narrower than its step, so a strip of the black
                // background shows between keys.
                auto k = Rectangle<float> ((float) i * whiteWidth, 0.0f, whiteWidth - 0.6f, (float) p.height);
                g.setColour (juce::Colour (0xffe8e5de));
                g.fillRect (k);
            }

            // Indexed by a white key's place in the octave, starting at C; true means a black key
            // follows it. E and B, at 2 and 6, have none.
            static constexpr bool hasBlack[7] = { true, true, false, true, true, true, false };

            for (int i = 0; i < whiteKeys; ++i)
            {
                if (! hasBlack[i % 7])
                    continue;

                g.setColour (juce::Colour (0xff141416));
                // The black key starts at 0.62 of a white key and is 0.72 wide, so it straddles
                // the boundary between keys (0.62 to 1.34) and covers the top 60% of the height.
                g.fillRect ((float) i * whiteWidth + whiteWidth * 0.62f, 0.0f, whiteWidth * 0.72f, (float) p.height * 0.6f);
            }

            // Octave marks at every C.
            g.setColour (Palette::red.withAlpha (0.8f));

            // A C falls every 25 px, so one 2.5 x 2 px mark is drawn at the bottom edge at each
            // multiple of 25 inside the width.
            for (int octave = 0; octave * 25 < p.width; ++octave)
                g.fillRect ((float) (octave * 25), (float) p.height - 2.0f, 2.5f, 2.0f);
        }

        // A rubber wheel seen from the front, turning: ribs run round it and a
        // white mark shows the position. Frame 17 is the middle.
        void paintWheelStrip (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // Frames sit side by side, frameStride apart. jmin narrows the last frame when the
            // picture ends before a full frameWidth, so nothing is drawn past the image.
            for (int i = 0; i < p.frameCount; ++i)
            {
                const float x0 = (float) (p.frameStride * i);
                const float w = (float) juce::jmin (p.frameWidth, p.width - p.frameStride * i);
                auto frame = Rectangle<float> (x0, 0.0f, w, (float) p.height);

                g.setColour (juce::Colour (0xff050506));
                g.fillRect (frame);

                auto wheel = frame.reduced (3.0f, 2.0f);
                // Dark at both sides and lighter at the centre, so the flat rectangle reads as a
                // rounded drum.
                juce::ColourGradient body (juce::Colour (0xff0c0c0d), wheel.getX(), 0.0f,
                                           juce::Colour (0xff0c0c0d), wheel.getRight(), 0.0f, false);
                body.addColour (0.5, juce::Colour (0xff3a3b3f));
                g.setGradientFill (body);
                g.fillRoundedRectangle (wheel, 3.0f);

                // Ribs move with the turn; they crowd towards the top and bottom
                // where the wheel curves away.
                const float turn = (float) (i - 17) * 0.09f;
                const float cy = wheel.getCentreY(), radius = wheel.getHeight() * 0.5f;

                for (int r = -24; r <= 24; ++r)
                {
                    // Up to 49 ribs, 0.065 rad apart, shifted by the turn. Ribs at 1.5 rad or more
                    // are skipped because they are behind the rim. Placing them at sin(a) crowds
                    // them towards the edges. For example, frame 27 has turn 0.9, so rib 0 sits at
                    // a = -0.9, about 0.78 of the radius above the centre.
                    const float a = (float) r * 0.065f - turn;

                    if (std::abs (a) >= 1.5f)
                        continue;

                    const float y = cy + radius * std::sin (a);
                    // The ribs fade as cos(a) towards the rim, and the extra 0.1 keeps even the
                    // outermost ones faintly visible.
                    const float alpha = 0.35f * std::cos (a);
                    g.setColour (juce::Colours::black.withAlpha (alpha + 0.1f));
                    g.drawHorizontalLine ((int) y, wheel.getX() + 1.0f, wheel.getRight() - 1.0f);
                }

                const float markAngle = -turn * 1.0f;
                // The mark sits at the same angle as rib 0, so it moves with the ribs. Its offset
                // is scaled by 0.92 to stay off the rim, and it fades with cos of its angle.
                const float markY = cy + radius * std::sin (markAngle) * 0.92f;
                g.setColour (juce::Colours::white.withAlpha (0.9f * std::cos (markAngle)));
                g.fillRect (wheel.getX() + 2.0f, markY - 1.5f, wheel.getWidth() - 4.0f, 3.0f);

                // Shade top and bottom.
                juce::ColourGradient shade (juce::Colours::black.withAlpha (0.8f), 0.0f, wheel.getY(),
                                            juce::Colours::black.withAlpha (0.8f), 0.0f, wheel.getBottom(), false);
                // The stops at 0.3 and 0.7 leave the middle clear, so only the top and bottom
                // bands darken, which rounds the drum vertically.
                shade.addColour (0.3, juce::Colours::transparentBlack);
                shade.addColour (0.7, juce::Colours::transparentBlack);
                g.setGradientFill (shade);
                g.fillRoundedRectangle (wheel, 3.0f);
            }
        }

        void paintWhiteKey (juce::Graphics& g, const PictureSpec& p, bool down)
        {
            // Inset 0.5 px on the left and ending 1 px short on the right, so neighbouring keys
            // show a seam. Only the two bottom corners are rounded, by the flags passed to
            // addRoundedRectangle.
            auto key = Rectangle<float> (0.5f, 0.0f, (float) p.width - 1.5f, (float) p.height - 0.5f);
            // A held key is darker and lit warm from below in the panel's
            // accent colour, so it reads as held at a glance.
            juce::ColourGradient ivory (down ? juce::Colour (0xffb9b1a8) : juce::Colour (0xfff7f5f0), 0.0f, 0.0f,
                                        down ? Palette::accent.interpolatedWith (juce::Colour (0xffe2ded6), 0.35f)
                                             : juce::Colour (0xffdedad1), 0.0f, key.getBottom(), false);
            g.setGradientFill (ivory);
            juce::Path shape;
            shape.addRoundedRectangle (key.getX(), key.getY(), key.getWidth(), key.getHeight(), 4.0f, 4.0f, false, false, true, true);
            g.fillPath (shape);

            // Edges and, when pressed, the shade of the lip above.
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.strokePath (shape, juce::PathStrokeType (1.0f));
            // The shade under the lip is darker and deeper on a held key (40 px against 18 px), as
            // though the key had sunk under the lip.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (down ? 0.45f : 0.2f), 0.0f, 0.0f,
                                                     juce::Colours::transparentBlack, 0.0f, down ? 40.0f : 18.0f, false));
            g.fillRect (key.withHeight (down ? 40.0f : 18.0f));

            g.setColour (juce::Colours::white.withAlpha (down ? 0.2f : 0.6f));
            // A light strip 7 px above the front edge catches the light; it is dimmer on a held
            // key.
            g.fillRect (key.getX() + 1.0f, key.getBottom() - 7.0f, key.getWidth() - 2.0f, 2.0f);
        }

        void paintBlackKey (juce::Graphics& g, const PictureSpec& p, bool down)
        {
            auto key = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height);
            juce::Path shape;
            shape.addRoundedRectangle (key.getX(), key.getY(), key.getWidth(), key.getHeight(), 3.0f, 3.0f, false, false, true, true);
            g.setColour (juce::Colour (0xff060607));
            g.fillPath (shape);

            // The top face, shorter when the key is pressed down.
            auto top = key.reduced (3.0f, 0.0f).withTrimmedBottom (down ? 6.0f : 12.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (down ? 0xff2a2522 : 0xff34363b), 0.0f, 0.0f,
                                                     down ? Palette::accent.withMultipliedBrightness (0.55f) : juce::Colour (0xff1a1b1e),
                                                     0.0f, top.getBottom(), false));
            g.fillRoundedRectangle (top, 2.0f);
            g.setColour (juce::Colours::white.withAlpha (down ? 0.08f : 0.18f));
            // A thin highlight 2 px wide, starting 4 px down and ending 6 px short of the top
            // face's bottom.
            g.fillRect (top.getX() + 2.0f, top.getY() + 4.0f, 2.0f, top.getHeight() - 10.0f);

            if (down)
            {
                // A held black key also gets a red line along the front of its top face.
                g.setColour (Palette::red.withAlpha (0.35f));
                g.fillRect (top.getX(), top.getBottom() - 2.0f, top.getWidth(), 2.0f);
            }
        }

        void paintKeyShadowSide (juce::Graphics& g, const PictureSpec& p, bool leftOfKey)
        {
            const float w = (float) p.width;
            // The shade is darkest at the edge that touches the key, the right edge when it lies
            // left of the key, and fades out across the width. It stops at 98% of the height.
            juce::ColourGradient shade (juce::Colours::black.withAlpha (0.4f), leftOfKey ? w : 0.0f, 0.0f,
                                        juce::Colours::transparentBlack, leftOfKey ? 0.0f : w, 0.0f, false);
            g.setGradientFill (shade);
            g.fillRect (0.0f, 0.0f, w, (float) p.height * 0.98f);
        }
    }

    // Each painter is keyed by its picture's name, and operator[] replaces any painter already
    // stored under that name. The key variants share a painter through lambdas that ignore the
    // image and fix the held or side flag.
    void addKeyboardPainters (PainterMap& painters)
    {
        painters[Artwork::keyboardFrame.name] = paintKeyboardFrame;
        painters[Artwork::wheelGlow.name] = paintWheelGlow;
        painters[Artwork::keyShadow.name] = paintKeyShadow;
        painters[Artwork::octaveStrip.name] = paintOctaveStrip;
        painters[Artwork::wheelStrip.name] = paintWheelStrip;
        painters[Artwork::whiteKeyUp.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p) { paintWhiteKey (g, p, false); };
        painters[Artwork::whiteKeyDown.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p) { paintWhiteKey (g, p, true); };
        painters[Artwork::blackKeyUp.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p) { paintBlackKey (g, p, false); };
        painters[Artwork::blackKeyDown.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p) { paintBlackKey (g, p, true); };
        painters[Artwork::blackKeyShadowLeft.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p) { paintKeyShadowSide (g, p, true); };
        painters[Artwork::blackKeyShadowRight.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p) { paintKeyShadowSide (g, p, false); };
    }
}

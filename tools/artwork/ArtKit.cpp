/*
 * Procedural drawing helpers for the artwork: a font, textured surfaces, control parts such as
 * knobs, selectors, slide switches, LEDs and recesses, and drawInstrument, which lays these out
 * into a whole instrument. Textures draw from juce::Random seeded by the caller and make their
 * random calls in a fixed order, so a seed gives the same picture each time. Angles run clockwise
 * from twelve o'clock: angle t points along (sin t, -cos t), which matches addPieSegment and
 * AffineTransform::rotation in screen coordinates. Knobs and selectors are layered as a shadowed
 * metal skirt, then a dark cap, then a white pointer.
 */
#include "ArtKit.h"

namespace ArtKit
{
    juce::Font sans (float height, bool bold)
    {
        return juce::Font ("Arial", height, bold ? juce::Font::bold : juce::Font::plain);
    }

    // The extra kerning factor is a proportion of the font height added between letters. The false
    // argument turns off ellipses, so text too long for the area is not shortened with dots.
    void drawSpacedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                         float height, bool bold, juce::Colour colour, juce::Justification justification,
                         float extraKerning)
    {
        auto font = sans (height, bold);
        font.setExtraKerningFactor (extraKerning);
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, area, justification, false);
    }

    void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, int seed)
    {
        // The area is clipped to the image first, so an area reaching past the edges only touches
        // the pixels inside. BitmapData coordinates then start at the area's corner.
        area = area.getIntersection (image.getBounds());
        juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::readWrite);
        juce::Random random (seed);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto c = pixels.getPixelColour (x, y);
                // delta lies in [-amount/2, amount/2): an amount of 0.2 brightens or darkens a
                // pixel by at most 0.1.
                const float delta = (random.nextFloat() - 0.5f) * amount;
                const auto shifted = delta > 0 ? c.brighter (delta) : c.darker (-delta);
                // withAlpha keeps each pixel's own transparency, whatever brighter and darker do
                // to it.
                pixels.setPixelColour (x, y, shifted.withAlpha (c.getAlpha()));
            }
        }
    }

    void fillMatte (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom)
    {
        g.setGradientFill (juce::ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false));
        g.fillRect (area);
    }

    // Layers, in order: base colour, grain lines, three knots, then a bevel across the whole
    // piece. A fixed order of random calls lets the seed alone decide the pattern.
    void fillWalnut (juce::Graphics& g, juce::Rectangle<float> area, int seed, bool outerEdgeLeft)
    {
        juce::Random random (seed);
        g.setColour (Palette::walnut);
        g.fillRect (area);

        // Grain: long wavy lines of darker and lighter wood along the piece.
        const int lines = juce::jmax (6, (int) (area.getWidth() * 1.6f));

        for (int i = 0; i < lines; ++i)
        {
            const float x0 = area.getX() + random.nextFloat() * area.getWidth();
            // Each line sways sideways by 0.4 to 2 units, with a period of 60 to 280 units down
            // the piece, sampled every 4 units.
            const float wave = 0.4f + random.nextFloat() * 1.6f;
            const float period = 60.0f + random.nextFloat() * 220.0f;
            const float phase = random.nextFloat() * juce::MathConstants<float>::twoPi;
            const bool dark = random.nextBool();
            const auto colour = dark ? juce::Colour (0xff2f1b0e).withAlpha (0.25f + random.nextFloat() * 0.45f)
                                     : juce::Colour (0xff8a5f3a).withAlpha (0.15f + random.nextFloat() * 0.35f);

            juce::Path grain;
            grain.startNewSubPath (x0, area.getY());

            for (float y = area.getY(); y <= area.getBottom(); y += 4.0f)
                grain.lineTo (x0 + wave * std::sin (phase + y / period * juce::MathConstants<float>::twoPi), y);

            g.setColour (colour);
            g.strokePath (grain, juce::PathStrokeType (0.5f + random.nextFloat() * 1.2f));
        }

        // A few darker knots of figure.
        for (int i = 0; i < 3; ++i)
        {
            const float cy = area.getY() + random.nextFloat() * area.getHeight();
            // Each knot is an ellipse 40% of the width across and 80 units tall, centred on a
            // random point.
            const float cx = area.getX() + random.nextFloat() * area.getWidth();
            g.setColour (juce::Colour (0xff24140a).withAlpha (0.18f));
            g.fillEllipse (cx - area.getWidth() * 0.2f, cy - 40.0f, area.getWidth() * 0.4f, 80.0f);
        }

        // Rounded edges: light on the inner edge, shade on the outer.
        const float w = area.getWidth();
        // The shade runs from 55% black at the outer edge to clear at the centre, with a faint
        // white stop 80% of the way in. The strip covering 8% of the width along the inner edge
        // adds the light.
        juce::ColourGradient bevel (juce::Colours::black.withAlpha (0.55f), outerEdgeLeft ? area.getX() : area.getRight(), 0.0f,
                                    juce::Colours::transparentBlack, area.getCentreX(), 0.0f, false);
        bevel.addColour (0.8, juce::Colours::white.withAlpha (0.05f));
        g.setGradientFill (bevel);
        g.fillRect (area);

        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRect (outerEdgeLeft ? area.getRight() - w * 0.08f : area.getX(), area.getY(), w * 0.08f, area.getHeight());
    }

    namespace
    {
        // A soft fixed highlight on brushed metal: a wedge of light centred on
        // an angle, fading towards its sides.
        void addSheen (juce::Graphics& g, float cx, float cy, float r, float centreAngle, float width, float alpha)
        {
            const int steps = 12;

            for (int i = 0; i < steps; ++i)
            {
                // Twelve wedges cover centreAngle ± width. t runs from -11/12 to 11/12, each wedge
                // spans 2·width/12 around centreAngle + t·width, and alpha falls as 1 − t². The
                // middle wedges get almost the full alpha, the outermost about 0.16 of it.
                const float t = ((float) i + 0.5f) / (float) steps * 2.0f - 1.0f;
                const float a0 = centreAngle + t * width - width / (float) steps;
                juce::Path wedge;
                wedge.addPieSegment (cx - r, cy - r, r * 2.0f, r * 2.0f, a0, a0 + 2.0f * width / (float) steps, 0.0f);
                g.setColour (juce::Colours::white.withAlpha (alpha * (1.0f - t * t)));
                g.fillPath (wedge);
            }
        }

        // turn rotates only the 60 knurl ridges. The shadow, the metal gradient and both sheens
        // stay still, so the light seems to come from one place as the knob turns.
        void drawSkirt (juce::Graphics& g, float cx, float cy, float r, float turn)
        {
            // Shadow on the panel.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.75f), cx, cy + r * 0.15f,
                                                     juce::Colours::transparentBlack, cx, cy + r * 0.15f + r * 1.15f, true));
            // The shadow starts at the skirt's top but is 2.3r tall, so it shows 0.3r below the
            // skirt. It fades radially from a point 0.15r below the centre.
            g.fillEllipse (cx - r * 1.15f, cy - r * 1.0f, r * 2.3f, r * 2.3f);

            juce::ColourGradient metal (juce::Colour (0xff9ea2a9), cx, cy - r,
                                        juce::Colour (0xff3c3f45), cx, cy + r, false);
            g.setGradientFill (metal);
            g.fillEllipse (cx - r, cy - r, r * 2.0f, r * 2.0f);

            // Brushed highlights stay where the light is; the knurling turns.
            addSheen (g, cx, cy, r, -0.8f, 0.55f, 0.45f);
            // A second, dimmer sheen at 2.35 rad, lower right, opposite the first at -0.8 rad,
            // upper left.
            addSheen (g, cx, cy, r, 2.35f, 0.45f, 0.18f);

            const int ridges = 60;

            for (int i = 0; i < ridges; ++i)
            {
                // Ridge i sits at turn + i·2π/60, one tick every 6 degrees, running from 0.84r to
                // 0.99r.
                const float t = turn + (float) i * juce::MathConstants<float>::twoPi / (float) ridges;
                const float sx = std::sin (t), sy = -std::cos (t);
                g.setColour (juce::Colours::black.withAlpha (0.16f));
                g.drawLine (cx + sx * r * 0.84f, cy + sy * r * 0.84f, cx + sx * r * 0.99f, cy + sy * r * 0.99f, 0.6f);
            }

            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.drawEllipse (cx - r, cy - r, r * 2.0f, r * 2.0f, 0.8f);
        }

        // The shadow is slightly wider than the cap and extends 0.16cr further down. A dark
        // vertical gradient and a highlight over the upper part follow. The rim stroke is inset
        // half a unit so it stays inside the cap.
        void drawCap (juce::Graphics& g, float cx, float cy, float cr)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillEllipse (cx - cr * 1.06f, cy - cr * 1.0f, cr * 2.12f, cr * 2.16f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2e3035), cx, cy - cr,
                                                     juce::Colour (0xff101113), cx, cy + cr, false));
            g.fillEllipse (cx - cr, cy - cr, cr * 2.0f, cr * 2.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.12f), cx, cy - cr * 0.9f,
                                                     juce::Colours::transparentWhite, cx, cy + cr * 0.1f, false));
            g.fillEllipse (cx - cr * 0.8f, cy - cr * 0.92f, cr * 1.6f, cr * 1.2f);
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.drawEllipse (cx - cr + 0.5f, cy - cr + 0.5f, cr * 2.0f - 1.0f, cr * 2.0f - 1.0f, 0.6f);
        }
    }

    // The cap radius is 0.7r. The pointer runs from 0.3r to 0.97r at width max(1.3, 0.1r): r 10
    // gives 1.3, and r 20 gives 2.
    void drawKnob (juce::Graphics& g, float cx, float cy, float r, double angle)
    {
        const auto a = (float) angle;
        drawSkirt (g, cx, cy, r, a);

        const float cr = r * 0.7f;
        drawCap (g, cx, cy, cr);

        // White pointer across the cap and out over the skirt.
        const float sx = std::sin (a), sy = -std::cos (a);
        g.setColour (juce::Colours::white);
        g.drawLine (cx + sx * r * 0.3f, cy + sy * r * 0.3f, cx + sx * r * 0.97f, cy + sy * r * 0.97f,
                    juce::jmax (1.3f, r * 0.1f));
    }

    void drawSelector (juce::Graphics& g, float cx, float cy, float r, double angle)
    {
        const auto a = (float) angle;
        drawSkirt (g, cx, cy, r * 0.86f, a);
        drawCap (g, cx, cy, r * 0.66f);

        // A tapered white pointer reaching past the skirt to the position marks.
        juce::Path pointer;
        // The pointer is built pointing straight up from the origin, 0.16r wide at the base, with
        // its tip at -r, past the 0.86r skirt.
        pointer.startNewSubPath (-r * 0.08f, -r * 0.05f);
        pointer.lineTo (-r * 0.05f, -r * 0.82f);
        pointer.lineTo (0.0f, -r * 1.0f);
        pointer.lineTo (r * 0.05f, -r * 0.82f);
        pointer.lineTo (r * 0.08f, -r * 0.05f);
        pointer.closeSubPath();
        g.setColour (juce::Colours::white);
        // Rotating before translating turns the pointer about the selector's centre and not about
        // the component origin.
        g.fillPath (pointer, juce::AffineTransform::rotation (a).translated (cx, cy));
    }

    void drawSlideSwitch (juce::Graphics& g, juce::Rectangle<float> slot, juce::Colour capColour, bool on, bool vertical)
    {
        // The corner is 30% of the slot's shorter side and the inset is 10% of it. The cap takes
        // 52% of the inner length, at the top or right end when on. Example: a 40×20 horizontal
        // slot gets corner 6 and an inner area of 36×16, and when on, the 18.72-wide cap sits
        // against the inner right edge.
        const float corner = juce::jmin (slot.getWidth(), slot.getHeight()) * 0.3f;
        drawRecess (g, slot, corner, juce::Colour (0xff08090a));

        auto inner = slot.reduced (juce::jmin (slot.getWidth(), slot.getHeight()) * 0.1f);
        juce::Rectangle<float> cap;

        if (vertical)
        {
            const float h = inner.getHeight() * 0.52f;
            cap = on ? inner.withHeight (h) : inner.withTop (inner.getBottom() - h);
        }
        else
        {
            const float w = inner.getWidth() * 0.52f;
            cap = on ? inner.withLeft (inner.getRight() - w) : inner.withWidth (w);
        }

        // Lit slot behind the cap when on.
        if (on)
        {
            g.setColour (capColour.withAlpha (0.25f));
            g.fillRoundedRectangle (inner, corner * 0.8f);
        }

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The drop shadow is the cap shape moved down by 6% of its height.
        g.fillRoundedRectangle (cap.translated (0.0f, cap.getHeight() * 0.06f), corner * 0.8f);

        juce::ColourGradient body (capColour.brighter (0.35f), cap.getX(), cap.getY(),
                                   capColour.darker (0.45f), cap.getX(), cap.getBottom(), false);
        g.setGradientFill (body);
        g.fillRoundedRectangle (cap, corner * 0.8f);

        // Grip lines across the cap.
        g.setColour (juce::Colours::black.withAlpha (0.25f));

        // Three grip lines: one at the cap's centre and one 16% of its length to either side, each
        // spanning the middle 56% across the cap.
        for (int i = -1; i <= 1; ++i)
        {
            if (vertical)
            {
                const float y = cap.getCentreY() + (float) i * cap.getHeight() * 0.16f;
                g.drawLine (cap.getX() + cap.getWidth() * 0.22f, y, cap.getRight() - cap.getWidth() * 0.22f, y, 0.8f);
            }
            else
            {
                const float x = cap.getCentreX() + (float) i * cap.getWidth() * 0.16f;
                g.drawLine (x, cap.getY() + cap.getHeight() * 0.22f, x, cap.getBottom() - cap.getHeight() * 0.22f, 0.8f);
            }
        }

        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawRoundedRectangle (cap.reduced (0.5f), corner * 0.8f, 0.8f);
    }

    void drawLed (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool on, float corner)
    {
        // Lit, the gradient runs from a much brighter top down to the colour itself. Unlit, it
        // uses two deep shades of the colour, so the hue still shows.
        if (on)
        {
            g.setGradientFill (juce::ColourGradient (colour.brighter (0.8f), area.getCentreX(), area.getY(),
                                                     colour, area.getCentreX(), area.getBottom(), false));
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (colour.darker (2.2f), area.getCentreX(), area.getY(),
                                                     colour.darker (3.5f), area.getCentreX(), area.getBottom(), false));
        }

        g.fillRoundedRectangle (area, corner);
        g.setColour (on ? juce::Colours::white.withAlpha (0.5f) : juce::Colours::white.withAlpha (0.08f));
        // The highlight is inset 20% of the width at each side and 25% of the height from the top,
        // then cut to 20% of the height: a 10×10 LED gets a 6×2 strip 2.5 units down.
        g.fillRoundedRectangle (area.reduced (area.getWidth() * 0.2f, area.getHeight() * 0.25f)
                                    .withHeight (area.getHeight() * 0.2f), corner * 0.5f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (area, corner, 0.7f);
    }

    void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (area, corner);

        // Inner shadow along the top, a catch of light along the bottom edge.
        juce::ColourGradient shade (juce::Colours::black.withAlpha (0.6f), 0.0f, area.getY(),
                                    juce::Colours::transparentBlack, 0.0f, area.getY() + juce::jmin (8.0f, area.getHeight() * 0.4f), false);
        // The shadow depth is the smaller of 8 and 40% of the height: 4 for height 10, and 8 for
        // height 40. Only the y coordinates matter for this vertical gradient.
        g.setGradientFill (shade);
        g.fillRoundedRectangle (area, corner);

        // The light outline is drawn 0.6 lower, and the dark outline at the true position then
        // covers most of it. Only a thin line of light is left along the bottom.
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawRoundedRectangle (area.translated (0.0f, 0.6f), corner, 0.8f);
        g.setColour (juce::Colours::black.withAlpha (0.9f));
        g.drawRoundedRectangle (area, corner, 0.8f);
    }

    // Walnut cheeks take 3.5% of the width at each side. The fixed seeds 11 and 12 make the two
    // sides differ but repeat from one render to the next. The panel fills the top 56% between the
    // cheeks, and the keyboard fills the rest.
    void drawInstrument (juce::Graphics& g, juce::Rectangle<float> area)
    {
        const float cheek = area.getWidth() * 0.035f;
        const float panelHeight = area.getHeight() * 0.56f;

        auto left = area.withWidth (cheek);
        auto right = area.withLeft (area.getRight() - cheek);
        fillWalnut (g, left, 11, true);
        fillWalnut (g, right, 12, false);

        auto panel = area.reduced (cheek, 0.0f).withHeight (panelHeight);
        fillMatte (g, panel, Palette::panelLight, Palette::panel);

        // Rows of knobs, the display and the touch pad.
        const float knobR = panelHeight * 0.09f;

        for (int row = 0; row < 2; ++row)
        {
            for (int i = 0; i < 12; ++i)
            {
                // Columns sit at 6% + 8%·i of the panel width. Skipping columns 5 and 6, at 46%
                // and 54%, leaves the middle free for the display at 45–55% and the pad at 44–56%.
                const bool skipForCentre = i >= 5 && i <= 6;

                if (skipForCentre)
                    continue;

                const float x = panel.getX() + panel.getWidth() * (0.06f + 0.08f * (float) i);
                const float y = panel.getY() + panelHeight * (0.3f + 0.4f * (float) row);
                // Top-row knobs in columns 0, 4 and 8 are 1.3 times larger. Each knob gets a fixed
                // index (17i + 23·row) mod 60: column 4 of row 1 gives 91 mod 60 = 31.
                drawKnob (g, x, y, knobR * (row == 0 && i % 4 == 0 ? 1.3f : 1.0f),
                          Artwork::knobAngle ((i * 17 + row * 23) % 60));
            }
        }

        auto lcd = juce::Rectangle<float> (panel.getX() + panel.getWidth() * 0.45f, panel.getY() + panelHeight * 0.14f,
                                           panel.getWidth() * 0.1f, panelHeight * 0.28f);
        drawRecess (g, lcd.expanded (2.0f), 2.0f, juce::Colours::black);
        // The radial gradient runs from the display's centre to its corner, so the edges fall off
        // darker.
        g.setGradientFill (juce::ColourGradient (Palette::backlight, lcd.getCentreX(), lcd.getCentreY(),
                                                 Palette::backlight.darker (0.4f), lcd.getX(), lcd.getY(), true));
        g.fillRect (lcd);

        auto pad = juce::Rectangle<float> (panel.getX() + panel.getWidth() * 0.44f, panel.getY() + panelHeight * 0.5f,
                                           panel.getWidth() * 0.12f, panelHeight * 0.4f);
        drawRecess (g, pad, 2.0f, Palette::recess);

        // The keyboard below the panel.
        auto keys = area.reduced (cheek, 0.0f).withTop (panel.getBottom());
        g.setColour (juce::Colour (0xff0a0a0b));
        g.fillRect (keys);

        // The key bed is inset 2% across and 8% down, and its left 12% is left clear for the
        // wheels.
        auto keyBed = keys.reduced (keys.getWidth() * 0.02f, keys.getHeight() * 0.08f).withTrimmedLeft (keys.getWidth() * 0.12f);
        const int whiteKeys = 30;
        // Thirty white keys share the bed equally, each narrowed by 0.8 units to leave a gap.
        const float kw = keyBed.getWidth() / (float) whiteKeys;

        for (int i = 0; i < whiteKeys; ++i)
        {
            auto k = juce::Rectangle<float> (keyBed.getX() + kw * (float) i, keyBed.getY(), kw - 0.8f, keyBed.getHeight());
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f1ea), 0.0f, k.getY(),
                                                     juce::Colour (0xffd9d5cc), 0.0f, k.getBottom(), false));
            g.fillRect (k);
        }

        // A black key follows white key i when hasBlack[i mod 7] is true. This gives the groups of
        // two and three of a keyboard starting on C.
        static constexpr bool hasBlack[7] = { true, true, false, true, true, true, false };

        // The loop stops one short so no black key hangs past the last white key. Each black key
        // starts 0.68 key widths into white key i and is 62% of a key wide, so it straddles the
        // boundary at i + 1; it is 60% as long as a white key.
        for (int i = 0; i < whiteKeys - 1; ++i)
        {
            if (! hasBlack[i % 7])
                continue;

            auto k = juce::Rectangle<float> (keyBed.getX() + kw * ((float) i + 0.68f), keyBed.getY(), kw * 0.62f, keyBed.getHeight() * 0.6f);
            g.setColour (juce::Colour (0xff101012));
            g.fillRect (k);
        }

        // Wheels left of the keys.
        for (int i = 0; i < 2; ++i)
        {
            // The two wells sit at 3% and 7% of the keyboard width and are 2.2% wide, inside the
            // strip the key bed leaves clear.
            auto well = juce::Rectangle<float> (keys.getX() + keys.getWidth() * (0.03f + 0.04f * (float) i),
                                                keyBed.getY() + keyBed.getHeight() * 0.15f, keys.getWidth() * 0.022f, keyBed.getHeight() * 0.7f);
            drawRecess (g, well, 2.0f, juce::Colour (0xff050505));
            g.setColour (juce::Colour (0xff2a2b2e));
            // The wheel is the well narrowed by 20% of its width on each side and by one unit at
            // the top and bottom.
            g.fillRect (well.reduced (well.getWidth() * 0.2f, 1.0f));
        }
    }
}

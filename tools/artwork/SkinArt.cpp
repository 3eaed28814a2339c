// The front panel's skin: a matte black panel with every caption, scale and
// section heading. Every position comes from the front panel's control table,
// the same rows the panel builds its controls from, so a caption cannot drift
// from its control. The skin is drawn at twice the panel's size.

#include "ArtKit.h"

#include "controls/FrontPanelTable.h"
#include "data/ParDes.h"
#include "data/WordRanges.h"

#include <vector>

namespace ArtKit
{
    namespace
    {
        using juce::Rectangle;

        // paintPanelSkin applies this as a transform only after the matte fill and the grain.
        // Those two therefore work in image pixels over the whole picture, and everything drawn
        // after them is given in the panel's own units.
        constexpr float skinScale = 2.0f;
        // Defaults for Section's top and bottom: most sections span this full height, and only LFO
        // and PITCH override it to share a column.
        constexpr float sectionTop = 28.0f;
        constexpr float sectionBottom = 441.0f;
        // Added on both the left and the right of the union of a section's controls.
        constexpr float sectionPadding = 8.0f;

        // A section's width comes from the controls listed in ids, while its vertical span comes
        // only from top and bottom, whatever the controls' heights.
        struct Section
        {
            const char* heading;
            // Must hold at least one id, since sectionArea starts from front().
            std::vector<int> ids;
            float top = sectionTop;
            float bottom = sectionBottom;
        };

        Rectangle<float> rectOf (const ControlRect& r)
        {
            return { (float) r.x, (float) r.y, (float) r.w, (float) r.h };
        }

        Rectangle<float> rectOf (int id)
        {
            // Looks the control up through shownRow, so positions follow the same table rows the
            // panel builds from.
            return rectOf (FrontPanelTable::shownRow (id).bounds);
        }

        // Each position of a rotary selector is named by its value text (the
        // octave's footage, the bus destination, the shaping, the LFO sync)
        // and numbered where the value texts give it no name. A selector uses
        // the synthesizer's range of its word: six positions, or the middle
        // four of the picture for a four-position selector.
        struct PositionLabel
        {
            // When named is false this holds the 1-based position number instead of a value text.
            juce::String text;
            Rectangle<float> box;
            juce::Justification justification { juce::Justification::centred };
            bool named = false;
            // Radians, clockwise from straight up: 0 gives sx 0 and sy -1, so the point lies above
            // the centre.
            float angle = 0.0f;
        };

        // Names run sideways into the gap between two columns of selectors,
        // so the longer ones (LFO sync, shaping) are set smaller and narrower.
        juce::Font positionFont (bool named, bool longNames)
        {
            // Numbers keep a larger, unsqueezed face because they are short and sit centred on
            // their tick.
            if (! named)
                return sans (7.5f, true);

            // Long names get 5.2 at 80% width, and others 6.0 at 90%.
            auto font = sans (longNames ? 5.2f : 6.0f, true);
            font.setHorizontalScale (longNames ? 0.8f : 0.9f);
            return font;
        }

        bool hasLongNames (const PanelControlRow& control)
        {
            // Only these two display codes take the smaller, narrower name font.
            return control.displayCode == 46 || control.displayCode == 49;
        }

        std::vector<PositionLabel> rotaryLabels (const PanelControlRow& control)
        {
            const auto r = rectOf (control.bounds);
            const float cx = r.getX() + (float) Artwork::rotaryCentre;
            const float cy = r.getY() + (float) Artwork::rotaryCentre;
            const auto range = WordRanges::forWord (control.id);
            // The label count follows the word's range rather than the picture. With steps() 3
            // there are 4 positions, so first is 1 and the labels use rotaryAngle (1) to
            // rotaryAngle (4). With steps() 5 there are 6 positions and the angles run 0 to 5.
            const int positions = range.steps() + 1;
            const int first = positions == 4 ? 1 : 0;
            std::vector<PositionLabel> labels;

            for (int p = 0; p < positions; ++p)
            {
                PositionLabel label;
                label.angle = (float) Artwork::rotaryAngle (first + p);
                // Each position asks for the value text of minValue + p, so labels follow the
                // range's own values. An empty text falls back to the number below.
                label.text = ParDes::SndParDes (control.displayCode, range.minValue + p);
                label.named = label.text.isNotEmpty();

                // Unit vector toward the tick, with y negated because screen y grows downward.
                const float sx = std::sin (label.angle), sy = -std::cos (label.angle);

                if (! label.named)
                {
                    label.text = juce::String (p + 1);
                    // A 12 by 10 box centred on the point 28 units out along the tick.
                    label.box = { cx + sx * 28.0f - 6.0f, cy + sy * 28.0f - 5.0f, 12.0f, 10.0f };
                    labels.push_back (label);
                    continue;
                }

                // Names read outwards from the tick: to the left of the
                // selector on its left half, to the right on its right half.
                const float width = positionFont (true, hasLongNames (control)).getStringWidthFloat (label.text) + 1.0f;
                const float ax = cx + sx * 25.0f, ay = cy + sy * 25.0f;
                // A tick pointing straight up has sx 0, so it counts as the right half and its
                // name runs rightward.
                const bool left = sx < 0.0f;
                label.box = { left ? ax - width : ax, ay - 4.0f, width, 8.0f };
                label.justification = left ? juce::Justification::centredRight : juce::Justification::centredLeft;
                labels.push_back (label);
            }

            return labels;
        }

        Rectangle<float> sectionArea (const Section& section)
        {
            // The first id is taken again by the loop below, which changes nothing, since a union
            // with itself is the same rectangle.
            auto area = rectOf (section.ids.front());

            for (int id : section.ids)
                area = area.getUnion (rectOf (id));

            // Example: controls spanning x 100 to 150 give x 92 and width 66. The y and height
            // come from top and bottom alone.
            return { area.getX() - sectionPadding, section.top, area.getWidth() + 2.0f * sectionPadding,
                     section.bottom - section.top };
        }

        // A thin outline whose top line breaks for the heading.
        void drawSection (juce::Graphics& g, const Section& section)
        {
            const auto area = sectionArea (section);
            auto font = sans (11.0f, true);
            font.setExtraKerningFactor (0.18f);
            // The gap is the heading's width plus 6 units on each side.
            const float textWidth = font.getStringWidthFloat (section.heading) + 12.0f;

            juce::Path outline;
            outline.addRoundedRectangle (area, 6.0f);
            // The excluded strip is 16 units tall and centred on the outline's top line. The save
            // and restore keep that exclusion to the stroke, so the heading drawn afterwards is
            // not clipped.
            g.saveState();
            g.excludeClipRegion (Rectangle<float> (area.getCentreX() - textWidth / 2.0f, area.getY() - 8.0f, textWidth, 16.0f)
                                     .getSmallestIntegerContainer());
            g.setColour (Palette::line);
            g.strokePath (outline, juce::PathStrokeType (1.0f));
            g.restoreState();

            g.setFont (font);
            g.setColour (Palette::heading);
            g.drawText (section.heading, Rectangle<float> (area.getCentreX() - textWidth / 2.0f, area.getY() - 7.0f, textWidth, 14.0f),
                        juce::Justification::centred, false);
        }

        void drawCaption (juce::Graphics& g, const FrontPanelTable::ControlCaption& caption)
        {
            g.setFont (sans (FrontPanelTable::captionFontHeight, true));
            g.setColour (Palette::caption);
            // The box comes from the table's captionBox, the same source the panel uses, so text
            // and control stay together.
            g.drawText (caption.text, rectOf (FrontPanelTable::captionBox (caption)), juce::Justification::centred, false);
        }

        // Scale marks around a knob, through the same 300 degrees its pointer turns.
        void drawKnobScale (juce::Graphics& g, const PanelControlRow& control)
        {
            const auto r = rectOf (control.bounds);
            // Type 3 controls are drawn 66 units wide and every other type 44. k scales the knob
            // strip's frame geometry down to that size.
            const float side = control.controlType == 3 ? 66.0f : 44.0f;
            const float k = side / (float) Artwork::knobStrip.frameWidth;
            const float cx = r.getX() + (float) Artwork::knobCentreX * k;
            const float cy = r.getY() + (float) Artwork::knobCentreY * k;
            // Marks start 2 units outside the scaled skirt, so they clear the knob's body.
            const float inner = (float) Artwork::knobSkirtRadius * k + 2.0f;

            for (int i = 0; i <= 10; ++i)
            {
                // Eleven marks at frames spread evenly over the strip, using integer division.
                // With a strip of 101 frames they fall on frames 0, 10, 20 and so on up to 100.
                // Because knobAngle is the function the strip's frames use, each mark lines up
                // with a pointer position.
                const auto a = (float) Artwork::knobAngle (i * (Artwork::knobStrip.frameCount - 1) / 10);
                // The two ends and the middle mark are longer, brighter and thicker.
                const bool major = i == 0 || i == 5 || i == 10;
                const float outer = inner + (major ? 4.0f : 2.5f);
                g.setColour (major ? Palette::caption : Palette::dimText);
                g.drawLine (cx + std::sin (a) * inner, cy - std::cos (a) * inner,
                            cx + std::sin (a) * outer, cy - std::cos (a) * outer, major ? 1.2f : 0.9f);
            }
        }

        void drawRotaryScale (juce::Graphics& g, const PanelControlRow& control)
        {
            const auto r = rectOf (control.bounds);
            const float cx = r.getX() + (float) Artwork::rotaryCentre;
            const float cy = r.getY() + (float) Artwork::rotaryCentre;
            // One tick per label, starting 1.5 units outside the selector's radius and 3.5 units
            // long. Ticks and names therefore share the same angles from rotaryLabels.
            const float inner = (float) Artwork::rotaryRadius + 1.5f;

            for (const auto& label : rotaryLabels (control))
            {
                const float sx = std::sin (label.angle), sy = -std::cos (label.angle);
                g.setColour (Palette::caption);
                g.drawLine (cx + sx * inner, cy + sy * inner, cx + sx * (inner + 3.5f), cy + sy * (inner + 3.5f), 1.2f);
                g.setFont (positionFont (label.named, hasLongNames (control)));
                g.setColour (label.named ? Palette::caption : Palette::dimText);
                g.drawText (label.text, label.box, label.justification, false);
            }
        }

        void drawCentre (juce::Graphics& g)
        {
            // Program display bezel, the MIDI light and the name plate.
            const auto lcd = rectOf (FrontPanelTable::lcdBounds);
            // The dark well extends 4 units beyond the display's bounds on every side.
            drawRecess (g, lcd.expanded (4.0f), 5.0f, juce::Colour (0xff050607));
            drawSpacedText (g, "PROGRAM", Rectangle<float> (lcd.getX(), lcd.getY() - 19.0f, lcd.getWidth(), 11.0f), 8.5f, true,
                            Palette::caption);

            const auto led = rectOf (FrontPanelTable::midiLedBounds);
            // A fixed 7 by 7 dot at the light's top-left, whatever size the table gives the light.
            const auto dot = Rectangle<float> (led.getX(), led.getY(), 7.0f, 7.0f);
            g.setColour (juce::Colour (0xff3a0d0a));
            g.fillEllipse (dot);
            g.setColour (juce::Colours::black);
            g.drawEllipse (dot.expanded (1.0f), 1.0f);
            drawSpacedText (g, "MIDI", Rectangle<float> (dot.getCentreX() - 20.0f, dot.getY() - 15.0f, 40.0f, 11.0f), 8.5f, true,
                            Palette::caption);

            const auto pad = rectOf (FrontPanelTable::touchSurfaceBounds);
            const float centreX = pad.getCentreX();
            // The name plate's heights are fixed panel y values (150, 186 and 201), and only its x
            // follows the touch pad's centre.
            drawSpacedText (g, "TALISAR", Rectangle<float> (centreX - 120.0f, 150.0f, 240.0f, 34.0f), 30.0f, true,
                            Palette::heading, juce::Justification::centred, 0.32f);
            drawSpacedText (g, "ANALOGUE SYNTHESIZER", Rectangle<float> (centreX - 120.0f, 186.0f, 240.0f, 12.0f), 8.5f, false,
                            Palette::dimText, juce::Justification::centred, 0.4f);
            g.setColour (Palette::accent);
            g.fillRect (centreX - 60.0f, 201.0f, 120.0f, 1.5f);

            // The touch pad with its fine grid, and the strip of its read-out.
            drawSpacedText (g, "TOUCH SURFACE", Rectangle<float> (pad.getX(), pad.getY() - 14.0f, pad.getWidth(), 11.0f), 8.5f, true,
                            Palette::caption);
            drawRecess (g, pad.expanded (3.0f), 4.0f, juce::Colour (0xff090a0c));
            g.setColour (juce::Colour (0xff1c2025));

            // The pad is split into 16 columns. The loop stops one unit short of the right edge,
            // so only the 15 inner lines are drawn and the border stays clear.
            for (float x = pad.getX() + pad.getWidth() / 16.0f; x < pad.getRight() - 1.0f; x += pad.getWidth() / 16.0f)
                g.drawLine (x, pad.getY() + 1.0f, x, pad.getBottom() - 1.0f, 0.5f);

            // Likewise 12 rows give 11 inner lines.
            for (float y = pad.getY() + pad.getHeight() / 12.0f; y < pad.getBottom() - 1.0f; y += pad.getHeight() / 12.0f)
                g.drawLine (pad.getX() + 1.0f, y, pad.getRight() - 1.0f, y, 0.5f);

            // A brighter crosshair marks the pad's centre on top of the fine grid.
            g.setColour (juce::Colour (0xff2c323a));
            g.drawLine (pad.getCentreX(), pad.getY() + 1.0f, pad.getCentreX(), pad.getBottom() - 1.0f, 0.7f);
            g.drawLine (pad.getX() + 1.0f, pad.getCentreY(), pad.getRight() - 1.0f, pad.getCentreY(), 0.7f);

            const auto readout = rectOf (FrontPanelTable::touchReadoutBounds);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // The top 2 units of the read-out strip are left unshaded.
            g.fillRoundedRectangle (readout.withTrimmedTop (2.0f), 2.0f);
        }
    }

    // Also painted once by the panel copies in PanelArt, which scale the result, so it must depend
    // only on p and the image.
    void paintPanelSkin (juce::Graphics& g, juce::Image& image, const PictureSpec& p)
    {
        const auto all = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height);
        fillMatte (g, all, Palette::panelLight, Palette::panel.darker (0.2f));
        addGrain (image, image.getBounds(), 0.05f, 1);

        // Must come after the fill and the grain, which would otherwise cover only part of the
        // doubled picture.
        g.addTransform (juce::AffineTransform::scale (skinScale));
        const float w = (float) FrontPanelTable::panelWidth, h = (float) FrontPanelTable::panelHeight;
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.drawHorizontalLine (0, 0.0f, w);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // Given in panel units, so this shadow becomes 4 image pixels tall.
        g.fillRect (0.0f, h - 2.0f, w, 2.0f);

        // LFO ends at 244 and PITCH starts at 256, leaving a 12-unit break between them in one
        // column. The other sections run the full default height.
        const Section sections[] = {
            { "LFO", { 17, 46 }, sectionTop, 244.0f },
            { "PITCH", { 100, 18 }, 256.0f, sectionBottom },
            { "WHEEL", { 47, 48, 49, 19 } },
            { "PEDAL", { 50, 51, 52, 20 } },
            { "OSCILLATORS", { 21, 22, 53, 54, 55, 23, 24, 25, 56, 57, 58, 59 } },
            { "MIXER", { 27, 28, 29, 30, 31, 60, 61, 62, 63, 64 } },
            { "FILTER", { 32, 26, 33, 35, 65 } },
            { "ENVELOPES", { 37, 38, 39, 40, 34, 41, 42, 43, 44, 66 } },
            { "OUTPUT", { 45, 36 } },
        };

        // Outlines are drawn first, so scales, captions and the centre are painted over them.
        for (const auto& section : sections)
            drawSection (g, section);

        // Column names under the headings.
        auto columnName = [&g] (const char* text, int id)
        {
            const auto r = rectOf (id);
            // Column names are centred on the given control's x and sit at a fixed y of 38, 10
            // units below sectionTop.
            drawSpacedText (g, text, Rectangle<float> (r.getCentreX() - 40.0f, 38.0f, 80.0f, 10.0f), 8.0f, true,
                            Palette::accent, juce::Justification::centred, 0.2f);
        };

        columnName ("OSC 1", 53);
        columnName ("OSC 2", 54);
        columnName ("OSC 3", 55);
        columnName ("FILTER", 37);
        columnName ("VOLUME", 41);
        columnName ("LEVEL", 27);
        columnName ("ON", 60);

        for (const auto& control : FrontPanelTable::controls)
        {
            // Hidden rows get no scale, even though they stay in the table.
            if (control.state != ControlState::shown)
                continue;

            // Type 5 also gets a knob scale, but at the 44-unit size, since only type 3 is drawn
            // at 66.
            if (control.controlType == 3 || control.controlType == 5)
                drawKnobScale (g, control);
            else if (control.controlType == 9)
                drawRotaryScale (g, control);
        }

        // The fine tune knob's scale comes from its own row, outside the loop over controls.
        drawKnobScale (g, FrontPanelTable::fineTune);

        for (const auto& caption : FrontPanelTable::captions)
            drawCaption (g, caption);

        // Drawn last, so its wells and text lie over anything earlier.
        drawCentre (g);
    }
}

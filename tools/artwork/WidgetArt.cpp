// The pictures of the value control, the buttons, the small controls and the
// program display.

#include "ArtKit.h"

namespace ArtKit
{
    namespace
    {
        using juce::Rectangle;

        // Frames are spaced by frameStride but are only frameWidth wide. With a stride of 40,
        // frame 2 starts at x 80.
        Rectangle<float> frameArea (const PictureSpec& p, int frame)
        {
            return { (float) (p.frameStride * frame), 0.0f, (float) p.frameWidth, (float) p.height };
        }

        void paintKnobStrip (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // Frame i uses knobAngle (i), the same function drawKnobScale uses for its marks, so
            // the skin's scale matches the pointer in each frame.
            for (int i = 0; i < p.frameCount; ++i)
                drawKnob (g, (float) (p.frameStride * i + Artwork::knobCentreX), (float) Artwork::knobCentreY,
                          (float) Artwork::knobSkirtRadius, Artwork::knobAngle (i));
        }

        void paintRotaryStrip (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // rotaryAngle (i) is shared with rotaryLabels, so frame i points at the tick of
            // picture position i.
            for (int i = 0; i < p.frameCount; ++i)
                drawSelector (g, (float) (p.frameStride * i + Artwork::rotaryCentre), (float) Artwork::rotaryCentre,
                          (float) Artwork::rotaryRadius, Artwork::rotaryAngle (i));
        }

        // Frame 0 is off, frame 1 on. The horizontal strips hold the switch in
        // the whole frame, except the blue one, whose owner draws the value
        // text across the lower half of it.
        void paintSwitch (juce::Graphics& g, const PictureSpec& p, juce::Colour cap, bool vertical, bool upperHalfOnly)
        {
            for (int i = 0; i < 2; ++i)
            {
                auto f = frameArea (p, i);
                Rectangle<float> slot;

                // Vertical switches lose 24% of the width and 6% of the height on each side. The
                // blue strip keeps only the top 46% of its frame. Other horizontal strips lose 8%
                // of the width and 16% of the height on each side, so a 40 by 20 frame gives a
                // 33.6 by 13.6 slot.
                if (vertical)
                    slot = f.reduced (f.getWidth() * 0.24f, f.getHeight() * 0.06f);
                else if (upperHalfOnly)
                    slot = f.withHeight (f.getHeight() * 0.46f).reduced (f.getWidth() * 0.08f, 2.0f);
                else
                    slot = f.reduced (f.getWidth() * 0.08f, f.getHeight() * 0.16f);

                // Frame 1 is drawn in the on position.
                drawSlideSwitch (g, slot, cap, i == 1, vertical);
            }
        }

        void paintStepButton (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            for (int i = 0; i < 2; ++i)
            {
                // The half-unit inset puts the 1-unit outline on pixel centres.
                auto f = frameArea (p, i).reduced (0.5f);
                const bool down = i == 1;
                // Up runs light to dark from top to bottom, and down runs dark to slightly
                // lighter, which reads as pushed in.
                g.setGradientFill (juce::ColourGradient (down ? juce::Colour (0xff16171a) : juce::Colour (0xff3a3d43), 0.0f, f.getY(),
                                                         down ? juce::Colour (0xff222428) : juce::Colour (0xff1d1f23), 0.0f, f.getBottom(), false));
                g.fillRoundedRectangle (f, 3.0f);
                g.setColour (down ? Palette::accent.withAlpha (0.9f) : juce::Colours::white.withAlpha (0.18f));
                g.drawRoundedRectangle (f, 3.0f, 1.0f);

                // Only the pressed frame gets the accent bar along its bottom.
                if (down)
                {
                    g.setColour (Palette::accent.withAlpha (0.35f));
                    g.fillRect (f.getX() + 4.0f, f.getBottom() - 2.5f, f.getWidth() - 8.0f, 1.5f);
                }
            }
        }

        // The body is cut at the box's width and the cap closes it on the right,
        // so the body has no right edge of its own.
        void paintValueBoxBody (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // The rectangle runs 10.5 units past the picture's right edge, so its right corners
            // and border are cut off. The half-unit offset keeps the outline crisp.
            auto area = Rectangle<float> (0.5f, 0.5f, (float) p.width + 10.0f, (float) p.height - 1.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff07080a), 0.0f, 0.0f,
                                                     juce::Colour (0xff17191c), 0.0f, (float) p.height, false));
            g.fillRoundedRectangle (area, 3.0f);
            g.setColour (Palette::line);
            g.drawRoundedRectangle (area, 3.0f, 1.0f);
        }

        void paintValueBoxCap (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // The cap starts 6 units left of the picture, so its left corners are cut off. Its
            // right side ends at width minus 0.5, inside the picture.
            auto area = Rectangle<float> (-6.0f, 0.5f, (float) p.width + 5.5f, (float) p.height - 1.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2f34), 0.0f, 0.0f,
                                                     juce::Colour (0xff15171a), 0.0f, (float) p.height, false));
            g.fillRoundedRectangle (area, 3.0f);
            g.setColour (Palette::line);
            g.drawRoundedRectangle (area, 3.0f, 1.0f);
            // This straight line stands in for the cut-off left border, from y 2 to height minus
            // 2.
            g.drawLine (0.5f, 2.0f, 0.5f, (float) p.height - 2.0f, 1.0f);

            juce::Path arrow;
            // Fixed coordinates for a downward arrow, so it does not follow the picture's size.
            arrow.addTriangle (3.5f, 7.0f, 10.5f, 7.0f, 7.0f, 11.5f);
            g.setColour (Palette::accent);
            g.fillPath (arrow);
        }

        void paintBankButton (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            for (int i = 0; i < 2; ++i)
            {
                auto f = frameArea (p, i).reduced (0.5f);
                const bool down = i == 1;
                g.setGradientFill (juce::ColourGradient (down ? juce::Colour (0xff101114) : juce::Colour (0xff3b3e44), 0.0f, f.getY(),
                                                         down ? juce::Colour (0xff1d2a33) : juce::Colour (0xff1a1c20), 0.0f, f.getBottom(), false));
                g.fillRoundedRectangle (f, 4.0f);
                g.setColour (down ? Palette::blue.brighter (0.3f) : juce::Colours::white.withAlpha (0.2f));
                g.drawRoundedRectangle (f, 4.0f, 1.0f);

                // Up gets a faint top highlight, and down gets a blue bar near the bottom in place
                // of it.
                if (! down)
                {
                    g.setColour (juce::Colours::white.withAlpha (0.1f));
                    g.drawLine (f.getX() + 4.0f, f.getY() + 1.5f, f.getRight() - 4.0f, f.getY() + 1.5f, 1.0f);
                }
                else
                {
                    g.setColour (Palette::blue.withAlpha (0.6f));
                    g.fillRect (f.getX() + 6.0f, f.getBottom() - 3.0f, f.getWidth() - 12.0f, 1.5f);
                }
            }
        }

        void paintLedStrip (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            for (int i = 0; i < 2; ++i)
                drawLed (g, frameArea (p, i).reduced (1.0f, 1.0f), juce::Colour (0xffff3b2f), i == 1, 2.0f);
        }

        void paintCheckBox (juce::Graphics& g, bool checked, bool pressed)
        {
            // A fixed 19 by 10 pill with radius 5, so both ends are full half circles. The
            // painters never read the PictureSpec.
            auto pill = Rectangle<float> (0.5f, 0.5f, 19.0f, 10.0f);
            const auto base = checked ? Palette::blue : juce::Colour (0xff3a3d43);
            g.setColour (pressed ? base.brighter (0.4f) : base);
            g.fillRoundedRectangle (pill, 5.0f);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.drawRoundedRectangle (pill, 5.0f, 0.8f);

            // The 8-unit knob sits at x 10 when checked and at x 1.5 when not, so it moves across
            // the pill.
            auto knob = Rectangle<float> (checked ? 10.0f : 1.5f, 1.5f, 8.0f, 8.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, knob.getY(),
                                                     juce::Colour (0xffbfc2c7), 0.0f, knob.getBottom(), false));
            g.fillEllipse (knob);
        }

        // The track of the normal picture shows the filled colour all along:
        // the slider covers the part beyond its value with black.
        void paintRateSlider (juce::Graphics& g, const PictureSpec& p, bool arrowsPressed)
        {
            g.fillAll (juce::Colour (0xff0c0d0f));
            // The track spans x 18 to 182, between the two 17-unit arrow boxes at 0.5 and 182.5.
            // The geometry is fixed, which is why p goes unused.
            auto track = Rectangle<float> (18.0f, 1.0f, 164.0f, 16.0f);
            g.setGradientFill (juce::ColourGradient (Palette::blue.brighter (0.3f), 0.0f, 1.0f,
                                                     Palette::blue.darker (0.5f), 0.0f, 17.0f, false));
            g.fillRect (track);

            for (int side = 0; side < 2; ++side)
            {
                auto box = Rectangle<float> (side == 0 ? 0.5f : 182.5f, 0.5f, 17.0f, 17.0f);
                g.setColour (arrowsPressed ? juce::Colour (0xff4a4e56) : juce::Colour (0xff24262b));
                g.fillRoundedRectangle (box, 3.0f);
                g.setColour (arrowsPressed ? Palette::accent : Palette::line);
                g.drawRoundedRectangle (box, 3.0f, 1.0f);

                juce::Path arrow;
                const float cx = box.getCentreX(), cy = box.getCentreY();

                // The left box's tip points left and the right box's tip points right, each 3.5
                // units from the box's centre.
                if (side == 0)
                    arrow.addTriangle (cx + 3.0f, cy - 4.5f, cx + 3.0f, cy + 4.5f, cx - 3.5f, cy);
                else
                    arrow.addTriangle (cx - 3.0f, cy - 4.5f, cx - 3.0f, cy + 4.5f, cx + 3.5f, cy);

                g.setColour (arrowsPressed ? Palette::accent : Palette::caption);
                g.fillPath (arrow);
            }

            juce::ignoreUnused (p);
        }

        void paintMidiLed (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            // Fills the whole picture less a half-unit inset, unlike the strip's two frames.
            drawLed (g, Rectangle<float> (0.5f, 0.5f, (float) p.width - 1.0f, (float) p.height - 1.0f),
                     juce::Colour (0xffff2a1f), true, 3.0f);
        }

        // The display: a dark header band for the white bank and program text,
        // the backlit window for the black name, a dark band for the category.
        void paintLcd (juce::Graphics& g, juce::Image&, const PictureSpec& p)
        {
            auto all = Rectangle<float> (0.0f, 0.0f, (float) p.width, (float) p.height);
            g.setColour (juce::Colour (0xff050607));
            g.fillRoundedRectangle (all, 4.0f);

            auto glass = all.reduced (2.0f);
            g.setColour (Palette::lcdDark);
            g.fillRoundedRectangle (glass, 3.0f);

            // The window is fixed at y 19 to 48. The lines at 18 and 49 below mark its edges, with
            // the header band above and the category band below.
            auto window = Rectangle<float> (glass.getX() + 3.0f, 19.0f, glass.getWidth() - 6.0f, 29.0f);
            juce::ColourGradient light (Palette::backlight.brighter (0.15f), window.getCentreX(), window.getCentreY(),
                                        Palette::backlight.darker (0.25f), window.getX(), window.getY(), true);
            g.setGradientFill (light);
            g.fillRoundedRectangle (window, 2.0f);

            // Faint pixel rows of the glass.
            g.setColour (juce::Colours::black.withAlpha (0.05f));

            // Every second row from y 20 to 46 gets a faint line, 14 in all.
            for (float y = window.getY() + 1.0f; y < window.getBottom(); y += 2.0f)
                g.drawHorizontalLine ((int) y, window.getX(), window.getRight());

            g.setColour (Palette::backlight.withAlpha (0.35f));
            g.drawHorizontalLine (18, glass.getX() + 6.0f, glass.getRight() - 6.0f);
            g.drawHorizontalLine (49, glass.getX() + 6.0f, glass.getRight() - 6.0f);

            // A sheen over the whole glass.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.12f), 0.0f, glass.getY(),
                                                     juce::Colours::transparentWhite, 0.0f, glass.getY() + 24.0f, false));
            g.fillRoundedRectangle (glass, 3.0f);
        }
    }

    void addWidgetPainters (PainterMap& painters)
    {
        painters[Artwork::knobStrip.name] = paintKnobStrip;
        painters[Artwork::rotaryStrip.name] = paintRotaryStrip;
        // Each switch picture reuses paintSwitch with its own colour and layout. Only the blue
        // strip passes upperHalfOnly, leaving its lower half free for the value text.
        painters[Artwork::switchRedHorizontal.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p)
            { paintSwitch (g, p, Palette::red, false, false); };
        painters[Artwork::switchRedVertical.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p)
            { paintSwitch (g, p, Palette::red, true, false); };
        painters[Artwork::switchBlueHorizontal.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p)
            { paintSwitch (g, p, Palette::blue, false, true); };
        painters[Artwork::switchWhiteHorizontal.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p)
            { paintSwitch (g, p, Palette::capWhite, false, false); };
        painters[Artwork::stepButton.name] = paintStepButton;
        painters[Artwork::valueBoxBody.name] = paintValueBoxBody;
        painters[Artwork::valueBoxCap.name] = paintValueBoxCap;
        painters[Artwork::bankButton.name] = paintBankButton;
        painters[Artwork::ledStrip.name] = paintLedStrip;
        // There are three pictures: checked, unchecked, and pressed. The pressed one is the
        // checked pill with its base brightened.
        painters[Artwork::checkBoxChecked.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec&)
            { paintCheckBox (g, true, false); };
        painters[Artwork::checkBoxUnchecked.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec&)
            { paintCheckBox (g, false, false); };
        painters[Artwork::checkBoxPressed.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec&)
            { paintCheckBox (g, true, true); };
        // The pressed picture changes only the arrow boxes and arrows. The track is painted the
        // same in both.
        painters[Artwork::rateSliderNormal.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p)
            { paintRateSlider (g, p, false); };
        painters[Artwork::rateSliderPressed.name] = [] (juce::Graphics& g, juce::Image&, const PictureSpec& p)
            { paintRateSlider (g, p, true); };
        painters[Artwork::midiLed.name] = paintMidiLed;
        painters[Artwork::lcdDisplay.name] = paintLcd;
    }
}

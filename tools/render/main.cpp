// quillo_render <output.png> [sheet | panel [scale] | advanced | keyboard [scale] | pictures
//                | bank | category [n] | topbar [width] | progress
//                | midi [logic] | write [rename] | scan | about | host
//                | window [width [height]] [bank]] [zoom [x y w h]]
//
// Paints, into an image without a display, a sheet of every widget (each
// shown the way its owner sets it up), the front panel (at a scale such as
// 0.65; "skin" is the same as "panel"), the advanced page or the keyboard strip
// as the editor builds them and showing a factory program, the bank panel
// listing a factory bank or every program of a category (5 unless given), the
// top bar (at a width such as 2000), the progress overlay of a bank transmit
// over the window, one of the editor's dialogs over the editor
// (DialogPreviews.h), the whole plug-in window as the hub builds it (1505
// pixels wide unless a width such as 1128 is given; "bank" with the bank
// panel open), or every embedded picture side by side, and writes it as
// PNG for review; a zoom (a whole number from 1 to 8) enlarges the picture, or
// the part x, y, w, h of it.

#include "DialogPreviews.h"

#include "controls/AdvCont.h"
#include "controls/Check_But.h"
#include "controls/EditorPanel.h"
#include "controls/KeyBrd.h"
#include "data/AutoBank.h"
#include "data/ParDes.h"
#include "controls/FrontPanelTable.h"
#include "controls/LCD_Comp.h"
#include "controls/Midi_Led.h"
#include "controls/RateSlider.h"
#include "controls/SwitchLED.h"
#include "controls/TS_Class.h"
#include "controls/ZelBut.h"
#include "controls/ZelCont.h"
#include "controls/ZelLabArr.h"
#include "controls/ZelLabel.h"

#include "ListPreviews.h"
#include "WindowPreview.h"

#include <iostream>

namespace
{
    // The touch read-out as the front panel sets it up.
    void setUpTouchReadout (ZelLabArr& readout, juce::Rectangle<int> bounds)
    {
        readout.cellCount = 4;
        readout.fontName = "Arial";
        readout.fontSize = 12.0f;
        readout.textColour = juce::Colours::white;
        readout.prefixes.addArray ({ "X: ", "Y: ", "A: ", "G: " });
        readout.cellTexts.addArray ({ "", "", "", "" });
        readout.bounds = bounds;
        readout.setBounds (bounds);
    }

    class WidgetSheet : public juce::Component
    {
    public:
        WidgetSheet()
        {
            setSize (900, 560);

            // Knobs across their range, big and small.
            const int knobValues[] = { 0, 64, 128, 200, 255 };

            for (int i = 0; i < 5; ++i)
                addControl ("Big knob", ZelCont::bigKnob, 17, 0, 255, { 30 + i * 80, 40, 66, 66 }, knobValues[i],
                            juce::String (knobValues[i]));

            for (int i = 0; i < 5; ++i)
                addControl ("Small knob", ZelCont::smallKnob, 18, 0, 255, { 440 + i * 60, 48, 44, 55 }, knobValues[i],
                            juce::String (knobValues[i] - 128));

            // Rotary selectors: all six positions, and the four of a 0..3 selector.
            for (int i = 0; i < 6; ++i)
                addControl ("Rotary", ZelCont::rotary, 47, 0, 5, { 30 + i * 70, 140, 60, 60 }, i, {});

            for (int i = 0; i < 4; ++i)
                addControl ("Rotary 4", ZelCont::rotary, 46, 0, 3, { 470 + i * 70, 140, 60, 60 }, i, {});

            // Switches of every colour, off and on, with their owners' texts.
            for (int i = 0; i < 2; ++i)
            {
                addControl ("Filter Mode", ZelCont::redHorizontalSwitch, 65, 0, 1, { 30 + i * 70, 240, 50, 44 }, i, {});
                addControl ("Env KB Gate", ZelCont::redHorizontalSwitch, 66, 0, 1, { 170 + i * 80, 240, 70, 44 }, i,
                            i == 0 ? "KEYBOARD" : "ON/EXTERNAL");
                addControl ("Osc 1-2 Sync", ZelCont::redVerticalSwitch, 56, 0, 1, { 350 + i * 55, 236, 40, 50 }, i,
                            i == 0 ? "OFF" : "ON");
                addControl ("Osc 1 on/off", ZelCont::blueHorizontalSwitch, 61, 0, 1, { 480 + i * 65, 244, 50, 34 }, i,
                            i == 0 ? "OFF" : "ON");
                addControl ("Glide", ZelCont::whiteHorizontalSwitch, 68, 0, 1, { 620 + i * 85, 240, 70, 34 }, i,
                            i == 0 ? "GLIDE OFF" : "GLIDE ON");
            }

            // Advanced-page controls.
            addControl ("Pot Map 1 Src", ZelCont::valueBox, 0, 0, 39, { 30, 330, 127, 18 }, 8, "LFO Rate");
            addControl ("Glide Mode", ZelCont::valueBox, 111, 0, 7, { 170, 330, 187, 18 }, 1, "2 Legato Glide");
            addControl ("Pot Map 1 dir", ZelCont::stepButton, 2, 0, 1, { 370, 331, 60, 16 }, 0, "NORMAL");
            addControl ("Pot Map 1 amt", ZelCont::stepButton, 3, 0, 3, { 440, 331, 60, 16 }, 3, "100%");
            addControl ("Clock Divider", ZelCont::plainBox, 95, 2, 96, { 510, 331, 67, 18 }, 24, "24");
            controls.getLast()->valueRange = 94;

            // Buttons of the four kinds.
            addButton ("BANK A", 0, ZelBut::bankButtonKind, { 30, 390, 70, 24 });
            addButton ("BANK B", 1, ZelBut::bankButtonKind, { 110, 390, 70, 24 }, true);
            addButton ("Use Loaded Data", 99, ZelBut::ledSwitchKind, { 200, 392, 150, 20 });
            buttons.getLast()->toggleState = true;
            buttons.getLast()->textColour = juce::Colour (0xfffefefe);
            buttons.getLast()->fontSize = 10.0f;
            addButton ("RECV", 71, ZelBut::boxKind, { 350, 395, 50, 14 });
            buttons.getLast()->textColour = juce::Colour (0xff8eb5fd);
            addButton ("ADVANCED", 103, ZelBut::boxKind, { 408, 395, 70, 14 });
            addButton ("OK", 1111, ZelBut::textButtonKind, { 490, 393, 45, 18 });

            // Labels.
            auto* label = labels.add (new ZelLabel());
            label->frameMode = 2;
            label->fillColour = juce::Colours::black;
            label->borderColour = juce::Colour (0xff9f9f9f);
            label->fontName = "Arial";
            label->fontHeight = 12.0f;
            label->textColour = juce::Colours::white;
            label->text = "Chan: 1";
            label->setBounds (550, 395, 60, 14);
            addAndMakeVisible (label);

            setUpTouchReadout (readout, { 630, 395, 241, 14 });
            readout.CaptionNum (90, 0);
            readout.CaptionNum (40, 1);
            readout.CaptionNum (0, 2);
            readout.CaptionNum (1, 3);
            addAndMakeVisible (readout);

            // Small controls.
            switchLed.caption = "Use Loaded Data";
            switchLed.setBounds (30, 440, 150, 18);
            addAndMakeVisible (switchLed);

           #if ! QUILLO_CONTROL_BUILD
            clockCheck.checked = true;
            clockCheck.caption = "Clock ON/OFF";
            clockCheck.textColour = juce::Colours::white;
            clockCheck.showCaption = true;
            clockCheck.setBounds (190, 440, 140, 15);
            addAndMakeVisible (clockCheck);

            latency.value = 250.0f;
            latency.setTopLeftPosition (340, 440);
            addAndMakeVisible (latency);
           #endif

            midiLed.lit = true;
            midiLed.setBounds (560, 445, 8, 8);
            addAndMakeVisible (midiLed);

            lcd.Set_LCD (0, 41, 3, "Warm Bass Glide And Sub", "Bass");
            lcd.setTopLeftPosition (30, 475);
            addAndMakeVisible (lcd);

            touch.setBounds (620, 280 + 160, 241, 110);
            touch.surfaceSize = { 241.0f, 110.0f };
            touch.crossVisible = true;
            touch.Set_TS_XY (90, 40);
            addAndMakeVisible (touch);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff151619));

            // The touch surface draws only its cross-hair; its pad is part of
            // the panel skin, so stand in for it here.
            g.setColour (juce::Colour (0xff0c0d0f));
            g.fillRect (touch.getBounds());
            g.setColour (juce::Colour (0xff23272c));

            for (int x = touch.getX(); x < touch.getRight(); x += 10)
                g.drawVerticalLine (x, (float) touch.getY(), (float) touch.getBottom());

            for (int y = touch.getY(); y < touch.getBottom(); y += 10)
                g.drawHorizontalLine (y, (float) touch.getX(), (float) touch.getRight());

            g.setColour (juce::Colour (0xff9a9ea6));
            g.setFont (juce::Font ("Arial", 11.0f, juce::Font::bold));
            const char* rows[] = { "KNOBS", "ROTARY SELECTORS", "SWITCHES", "VALUE BOXES, STEP BUTTONS, PLAIN BOX",
                                   "BUTTONS AND LABELS", "SMALL CONTROLS" };
            const int rowY[] = { 20, 120, 218, 310, 370, 422 };

            for (int i = 0; i < 6; ++i)
                g.drawText (rows[i], 30, rowY[i], 400, 14, juce::Justification::centredLeft, false);

            g.drawText ("PROGRAM DISPLAY", 170, 500, 200, 14, juce::Justification::centredLeft, false);
            g.drawText ("TOUCH SURFACE", 620, 422, 200, 14, juce::Justification::centredLeft, false);
        }

    private:
        void addControl (const juce::String& controlName, int type, int id, int minValue, int maxValue,
                         juce::Rectangle<int> r, int value, const juce::String& valueText)
        {
            auto* c = controls.add (new ZelCont());
            c->minValue = minValue;
            c->maxValue = maxValue;
            c->valueRange = maxValue - minValue;
            c->baseBounds = r.toFloat();
            c->baseSize = { r.getWidth(), r.getHeight() };
            c->InitializeMe (id, controlName, type, 17);
            c->currentValue = -1;
            c->ValueChanged (value, valueText);
            addAndMakeVisible (c);
        }

        void addButton (const juce::String& caption, int id, int kind, juce::Rectangle<int> r, bool held = false)
        {
            auto* b = buttons.add (new ZelBut (caption, id, kind));
            b->InitializeMe (r.getX(), r.getY(), r.getWidth(), r.getHeight(), false);
            b->pressed = held;
            addAndMakeVisible (b);
        }

        juce::OwnedArray<ZelCont> controls;
        juce::OwnedArray<ZelBut> buttons;
        juce::OwnedArray<ZelLabel> labels;
        ZelLabArr readout;
        SwitchLED switchLed;
       #if ! QUILLO_CONTROL_BUILD
        Check_But clockCheck;
        RateSlider latency;
       #endif
        Midi_Led midiLed;
        LCD_Comp lcd;
        TS_Class touch;
    };

    // The init program with a sound dialled in on top, so the panels show
    // values and texts as a user would see them. (The render tool links the
    // artwork but not the factory sets.)
    juce::Array<juce::uint16> demoProgram()
    {
        AutoBank bank (0);
        bank.Initialize_Bank();
        auto patch = bank.patch;

        // Knob words hold their value in the high byte.
        const std::pair<int, int> knobs[] = {
            { 17, 96 }, { 18, 40 }, { 19, 180 }, { 20, 0 }, { 21, 128 }, { 22, 135 }, { 23, 60 }, { 24, 200 },
            { 25, 128 }, { 26, 128 }, { 27, 0 }, { 28, 220 }, { 29, 190 }, { 30, 120 }, { 31, 30 }, { 32, 150 },
            { 33, 90 }, { 34, 170 }, { 35, 128 }, { 36, 200 }, { 37, 10 }, { 38, 110 }, { 39, 140 }, { 40, 90 },
            { 41, 0 }, { 42, 80 }, { 43, 200 }, { 44, 120 }, { 45, 210 },
        };

        for (auto [id, value] : knobs)
            patch.set (id, (juce::uint16) (value << 8));

        const std::pair<int, int> others[] = {
            { 46, 1 }, { 47, 2 }, { 48, 3 }, { 49, 1 }, { 50, 4 }, { 51, 2 }, { 52, 2 }, { 53, 2 }, { 54, 3 },
            { 55, 1 }, { 56, 1 }, { 57, 0 }, { 58, 1 }, { 59, 0 }, { 60, 0 }, { 61, 1 }, { 62, 1 }, { 63, 1 },
            { 64, 0 }, { 65, 1 }, { 66, 0 },
        };

        for (auto [id, value] : others)
            patch.set (id, (juce::uint16) value);

        const juce::String name ("Warm Glide Bass");

        for (int i = 0; i < AutoBank::nameLength; ++i)
            patch.set (AutoBank::nameFirstWord + i, (juce::uint16) (i < name.length() ? name[i] : ' '));

        patch.set (AutoBank::categoryWord, 27);
        return patch;
    }

    // Program words 17 to 45 hold 16-bit values whose high byte the panel shows.
    int panelValue (const juce::Array<juce::uint16>& patch, int id)
    {
        const int word = patch[id];
        return id >= 17 && id <= 45 ? word >> 8 : word;
    }

    void show (ZelCont& control, int value)
    {
        control.currentValue = -1;
        control.ValueChanged (value, ParDes::SndParDes (control.displayCode, juce::jlimit (control.minValue, control.maxValue, value)));
    }

    // The front panel as the editor builds it, showing a program.
    struct PanelPreview : juce::Component
    {
        explicit PanelPreview (float scale)
        {
            panel.SetInitial();
            panel.ScaleMe (scale);
            panel.setBounds (0, 0, (int) (1505.0f * scale), (int) (444.0f * scale));
            setSize (panel.getWidth(), panel.getHeight());
            addAndMakeVisible (panel);

            const auto patch = demoProgram();

            for (int id = FrontPanelTable::firstShownId; id <= FrontPanelTable::lastShownId; ++id)
                show (*panel.controls[id], panelValue (patch, id));

            AutoBank names (0);
            names.patch = patch;
            panel.lcd->Set_LCD (0, 3, patch[AutoBank::categoryWord], names.PatchGetName(),
                                AutoBank::Category (patch[AutoBank::categoryWord]));
            panel.midiLed->lit = true;
            panel.touchSurface->crossVisible = true;
            panel.touchSurface->Set_TS_XY (88, 90);
            panel.touchReadout->CaptionNum (88, 0);
            panel.touchReadout->CaptionNum (90, 1);
            panel.touchReadout->CaptionNum (64, 2);
            panel.touchReadout->CaptionNum (0, 3);
        }

        EditorPanel panel;
    };

    // The advanced page showing the same program, its envelopes following
    // the front panel's envelope knobs.
    struct AdvancedPreview : juce::Component
    {
        AdvancedPreview()
        {
            page.LoadMinMax();
            page.SetInitial();
            setSize (page.getWidth(), page.getHeight());
            addAndMakeVisible (page);

            const auto patch = demoProgram();

            for (auto* c : page.controls)
                if (c->isVisible() && c->controlType != ZelCont::inert)
                    show (*c, panelValue (patch, c->paramId));

            auto setEnvelope = [&patch] (Envel& e, int firstId)
            {
                e.attack = (float) panelValue (patch, firstId);
                e.decay = (float) panelValue (patch, firstId + 1);
                e.sustain = (float) panelValue (patch, firstId + 2);
                e.release = (float) panelValue (patch, firstId + 3);
                e.PaintMeP();
            };

            setEnvelope (*page.filterEnvelope, 37);
            setEnvelope (*page.volumeEnvelope, 41);
        }

        AdvCont page;
    };

    // The keyboard strip with a chord held, the wheels off centre and the
    // switches set.
    struct KeyboardPreview : juce::Component
    {
        explicit KeyboardPreview (float scale)
        {
            strip.ScaleMe (scale);
            strip.setBounds (0, 0, (int) (1505.0f * scale), (int) (272.0f * scale));
            setSize (strip.getWidth(), strip.getHeight());
            addAndMakeVisible (strip);

            for (int key : { 17, 21, 24, 28 })
                strip.pianoPad.NoteON_Rec (key, 100);

            strip.modWheel.value = 40.0f;
            strip.modWheel.frameIndex = WheelCnt::frameFor (40.0f);
            strip.pitchWheel.value = 100.0f;
            strip.pitchWheel.frameIndex = WheelCnt::frameFor (100.0f);
            // The owner shows the velocity as a plain number.
            strip.velocityBox.ValueChanged (100, "100");
            show (strip.glideSwitch, 1);
            show (strip.releaseSwitch, 0);
        }

        KeyBrd strip;
    };

    // Every embedded picture, each fitted into a cell with its name and size.
    class PictureSheet : public juce::Component
    {
    public:
        PictureSheet()
        {
            const int rows = ((int) std::size (Artwork::all) + columns - 1) / columns;
            setSize (columns * cellWidth, rows * cellHeight);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff404448));
            int index = 0;

            for (const auto& picture : Artwork::all)
            {
                auto cell = juce::Rectangle<int> ((index % columns) * cellWidth, (index / columns) * cellHeight,
                                                        cellWidth, cellHeight).reduced (4);
                ++index;
                g.setColour (juce::Colour (0xff2a2d31));
                g.fillRect (cell);

                const auto image = ZelResor::getPicture (picture);
                const auto area = cell.withTrimmedBottom (16).reduced (4);
                g.drawImageWithin (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                   juce::RectanglePlacement::centred);

                g.setColour (juce::Colours::white);
                g.setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));
                g.drawText (juce::String (picture.name) + "  " + juce::String (image.getWidth()) + " x "
                                + juce::String (image.getHeight()),
                            cell.removeFromBottom (16), juce::Justification::centred, true);
            }
        }

    private:
        static constexpr int columns = 6, cellWidth = 260, cellHeight = 150;
    };

    bool writePng (const juce::Image& image, const juce::File& target)
    {
        target.deleteFile();
        juce::FileOutputStream out (target);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: quillo_render <output.png> [sheet | panel [scale] | advanced | keyboard [scale] | pictures\n"
                     "                     | bank | category [n] | topbar [width] | progress\n"
                     "                     | midi [logic] | write [rename] | scan | about | host\n"
                     "                     | window [width [height]] [bank]] [zoom [x y w h]]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    int next = 2;
    std::unique_ptr<juce::Component> picture;

    const juce::String mode = argc > next ? juce::String (argv[next]) : juce::String();
    int optionsUsed = 0;

    // An optional scale after the panel and keyboard modes.
    auto takeScale = [&]
    {
        ++next;

        if (argc > next && juce::String (argv[next]).containsChar ('.'))
            return juce::jlimit (0.3f, 2.0f, (float) juce::String (argv[next++]).getDoubleValue());

        return 1.0f;
    };

    if (mode == "skin" || mode == "panel")
    {
        picture = std::make_unique<PanelPreview> (takeScale());
    }
    else if (mode == "keyboard")
    {
        picture = std::make_unique<KeyboardPreview> (takeScale());
    }
    else if (mode == "bank")
    {
        picture = ListPreviews::bankPanel (-1);
        ++next;
    }
    else if (mode == "category")
    {
        ++next;
        const int category = argc > next ? juce::String (argv[next++]).getIntValue() : 5;
        picture = ListPreviews::bankPanel (juce::jlimit (0, 31, category));
    }
    else if (mode == "topbar")
    {
        // A width (more than 8, so it is never taken for a zoom) may follow.
        ++next;
        int width = 1505;

        if (argc > next && juce::String (argv[next]).getIntValue() > 8)
            width = juce::jlimit (100, 4000, juce::String (argv[next++]).getIntValue());

        picture = ListPreviews::topBar (width);
    }
    else if (mode == "progress")
    {
        picture = ListPreviews::progress (std::make_unique<PanelPreview> (1.0f), std::make_unique<KeyboardPreview> (1.0f));
        ++next;
    }
    else if (mode == "window")
    {
        // A width and a height (each more than 8, so never taken for a
        // zoom) and "bank" may follow; without a height the window is as
        // high as its panels at that width.
        ++next;
        int width = 1505, height = 0;

        if (argc > next && juce::String (argv[next]).getIntValue() > 8)
            width = juce::String (argv[next++]).getIntValue();

        if (argc > next && juce::String (argv[next]).getIntValue() > 8)
            height = juce::String (argv[next++]).getIntValue();

        const bool withBankPanel = argc > next && juce::String (argv[next]) == "bank";

        if (withBankPanel)
            ++next;

        picture = makeWindowPreview (width, height, withBankPanel);
    }
    else if (mode == "advanced")
    {
        picture = std::make_unique<AdvancedPreview>();
        ++next;
    }
    else if (auto dialog = makeDialogPreview (mode, juce::StringArray (argv + next + 1, juce::jmax (0, argc - next - 1)), optionsUsed))
    {
        picture = std::move (dialog);
        next += 1 + optionsUsed;
    }
    else if (argc > next && juce::String (argv[next]) == "pictures")
    {
        picture = std::make_unique<PictureSheet>();
        ++next;
    }
    else
    {
        if (argc > next && juce::String (argv[next]) == "sheet")
            ++next;

        picture = std::make_unique<WidgetSheet>();
    }

    auto& sheet = *picture;
    const float zoom = argc > next ? juce::jlimit (1.0f, 8.0f, (float) juce::String (argv[next]).getDoubleValue()) : 1.0f;
    auto part = sheet.getLocalBounds();

    if (argc > next + 4)
        part = juce::Rectangle<int> (juce::String (argv[next + 1]).getIntValue(), juce::String (argv[next + 2]).getIntValue(),
                                     juce::String (argv[next + 3]).getIntValue(), juce::String (argv[next + 4]).getIntValue())
                   .getIntersection (part);

    juce::Image image (juce::Image::ARGB, juce::jmax (1, (int) (part.getWidth() * zoom)),
                       juce::jmax (1, (int) (part.getHeight() * zoom)), true);

    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::translation ((float) -part.getX(), (float) -part.getY()).scaled (zoom));
        sheet.paintEntireComponent (g, true);
    }

    if (! writePng (image, target))
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}

// Cost of the plug-in window and the synthesizer panels: opening the window
// (the first time, and again after it was closed), decoding the pictures,
// building the front panel, the advanced page and the keyboard strip (set-up
// and first layout), and repainting the
// whole front panel after one knob has moved. The panel caches its own
// drawing (the skin scaled down and the wood pieces) in an image, so after a
// knob change only the knob's area is drawn again and the rest is copied.

#include "controls/AdvCont.h"
#include "controls/EditorPanel.h"
#include "controls/KeyBrd.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
    // Opens the window and closes it again, timing only the opening.
    void openEditorEachIteration (benchmark::State& state, QuilloAudioProcessor& processor)
    {
        for (auto _ : state)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            benchmark::DoNotOptimize (editor.get());

            state.PauseTiming();
            editor.reset();
            state.ResumeTiming();
        }
    }

    // The first opening of the window in a process: besides building the
    // window it decodes every picture it shows (the 3010 x 888 skin above
    // all) and loads the embedded face. It runs once, before anything else
    // of this program has decoded a picture.
    void openEditorFirstTime (benchmark::State& state)
    {
        QuilloAudioProcessor processor;
        processor.midiCntrState.splashShown = true;
        openEditorEachIteration (state, processor);
    }

    // Opening the window again after it was closed: everything is built
    // anew from the controller state, the pictures are still decoded.
    void reopenEditor (benchmark::State& state)
    {
        QuilloAudioProcessor processor;
        processor.midiCntrState.splashShown = true;
        delete processor.createEditor();
        openEditorEachIteration (state, processor);
    }

    // What the first opening spends on decoding: every embedded picture
    // decoded from its embedded data.
    void decodeEveryPicture (benchmark::State& state)
    {
        for (auto _ : state)
        {
            for (const auto& picture : Artwork::all)
                benchmark::DoNotOptimize (ZelResor::decodePicture (picture).getWidth());
        }
    }

    void decodePanelSkin (benchmark::State& state)
    {
        for (auto _ : state)
            benchmark::DoNotOptimize (ZelResor::decodePicture (Artwork::panelSkin).getWidth());
    }

    // Every embedded picture decoded once, as the window's first opening
    // leaves them, so the figures below are those of building, not of
    // decoding.
    struct PicturesDecodedOnce
    {
        PicturesDecodedOnce()
        {
            for (const auto& picture : Artwork::all)
                pictures.push_back (ZelResor::getPicture (picture));
        }

        juce::SharedResourcePointer<ZelResor> widgetPictures;
        std::vector<juce::Image> pictures;
    };

    void buildFrontPanel (benchmark::State& state)
    {
        PicturesDecodedOnce picturesDecodedOnce;

        for (auto _ : state)
        {
            EditorPanel panel;
            panel.SetInitial();
            panel.setBounds (0, 23, 1505, 444);
            panel.ScaleMe (1.0f);
            benchmark::DoNotOptimize (panel.controls.size());
        }
    }

    void buildAdvancedPage (benchmark::State& state)
    {
        PicturesDecodedOnce picturesDecodedOnce;

        for (auto _ : state)
        {
            AdvCont page;
            page.LoadMinMax();
            page.SetInitial();
            benchmark::DoNotOptimize (page.controls.size());
        }
    }

    void buildKeyboardStrip (benchmark::State& state)
    {
        PicturesDecodedOnce picturesDecodedOnce;

        for (auto _ : state)
        {
            KeyBrd strip;
            strip.setBounds (0, 467, 1505, 272);
            strip.ScaleMe (1.0f);
            benchmark::DoNotOptimize (strip.pianoPad.keyRects.x.size());
        }
    }

    void buildAllThreeOnce()
    {
        EditorPanel panel;
        panel.SetInitial();
        panel.setBounds (0, 23, 1505, 444);
        panel.ScaleMe (1.0f);

        AdvCont page;
        page.LoadMinMax();
        page.SetInitial();

        KeyBrd strip;
        strip.setBounds (0, 467, 1505, 272);
        strip.ScaleMe (1.0f);
        benchmark::DoNotOptimize (strip.pianoPad.keyRects.x.size());
    }

    void buildAllThree (benchmark::State& state)
    {
        PicturesDecodedOnce picturesDecodedOnce;

        for (auto _ : state)
            buildAllThreeOnce();
    }

    // The window's area holding the panel, painted the way the window paints
    // it, so the panel's cached image is used.
    void repaintFrontPanelAfterKnobMove (benchmark::State& state)
    {
        const float scale = (float) state.range (0) / 100.0f;
        juce::Component window;
        EditorPanel panel;
        panel.SetInitial();
        panel.setBounds (0, 0, (int) (1505.0f * scale), (int) (444.0f * scale));
        panel.ScaleMe (scale);
        window.setSize (panel.getWidth(), panel.getHeight());
        window.addAndMakeVisible (panel);
        window.setVisible (true);

        for (int id = FrontPanelTable::firstShownId; id <= FrontPanelTable::lastShownId; ++id)
            panel.controls[id]->ValueChanged (id % 2, juce::String (id % 2));

        juce::Image image (juce::Image::RGB, window.getWidth(), window.getHeight(), false);

        // The first paint fills the cache.
        {
            juce::Graphics g (image);
            window.paintEntireComponent (g, false);
        }

        auto& knob = *panel.controls[32];
        int value = 0;

        for (auto _ : state)
        {
            value = (value + 1) % 256;
            knob.ValueChanged (value, juce::String (value));

            juce::Graphics g (image);
            window.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelData());
        }
    }

    // For comparison: the same repaint with nothing cached, every pixel of
    // the skin scaled again.
    void repaintFrontPanelUncached (benchmark::State& state)
    {
        EditorPanel panel;
        panel.SetInitial();
        panel.setBounds (0, 0, 1505, 444);
        panel.ScaleMe (1.0f);
        panel.setVisible (true);
        juce::Image image (juce::Image::RGB, 1505, 444, false);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelData());
        }
    }
}

BENCHMARK (openEditorFirstTime)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (reopenEditor)->Unit (benchmark::kMillisecond);
BENCHMARK (decodeEveryPicture)->Unit (benchmark::kMillisecond);
BENCHMARK (decodePanelSkin)->Unit (benchmark::kMillisecond);
BENCHMARK (buildFrontPanel)->Unit (benchmark::kMillisecond);
BENCHMARK (buildAdvancedPage)->Unit (benchmark::kMillisecond);
BENCHMARK (buildKeyboardStrip)->Unit (benchmark::kMillisecond);
BENCHMARK (buildAllThree)->Unit (benchmark::kMillisecond);
BENCHMARK (repaintFrontPanelAfterKnobMove)->Arg (100)->Arg (65)->Unit (benchmark::kMillisecond);
BENCHMARK (repaintFrontPanelUncached)->Unit (benchmark::kMillisecond);

// Cost of the plug-in window and the synthesizer panels: opening the window
// (the first time, and again after it was closed), decoding the pictures,
// building the front panel, the advanced page and the keyboard strip (set-up
// and first layout), repainting the
// whole front panel after one knob has moved, and painting the whole open
// window (warm, and after a program change) beside the editor of the
// framework's plug-in template of the same size on displays of one and two
// pixels per point. The
// window keeps its drawing in an image, so after a knob change only the
// knob's area is drawn again and the rest is copied.

#include "bench/support/MinimalEditor.h"
#include "controls/AdvCont.h"
#include "controls/EditorPanel.h"
#include "controls/KeyBrd.h"
#include "editor/KeptDrawing.h"
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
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
    // it, so the window's kept drawing is used.
    void repaintFrontPanelAfterKnobMove (benchmark::State& state)
    {
        const float scale = (float) state.range (0) / 100.0f;
        juce::Component window;
        window.setOpaque (true);
        window.setCachedComponentImage (new KeptDrawing (window));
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

        // The second paint keeps the window's drawing.
        for (int paint = 0; paint < 2; ++paint)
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

namespace
{
    // The whole window painted into an image of the display's pixels, as
    // its peer paints it when the host asks for all of it.
    void paintWhole (juce::Component& window, juce::Image& pixels, float pixelsPerPoint)
    {
        juce::Graphics g (pixels);
        g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));
        window.paintEntireComponent (g, true);
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
    }

    double millisecondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    // The open plug-in window beside the minimal editor of the same size, on
    // displays of range(2) pixels per point, each painted whole once before
    // anything is timed (its pictures decoded, whatever it keeps of its
    // drawing made for the display). Each iteration makes beforePaint's
    // change to the plug-in's hub and paints it whole, then paints the
    // minimal editor whole; the time column is the plug-in's, and the
    // counters give the medians of both and their ratio.
    template <typename Change>
    void paintBesideMinimalEditor (benchmark::State& state, Change&& beforePaint)
    {
        const int width = (int) state.range (0), height = (int) state.range (1);
        const float pixelsPerPoint = (float) state.range (2);
        juce::Desktop::getInstance().setGlobalScaleFactor (pixelsPerPoint);

        {
            QuilloAudioProcessor processor;
            processor.midiCntrState.splashShown = true;
            processor.lastUIWidth = width;
            processor.lastUIHeight = height;
            std::unique_ptr<juce::AudioProcessorEditor> plugin (processor.createEditor());
            auto& hub = *dynamic_cast<QuilloAudioProcessorEditor&> (*plugin).mainComp;

            MinimalPlugin::Processor minimalProcessor (width, height);
            std::unique_ptr<juce::AudioProcessorEditor> minimal (minimalProcessor.createEditor());

            auto pixelsFor = [pixelsPerPoint] (const juce::Component& window)
            {
                return juce::Image (juce::Image::RGB, juce::roundToInt ((float) window.getWidth() * pixelsPerPoint),
                                    juce::roundToInt ((float) window.getHeight() * pixelsPerPoint), true);
            };

            auto pluginPixels = pixelsFor (*plugin), minimalPixels = pixelsFor (*minimal);
            paintWhole (*plugin, pluginPixels, pixelsPerPoint);
            paintWhole (*minimal, minimalPixels, pixelsPerPoint);

            std::vector<double> pluginMs, minimalMs;
            int iteration = 0;

            for (auto _ : state)
            {
                const auto pluginStart = std::chrono::steady_clock::now();
                beforePaint (processor, hub, iteration++);
                paintWhole (*plugin, pluginPixels, pixelsPerPoint);
                pluginMs.push_back (millisecondsSince (pluginStart));

                const auto minimalStart = std::chrono::steady_clock::now();
                paintWhole (*minimal, minimalPixels, pixelsPerPoint);
                minimalMs.push_back (millisecondsSince (minimalStart));

                state.SetIterationTime (pluginMs.back() / 1000.0);
            }

            const double pluginMedian = median (pluginMs), minimalMedian = median (minimalMs);
            state.counters["plugin_ms"] = pluginMedian;
            state.counters["minimal_ms"] = minimalMedian;
            state.counters["ratio"] = minimalMedian > 0.0 ? pluginMedian / minimalMedian : 0.0;
        }

        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    }

    // The open window painted whole again, as when the host shows or
    // uncovers it: nothing in it has changed since its last paint.
    void warmFullPaint (benchmark::State& state)
    {
        paintBesideMinimalEditor (state, [] (QuilloAudioProcessor&, MainComp&, int) {});
    }

    // The edit buffer takes another program (the first two of bank A by
    // turns) and the hub shows it, as a program change from the synthesizer
    // or the host does; then the window is painted whole.
    void programChangeRepaint (benchmark::State& state)
    {
        paintBesideMinimalEditor (state, [] (QuilloAudioProcessor& processor, MainComp& hub, int iteration)
        {
            auto& state = processor.midiCntrState;

            {
                const juce::ScopedLock lock (state.programDataLock);
                state.editBank->patch = state.banks[0]->getSlotRecord (iteration % 2);
            }

            hub.Display_Program();
        });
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

namespace
{
    // Width, height, pixels per point: the default window sizes, the
    // smallest, the largest and one between, on displays with one and with
    // two pixels per point, and a size that is no default one.
    void windowRows (benchmark::internal::Benchmark* rows)
    {
        rows->ArgNames ({ "width", "height", "pixels_per_point" });

        for (const auto& size : { std::pair (978, 480), std::pair (1279, 628), std::pair (1505, 739) })
            for (const int pixelsPerPoint : { 1, 2 })
                rows->Args ({ size.first, size.second, pixelsPerPoint });

        rows->Args ({ 1100, 600, 1 });
    }
}

BENCHMARK (warmFullPaint)->Apply (windowRows)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (programChangeRepaint)->Apply (windowRows)->UseManualTime()->Unit (benchmark::kMillisecond);

// One sample of the cold-open benchmark, in a process of its own:
//
//     quillo_coldopen_sample <plugin | minimal> <width> <height> [pixels per point]
//
// creates a processor (not timed), then times its first createEditor plus the
// first paint of the whole window at width x height, and prints the time in
// nanoseconds; then it does the same once more, for a second window of the
// same processor (everything decoded and loaded by then), and prints that
// time as the last line. "plugin" is the instrument build's processor, a
// fresh instance as a host loads it (so its first window shows the start-up
// splash); "minimal" is the editor the framework's plug-in template makes,
// with one small picture loaded through the framework's image cache,
// painted the same way (bench/support/MinimalEditor.h).
//
// With pixels per point other than 1, the displays have that many pixels
// per point (the framework's desktop scale, which it gives every display),
// and the window is painted at that scale into an image of as many more
// pixels, as its peer on such a display paints it.
//
// A process runs one sample, so whatever the framework or the plug-in does
// once per process (fonts, decoding, first allocations) is in every first
// window.

#include "engine/PluginProcessor.h"
#include "bench/support/MinimalEditor.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace
{
    // Nanoseconds of one createEditor and the first paint of its window.
    long long openAndPaint (juce::AudioProcessor& processor, float pixelsPerPoint)
    {
        const auto start = std::chrono::steady_clock::now();

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        juce::Image window (juce::Image::RGB, juce::roundToInt ((float) editor->getWidth() * pixelsPerPoint),
                            juce::roundToInt ((float) editor->getHeight() * pixelsPerPoint), false);

        {
            juce::Graphics g (window);
            g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));
            editor->paintEntireComponent (g, true);
        }

        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - start).count();

        editor.reset();
        return nanoseconds;
    }
}

int main (int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf (stderr, "usage: quillo_coldopen_sample <plugin | minimal> <width> <height> [pixels per point]\n");
        return 2;
    }

    const juce::String kind (argv[1]);
    const int width = juce::String (argv[2]).getIntValue();
    const int height = juce::String (argv[3]).getIntValue();
    const float pixelsPerPoint = argc == 5 ? juce::String (argv[4]).getFloatValue() : 1.0f;

    if ((kind != "plugin" && kind != "minimal") || width <= 0 || height <= 0 || pixelsPerPoint <= 0.0f)
        return 2;

    long long cold = 0, warm = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        juce::Desktop::getInstance().setGlobalScaleFactor (pixelsPerPoint);
        std::unique_ptr<juce::AudioProcessor> processor;

        if (kind == "plugin")
        {
            auto plugin = std::make_unique<QuilloAudioProcessor>();
            plugin->lastUIWidth = width;
            plugin->lastUIHeight = height;
            processor = std::move (plugin);
        }
        else
        {
            processor = std::make_unique<MinimalPlugin::Processor> (width, height);
        }

        cold = openAndPaint (*processor, pixelsPerPoint);
        warm = openAndPaint (*processor, pixelsPerPoint);
        processor.reset();
    }

    std::printf ("%lld\n%lld\n", cold, warm);
    return 0;
}

// Painting cost of the value control: one knob, and a sheet of 60 knobs as
// many as a panel repaint draws. The knob filmstrip is decoded once (through
// the framework's image cache, when the first control loads it); a paint only
// copies one frame out of it.

#include "controls/ZelCont.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
    std::unique_ptr<ZelCont> makeKnob (int x, int y)
    {
        auto knob = std::make_unique<ZelCont>();
        knob->minValue = 0;
        knob->maxValue = 255;
        knob->valueRange = 255;
        knob->baseBounds = { (float) x, (float) y, 66.0f, 66.0f };
        knob->baseSize = { 66, 66 };
        knob->InitializeMe (17, "LFO Rate", ZelCont::bigKnob, 17);
        knob->currentValue = -1;
        knob->ValueChanged (128, "128");
        return knob;
    }

    void paintOneKnob (benchmark::State& state)
    {
        auto knob = makeKnob (0, 0);
        const auto* stripPixels = ZelResor::getPicture (Artwork::knobStrip).getPixelData();
        juce::Image image (juce::Image::ARGB, 66, 66, true);
        int value = 0;

        for (auto _ : state)
        {
            // A new value each time, as during a drag: a new frame and text.
            knob->ValueChanged (value, juce::String (value));
            value = (value + 1) % 256;

            juce::Graphics g (image);
            knob->paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelData());
        }

        state.counters["stripDecodedOnce"] = ZelResor::getPicture (Artwork::knobStrip).getPixelData() == stripPixels ? 1 : 0;
    }

    void paintSixtyKnobs (benchmark::State& state)
    {
        juce::Component sheet;
        sheet.setSize (10 * 70, 6 * 70);
        std::vector<std::unique_ptr<ZelCont>> knobs;

        for (int i = 0; i < 60; ++i)
        {
            knobs.push_back (makeKnob ((i % 10) * 70, (i / 10) * 70));
            knobs.back()->ValueChanged (i * 4, juce::String (i * 4));
            sheet.addAndMakeVisible (*knobs.back());
        }

        juce::Image image (juce::Image::ARGB, sheet.getWidth(), sheet.getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            sheet.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelData());
        }

        state.counters["knobs"] = 60;
    }
}

BENCHMARK (paintOneKnob)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintSixtyKnobs)->Unit (benchmark::kMicrosecond);

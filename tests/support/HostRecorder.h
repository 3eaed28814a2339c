#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace quillo::test
{
// What a host sees of the plug-in's automation: every value change and the
// gestures around them, in order.
//
//     HostRecorder host;
//     processor.addListener (&host);
//     ... processor.removeListener (&host);
struct HostRecorder : public juce::AudioProcessorListener
{
    struct Event
    {
        char kind;   // 'b' gesture begin, 'v' value, 'e' gesture end
        int index;
        float value;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { events.push_back ({ 'v', index, value }); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ 'b', index, 0 }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ 'e', index, 0 }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // The values the host was given for one parameter, in order.
    std::vector<float> valuesOf (int index) const
    {
        std::vector<float> values;

        for (const auto& e : events)
            if (e.kind == 'v' && e.index == index)
                values.push_back (e.value);

        return values;
    }

    std::vector<Event> events;
};
} // namespace quillo::test

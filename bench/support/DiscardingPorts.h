#pragma once

#include "engine/MidiPortLayer.h"

// An output device that takes messages and does nothing with them, so the
// figures are the hand-over's own.
class DiscardingPorts final : public MidiPortLayer
{
public:
    class Output final : public MidiOutputPort
    {
    public:
        Output() { startDelivery(); }
        ~Output() override { stopDelivery(); }

    private:
        void deliverMessage (const uint8_t*, int) override {}
    };

    juce::Array<MidiPortInfo> getAvailableDevices (bool isInput) override
    {
        if (isInput)
            return {};

        return { MidiPortInfo { "Bench Out", "bench-out" } };
    }

    std::unique_ptr<MidiInputPort> openInput (const juce::String&, juce::MidiInputCallback&) override { return nullptr; }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String&) override
    {
        auto output = std::make_unique<Output>();
        lastOpened = output.get();
        return output;
    }

    Output* lastOpened = nullptr;
};

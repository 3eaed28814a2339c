#pragma once

#include "bench/support/DiscardingPorts.h"
#include "engine/PluginProcessor.h"

// A processor whose output is open on a DiscardingPorts device: what the
// benchmarks that time the processor's own work start from.
//
//     ProcessorOnDiscardingOutput rig;
//     rig.processor.processBlock (audio, midi);
//     while (rig.ports.lastOpened->getNumWaiting() > 0) ...
struct ProcessorOnDiscardingOutput
{
    ProcessorOnDiscardingOutput()
    {
        processor.midiCntrState.midiPorts->updateDeviceList (false);
        processor.midiCntrState.open_Device (false, 0);
    }

    DiscardingPorts ports;
    const MidiPortLayer::ScopedOverride inPlace { ports };
    QuilloAudioProcessor processor;
};

#pragma once

#include "engine/MIDI_PORTS_Control.h"
#include "support/VirtualMidiPorts.h"

#include <vector>

namespace quillo::test
{
// Everything sent through ports to device so far that is due by markerDueMs,
// in order: a marker sent due then comes back after all of it (messages due
// together keep the order they were queued in), and is left out.
inline std::vector<std::vector<uint8_t>> takeSentThrough (MIDI_PORTS_Control& ports,
                                                          VirtualMidiPorts::OutputDevice& device,
                                                          double markerDueMs = MidiOutputPort::now())
{
    const std::vector<uint8_t> marker { 0xBF, 127, 127 };
    ports.sendShort (marker.data(), 3, markerDueMs);

    for (size_t expected = 1; device.waitForMessages (expected); ++expected)
        if (device.getReceived().back().bytes == marker)
            break;

    std::vector<std::vector<uint8_t>> sent;

    for (const auto& message : device.takeReceived())
        if (message.bytes != marker)
            sent.push_back (message.bytes);

    return sent;
}
} // namespace quillo::test

#pragma once

#include "support/SettingsFolder.h"
#include "support/VirtualMidiPorts.h"

namespace quillo::test
{
// What a test needs before it starts a controller state or a processor: an
// empty settings folder under the temporary HOME, and virtual MIDI devices
// (none until the test adds some) in place of the framework's.
struct EngineTestEnvironment
{
    FreshSettingsFolder folder;
    VirtualMidiPortsInPlace ports;

    VirtualMidiPorts& devices() { return ports.devices; }
};
} // namespace quillo::test

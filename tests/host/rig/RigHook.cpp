#include "engine/DelayTimer.h"
#include "support/VirtualMidiPorts.h"

#include <cstring>
#include <memory>

// The rig bundle is the instrument build with virtual MIDI devices "Talisar"
// in place of the framework's, so that a host test can play the synthesizer
// through the real VST3 wrapper: what the test sends reaches the plug-in's
// input, and what the plug-in sends is recorded. Its delays (the end of a
// host gesture) pass only when the test moves its clock. The host test loads
// the bundle's library once more by its path and calls these functions.

#define QUILLO_RIG_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
struct Rig
{
    DelayTimer::HandClock clock;
    quillo::test::VirtualMidiPortsInPlace ports;
    quillo::test::VirtualMidiPorts::InputDevice& synthOut { ports.devices.addInput ("Talisar") };
    quillo::test::VirtualMidiPorts::OutputDevice& synthIn { ports.devices.addOutput ("Talisar") };
};

std::unique_ptr<Rig> rig;
} // namespace

// Puts the devices in place; instances made from now on find them.
QUILLO_RIG_EXPORT void quilloRigStart()
{
    if (rig == nullptr)
        rig = std::make_unique<Rig>();
}

// Takes them away again; every instance must have gone first.
QUILLO_RIG_EXPORT void quilloRigStop() { rig.reset(); }

// What the synthesizer sends, handed to the plug-in before this returns.
QUILLO_RIG_EXPORT void quilloRigSend (const uint8_t* bytes, int size)
{
    if (rig == nullptr)
        return;

    rig->synthOut.send (std::vector<uint8_t> (bytes, bytes + size));
    rig->synthOut.waitUntilDelivered();
}

// Time moves on by ms for the plug-in's delays: those that fall due on the
// way have run on the plug-in's message thread when this returns.
QUILLO_RIG_EXPORT void quilloRigAdvanceClock (double ms)
{
    if (rig != nullptr)
        rig->clock.advance (ms);
}

// Waits until the synthesizer has received count messages in all.
QUILLO_RIG_EXPORT bool quilloRigWaitForMessages (int count)
{
    return rig != nullptr && rig->synthIn.waitForMessages ((size_t) count);
}

// What the synthesizer received since the last call: each message as its
// length in one byte, then its bytes. Returns the bytes written.
QUILLO_RIG_EXPORT int quilloRigTakeReceived (uint8_t* dest, int capacity)
{
    if (rig == nullptr)
        return 0;

    int written = 0;

    for (const auto& message : rig->synthIn.takeReceived())
    {
        const int size = (int) message.bytes.size();

        if (size > 255 || written + 1 + size > capacity)
            break;

        dest[written++] = (uint8_t) size;
        std::memcpy (dest + written, message.bytes.data(), (size_t) size);
        written += size;
    }

    return written;
}

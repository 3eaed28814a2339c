#pragma once

#include "engine/MIDI_PORTS_Control.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

#if ! QUILLO_CONTROL_BUILD

// SysEx from the host's MIDI input on its way to the synthesizer. The
// output's real-time path takes only short messages, and a SysEx message of
// any length has to be copied to the heap to travel, which the audio thread
// may not do. So the audio thread copies it into this relay's fixed ring, and
// the message thread sends it when it falls due (the processor wakes it and
// keeps a timer only while a message waits).
//
// A relayed message leaves once it is due, through the output's ordinary
// send; short messages the host passed around the same time may therefore go
// out before it. A message that does not fit the free room of the ring is
// dropped.
class HostSysExRelay
{
public:
    static constexpr int capacityBytes = 1 << 16;   // room for the messages of many blocks

    // Sends through ports, which must outlive the relay.
    explicit HostSysExRelay (MIDI_PORTS_Control& ports);

    // Audio thread (the one producer): no allocation, no lock, no I/O. Keeps
    // the message until dueTimeMs (MidiOutputPort::now() time base); false
    // when it was dropped for want of room.
    bool push (const uint8_t* bytes, int numBytes, double dueTimeMs) noexcept;

    // Message thread (the one consumer). Sends every kept message that is due
    // by now, oldest first; returns the milliseconds until the next one is
    // due, infinity when none is kept.
    double sendDue();

private:
    struct Header
    {
        double dueTimeMs;
        int32_t numBytes;
    };

    // Copies at a ring position, continuing at the start past the end.
    void copyIntoRing (int position, const void* source, int numBytes) noexcept;
    void copyFromRing (int position, void* destination, int numBytes) const noexcept;

    MIDI_PORTS_Control& ports;
    juce::AbstractFifo fifo { capacityBytes };
    std::unique_ptr<uint8_t[]> ring;
    juce::HeapBlock<uint8_t> outgoing;   // message thread: one message on its way out
    size_t outgoingSize = 0;

    JUCE_DECLARE_NON_COPYABLE (HostSysExRelay)
};

#endif

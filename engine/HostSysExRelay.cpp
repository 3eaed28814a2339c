/*
 * Passes SysEx messages to the ports through a byte ring indexed by fifo. Each record is a Header
 * with due time and length, then the bytes, and either may wrap past the ring's end. push refuses
 * a record that does not fit whole. sendDue sends records in order while their due time has passed
 * and returns how long the next one must still wait.
 */
#include "engine/HostSysExRelay.h"

#if ! QUILLO_CONTROL_BUILD

#include <cstring>
#include <limits>

HostSysExRelay::HostSysExRelay (MIDI_PORTS_Control& portsToUse)
    : ports (portsToUse),
      ring (new uint8_t[(size_t) capacityBytes])
{
}

// Copies split at the ring's end: with a 1024-byte ring, 10 bytes at position 1020 go 4 to the end
// and 6 to the start.
void HostSysExRelay::copyIntoRing (int position, const void* source, int numBytes) noexcept
{
    const auto* bytes = static_cast<const uint8_t*> (source);
    const int beforeWrap = juce::jmin (numBytes, capacityBytes - position);
    std::memcpy (ring.get() + position, bytes, (size_t) beforeWrap);
    std::memcpy (ring.get(), bytes + beforeWrap, (size_t) (numBytes - beforeWrap));
}

void HostSysExRelay::copyFromRing (int position, void* destination, int numBytes) const noexcept
{
    auto* bytes = static_cast<uint8_t*> (destination);
    const int beforeWrap = juce::jmin (numBytes, capacityBytes - position);
    std::memcpy (bytes, ring.get() + position, (size_t) beforeWrap);
    std::memcpy (bytes + beforeWrap, ring.get(), (size_t) (numBytes - beforeWrap));
}

bool HostSysExRelay::push (const uint8_t* bytes, int numBytes, double dueTimeMs) noexcept
{
    // The header is counted in the reservation, so a record is either queued with its bytes or not
    // at all.
    const int total = (int) sizeof (Header) + numBytes;

    if (bytes == nullptr || numBytes < 1 || total > capacityBytes)
        return false;

    int start1, size1, start2, size2;
    fifo.prepareToWrite (total, start1, size1, start2, size2);

    // The header and the bytes become visible to the reader together, or not at all.
    if (size1 + size2 < total)
        return false;

    const Header header { dueTimeMs, numBytes };
    copyIntoRing (start1, &header, (int) sizeof (header));
    // The bytes start right after the header, wrapped modulo the ring size.
    copyIntoRing ((start1 + (int) sizeof (header)) % capacityBytes, bytes, numBytes);
    fifo.finishedWrite (total);
    return true;
}

double HostSysExRelay::sendDue()
{
    for (;;)
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead ((int) sizeof (Header), start1, size1, start2, size2);

        if (size1 + size2 < (int) sizeof (Header))
            return std::numeric_limits<double>::infinity();

        Header header;
        copyFromRing (start1, &header, (int) sizeof (header));

        if (const auto now = MidiOutputPort::now(); header.dueTimeMs > now)
            return header.dueTimeMs - now;

        const auto size = (size_t) header.numBytes;

        // The send buffer only grows and is kept between calls.
        if (outgoing.getData() == nullptr || outgoingSize < size)
        {
            outgoing.allocate (size, false);
            outgoingSize = size;
        }

        copyFromRing ((start1 + (int) sizeof (header)) % capacityBytes, outgoing.getData(), header.numBytes);
        // The ring space is freed before sending; the bytes already sit in outgoing.
        fifo.finishedRead ((int) sizeof (header) + header.numBytes);

        ports.Send_SYSEX (outgoing.getData(), header.numBytes);
    }
}

#endif

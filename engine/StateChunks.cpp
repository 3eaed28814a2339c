#include "engine/StateChunks.h"

#include <cstring>

uint8_t* StateChunkFormat::append (juce::MemoryBlock& dest) const
{
    const auto start = dest.getSize();
    dest.setSize (start + (size_t) size(), true);

    auto* chunk = static_cast<uint8_t*> (dest.getData()) + start;
    std::memcpy (chunk, tag, (size_t) tagBytes);
    std::memcpy (chunk + tagBytes, versionText, (size_t) versionBytes);
    return chunk + payloadOffset();
}

const uint8_t* StateChunkFormat::payloadOf (const void* data, int sizeInBytes) const noexcept
{
    if (data == nullptr || sizeInBytes < size())
        return nullptr;

    const auto* chunk = static_cast<const uint8_t*> (data);

    if (std::memcmp (chunk, tag, (size_t) tagBytes) != 0)
        return nullptr;

    return chunk + payloadOffset();
}

/*
 * Builds and checks the chunks the host keeps. append lays the tag and version text at the end of
 * a block and hands back where the payload goes, and payloadOf finds that payload again after
 * checking the length and the tag. RecallTail's writeTo and readFrom put the tail that follows a
 * BankStateChunk at fixed offsets, with the two helpers writing and reading each 32-bit number low
 * byte first.
 */
#include "engine/StateChunks.h"

#include <cstring>

uint8_t* StateChunkFormat::append (juce::MemoryBlock& dest) const
{
    const auto start = dest.getSize();
    dest.setSize (start + (size_t) size(), true);

    // The pointer is taken only after setSize, because growing the block may move its data; the
    // returned payload pointer holds only until dest is resized again.
    auto* chunk = static_cast<uint8_t*> (dest.getData()) + start;
    std::memcpy (chunk, tag, (size_t) tagBytes);
    std::memcpy (chunk + tagBytes, versionText, (size_t) versionBytes);
    return chunk + payloadOffset();
}

const uint8_t* StateChunkFormat::payloadOf (const void* data, int sizeInBytes) const noexcept
{
    // The length is checked before the tag, so memcmp never reads past the end of short data.
    if (data == nullptr || sizeInBytes < size())
        return nullptr;

    const auto* chunk = static_cast<const uint8_t*> (data);

    if (std::memcmp (chunk, tag, (size_t) tagBytes) != 0)
        return nullptr;

    return chunk + payloadOffset();
}

namespace
{
void writeLittleEndian32 (uint8_t* dest, uint32_t value) noexcept
{
    // The lowest byte goes first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        dest[i] = (uint8_t) (value >> (8 * i));
}

uint32_t readLittleEndian32 (const uint8_t* source) noexcept
{
    uint32_t value = 0;

    for (int i = 0; i < 4; ++i)
        value |= (uint32_t) source[i] << (8 * i);

    return value;
}
} // namespace

void RecallTail::writeTo (uint8_t* dest) const noexcept
{
    std::memcpy (dest, tag, (size_t) tagBytes);
    writeLittleEndian32 (dest + tagBytes, version);
    writeLittleEndian32 (dest + tagBytes + 4, (uint32_t) hostProgram);
    writeLittleEndian32 (dest + tagBytes + 8, (uint32_t) selectedBank);
    writeLittleEndian32 (dest + tagBytes + 12, (uint32_t) selectedProgram);

    for (size_t word = 0; word < editBuffer.size(); ++word)
    {
        // Each 16-bit word goes low byte first, starting at byte 28 of the tail.
        dest[editBufferOffset + 2 * (int) word] = (uint8_t) (editBuffer[word] & 0xFF);
        dest[editBufferOffset + 2 * (int) word + 1] = (uint8_t) (editBuffer[word] >> 8);
    }

    // The count sits at byte 428, just before the values at byte 432. readFrom refuses a tail
    // whose count is not 263, so a tail with a different number of values is never read.
    writeLittleEndian32 (dest + valuesOffset - 4, (uint32_t) numValues);

    for (size_t i = 0; i < values.size(); ++i)
        writeLittleEndian32 (dest + valuesOffset + 4 * (int) i, (uint32_t) values[i]);
}

std::optional<RecallTail> RecallTail::readFrom (const void* chunk, int sizeInBytes)
{
    const int start = bankStateChunk.size();

    // The tail begins right after the bank chunk's 51,227 bytes, so a chunk shorter than 51,227 +
    // 1,484 = 52,711 bytes restores as one without a tail.
    if (chunk == nullptr || sizeInBytes < start + size)
        return std::nullopt;

    const auto* tail = static_cast<const uint8_t*> (chunk) + start;

    if (std::memcmp (tail, tag, (size_t) tagBytes) != 0
        || readLittleEndian32 (tail + tagBytes) != version
        || readLittleEndian32 (tail + valuesOffset - 4) != (uint32_t) numValues)
        return std::nullopt;

    RecallTail result;
    // A signed value read back through its 32-bit pattern comes out as written: -1, stored as
    // 0xFFFFFFFF, is read as -1.
    result.hostProgram = (int32_t) readLittleEndian32 (tail + tagBytes + 4);
    result.selectedBank = (int32_t) readLittleEndian32 (tail + tagBytes + 8);
    result.selectedProgram = (int32_t) readLittleEndian32 (tail + tagBytes + 12);

    for (size_t word = 0; word < result.editBuffer.size(); ++word)
        result.editBuffer[word] = (uint16_t) (tail[editBufferOffset + 2 * (int) word] | tail[editBufferOffset + 2 * (int) word + 1] << 8);

    for (size_t i = 0; i < result.values.size(); ++i)
        result.values[i] = (int32_t) readLittleEndian32 (tail + valuesOffset + 4 * (int) i);

    return result;
}

#pragma once

#include "data/AutoBank.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

// The two chunks the host keeps in its project: a tag, the version text
// "Version100", then the program data, with no length field, terminator or
// checksum. Both builds write and read the same chunks, so either build
// restores the other's state.
//
//   BankStateChunk     "TalisarPluginBank"      + version + the edit bank's 128 slots (51,200 bytes)
//   ProgramStateChunk  "TalisarPluginSettings"  + version + one slot (400 bytes)
//
// Slots are PatchRecords of 200 little-endian words, as the banks hold them.
struct StateChunkFormat
{
    constexpr StateChunkFormat (const char* tagText, int payloadSize) noexcept
        : tag (tagText), tagBytes ((int) std::char_traits<char>::length (tagText)), payloadBytes (payloadSize)
    {
    }

    const char* tag;
    int tagBytes;
    int payloadBytes;

    static constexpr const char* versionText = "Version100";
    static constexpr int versionBytes = (int) std::char_traits<char>::length (versionText);

    constexpr int payloadOffset() const noexcept { return tagBytes + versionBytes; }
    constexpr int size() const noexcept { return payloadOffset() + payloadBytes; }

    // Appends the tag and the version text to dest, followed by room for the
    // payload, and returns where the payload goes (the room is zeroed).
    // Allocates; call it before taking a lock for the copy.
    uint8_t* append (juce::MemoryBlock& dest) const;

    // The payload of a chunk in this format, or null for anything else: data
    // that does not start with the tag, or that is shorter than the format
    // (what it holds cannot be a whole bank or program, and reading it would
    // run past its end). The version text is not examined, and bytes beyond
    // the format are ignored.
    const uint8_t* payloadOf (const void* data, int sizeInBytes) const noexcept;
};

inline constexpr StateChunkFormat bankStateChunk { "TalisarPluginBank", AutoBank::bankBytes };
inline constexpr StateChunkFormat programStateChunk { "TalisarPluginSettings", AutoBank::slotBytes };

static_assert (bankStateChunk.size() == 51227 && programStateChunk.size() == 431);

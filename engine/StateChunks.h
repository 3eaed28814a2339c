#pragma once

#include "data/AutoBank.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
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

// What the host keeps of a project beyond the 128 programs, so that the
// project reopens with the sound and the values the user left. It follows
// the BankStateChunk's 51,227 bytes, which keep their format: a reader that
// knows only those ignores it, and a chunk without it restores the programs
// alone. All numbers little-endian.
//
//   offset  size  content
//        0    12  "QuilloRecall"
//       12     4  version, 1
//       16     4  the host's current program
//       20     4  the bank selected on the synthesizer
//       24     4  the program selected on the synthesizer
//       28   400  the edit buffer, 200 words
//      428     4  the number of values that follow, 263
//      432  1052  raw values of host parameters 52 to 314 (the touch values,
//                 the program, the controllers, the aftertouch, pitch bend
//                 and channel pressure): every host parameter the edit
//                 buffer does not hold
struct RecallTail
{
    static constexpr const char* tag = "QuilloRecall";
    static constexpr int tagBytes = (int) std::char_traits<char>::length (tag);
    static constexpr uint32_t version = 1;
    static constexpr int firstValueParameter = 52;
    static constexpr int numValues = 315 - firstValueParameter;
    static constexpr int editBufferOffset = tagBytes + 16;
    static constexpr int valuesOffset = editBufferOffset + AutoBank::slotBytes + 4;
    static constexpr int size = valuesOffset + 4 * numValues;

    int32_t hostProgram = 0;
    int32_t selectedBank = 0;
    int32_t selectedProgram = 0;
    std::array<uint16_t, AutoBank::recordWords> editBuffer {};
    std::array<int32_t, numValues> values {};   // by host parameter - firstValueParameter

    // Writes the tail into the size bytes at dest.
    void writeTo (uint8_t* dest) const noexcept;

    // The tail after a BankStateChunk of sizeInBytes, or nothing: a chunk
    // that ends with the programs, or whose further bytes are not a whole
    // tail of this version, restores as one without a tail.
    static std::optional<RecallTail> readFrom (const void* chunk, int sizeInBytes);
};

static_assert (RecallTail::size == 1484);

#pragma once

#include "engine/MidiCntrState.h"

#include <vector>

namespace quillo::test
{
// What the end of a bank transfer sends on channel 1: the bank alone, then
// the edit buffer as it stands, so that the synthesizer keeps playing it.
inline std::vector<std::vector<uint8_t>> transferEndMessages (MidiCntrState& state, int bank)
{
    juce::MemoryBlock dump;

    {
        const juce::ScopedLock lock (state.programDataLock);
        dump = state.editBank->Export_Syx_Patch_Buf_MB (state.deviceId);
    }

    const auto* bytes = static_cast<const uint8_t*> (dump.getData());
    return { { 0xB0, 0, 0 }, { 0xB0, 32, (uint8_t) bank }, std::vector<uint8_t> (bytes, bytes + dump.getSize()) };
}
} // namespace quillo::test

#pragma once

#include "data/AutoBank.h"

#include <juce_core/juce_core.h>

// The BankFile: a bank of 128 programs as 128 consecutive EditBufferDumps
// (F0 04 01, device byte, 02, the slot's PackedPatch, F7), 19,072 bytes, with
// no header and no trailer. Record k is program slot k. Written with device
// byte 0; read by size alone: the records' header bytes are not checked, so a
// file of another kind but the right size is imported record by record.
//
// Plain functions on a bank; the caller holds the lock that guards it.
namespace BankFile
{
    inline constexpr int recordSize = AutoBank::editBufferDumpSize;
    inline constexpr int numRecords = AutoBank::numSlots;
    inline constexpr int fileSize = recordSize * numRecords;   // 19,072

    // The file's bytes for a bank.
    juce::Array<juce::uint8> build (const AutoBank& bank);

    // Replaces all 128 slots of the bank from a file's bytes; any size but
    // 19,072 bytes changes nothing and gives false.
    bool read (const juce::Array<juce::uint8>& bytes, AutoBank& bank);
}

/*
 * Turns a bank into file bytes by appending each slot's exported record in slot order, and reads a
 * file of exactly fileSize bytes back by cutting it into fixed recordSize pieces, one per slot.
 */
#include "editor/MainCompBankFile.h"

namespace BankFile
{
juce::Array<juce::uint8> build (const AutoBank& bank)
{
    juce::Array<juce::uint8> bytes;
    bytes.ensureStorageAllocated (fileSize);

    for (int slot = 0; slot < numRecords; ++slot)
    {
        const auto record = bank.Export_Syx_Bank_Buf_MB (slot);
        bytes.addArray (static_cast<const juce::uint8*> (record.getData()), (int) record.getSize());
    }

    return bytes;
}

bool read (const juce::Array<juce::uint8>& bytes, AutoBank& bank)
{
    if (bytes.size() != fileSize)
        return false;

    for (int slot = 0; slot < numRecords; ++slot)
        bank.Import_Syx_MB (slot, juce::MemoryBlock (bytes.getRawDataPointer() + slot * recordSize, (size_t) recordSize));

    return true;
}
}

/*
 * Times how program records are converted between their word form and the packed byte form, and
 * how whole banks are filled, each measured per program. The helpers run outside the timed loops:
 * one takes a filled factory program, one packs it into a byte array, and one joins a bank's
 * edit-buffer dumps into a single file image. The import benchmark then cuts that image back into
 * one dump per slot. Pack and unpack are timed alone, as a round trip through framework
 * containers, and as a round trip on raw buffers.
 */
#include "data/AutoBank.h"
#include "data/TarvTalisarBanks.h"

#include <benchmark/benchmark.h>

namespace
{
    // A real program from the first factory bank, so every field holds a value.
    juce::Array<juce::uint16> factoryProgram()
    {
        AutoBank bank (0);
        bank.PreloadFactoryData (0, 0);
        // Slot 5 of the freshly preloaded bank is taken as the sample program.
        return bank.getSlotRecord (5);
    }

    juce::Array<juce::uint8> packedOf (const juce::Array<juce::uint16>& record)
    {
        const auto block = AutoBank::Pack_Patch_Tarv (record);
        // Only the first packedPatchSize bytes of the packed block are copied, so the block must
        // hold at least that many.
        return { static_cast<const juce::uint8*> (block.getData()), AutoBank::packedPatchSize };
    }

    // A bank file: 128 EditBufferDumps of 149 bytes.
    juce::MemoryBlock bankFile()
    {
        AutoBank bank (0);
        bank.PreloadFactoryData (0, 1);

        juce::MemoryBlock file;
        for (int slot = 0; slot < AutoBank::numSlots; ++slot)
            file.append (bank.Export_Syx_Bank_Buf_MB (slot).getData(), AutoBank::editBufferDumpSize);
        return file;
    }
}

static void packProgram (benchmark::State& state)
{
    const auto record = factoryProgram();

    for (auto _ : state)
        benchmark::DoNotOptimize (AutoBank::Pack_Patch_Tarv (record));

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (packProgram);

static void unpackProgram (benchmark::State& state)
{
    const auto packed = packedOf (factoryProgram());
    juce::Array<juce::uint16> record;
    record.resize (AutoBank::recordWords);

    for (auto _ : state)
    {
        AutoBank::UnPack_Patch_Tarv (packed, record);
        benchmark::DoNotOptimize (record.getRawDataPointer());
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (unpackProgram);

// The figure the target is stated in: one pack and one unpack per item.
static void packAndUnpackPair (benchmark::State& state)
{
    // Not const, because each unpack writes back into it, so the next iteration packs the previous
    // iteration's result.
    auto record = factoryProgram();

    for (auto _ : state)
    {
        const auto block = AutoBank::Pack_Patch_Tarv (record);
        const juce::Array<juce::uint8> packed (static_cast<const juce::uint8*> (block.getData()), AutoBank::packedPatchSize);
        AutoBank::UnPack_Patch_Tarv (packed, record);
        benchmark::DoNotOptimize (record.getRawDataPointer());
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (packAndUnpackPair);

// The same on plain memory, as the imports use it.
static void packAndUnpackPairInPlace (benchmark::State& state)
{
    auto record = factoryProgram();
    juce::uint8 packed[AutoBank::packedPatchSize];

    for (auto _ : state)
    {
        // Both calls work in place on the stack buffer and the record's own storage, with no
        // container built per iteration.
        AutoBank::packWords (record.getRawDataPointer(), record.size(), packed);
        AutoBank::unpackWords (packed, AutoBank::packedPatchSize, record.getRawDataPointer());
        benchmark::DoNotOptimize (record.getRawDataPointer());
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (packAndUnpackPairInPlace);

// Importing a 128-program bank file record by record.
static void importBank (benchmark::State& state)
{
    const auto file = bankFile();
    AutoBank bank (2);

    for (auto _ : state)
    {
        for (int slot = 0; slot < AutoBank::numSlots; ++slot)
        {
            // Slot n's dump starts at n times editBufferDumpSize; for example, slot 2 begins two
            // dump sizes into the file.
            const juce::MemoryBlock record (static_cast<const char*> (file.getData()) + slot * AutoBank::editBufferDumpSize,
                                            AutoBank::editBufferDumpSize);
            bank.Import_Syx_MB (slot, record);
        }
        benchmark::DoNotOptimize (bank.bankData.getData());
    }

    // Each iteration imports numSlots programs, so the item rate counts programs rather than whole
    // banks.
    state.SetItemsProcessed (state.iterations() * AutoBank::numSlots);
}
BENCHMARK (importBank);

// Filling a bank from an embedded factory set.
static void preloadFactoryBank (benchmark::State& state)
{
    AutoBank bank (2);

    for (auto _ : state)
    {
        bank.PreloadFactoryData (0, 3);
        benchmark::DoNotOptimize (bank.bankData.getData());
    }

    state.SetItemsProcessed (state.iterations() * AutoBank::numSlots);
}
BENCHMARK (preloadFactoryBank);

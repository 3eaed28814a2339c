// Everything that reaches into the embedded factory sets lives in this file:
// the generator that makes those sets links the rest of the shared code, and
// must be able to do so before the sets exist.

#include "data/AutoBank.h"
#include "data/TarvTalisarBanks.h"

#include <cstdint>

namespace FactoryData
{
    // setTables treats a null result or a size of 0 as a set that is not embedded.
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}

namespace
{
    // One pointer and size per factory set, left null and 0 for a set that was not found.
    struct SetTables
    {
        const juce::uint8* data[TarvTalisarBanks::numFactorySets] {};
        int size[TarvTalisarBanks::numFactorySets] {};
    };

    // A function-local static is built once, on first use. This lets the namespace-scope constants
    // below call it during static initialisation, whatever order the other files use.
    const SetTables& setTables()
    {
        static const SetTables tables = []
        {
            SetTables t;

            for (int i = 0; i < TarvTalisarBanks::numFactorySets; ++i)
            {
                int size = 0;
                const auto* data = FactoryData::getNamedResource (TarvTalisarBanks::factorySets[(size_t) i].resourceName, size);

                if (data != nullptr && size > 0)
                {
                    t.data[i] = reinterpret_cast<const juce::uint8*> (data);
                    t.size[i] = size;
                }
            }

            return t;
        }();

        return tables;
    }

    bool isValidSet (int factorySet) noexcept
    {
        return factorySet >= 0 && factorySet < TarvTalisarBanks::numFactorySets;
    }
}

const juce::uint8* TarvTalisarBanks::factorySetData (int factorySet)
{
    // An index outside 0 to numFactorySets − 1 gives nullptr; a set that was not found also gives
    // nullptr.
    return isValidSet (factorySet) ? setTables().data[factorySet] : nullptr;
}

int TarvTalisarBanks::factorySetSize (int factorySet)
{
    return isValidSet (factorySet) ? setTables().size[factorySet] : 0;
}

// Each constant is fixed at static initialisation through setTables, in the same set order as
// factorySets.
const juce::uint8* const TarvTalisarBanks::archive_350_tqr = factorySetData (0);
const int TarvTalisarBanks::archive_350_tqrSize = factorySetSize (0);
const juce::uint8* const TarvTalisarBanks::meadow_tqr = factorySetData (1);
const int TarvTalisarBanks::meadow_tqrSize = factorySetSize (1);
const juce::uint8* const TarvTalisarBanks::harbor_tqr = factorySetData (2);
const int TarvTalisarBanks::harbor_tqrSize = factorySetSize (2);
const juce::uint8* const TarvTalisarBanks::cinder_tqr = factorySetData (3);
const int TarvTalisarBanks::cinder_tqrSize = factorySetSize (3);
const juce::uint8* const TarvTalisarBanks::meridian_tqr = factorySetData (4);
const int TarvTalisarBanks::meridian_tqrSize = factorySetSize (4);
const juce::uint8* const TarvTalisarBanks::crestPresets_tqr = factorySetData (5);
const int TarvTalisarBanks::crestPresets_tqrSize = factorySetSize (5);
const juce::uint8* const TarvTalisarBanks::lantern_25_tqr = factorySetData (6);
const int TarvTalisarBanks::lantern_25_tqrSize = factorySetSize (6);
const juce::uint8* const TarvTalisarBanks::opal_25_tqr = factorySetData (7);
const int TarvTalisarBanks::opal_25_tqrSize = factorySetSize (7);

void AutoBank::PreloadFactoryData (int factorySet, int bank)
{
    const auto* data = TarvTalisarBanks::factorySetData (factorySet);
    const auto size = static_cast<std::int64_t> (TarvTalisarBanks::factorySetSize (factorySet));

    if (data == nullptr || bank < 0)
        return;

    // Example: a set holding 256 records allows bank 1, since (1 + 1) × 128 = 256, but not bank 2,
    // which needs 384.
    const auto recordsHeld = size / TarvTalisarBanks::factoryRecordSize;

    // 64-bit arithmetic keeps a large bank from overflowing the product.
    if ((static_cast<std::int64_t> (bank) + 1) * numSlots > recordsHeld)
        return;

    // The embedded data is read-only and lives as long as the program, so the
    // records are imported straight from it.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Byte offset of record bank × 128 + slot within the set.
        const auto record = (static_cast<std::int64_t> (bank) * numSlots + slot) * TarvTalisarBanks::factoryRecordSize;
        // importDump ignores any size other than editBufferDumpSize, so a record lands only when
        // factoryRecordSize is 149. It then reads the packed bytes from offset 5 of each record.
        importDump (slot, data + record, TarvTalisarBanks::factoryRecordSize);
    }
}

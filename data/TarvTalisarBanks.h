#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

// The built-in programs: the init program, a neutral starting sound, and the
// eight embedded factory sets that banks are preloaded from.
class TarvTalisarBanks : public juce::Component
{
public:
    ~TarvTalisarBanks() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The init program: a PackedPatch followed by 0xF7, without SysEx header.
    static constexpr std::array<std::uint8_t, 144> initProgramImage {
        0x03, 0x4C, 0x1C, 0x5C, 0x11, 0x40, 0x46, 0x02, 0x19, 0x00, 0x00, 0x00, 0x10, 0x10, 0x00, 0x00,
        0x30, 0x03, 0x00, 0x3F, 0x03, 0x60, 0x26, 0x00, 0x68, 0x00, 0x58, 0x00, 0x00, 0x00, 0x00, 0x40,
        0x00, 0x00, 0x02, 0x00, 0x0B, 0x00, 0x2C, 0x00, 0x30, 0x01, 0x00, 0x04, 0x00, 0x10, 0x00, 0x40,
        0x00, 0x00, 0x02, 0x00, 0x08, 0x00, 0x20, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x18, 0x7C, 0x7F,
        0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x78, 0x7F, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00,
        0x70, 0x7F, 0x03, 0x00, 0x0A, 0x00, 0x70, 0x7F, 0x4B, 0x6E, 0x76, 0x6F, 0x3F, 0x00, 0x00, 0x3A,
        0x50, 0x64, 0x15, 0x1B, 0x57, 0x0C, 0x1D, 0x10, 0x20, 0x40, 0x00, 0x01, 0x02, 0x04, 0x51, 0x32,
        0x66, 0x42, 0x55, 0x63, 0x46, 0x0E, 0x08, 0x28, 0x52, 0x1E, 0x1D, 0x02, 0x10, 0x06, 0x00, 0x19,
        0x00, 0x66, 0x00, 0x00, 0x70, 0x1F, 0x06, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x20, 0x20, 0xF7
    };

    // A new 144-byte array holding the init program.
    static juce::Array<juce::uint8> Initial_Program();

    // --- Factory sets -----------------------------------------------------------
    //
    // A set is N FactoryRecords of 149 bytes (bank b is records 128b to
    // 128b + 127) followed by a name table: 128 names of 24 ASCII characters,
    // those of the set's last 128 programs. A record holds its PackedPatch at
    // offset 5, either in stored form (04 01 00 03, program number within its
    // bank, PackedPatch, one byte not read) or as an EditBufferDump.

    static constexpr int numFactorySets = 8;
    static constexpr int factoryRecordSize = 149;
    static constexpr int factoryPatchOffset = 5;
    static constexpr int nameTableEntries = 128;
    static constexpr int nameTableEntrySize = 24;
    static constexpr int nameTableSize = nameTableEntries * nameTableEntrySize;

    struct FactorySetInfo
    {
        const char* fileName;        // the generated file that is embedded
        const char* resourceName;    // its symbol in the embedded data
        const char* presetsName;     // the set's name in the presets menu
        int records;                 // 128 or 896 (1 or 7 banks)
        int storedFormRecords;       // records before this index are in stored form, the rest EditBufferDumps
    };

    static constexpr std::array<FactorySetInfo, numFactorySets> factorySets { {
        { "archive_350.tqr",  "archive_350_tqr",  "Archive 350", 896, 896 },
        { "meadow.tqr",       "meadow_tqr",       "Meadow",      128, 128 },
        { "harbor.tqr",       "harbor_tqr",       "Harbor",      128, 128 },
        { "cinder.tqr",       "cinder_tqr",       "Cinder",      128, 128 },
        { "meridian.tqr",     "meridian_tqr",     "Meridian",    896, 128 },
        { "crestPresets.tqr", "crestPresets_tqr", "Crest",       128, 128 },
        { "lantern_25.tqr",   "lantern_25_tqr",   "Lantern 25",  128, 128 },
        { "opal_25.tqr",      "opal_25_tqr",      "Opal 25",     128, 128 },
    } };

    static constexpr int factorySetBytes (const FactorySetInfo& set) noexcept
    {
        return set.records * factoryRecordSize + nameTableSize;
    }

    // The set tables, indexed by factorySet: the embedded data of a set and
    // its size in bytes (nullptr and 0 for an index outside 0 to 7 or data
    // that is not linked in). Looked up once, on first use, from any thread.
    static const juce::uint8* factorySetData (int factorySet);
    static int factorySetSize (int factorySet);

    // Each set's data and size under its own name, the same as the tables
    // give for its index. Set when the program starts; read them only after.
    static const juce::uint8* const archive_350_tqr;
    static const int archive_350_tqrSize;
    static const juce::uint8* const meadow_tqr;
    static const int meadow_tqrSize;
    static const juce::uint8* const harbor_tqr;
    static const int harbor_tqrSize;
    static const juce::uint8* const cinder_tqr;
    static const int cinder_tqrSize;
    static const juce::uint8* const meridian_tqr;
    static const int meridian_tqrSize;
    static const juce::uint8* const crestPresets_tqr;
    static const int crestPresets_tqrSize;
    static const juce::uint8* const lantern_25_tqr;
    static const int lantern_25_tqrSize;
    static const juce::uint8* const opal_25_tqr;
    static const int opal_25_tqrSize;
};

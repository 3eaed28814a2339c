/*
 * Checks how MidiCntrState starts up from, and shuts down to, a fresh settings folder with virtual
 * MIDI devices provided by EngineTestEnvironment. Each test first writes whatever settings, bank
 * or ports file it needs, then calls start() to build a state and run InitializeMe, and checks the
 * fields that were loaded. Many tests then let the state be destroyed and read back the files its
 * destructor wrote. The fixture helpers build expected data: factory bank contents from AutoBank,
 * a 60-entry settings list, and a bank file patterned so each bank's origin can be told apart. The
 * HostType tests at the end check classifyHost's mapping from process path and name to a type
 * number.
 */
#include "engine/MidiCntrState.h"
#include "support/EngineTestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using quillo::test::FreshSettingsFolder;

namespace
{
class MidiCntrStateLifecycle : public ::testing::Test
{
protected:
    // Members are constructed in declaration order, so the environment must be declared before
    // devices, which is a reference into it.
    quillo::test::EngineTestEnvironment environment;
    quillo::test::VirtualMidiPorts& devices = environment.devices();

    // Only constructing the state is not enough: stateThatNeverStartedLeavesTheFilesAlone shows an
    // unstarted state neither loads nor saves, so every test that reads loaded fields goes through
    // InitializeMe here.
    static std::unique_ptr<MidiCntrState> start()
    {
        auto state = std::make_unique<MidiCntrState>();
        state->InitializeMe();
        return state;
    }

    // Builds the expected contents of one bank by preloading factory data into a separate
    // AutoBank, so tests compare against whatever the factory data currently is rather than fixed
    // bytes.
    static juce::MemoryBlock factoryBank (int bank)
    {
        AutoBank reference (bank);
        reference.PreloadFactoryData (0, bank);
        return reference.bankData;
    }

    static void writeSettings (const juce::StringArray& entries)
    {
        // Serialises with the state's own ArrayToString, so the file is in exactly the format the
        // state writes and reads.
        FreshSettingsFolder::writeText (MidiCntrState::getSettingsFile(), MidiCntrState::ArrayToString (entries));
    }

    static juce::StringArray entriesWith (std::initializer_list<std::pair<int, const char*>> changes)
    {
        // The first eight entries are given explicitly and the rest are padded with "0" up to 60;
        // changes then overwrite single entries, so entriesWith({{41, "5"}}) gives 60 entries with
        // entry 41 set to "5".
        juce::StringArray entries { "3.0.2", "-1", "-1", "100", "0", "0", "0", "1" };

        while (entries.size() < 60)
            entries.add ("0");

        for (const auto& [index, text] : changes)
            entries.set (index, text);

        return entries;
    }

    // A bank data file whose bank i holds the byte i + 1 throughout.
    static juce::MemoryBlock patternedBankFile (size_t size)
    {
        // The block is zero-filled, so the 14 bytes before the banks and anything past bank G stay
        // zero unless a caller writes tag text there.
        juce::MemoryBlock image (size, true);
        auto* bytes = static_cast<uint8_t*> (image.getData());

        // Byte i belongs to bank (i - 14) / 51200, so offset 14 holds 1 (bank A) and offset 14 +
        // 51200 holds 2 (bank B); the i < size bound lets shorter images be built, and the second
        // bound stops at the end of bank G.
        for (size_t i = 14; i < size && i < 14 + 7 * 51200; ++i)
            bytes[i] = (uint8_t) (1 + (i - 14) / 51200);

        return image;
    }

    static bool bankHoldsOnly (const AutoBank& bank, uint8_t value)
    {
        const auto* bytes = static_cast<const uint8_t*> (bank.bankData.getData());
        // Returns true for an empty bank, because all_of over an empty range is true.
        return std::all_of (bytes, bytes + bank.bankData.getSize(), [value] (uint8_t b) { return b == value; });
    }
};
} // namespace

// No ports file exists, so although an input and an output device are present, the state must open
// neither and must keep "NONE" for each saved port name.
TEST_F (MidiCntrStateLifecycle, firstStartUsesDefaultsFactoryBanksAndOpensNoPort)
{
    devices.addInput ("Synth In");
    devices.addOutput ("Synth Out");

    {
        auto state = start();

        ASSERT_EQ (state->settings.size(), 92);
        EXPECT_EQ (state->settings[0], "3.0.2");
        EXPECT_EQ (state->settings[41], "1");
        EXPECT_EQ (state->midiChannel.load(), 1);
        EXPECT_FALSE (state->settingsReset);

        // Entries 60 to 91 come from no file, so start-up must fill them with "0" to reach the 92
        // checked above.
        for (int i = 60; i < 92; ++i)
            EXPECT_EQ (state->settings[i], "0") << "entry " << i;

        EXPECT_EQ (state->savedPortNames, juce::StringArray ({ "NONE", "NONE", "NONE" }));
        EXPECT_FALSE (state->midiPorts->inputOpen.load());
        EXPECT_FALSE (state->midiPorts->outputOpen.load());
        EXPECT_EQ (state->midiPorts->inputIndex.load(), -1);
        EXPECT_EQ (state->midiPorts->outputIndex.load(), -1);

        ASSERT_EQ (state->banks.size(), 8);

        for (int bank = 0; bank < 8; ++bank)
        {
            EXPECT_EQ (state->banks[bank]->bankNumber, bank);
            // Bank H (index 7) starts with factory bank A's data, not data of its own.
            EXPECT_TRUE (state->banks[bank]->bankData == factoryBank (bank < 7 ? bank : 0)) << "bank " << bank;
        }

        // The edit bank is expected to match a freshly initialized bank 0 in both its data and its
        // patch.
        AutoBank init (0);
        init.Initialize_Bank();
        ASSERT_NE (state->editBank, nullptr);
        EXPECT_EQ (state->editBank->bankNumber, 0);
        EXPECT_TRUE (state->editBank->bankData == init.bankData);
        EXPECT_EQ (state->editBank->patch, init.patch);

        EXPECT_EQ (state->noteStates.size(), 127);
        EXPECT_EQ (state->numLatencyValues.load(), 7);
        ASSERT_NE (state->handlerComp, nullptr);
    }

    // The destructor saved everything: the 60 entries as start-up corrected
    // them (channel, latency marks) and 32 more, and banks A to G.
    auto expected = entriesWith ({ { 10, "333" }, { 17, "402" }, { 41, "1" } });

    for (int i = 0; i < 32; ++i)
        expected.add ("0");

    // The whole file text is compared, so both the 60 corrected entries and the 32 zero entries
    // must appear in order.
    EXPECT_EQ (MidiCntrState::getSettingsFile().loadFileAsString(), MidiCntrState::ArrayToString (expected));

    const auto image = FreshSettingsFolder::read (MidiCntrState::getBankDataFile());
    // 358427 is the 14-byte opening tag plus 7 × 51200 bytes for banks A to G plus the 13-byte
    // closing tag; bank H is not saved.
    ASSERT_EQ ((int) image.getSize(), 358427);
    EXPECT_EQ (juce::String (static_cast<const char*> (image.getData()), 14), "*TalisarData >");
    // 358414 is 358427 - 13, the offset where the closing tag starts.
    EXPECT_EQ (juce::String (static_cast<const char*> (image.getData()) + 358414, 13), "< TalisarData");

    for (int bank = 0; bank < 7; ++bank)
        EXPECT_EQ (memcmp (static_cast<const char*> (image.getData()) + 14 + bank * 51200, factoryBank (bank).getData(), 51200), 0)
            << "bank " << bank;
}

// Only the file size decides whether the bank file loads: a file with zeroed tags but the exact
// size still loads, while a file one byte off in either direction falls back to the factory banks.
TEST_F (MidiCntrStateLifecycle, bankDataFileIsRecognisedBySizeAlone)
{
    struct Case
    {
        const char* description;
        size_t size;
        bool damageTags;
        bool loads;
    };

    const Case cases[] = {
        { "exact size", 358427, false, true },
        { "exact size with damaged tags", 358427, true, true },
        { "one byte short", 358426, false, false },
        { "one byte more", 358428, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // Each case starts from an empty folder, so a file from the previous case cannot affect
        // this one.
        FreshSettingsFolder::empty();

        auto image = patternedBankFile (c.size);

        // With damaged tags, the tag bytes are left as the zeros that patternedBankFile wrote.
        if (! c.damageTags)
        {
            memcpy (image.getData(), "*TalisarData >", 14);
            memcpy (static_cast<char*> (image.getData()) + c.size - 13, "< TalisarData", 13);
        }

        FreshSettingsFolder::writeFile (MidiCntrState::getBankDataFile(), image.getData(), image.getSize());
        auto state = start();

        for (int bank = 0; bank < 7; ++bank)
        {
            if (c.loads)
                EXPECT_TRUE (bankHoldsOnly (*state->banks[bank], (uint8_t) (bank + 1))) << "bank " << bank;
            else
                EXPECT_TRUE (state->banks[bank]->bankData == factoryBank (bank)) << "bank " << bank;
        }

        // Bank H comes from factory bank A in every case, whether or not the file loaded.
        EXPECT_TRUE (state->banks[7]->bankData == factoryBank (0));
    }
}

// All eight banks are overwritten, but after a restart only A to G keep the fill, which shows bank
// H is neither saved nor loaded.
TEST_F (MidiCntrStateLifecycle, banksAToGReturnAfterARestartAndBankHIsAlwaysFactory)
{
    {
        auto state = start();

        for (int bank = 0; bank < 8; ++bank)
            state->banks[bank]->bankData.fillWith ((uint8_t) (0x40 + bank));
    }

    auto state = start();

    for (int bank = 0; bank < 7; ++bank)
        EXPECT_TRUE (bankHoldsOnly (*state->banks[bank], (uint8_t) (0x40 + bank))) << "bank " << bank;

    EXPECT_TRUE (state->banks[7]->bankData == factoryBank (0));
}

TEST_F (MidiCntrStateLifecycle, invalidMidiChannelBecomesOneAndIsCorrectedInTheList)
{
    // Each pair is a saved entry 41 and the channel expected after start-up; values outside 1 to
    // 16 and text that is not a number give 1.
    const std::pair<const char*, int> cases[] = { { "0", 1 }, { "17", 1 }, { "abc", 1 }, { "-4", 1 }, { "16", 16 }, { "5", 5 } };

    for (const auto& [entry, channel] : cases)
    {
        SCOPED_TRACE (entry);
        FreshSettingsFolder::empty();
        writeSettings (entriesWith ({ { 41, entry } }));

        auto state = start();
        EXPECT_EQ (state->midiChannel.load(), channel);
        // The corrected channel is also written back into the list, so the next save stores a
        // valid value.
        EXPECT_EQ (state->settings[41], juce::String (channel));
    }
}

// Entries 10 and 17 act as marks (333 and 402 or 403); when entry 10 holds 333, the seven values
// in entries 11 to 16 and 18 are read in that order, skipping entry 17.
TEST_F (MidiCntrStateLifecycle, latencyEntriesAreMarkedOnceAndReadInOrder)
{
    writeSettings (entriesWith ({ { 10, "333" }, { 11, "5" }, { 12, "6" }, { 13, "7" }, { 14, "8" },
                                  { 15, "9" }, { 16, "10" }, { 17, "403" }, { 18, "12" } }));

    {
        auto state = start();
        const int expected[] = { 5, 6, 7, 8, 9, 10, 12 };

        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ (state->latencyValues[i].load(), expected[i]) << "value " << i;

        // The test program is no Logic host, so the saved range is not restored.
        EXPECT_EQ (state->hostIsLogic, 0);
        EXPECT_EQ (state->latencyRangeId.load(), 0);
        EXPECT_EQ (state->settings[17], "403");
    }

    FreshSettingsFolder::empty();
    // Here entry 10 holds 332 instead of the mark, so start-up treats the latency entries as
    // unmarked and rewrites entries 10 to 18 to the marked defaults, leaving every latency value
    // at 0.
    writeSettings (entriesWith ({ { 10, "332" }, { 11, "5" }, { 17, "403" } }));

    auto state = start();
    const juce::StringArray marked { "333", "0", "0", "0", "0", "0", "0", "402", "0" };

    for (int i = 0; i < marked.size(); ++i)
        EXPECT_EQ (state->settings[10 + i], marked[i]) << "entry " << 10 + i;

    for (auto& value : state->latencyValues)
        EXPECT_EQ (value.load(), 0);
}

// Entry 43 set to "1" turns on clock sending only when QUILLO_CONTROL_BUILD is undefined or zero;
// in the control build the entry is ignored.
TEST_F (MidiCntrStateLifecycle, clockSwitchIsReadFromEntry43InTheInstrumentBuildOnly)
{
    writeSettings (entriesWith ({ { 43, "1" } }));
    auto state = start();

   #if QUILLO_CONTROL_BUILD
    EXPECT_FALSE (state->clockSend.load());
   #else
    EXPECT_TRUE (state->clockSend.load());
   #endif
}

TEST_F (MidiCntrStateLifecycle, savedPortsAreReopenedByName)
{
    devices.addInput ("Other In");
    auto& synthIn = devices.addInput ("Synth Port");
    auto& twinIn = devices.addInput ("Synth Port");
    devices.addOutput ("Other Out");
    auto& synthOut = devices.addOutput ("Synth Out");

    // The ports file holds three names, apparently for input, output and a third port, each ended
    // by a separator byte.
    const juce::String names[] = { "Synth Port", "Synth Out", "NONE" };
    juce::MemoryOutputStream file;

    for (int i = 0; i < 3; ++i)
    {
        file << names[i];
        // The separators are 0x0F, 0x10 and 0x11, one per name in order.
        file.writeByte ((char) (0x0F + i));
    }

    FreshSettingsFolder::writeFile (MidiCntrState::getPortsFile(), file.getData(), file.getDataSize());

    auto state = start();

    // Of two devices with the saved name, the first one is opened.
    EXPECT_TRUE (state->midiPorts->inputOpen.load());
    // The input list is Other In, Synth Port, Synth Port, so the first match is at index 1; the
    // start counts show the twin at index 2 was never started.
    EXPECT_EQ (state->midiPorts->inputIndex.load(), 1);
    EXPECT_EQ (synthIn.getNumStartedPorts(), 1);
    EXPECT_EQ (twinIn.getNumStartedPorts(), 0);

    EXPECT_TRUE (state->midiPorts->outputOpen.load());
    EXPECT_EQ (state->midiPorts->outputIndex.load(), 1);
    EXPECT_EQ (synthOut.getNumOpenPorts(), 1);
    EXPECT_EQ (state->midiPorts->inputNames, juce::StringArray ({ "Other In", "Synth Port", "Synth Port" }));

    // Destroying the state must stop the input and close the output it opened.
    state.reset();
    EXPECT_EQ (synthIn.getNumStartedPorts(), 0);
    EXPECT_EQ (synthOut.getNumOpenPorts(), 0);
}

TEST_F (MidiCntrStateLifecycle, shortOrUnknownSavedNamesOpenNothing)
{
    // A saved name that exactly matches the device "AB" still opens nothing, so short names are
    // rejected rather than matched; the output name "Gone" matches no device.
    auto& shortIn = devices.addInput ("AB");
    auto& shortOut = devices.addOutput ("XY");

    juce::MemoryOutputStream file;
    file << "AB";
    file.writeByte (0x0F);
    file << "Gone";
    file.writeByte (0x10);
    file.writeByte (0x11);
    // The third name is empty, ended only by its 0x11 separator.
    FreshSettingsFolder::writeFile (MidiCntrState::getPortsFile(), file.getData(), file.getDataSize());

    auto state = start();

    EXPECT_FALSE (state->midiPorts->inputOpen.load());
    EXPECT_FALSE (state->midiPorts->outputOpen.load());
    EXPECT_EQ (shortIn.getNumStartedPorts(), 0);
    EXPECT_EQ (shortOut.getNumOpenPorts(), 0);
}

TEST_F (MidiCntrStateLifecycle, fullDiskAtShutDownKeepsThePreviousBankFile)
{
    {
        // This first run writes a full bank file filled with 0x11, which becomes the file the
        // failed save must leave untouched.
        auto state = start();

        for (int bank = 0; bank < 8; ++bank)
            state->banks[bank]->bankData.fillWith (0x11);
    }

    const auto previous = FreshSettingsFolder::read (MidiCntrState::getBankDataFile());
    ASSERT_EQ ((int) previous.getSize(), 358427);

    auto state = start();
    state->banks[0]->bankData.fillWith (0x22);

    // A file size limit makes every write past 64 KB fail as a full disk would.
    rlimit original {};
    getrlimit (RLIMIT_FSIZE, &original);
    auto limited = original;
    limited.rlim_cur = 65536;
    // SIGXFSZ is ignored so that writing past the limit makes the write fail instead of ending the
    // test process; the handler and limit are restored right after the shutdown, before any
    // checks.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    state.reset();

    setrlimit (RLIMIT_FSIZE, &original);
    std::signal (SIGXFSZ, previousHandler);

    // The bank file is 358427 bytes, well over the 65536-byte limit, so its write fails and the
    // earlier file must remain byte for byte.
    EXPECT_EQ (FreshSettingsFolder::read (MidiCntrState::getBankDataFile()), previous);

    // The small settings file was still written, and no temporary file is left.
    EXPECT_TRUE (MidiCntrState::getSettingsFile().existsAsFile());
    EXPECT_EQ (MidiCntrState::getSettingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                         | juce::File::ignoreHiddenFiles, "*"),
               3);
    // Counting once without and once with hidden files gives 3 both times, so no hidden temporary
    // file was left behind.
    EXPECT_EQ (MidiCntrState::getSettingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 3);
}

TEST_F (MidiCntrStateLifecycle, stateThatNeverStartedLeavesTheFilesAlone)
{
    // Starting and destroying one state first creates the files whose text and modification time
    // the unstarted state must not change.
    start().reset();
    const auto settings = MidiCntrState::getSettingsFile().loadFileAsString();
    const auto bankFileTime = MidiCntrState::getBankDataFile().getLastModificationTime();

    {
        MidiCntrState unstarted;
    }

    EXPECT_EQ (MidiCntrState::getSettingsFile().loadFileAsString(), settings);
    EXPECT_EQ (MidiCntrState::getBankDataFile().getLastModificationTime(), bankFileTime);
}

TEST_F (MidiCntrStateLifecycle, damagedBankDataFileIsKeptBesideTheFactoryBanksThatReplaceIt)
{
    // What one bank of a user's file looks like when the rest was lost: the
    // tag and bank A alone.
    auto damaged = patternedBankFile (14 + 51200);
    memcpy (damaged.getData(), "*TalisarData >", 14);
    // The damaged file is the opening tag plus bank A alone, 51214 bytes, far short of the full
    // size.
    FreshSettingsFolder::writeFile (MidiCntrState::getBankDataFile(), damaged.getData(), damaged.getSize());

    start().reset();

    const auto kept = MidiCntrState::getSettingsFolder().getChildFile ("tqquillodata damaged.dat");
    // The damaged bytes are kept under a separate name in the settings folder before the bank file
    // is replaced.
    EXPECT_EQ (FreshSettingsFolder::read (kept), damaged) << "the user's bytes are still on disk";

    const auto replaced = FreshSettingsFolder::read (MidiCntrState::getBankDataFile());
    ASSERT_EQ ((int) replaced.getSize(), 358427);
    // The replaced file has full size and holds the factory banks, as this check of bank A shows.
    EXPECT_EQ (memcmp (static_cast<const char*> (replaced.getData()) + 14, factoryBank (0).getData(), 51200), 0);

    // A file damaged while the plug-in ran is kept too, and never over the
    // copy kept before.
    auto state = start();
    EXPECT_TRUE (state->banks[0]->bankData == factoryBank (0));
    // The bank file is overwritten while the state is running; the state still holds valid banks,
    // so its shutdown must keep this new damage under the next free name and rewrite the full
    // file.
    FreshSettingsFolder::writeFile (MidiCntrState::getBankDataFile(), "damaged", 7);
    state.reset();

    EXPECT_EQ (FreshSettingsFolder::read (kept), damaged);
    // The second kept copy is numbered 2, because the first name is already taken by the earlier
    // copy, which stays unchanged.
    EXPECT_EQ (FreshSettingsFolder::read (kept.getSiblingFile ("tqquillodata damaged 2.dat")), juce::MemoryBlock ("damaged", 7));
    EXPECT_EQ (MidiCntrState::getBankDataFile().getSize(), 358427);
}

TEST_F (MidiCntrStateLifecycle, shutDownClosesTheSynthesizersInputBeforeTheBanksAreCopied)
{
    // Virtual devices whose input ports tell when they stop.
    struct ObservedInputs : public MidiPortLayer
    {
        // Wraps a real input port and calls onStop after the inner port has stopped.
        struct Port : public MidiInputPort
        {
            Port (std::unique_ptr<MidiInputPort> wrapped, std::function<void()>& stopped)
                : inner (std::move (wrapped)), onStop (stopped) {}

            void start() override { inner->start(); }

            void stop() override
            {
                inner->stop();

                if (onStop)
                    onStop();
            }

            std::unique_ptr<MidiInputPort> inner;
            // Held by reference to the layer's member, so the callback assigned to observed.onStop
            // after the port is already open still reaches this port.
            std::function<void()>& onStop;
        };

        explicit ObservedInputs (MidiPortLayer& wrapped) : devices (wrapped) {}

        juce::Array<MidiPortInfo> getAvailableDevices (bool isInput) override { return devices.getAvailableDevices (isInput); }

        std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override
        {
            auto port = devices.openInput (identifier, callback);
            return port != nullptr ? std::make_unique<Port> (std::move (port), onStop) : nullptr;
        }

        std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override { return devices.openOutput (identifier); }

        MidiPortLayer& devices;
        std::function<void()> onStop;
    };

    devices.addInput ("Synth");
    ObservedInputs observed (devices);
    // Installed before start(), so the ports the state opens go through the observing layer.
    MidiPortLayer::ScopedOverride inPlace (observed);

    auto state = start();
    // The device list is refreshed and device 0 opened explicitly, because start() opens nothing
    // when no ports file exists.
    state->midiPorts->updateDeviceList (true);
    state->open_Device (true, 0);
    ASSERT_TRUE (state->midiPorts->inputOpen.load());

    // From the moment the input stops, no dump can land in a bank: the
    // banks must not have been copied for the file before then.
    int stops = 0;
    bool bankFileWrittenBeforeTheInputStopped = false;
    observed.onStop = [&]
    {
        ++stops;
        // The folder is fresh and start() does not write the bank file, so the file exists at this
        // moment only if shutdown copied the banks before stopping the input.
        bankFileWrittenBeforeTheInputStopped = MidiCntrState::getBankDataFile().exists();
    };

    state.reset();
    EXPECT_EQ (stops, 1);
    EXPECT_FALSE (bankFileWrittenBeforeTheInputStopped);
    // The file must still be written, after the input has stopped.
    EXPECT_TRUE (MidiCntrState::getBankDataFile().existsAsFile());
}

//==============================================================================
TEST (HostType, firstMatchingRuleGivesTheType)
{
    struct Case
    {
        const char* path;
        const char* name;
        int type;
    };

    // Each row pairs a process path and name with the expected type; rows that differ only in
    // letter case get different types, so matching is case-sensitive, and the test executable's
    // own path gives 0.
    const Case cases[] = {
        { "/Applications/Logic Pro X.app/Contents/MacOS/Logic Pro X", "Logic Pro X", 6 },
        { "/Applications/logic.app/Contents/MacOS/logic", "logic", 0 },
        { "/Applications/Ableton Live 11 Suite.app/Contents/MacOS/Live", "Live", 4 },
        { "/Applications/Ableton LIVE 8.2.app/Contents/MacOS/LIVE", "LIVE", 3 },
        { "/Applications/live 6.0/x", "x", 1 },
        { "/Applications/Live 7.1/live", "live", 2 },
        { "/Apps/olive", "olive", 4 },
        { "/Apps/Adobe Premiere Pro", "adobe premiere pro", 5 },
        { "/Apps/Pro Tools", "Pro Tools", 9 },
        { "/Apps/Cubase 4", "Cubase 4", 14 },
        { "/Apps/Cubase 5", "Cubase 5", 15 },
        { "/Apps/Cubase 6", "Cubase 6", 18 },
        { "/Apps/Cubase 7", "Cubase 7", 19 },
        { "/Apps/Cubase 12", "Cubase 12", 17 },
        { "/Apps/WaveLab 7/WaveLab", "WaveLab", 22 },
        { "/Apps/WaveLab 11", "WaveLab 11", 23 },
        { "/Apps/WaveBurner", "WaveBurner", 27 },
        { "/Apps/DP/Digital Performer", "Digital Performer", 28 },
        { "/Apps/DP/digital performer", "digital performer", 0 },
        { "/Apps/REAPER.app/REAPER", "REAPER", 11 },
        { "/Apps/Studio One 6/Studio One", "Studio One", 29 },
        { "/usr/bin/quillo_host_tests", "quillo_host_tests", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MidiCntrState::classifyHost (c.path, c.name), c.type) << c.path;
}

TEST (HostType, isTheSameForEveryInstanceOfTheProcess)
{
    MidiCntrState first;
    MidiCntrState second;
    // Neither instance is started, and both report the same type, which is 0 for the test process.
    EXPECT_EQ (first.getHostType(), second.getHostType());
    EXPECT_EQ (first.getHostType(), 0);
}

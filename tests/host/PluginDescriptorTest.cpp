/*
 * Parameterised tests that check what a host sees of each built bundle, run once for each entry of
 * expectedPlugins. Each test reads its ExpectedPlugin through GetParam and checks one thing: the
 * bundle's description, the bus layout and MIDI flags of a fresh instance, audio passing through
 * unchanged but delayed by the latency the plug-in reports, and an instance being created and
 * released twice.
 */
#include "HostFixture.h"

namespace
{
struct ExpectedPlugin
{
    const char* bundle;
    const char* name;
    const char* category;
    bool isInstrument;
};

// Each entry runs every test once; isInstrument also picks the case name at the instantiation
// below, so two entries with the same flag would get the same name.
const ExpectedPlugin expectedPlugins[] = {
    { QUILLO_INSTRUMENT_VST3, "Talisar Quillo", "Instrument|Synth", true },
    { QUILLO_CONTROL_VST3, "Talisar Quillo Control", "Fx", false },
};

// GoogleTest uses this to print a parameter in failure output, so a failing case shows the
// plug-in's name rather than raw bytes.
void PrintTo (const ExpectedPlugin& plugin, std::ostream* out) { *out << plugin.name; }

class PluginDescriptorTest : public ::testing::TestWithParam<ExpectedPlugin> {};
} // namespace

TEST_P (PluginDescriptorTest, hostSeesNameVendorVersionAndCategory)
{
    const auto& expected = GetParam();
    const auto description = quillo::host::describeBundle (expected.bundle);

    EXPECT_EQ (description.name, expected.name);
    EXPECT_EQ (description.manufacturerName, "Tarv Music");
    EXPECT_EQ (description.version, "3.0.2");
    EXPECT_EQ (description.category, expected.category);
    EXPECT_EQ (description.isInstrument, expected.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
}

TEST_P (PluginDescriptorTest, instanceHasStereoBusesAndMidiInAndOut)
{
    auto instance = quillo::host::createInstance (GetParam().bundle);
    ASSERT_NE (instance, nullptr);

    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");

    instance->enableAllBuses();
    EXPECT_EQ (instance->getBus (true, 0)->getLastEnabledLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getLastEnabledLayout(), juce::AudioChannelSet::stereo());

    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());
}

TEST_P (PluginDescriptorTest, audioPassesThroughUnchangedOneReportedLatencyLater)
{
    auto instance = quillo::host::createInstance (GetParam().bundle);
    ASSERT_NE (instance, nullptr);
    instance->enableAllBuses();

    constexpr int blockSize = 256;
    instance->prepareToPlay (48000.0, blockSize);

    // The host hears of the latency through the plug-in's message thread.
    for (int i = 0; i < 200 && instance->getLatencySamples() != blockSize; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    // Read after the polling loop. If 200 rounds of 10 ms pass without the latency reaching
    // blockSize, the assert below fails.
    const int latency = instance->getLatencySamples();
    ASSERT_EQ (latency, blockSize);

    // The input depends on the absolute sample index, so the expected output at any earlier index
    // can be recomputed. The channel shifts the phase, so swapped channels would not match.
    const auto input = [] (int channel, int sample) { return std::sin (0.05f * (float) sample + (float) channel) * 0.5f; };

    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, input (channel, block * blockSize + i));

        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                // The input sample that should come out here. With latency 256, block 1 sample 10
                // gives 256 + 10 - 256 = 10; all of block 0 gives a negative index, so silence is
                // expected there.
                const int from = block * blockSize + i - latency;
                ASSERT_EQ (buffer.getSample (channel, i), from < 0 ? 0.0f : input (channel, from))
                    << "block " << block << " channel " << channel << " sample " << i;
            }
    }

    instance->releaseResources();
}

TEST_P (PluginDescriptorTest, instanceCanBeCreatedAndDestroyedTwice)
{
    // The second round shows that a released and destroyed instance leaves the bundle able to make
    // another.
    for (int round = 0; round < 2; ++round)
    {
        auto instance = quillo::host::createInstance (GetParam().bundle);
        ASSERT_NE (instance, nullptr) << "round " << round;
        instance->enableAllBuses();
        instance->prepareToPlay (44100.0, 512);
        instance->releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (Builds, PluginDescriptorTest, ::testing::ValuesIn (expectedPlugins),
                          [] (const auto& info) { return info.param.isInstrument ? "Instrument" : "Control"; });

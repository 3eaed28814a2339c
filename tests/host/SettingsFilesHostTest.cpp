#include "HostFixture.h"

// An instance writes its port names at start-up when they are missing, and
// saves its settings and banks A to G when it is destroyed, in the folder beside the application-data folder, which the test
// main has put in a temporary HOME.

namespace
{
const char* const bundles[] = { QUILLO_INSTRUMENT_VST3, QUILLO_CONTROL_VST3 };

class SettingsFilesHost : public ::testing::TestWithParam<const char*>
{
protected:
    static juce::File settingsFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("QuilloSettings");
    }

    void SetUp() override
    {
        ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFileName().startsWith ("quillo-test-home-"));
        settingsFolder().deleteRecursively();
    }

    void TearDown() override { settingsFolder().deleteRecursively(); }
};
} // namespace

TEST_P (SettingsFilesHost, filesAreWrittenWhenTheInstanceIsDestroyed)
{
    auto instance = quillo::host::createInstance (GetParam());
    ASSERT_NE (instance, nullptr);

    // Start-up wrote the port names it did not find.
    juce::MemoryBlock ports;
    settingsFolder().getChildFile ("tqplports.dat").loadFileAsData (ports);
    EXPECT_TRUE (ports == juce::MemoryBlock ("NONE\x0fNONE\x10NONE\x11", 15));

    // Describing the bundle made and destroyed an instance of its own, so
    // start from an empty folder to see what the shut-down writes.
    settingsFolder().deleteRecursively();
    instance.reset();

    const auto settings = settingsFolder().getChildFile ("tqplugzel.dat").loadFileAsString();
    EXPECT_TRUE (settings.startsWith ("^|3.0.2|^^|-1|^^|-1|^^|100|^"));
    // The 60 entries start-up settled, and 32 more.
    int records = 0;

    for (int from = settings.indexOf ("|^"); from >= 0; from = settings.indexOf (from + 2, "|^"))
        ++records;

    EXPECT_EQ (records, 92);

    EXPECT_EQ (settingsFolder().getChildFile ("tqquillodata.dat").getSize(), 358427);
    EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}

INSTANTIATE_TEST_SUITE_P (Builds, SettingsFilesHost, ::testing::ValuesIn (bundles),
                          [] (const auto& info) { return std::string (info.param == bundles[0] ? "Instrument" : "Control"); });

#include "HostFixture.h"
#include "HostRig.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

// A project reopens as the user left it, as a DAW sees it through the VST3
// wrapper: every host parameter reads back what was saved, in either build
// and across builds; a chunk of the older format restores the programs and
// nothing else; values the host sets after the chunk stand; the defaults a
// host resets to; the bypass; and, on the rig bundle, what the synthesizer
// receives.

using quillo::host::componentState;
using quillo::host::saveState;
using quillo::host::withComponentState;

namespace
{
using quillo::host::Bundle;

const Bundle& instrument = quillo::host::instrumentBundle;
const Bundle& control = quillo::host::controlBundle;

constexpr int ourParameters = 315;
constexpr int bankChunkSize = 51227;
constexpr int programParameter = 56;
constexpr int bankParameter = 89;

// The raw maximum of each host parameter: one step of its normalised value is
// 1 / maximum.
int maximumOf (int index)
{
    static const int synthMaxima[] = { 3, 5, 5, 3, 5, 5, 3, 5, 5, 5 };   // parameters 29 to 38

    if (index <= 28)
        return 255;

    if (index <= 38)
        return synthMaxima[index - 29];

    if (index <= 51)
        return 1;

    if (index == bankParameter)
        return 6;

    return index == 313 ? 16383 : 127;
}

// A value of its own for every parameter in each round. Program and bank are
// set first: selecting a program replaces the synthesizer parameters.
void setEveryParameter (juce::AudioPluginInstance& instance, int round)
{
    const auto& parameters = instance.getParameters();
    const auto valueFor = [round] (int index) { return (float) ((index * 37 + round * 53) % 101) / 100.0f; };

    parameters[bankParameter]->setValue (valueFor (bankParameter));
    parameters[programParameter]->setValue (valueFor (programParameter));

    for (int index = 0; index < ourParameters; ++index)
        if (index != bankParameter && index != programParameter)
            parameters[index]->setValue (valueFor (index));
}

std::vector<float> parameterValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;

    for (int index = 0; index < ourParameters; ++index)
        values.push_back (instance.getParameters()[index]->getValue());

    return values;
}

void expectWithinOneStep (const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    for (int index = 0; index < ourParameters; ++index)
        EXPECT_NEAR (actual[(size_t) index], expected[(size_t) index], 1.0f / (float) maximumOf (index) + 1.0e-6f)
            << what << ", host parameter " << index;
}

// Our part of the component state: the bank chunk and what follows it, up to
// the wrapper's own data.
juce::MemoryBlock ourChunk (const juce::MemoryBlock& hostState, int size)
{
    const auto component = componentState (hostState);
    return juce::MemoryBlock (component.getData(), (size_t) juce::jmin ((int) component.getSize(), size));
}

void processOneBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> audio (juce::jmax (2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), 512);
    audio.clear();
    juce::MidiBuffer midi;
    instance.processBlock (audio, midi);
}

constexpr int recallTailSize = 1484;
} // namespace

TEST (HostRecall, aProjectReopensWithEveryParameterAndTheSoundAsSavedInAndAcrossBuilds)
{
    const std::pair<Bundle, Bundle> journeys[] = { { instrument, instrument }, { control, control }, { instrument, control }, { control, instrument } };

    for (const auto& [from, to] : journeys)
    {
        const auto what = juce::String (from.label) + " to " + to.label;
        auto saving = quillo::host::createInstance (from.path);
        auto opening = quillo::host::createInstance (to.path);
        ASSERT_NE (saving, nullptr);
        ASSERT_NE (opening, nullptr);

        setEveryParameter (*saving, 1);
        const auto saved = parameterValues (*saving);
        const auto state = saveState (*saving);

        // What a validator does: every parameter elsewhere, then the state.
        setEveryParameter (*opening, 2);
        opening->setStateInformation (state.getData(), (int) state.getSize());

        expectWithinOneStep (parameterValues (*opening), saved, what.toRawUTF8());

        // The programs and the edit buffer, byte for byte.
        const auto savedChunk = ourChunk (state, bankChunkSize + recallTailSize);
        ASSERT_EQ ((int) savedChunk.getSize(), bankChunkSize + recallTailSize) << what;
        EXPECT_TRUE (ourChunk (saveState (*opening), bankChunkSize + recallTailSize) == savedChunk) << what;
    }
}

TEST (HostRecall, aChunkOfTheOlderFormatRestoresTheProgramsAndTouchesNothingElse)
{
    for (const auto& bundle : { instrument, control })
    {
        auto instance = quillo::host::createInstance (bundle.path);
        ASSERT_NE (instance, nullptr);

        // The 51,227 bytes alone, with program 3 made different.
        setEveryParameter (*instance, 1);
        const auto state = saveState (*instance);
        auto older = ourChunk (state, bankChunkSize);
        static_cast<uint8_t*> (older.getData())[27 + 3 * 400 + 2 * 151] = 'Q';
        const auto crafted = withComponentState (state, older);

        setEveryParameter (*instance, 2);
        const auto before = parameterValues (*instance);
        instance->setStateInformation (crafted.getData(), (int) crafted.getSize());

        expectWithinOneStep (parameterValues (*instance), before, bundle.label);
        const auto restored = ourChunk (saveState (*instance), bankChunkSize);
        EXPECT_TRUE (restored == older) << bundle.label;
    }
}

TEST (HostRecall, valuesTheHostSetsAfterRestoringTheChunkStand)
{
    for (const auto& bundle : { instrument, control })
    {
        auto saving = quillo::host::createInstance (bundle.path);
        auto opening = quillo::host::createInstance (bundle.path);
        ASSERT_NE (opening, nullptr);
        opening->prepareToPlay (44100.0, 512);

        setEveryParameter (*saving, 1);
        const auto state = saveState (*saving);
        opening->setStateInformation (state.getData(), (int) state.getSize());

        // The host's own automation values after the chunk, as a session
        // restores them, then playback and the message loop go on.
        const std::pair<int, float> automation[] = { { 15, 20.0f / 255.0f }, { 28, 1.0f }, { 64, 90.0f / 127.0f }, { 313, 0.25f } };

        for (const auto& [index, value] : automation)
            opening->getParameters()[index]->setValue (value);

        for (int i = 0; i < 5; ++i)
        {
            processOneBlock (*opening);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        for (const auto& [index, value] : automation)
            EXPECT_NEAR (opening->getParameters()[index]->getValue(), value, 1.0f / (float) maximumOf (index) + 1.0e-6f)
                << bundle.label << ", host parameter " << index;

        opening->releaseResources();
    }
}

TEST (HostRecall, resetToDefaultGivesTheInitProgramAndAVolumeThatSounds)
{
    for (const auto& bundle : { instrument, control })
    {
        auto instance = quillo::host::createInstance (bundle.path);
        ASSERT_NE (instance, nullptr);
        const auto& parameters = instance->getParameters();

        EXPECT_FLOAT_EQ (parameters[28]->getDefaultValue(), 192.0f / 255.0f) << bundle.label << ": Master Volume";
        EXPECT_FLOAT_EQ (parameters[64]->getDefaultValue(), 100.0f / 127.0f) << bundle.label << ": controller 7";
        EXPECT_NEAR (parameters[313]->getDefaultValue(), 8192.0f / 16383.0f, 1.0e-6f) << bundle.label << ": pitch bend";
        EXPECT_FLOAT_EQ (parameters[programParameter]->getDefaultValue(), 0.0f) << bundle.label;
        EXPECT_FLOAT_EQ (parameters[bankParameter]->getDefaultValue(), 0.0f) << bundle.label;
    }
}

TEST (HostRecall, processedAndBypassedAudioComeOutWithTheLatencyItReports)
{
    for (const auto& bundle : { instrument, control })
    {
        auto instance = quillo::host::createInstance (bundle.path);
        ASSERT_NE (instance, nullptr);
        instance->enableAllBuses();
        instance->prepareToPlay (44100.0, 256);

        // The host hears of the latency through the plug-in's message thread.
        for (int i = 0; i < 200 && instance->getLatencySamples() != 256; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        const int latency = instance->getLatencySamples();
        ASSERT_EQ (latency, 256) << bundle.label;

        // One ramp through the plug-in, bypassed for the middle two blocks:
        // switching the bypass neither inserts nor drops a sample.
        juce::AudioBuffer<float> audio (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; block < 6; ++block)
        {
            instance->getBypassParameter()->setValue (block == 2 || block == 3 ? 1.0f : 0.0f);

            for (int i = 0; i < 256; ++i)
                audio.setSample (0, i, (float) (block * 256 + i + 1)), audio.setSample (1, i, -(float) (block * 256 + i + 1));

            instance->processBlock (audio, midi);

            for (int i = 0; i < 256; ++i)
            {
                const int from = block * 256 + i - latency;
                const float expected = from < 0 ? 0.0f : (float) (from + 1);
                ASSERT_EQ (audio.getSample (0, i), expected) << bundle.label << ", block " << block << ", sample " << i;
                ASSERT_EQ (audio.getSample (1, i), -expected) << bundle.label << ", block " << block << ", sample " << i;
            }
        }

        instance->releaseResources();
    }
}

//==============================================================================
TEST (HostRig, bankHSelectedOnTheSynthesizerIsTheBankTheHostsNextProgramSelects)
{
    quillo::host::Rig rig;
    ASSERT_TRUE (rig.isReady()) << dlerror();

    {
        auto instance = quillo::host::createInstance (QUILLO_RIG_VST3);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (44100.0, 512);
        auto* bank = instance->getParameters()[bankParameter];

        // The synthesizer selects bank H; the host hears of it and, with the
        // transport stopped, hands the value back with the next block.
        rig.send ({ 0xB0, 32, 7 });
        EXPECT_TRUE (quillo::host::pumpUntil ([bank] { return bank->getValue() > 0.5f; }));
        EXPECT_LE (bank->getValue(), 1.0f);
        processOneBlock (*instance);
        rig.takeReceived();

        // The host selects a program.
        instance->getParameters()[programParameter]->setValue (5.0f / 127.0f);
        processOneBlock (*instance);
        ASSERT_TRUE (rig.waitForMessages (3));

        const auto received = rig.takeReceived();
        EXPECT_EQ (received, (std::vector<std::vector<uint8_t>> { { 0xB0, 0, 0 }, { 0xB0, 32, 7 }, { 0xC0, 5 } }));

        instance->releaseResources();
    }
}

TEST (HostRig, notesTheHostStillHoldsAreReleasedOnTheirOwnChannelsWhenItStopsProcessingOrBypasses)
{
    quillo::host::Rig rig;
    ASSERT_TRUE (rig.isReady()) << dlerror();

    const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("QuilloSettings");
    ASSERT_TRUE (settings.createDirectory());
    ASSERT_TRUE (settings.getChildFile ("tqplports.dat").replaceWithData ("Talisar\x0fTalisar\x10NONE\x11", 18));

    using Messages = std::vector<std::vector<uint8_t>>;

    // Deactivation, the bypass, and a host that only stops processing (it
    // suspends the track, or stops its engine and deactivates later): the
    // wrapper turns that into reset().
    enum class Stop { deactivated, bypassed, processingStopped };

    for (const auto stop : { Stop::deactivated, Stop::bypassed, Stop::processingStopped })
    {
        const char* what = stop == Stop::deactivated ? "deactivated" : stop == Stop::bypassed ? "bypassed" : "processing stopped";
        auto instance = quillo::host::createInstance (QUILLO_RIG_VST3);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (44100.0, 512);
        rig.takeReceived();

        juce::AudioBuffer<float> audio (juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), 512);
        audio.clear();
        juce::MidiBuffer notes;
        notes.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100), 0);
        notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
        instance->processBlock (audio, notes);
        ASSERT_TRUE (rig.waitForMessages (2)) << what;
        EXPECT_EQ (rig.takeReceived(), (Messages { { 0x91, 64, 100 }, { 0x90, 60, 100 } })) << what;

        if (stop == Stop::bypassed)
        {
            instance->getBypassParameter()->setValue (1.0f);
            processOneBlock (*instance);
        }
        else if (stop == Stop::deactivated)
        {
            instance->releaseResources();
        }
        else
        {
            // The plug-in's own processor interface: the framework's hosting
            // only stops processing on its way to deactivating.
            auto* component = static_cast<Steinberg::Vst::IComponent*> (instance->getPlatformSpecificData());
            Steinberg::Vst::IAudioProcessor* processor = nullptr;
            ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)), Steinberg::kResultOk);
            processor->setProcessing (false);
            processor->release();
        }

        EXPECT_TRUE (rig.waitForMessages (2)) << what;
        EXPECT_EQ (rig.takeReceived(), (Messages { { 0x80, 60, 0 }, { 0x81, 64, 0 } })) << what;

        if (stop != Stop::deactivated)
            instance->releaseResources();
    }

    settings.deleteRecursively();
}

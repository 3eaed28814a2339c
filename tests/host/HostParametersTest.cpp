#include "HostFixture.h"

#include <set>

// What a DAW sees of the parameters and programs: our 315 parameters first,
// with their own indices as VST3 ids, then the framework's bypass, program and
// MIDI-controller parameters.

namespace
{
class HostParameters : public ::testing::TestWithParam<quillo::host::Bundle> {};

constexpr int ourParameters = 315;

juce::String idOf (juce::AudioProcessorParameter* parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
        return hosted->getParameterID();

    return {};
}
} // namespace

TEST_P (HostParameters, ourParametersComeFirstWithTheirIndexAsId)
{
    auto instance = quillo::host::createInstance (GetParam().path);
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();

    // 315 of ours, bypass, program, then for each MIDI channel its 128
    // controllers, channel pressure and pitch bend.
    ASSERT_EQ (parameters.size(), ourParameters + 2 + 16 * 130);

    std::set<juce::String> ids;

    for (int i = 0; i < parameters.size(); ++i)
        ids.insert (idOf (parameters[i]));

    EXPECT_EQ ((int) ids.size(), parameters.size());

    for (int i = 0; i < ourParameters; ++i)
    {
        EXPECT_EQ (idOf (parameters[i]), juce::String (i)) << "parameter " << i;
        EXPECT_TRUE (parameters[i]->isAutomatable()) << "parameter " << i;
        EXPECT_TRUE (parameters[i]->getName (64).isNotEmpty()) << "parameter " << i;
    }

    EXPECT_EQ (parameters[ourParameters], instance->getBypassParameter());
    EXPECT_EQ (idOf (parameters[ourParameters]), "315");
    EXPECT_EQ (parameters[ourParameters + 1]->getName (64), "Program");
    EXPECT_EQ (idOf (parameters[ourParameters + 1]), "316");
    EXPECT_EQ (idOf (parameters[ourParameters + 2]), "317");
    EXPECT_FALSE (parameters[ourParameters + 2]->isAutomatable());
}

TEST_P (HostParameters, namesAndValueTextsAreTheSynthesizersOwn)
{
    auto instance = quillo::host::createInstance (GetParam().path);
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    ASSERT_GT (parameters.size(), ourParameters);

    const std::pair<int, const char*> names[] = {
        { 0, "LFO Rate" },    { 5, "Osc 3 Freq" },    { 28, "Master Volume" }, { 42, "Osc 3 Freq" },
        { 52, "Touch Surf X" }, { 56, "PROGRAM" },    { 57, "CC# 0" },         { 58, "MOD WHEEL" },
        { 64, "VOLUME" },     { 89, "BANK" },         { 184, "CC# 127" },      { 185, "AT# 0" },
        { 312, "AT# 127" },   { 313, "PITCHBEND" },   { 314, "CHANNELPRESS" },
    };

    for (const auto& [index, name] : names)
        EXPECT_EQ (parameters[index]->getName (64), name) << "parameter " << index;

    // Texts of the init program in the edit buffer and of the start values.
    const std::pair<int, const char*> texts[] = {
        { 0, "155" },        { 29, "ENV GATE" }, { 41, "ON" },  { 48, "DUAL LOWPASS" },
        { 52, "0" },         { 64, "100" },      { 89, "A" },   { 313, "0" },
    };

    for (const auto& [index, text] : texts)
        EXPECT_EQ (parameters[index]->getCurrentValueAsText(), text) << "parameter " << index;

    EXPECT_TRUE (parameters[56]->getCurrentValueAsText().startsWith ("A:001 "));
    EXPECT_FLOAT_EQ (parameters[64]->getValue(), 100.0f / 127.0f);
    EXPECT_FLOAT_EQ (parameters[0]->getValue(), 155.0f / 255.0f);
}

TEST_P (HostParameters, idsAreTheSameInEveryInstance)
{
    auto first = quillo::host::createInstance (GetParam().path);
    auto second = quillo::host::createInstance (GetParam().path);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    ASSERT_EQ (first->getParameters().size(), second->getParameters().size());

    for (int i = 0; i < first->getParameters().size(); ++i)
        ASSERT_EQ (idOf (first->getParameters()[i]), idOf (second->getParameters()[i])) << "parameter " << i;
}

TEST_P (HostParameters, hostSees128Programs)
{
    auto instance = quillo::host::createInstance (GetParam().path);
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getNumPrograms(), 128);
}

// The plug-in's port layer in the host is the framework's, and this machine
// has no MIDI devices, so what reaches the synthesizer is checked by the
// engine tests against virtual devices; here the host checks what it reads
// back once the plug-in has taken its automation in a block.
TEST_P (HostParameters, automationTakesEffectInTheNextBlock)
{
    auto instance = quillo::host::createInstance (GetParam().path);
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    ASSERT_GT (parameters.size(), ourParameters);

    instance->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;

    const std::pair<int, float> changes[] = {
        { 15, 201.0f / 255.0f },   // Filter Cutoff
        { 19, 77.0f / 255.0f },    // Head Phone Amt
        { 41, 1.0f },              // an inverted switch
        { 30, 1.0f },              // Wheel Src
        { 89, 0.5f },              // bank D
        { 64, 42.0f / 127.0f },    // controller 7
    };

    for (const auto& [index, value] : changes)
        parameters[index]->setValue (value);

    audio.clear();
    instance->processBlock (audio, midi);

    for (const auto& [index, value] : changes)
        EXPECT_NEAR (parameters[index]->getValue(), value, 1.0e-6f) << "parameter " << index;

    EXPECT_EQ (parameters[89]->getCurrentValueAsText(), "D");
    EXPECT_EQ (parameters[64]->getCurrentValueAsText(), "42");

    // A program selection loads the program of the selected bank.
    parameters[56]->setValue (10.0f / 127.0f);
    instance->processBlock (audio, midi);
    EXPECT_TRUE (parameters[56]->getCurrentValueAsText().startsWith ("D:011 ")) << parameters[56]->getCurrentValueAsText();

    instance->releaseResources();
}

TEST_P (HostParameters, theSixPositionSelectorsNameEveryStep)
{
    auto instance = quillo::host::createInstance (GetParam().path);
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    ASSERT_GT (parameters.size(), ourParameters);

    instance->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;

    // The host's six steps over 0 to 1 are the synthesizer's 2 to 7.
    const char* octaves[] = { "1o", "2o", "4o", "8o", "16o", "32o" };
    const char* destinations[] = { "LFO/PGM", "WAVE", "FILTER", "OSC 3", "OSC 2", "PITCH" };

    for (int step = 0; step < 6; ++step)
    {
        const float value = (float) step / 5.0f;

        for (int index : { 31, 34, 36, 37, 38 })
            parameters[index]->setValue (value);

        audio.clear();
        instance->processBlock (audio, midi);

        for (int index : { 36, 37, 38 })
        {
            EXPECT_EQ (parameters[index]->getCurrentValueAsText(), octaves[step]) << "parameter " << index;
            EXPECT_NEAR (parameters[index]->getValue(), value, 1.0e-6f) << "parameter " << index;
        }

        for (int index : { 31, 34 })
            EXPECT_EQ (parameters[index]->getCurrentValueAsText(), destinations[step]) << "parameter " << index;
    }

    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Builds, HostParameters, ::testing::ValuesIn (quillo::host::bothBundles), quillo::host::bundleLabel);

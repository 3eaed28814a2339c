#include "HostFixture.h"

using quillo::host::componentState;
using quillo::host::saveState;
using quillo::host::withComponentState;

// What a DAW sees of the 128 programs and of the state it saves: program
// names, selecting a program, restoring a project in another instance, and a
// program change on the plug-in's MIDI input.

namespace
{
class HostPrograms : public ::testing::TestWithParam<quillo::host::Bundle> {};

constexpr int bankChunkSize = 51227;
constexpr int programsOffset = 27;
constexpr int programParameter = 316;   // the wrapper's "Program", after our 315 and bypass

juce::String programNameFor (int program) { return ("Prog " + juce::String (program)).paddedRight (' ', 24); }

// Every program different: its name, and LFO Rate (word 17, high byte) = its number.
void writeDistinctPrograms (juce::MemoryBlock& component)
{
    auto* bytes = static_cast<uint8_t*> (component.getData()) + programsOffset;

    for (int program = 0; program < 128; ++program)
    {
        auto* slot = bytes + program * 400;
        slot[2 * 17] = 0;
        slot[2 * 17 + 1] = (uint8_t) program;

        for (int k = 0; k < 24; ++k)
            slot[2 * (151 + k)] = (uint8_t) programNameFor (program)[k];
    }
}

juce::StringArray synthParameterTexts (juce::AudioPluginInstance& instance)
{
    juce::StringArray texts;

    for (int i = 0; i < 56; ++i)
        texts.add (instance.getParameters()[i]->getCurrentValueAsText());

    return texts;
}
} // namespace

TEST_P (HostPrograms, theHostSeesTheNamesOfTheEditBanksPrograms)
{
    auto instance = quillo::host::createInstance (GetParam().path);
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getNumPrograms(), 128);

    // At first every host program is the init program.
    const auto name = instance->getProgramName (0);
    EXPECT_TRUE (name.trim().isNotEmpty());

    for (int program = 1; program < 128; ++program)
        EXPECT_EQ (instance->getProgramName (program), name) << "program " << program;
}

TEST_P (HostPrograms, aSavedStateRestoresEveryProgramInAnotherInstanceAndSelectingOneLoadsIt)
{
    auto first = quillo::host::createInstance (GetParam().path);
    auto second = quillo::host::createInstance (GetParam().path);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto initialState = saveState (*first);
    auto component = componentState (initialState);
    ASSERT_GE ((int) component.getSize(), bankChunkSize);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (component.getData()), programsOffset), "TalisarPluginBankVersion100");

    writeDistinctPrograms (component);
    const auto crafted = withComponentState (initialState, component);
    first->setStateInformation (crafted.getData(), (int) crafted.getSize());

    const auto saved = saveState (*first);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    const auto restored = componentState (saveState (*second));

    ASSERT_GE ((int) restored.getSize(), bankChunkSize);
    EXPECT_EQ (std::memcmp (restored.getData(), component.getData(), bankChunkSize), 0) << "all 128 programs, byte for byte";

    // The host's program list names the restored programs.
    auto* programList = second->getParameters()[programParameter];
    ASSERT_NE (programList, nullptr);

    for (int program : { 0, 1, 64, 127 })
        EXPECT_EQ (programList->getText ((float) program / 127.0f, 64).trimEnd(), programNameFor (program).trimEnd()) << program;

    // Selecting a program makes it the edit buffer, whose values the host reads.
    for (int program : { 7, 100 })
    {
        second->setCurrentProgram (program);
        EXPECT_EQ (second->getCurrentProgram(), program);
        EXPECT_EQ (second->getParameters()[0]->getCurrentValueAsText(), juce::String (program)) << "LFO Rate of program " << program;
    }
}

TEST_P (HostPrograms, aBankSelectAndProgramChangeOnTheMidiInputSelectsASynthesizerProgram)
{
    auto instance = quillo::host::createInstance (GetParam().path);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);

    const auto before = synthParameterTexts (*instance);

    juce::AudioBuffer<float> audio (juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), 512);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 0, 0), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, 1), 1);
    midi.addEvent (juce::MidiMessage::programChange (1, 3), 2);
    instance->processBlock (audio, midi);

    const auto after = synthParameterTexts (*instance);
    instance->releaseResources();

    // Bank B program 4 of the factory set is not the init program; the
    // control build does not listen to the host's MIDI.
    if (GetParam().isInstrument)
        EXPECT_NE (after, before);
    else
        EXPECT_EQ (after, before);
}

INSTANTIATE_TEST_SUITE_P (Builds, HostPrograms, ::testing::ValuesIn (quillo::host::bothBundles), quillo::host::bundleLabel);

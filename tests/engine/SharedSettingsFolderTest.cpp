#include "engine/MidiCntrState.h"
#include "support/EngineTestEnvironment.h"

#include <gtest/gtest.h>

// Instances that share one settings folder (both builds in one project, a
// duplicated track): each writes at shut-down only what it changed, on top
// of what the files hold then, so neither undoes the other.

using quillo::test::FreshSettingsFolder;

namespace
{
std::unique_ptr<MidiCntrState> start()
{
    auto state = std::make_unique<MidiCntrState>();
    state->InitializeMe();
    return state;
}

// A program that no factory set holds.
juce::Array<juce::uint16> editedProgram()
{
    juce::Array<juce::uint16> words;

    for (int word = 0; word < AutoBank::recordWords; ++word)
        words.add ((juce::uint16) (0x5A00 + word));

    return words;
}

// As the bank grid stores a loaded program.
void editBankB (MidiCntrState& state)
{
    const juce::ScopedLock lock (state.programDataLock);
    state.banks[1]->setSlotRecord (9, editedProgram());
}

// As the channel menu sets the channel.
void setChannel (MidiCntrState& state, int channel)
{
    state.midiChannel.store (channel);
    state.setSettingsEntry (41, juce::String (channel));
}
} // namespace

TEST (SharedSettingsFolder, eachInstanceKeepsItsOwnChangeInEitherDestructionOrder)
{
    quillo::test::EngineTestEnvironment environment;

    for (const bool editorGoesFirst : { true, false })
    {
        SCOPED_TRACE (editorGoesFirst ? "bank editor destroyed first" : "channel changer destroyed first");
        FreshSettingsFolder::empty();

        auto bankEditor = start();
        auto channelChanger = start();
        const auto untouched = bankEditor->banks[1]->getSlotRecord (10);

        editBankB (*bankEditor);
        setChannel (*channelChanger, 7);

        if (editorGoesFirst)
        {
            bankEditor.reset();
            channelChanger.reset();
        }
        else
        {
            channelChanger.reset();
            bankEditor.reset();
        }

        auto next = start();
        EXPECT_EQ (next->banks[1]->getSlotRecord (9), editedProgram());
        EXPECT_EQ (next->banks[1]->getSlotRecord (10), untouched);
        EXPECT_EQ (next->midiChannel.load(), 7);
    }
}

TEST (SharedSettingsFolder, aSaveWhileRunningKeepsWhatAnotherInstanceSavedMeanwhile)
{
    quillo::test::EngineTestEnvironment environment;
    auto first = start();
    auto second = start();

    // The first saves its latency at once (a MIDI-window command), the
    // second its channel; then the first saves again, and both shut down.
    first->setSettingsEntry (18, "25");
    first->ReadWriteIni (1);
    setChannel (*second, 9);
    second->ReadWriteIni (1);
    first->ReadWriteIni (1);
    first.reset();
    second.reset();

    auto next = start();
    EXPECT_EQ (next->settings[18], "25");
    EXPECT_EQ (next->midiChannel.load(), 9);

    // A file that holds no list is replaced by the instance's own.
    FreshSettingsFolder::writeText (MidiCntrState::getSettingsFile(), "^|x|^");
    setChannel (*next, 4);
    next.reset();
    EXPECT_EQ (start()->midiChannel.load(), 4);
}

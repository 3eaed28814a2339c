#include "engine/PluginProcessor.h"
#include "engine/StateChunks.h"

#include <cstring>

// The host's programs and the state it keeps in its project. The 128 host
// programs are the slots of the edit bank; its patch is the synthesizer's
// edit buffer. Program data is read and written under programDataLock, held
// only for the copies: chunks are sized before it is taken, and dumps are
// sent after it is released.

int QuilloAudioProcessor::getNumPrograms() { return AutoBank::numSlots; }

int QuilloAudioProcessor::getCurrentProgram() { return midiCntrState.hostProgram.load(); }

void QuilloAudioProcessor::setCurrentProgram (int index)
{
    auto& state = midiCntrState;

    if (! AutoBank::isValidSlot (index))
        return;

    state.hostProgram.store (index);

    // The open host-program dialog follows the host instead: it shows the
    // program, and the edit buffer and the synthesizer keep what they have.
    if (state.hostUpdatePanelOpen.load())
    {
        state.queueEditorNotice (MidiCntrState::hostProgramNotice);
        sendChangeMessage();
        return;
    }

    state.SEND_HOST_DISPLAY();
}

const juce::String QuilloAudioProcessor::getProgramName (int index)
{
    auto& state = midiCntrState;

    if (! AutoBank::isValidSlot (index) || state.editBank == nullptr)
        return {};

    // Each name word's low byte is a Latin-1 character; zero bytes add nothing.
    juce::juce_wchar characters[AutoBank::nameLength + 1] {};
    int length = 0;

    {
        const juce::ScopedLock lock (state.programDataLock);

        for (int k = 0; k < AutoBank::nameLength; ++k)
            if (const auto character = (juce::juce_wchar) (state.editBank->getSlotWord (index, AutoBank::nameFirstWord + k) & 0xFF); character != 0)
                characters[length++] = character;
    }

    return juce::String (juce::CharPointer_UTF32 (characters));
}

void QuilloAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    auto& state = midiCntrState;

    if (state.hostUpdatePanelOpen.load() || ! AutoBank::isValidSlot (index) || state.editBank == nullptr)
        return;

    // A name that is too long keeps one place fewer than fits; every name is
    // padded with spaces to the full 24.
    const auto name = (newName.length() > AutoBank::nameLength ? newName.substring (0, AutoBank::nameLength - 1) : newName)
                          .paddedRight (' ', AutoBank::nameLength);

    int codes[AutoBank::nameLength];

    for (int k = 0; k < AutoBank::nameLength; ++k)
        codes[k] = AutoBank::fromASC (juce::String::charToString (name[k]));

    {
        const juce::ScopedLock lock (state.programDataLock);
        auto& bank = *state.editBank;

        // Only the low bytes hold the characters; the high bytes stay.
        for (int k = 0; k < AutoBank::nameLength; ++k)
        {
            const int word = AutoBank::nameFirstWord + k;
            bank.setSlotWord (index, word, (juce::uint16) ((bank.getSlotWord (index, word) & 0xFF00) | (codes[k] & 0xFF)));
        }
    }

    state.hostProgram.store (index);
    state.SEND_HOST_DISPLAY();
}

void QuilloAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto& state = midiCntrState;
    auto* programs = bankStateChunk.append (destData);

    if (state.editBank == nullptr)
        return;

    const juce::ScopedLock lock (state.programDataLock);
    const auto& bankData = state.editBank->bankData;
    std::memcpy (programs, bankData.getData(), juce::jmin (bankData.getSize(), (size_t) bankStateChunk.payloadBytes));
}

void QuilloAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto& state = midiCntrState;
    const auto* programs = bankStateChunk.payloadOf (data, sizeInBytes);

    if (programs == nullptr || state.editBank == nullptr)
        return;

    // Only the programs change: the edit buffer, the current program and the
    // synthesizer keep what they have.
    const juce::ScopedLock lock (state.programDataLock);
    state.editBank->bankData.copyFrom (programs, 0, (size_t) bankStateChunk.payloadBytes);
}

void QuilloAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    auto& state = midiCntrState;
    auto* program = programStateChunk.append (destData);

    if (state.editBank == nullptr)
        return;

    const juce::ScopedLock lock (state.programDataLock);
    auto& bank = *state.editBank;
    const int slot = state.hostProgram.load();

    // What the user edited is what the host keeps.
    bank.setSlotRecord (slot, bank.patch);
    bank.bankData.copyTo (program, slot * AutoBank::slotBytes, (size_t) programStateChunk.payloadBytes);
}

void QuilloAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    auto& state = midiCntrState;
    const auto* program = programStateChunk.payloadOf (data, sizeInBytes);

    if (program == nullptr || state.editBank == nullptr)
        return;

    {
        const juce::ScopedLock lock (state.programDataLock);
        auto& bank = *state.editBank;
        const int slot = state.hostProgram.load();

        bank.bankData.copyFrom (program, slot * AutoBank::slotBytes, (size_t) programStateChunk.payloadBytes);
        bank.BankToPatch (slot);
    }

    state.SEND_HOST_DISPLAY();
}

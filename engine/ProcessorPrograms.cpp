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

static_assert (RecallTail::firstValueParameter == MidiCntrState::numSynthHostParameters - 4
               && RecallTail::firstValueParameter + RecallTail::numValues == MidiCntrState::numHostParameters);

void QuilloAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto& state = midiCntrState;

    // A value the host set a moment ago is part of what it saves.
    applyDeferredHostValues();

    // All the room first, so that nothing allocates while the lock is held.
    const auto start = destData.getSize();
    bankStateChunk.append (destData);
    destData.setSize (start + (size_t) (bankStateChunk.size() + RecallTail::size), true);
    auto* chunk = static_cast<uint8_t*> (destData.getData()) + start;

    if (state.editBank == nullptr)
        return;

    RecallTail tail;
    tail.hostProgram = state.hostProgram.load();
    tail.selectedBank = state.selectedBank.load();
    tail.selectedProgram = state.selectedProgram.load();

    for (int i = 0; i < RecallTail::numValues; ++i)
    {
        const int index = RecallTail::firstValueParameter + i;
        tail.values[(size_t) i] = index < MidiCntrState::numSynthHostParameters
                                      ? state.touchValues[(size_t) (index - RecallTail::firstValueParameter)].load()
                                      : controllerValues[(size_t) index].load();
    }

    {
        const juce::ScopedLock lock (state.programDataLock);
        const auto& bank = *state.editBank;
        std::memcpy (chunk + bankStateChunk.payloadOffset(), bank.bankData.getData(),
                     juce::jmin (bank.bankData.getSize(), (size_t) bankStateChunk.payloadBytes));

        for (int word = 0; word < AutoBank::recordWords; ++word)
            tail.editBuffer[(size_t) word] = word < bank.patch.size() ? bank.patch.getUnchecked (word) : 0;
    }

    tail.writeTo (chunk + bankStateChunk.size());
}

void QuilloAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto& state = midiCntrState;
    const auto* programs = bankStateChunk.payloadOf (data, sizeInBytes);

    if (programs == nullptr || state.editBank == nullptr)
        return;

    const auto tail = RecallTail::readFrom (data, sizeInBytes);

    {
        const juce::ScopedLock lock (state.programDataLock);
        state.editBank->bankData.copyFrom (programs, 0, (size_t) bankStateChunk.payloadBytes);
    }

    // A chunk that holds only the programs changes only them: the edit
    // buffer, the current program, the values and the synthesizer keep what
    // they have.
    if (tail.has_value())
        recall (*tail);
}

void QuilloAudioProcessor::recall (const RecallTail& tail)
{
    auto& state = midiCntrState;

    // Every value lands where the host reads it back before the host is told
    // (the wrapper reads them all once the chunk is in), and nothing is
    // posted for later, so values the host sets after the chunk stand, even
    // where one equals what the synthesizer reported before it.
    state.synthesizerReports.forget (0, MidiCntrState::numHostParameters);

    if (AutoBank::isValidSlot (tail.hostProgram))
        state.hostProgram.store (tail.hostProgram);

    if (MidiCntrState::isValidBank (tail.selectedBank) && AutoBank::isValidSlot (tail.selectedProgram))
    {
        state.selectBank (tail.selectedBank);
        state.selectedProgram.store (tail.selectedProgram);

        // The synthesizer was not told: a write must select its bank again.
        state.midiPorts->forgetSynthesizerBank();
    }

    for (int i = 0; i < RecallTail::numValues; ++i)
    {
        const int index = RecallTail::firstValueParameter + i;
        const int value = juce::jlimit (0, (int) state.paramMax[index], (int) tail.values[(size_t) i]);

        if (index < MidiCntrState::numSynthHostParameters)
            state.touchValues[(size_t) (index - RecallTail::firstValueParameter)].store (value);
        else
            controllerValues[(size_t) index].store (value);
    }

    juce::MemoryBlock dump;

    {
        const juce::ScopedLock lock (state.programDataLock);
        auto& editBuffer = state.editBank->patch;
        editBuffer.resize (AutoBank::recordWords);

        for (int word = 0; word < AutoBank::recordWords; ++word)
            editBuffer.setUnchecked (word, tail.editBuffer[(size_t) word]);

        state.editBufferReplaced();
        dump = state.editBank->Export_Syx_Patch_Buf_MB (state.deviceId);
    }

    // The synthesizer gets the sound once, whole, as the project left it.
    state.midiPorts->Send_SYSEX (dump);
    state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_EDIT_BUFFER_LOADED));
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

// Parameter changes and program and bank selection towards the host and the
// synthesizer.

#include "engine/MidiCntrState.h"

//==============================================================================
void MidiCntrState::PARAMETER_CHANGE (int patchParam, int value, bool, bool, bool, bool)
{
    postParameterChange (patchParam, value, HandlerComp::PostOrigin::system);
}

void MidiCntrState::panelGesture (int patchParam, bool pressed)
{
    if (patchParam < 0 || patchParam >= AutoBank::recordWords || handlerComp == nullptr)
        return;

    handlerComp->SendGesture (patchToHost[patchParam], pressed);
}

void MidiCntrState::postParameterChange (int patchParam, int value, HandlerComp::PostOrigin origin)
{
    if (patchParam < 0 || patchParam >= AutoBank::recordWords || handlerComp == nullptr)
        return;

    const int host = patchToHost[patchParam];
    handlerComp->SendParam (host, normalisedHostValue (host, value), origin);
}

void MidiCntrState::PROGRAM_MESSAGE (int bank, int program, bool sendMidi, bool updateHost, bool, bool)
{
    // A bank select above 7 from the synthesizer or the host names no bank
    // the plug-in holds: nothing is read, and nothing changes.
    if (! isValidBank (bank) || ! AutoBank::isValidSlot (program) || editBank == nullptr)
        return;

    selectBank (bank);
    selectedProgram.store (program);
    loadEditBuffer (bank, program);
    SEND_BNPR (midiChannel.load(), bank, program, sendMidi, updateHost);
}

void MidiCntrState::loadEditBuffer (int bank, int program, bool onlyWhileSelected)
{
    if (! isValidBank (bank) || ! AutoBank::isValidSlot (program) || editBank == nullptr)
        return;

    {
        // A selection stores its bank and program before it takes the lock
        // to copy its slot, so under the lock the selection seen is the
        // newest, and a newer one copies after this.
        const juce::ScopedLock lock (programDataLock);

        if (onlyWhileSelected && (selectedBank.load() != bank || selectedProgram.load() != program))
            return;

        auto& editBuffer = editBank->patch;

        if (editBuffer.size() < AutoBank::recordWords)
            editBuffer.resize (AutoBank::recordWords);

        const auto& source = *banks.getUnchecked (bank);

        for (int word = 0; word < AutoBank::recordWords; ++word)
            editBuffer.setUnchecked (word, source.getSlotWord (program, word));

        editBufferReplaced();
    }

    Internal_UpdInt (updateCode (UPD_EDIT_BUFFER_LOADED));
}

void MidiCntrState::SEND_BNPR (int channel, int bank, int program, bool sendMidi, bool updateHost)
{
    if (updateHost && handlerComp != nullptr)
    {
        // The selection is in effect on the synthesizer already: it selected
        // it itself, or the bank select and program change below take it
        // there now. The host only records it, and nothing is selected or
        // loaded a second time when its notification comes back.
        const auto origin = HandlerComp::PostOrigin::synthesizer;
        handlerComp->SendParam (bankHostParameter, normalisedHostValue (bankHostParameter, bank), origin);
        handlerComp->SendParam (programHostParameter, normalisedHostValue (programHostParameter, program), origin);
    }

    if (! sendMidi || midiPorts == nullptr)
        return;

    midiPorts->Send_CC (channel, ControllerMap::bankSelectMsb, 0);
    midiPorts->Send_CC (channel, ControllerMap::bankSelectLsb, bank);

    if (AutoBank::isValidSlot (program))
    {
        const uint8_t programChange[] = { (uint8_t) (0xC0 + juce::jlimit (1, 16, channel) - 1), (uint8_t) (program & 0x7F) };
        midiPorts->sendShort (programChange, 2, MIDI_PORTS_Control::nowMs());
    }
}

void MidiCntrState::SEND_BANKch (int channel, int bank)
{
    selectBank (bank);

    if (midiPorts == nullptr)
        return;

    midiPorts->Send_CC (channel, ControllerMap::bankSelectMsb, 0);
    midiPorts->Send_CC (channel, ControllerMap::bankSelectLsb, bank);
}

void MidiCntrState::sendStoredProgram (int bank, const juce::MemoryBlock& dump)
{
    if (midiPorts == nullptr)
        return;

    const int channel = midiChannel.load();
    midiPorts->sendToBank (channel, bank, dump);

    if (const int shown = selectedBank.load(); shown != bank)
    {
        midiPorts->Send_CC (channel, ControllerMap::bankSelectMsb, 0);
        midiPorts->Send_CC (channel, ControllerMap::bankSelectLsb, shown);
    }
}

void MidiCntrState::invalidateLastControllerBytes() noexcept
{
    if (midiPorts == nullptr)
        return;

    for (auto& byte : midiPorts->lastControllerBytes)
        byte.store (-1);
}

void MidiCntrState::editBufferReplaced() noexcept
{
    if (editBank != nullptr)
    {
        const juce::ScopedLock lock (programDataLock);
        const auto& editBuffer = editBank->patch;

        for (size_t touch = 0; touch < touchCcNumbers.size(); ++touch)
            touchCcNumbers[touch].store (editBuffer[touchControllerWords[touch]]);

        // The program came after any host value still waiting for it.
        for (int index = 0; index < SynthHostValues::numWords; ++index)
        {
            const int word = paramWord[index];
            synthHostValues.supersede (index, synthRawOfWord (word, editBuffer[word]));
        }

        synthesizerReports.forget (0, SynthHostValues::numWords);
    }

    invalidateLastControllerBytes();
}

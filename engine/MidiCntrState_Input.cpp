// The synthesizer's MIDI input: channel messages to the edit buffer and the
// host, and the reassembly of SysEx messages.

#include "engine/MidiCntrState.h"

//==============================================================================
void MidiCntrState::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();

    if (size < 1)
        return;

    const int status = bytes[0];
    const int kind = status & 0xF0;

    // A setting of the plug-in's own (a controller, a program, pressure or
    // bend), come back from a synthesizer with MIDI echo on or through a
    // merge, is nothing the synthesizer did. Notes are events rather than
    // settings: one of the synthesizer's own that repeats a note the plug-in
    // just played (the note-off of the key both hold) must reach the host,
    // so notes are never taken for echoes.
    if (status >= 0xA0 && status < 0xF0)
    {
        // Every bank select the synthesizer reads moves it, its own or the
        // echo of the plug-in's: a bank transfer tells by their order which
        // of its requests they may have come before.
        if (kind == 0xB0 && size > 2 && (bytes[1] & 0x7F) == ControllerMap::bankSelectLsb
            && (status & 0x0F) + 1 == juce::jlimit (1, 16, midiChannel.load()))
            transferRun->bankSelectHeard (bytes[2] & 0x7F);

        if (echoOf (bytes, size).echo != MidiOutputPort::Echo::none)
            return;
    }

    const int channel = (status & 0x0F) + 1;
    const uint32_t channelField = (uint32_t) (channel - 1) << 14;
    const int data1 = size > 1 ? bytes[1] & 0x7F : 0;
    const int data2 = size > 2 ? bytes[2] & 0x7F : 0;

    switch (kind)
    {
        case 0x90:
            if (data2 > 0)
            {
                SendVST3_Message (message);
                Internal_UpdInt (updateCode (UPD_SYNTH_NOTE_ON, channelField | (uint32_t) data1 << 7 | (uint32_t) data2));
                return;
            }
            [[fallthrough]];

        case 0x80:
            SendVST3_Message (message);
            Internal_UpdInt (updateCode (UPD_SYNTH_NOTE_OFF, channelField | (uint32_t) data1));
            return;

        case 0xB0:
            handleController (channel, data1, data2);
            return;

        case 0xE0:
            SendVST3_Message (message);
            Internal_UpdInt (updateCode (UPD_PITCH_BEND, channelField | (uint32_t) (data2 << 7 | data1)));
            return;

        case 0xC0:
            selectedProgram.store (data1);
            SendVST3_Message (message);
            PROGRAM_MESSAGE (selectedBank.load(), data1, false, true);
            break;

        case 0xA0:
        case 0xD0:
            SendVST3_Message (message);
            break;

        default:
            break;
    }

    reassembleSysEx (message);
}

void MidiCntrState::handleController (int channel, int controller, int value)
{
    using ControllerMap::Action;
    const auto forward = [&] { SendVST3_Message (juce::MidiMessage::controllerEvent (channel, controller, value)); };

    if (controller < 0 || controller > 127 || handlerComp == nullptr)
        return;

    // A controller the current program assigns to a touch value is that value.
    if (ControllerMap::mayComeInAsTouch (controller))
    {
        for (int i = 0; i < (int) touchCcNumbers.size(); ++i)
        {
            if (touchCcNumbers[(size_t) i].load() == controller)
            {
                takeSynthesizerValue (firstTouchPatchParam + i, value);
                return;
            }
        }
    }

    if (controller == ControllerMap::bankSelectLsb)
    {
        // Kept as it comes; a bank above 7 selects nothing (PROGRAM_MESSAGE
        // and received stored programs check it). The synthesizer is on that
        // bank now. A select of the bank the plug-in shows changes no
        // selection, so it cannot stand for one at the end of a transfer.
        if (value != selectedBank.load())
            selectBank (value);

        if (midiPorts != nullptr)
            midiPorts->heardSynthesizerSelect (channel, value);

        forward();
        return;
    }

    const auto& entry = ControllerMap::mapIn[(size_t) controller];

    switch (entry.action)
    {
        case Action::forward:
            forward();

            if (controller == ControllerMap::modWheel)
                Internal_UpdInt (updateCode (UPD_SYNTH_CONTROLLER, (uint32_t) (channel - 1) << 14 | (uint32_t) controller << 7 | (uint32_t) value));
            break;

        case Action::parkMsb:
            parkedWord = entry.patchParam;
            parkedMsb = (uint8_t) value;
            break;

        case Action::completeLsb:
            // An LSB before any MSB has nothing to complete.
            if (parkedWord != 0)
                takeSynthesizerValue (parkedWord, ControllerMap::wordValueFromPair (parkedMsb, value));
            break;

        case Action::scaled:
        case Action::inverted:
            takeSynthesizerValue (entry.patchParam, ControllerMap::wordValueFromController (entry, value));
            break;
    }
}

void MidiCntrState::takeSynthesizerValue (int patchParam, int value)
{
    // The value is in effect on the synthesizer from this moment: the edit
    // buffer follows at once, in the order the synthesizer's messages came,
    // so a program change that follows a knob move replaces the move and is
    // not overwritten by it later. The host records it through the queue;
    // its answer (setParameter) finds the value in place and sends nothing.
    // The value is kept as sent, up to the largest its host parameter
    // reaches: a six-position selector's 6 and 7 stay 6 and 7.
    const int host = patchToHost[patchParam];
    const int stored = juce::jlimit (0, hostParameterMinimum (host) + (int) paramMax[host], value);
    bool changed = false;

    if (patchParam >= firstTouchPatchParam && patchParam < firstTouchPatchParam + 4)
    {
        changed = touchValues[(size_t) (patchParam - firstTouchPatchParam)].exchange (stored) != stored;
    }
    else if (editBank != nullptr)
    {
        const bool isHighByteWord = patchParam >= 17 && patchParam <= 45;
        const juce::ScopedLock lock (programDataLock);
        auto& editBuffer = editBank->patch;

        if (juce::isPositiveAndBelow (patchParam, editBuffer.size()))
        {
            const auto word = (juce::uint16) (isHighByteWord ? stored << 8 : stored);
            changed = editBuffer.getUnchecked (patchParam) != word;
            editBuffer.setUnchecked (patchParam, word);

            // The knob moved after any host value still waiting for this word.
            if (SynthHostValues::holds (host))
                synthHostValues.supersede (host, stored);
        }
    }

    if (changed)
    {
        invalidateLastControllerBytes();
        Internal_UpdInt (updateCode (UPD_PARAM_VALUE, (uint32_t) patchParam << 8 | ((uint32_t) stored & 0xFF)));
    }

    // The host records what the edit buffer took: a selector controller
    // beyond the selector's range is held to its maximum there as well.
    postParameterChange (patchParam, stored, HandlerComp::PostOrigin::synthesizer);
}

void MidiCntrState::SendVST3_Message (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();

    if (size < 1)
        return;

    const int kind = bytes[0] & 0xF0;
    const int data1 = size > 1 ? bytes[1] & 0x7F : 0;
    const int data2 = size > 2 ? bytes[2] & 0x7F : 0;

    if (kind == 0x80 || kind == 0x90)
    {
        const juce::ScopedLock lock (stateLock);
        const auto now = (int) juce::Time::getMillisecondCounter();
        hostMidiOut.addEvent (message, now);

        // Notes the host has not taken within half a second are stale.
        const auto first = (int64_t) hostMidiOut.getFirstEventTime();
        const auto cutoff = (int64_t) now - 500;

        if (first < cutoff)
            hostMidiOut.clear ((int) first, (int) (cutoff - first));

        return;
    }

    int host = -1;
    int raw = 0;

    switch (kind)
    {
        case 0xA0: host = firstAftertouchHostParameter + data1; raw = data2; break;
        case 0xB0: host = firstControllerHostParameter + data1; raw = data2; break;
        case 0xC0: host = programHostParameter; raw = data1; break;
        case 0xD0: host = channelPressureHostParameter; raw = data1; break;
        case 0xE0: host = pitchBendHostParameter; raw = data2 * 128 + data1; break;
        default: return;
    }

    if (handlerComp != nullptr)
        handlerComp->SendParam (host, normalisedHostValue (host, raw), HandlerComp::PostOrigin::synthesizer);
}

void MidiCntrState::reassembleSysEx (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();

    if (size < 1)
        return;

    if (bytes[0] == 0xF0)
    {
        sysexBuffer.clearQuick();
        sysexBuffer.addArray (bytes, size);
    }
    else if (! sysexBuffer.isEmpty() && (bytes[0] < 0x80 || bytes[0] == 0xF7))
    {
        // Only the rest of the message continues it. Real-time bytes (F8 to
        // FF) may interleave a SysEx message on the wire, and nothing else
        // belongs inside one, so they never enter the buffer.
        sysexBuffer.addArray (bytes, size);
    }
    else
    {
        return;
    }

    if (sysexBuffer.getLast() != 0xF7)
        return;

    // The buffers trade places, so the next message fills storage that has
    // already grown and the complete one is handed on without a copy.
    completeSysEx.swapWith (sysexBuffer);
    sysexBuffer.clearQuick();

    const auto echo = echoOf (completeSysEx.getRawDataPointer(), completeSysEx.size());

    // The synthesizer never sends a request: one coming in is the echo of
    // the plug-in's, which shows that the synthesizer echoes what it reads,
    // and that it has read that request.
    if (isRequest (completeSysEx))
    {
        Internal_UpdInt (updateCode (UPD_SYSEX_RECEIVED));

        if (midiPorts != nullptr)
            midiPorts->setSynthesizerEchoes (true);

        if (completeSysEx[4] == AutoBank::storedProgramRequestCommand)
            transferRun->requestEchoed (completeSysEx[5]);

        return;
    }

    if (echo.echo == MidiOutputPort::Echo::none)
    {
        MIDIExclRec (completeSysEx);
        return;
    }

    // The echo of a request or dump the plug-in sent only blinks the MIDI
    // light. A stored program that repeats a dump the plug-in sent may as
    // well be a synthesizer without echo answering a request for that slot
    // with the program it was just sent: the answer is then in doubt, and
    // asked for again.
    Internal_UpdInt (updateCode (UPD_SYSEX_RECEIVED));

    if (completeSysEx.size() == AutoBank::storedProgramDumpSize && completeSysEx[4] == AutoBank::storedProgramDumpCommand
        && AutoBank::isValidSlot (completeSysEx[5]))
        transferRun->takeStoredProgramInDoubt (completeSysEx[5]);
}

MidiOutputPort::EchoMatch MidiCntrState::echoOf (const uint8_t* bytes, int numBytes) noexcept
{
    return midiPorts != nullptr ? midiPorts->echoOfSent (bytes, numBytes) : MidiOutputPort::EchoMatch {};
}

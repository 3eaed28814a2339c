// The SysEx dialogue with the synthesizer: requests, received dumps and the
// bank receive they drive.

#include "engine/MidiCntrState.h"

//==============================================================================
namespace
{
constexpr uint8_t sysExStart = 0xF0;
constexpr uint8_t sysExEnd = 0xF7;
constexpr uint8_t manufacturerByte = 0x04;
constexpr uint8_t familyByte = 0x01;
} // namespace

void MidiCntrState::getPOLL()
{
    synthAnswered.store (false);
    Internal_UpdInt (updateCode (UPD_POLL_SENT));

    if (midiPorts == nullptr)
        return;

    const uint8_t request[] = { sysExStart, manufacturerByte, familyByte, (uint8_t) (deviceId & 0x7F),
                                (uint8_t) AutoBank::editBufferRequestCommand, sysExEnd };
    midiPorts->Send_SYSEX (request, (int) sizeof (request));
}

void MidiCntrState::Dump_Request (int kind, int program, int)
{
    if (midiPorts == nullptr || ! midiPorts->outputOpen.load())
        return;

    const auto device = (uint8_t) (deviceId & 0x7F);

    if (kind == AutoBank::editBufferRequestCommand)
    {
        const uint8_t request[] = { sysExStart, manufacturerByte, familyByte, device, (uint8_t) kind, sysExEnd };
        midiPorts->Send_SYSEX (request, (int) sizeof (request));
    }
    else if (kind == AutoBank::storedProgramRequestCommand)
    {
        const auto request = storedProgramRequest (program);
        midiPorts->Send_SYSEX (request.data(), (int) request.size());
    }
    else
    {
        const uint8_t header[] = { sysExStart, manufacturerByte, familyByte };
        midiPorts->Send_SYSEX (header, (int) sizeof (header));
    }
}

void MidiCntrState::requestStoredProgram (int bank, int program)
{
    if (midiPorts == nullptr)
        return;

    const auto request = storedProgramRequest (program);
    midiPorts->sendToBank (midiChannel.load(), bank, request.data(), (int) request.size());
}

bool MidiCntrState::isRequest (const juce::Array<uint8_t>& message) noexcept
{
    // As the plug-in sends them: the header, the command, the program of a
    // stored-program request, the end.
    const auto size = message.size();
    return size >= 6 && message[0] == sysExStart && message[1] == manufacturerByte && message[2] == familyByte
           && message.getLast() == sysExEnd
           && ((size == 6 && message[4] == AutoBank::editBufferRequestCommand)
               || (size == 7 && message[4] == AutoBank::storedProgramRequestCommand));
}

std::array<uint8_t, 7> MidiCntrState::storedProgramRequest (int program) const noexcept
{
    // Inside a SysEx message every byte but the two ends is a 7-bit data byte.
    return { sysExStart, manufacturerByte, familyByte, (uint8_t) (deviceId & 0x7F),
             (uint8_t) AutoBank::storedProgramRequestCommand, (uint8_t) (program & 0x7F), sysExEnd };
}

void MidiCntrState::MIDIExclRec (const juce::Array<uint8_t>& message)
{
    Internal_UpdInt (updateCode (UPD_SYSEX_RECEIVED));

    if (message.size() < 5)
        return;

    switch (message[4])
    {
        case AutoBank::storedProgramDumpCommand:
            Rec_Sound_Dump (message);
            break;

        case AutoBank::editBufferDumpCommand:
            synthAnswered.store (true);

            if (scanMode.load() && midiPorts != nullptr)
            {
                // The ports the scan found the synthesizer on.
                scanInputIndex.store (midiPorts->inputIndex.load());
                scanOutputIndex.store (midiPorts->outputIndex.load());
                setSettingsEntry (1, juce::String (scanInputIndex.load()));
                setSettingsEntry (2, juce::String (scanOutputIndex.load()));
                ReadWriteIni (1);
            }

            Rec_Sound_Dump (message);
            Internal_UpdInt (updateCode (UPD_SYNTH_ONLINE));
            break;

        default:
            break;
    }
}

void MidiCntrState::Rec_Sound_Dump (const juce::Array<uint8_t>& message)
{
    if (editBank == nullptr)
        return;

    if (message.size() == AutoBank::editBufferDumpSize)
    {
        {
            const juce::ScopedLock lock (programDataLock);
            editBank->PatchImport_Syx (message);
            editBufferReplaced();
        }

        Internal_UpdInt (updateCode (UPD_EDIT_BUFFER_LOADED));
    }
    else if (message.size() == AutoBank::storedProgramDumpSize)
    {
        storeReceivedProgram (message);
    }
}

void MidiCntrState::storeReceivedProgram (const juce::Array<uint8_t>& message)
{
    const int program = message[5];

    if (! AutoBank::isValidSlot (program) || transferRun->takeStoredProgram (program, message))
        return;

    // A single stored program is the synthesizer's memory, not its sound: it
    // fills its slot of the bank the synthesizer is on, while the edit
    // buffer and the selected program stay what the synthesizer plays, so
    // the program display and the panel keep showing one and the same
    // program. The dump names no bank: where the plug-in cannot know the
    // bank (nothing selected yet, a select that may be the synthesizer's
    // own or its echo, a restored state), the program is stored nowhere
    // rather than over a program of another bank.
    const int synthesizerBank = midiPorts != nullptr ? midiPorts->synthesizerBank (midiChannel.load()) : -1;

    if (storeStoredProgram (synthesizerBank, program, message))
        Internal_UpdInt (updateCode (UPD_PROGRAM_STORED));
}

bool MidiCntrState::storeStoredProgram (int bank, int program, const juce::Array<uint8_t>& message)
{
    // With a bank select above 7 the program has no place to go.
    if (! isValidBank (bank) || ! AutoBank::isValidSlot (program) || message.size() != AutoBank::storedProgramDumpSize)
        return false;

    // Bytes 1 to 149 hold the program the way an EditBufferDump does.
    const juce::Array<uint8_t> program149 (message.begin() + 1, AutoBank::editBufferDumpSize);
    const juce::ScopedLock lock (programDataLock);
    banks.getUnchecked (bank)->Import_Syx_U8 (program, program149);
    return true;
}

void MidiCntrState::SEND_HOST_DISPLAY()
{
    if (editBank == nullptr || midiPorts == nullptr)
        return;

    juce::MemoryBlock dump;

    {
        const juce::ScopedLock lock (programDataLock);
        editBank->BankToPatch (hostProgram.load());
        editBufferReplaced();
        dump = editBank->Export_Syx_Patch_Buf_MB (deviceId);
    }

    midiPorts->Send_SYSEX (dump);
    Internal_UpdInt (updateCode (UPD_EDIT_BUFFER_LOADED));
}

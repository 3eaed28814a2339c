#include "engine/MidiCntrState.h"

#include "engine/AtomicFileWriter.h"

#include <cmath>
#include <cstring>

//==============================================================================
MidiCntrState::ListenerList::ListenerList()
{
    current.replace (new Snapshot());
}

MidiCntrState::ListenerList::~ListenerList()
{
    delete current.replace (nullptr);
}

bool MidiCntrState::ListenerList::add (MidiCntrStateListener* listener)
{
    if (listener == nullptr || contains (listener))
        return false;

    auto* next = new Snapshot (*current.get());
    next->add (listener);
    delete current.replace (next);
    return true;
}

void MidiCntrState::ListenerList::remove (MidiCntrStateListener* listener)
{
    if (! contains (listener))
        return;

    auto* next = new Snapshot (*current.get());
    next->removeFirstMatchingValue (listener);
    delete current.replace (next);
}

bool MidiCntrState::ListenerList::contains (MidiCntrStateListener* listener) const
{
    return current.get()->contains (listener);
}

int MidiCntrState::ListenerList::size() const
{
    return current.get()->size();
}

void MidiCntrState::ListenerList::callEach (MidiCntrState& state) const noexcept
{
    current.withTarget ([&state] (const Snapshot& snapshot)
    {
        for (int i = snapshot.size(); --i >= 0;)
            snapshot.getUnchecked (i)->handle_Update (&state);
    });
}

//==============================================================================
juce::File MidiCntrState::getSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getSiblingFile ("QuilloSettings");
}

juce::File MidiCntrState::getSettingsFile() { return getSettingsFolder().getChildFile ("tqplugzel.dat"); }
juce::File MidiCntrState::getPortsFile() { return getSettingsFolder().getChildFile ("tqplports.dat"); }
juce::File MidiCntrState::getBankDataFile() { return getSettingsFolder().getChildFile ("tqquillodata.dat"); }

//==============================================================================
MidiCntrState::MidiCntrState() = default;

MidiCntrState::~MidiCntrState()
{
    // A state that never started holds nothing of the user's: saving it would
    // overwrite the files with empty lists.
    if (! banks.isEmpty())
    {
        ReadWriteIni (1);
        saveBankDataFile();
    }

    // The ports go first, so that no MIDI input arrives while the rest is torn down.
    midiPorts.reset();
    banks.clear();
    editBank.reset();
    handlerComp.reset();
}

void MidiCntrState::InitializeMe()
{
    noteStates.clearQuick();
    noteStates.ensureStorageAllocated (128);  // notes 0 to 127 never make the table grow
    noteStates.insertMultiple (0, 0, 127);

    SetAutoParam();
    ReadWriteIni (0);

    {
        const juce::ScopedLock lock (settingsLock);

        for (int i = 0; i < numUnusedSettingsEntries; ++i)
            settings.add ("0");
    }

    const auto channel = getSettingsEntryValue (41);

    if (channel < 1 || channel > 16)
    {
        midiChannel.store (1);
        setSettingsEntry (41, "1");
    }
    else
    {
        midiChannel.store (channel);
    }

    for (int bank = 0; bank < 8; ++bank)
        banks.add (new AutoBank (bank));

    loadBanks();

    editBank = std::make_unique<AutoBank> (0);
    editBank->Initialize_Bank();

    handlerComp = std::make_unique<HandlerComp>();
    midiPorts = std::make_unique<MIDI_PORTS_Control>();

    ReadWritePorts (0);
    reopenSavedPort (true);
    reopenSavedPort (false);

   #if ! QUILLO_CONTROL_BUILD
    clockSend.store (getSettingsEntryValue (43) == 1);
   #endif

    hostIsLogic = getHostType() == 6 ? 1 : 0;

    if (getSettingsEntryValue (10) != 333)
    {
        const char* latencyDefaults[] = { "333", "0", "0", "0", "0", "0", "0", "402", "0" };

        for (int i = 0; i < 9; ++i)
            setSettingsEntry (10 + i, latencyDefaults[i]);
    }

    latencyRangeId.store (hostIsLogic == 1 ? getSettingsEntryValue (17) : 0);

    const int latencyEntries[] = { 11, 12, 13, 14, 15, 16, 18 };

    for (size_t i = 0; i < latencyValues.size(); ++i)
        latencyValues[i].store (getSettingsEntryValue (latencyEntries[i]));

    numLatencyValues.store ((int) latencyValues.size());
}

void MidiCntrState::loadBanks()
{
    bool loaded = false;
    const auto file = getBankDataFile();

    // The file is recognised by its size alone; its tags are not compared.
    if (file.existsAsFile() && file.getSize() == bankDataFileSize)
    {
        juce::MemoryBlock image;

        if (file.loadFileAsData (image) && (int) image.getSize() == bankDataFileSize)
        {
            for (int bank = 0; bank < numStoredBanks; ++bank)
                banks[bank]->bankData.copyFrom (image.begin() + 14 + bank * bankDataBytes, 0, (size_t) bankDataBytes);

            loaded = true;
        }
    }

    if (! loaded)
        for (int bank = 0; bank < numStoredBanks; ++bank)
            banks[bank]->PreloadFactoryData (0, bank);

    banks[7]->PreloadFactoryData (0, 0);
}

void MidiCntrState::saveBankDataFile()
{
    juce::MemoryBlock image ((size_t) bankDataFileSize, true);
    auto* bytes = static_cast<char*> (image.getData());

    std::memcpy (bytes, bankDataHeadTag, 14);

    for (int bank = 0; bank < numStoredBanks && bank < banks.size(); ++bank)
        image.copyFrom (banks[bank]->bankData.getData(), 14 + bank * bankDataBytes,
                        juce::jmin ((size_t) bankDataBytes, banks[bank]->bankData.getSize()));

    std::memcpy (bytes + bankDataFileSize - 13, bankDataTailTag, 13);

    writeFileAtomically (getBankDataFile(), image.getData(), image.getSize());
}

void MidiCntrState::reopenSavedPort (bool isInput)
{
    const auto savedName = savedPortNames[isInput ? 0 : 1];
    const auto available = midiPorts->getPortLayer().getAvailableDevices (isInput);

    int match = -1;

    if (savedName.length() >= 3)
    {
        for (int i = 0; i < available.size() && match < 0; ++i)
            if (available[i].name == savedName)
                match = i;
    }

    if (isInput && midiPorts->inputIndex.load() >= 0)
        midiPorts->closeDevice (true, midiPorts->inputIndex.load());

    if (match >= 0)
    {
        midiPorts->updateDeviceList (isInput);
        open_Device (isInput, match);
    }
}

//==============================================================================
int MidiCntrState::classifyHost (const juce::String& fullPath, const juce::String& fileName)
{
    struct Rule
    {
        bool testsFullPath;
        const char* text;
        bool caseSensitive;
        int type;
    };

    static constexpr Rule rules[] = {
        { true, "Live 6.", false, 1 },          { true, "Live 7.", false, 2 },
        { true, "Live 8.", false, 3 },          { false, "Live", false, 4 },
        { false, "Adobe Premiere", false, 5 },  { false, "Logic", true, 6 },
        { false, "Pro Tools", false, 9 },       { false, "Cubase 4", false, 14 },
        { false, "Cubase 5", false, 15 },       { false, "Cubase 6", false, 18 },
        { false, "Cubase 7", false, 19 },       { false, "Cubase", false, 17 },
        { true, "Wavelab 7", false, 22 },       { false, "Wavelab", false, 23 },
        { false, "WaveBurner", false, 27 },     { false, "Digital Performer", true, 28 },
        { false, "reaper", false, 11 },         { true, "Studio One", false, 29 },
    };

    for (const auto& rule : rules)
    {
        const auto& subject = rule.testsFullPath ? fullPath : fileName;

        if (rule.caseSensitive ? subject.contains (rule.text) : subject.containsIgnoreCase (rule.text))
            return rule.type;
    }

    return 0;
}

int MidiCntrState::getHostType()
{
    static const int hostType = []
    {
        const auto host = juce::File::getSpecialLocation (juce::File::hostApplicationPath);
        return classifyHost (host.getFullPathName(), host.getFileName());
    }();

    return hostType;
}

//==============================================================================
void MidiCntrState::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();

    if (size < 1)
        return;

    const int status = bytes[0];
    const int kind = status & 0xF0;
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
        // and received stored programs check it).
        selectedBank.store (value);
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
    const int host = patchToHost[patchParam];
    const int stored = juce::jlimit (0, (int) paramMax[host], value);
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
        }
    }

    if (changed)
    {
        invalidateLastControllerBytes();
        Internal_UpdInt (updateCode (UPD_PARAM_VALUE, (uint32_t) patchParam << 8 | ((uint32_t) stored & 0xFF)));
    }

    postParameterChange (patchParam, value, HandlerComp::PostOrigin::synthesizer);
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
        handlerComp->SendParam (host, (float) raw / (float) paramMax[host], HandlerComp::PostOrigin::synthesizer);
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
    MIDIExclRec (completeSysEx);
}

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
        // Inside a SysEx message every byte but the two ends is a 7-bit data byte.
        const uint8_t request[] = { sysExStart, manufacturerByte, familyByte, device, (uint8_t) kind,
                                    (uint8_t) (program & 0x7F), sysExEnd };
        midiPorts->Send_SYSEX (request, (int) sizeof (request));
    }
    else
    {
        const uint8_t header[] = { sysExStart, manufacturerByte, familyByte };
        midiPorts->Send_SYSEX (header, (int) sizeof (header));
    }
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
        }

        invalidateLastControllerBytes();
        Internal_UpdInt (updateCode (UPD_EDIT_BUFFER_LOADED));
    }
    else if (message.size() == AutoBank::storedProgramDumpSize)
    {
        storeReceivedProgram (message);
    }
}

void MidiCntrState::storeReceivedProgram (const juce::Array<uint8_t>& message)
{
    const int bank = selectedBank.load();
    const int program = message[5];

    // With a bank select above 7 the program has no place to go.
    if (! isValidBank (bank) || ! AutoBank::isValidSlot (program))
        return;

    {
        // Bytes 1 to 149 hold the program the way an EditBufferDump does.
        const juce::Array<uint8_t> program149 (message.begin() + 1, AutoBank::editBufferDumpSize);
        const juce::ScopedLock lock (programDataLock);
        banks.getUnchecked (bank)->Import_Syx_U8 (program, program149);
    }

    if (! bankReceiving.load())
    {
        selectedProgram.store (program);
        Internal_UpdInt (updateCode (UPD_PROGRAM_STORED));
        Internal_UpdInt (updateCode (UPD_EDIT_BUFFER_LOADED));
        return;
    }

    if (! transferRunning.load())
        return;

    Internal_UpdInt (updateCode (UPD_BANK_RECEIVE_PROGRESS, (uint32_t) bank << 8 | (uint32_t) program));

    if (program < AutoBank::numSlots - 1)
    {
        Dump_Request (AutoBank::storedProgramRequestCommand, program + 1);
    }
    else if (transferMode.load() == receiveAllBanksMode && bank < lastReceivedBank)
    {
        timedBank.store (bank + 1);
        timedStep.store (0);
        SEND_BANKch (midiChannel.load(), bank + 1);
        Dump_Request (AutoBank::storedProgramRequestCommand, 0);
    }
    else
    {
        Internal_UpdInt (updateCode (UPD_BANK_RECEIVED));
        Internal_UpdInt (updateCode (UPD_BANK_RECEIVE_ENDED));
    }
}

void MidiCntrState::SEND_HOST_DISPLAY()
{
    if (editBank == nullptr || midiPorts == nullptr)
        return;

    juce::MemoryBlock dump;

    {
        const juce::ScopedLock lock (programDataLock);
        editBank->BankToPatch (hostProgram.load());

        // The controller numbers the program assigns to the touch values X, Y, A and G.
        const int touchWords[] = { 83, 87, 91, 94 };

        for (size_t i = 0; i < touchCcNumbers.size(); ++i)
            touchCcNumbers[i].store (editBank->patch[touchWords[i]]);

        dump = editBank->Export_Syx_Patch_Buf_MB (deviceId);
    }

    invalidateLastControllerBytes();
    midiPorts->Send_SYSEX (dump);
    Internal_UpdInt (updateCode (UPD_EDIT_BUFFER_LOADED));
}

//==============================================================================
void MidiCntrState::PARAMETER_CHANGE (int patchParam, int value, bool, bool, bool, bool)
{
    postParameterChange (patchParam, value, HandlerComp::PostOrigin::system);
}

void MidiCntrState::postParameterChange (int patchParam, int value, HandlerComp::PostOrigin origin)
{
    if (patchParam < 0 || patchParam >= AutoBank::recordWords || handlerComp == nullptr)
        return;

    const int host = patchToHost[patchParam];
    handlerComp->SendParam (host, (float) value / (float) paramMax[host], origin);
}

void MidiCntrState::PROGRAM_MESSAGE (int bank, int program, bool sendMidi, bool updateHost, bool, bool)
{
    // A bank select above 7 from the synthesizer or the host names no bank
    // the plug-in holds: nothing is read, and nothing changes.
    if (! isValidBank (bank) || ! AutoBank::isValidSlot (program) || editBank == nullptr)
        return;

    selectedBank.store (bank);
    selectedProgram.store (program);

    {
        const juce::ScopedLock lock (programDataLock);
        auto& editBuffer = editBank->patch;

        if (editBuffer.size() < AutoBank::recordWords)
            editBuffer.resize (AutoBank::recordWords);

        const auto& source = *banks.getUnchecked (bank);

        for (int word = 0; word < AutoBank::recordWords; ++word)
            editBuffer.setUnchecked (word, source.getSlotWord (program, word));
    }

    invalidateLastControllerBytes();
    Internal_UpdInt (updateCode (UPD_EDIT_BUFFER_LOADED));
    SEND_BNPR (midiChannel.load(), bank, program, sendMidi, updateHost);
}

void MidiCntrState::SEND_BNPR (int channel, int bank, int program, bool sendMidi, bool updateHost)
{
    if (updateHost && handlerComp != nullptr)
    {
        // Without sendMidi the selection came from the synthesizer (its own
        // program change), so the host records it without sending it back.
        const auto origin = sendMidi ? HandlerComp::PostOrigin::system : HandlerComp::PostOrigin::synthesizer;
        handlerComp->SendParam (bankHostParameter, (float) bank / (float) paramMax[bankHostParameter], origin);
        handlerComp->SendParam (programHostParameter, (float) program / (float) paramMax[programHostParameter], origin);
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
    selectedBank.store (bank);

    if (midiPorts == nullptr)
        return;

    midiPorts->Send_CC (channel, ControllerMap::bankSelectMsb, 0);
    midiPorts->Send_CC (channel, ControllerMap::bankSelectLsb, bank);
}

void MidiCntrState::invalidateLastControllerBytes() noexcept
{
    if (midiPorts == nullptr)
        return;

    for (auto& byte : midiPorts->lastControllerBytes)
        byte.store (-1);
}

int MidiCntrState::rawFromNormalised (int maximum, float normalisedValue) noexcept
{
    const float product = (float) maximum * normalisedValue;
    const float below = std::floor (product);
    const float fraction = product - below;
    auto raw = (int) below;

    if (fraction > 0.5f || (fraction == 0.5f && (raw & 1) != 0))
        ++raw;

    return raw;
}

//==============================================================================
int MidiCntrState::latencyFor (int rangeId, int rateIndex, const int* values, int numValues) noexcept
{
    if (rangeId <= 99)
        return juce::isPositiveAndBelow (rateIndex, numValues) ? values[rateIndex] : 0;

    if (rangeId == latencyRangeUser)
        return numValues >= 7 ? values[6] : 0;

    if (rangeId >= latencyRangeSmall && rangeId <= latencyRangeLarge)
        return juce::isPositiveAndBelow (rateIndex, 6) ? latencyPresetTables[rangeId - latencyRangeSmall][rateIndex] : 0;

    return 0;
}

int MidiCntrState::getLatencyMs() const noexcept
{
    int values[7] {};
    const int count = juce::jlimit (0, (int) latencyValues.size(), numLatencyValues.load());

    for (int i = 0; i < count; ++i)
        values[i] = latencyValues[(size_t) i].load();

    return latencyFor (latencyRangeId.load(), sampleRateIndex.load(), values, count);
}

void MidiCntrState::SetSyncModes (int rangeId, juce::Array<int> values)
{
    latencyRangeId.store (rangeId);

    // Only the seven values the latency reads are kept; the list announces
    // how many it holds after they are in place, so a reader on another
    // thread never sees a value that is not there yet.
    const int count = juce::jmin (values.size(), (int) latencyValues.size());
    numLatencyValues.store (0);

    for (int i = 0; i < count; ++i)
        latencyValues[(size_t) i].store (values[i]);

    numLatencyValues.store (count);

    setSettingsEntry (10, "333");

    for (int i = 0; i < 6; ++i)
        setSettingsEntry (11 + i, juce::String (values[i]));

    setSettingsEntry (17, juce::String (rangeId));
    setSettingsEntry (18, juce::String (values[6]));
}

//==============================================================================
void MidiCntrState::Internal_UpdInt (uint32_t code) noexcept
{
    // While nobody drains the list it keeps the newest codes: the oldest one
    // makes room. A few rounds are enough; a code that still finds no room
    // (the drain and other producers racing for the same slots) is dropped.
    for (int attempt = 0; attempt < 4 && ! updateCodes.push (code); ++attempt)
    {
        uint32_t oldest;
        updateCodes.pop (oldest);
    }

    listeners.callEach (*this);
}

void MidiCntrState::Internal_NoteOff (int channel, int note) noexcept
{
    if (note < 0 || note > 127)
        return;

    Internal_UpdInt (updateCode (UPD_HOST_NOTE_OFF, ((uint32_t) (channel - 1) & 0x0F) << 14 | (uint32_t) note));
}

void MidiCntrState::Internal_ControlChange (int channel, int controller, int value) noexcept
{
    if (controller < 0 || controller > 127)
        return;

    Internal_UpdInt (updateCode (UPD_HOST_CONTROLLER, ((uint32_t) (channel - 1) & 0x0F) << 14
                                                          | (uint32_t) controller << 7
                                                          | ((uint32_t) value & 0x7F)));
}

namespace
{
template <typename Value>
int moveAll (BoundedMpmcQueue<Value>& queue, juce::Array<Value>& destination)
{
    int taken = 0;
    Value value;

    while (queue.pop (value))
    {
        destination.add (value);
        ++taken;
    }

    return taken;
}
} // namespace

int MidiCntrState::takeUpdateCodes (juce::Array<uint32_t>& codes)
{
    return moveAll (updateCodes, codes);
}

void MidiCntrState::addListener (MidiCntrStateListener* listener)
{
    const juce::ScopedLock lock (stateLock);
    listeners.add (listener);
}

void MidiCntrState::removeListener (MidiCntrStateListener* listener)
{
    const juce::ScopedLock lock (stateLock);
    listeners.remove (listener);
}

void MidiCntrState::queueEditorNotice (uint8_t notice) noexcept
{
    editorNoticeQueue.push (notice);
}

int MidiCntrState::takeEditorNotices (juce::Array<uint8_t>& notices)
{
    return moveAll (editorNoticeQueue, notices);
}

//==============================================================================
void MidiCntrState::open_Device (bool isInput, int index)
{
    midiPorts->openDevice (isInput, index, *this);
}

//==============================================================================
void MidiCntrState::INI_Defaults()
{
    const juce::ScopedLock lock (settingsLock);

    settings.clearQuick();
    settings.add ("3.0.2");
    settings.add ("-1");
    settings.add ("-1");
    settings.add ("100");

    while (settings.size() < numSettingsEntries)
        settings.add (settings.size() == 7 ? "1" : "0");
}

juce::String MidiCntrState::ArrayToString (const juce::StringArray& entries)
{
    juce::String text;

    for (const auto& entry : entries)
        text << "^|" << entry << "|^";

    return text;
}

void MidiCntrState::writeSettingsFile (const juce::StringArray& entries)
{
    juce::MemoryOutputStream content;
    content.writeText (ArrayToString (entries), false, false, "\r\n");
    writeFileAtomically (getSettingsFile(), content.getData(), content.getDataSize());
}

void MidiCntrState::ReadWriteIni (int mode)
{
    const juce::ScopedLock lock (settingsLock);
    const auto file = getSettingsFile();

    if (! file.existsAsFile())
    {
        // A file that vanished while the plug-in ran is written again from the
        // list in memory, which holds the user's channel and latencies; the
        // defaults are only for a first start.
        if (mode == 0 || settings.isEmpty())
            INI_Defaults();

        writeSettingsFile (settings);
        return;
    }

    if (mode == 1)
    {
        writeSettingsFile (settings);
        return;
    }

    if (mode != 0)
        return;

    auto text = file.loadFileAsString();

    if (text.length() < 6)
        text.clear();

    juce::StringArray records;

    for (int from = 0; records.size() < numSettingsEntries;)
    {
        const auto start = text.indexOf (from, "^|");
        const auto end = text.indexOf (from, "|^");

        if (start < 0 || end < 1)
            break;

        records.add (end > start + 2 ? text.substring (start + 2, end) : juce::String());
        from = end + 1;
    }

    if (records.size() >= 3)
    {
        settings = records;
    }
    else
    {
        INI_Defaults();
        settingsReset = true;
    }

    while (settings.size() < numSettingsEntries)
        settings.add ("0");
}

void MidiCntrState::SavePortStrings()
{
    juce::MemoryOutputStream content;

    for (int i = 0; i < 3; ++i)
    {
        const auto name = savedPortNames[i];
        content.write (name.toRawUTF8(), name.getNumBytesAsUTF8());
        content.writeByte ((char) (0x0F + i));
    }

    writeFileAtomically (getPortsFile(), content.getData(), content.getDataSize());
}

void MidiCntrState::ReadWritePorts (int mode)
{
    while (savedPortNames.size() < 3)
        savedPortNames.add ("NONE");

    const auto file = getPortsFile();

    if (! file.existsAsFile() || mode == 1)
    {
        SavePortStrings();
        return;
    }

    if (mode != 0)
        return;

    juce::MemoryBlock content;
    file.loadFileAsData (content);

    if (content.getSize() < 3)
    {
        SavePortStrings();
        return;
    }

    const auto* bytes = static_cast<const uint8_t*> (content.getData());
    const auto size = (int) content.getSize();
    int inputEnd = -1;
    int outputEnd = -1;

    for (int i = 0; i < size; ++i)
    {
        if (bytes[i] == 0x0F)
            inputEnd = i;
        else if (bytes[i] == 0x10)
            outputEnd = i;
    }

    if (inputEnd > 0 && outputEnd > 0)
    {
        savedPortNames.set (0, juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), inputEnd));
        savedPortNames.set (1, outputEnd > inputEnd + 1
                                   ? juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + inputEnd + 1), outputEnd - inputEnd - 1)
                                   : juce::String());
    }
}

juce::String MidiCntrState::getSettingsEntry (int index) const
{
    const juce::ScopedLock lock (settingsLock);
    return settings[index];
}

int MidiCntrState::getSettingsEntryValue (int index) const
{
    return getSettingsEntry (index).getIntValue();
}

void MidiCntrState::setSettingsEntry (int index, const juce::String& text)
{
    const juce::ScopedLock lock (settingsLock);

    if (juce::isPositiveAndBelow (index, settings.size()))
        settings.set (index, text);
    else if (index >= 0)
        settings.add (text);
}

//==============================================================================
juce::String MidiCntrState::hostParameterName (int index)
{
    if (juce::isPositiveAndBelow (index, numSynthHostParameters))
        return synthHostParameters[index].name;

    switch (index)
    {
        case programHostParameter:          return "PROGRAM";
        case firstControllerHostParameter + 1: return "MOD WHEEL";
        case firstControllerHostParameter + 7: return "VOLUME";
        case bankHostParameter:             return "BANK";
        case pitchBendHostParameter:        return "PITCHBEND";
        case channelPressureHostParameter:  return "CHANNELPRESS";
        default: break;
    }

    if (index >= firstControllerHostParameter && index < firstAftertouchHostParameter)
        return "CC# " + juce::String (index - firstControllerHostParameter);

    if (index >= firstAftertouchHostParameter && index < pitchBendHostParameter)
        return "AT# " + juce::String (index - firstAftertouchHostParameter);

    return {};
}

void MidiCntrState::SetAutoParam()
{
    paramMax.clearQuick();
    paramDisplayCode.clearQuick();
    patchToHost.clearQuick();
    paramWord.clearQuick();

    for (int h = 0; h < paramMaxEntries; ++h)
    {
        int16_t maximum = 127;

        if (h < numSynthHostParameters)
            maximum = synthHostParameters[h].maximum;
        else if (h == bankHostParameter)
            maximum = 6;
        else if (h == pitchBendHostParameter)
            maximum = 16383;

        paramMax.add (maximum);
    }

    for (const auto& parameter : synthHostParameters)
        paramDisplayCode.add (parameter.displayCode);

    for (int p = 0; p < parameterMapEntries; ++p)
        patchToHost.add ((uint16_t) (p >= 17 && p <= 516 ? p - 17 : 0));

    for (int h = 0; h < parameterMapEntries; ++h)
        paramWord.add ((uint16_t) (h < 500 ? h + 17 : 0));
}

int MidiCntrState::getSynthParameterRaw (int hostParameterIndex) const
{
    if (! juce::isPositiveAndBelow (hostParameterIndex, numSynthHostParameters) || paramWord.isEmpty())
        return 0;

    const int word = paramWord[hostParameterIndex];

    if (word >= firstTouchPatchParam && word < firstTouchPatchParam + 4)
        return touchValues[(size_t) (word - firstTouchPatchParam)].load();

    if (editBank == nullptr)
        return 0;

    const juce::ScopedLock lock (programDataLock);
    const int value = editBank->patch[word];
    return word >= 17 && word <= 45 ? (value >> 8) & 0xFF : value;
}

int MidiCntrState::sampleRateIndexFor (int sampleRateHz) noexcept
{
    switch (sampleRateHz)
    {
        case 48000:  return 1;
        case 88200:  return 2;
        case 96000:  return 3;
        case 176400: return 4;
        case 192000: return 5;
        default:     return 0;
    }
}

#include "fuzz/FuzzTargets.h"

#include "data/AutoBank.h"
#include "data/FileMan.h"
#include "editor/MainCompBankFile.h"
#include "engine/MidiCntrState.h"
#include "engine/PluginProcessor.h"
#include "engine/StateChunks.h"
#include "support/StoppedClock.h"
#include "support/VirtualMidiPorts.h"

#include <juce_audio_basics/juce_audio_basics.h>
// The framework's own reassembly of a driver's byte stream into messages, as
// its MIDI input threads run it in front of every input callback.
#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

namespace quillo::fuzz
{
void fail (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::fflush (stderr);
    std::abort();
}

namespace
{
// Reads an input front to back; past its end every byte is 0.
class InputBytes
{
public:
    InputBytes (const uint8_t* data, size_t size) : next (data), end (data + size) {}

    bool isEmpty() const noexcept { return next >= end; }
    size_t remaining() const noexcept { return (size_t) (end - next); }
    uint8_t byte() noexcept { return isEmpty() ? 0 : *next++; }

    juce::Array<uint8_t> take (size_t count)
    {
        count = std::min (count, remaining());
        juce::Array<uint8_t> bytes (next, (int) count);
        next += count;
        return bytes;
    }

    juce::Array<uint8_t> rest() { return take (remaining()); }

private:
    const uint8_t* next;
    const uint8_t* end;
};

bool startsWith (const juce::Array<uint8_t>& bytes, const char* tag)
{
    const auto length = std::strlen (tag);
    return (size_t) bytes.size() >= length && std::memcmp (bytes.begin(), tag, length) == 0;
}

//==============================================================================
// The programs of a controller state, kept so that every input starts from
// the same banks and edit buffer.
struct ProgramSnapshot
{
    std::vector<juce::MemoryBlock> banks;
    juce::MemoryBlock editBankData;
    juce::Array<juce::uint16> editBuffer;

    void take (MidiCntrState& state)
    {
        const juce::ScopedLock lock (state.programDataLock);
        banks.clear();

        for (auto* bank : state.banks)
            banks.push_back (bank->bankData);

        editBankData = state.editBank->bankData;
        editBuffer = state.editBank->patch;
    }

    void restore (MidiCntrState& state) const
    {
        const juce::ScopedLock lock (state.programDataLock);

        for (size_t i = 0; i < banks.size(); ++i)
            state.banks[(int) i]->bankData = banks[i];

        state.editBank->bankData = editBankData;
        state.editBank->patch = editBuffer;
    }

    bool matches (MidiCntrState& state) const
    {
        const juce::ScopedLock lock (state.programDataLock);

        for (size_t i = 0; i < banks.size(); ++i)
            if (state.banks[(int) i]->bankData != banks[i])
                return false;

        return state.editBank->bankData == editBankData && state.editBank->patch == editBuffer;
    }
};

void checkProgramShapes (MidiCntrState& state)
{
    const juce::ScopedLock lock (state.programDataLock);
    check (state.banks.size() == 8, "eight banks");

    for (auto* bank : state.banks)
        check (bank->bankData.getSize() == (size_t) AutoBank::bankBytes, "a bank keeps 51,200 bytes");

    check (state.editBank->bankData.getSize() == (size_t) AutoBank::bankBytes, "the host's programs keep 51,200 bytes");
    check (state.editBank->patch.size() == AutoBank::recordWords, "the edit buffer keeps 200 words");
}

// Takes what the state queued for the editor and the host, as the message
// thread does, and checks that every host value is one a host can take.
void drainQueues (MidiCntrState& state)
{
    juce::Array<uint32_t> codes;
    state.takeUpdateCodes (codes);

    juce::Array<float> values;
    juce::Array<int> indices;
    state.handlerComp->takePending (values, indices);

    for (int i = 0; i < values.size(); ++i)
    {
        check (juce::isPositiveAndBelow (indices[i], MidiCntrState::numHostParameters), "a host parameter index in 0 to 314");
        if (! (std::isfinite (values[i]) && values[i] >= 0.0f && values[i] <= 1.0f))
        {
            std::fprintf (stderr, "host parameter %d was given %g\n", indices[i], (double) values[i]);
            fail ("a normalised host value in 0 to 1");
        }
    }

    const juce::ScopedLock lock (state.stateLock);
    state.hostMidiOut.clear();
}

//==============================================================================
// Names a program mark and a serial number in base 32, so that it differs
// from every program the banks start with and from every other so named.
void nameWithSerial (juce::Array<juce::uint16>& record, juce::uint16 mark, uint32_t serial)
{
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    record.set (AutoBank::nameFirstWord, mark);

    for (int k = 1; k < 8; ++k)
        record.set (AutoBank::nameFirstWord + k, (juce::uint16) digits[(serial >> (5 * (k - 1))) & 31]);
}

// Stored program dumps whose programs differ from every program the banks
// start with and from each other (a serial number in the name), so that a
// dump stored where it must not be shows in the slot it overwrote.
class DumpMaker
{
public:
    DumpMaker() { scratch.PreloadFactoryData (0, 0); }

    struct Dump
    {
        juce::MidiMessage message;
        juce::MemoryBlock slot;   // the slot's bytes once the program is stored
    };

    void restart() noexcept { serial = 0; }

    Dump make (int program)
    {
        auto record = scratch.getSlotRecord (0);
        nameWithSerial (record, '~', ++serial);
        scratch.setSlotRecord (1, record);
        const auto dump = scratch.Export_Syx_Bank_Rom_MB (1, program, 0);

        // A StoredProgramDump carries its program where an EditBufferDump
        // does, one byte further on.
        const auto* bytes = static_cast<const uint8_t*> (dump.getData());
        scratch.Import_Syx_U8 (2, juce::Array<uint8_t> (bytes + 1, AutoBank::editBufferDumpSize));

        return { juce::MidiMessage (bytes, (int) dump.getSize()),
                 juce::MemoryBlock (static_cast<const uint8_t*> (scratch.bankData.getData()) + 2 * AutoBank::slotBytes, AutoBank::slotBytes) };
    }

private:
    AutoBank scratch { 0 };
    uint32_t serial = 0;
};

//==============================================================================
// A started controller state whose output is open on a virtual device, the
// synthesizer's MIDI in, and whose input is the fuzz input: every message
// reaches the state through handIn. What the state sends is collected after
// each call into it, in the order it left the output (sentToSynthesizer), so
// that a target can follow the bank selects on the wire as the synthesizer
// would. A stored program may go into the bank of a run, or into a bank the
// synthesizer was put on, by the plug-in's selects or by its own, and into
// no other.
class EngineTarget : public Target, protected juce::MidiInputCallback
{
protected:
    EngineTarget()
    {
        state.InitializeMe();
        pristine.take (state);
        state.transferRun->setClock (&Clock::now);
        state.midiPorts->setEchoClock (&Clock::now);

        toSynthesizer = &ports.devices.addOutput (synthesizerName);
        state.midiPorts->updateDeviceList (false);
        openOutput();
    }

    // Opened afresh for every input, so that nothing an earlier input sent
    // is still awaited as an echo.
    void openOutput()
    {
        for (int i = 0; i < state.midiPorts->outputs.size(); ++i)
            if (state.midiPorts->outputs[i]->name == synthesizerName)
                state.open_Device (false, i);

        check (state.midiPorts->outputOpen.load() && toSynthesizer != nullptr, "the output to the synthesizer opens");
    }

    // The programs and the dialogue's fields as at start-up, with the
    // synthesizer on bank (8 to 15 select none of the eight), which the
    // plug-in selected on it itself when pluginSelected, so that it knows the
    // bank, else not.
    void resetState (int bank, bool pluginSelected = false)
    {
        collect();

        // No answer an earlier input asked for is owed any more.
        Clock::advance (TransferRun::answerBoundMs + 1.0);
        openOutput();
        pristine.restore (state);
        state.sysexBuffer.clearQuick();
        state.parkedWord = 0;
        state.parkedMsb = 0;
        state.selectedBank.store (bank);
        state.selectedProgram.store (0);
        state.hostProgram.store (0);
        state.synthAnswered.store (false);
        state.scanMode.store (false);

        for (auto& number : state.touchCcNumbers)
            number.store (-1);

        dumps.restart();
        banksOfTheInput = 0;
        lastRequestedProgram = -1;
        noteBank (bank);

        state.midiPorts->forgetSynthesizerBank();

        if (pluginSelected)
        {
            state.SEND_BANKch (state.midiChannel.load(), bank);
            collect();
        }
    }

    // The start of every input: the fields of the first byte. Bit 0 starts
    // a bank run on the synthesizer's bank: a receive, or with bit 1 a
    // transmit, of every bank with bit 2. Bit 3 the connection scan is up,
    // bits 4 to 7 the bank selected on the synthesizer.
    void startInput (InputBytes& in)
    {
        const auto flags = in.byte();
        resetState (flags >> 4);
        state.scanMode.store ((flags & 8) != 0);

        if ((flags & 1) != 0)
        {
            static constexpr int modes[] = { TransferRun::receiveOneBank, TransferRun::transmitOneBank,
                                             TransferRun::receiveAllBanks, TransferRun::transmitAllBanks };
            startRun (modes[(flags >> 1) & 3], flags >> 4);
        }
    }

    void finishInput()
    {
        endRun();
        drainQueues (state);
        checkProgramShapes (state);
        check (state.sysexBuffer.isEmpty() || state.sysexBuffer[0] == 0xF0, "the SysEx buffer holds nothing or the start of a message");
        check (juce::isPositiveAndBelow (state.selectedProgram.load(), 128), "the selected program is 0 to 127");

        const juce::ScopedLock lock (state.programDataLock);

        for (int bank = 0; bank < 8; ++bank)
            if ((banksOfTheInput & (1 << bank)) == 0)
                check (state.banks[bank]->bankData == pristine.banks[(size_t) bank], "no bank but a run's or one the synthesizer was on takes a program");
    }

    // As the editor starts a run: true when it started.
    bool startRun (int mode, int bank)
    {
        const int synthesizerBank = state.selectedBank.load();
        const bool started = state.transferRun->startBankTransfer (mode, bank);

        if (started)
        {
            runReturnBank = synthesizerBank;
            bankSelectedDuringRun = false;
            standingSelection = -1;
            lastRequestedProgram = -1;
            const bool ofEveryBank = mode == TransferRun::receiveAllBanks || mode == TransferRun::transmitAllBanks;

            for (int runBank = bank; runBank <= (ofEveryBank ? juce::jmax (bank, (int) MidiCntrState::lastReceivedBank) : bank); ++runBank)
                banksOfTheInput |= 1 << runBank;
        }

        collect();
        return started;
    }

    // After any end: the run is over, the transfer fields are idle, and the
    // plug-in shows the bank the synthesizer had when the run began, unless
    // a bank was selected while it ran: that selection stands.
    void checkRunEnded()
    {
        check (! state.transferRun->isActive(), "the run has ended");
        check (! state.transferRunning.load() && ! state.bankReceiving.load() && state.transferMode.load() == TransferRun::noTransfer
                   && ! state.timedJobActive,
               "an ended run leaves the transfer fields idle");
        check (bankSelectedDuringRun || state.selectedBank.load() == runReturnBank,
               "an ended run selects the bank the synthesizer had when it began");
        check (standingSelection < 0 || state.selectedBank.load() == standingSelection,
               "a bank selected while a run went on stands at its end");
    }

    // The slot of program in each of the eight banks, where a stored
    // program of that number goes.
    std::array<std::array<uint8_t, AutoBank::slotBytes>, 8> slotsOf (int program)
    {
        std::array<std::array<uint8_t, AutoBank::slotBytes>, 8> slots;
        const juce::ScopedLock lock (state.programDataLock);

        for (size_t bank = 0; bank < slots.size(); ++bank)
            std::memcpy (slots[bank].data(), static_cast<const uint8_t*> (state.banks[(int) bank]->bankData.getData()) + program * AutoBank::slotBytes,
                         slots[bank].size());

        return slots;
    }

    // A message from the synthesizer, its own or the echo of one of the
    // plug-in's. What the plug-in takes for a selection of the synthesizer's
    // own (a bank select, or a program change, which selects that program
    // of the bank shown) stands at the end of a run under way, like any
    // other; what it takes for an echo selects nothing.
    void handIn (const juce::MidiMessage& message)
    {
        if (isBankSelect (message))
            noteBank (selectedBankOf (message));

        const bool running = state.transferRun->isActive();
        const auto selections = state.bankSelections.load();
        Clock::advance (wireMs (message.getRawDataSize()));
        state.handleIncomingMidiMessage (nullptr, message);
        collect();

        if (running && state.bankSelections.load() != selections)
            selectionStands (state.selectedBank.load());
    }

    // Someone but the run selected bank while the run went on.
    void selectionStands (int bank)
    {
        bankSelectedDuringRun = true;
        standingSelection = bank;
    }

    // The plug-in may believe the synthesizer on a bank only when it is on it.
    void checkBankBelief (int synthesizerIsOn)
    {
        const int believed = state.midiPorts->synthesizerBank (state.midiChannel.load());
        check (believed < 0 || believed == synthesizerIsOn, "the bank the plug-in believes the synthesizer on is the one it is on");
    }

    // The time a message takes on a MIDI wire: ten bits a byte at 31,250 baud.
    static double wireMs (size_t numBytes) noexcept { return (double) numBytes * 10.0 / 31.25; }

    // When a message from the synthesizer sent now reaches the plug-in.
    static double arrivalMs (int numBytes) noexcept { return Clock::now() + wireMs ((size_t) numBytes); }

    // As the input reads it: a data byte's top bit is dropped.
    static bool isBankSelect (const juce::MidiMessage& message) noexcept
    {
        return message.isController() && message.getRawDataSize() > 1 && (message.getRawData()[1] & 0x7F) == ControllerMap::bankSelectLsb;
    }

    // A missing value byte reads as 0.
    static int selectedBankOf (const juce::MidiMessage& bankSelect) noexcept
    {
        return bankSelect.getRawDataSize() > 2 ? bankSelect.getRawData()[2] & 0x7F : 0;
    }

    static bool isBankSelect (const std::vector<uint8_t>& bytes) noexcept
    {
        return bytes.size() == 3 && (bytes[0] & 0xF0) == 0xB0 && bytes[1] == ControllerMap::bankSelectLsb;
    }

    static bool isStoredProgramRequest (const std::vector<uint8_t>& bytes) noexcept
    {
        return bytes.size() == 7 && bytes[0] == 0xF0 && bytes[4] == AutoBank::storedProgramRequestCommand && bytes[6] == 0xF7;
    }

    // A bank the synthesizer was put on may take a stored program.
    void noteBank (int bank) noexcept
    {
        if (MidiCntrState::isValidBank (bank))
            banksOfTheInput |= 1 << bank;
    }

    // Takes what the state sent, once its output has passed every message on.
    void collect()
    {
        auto* entry = state.midiPorts->outputs[state.midiPorts->outputIndex.load()].get();
        auto* port = entry != nullptr ? entry->output.get() : nullptr;
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;
        size_t bytesSent = 0;

        for (;;)
        {
            for (const auto& message : toSynthesizer->takeReceived())
            {
                sentToSynthesizer (message.bytes);
                bytesSent += message.bytes.size();
            }

            if (port == nullptr || port->getNumWaiting() == 0)
                break;

            check (juce::Time::getMillisecondCounter() < giveUpAt, "the output passes on what the plug-in sends");

            // The next message, or a moment for the port to count the last
            // one it passed on.
            toSynthesizer->waitForMessages (1, 1);
        }

        for (const auto& message : toSynthesizer->takeReceived())
        {
            sentToSynthesizer (message.bytes);
            bytesSent += message.bytes.size();
        }

        // What left during one call was stamped with the time of that call.
        Clock::advance (wireMs (bytesSent));
    }

    // One message that left the output, in the order they left.
    virtual void sentToSynthesizer (const std::vector<uint8_t>& bytes)
    {
        if (isBankSelect (bytes))
            noteBank (bytes[2]);
        else if (isStoredProgramRequest (bytes))
        {
            lastRequestedProgram = bytes[5];
            lastRequestAtMs = Clock::now();
        }
    }

    // The target's time, which the transfer's answers are timed by: it runs
    // on by what crosses either wire and by the run's ticks, never by itself.
    using Clock = quillo::test::StoppedClock;

    static constexpr const char* synthesizerName = "Synthesizer";

    quillo::test::VirtualMidiPortsInPlace ports;
    MidiCntrState state;
    quillo::test::VirtualMidiPorts::OutputDevice* toSynthesizer = nullptr;
    ProgramSnapshot pristine;
    DumpMaker dumps;
    int runReturnBank = 0;
    bool bankSelectedDuringRun = false;
    int standingSelection = -1;        // the newest selection of someone else while the run went on, -1 none

private:
    // The framework's reassembly hands its messages over here.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override { handIn (message); }

    // Ends the run the input left going, as CANCEL does. A receive leaves
    // its last request unanswered; its answer, when it comes within the
    // answer time, belongs to no run and changes no program (later it would
    // be a single stored program like any other).
    void endRun()
    {
        if (! state.transferRun->isActive())
            return;

        state.transferRun->cancel();
        collect();
        checkRunEnded();

        if (lastRequestedProgram < 0 || arrivalMs (AutoBank::storedProgramDumpSize) - lastRequestAtMs > TransferRun::answerBoundMs)
            return;

        const auto before = slotsOf (lastRequestedProgram);
        handIn (dumps.make (lastRequestedProgram).message);
        check (slotsOf (lastRequestedProgram) == before, "the answer to a cancelled receive's request is dropped");
    }

    int banksOfTheInput = 0;         // bit n: bank n may have taken programs
    int lastRequestedProgram = -1;   // of the run under way, as it left the output
    double lastRequestAtMs = 0.0;
};

//==============================================================================
// The synthesizer's MIDI input: a byte stream in packets, as a driver hands
// them over. After the first byte (EngineTarget) and a second one whose set
// bits 0 to 3 assign the touch values X, Y, A, G to controllers 12 to 15,
// every packet is a header byte and up to 63 bytes. Header bits 0 to 5 are the
// length; bit 6 hands the packet over as it is, as a driver that passes
// messages and SysEx fragments unparsed would, else it goes through the
// framework's reassembly of a byte stream (running status, real-time bytes
// inside a message, SysEx across packets); bit 7 lets the message thread
// drain the queues before the next packet.
class SynthMidiInput final : public EngineTarget
{
public:
    void run (const uint8_t* data, size_t size) override
    {
        InputBytes in (data, size);
        startInput (in);

        const auto touch = in.byte();

        for (int i = 0; i < 4; ++i)
            if ((touch & (1 << i)) != 0)
                state.touchCcNumbers[(size_t) i].store (12 + i);

        juce::MidiDataConcatenator concatenator (2048);

        while (! in.isEmpty())
        {
            const auto header = in.byte();
            const auto packet = in.take (header & 0x3F);

            if ((header & 0x40) != 0)
                handOverWhole (packet);
            else if (! packet.isEmpty())
                concatenator.pushMidiData (packet.begin(), packet.size(), 0.0, (juce::MidiInput*) nullptr, static_cast<juce::MidiInputCallback&> (*this));

            if ((header & 0x80) != 0)
                drainQueues (state);
        }

        finishInput();
    }

private:
    // A driver hands over whole channel messages, single real-time bytes,
    // and SysEx as it comes, possibly in fragments.
    void handOverWhole (const juce::Array<uint8_t>& packet)
    {
        if (packet.isEmpty())
            return;

        const auto first = packet[0];
        int length = packet.size();

        if (first >= 0x80 && first != 0xF0 && first != 0xF7)
        {
            length = juce::MidiMessage::getMessageLengthFromFirstByte (first);

            if (packet.size() < length)
                return;
        }

        handIn (juce::MidiMessage (packet.begin(), length));
    }
};

//==============================================================================
// The SysEx dialogue's handlers and the program messages beneath them. After
// the first byte (EngineTarget), a selector byte and the message: selector 0
// is a complete SysEx message from the synthesizer (MIDIExclRec), 1 a program
// message for Rec_Sound_Dump, 2 the codec on a PackedPatch, 3 the imports of
// a dump into the edit buffer and into the slot named by the next byte, 4 the
// packer on 200 little-endian words.
class SysExDialogue final : public EngineTarget
{
public:
    void run (const uint8_t* data, size_t size) override
    {
        InputBytes in (data, size);
        startInput (in);

        switch (in.byte() % 5)
        {
            case 0: receive (in.rest(), true); break;
            case 1: receive (in.rest(), false); break;
            case 2: codecRoundTrip (in.rest()); break;
            case 3: imports (in); break;
            default: packWords (in.rest()); break;
        }

        finishInput();
    }

private:
    void receive (const juce::Array<uint8_t>& message, bool whole)
    {
        if (whole)
            state.MIDIExclRec (message);
        else
            state.Rec_Sound_Dump (message);

        collect();

        // Only an EditBufferDump or a StoredProgramDump changes a program.
        const bool isDump = message.size() == AutoBank::editBufferDumpSize || message.size() == AutoBank::storedProgramDumpSize;
        const bool dumpCommand = ! whole || (message.size() >= 5 && (message[4] == 0x02 || message[4] == 0x03));

        if (! isDump || ! dumpCommand)
            check (pristine.matches (state), "a message that is no program dump leaves every program as it was");
    }

    static void codecRoundTrip (const juce::Array<uint8_t>& packed)
    {
        juce::Array<juce::uint16> record;
        AutoBank::UnPack_Patch_Tarv (packed, record);
        check (record.size() == AutoBank::recordWords, "unpacking gives 200 words");

        const auto repacked = AutoBank::Pack_Patch_Tarv (record);
        checkDataBytes (repacked);

        juce::Array<juce::uint16> again;
        AutoBank::UnPack_Patch_Tarv (juce::Array<uint8_t> (static_cast<const uint8_t*> (repacked.getData()), AutoBank::packedPatchSize), again);

        // Word 73 is always packed as 15; every other word comes back.
        for (int word = 0; word < AutoBank::recordWords; ++word)
            if (word != 73)
                check (again[word] == record[word], "an unpacked program packs and unpacks to itself");
    }

    void imports (InputBytes& in)
    {
        const int slot = in.byte();
        const auto message = in.rest();
        AutoBank bank (0);
        bank.PatchImport_Syx (message);
        bank.Import_Syx_U8 (slot, message);
        bank.Import_Syx_MB (slot, juce::MemoryBlock (message.begin(), (size_t) message.size()));
        check (bank.patch.size() == AutoBank::recordWords, "an import keeps 200 words in the current program");
        check (bank.bankData.getSize() == (size_t) AutoBank::bankBytes, "an import keeps the bank's 51,200 bytes");
    }

    static void packWords (const juce::Array<uint8_t>& bytes)
    {
        juce::Array<juce::uint16> record;

        for (int i = 0; i + 1 < bytes.size(); i += 2)
            record.add ((juce::uint16) (bytes[i] | bytes[i + 1] << 8));

        checkDataBytes (AutoBank::Pack_Patch_Tarv (record));
    }

    static void checkDataBytes (const juce::MemoryBlock& packed)
    {
        check (packed.getSize() == (size_t) AutoBank::packedBlockSize, "the packer gives 145 bytes");

        for (int i = 0; i < AutoBank::packedPatchSize; ++i)
            check (static_cast<const uint8_t*> (packed.getData())[i] < 0x80, "every packed byte is a SysEx data byte");
    }
};

//==============================================================================
// Bank receives and transmits against a model of the synthesizer on the far
// side of the plug-in's output. The model reads what left the output in the
// order it left, when the input lets it: a bank select on its channel puts it
// on that bank (8 and above name none and move nothing); a stored-program
// request is answered from the bank it is on when it reads it, with the
// program it then holds, and its answers leave one by one, the oldest first,
// when the input says; a stored-program dump fills the slot of the bank it is
// on, and an edit-buffer dump its edit buffer. Its memory starts with a
// program in every slot unlike any other and unlike every program of the
// plug-in.
//
// With MIDI echo on, it sends back every message as it reads it, and reads
// what reaches it within moments (EngineTarget::handIn: the plug-in may take
// an echo for a message of the synthesizer's own).
//
// After the first byte (bits 4 to 7 the bank the synthesizer is on, 8 to 15
// none of the eight; bit 2 its echo is on; bit 1 the plug-in selected that
// bank on it itself, so it knows it;
// bit 0 the input ends by letting the run under way go to its end, while
// the host goes on selecting programs of other banks) the input is a list
// of steps, each a byte whose bits 0 to 2 say what happens and a byte n
// that says how:
//   0  the synthesizer answers n + 1 requests, reading on as far as it needs;
//      with bit 3 of the step byte it reads n + 1 messages and answers none
//   1  the musician stores a new program into slot n (0 to 127) of the bank
//      the synthesizer is on and sends it, unasked, once the synthesizer has
//      read all that reached it; left out while a request for that program
//      waits for its answer (one it lost included), since no one could tell
//      the two apart
//   2  CANCEL; with bit 3 of the step byte the host selects bank n mod 8 and
//      the program of the next byte (mod 128), as its BANK and PROGRAM
//      parameters do
//   3  a run starts: bits 0 and 1 of n its mode (receive, receive of every
//      bank, transmit, transmit of every bank), bits 2 to 5 its bank (8 to
//      15 are none)
//   4  the synthesizer selects bank n itself (controller 32; 8 to 127, from
//      another device on its MIDI out, name no bank and move nothing), having
//      read the plug-in's bank selects that reached it: requests and dumps
//      behind them it reads on the new bank; with bit 3 of the step byte it
//      reads all that reached it and moves to bank n mod 8 without a word
//      (bank buttons that transmit nothing, a MIDI out not connected)
//   5  it selects program n; with bit 3 of the step byte it reads all that
//      reached it and is switched off and on: it wakes on bank A with A:001
//      in its edit buffer, says nothing, and the answers it was about to send
//      are lost
//   6  n + 1 ticks of the run's pacing, 100 ms each
//   7  a channel message: status 0x80 + n mod 0x70, its data bytes from the
//      next two (a bank select among them is the synthesizer's own, as in 4)
// The input ends as CANCEL, and the synthesizer then reads and answers what
// is left. Time is the target's own (EngineTarget::Clock): it passes by the
// ticks and by what crosses either wire. The synthesizer answers each
// request within the answer time or never, but for the one a receive waits
// for, which it may answer however late.
//
// What must hold, judged by what crossed the wire both ways and when:
// - a slot of the plug-in holds the program it started with or one the
//   synthesizer sent from the same slot of the same bank;
// - a stored program that answers a request (the oldest of its number
//   still owed, asked for within the answer time, or the one the receive
//   under way waits for; the synthesizer answers in order, so those before
//   it are owed no more), or that repeats an answer within the repeat time,
//   is the run's step, stored into the run's bank alone, or changes no
//   program; the answer to a request of a cancelled run is no step;
// - the plug-in believes the synthesizer on a bank only when it is on it;
//   without echo it knows the bank when the last bank select on either
//   wire was its own and named the bank the synthesizer is on, and with
//   echo whenever the last select on either wire named it once the
//   synthesizer has read every select sent;
// - any other program sent unasked fills its slot of the bank the plug-in
//   believes the synthesizer on, and no slot when it does not know;
// - a transmit sends its banks' programs in order, each the plug-in's program
//   of that slot, and each lands in the bank it was sent for, unless the
//   synthesizer moved itself after the plug-in sent it and before it read it;
// - a run ends only by its last answer, its last tick or CANCEL, and a
//   receive or transmit that ends by itself leaves every slot of its banks
//   alike on both sides, but for those the synthesizer changed in a way the
//   plug-in could not follow; a receive whose every request was answered has
//   ended, with the host selecting all the while, asking for each program
//   once, and once more for each request still owed or in doubt before;
// - the plug-in takes an echo for a selection of the synthesizer's own only
//   once a message of the synthesizer's own with its status came before it,
//   and the echo of a dump stores nothing;
// - after every end the synthesizer is on the bank the plug-in shows,
//   playing the edit buffer the plug-in shows (unless the plug-in then took
//   an echo for a selection of the synthesizer's own), and a selection made
//   while the run went on (the host's, or one the plug-in took for the
//   synthesizer's own) stands.
class BankReceive final : public EngineTarget
{
public:
    BankReceive()
    {
        base.PreloadFactoryData (0, 0);

        for (int i = 0; i < numBanks * AutoBank::numSlots; ++i)
            programs.push_back (newProgram());
    }

    void run (const uint8_t* data, size_t size) override
    {
        InputBytes in (data, size);
        const auto flags = in.byte();
        collect();
        resetModel (flags >> 4);
        echoing = (flags & 4) != 0;
        resetState (flags >> 4, (flags & 2) != 0);

        while (! in.isEmpty() && numDumps < maxDumps)
        {
            const auto step = in.byte();
            const auto n = in.byte();
            readDue();

            switch (step & 7)
            {
                case 0: if ((step & 8) != 0) read (n + 1); else answer (n + 1); break;
                case 1: sendUnasked (n & 0x7F); break;
                case 2: if ((step & 8) != 0) hostSelects (n & 7, in.byte() & 0x7F); else cancel(); break;
                case 3: start (n); break;
                case 4:
                    if ((step & 8) != 0)
                        moveUnheard (n & 7);
                    else
                        handInFromSynthesizer (juce::MidiMessage::controllerEvent (state.midiChannel.load(), ControllerMap::bankSelectLsb, n & 0x7F));
                    break;
                case 5:
                    if ((step & 8) != 0)
                        switchOffAndOn();
                    else
                        handInFromSynthesizer (juce::MidiMessage::programChange (state.midiChannel.load(), n & 0x7F));
                    break;
                case 6: tick (n + 1); break;
                default: sendChannelMessage (n, in); break;
            }
        }

        if ((flags & 1) != 0)
            runToItsEnd();

        cancel();
        readAll();

        while (! outbox.empty())
            answerOne();

        for (int program = 0; program < AutoBank::numSlots; ++program)
            checkOrigins (program);

        finishInput();
    }

private:
    static constexpr int numBanks = 8;

    // Four receives of every bank; it bounds the time an input takes.
    static constexpr int maxDumps = 4096;

    // A program as a dump carries it, and the slot a bank of the plug-in
    // holds once it has taken it.
    struct Program
    {
        std::array<uint8_t, AutoBank::packedPatchSize> packed {};
        std::array<uint8_t, AutoBank::slotBytes> slot {};
    };

    using Packed = std::array<uint8_t, AutoBank::packedPatchSize>;

    // What left the plug-in's output, with what the plug-in knew then.
    struct Sent
    {
        std::vector<uint8_t> bytes;
        double atMs = 0.0;
        bool ownOfItsStatusSince = false;  // a message of the synthesizer's own with its status came before its echo
        int movesKnown = 0;   // the synthesizer's own moves handed to the plug-in before it left
        int run = -1;              // the run under way when it left
        int bank = -1;             // a transmitted dump: the bank it was sent for
        int request = -1;          // a request: its index in requests
    };

    // A request that left, when it left, and when the plug-in had a stored
    // program of its number matched to it (as an answer), 0 before.
    struct Request
    {
        double atMs;
        int program;
        double answeredAtMs = 0.0;
        bool owed = true;
    };

    // An answer the synthesizer has read the request for and not yet sent.
    struct Answer
    {
        int bank;
        int program;
        int held;    // index in programs
        int run;     // the run that asked
        int request; // index in requests
    };

    enum class RunKind { none, receive, transmit };
    enum class Call { other, answer, ticks, cancel };

    //==============================================================================
    Program takeProgram (const uint8_t* packed)
    {
        Program program;
        std::memcpy (program.packed.data(), packed, program.packed.size());

        // Through a dump, as the plug-in takes one.
        juce::Array<uint8_t> dump;
        dump.insertMultiple (0, 0, AutoBank::editBufferDumpSize);
        dump.set (0, 0xF0);
        dump.set (4, AutoBank::editBufferDumpCommand);
        std::memcpy (dump.getRawDataPointer() + AutoBank::dumpPatchOffset, packed, program.packed.size());
        dump.set (AutoBank::editBufferDumpSize - 1, 0xF7);
        scratch.Import_Syx_U8 (0, dump);
        std::memcpy (program.slot.data(), scratch.bankData.getData(), program.slot.size());
        return program;
    }

    // A program unlike every other.
    Program newProgram()
    {
        auto record = base.getSlotRecord (0);
        nameWithSerial (record, '#', ++serial);
        Packed packed;
        AutoBank::packWords (record.getRawDataPointer(), record.size(), packed.data());
        return takeProgram (packed.data());
    }

    int keep (const Program& program)
    {
        programs.push_back (program);
        return (int) programs.size() - 1;
    }

    static Packed packedOf (const uint8_t* slot)
    {
        juce::uint16 words[AutoBank::recordWords];

        for (int word = 0; word < AutoBank::recordWords; ++word)
            words[word] = (juce::uint16) (slot[2 * word] | slot[2 * word + 1] << 8);

        Packed packed;
        AutoBank::packWords (words, AutoBank::recordWords, packed.data());
        return packed;
    }

    const uint8_t* plugInSlot (int bank, int program) const
    {
        return static_cast<const uint8_t*> (state.banks[bank]->bankData.getData()) + program * AutoBank::slotBytes;
    }

    Packed plugInProgram (int bank, int program)
    {
        const juce::ScopedLock lock (state.programDataLock);
        return packedOf (plugInSlot (bank, program));
    }

    Packed plugInEditBuffer()
    {
        const juce::ScopedLock lock (state.programDataLock);
        Packed packed;
        AutoBank::packWords (state.editBank->patch.getRawDataPointer(), state.editBank->patch.size(), packed.data());
        return packed;
    }

    static juce::MidiMessage storedProgramDump (int program, const Program& held)
    {
        uint8_t bytes[AutoBank::storedProgramDumpSize] {};
        bytes[0] = 0xF0;
        bytes[1] = 0x04;
        bytes[2] = 0x01;
        bytes[4] = AutoBank::storedProgramDumpCommand;
        bytes[5] = (uint8_t) program;
        std::memcpy (bytes + 6, held.packed.data(), held.packed.size());
        bytes[AutoBank::storedProgramDumpSize - 1] = 0xF7;
        return juce::MidiMessage (bytes, (int) sizeof (bytes));
    }

    //==============================================================================
    void resetModel (int bank)
    {
        serial = (uint32_t) (numBanks * AutoBank::numSlots);
        programs.resize ((size_t) (numBanks * AutoBank::numSlots));

        for (int b = 0; b < numBanks; ++b)
        {
            for (int program = 0; program < AutoBank::numSlots; ++program)
            {
                memory[(size_t) b][(size_t) program] = b * AutoBank::numSlots + program;
                sentFrom[(size_t) b][(size_t) program].clear();
                mayDiffer[(size_t) b][(size_t) program] = false;
            }
        }

        editBuffer = programs[0].packed;
        unread.clear();
        outbox.clear();

        // A synthesizer the plug-in last saw on none of the eight banks is on
        // one all the same.
        synthesizerBank = MidiCntrState::isValidBank (bank) ? bank : 0;
        lastBankNamed = -1;
        lastSelectWasPlugIns = false;
        movedBy = 0;
        ownMoves = 0;
        movedUnheard = false;
        runStalled = false;

        runKind = RunKind::none;
        runCancelled.clear();
        requests.clear();
        runRequest = -1;
        numDumps = 0;
    }

    void sentToSynthesizer (const std::vector<uint8_t>& bytes) override
    {
        EngineTarget::sentToSynthesizer (bytes);
        Sent sent { bytes, Clock::now(), false, ownMoves, runKind != RunKind::none ? (int) runCancelled.size() - 1 : -1, -1 };

        if (isBankSelect (bytes))
        {
            lastBankNamed = bytes[2];
            lastSelectWasPlugIns = true;
        }

        if (isStoredProgramRequest (bytes))
        {
            sent.request = (int) requests.size();
            requests.push_back ({ Clock::now(), bytes[5] });

            if (runKind == RunKind::receive)
                runRequest = sent.request;
        }

        if (bytes.size() == (size_t) AutoBank::storedProgramDumpSize && bytes[0] == 0xF0 && bytes[4] == AutoBank::storedProgramDumpCommand)
        {
            const int program = bytes[5];
            check (runKind == RunKind::transmit, "the plug-in sends stored programs only while it transmits");
            check (program == nextTransmitted && transmitBank <= lastRunBank, "a transmit sends the programs of its banks in order, each once");
            check (std::memcmp (plugInProgram (transmitBank, program).data(), bytes.data() + 6, AutoBank::packedPatchSize) == 0,
                   "a transmitted dump holds the plug-in's program of its slot");
            sent.bank = transmitBank;

            if (++nextTransmitted == AutoBank::numSlots)
            {
                nextTransmitted = 0;
                ++transmitBank;
            }
        }

        unread.push_back (std::move (sent));
    }

    // The synthesizer reads the oldest message that reached it, and when it
    // echoes, sends it back as it reads it.
    void readOne()
    {
        const auto sent = std::move (unread.front());
        unread.pop_front();
        take (sent);

        if (echoing)
            echoBack (sent);
    }

    void take (const Sent& sent)
    {
        const auto& bytes = sent.bytes;
        const int channel = juce::jlimit (1, 16, state.midiChannel.load());

        if (bytes.size() == 3 && bytes[0] == 0xB0 + channel - 1 && bytes[1] == ControllerMap::bankSelectLsb)
        {
            if (MidiCntrState::isValidBank (bytes[2]))
            {
                synthesizerBank = bytes[2];
                movedBy = 0;
                movedUnheard = false;
            }

            return;
        }

        if (bytes.size() == 2 && bytes[0] == 0xC0 + channel - 1)
        {
            editBuffer = programs[(size_t) memory[(size_t) synthesizerBank][bytes[1] & 0x7F]].packed;
            return;
        }

        if (bytes.size() < 6 || bytes[0] != 0xF0 || bytes[1] != 0x04 || bytes[2] != 0x01 || bytes[3] != 0 || bytes.back() != 0xF7)
            return;

        if (bytes[4] == AutoBank::storedProgramRequestCommand && bytes.size() == 7)
        {
            const int program = bytes[5];
            outbox.push_back ({ synthesizerBank, program, memory[(size_t) synthesizerBank][(size_t) program], sent.run, sent.request });
        }
        else if (bytes[4] == AutoBank::storedProgramDumpCommand && bytes.size() == (size_t) AutoBank::storedProgramDumpSize)
        {
            const int program = bytes[5];

            if (synthesizerBank != sent.bank)
            {
                // Nothing could have told the plug-in in time.
                check (movedBy > sent.movesKnown, "a transmitted program lands in the bank it was sent for");
                mayDiffer[(size_t) sent.bank][(size_t) program] = true;
                mayDiffer[(size_t) synthesizerBank][(size_t) program] = true;
            }

            memory[(size_t) synthesizerBank][(size_t) program] = keep (takeProgram (bytes.data() + 6));
        }
        else if (bytes[4] == AutoBank::editBufferDumpCommand && bytes.size() == (size_t) AutoBank::editBufferDumpSize)
        {
            std::memcpy (editBuffer.data(), bytes.data() + AutoBank::dumpPatchOffset, editBuffer.size());
        }
    }

    void read (int count)
    {
        for (; count > 0 && ! unread.empty(); --count)
            readOne();
    }

    void readAll() { read ((int) unread.size()); }

    // An echoing synthesizer reads what reaches it soon after, within the
    // time the plug-in waits for its echo; messages of the last moments may
    // still wait, so its own moves can come before it reads them.
    void readDue()
    {
        static constexpr double echoesReadWithinMs = 40.0;

        while (echoing && ! unread.empty() && unread.front().atMs <= Clock::now() - echoesReadWithinMs)
            readOne();
    }

    // What it echoes is a message of its MIDI out like any other. The
    // plug-in takes a channel message for the synthesizer's own only once a
    // message of the synthesizer's own with its status came first (it then
    // waits for no echo of that status any more, and one it takes for the
    // synthesizer's own does the same to those after it); a program change
    // or bank select it takes so selects. The echo of a dump, which comes
    // back in order behind whatever the synthesizer sends, stores nothing.
    void echoBack (const Sent& sent)
    {
        const auto& bytes = sent.bytes;

        if (sent.ownOfItsStatusSince)
            ownMessageWithStatus (bytes[0]);

        const bool storedProgram = bytes.size() == (size_t) AutoBank::storedProgramDumpSize && bytes[0] == 0xF0
                                   && bytes[4] == AutoBank::storedProgramDumpCommand;
        const auto slotsBefore = slotsOf (storedProgram ? bytes[5] : 0);
        const auto selections = state.bankSelections.load();
        handIn (juce::MidiMessage (bytes.data(), (int) bytes.size()));

        if (state.bankSelections.load() != selections)
        {
            check (sent.ownOfItsStatusSince, "the plug-in takes an echo for a selection of the synthesizer's own only after a message of its own with that status");
            echoTakenForOwnSelection = true;
        }


        if (storedProgram)
            check (slotsOf (bytes[5]) == slotsBefore, "the echo of a dump the plug-in sent stores nothing");
    }

    // The synthesizer sends a message of its own with this status: the
    // plug-in may take the echoes of that status still to come for its own.
    void ownMessageWithStatus (uint8_t status)
    {
        for (auto& waiting : unread)
            if (! waiting.bytes.empty() && waiting.bytes[0] == status)
                waiting.ownOfItsStatusSince = true;
    }

    // False when there was nothing to answer. The synthesizer answers in
    // order, and each request within the answer time or never (it was busy,
    // or never heard it): only the one a receive waits for may be answered
    // however late, as the plug-in waits for it until CANCEL.
    bool answerOne()
    {
        readDue();

        for (;;)
        {
            while (outbox.empty() && ! unread.empty())
                readOne();

            if (outbox.empty())
                return false;

            const auto answer = outbox.front();
            outbox.pop_front();

            if (answer.request == runRequest
                || arrivalMs (AutoBank::storedProgramDumpSize) - requests[(size_t) answer.request].atMs <= TransferRun::answerBoundMs)
            {
                send (answer.bank, answer.program, answer.held, answer.run >= 0 && runCancelled[(size_t) answer.run]);
                afterCall (Call::answer);
                return true;
            }
        }
    }

    void answer (int count)
    {
        for (; count > 0 && numDumps < maxDumps && answerOne(); --count)
        {
        }
    }

    // Whether a stored program of program arriving now answers a request,
    // as the requests are answered in order: the oldest of its number still
    // owed that was asked for within the answer time, or the one the receive
    // under way waits for (those before it are then owed no more); or it
    // repeats the answer to one within the repeat time. It is then the run's
    // step or dropped; else it is stored as a single program.
    bool takeForAnswer (int program)
    {
        const auto arrival = arrivalMs (AutoBank::storedProgramDumpSize);

        for (size_t r = 0; r < requests.size(); ++r)
        {
            auto& request = requests[r];

            if (request.program != program || ! request.owed
                || ! ((int) r == runRequest || arrival - request.atMs <= TransferRun::answerBoundMs))
                continue;

            for (size_t before = 0; before <= r; ++before)
                requests[before].owed = false;

            request.answeredAtMs = arrival;
            return true;
        }

        for (const auto& request : requests)
            if (request.program == program && ! request.owed && request.answeredAtMs > 0.0
                && arrival - request.answeredAtMs <= TransferRun::repeatBoundMs)
                return true;

        return false;
    }

    // The synthesizer sends the program it holds in slot program of bank.
    // True when the plug-in took it for an answer. A step stores it into the
    // run's bank alone; a dropped one changes no program, and one answering
    // a cancelled run's request is never a step.
    bool send (int bank, int program, int held, bool toCancelledRun)
    {
        ++numDumps;
        sentFrom[(size_t) bank][(size_t) program].push_back (held);
        const bool owed = takeForAnswer (program);
        const auto before = slotsOf (program);
        const auto progressBefore = state.transferRun->getProgress();
        const int runBank = state.timedBank.load();
        handIn (storedProgramDump (program, programs[(size_t) held]));
        checkOrigins (program);

        if (! owed)
            return false;

        const auto progress = state.transferRun->getProgress();
        const bool step = runKind == RunKind::receive && progressBefore.active
                          && (! progress.active || progress.lastBank != progressBefore.lastBank || progress.lastProgram != progressBefore.lastProgram);
        check (! (step && toCancelledRun), "the answer to a cancelled run's request is no step of a run");
        const auto after = slotsOf (program);

        for (int b = 0; b < numBanks; ++b)
            if (! (step && b == runBank) && after[(size_t) b] != before[(size_t) b])
            {
                std::fprintf (stderr, "bank %d program %d\n", b, program);
                fail ("a stored program that answers a request is the run's step or changes no program");
            }

        return true;
    }

    void sendUnasked (int program)
    {
        readAll();

        for (const auto& waiting : outbox)
            if (waiting.program == program)
                return;

        // Nor while a receive still waits for the answer that was lost.
        if (runStalled && runRequest >= 0 && requests[(size_t) runRequest].program == program)
            return;

        const int held = keep (newProgram());
        memory[(size_t) synthesizerBank][(size_t) program] = held;

        // The plug-in stores it into the bank it believes the synthesizer on,
        // which must be right, and nowhere when it does not know. Without an
        // echo, it knows the bank when the last bank select on either wire
        // was its own and named the bank the synthesizer is on (an echo of
        // a select it has since replaced may be the synthesizer's own, and
        // makes it forget); with echo, once the synthesizer has read them
        // all, the last select on either wire tells.
        if (! movedUnheard)
            checkBankBelief (synthesizerBank);

        const int believed = state.midiPorts->synthesizerBank (state.midiChannel.load());

        if (! movedUnheard && lastBankNamed == synthesizerBank && (echoing || lastSelectWasPlugIns))
            check (believed == synthesizerBank, "the plug-in knows the bank the wire shows the synthesizer on");

        const int into = believed;

        if (into != synthesizerBank && MidiCntrState::isValidBank (into))
        {
            noteBank (into);
            sentFrom[(size_t) into][(size_t) program].push_back (held);
            mayDiffer[(size_t) into][(size_t) program] = true;
        }

        const auto slotsBefore = slotsOf (program);

        // Taken for an answer, it is dropped: the plug-in knowingly keeps
        // what it had.
        if (send (synthesizerBank, program, held, false) || into != synthesizerBank)
        {
            mayDiffer[(size_t) synthesizerBank][(size_t) program] = true;
        }
        else
        {
            const juce::ScopedLock lock (state.programDataLock);
            check (std::memcmp (plugInSlot (synthesizerBank, program), programs[(size_t) held].slot.data(), AutoBank::slotBytes) == 0,
                   "a program sent unasked fills its slot of the synthesizer's bank");
        }

        if (into < 0)
            check (slotsOf (program) == slotsBefore, "a program of a bank the plug-in cannot know is stored nowhere");

        afterCall (Call::other);
    }

    // The synthesizer moves to bank, having read all that reached it, and
    // says nothing: what the plug-in believes of its bank may be wrong until
    // the next select on either wire. (Between a step's select and the step
    // itself, 2 ms on the wire, nothing could tell the plug-in.)
    void moveUnheard (int bank)
    {
        readAll();
        synthesizerBank = bank;
        movedBy = ++ownMoves;
        movedUnheard = true;
        afterCall (Call::other);
    }

    // Switched off and on: it loses what it was about to send, and wakes on
    // bank A with A:001 in its edit buffer, without a word. A receive waiting
    // for a lost answer waits until CANCEL.
    void switchOffAndOn()
    {
        readAll();

        for (const auto& lost : outbox)
            runStalled = runStalled || lost.request == runRequest;

        outbox.clear();
        synthesizerBank = 0;
        editBuffer = programs[(size_t) memory[0][0]].packed;
        movedBy = ++ownMoves;
        movedUnheard = true;
        afterCall (Call::other);
    }

    void readUpToTheLastSelect()
    {
        int lastSelect = -1;

        for (int i = 0; i < (int) unread.size(); ++i)
            if (isBankSelect (unread[(size_t) i].bytes))
                lastSelect = i;

        read (lastSelect + 1);
    }

    // A message from the synthesizer's MIDI out that is not a dump.
    void handInFromSynthesizer (const juce::MidiMessage& message)
    {
        if (isBankSelect (message))
        {
            const int bank = selectedBankOf (message);
            readUpToTheLastSelect();

            if (MidiCntrState::isValidBank (bank))
            {
                synthesizerBank = bank;
                movedBy = ++ownMoves;
                movedUnheard = false;
            }

            lastBankNamed = bank;
            lastSelectWasPlugIns = false;
        }
        else if (message.isProgramChange())
        {
            editBuffer = programs[(size_t) memory[(size_t) synthesizerBank][(size_t) message.getProgramChangeNumber()]].packed;
        }

        if (message.getRawDataSize() > 0)
            ownMessageWithStatus (message.getRawData()[0]);

        handIn (message);
        afterCall (Call::other);
    }

    void sendChannelMessage (int n, InputBytes& in)
    {
        const uint8_t bytes[] = { (uint8_t) (0x80 + n % 0x70), (uint8_t) (in.byte() & 0x7F), (uint8_t) (in.byte() & 0x7F) };
        handInFromSynthesizer (juce::MidiMessage (bytes, juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0])));
    }

    void start (int n)
    {
        static constexpr int modes[] = { TransferRun::receiveOneBank, TransferRun::receiveAllBanks,
                                         TransferRun::transmitOneBank, TransferRun::transmitAllBanks };
        const int mode = modes[n & 3];
        const int bank = (n >> 2) & 15;
        const int shownBank = state.selectedBank.load();

        if (runKind != RunKind::none || ! MidiCntrState::isValidBank (bank))
        {
            check (! startRun (mode, bank), "a run does not start while another runs, nor for a bank outside A to H");
            check (state.selectedBank.load() == shownBank, "a run that does not start selects nothing");
            afterCall (Call::other);
            return;
        }

        const bool ofEveryBank = mode == TransferRun::receiveAllBanks || mode == TransferRun::transmitAllBanks;
        runKind = mode == TransferRun::transmitOneBank || mode == TransferRun::transmitAllBanks ? RunKind::transmit : RunKind::receive;
        runStalled = false;
        runCancelled.push_back (false);
        firstRunBank = transmitBank = bank;
        lastRunBank = ofEveryBank ? juce::jmax (bank, (int) MidiCntrState::lastReceivedBank) : bank;
        nextTransmitted = 0;

        check (startRun (mode, bank), "a run starts when none runs");
        afterCall (Call::other);
    }

    void cancel()
    {
        const int shownBank = state.selectedBank.load();
        const bool running = runKind != RunKind::none;

        if (running)
            runCancelled.back() = true;

        state.transferRun->cancel();
        collect();

        if (! running)
            check (state.selectedBank.load() == shownBank, "CANCEL with no run selects nothing");

        afterCall (Call::cancel);
    }

    // The host selects program of bank, as its BANK and PROGRAM parameters
    // do on the message thread: the selection is sent at once, and stands at
    // the end of a run under way.
    void hostSelects (int bank, int program)
    {
        const bool running = state.transferRun->isActive();
        state.PROGRAM_MESSAGE (bank, program, true, false);
        collect();
        check (state.selectedBank.load() == bank && state.selectedProgram.load() == program, "the host's selection is shown");

        if (running)
            selectionStands (bank);

        afterCall (Call::other);
    }

    // Each tick's sends are taken as they leave, so that they are stamped
    // with that tick's time.
    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            readDue();
            Clock::advance (TransferRun::transmitTickMs);
            readDue();
            state.transferRun->timerCallback();
            collect();
        }

        afterCall (Call::ticks);
    }

    // Lets the run under way go to its end: the synthesizer answers every
    // request, or the ticks go on, while the host goes on selecting
    // programs of other banks between the answers.
    void runToItsEnd()
    {
        if (runKind == RunKind::receive && ! runStalled)
        {
            // Each request still owed may cost one request more, when its
            // answer names the program waited for.
            const auto requestsBefore = requests.size();
            const auto owedBefore = (size_t) std::count_if (requests.begin(), requests.end(), [] (const Request& r) { return r.owed; });
            int steps = 0;

            for (int bound = 2 * numBanks * AutoBank::numSlots + (int) (unread.size() + outbox.size()); runKind != RunKind::none && bound > 0; --bound)
            {
                const auto before = state.transferRun->getProgress();
                const int runBank = state.timedBank.load();
                hostSelects ((runBank + 1 + bound % (numBanks - 1)) % numBanks, (bound * 37) % AutoBank::numSlots);
                check (answerOne(), "a receive whose every request was answered has ended");
                const auto after = state.transferRun->getProgress();
                steps += ! after.active || after.lastBank != before.lastBank || after.lastProgram != before.lastProgram ? 1 : 0;
            }

            check (requests.size() - requestsBefore <= (size_t) steps + owedBefore + 1, "a receive asks for each program once, and once more for each answer in doubt");
        }        else if (runKind == RunKind::transmit)
        {
            tick (numBanks * AutoBank::numSlots + 1);
        }

        check (runKind == RunKind::none || runStalled, "a run the synthesizer answers to its end, or the ticks pace to its end, ends");
    }

    // After every call into the plug-in: whether the run under way ended, and how.
    void afterCall (Call call)
    {
        const bool active = state.transferRun->isActive();

        if (runKind == RunKind::none || active)
        {
            check (active == (runKind != RunKind::none), "a run is under way from its start to its end");
            return;
        }

        const bool byItself = (call == Call::answer && runKind == RunKind::receive) || (call == Call::ticks && runKind == RunKind::transmit);
        check (call == Call::cancel || byItself, "a run ends only by its last answer, its last tick or CANCEL");
        runKind = RunKind::none;
        runRequest = -1;
        checkRunEnded();

        // What the plug-in makes of the echoes may send nothing more; a few
        // rounds bound it all the same.
        echoTakenForOwnSelection = false;

        for (int round = 0; round < 4 && ! unread.empty(); ++round)
            readAll();

        if (! movedUnheard)
            checkBankBelief (synthesizerBank);

        if (byItself)
        {
            for (int bank = firstRunBank; bank <= lastRunBank; ++bank)
            {
                for (int program = 0; program < AutoBank::numSlots; ++program)
                {
                    if (! mayDiffer[(size_t) bank][(size_t) program]
                        && plugInProgram (bank, program) != programs[(size_t) memory[(size_t) bank][(size_t) program]].packed)
                    {
                        std::fprintf (stderr, "bank %d program %d\n", bank, program);
                        fail ("a receive or transmit that ends by itself leaves its banks alike on both sides");
                    }
                }
            }
        }

        const int shownBank = state.selectedBank.load();
        check (! MidiCntrState::isValidBank (shownBank) || synthesizerBank == shownBank, "an ended run leaves the synthesizer on the bank the plug-in shows");
        check (echoTakenForOwnSelection || editBuffer == plugInEditBuffer(),
               "an ended run leaves the synthesizer playing the edit buffer the plug-in shows");
    }

    // Each bank's slot of program holds the program the plug-in started
    // with or one the synthesizer sent from that slot of that bank.
    void checkOrigins (int program)
    {
        const juce::ScopedLock lock (state.programDataLock);

        for (int bank = 0; bank < numBanks; ++bank)
        {
            const auto* slot = plugInSlot (bank, program);

            if (std::memcmp (slot, static_cast<const uint8_t*> (pristine.banks[(size_t) bank].getData()) + program * AutoBank::slotBytes, AutoBank::slotBytes) == 0)
                continue;

            bool sentFromThere = false;

            for (const int held : sentFrom[(size_t) bank][(size_t) program])
                sentFromThere = sentFromThere || std::memcmp (slot, programs[(size_t) held].slot.data(), AutoBank::slotBytes) == 0;

            if (! sentFromThere)
            {
                std::fprintf (stderr, "bank %d program %d\n", bank, program);
                fail ("a slot holds the program it started with or one the synthesizer sent from that slot of that bank");
            }
        }
    }

    AutoBank base { 0 };
    AutoBank scratch { 0 };
    uint32_t serial = 0;
    std::vector<Program> programs;     // every program the synthesizer held during the input; the first are its memory's start

    // The synthesizer.
    std::array<std::array<int, AutoBank::numSlots>, numBanks> memory {};   // indices in programs
    Packed editBuffer {};
    int synthesizerBank = 0;
    int movedBy = 0;                   // 0 when a bank select of the plug-in's put it there, else the number of its own move
    bool movedUnheard = false;         // it moved without a word since the last select on either wire
    bool runStalled = false;           // the answer the receive under way waits for was lost
    int ownMoves = 0;
    std::deque<Sent> unread;           // what reached it and it has not read yet, the oldest first
    std::deque<Answer> outbox;         // the answers it has yet to send, the oldest first

    bool echoing = false;              // it sends back all it reads, as it reads it
    bool echoTakenForOwnSelection = false;  // since the last run ended

    // What crossed the wires.
    int lastBankNamed = -1;            // by the last bank select on either wire, in the order the plug-in met them; -1 none yet
    bool lastSelectWasPlugIns = false; // that select left the plug-in's output
    std::array<std::array<std::vector<int>, AutoBank::numSlots>, numBanks> sentFrom;   // by slot, what the synthesizer sent from it
    std::array<std::array<bool, AutoBank::numSlots>, numBanks> mayDiffer {};          // the slots the plug-in could not follow
    int numDumps = 0;

    // The runs the input started; the last is the one under way, if any.
    RunKind runKind = RunKind::none;
    std::vector<bool> runCancelled;
    std::vector<Request> requests;     // every request that left, in order
    int runRequest = -1;               // the last request of the receive under way, which it waits for
    int firstRunBank = 0;
    int lastRunBank = 0;
    int transmitBank = 0;              // the bank and program the transmit under way sends next
    int nextTransmitted = 0;
};

//==============================================================================
// The files a user picks: a selector byte, then the file's bytes. Selector 0
// is a program file, 1 a bank file, 2 either of them read from disk.
class ProgramFiles final : public Target
{
public:
    void run (const uint8_t* data, size_t size) override
    {
        InputBytes in (data, size);
        const auto selector = in.byte() % 3;
        auto bytes = in.rest();

        if (selector == 2)
        {
            const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fuzz input.tqp");
            check (file.replaceWithData (bytes.begin(), (size_t) bytes.size()), "the input file is written");
            const auto read = fileMan.OpenFileI (file);
            check (read == bytes, "a file reads back whole");
            readProgramFile (read);
            readBankFile (read);
            return;
        }

        if (selector == 0)
            readProgramFile (bytes);
        else
            readBankFile (bytes);
    }

private:
    static void readProgramFile (const juce::Array<uint8_t>& bytes)
    {
        const auto message = FileMan::findProgramMessage (bytes);

        if (message.isEmpty())
            return;

        check (message.size() == AutoBank::editBufferDumpSize && message[0] == 0xF0 && message.getLast() == 0xF7,
               "a program file gives one 149-byte F0 to F7 span");

        AutoBank bank (0);
        bank.PatchImport_Syx (message);
        bank.Import_Syx_U8 (0, message);
        check (bank.patch.size() == AutoBank::recordWords, "a loaded program has 200 words");
    }

    static void readBankFile (const juce::Array<uint8_t>& bytes)
    {
        AutoBank bank (1);
        bank.PreloadFactoryData (0, 1);
        const auto before = bank.bankData;

        if (! BankFile::read (bytes, bank))
        {
            check (bank.bankData == before, "a refused bank file leaves the bank as it was");
            return;
        }

        check (bytes.size() == BankFile::fileSize, "only a 19,072-byte bank file is read");

        // What was read saves to a file that reads back to the same file
        // (word 73 is always saved as 15, so the first save may change it).
        const auto saved = BankFile::build (bank);
        check (saved.size() == BankFile::fileSize, "a saved bank file has 19,072 bytes");

        AutoBank again (1);
        check (BankFile::read (saved, again) && BankFile::build (again) == saved, "a saved bank reads back to the same file");
    }

    FileMan fileMan;
};

//==============================================================================
// The files the plug-in keeps beside each other in the settings folder. A
// selector byte, then: 0 the settings file, 1 the ports file, 2 a whole
// start-up: two length bytes (little-endian) and the settings file, two more
// and the ports file, then the bank data file; with selector bit 2 set the
// bank data bytes are repeated to the file's own size, so that they are
// loaded. Selector bit 3 leaves the first file missing, bit 4 the second.
class SettingsFiles final : public Target
{
public:
    void run (const uint8_t* data, size_t size) override
    {
        InputBytes in (data, size);
        const auto selector = in.byte();
        MidiCntrState::getSettingsFolder().deleteRecursively();

        switch (selector & 3)
        {
            case 0: readSettings (in.rest(), (selector & 8) != 0); break;
            case 1: readPorts (in.rest(), (selector & 8) != 0); break;
            default: startUp (in, selector); break;
        }
    }

private:
    static void write (const juce::File& file, const juce::Array<uint8_t>& bytes, bool missing)
    {
        if (missing)
            return;

        file.getParentDirectory().createDirectory();
        check (file.replaceWithData (bytes.begin(), (size_t) bytes.size()), "the input file is written");
    }

    void readSettings (const juce::Array<uint8_t>& bytes, bool missing)
    {
        write (MidiCntrState::getSettingsFile(), bytes, missing);
        reader.settings.clear();
        reader.settingsReset = false;
        reader.ReadWriteIni (0);
        check (reader.settings.size() == MidiCntrState::numSettingsEntries, "the settings read are 60 entries");
    }

    void readPorts (const juce::Array<uint8_t>& bytes, bool missing)
    {
        write (MidiCntrState::getPortsFile(), bytes, missing);
        reader.savedPortNames = juce::StringArray { "NONE", "NONE", "NONE" };
        reader.ReadWritePorts (0);
        check (reader.savedPortNames.size() >= 3, "three port names");
    }

    static void startUp (InputBytes& in, uint8_t selector)
    {
        const auto takeFile = [&in]
        {
            const auto low = in.byte();
            const auto high = in.byte();
            return in.take ((size_t) (low | high << 8));
        };

        write (MidiCntrState::getSettingsFile(), takeFile(), (selector & 8) != 0);
        write (MidiCntrState::getPortsFile(), takeFile(), (selector & 16) != 0);

        auto bankData = in.rest();

        if ((selector & 4) != 0 && ! bankData.isEmpty())
        {
            juce::Array<uint8_t> tiled;

            while (tiled.size() < MidiCntrState::bankDataFileSize)
                tiled.addArray (bankData, 0, juce::jmin (bankData.size(), MidiCntrState::bankDataFileSize - tiled.size()));

            bankData = tiled;
        }

        write (MidiCntrState::getBankDataFile(), bankData, false);

        quillo::test::VirtualMidiPortsInPlace ports;
        MidiCntrState state;
        state.InitializeMe();

        checkProgramShapes (state);
        check (state.settings.size() >= MidiCntrState::numSettingsEntries + MidiCntrState::numUnusedSettingsEntries, "92 settings entries after start-up");
        check (state.midiChannel.load() >= 1 && state.midiChannel.load() <= 16, "a MIDI channel of 1 to 16");
        check (state.getSettingsEntryValue (41) == state.midiChannel.load(), "entry 41 holds the MIDI channel");
        check (state.numLatencyValues.load() == 7, "seven latency values");
        check (state.savedPortNames.size() >= 3, "three port names");
        check (state.midiPorts->inputIndex.load() < 0 && state.midiPorts->outputIndex.load() < 0, "no port opens without a device");
    }

    MidiCntrState reader;   // never started: only its file readers run
};

//==============================================================================
// What the host reads of a processor besides its programs: the current
// program, the synthesizer's selection, and host parameters 52 to 314 (the
// touch values and every value the edit buffer does not hold).
struct HostValues
{
    int hostProgram = 0;
    int selectedBank = 0;
    int selectedProgram = 0;
    std::array<float, RecallTail::numValues> values {};   // by host parameter - RecallTail::firstValueParameter

    static HostValues of (QuilloAudioProcessor& processor)
    {
        auto& state = processor.midiCntrState;
        HostValues read;
        read.hostProgram = processor.getCurrentProgram();
        read.selectedBank = state.selectedBank.load();
        read.selectedProgram = state.selectedProgram.load();

        for (size_t i = 0; i < read.values.size(); ++i)
            read.values[i] = processor.getParameter (RecallTail::firstValueParameter + (int) i);

        return read;
    }

    bool operator== (const HostValues& other) const
    {
        return hostProgram == other.hostProgram && selectedBank == other.selectedBank && selectedProgram == other.selectedProgram
               && values == other.values;
    }
};

// The state a host hands back: a selector byte, then the chunk. Selector bit
// 7 makes it the current program's chunk, else the plug-in's; bits 0 to 6
// are the host's current program.
//
// A chunk of ours is restored whole: a plug-in chunk's 128 programs become
// the host's programs, and with the recall block after them its edit buffer,
// its current program and selection (when they name one of the programs and
// banks) and its host values (within their ranges) are what the host reads
// back; a program chunk's program fills the current program's slot and the
// edit buffer. Nothing else changes, and a chunk that is not ours, or too
// short to hold what its tag promises, changes nothing at all.
class HostState final : public Target
{
public:
    HostState()
    {
        processor = std::make_unique<QuilloAudioProcessor>();
        initial.take (processor->midiCntrState);
        initialValues = HostValues::of (*processor);
        initialControllerValues = copyOf (processor->controllerValues);

        for (size_t i = 0; i < initialTouchValues.size(); ++i)
            initialTouchValues[i] = processor->midiCntrState.touchValues[i].load();
    }

    void run (const uint8_t* data, size_t size) override
    {
        auto& state = processor->midiCntrState;
        putBackInitialState();

        InputBytes in (data, size);
        const auto selector = in.byte();
        const auto chunk = in.rest();
        const bool programChunk = (selector & 0x80) != 0;
        processor->setCurrentProgram (selector & 0x7F);
        ProgramSnapshot before;
        before.take (state);
        const auto valuesBefore = HostValues::of (*processor);

        if (programChunk)
            processor->setCurrentProgramStateInformation (chunk.begin(), chunk.size());
        else
            processor->setStateInformation (chunk.begin(), chunk.size());

        checkProgramShapes (state);
        const auto& format = programChunk ? programStateChunk : bankStateChunk;

        if (! startsWith (chunk, format.tag) || chunk.size() < format.size())
        {
            check (before.matches (state), "a chunk that is not ours, or too short for its tag, leaves every program as it was");
            check (HostValues::of (*processor) == valuesBefore, "a chunk that is not ours, or too short for its tag, leaves every host value as it was");
        }
        else if (programChunk)
        {
            checkProgramRestored (chunk.begin() + format.payloadOffset(), before, valuesBefore);
        }
        else
        {
            checkBankRestored (chunk, before, valuesBefore);
        }

        // What the host saves now, it restores to the same.
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        juce::MemoryBlock savedAgain;
        processor->getStateInformation (savedAgain);
        check (saved == savedAgain, "a saved state restores to itself");

        juce::MemoryBlock program;
        processor->getCurrentProgramStateInformation (program);
        processor->setCurrentProgramStateInformation (program.getData(), (int) program.getSize());
        juce::MemoryBlock programAgain;
        processor->getCurrentProgramStateInformation (programAgain);
        check (program == programAgain, "a saved program restores to itself");

        drainQueues (state);
    }

private:
    using ControllerValues = std::array<int32_t, std::tuple_size_v<decltype (QuilloAudioProcessor::controllerValues)>>;

    static ControllerValues copyOf (const decltype (QuilloAudioProcessor::controllerValues)& values)
    {
        ControllerValues copy;

        for (size_t i = 0; i < copy.size(); ++i)
            copy[i] = values[i].load();

        return copy;
    }

    // An input starts from the processor as it was made, whatever an
    // earlier one restored.
    void putBackInitialState()
    {
        auto& state = processor->midiCntrState;
        initial.restore (state);
        state.selectedBank.store (initialValues.selectedBank);
        state.selectedProgram.store (initialValues.selectedProgram);

        for (size_t i = 0; i < state.touchValues.size(); ++i)
            state.touchValues[i].store (initialTouchValues[i]);

        for (size_t i = 0; i < initialControllerValues.size(); ++i)
            processor->controllerValues[i].store (initialControllerValues[i]);
    }

    static bool slotHolds (const AutoBank& bank, int slot, const uint8_t* record)
    {
        return std::memcmp (static_cast<const uint8_t*> (bank.bankData.getData()) + slot * AutoBank::slotBytes, record,
                            (size_t) AutoBank::slotBytes) == 0;
    }

    static bool editBufferHolds (const AutoBank& bank, const uint8_t* record)
    {
        for (int word = 0; word < AutoBank::recordWords; ++word)
            if (bank.patch[word] != (juce::uint16) (record[2 * word] | record[2 * word + 1] << 8))
                return false;

        return true;
    }

    void checkBanksAsBefore (const ProgramSnapshot& before)
    {
        const juce::ScopedLock lock (processor->midiCntrState.programDataLock);

        for (size_t bank = 0; bank < before.banks.size(); ++bank)
            check (processor->midiCntrState.banks[(int) bank]->bankData == before.banks[bank], "a restored chunk leaves the eight banks as they were");
    }

    void checkProgramRestored (const uint8_t* record, const ProgramSnapshot& before, const HostValues& valuesBefore)
    {
        auto& state = processor->midiCntrState;
        checkBanksAsBefore (before);
        check (HostValues::of (*processor) == valuesBefore, "a program chunk keeps the current program, the selection and the host values");

        const juce::ScopedLock lock (state.programDataLock);
        const auto& hostPrograms = *state.editBank;
        const int current = valuesBefore.hostProgram;

        for (int slot = 0; slot < AutoBank::numSlots; ++slot)
        {
            if (slot == current)
                check (slotHolds (hostPrograms, slot, record), "a program chunk's program fills the current program's slot");
            else
                check (slotHolds (hostPrograms, slot, static_cast<const uint8_t*> (before.editBankData.getData()) + slot * AutoBank::slotBytes),
                       "a program chunk leaves every other host program as it was");
        }

        check (editBufferHolds (hostPrograms, record), "a program chunk's program becomes the edit buffer");
    }

    void checkBankRestored (const juce::Array<uint8_t>& chunk, const ProgramSnapshot& before, const HostValues& valuesBefore)
    {
        auto& state = processor->midiCntrState;
        checkBanksAsBefore (before);

        {
            const juce::ScopedLock lock (state.programDataLock);
            const auto* programs = chunk.begin() + bankStateChunk.payloadOffset();

            for (int slot = 0; slot < AutoBank::numSlots; ++slot)
                check (slotHolds (*state.editBank, slot, programs + slot * AutoBank::slotBytes), "each of the chunk's 128 programs becomes that host program");
        }

        const auto tail = RecallTail::readFrom (chunk.begin(), chunk.size());

        if (! tail.has_value())
        {
            const juce::ScopedLock lock (state.programDataLock);
            check (state.editBank->patch == before.editBuffer, "a chunk without the recall block keeps the edit buffer");
            check (HostValues::of (*processor) == valuesBefore, "a chunk without the recall block keeps the current program, the selection and the host values");
            return;
        }

        const auto values = HostValues::of (*processor);
        const bool selectionValid = MidiCntrState::isValidBank (tail->selectedBank) && AutoBank::isValidSlot (tail->selectedProgram);
        check (values.hostProgram == (AutoBank::isValidSlot (tail->hostProgram) ? tail->hostProgram : valuesBefore.hostProgram),
               "the recall block's current program is restored when it names one of the 128");
        check (values.selectedBank == (selectionValid ? tail->selectedBank : valuesBefore.selectedBank)
                   && values.selectedProgram == (selectionValid ? tail->selectedProgram : valuesBefore.selectedProgram),
               "the recall block's selection is restored when it names a bank and a program");

        for (int i = 0; i < RecallTail::numValues; ++i)
        {
            const int index = RecallTail::firstValueParameter + i;
            const int maximum = state.paramMax[index];
            const auto wanted = (float) juce::jlimit (0, maximum, (int) tail->values[(size_t) i]) / (float) maximum;

            if (values.values[(size_t) i] != wanted)
            {
                std::fprintf (stderr, "host parameter %d reads %g, the recall block holds %d\n", index, (double) values.values[(size_t) i], (int) tail->values[(size_t) i]);
                fail ("the recall block's host values are restored, within their ranges");
            }
        }

        const juce::ScopedLock lock (state.programDataLock);
        check (state.editBank->patch.size() == AutoBank::recordWords
                   && std::equal (tail->editBuffer.begin(), tail->editBuffer.end(), state.editBank->patch.begin()),
               "the recall block's edit buffer is restored");
    }

    quillo::test::VirtualMidiPortsInPlace ports;
    std::unique_ptr<QuilloAudioProcessor> processor;
    ProgramSnapshot initial;
    HostValues initialValues;
    ControllerValues initialControllerValues {};
    std::array<int, 4> initialTouchValues {};
};

template <typename TargetType>
std::unique_ptr<Target> make()
{
    return std::make_unique<TargetType>();
}
} // namespace

const TargetInfo targets[] = {
    { "synth_midi_input", make<SynthMidiInput> },
    { "sysex_dialogue", make<SysExDialogue> },
    { "bank_receive", make<BankReceive> },
    { "program_files", make<ProgramFiles> },
    { "settings_files", make<SettingsFiles> },
    { "host_state", make<HostState> },
};

const int numTargets = (int) std::size (targets);

const TargetInfo* findTarget (const char* name)
{
    for (const auto& target : targets)
        if (std::strcmp (target.name, name) == 0)
            return &target;

    return nullptr;
}
} // namespace quillo::fuzz

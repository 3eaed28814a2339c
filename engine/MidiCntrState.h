#pragma once

#include "data/AutoBank.h"
#include "data/WordRanges.h"
#include "engine/ControllerMap.h"
#include "engine/HandlerComp.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/RealtimeHandover.h"
#include "engine/SynthHostValues.h"
#include "engine/SynthesizerReports.h"
#include "engine/TransferRun.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <memory>

class MidiCntrState;

// What the editor implements to hear of new update codes. handle_Update runs
// on the thread that queued the code (MIDI input, audio, host parameter or
// message thread): it must only schedule work for the message thread.
class MidiCntrStateListener
{
public:
    virtual ~MidiCntrStateListener() = default;
    virtual void handle_Update (MidiCntrState* state) = 0;
};

// One row of the host parameters 0 to 55.
namespace HostParameterRows
{
    struct SynthHostParameter
    {
        const char* name;
        int16_t maximum;       // steps above the minimum
        uint16_t displayCode;
        int16_t minimum = 0;
    };

    // A word's host parameter takes the synthesizer's range of that word.
    constexpr SynthHostParameter word (const char* name, int patchParam, uint16_t displayCode)
    {
        const auto range = WordRanges::forWord (patchParam);
        return { name, (int16_t) range.steps(), displayCode, (int16_t) range.minValue };
    }

    constexpr SynthHostParameter touch (const char* name) { return { name, 127, 222, 0 }; }
}

// The controller state: one per plug-in instance, held by the processor. It
// keeps the banks and the edit buffer, the settings, the MIDI ports, the
// automation queue for the host and the update codes for the editor, and it is
// the callback of the open synthesizer input.
//
// Threads: construction, InitializeMe and destruction run on the thread that
// creates the processor. Fields that several threads write or read are atomic
// (their comments say so); the update codes and the automation queue are
// handed over through queues; stateLock guards hostMidiOut and changes of the
// listener list; settingsLock guards settings; programDataLock guards the
// contents of the banks and the edit bank (see there). The host's audio
// thread only ever tries the two locks it shares: what it cannot do while
// another thread holds one waits for its next block.
//
// What the synthesizer sends is never sent back to it. A controller that
// moves a front-panel word or touch value is written into the edit buffer on
// the MIDI input thread as it arrives (with UPD_PARAM_VALUE for the editor)
// and posted for the host marked as the synthesizer's; when the host's
// notification reaches setParameter, the value is left alone, so nothing is
// echoed and a value that a later program change replaced is not written
// back. Forwarded controllers, pressure, pitch bend and program changes are
// posted the same way, and the drain gives controllerValues their raw value
// before the notification, so setParameter sees no change. SEND_BNPR's
// posts are marked the same way: the selection they record has been made
// already. Every other post (the bank panel's selections, the wheels, the
// automation send) takes effect when it comes back, bank 0 and program 0
// included. See HandlerComp::PostOrigin.
//
// The controller bytes setParameter sent last (MIDI_PORTS_Control::
// lastControllerBytes) are forgotten whenever the edit buffer is replaced by
// anything but a host value (invalidateLastControllerBytes), so a value the
// synthesizer no longer holds is always sent again.
class MidiCntrState : public juce::MidiInputCallback
{
public:
    //==============================================================================
    // Update codes for the editor: kind in bits 18 to 31, the MIDI channel less
    // one in bits 14 to 17 where the kind carries one, the payload below.
    enum StateUpdateKind : uint32_t
    {
        UPD_SYNTH_NOTE_OFF = 8,
        UPD_SYNTH_NOTE_ON = 9,
        UPD_SYNTH_CONTROLLER = 11,
        UPD_PITCH_BEND = 14,
        UPD_PARAM_VALUE = 16,
        UPD_EDIT_BUFFER_LOADED = 17,
        UPD_SYNTH_ONLINE = 18,
        UPD_POLL_SENT = 19,
        UPD_SYSEX_RECEIVED = 20,
        UPD_BANK_RECEIVE_ENDED = 22,
        UPD_BANK_RECEIVE_PROGRESS = 23,
        UPD_PROGRAM_STORED = 24,
        UPD_BANK_RECEIVED = 25,
        UPD_HOST_CONTROLLER = 32,
        UPD_HOST_NOTE_ON = 33,
        UPD_HOST_NOTE_OFF = 34,
        UPD_HOST_PITCH_BEND = 35
    };

    static constexpr uint32_t updateCode (StateUpdateKind kind, uint32_t payload = 0) noexcept
    {
        return ((uint32_t) kind << 18) | payload;
    }

    static constexpr uint32_t updateCodeKind (uint32_t code) noexcept { return code >> 18; }

    // Codes from this value on come from the host's MIDI input.
    static constexpr uint32_t firstHostUpdateCode = 0x800000;

    // Update codes queued while no editor drains them are kept up to this
    // number; beyond it the oldest code gives way to the newest. An open
    // editor drains at every asynchronous update, far below this bound.
    static constexpr uint32_t updateCodeCapacity = 32768;

    // The one editor notice: the host selected a program while the
    // host-program dialog is open.
    static constexpr uint8_t hostProgramNotice = 0xB4;

    //==============================================================================
    // Host parameters 0 to 55: the synthesizer parameters (patchParam = index
    // + 17) and the touch surface's X, Y, A and G. A parameter's raw value r
    // runs from minimum to minimum + maximum and the host sees
    // (r - minimum) / maximum, so a six-position selector's 2 to 7 fill the
    // host's whole 0 to 1 in six steps.
    using SynthHostParameter = HostParameterRows::SynthHostParameter;

    static constexpr int numHostParameters = 315;
    static constexpr int numSynthHostParameters = 56;
    static constexpr int programHostParameter = 56;
    static constexpr int firstControllerHostParameter = 57;
    static constexpr int bankHostParameter = 89;        // controller 32, the bank select
    static constexpr int firstAftertouchHostParameter = 185;
    static constexpr int pitchBendHostParameter = 313;
    static constexpr int channelPressureHostParameter = 314;
    static constexpr int firstTouchPatchParam = 69;     // touch X; Y, A, G follow

    static constexpr SynthHostParameter synthHostParameters[numSynthHostParameters] = {
        HostParameterRows::word ("LFO Rate", 17, 17), HostParameterRows::word ("Glide Rate", 18, 17), HostParameterRows::word ("Mod Wheel Amt", 19, 17),
        HostParameterRows::word ("Pedal Amt", 20, 17), HostParameterRows::word ("Osc 2 Freq", 21, 18), HostParameterRows::word ("Osc 3 Freq", 22, 18),
        HostParameterRows::word ("Osc 1 Wave", 23, 17), HostParameterRows::word ("Osc 2 Wave", 24, 17), HostParameterRows::word ("Osc 3 Wave", 25, 17),
        HostParameterRows::word ("Filter Spacing", 26, 18), HostParameterRows::word ("Ext Audio", 27, 17), HostParameterRows::word ("Osc 1 level", 28, 17),
        HostParameterRows::word ("Osc 2 level", 29, 17), HostParameterRows::word ("Osc 3 level", 30, 17), HostParameterRows::word ("Noise level", 31, 17),
        HostParameterRows::word ("Filter Cutoff", 32, 17), HostParameterRows::word ("Filter Res", 33, 17), HostParameterRows::word ("Filter Env Amt", 34, 18),
        HostParameterRows::word ("Filter kb Amt", 35, 17), HostParameterRows::word ("Head Phone Amt", 36, 17), HostParameterRows::word ("Filter Attack", 37, 17),
        HostParameterRows::word ("Filter Decay", 38, 17), HostParameterRows::word ("Filter Sustain", 39, 17), HostParameterRows::word ("Filter Release", 40, 17),
        HostParameterRows::word ("Volume Attack", 41, 17), HostParameterRows::word ("Volume Decay", 42, 17), HostParameterRows::word ("Volume Sustain", 43, 17),
        HostParameterRows::word ("Volume Release", 44, 17), HostParameterRows::word ("Master Volume", 45, 17), HostParameterRows::word ("LFO Sync", 46, 46),
        HostParameterRows::word ("Wheel Src", 47, 47), HostParameterRows::word ("Wheel Dst", 48, 48), HostParameterRows::word ("Wheel Shaping", 49, 49),
        HostParameterRows::word ("Pedal Src", 50, 47), HostParameterRows::word ("Pedal Dst", 51, 48), HostParameterRows::word ("Pedal Shaping", 52, 49),
        HostParameterRows::word ("Octave osc 1", 53, 53), HostParameterRows::word ("Octave osc 2", 54, 53), HostParameterRows::word ("Octave osc 3", 55, 53),
        HostParameterRows::word ("Osc 1-2 Sync", 56, 58), HostParameterRows::word ("Osc 3-1 FM", 57, 58), HostParameterRows::word ("Osc 3 KB Ctrl", 58, 56),
        HostParameterRows::word ("Osc 3 Freq", 59, 59), HostParameterRows::word ("Ext Audio on/off", 60, 58), HostParameterRows::word ("Osc 1 on/off", 61, 58),
        HostParameterRows::word ("Osc 2 on/off", 62, 58), HostParameterRows::word ("Osc 3 on/off", 63, 58), HostParameterRows::word ("noise on/off", 64, 58),
        HostParameterRows::word ("Filter Mode", 65, 65), HostParameterRows::word ("Env KB Gate", 66, 66), HostParameterRows::word ("Release on/Off", 67, 67),
        HostParameterRows::word ("Glide on/off", 68, 68), HostParameterRows::touch ("Touch Surf X"), HostParameterRows::touch ("Touch Surf Y"),
        HostParameterRows::touch ("Touch Surf A"), HostParameterRows::touch ("Touch Surf G")
    };

    // Any thread. The lowest raw value of a host parameter: 0 but for the
    // six-position selectors.
    static constexpr int hostParameterMinimum (int hostParameterIndex) noexcept
    {
        return hostParameterIndex >= 0 && hostParameterIndex < numSynthHostParameters
                   ? synthHostParameters[hostParameterIndex].minimum
                   : 0;
    }

    //==============================================================================
    // Latency of what is sent on the host's behalf, in ms, by latencyRange
    // 401 SMALL, 402 MEDIUM, 403 LARGE and sampleRateIndex 0 to 5.
    static constexpr int latencyRangeUser = 400;
    static constexpr int latencyRangeSmall = 401;
    static constexpr int latencyRangeLarge = 403;

    static constexpr int latencyPresetTables[3][6] = {
        { 66, 62, 34, 32, 22, 20 },
        { 67, 64, 34, 31, 23, 20 },
        { 138, 128, 70, 64, 45, 40 },
    };

    // The latency value L for a range and a rate index: a range of 99 or less
    // takes the user value of that rate, 400 the single USER value, 401 to 403
    // the presets, anything else 0. A value the list does not hold is 0.
    static int latencyFor (int rangeId, int rateIndex, const int* values, int numValues) noexcept;

    // Any thread. The host's name of a parameter; empty outside 0 to 314.
    static juce::String hostParameterName (int hostParameterIndex);

    // Table sizes.
    static constexpr int paramMaxEntries = 556;
    static constexpr int parameterMapEntries = 1000;

    //==============================================================================
    // Files, all in the folder "QuilloSettings" beside the user's
    // application-data folder.
    static constexpr int numSettingsEntries = 60;
    static constexpr int numUnusedSettingsEntries = 32;
    static constexpr int minimumSettingsRecords = 3;         // fewer: the file is damaged
    static constexpr int numStoredBanks = 7;                 // banks A to G; H is never stored
    static constexpr int bankDataBytes = 51200;
    static constexpr const char* bankDataHeadTag = "*TalisarData >";
    static constexpr const char* bankDataTailTag = "< TalisarData";
    static constexpr int bankDataHeadSize = 14;
    static constexpr int bankDataTailSize = 13;
    static constexpr int bankDataFileSize = bankDataHeadSize + numStoredBanks * bankDataBytes + bankDataTailSize;

    // Where a bank data file that could not be loaded is kept ("... damaged
    // 2.dat" and on when such a file is already there), so that the user's
    // banks in it survive the factory banks that replace it.
    static constexpr const char* damagedBankDataFileName = "tqquillodata damaged.dat";

    // The settings and ports files are a few hundred bytes; anything larger
    // than this is not read (the settings count as damaged, the port names
    // stay as they are).
    static constexpr juce::int64 maximumSettingsFileSize = 1 << 20;
    static constexpr juce::int64 maximumPortsFileSize = 1 << 20;

    static juce::File getSettingsFolder();
    static juce::File getSettingsFile();   // "tqplugzel.dat"
    static juce::File getPortsFile();      // "tqplports.dat"
    static juce::File getBankDataFile();   // "tqquillodata.dat"

    //==============================================================================
    // Defaults only: nothing is read from disk and no port is touched.
    MidiCntrState();

    // Closes the synthesizer's input (so that no dump lands while the banks
    // are copied), cancels a bank transfer still running (the synthesizer
    // returns to its bank while the output is open), saves the settings and banks A to G, closes the output and
    // deletes what the state owns. Both files are written on top of what
    // they hold then: only what this instance changed replaces what another
    // instance sharing the folder may have saved meanwhile.
    ~MidiCntrState() override;

    // Second-phase start-up, once, right after construction: tables, settings,
    // banks, automation queue, ports.
    void InitializeMe();

    // The host classification, computed once per process.
    int getHostType();

    // The classification rules on a host's full path and file name.
    static int classifyHost (const juce::String& fullPath, const juce::String& fileName);

    //==============================================================================
    // The synthesizer's MIDI input. Framework MIDI input thread; never waits
    // on another thread beyond the short sections of stateLock (notes) and
    // programDataLock (received programs).
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    // MIDI input thread. The path of the synthesizer's channel messages to the
    // host: notes into hostMidiOut, everything else as host automation
    // (pressure, controller, program change, channel pressure, pitch bend).
    void SendVST3_Message (const juce::MidiMessage& message);

    //==============================================================================
    // The SysEx dialogue.

    // Message thread (connection check, MIDI window). Clears synthAnswered,
    // queues UPD_POLL_SENT and sends an EditBufferRequest.
    void getPOLL();

    // Message thread, or the MIDI input thread during a bank receive. Kind 5
    // requests the edit buffer, kind 6 the stored program of the
    // synthesizer's selected bank. Nothing is sent while no output is open.
    void Dump_Request (int kind, int program, int unused = 0);

    // Message thread, or the MIDI input thread during a bank receive. A
    // StoredProgramRequest for program of bank: it leaves right behind that
    // bank's select (MIDI_PORTS_Control::sendToBank). Nothing is sent while
    // no output is open.
    void requestStoredProgram (int bank, int program);

    // MIDI input thread. One complete SysEx message, F0 to F7.
    void MIDIExclRec (const juce::Array<uint8_t>& message);

    // MIDI input thread. An EditBufferDump (149 bytes) replaces the edit
    // buffer; a StoredProgramDump (154 bytes) goes to the transfer run, which
    // takes the answers to its own requests, and is otherwise stored as a
    // single program of the bank the synthesizer is on, when the plug-in
    // knows it (and nowhere when it does not); any other length is ignored.
    void Rec_Sound_Dump (const juce::Array<uint8_t>& message);

    // MIDI input thread. Slot program of bank takes the program a
    // StoredProgramDump carries. False, and nothing stored, for a bank
    // outside 0 to 7 or a program outside 0 to 127.
    bool storeStoredProgram (int bank, int program, const juce::Array<uint8_t>& message);

    // Message thread, or whatever thread the host selects programs on. Makes
    // the host's current program (slot hostProgram of editBank) the edit
    // buffer, takes its touch controller numbers, sends it to the
    // synthesizer as an EditBufferDump and queues UPD_EDIT_BUFFER_LOADED.
    // Allocates (the dump is built on the heap): not for the audio thread.
    void SEND_HOST_DISPLAY();

    //==============================================================================
    // Program and bank selection.

    // Any thread but the audio thread (the automation queue allocates). Turns
    // an edit of word patchParam to a raw value into host automation; the
    // host's answer (setParameter) writes the edit buffer and sends the
    // controllers. A word of 200 or more does nothing.
    void PARAMETER_CHANGE (int patchParam, int value, bool = false, bool = false, bool = false, bool = false);

    // Message thread. A panel control of word patchParam was pressed (or
    // released): the host's gesture of its parameter stays open from the
    // press to the release, however long the control is held still.
    void panelGesture (int patchParam, bool pressed);

    // Any thread; on the audio thread only with updateHost false (then it
    // neither allocates nor waits beyond programDataLock). Selects program
    // 0 to 127 of bank 0 to 7 into the edit buffer, queues
    // UPD_EDIT_BUFFER_LOADED and passes the selection on (SEND_BNPR). A bank
    // or program outside those ranges does nothing at all.
    void PROGRAM_MESSAGE (int bank, int program, bool sendMidi, bool updateHost, bool = false, bool = false);

    // Any thread. The edit buffer takes slot program of bank (both valid),
    // and UPD_EDIT_BUFFER_LOADED is queued: nothing is selected or sent.
    // With onlyWhileSelected, only while that slot is the selected program
    // as the copy is made, so a selection made meanwhile keeps its own.
    void loadEditBuffer (int bank, int program, bool onlyWhileSelected = false);

    // Any thread; on the audio thread only with updateHost false. With
    // updateHost, posts bank (host parameter 89) then program (56) for the
    // host; with sendMidi, sends the bank select (controller 0 = 0, 32 =
    // bank) and, for a program 0 to 127, the program change.
    void SEND_BNPR (int channel, int bank, int program, bool sendMidi, bool updateHost);

    // Any thread. Selects the bank on the synthesizer alone: selectedBank =
    // bank, controller 0 = 0, controller 32 = bank.
    void SEND_BANKch (int channel, int bank);

    // Message thread. A StoredProgramDump is stored by the synthesizer into
    // its selected bank: to store it into bank, it leaves right behind that
    // bank's select, whatever bank the plug-in last selected, as the
    // synthesizer may have moved without a word (switched off and on, bank
    // buttons that transmit nothing, a MIDI out not connected); and
    // selectedBank is selected again right after it when it is another bank.
    // Bank selects alone, so nothing else on the synthesizer changes, and
    // afterwards the synthesizer is on the bank the plug-in shows.
    void sendStoredProgram (int bank, const juce::MemoryBlock& dump);

    // bankTransferMode values the bank receive acts on, and the last bank a
    // receive of all banks takes (G; bank H is never received).
    static constexpr int receiveOneBankMode = TransferRun::receiveOneBank;
    static constexpr int receiveAllBanksMode = TransferRun::receiveAllBanks;
    static constexpr int lastReceivedBank = TransferRun::lastTransferredBank;

    // Any thread; the bank select of the synthesizer (controller 32 = bank).
    // Banks 0 to 7 only hold programs; PROGRAM_MESSAGE and received stored
    // programs do nothing while another index is selected.
    static bool isValidBank (int bank) noexcept { return bank >= 0 && bank < 8; }

    // Any thread. Banks A to G, the ones the bank data file keeps: the only
    // banks the user writes, pastes, loads or fills programs into. Bank H is
    // refilled with factory programs at every start, so nothing is ever
    // written into it, in the plug-in or on the synthesizer.
    static bool isStoredBank (int bank) noexcept { return bank >= 0 && bank < numStoredBanks; }

    //==============================================================================
    // Latency (instrument build). Any thread, the audio thread included; no
    // lock. The latency value L in ms for the selected range and the host's
    // sample rate.
    int getLatencyMs() const noexcept;

    // Message thread (the latency panel). Takes the range and the user values
    // (per-rate values 0 to 5, then the USER value) and writes them into the
    // settings list; the file is written at the next save.
    void SetSyncModes (int rangeId, juce::Array<int> values);

    //==============================================================================
    // Any thread. The synthesizer's edit buffer was replaced other than by a
    // host parameter change (a dump, a program selection, a host program, a
    // value taken from the synthesizer itself): the controller bytes sent last
    // say nothing about what it holds now, so the next change of any word is
    // sent even when its bytes equal them. A replacement of the whole buffer
    // calls editBufferReplaced, which does this too.
    void invalidateLastControllerBytes() noexcept;

    // The words of the edit buffer that assign the touch values X, Y, A and G
    // their controller numbers.
    static constexpr int touchControllerWords[4] = { 83, 87, 91, 94 };

    // Under programDataLock, in the same hold as the copy that replaced the
    // buffer; any thread, the audio thread included (it allocates nothing).
    // The one step every replacement of the whole edit buffer takes, whoever
    // made it and whether or not a window is open: a dump from the
    // synthesizer, a program selected on any side, a host program or
    // restored state, the editor's send. The touch values take the controller
    // numbers the new program assigns (0 for a word the buffer lacks), so the
    // synthesizer's touch moves land on them at once; the controller bytes
    // sent last are forgotten; and the host reads the new program's values
    // back, while a host value still waiting for the program data gives way
    // to the program (synthHostValues); what the synthesizer reported of the
    // old buffer's words is forgotten, so a host value equal to one of them
    // is the host's own (synthesizerReports).
    void editBufferReplaced() noexcept;

    // The rounding of a normalised host value to a raw value: maximum x value
    // in single precision, to the nearest integer, halves to even. A value
    // outside 0 to 1 counts as the nearer end, NaN as 0.
    static int rawFromNormalised (int maximum, float normalisedValue) noexcept;

    //==============================================================================
    // Update codes. Any thread, the audio thread included; never blocks or
    // allocates. Appends the code, then tells every listener, last added first.
    void Internal_UpdInt (uint32_t code) noexcept;

    // Any thread. Note 0 to 127 queues a host note-off code, else nothing.
    void Internal_NoteOff (int channel, int note) noexcept;

    // Any thread. Controller 0 to 127 queues a host controller code, else nothing.
    void Internal_ControlChange (int channel, int controller, int value) noexcept;

    // Message thread: appends every queued code to codes, oldest first, and
    // leaves the queue empty. Returns the number taken.
    int takeUpdateCodes (juce::Array<uint32_t>& codes);

    // Message thread. Adds the listener unless it is there; the list changes
    // under stateLock.
    void addListener (MidiCntrStateListener* listener);

    // Message thread. Removes the listener (the list changes under
    // stateLock); once this returns no thread calls it any more, so it may
    // be destroyed.
    void removeListener (MidiCntrStateListener* listener);

    // Any thread: queues an editor notice (hostProgramNotice). Message thread:
    // takes them all, oldest first.
    void queueEditorNotice (uint8_t notice) noexcept;
    int takeEditorNotices (juce::Array<uint8_t>& notices);

    //==============================================================================
    // Ports. Message thread. Opens entry index of the port control's inputs
    // (this state becomes its callback) or outputs.
    void open_Device (bool isInput, int index);

    //==============================================================================
    // Settings and ports files. ReadWriteIni: 0 read, 1 save, other values only
    // create a missing file. Message thread, or the MIDI input thread for the
    // save after a scan answer. A save writes the entries this instance
    // changed since it last read or wrote the file over what the file holds
    // now, and keeps the file's other entries.
    void ReadWriteIni (int mode);
    void INI_Defaults();
    static juce::String ArrayToString (const juce::StringArray& entries);

    // Message thread. 0 loads savedPortNames, 1 saves them.
    void ReadWritePorts (int mode);
    void SavePortStrings();

    // Any thread: one settings entry, "" when the list has no such entry.
    juce::String getSettingsEntry (int index) const;

    // Any thread: an entry read as a decimal integer, 0 when absent or not a number.
    int getSettingsEntryValue (int index) const;

    // Any thread: replaces entry index, or appends the text when the list
    // does not reach that far (the list never gets holes).
    void setSettingsEntry (int index, const juce::String& text);

    //==============================================================================
    // Host parameter tables, filled once at start-up and only read afterwards.
    void SetAutoParam();

    // Any thread, the audio thread included; never waits. The current raw
    // value of host parameter 0 to 55: the high byte of words 17 to 45, a
    // touch value, or the whole word; 0 otherwise. It is read from
    // synthHostValues, which every writer of those words keeps up to date,
    // and a value the host set that still waits for the program data is the
    // current one already.
    int getSynthParameterRaw (int hostParameterIndex) const;

    // The raw value a host parameter 0 to 51 takes from its word: the high
    // byte of words 17 to 45, the whole word otherwise.
    static int synthRawOfWord (int word, juce::uint16 stored) noexcept
    {
        return word >= 17 && word <= 45 ? (stored >> 8) & 0xFF : stored;
    }

    // Any thread, the audio thread included. A host parameter's raw value as
    // the host sees it, (raw - minimum) / paramMax, kept within 0 to 1 (a
    // word may hold a value the synthesizer never uses); and a host value
    // back to the raw value, minimum + paramMax x value rounded as
    // rawFromNormalised does.
    float normalisedHostValue (int hostParameterIndex, int raw) const noexcept;
    int rawHostValue (int hostParameterIndex, float normalisedValue) const noexcept;

    // Sample rate in whole hertz to its index: 48000 gives 1, 88200 2, 96000 3,
    // 176400 4, 192000 5, any other rate 0.
    static int sampleRateIndexFor (int sampleRateHz) noexcept;

    //==============================================================================
    // Fields, in the order the rest of the system knows them.
    std::unique_ptr<MIDI_PORTS_Control> midiPorts;
    juce::StringArray savedPortNames;             // message thread: [0] input, [1] output, [2] kept for the file
    juce::Array<uint8_t> sysexBuffer;             // MIDI input thread
    BoundedMpmcQueue<uint32_t> updateCodes { updateCodeCapacity };
    BoundedMpmcQueue<uint8_t> editorNoticeQueue { 256 };
    std::unique_ptr<HandlerComp> handlerComp;
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> blockSize { 0 };
    bool editorOpened = false;
    std::atomic<int> latencyRangeId { 0 };
    std::array<std::atomic<int>, 7> latencyValues {};   // atomic: read where messages are scheduled
    std::atomic<int> numLatencyValues { 0 };            // how many of latencyValues the list holds
    std::atomic<int> sampleRateIndex { 0 };
    bool splashShown = false;
    bool settingsReset = false;
    int hostIsLogic = 0;
    std::atomic<int> midiChannel { 1 };
    std::atomic<bool> clockSend { false };
    std::atomic<bool> transferRunning { false };
    std::atomic<bool> bankReceiving { false };
    std::atomic<int> transferMode { -1 };
    int timedJob = 0;
    std::atomic<int> timedStep { 0 };
    std::atomic<int> timedBank { 0 };
    bool timedJobActive = false;
    std::atomic<int> hostProgram { 0 };
    int keyboardNoteOffset = 48;
    int keyboardVelocity = 100;
    std::atomic<bool> hostUpdatePanelOpen { false };
    juce::StringArray settings;                   // guarded by settingsLock
    juce::Array<int16_t> paramMax;
    juce::Array<uint16_t> paramDisplayCode;
    std::atomic<int> selectedBank { 0 };
    std::atomic<int> selectedProgram { 0 };

    // Advanced by every selection of a bank but a bank transfer's own
    // (selectBank), so that a transfer can tell whether someone else selected
    // while it ran, whatever bank they named.
    std::atomic<uint32_t> bankSelections { 0 };

    // The bank of the newest of those selections, written before it is
    // counted: a transfer that finds the count changed after its own store
    // puts back this one rather than what it replaced, which may be older.
    std::atomic<int> othersSelectedBank { 0 };

    // Any thread, the audio thread included. A selection of bank by the
    // panel, the host, the synthesizer or a restore: counted before it is
    // stored, so that a transfer that sees the count unchanged after its own
    // store knows that nobody else's came between.
    void selectBank (int bank) noexcept
    {
        othersSelectedBank.store (bank);
        bankSelections.fetch_add (1);
        selectedBank.store (bank);
    }
    const int deviceId = 0;
    uint8_t parkedWord = 0;                       // MIDI input thread; 0: nothing parked yet
    uint8_t parkedMsb = 0;
    const bool playToHost = true;
    juce::Array<uint16_t> patchToHost;
    juce::Array<uint16_t> paramWord;
    std::array<std::atomic<int>, 4> touchCcNumbers { { { -1 }, { -1 }, { -1 }, { -1 } } };
    std::array<std::atomic<int>, 4> touchValues {};
    juce::OwnedArray<AutoBank> banks;
    std::unique_ptr<AutoBank> editBank;
    std::atomic<bool> scanMode { false };
    std::atomic<bool> synthAnswered { false };
    std::atomic<int> scanInputIndex { -1 };
    std::atomic<int> scanOutputIndex { -1 };
    juce::CriticalSection stateLock;

    // Guards the contents of the programs: every AutoBank of banks and
    // editBank (its patch, the synthesizer's edit buffer, and its bankData,
    // the host's 128 programs).
    //
    // Program data is written from four sides: the MIDI input thread stores
    // received dumps and selects programs the synthesizer selected, host
    // threads set parameters and programs, the audio thread selects programs
    // from the host's MIDI, and the message thread edits, loads and pastes.
    // Every one of them reads or writes under this lock, and holds it only for
    // the copy itself: at most one bank's 51,200 bytes, never across file or
    // device I/O or allocation (a host value's controllers and update code,
    // which never block, go out under it, so the synthesizer hears the values
    // in the order the edit buffer took them). So the MIDI input thread can
    // keep a bank receive going without a round trip through the message
    // thread. The host's audio thread never waits for it: it tries it, and
    // what finds it busy waits for its next turn (a selection for the next
    // block, a host value in synthHostValues).
    //
    // The editor's rule: read or change the edit buffer and bank slots under
    //     const juce::ScopedLock lock (state.programDataLock);
    // copy what it shows into its own variables, and let go before it paints,
    // opens a file or calls back into the state for a send.
    juce::CriticalSection programDataLock;

    // The host's values of parameters 0 to 51 between the host's threads and
    // the edit buffer: what the host reads back without the lock, and a value
    // set while the lock was busy until a thread holding it takes it in.
    SynthHostValues synthHostValues;

    // The values reported to the host from the synthesizer, which the host
    // hands back with a later block: they change nothing when they return.
    SynthesizerReports synthesizerReports;
    static_assert (SynthesizerReports::numParameters == numHostParameters);

    // The host's held notes, one entry per note 0 to 127: bit c - 1 is set
    // while the note is on on channel c, so each is released on its own
    // channel. The audio thread's own while the host processes;
    // prepareToPlay and releaseResources, which never overlap processing,
    // have it otherwise.
    juce::Array<uint16_t> noteStates;
    juce::MidiBuffer hostMidiOut;                 // guarded by stateLock; time stamps in ms

    // The registered listeners (at most the editor's main component). Readers
    // follow a snapshot without a lock. A change builds the new snapshot,
    // swaps it in under stateLock, and only then, without the lock, waits for
    // readers of the old one and frees it: nothing in the lock allocates or
    // waits.
    class ListenerList
    {
    public:
        ListenerList();
        ~ListenerList();

        // Message thread. add and remove take the state's lock for the swap alone.
        bool add (MidiCntrStateListener* listener, juce::CriticalSection& lock);
        void remove (MidiCntrStateListener* listener, juce::CriticalSection& lock);
        bool contains (MidiCntrStateListener* listener) const;
        int size() const;

        // Any thread; never blocks or allocates.
        void callEach (MidiCntrState& state) const noexcept;

    private:
        using Snapshot = juce::Array<MidiCntrStateListener*>;
        void swapIn (std::unique_ptr<const Snapshot> next, juce::CriticalSection& lock);
        GuardedPointer<const Snapshot> current;
    };

    ListenerList listeners;

    juce::CriticalSection settingsLock;

    // The bank transfer or automation send under way, if any: it outlives
    // every window, and only it writes the transfer fields above
    // (transferRunning to timedJobActive).
    std::unique_ptr<TransferRun> transferRun;

private:
    void loadBanks();
    void saveBankDataFile();
    juce::MemoryBlock copyStoredBanks();
    void reopenSavedPort (bool isInput);
    void writeSettingsFile();

    // Moves the bank data file aside (damagedBankDataFileName); the file it
    // now is, or File() when there was none or it could not be moved.
    static juce::File keepDamagedBankDataFile();

    // The records of a settings file's text, at most maximumRecords of them.
    static juce::StringArray parseSettingsRecords (const juce::String& text, int maximumRecords);
    static juce::String settingsFileText (const juce::MemoryBlock& content);

    // What this instance last read from or wrote to the files: an entry or
    // program that still equals it was not changed here, so a save keeps
    // what the file holds for it. Guarded by settingsLock; banksAsSaved is
    // used at start-up and shut-down only.
    juce::StringArray settingsAsSaved;
    juce::MemoryBlock banksAsSaved;
    void postParameterChange (int patchParam, int value, HandlerComp::PostOrigin origin);
    void takeSynthesizerValue (int patchParam, int value);
    void handleController (int channel, int controller, int value);
    void reassembleSysEx (const juce::MidiMessage& message);
    void storeReceivedProgram (const juce::Array<uint8_t>& message);
    std::array<uint8_t, 7> storedProgramRequest (int program) const noexcept;

    // A request of the kinds the plug-in sends (EditBufferRequest, StoredProgramRequest).
    static bool isRequest (const juce::Array<uint8_t>& message) noexcept;

    // MIDI input thread: what a complete message is to what the plug-in
    // sent (MIDI_PORTS_Control::echoOfSent).
    MidiOutputPort::EchoMatch echoOf (const uint8_t* bytes, int numBytes) noexcept;

    // MIDI input thread: the dump handed on while sysexBuffer takes the next one.
    juce::Array<uint8_t> completeSysEx;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCntrState)
};

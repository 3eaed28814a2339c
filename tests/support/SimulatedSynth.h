#pragma once

#include "support/VirtualMidiPorts.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quillo::test
{
// A Talisar on the far side of two virtual MIDI devices, for end-to-end tests.
// It keeps an edit buffer and eight banks of 128 programs, follows bank
// select and program change, applies the controller map to its edit buffer,
// answers the two SysEx requests with dumps, stores the dumps it receives,
// and sends knob moves, notes, wheels and selections when a test asks. It
// speaks only the synthesizer's own messages; anything else it receives is
// ignored (every byte still stays readable on the output device).
//
// Setting it up with the plug-in's controller state:
//
//     EngineTestEnvironment env;                // or a VirtualMidiPortsInPlace: the devices first
//     SimulatedSynth synth { env.devices() };   // adds input and output "Talisar"
//     // ... start the controller state, then open both ports on the
//     // synthesizer, the only devices, so entry 0 of each list:
//     state.open_Device (true, 0);
//     state.open_Device (false, 0);
//     // (Among other devices, look the entries up by the name
//     // SimulatedSynth::defaultDeviceName, or by synth.toPlugin().identifier
//     // and synth.fromPlugin().identifier.)
//
//     synth.sendKnob (32, 201);                 // Filter Cutoff turned on the synthesizer
//     // ... the plug-in records it as automation; the other way round:
//     // ... host automation of Filter Cutoff to 201 / 255, then
//     ASSERT_TRUE (synth.waitForEditWord (32, 201 << 8));
//
//     // A bank receive of bank C, with the wire's own timing and a driver
//     // that hands dumps over in parts with active sensing between them:
//     SimulatedSynth::Faults faults;
//     faults.pacedAtWireRate = true;
//     faults.sysExParts = 3;
//     faults.realTimeBetweenParts = { 0xFE };
//     synth.setFaults (faults);
//     // ... start the receive in the plug-in, then
//     ASSERT_TRUE (synth.waitForAnswers (128, 20000));
//     // ... wait for the plug-in's end codes, then compare every slot:
//     EXPECT_EQ (synth.getProgram (2, slot), SimulatedSynth::toRecord (bankC.getSlotRecord (slot)));
//
// Declare the synthesizer after the devices' owner, so that it is destroyed
// before them. toPlugin() is the input device the plug-in
// reads from (the synthesizer's MIDI out), fromPlugin() the output device it
// writes to (the synthesizer's MIDI in). Everything the plug-in sent stays
// recorded on fromPlugin() (getReceived, waitForMessages); everything the
// synthesizer handed to toPlugin() is in getSent(), with the time it was
// handed over.
//
// Reading its memory: getEditBuffer(), getEditWord(), getProgram (bank,
// program), getSelectedBank(), getSelectedProgram(), getTouchValue(), or
// read() for several values at one instant. Records are 200 words like the
// plug-in's PatchRecord; toRecord() turns the plug-in's arrays into one for
// comparison. The synthesizer keeps only what a dump carries: every record it
// holds is normalised (the words a dump does not carry are 0, word 73 is 15),
// so a program the plug-in received from it compares equal word for word.
// At construction every program is a distinct test program (testProgram()),
// bank A program 1 (index 0) is selected and is in the edit buffer, and it
// listens and sends on MIDI channel 1 with device byte 0.
//
// Waiting, never sleeping: waitUntil (a condition on the State), or the short
// forms waitForEditWord, waitForProgram, waitForCounts, waitForAnswers,
// waitUntilHandled and waitUntilIdle. Every wait returns false on time-out.
// The counts tell how many requests and dumps it took and how many answers
// it finished sending.
//
// Thread use: its state sits behind one mutex; every public operation may be
// called from any thread. It reads what the plug-in sends on the delivery
// thread of the plug-in's output port, and sends through its own transmitter
// thread, which applies the faults.
class SimulatedSynth
{
public:
    static constexpr int numBanks = 8;
    static constexpr int numPrograms = 128;
    static constexpr int recordWords = 200;
    static constexpr const char* defaultDeviceName = "Talisar";

    using PatchRecord = std::array<uint16_t, recordWords>;

    // --- The synthesizer's controller decoding ------------------------------
    // Kept apart from the plug-in's own tables on purpose: written down
    // separately, they check each other, so an end-to-end test catches a slip
    // in either.

    // Words 17 to 45 travel as a 14-bit pair: MSB controller with v / 2, then
    // LSB controller (MSB + 32) with (v mod 2) x 64, for the 8-bit value v
    // that the word holds in its high byte.
    struct PairController
    {
        int word;
        int msb;
    };

    static constexpr int lsbOffset = 32;

    // Word 36 ("Head Phone Amt") has no controller of its own in the
    // synthesizer's list; it is taken on controller 4, the one MSB of 3 to 31
    // that no other word uses.
    static constexpr std::array<PairController, 29> pairControllers { {
        { 17, 3 },  { 18, 5 },  { 19, 6 },  { 20, 8 },  { 21, 10 }, { 22, 12 },
        { 23, 9 },  { 24, 11 }, { 25, 13 }, { 26, 20 }, { 27, 14 }, { 28, 15 },
        { 29, 16 }, { 30, 17 }, { 31, 18 }, { 32, 19 }, { 33, 21 }, { 34, 27 },
        { 35, 22 }, { 36, 4 },  { 37, 23 }, { 38, 24 }, { 39, 25 }, { 40, 26 },
        { 41, 28 }, { 42, 29 }, { 43, 30 }, { 44, 31 }, { 45, 7 },
    } };

    // Words 46 to 68 travel as one controller whose value is the word's value
    // (minimum to maximum) times step; the word is the controller value /
    // step. An inverted switch sends (1 - v) x 127 and reads 0 only for 127.
    // The six-position selectors (wheel and pedal source and destination,
    // the octaves) use 2 to 7.
    struct SingleController
    {
        int word;
        int controller;
        int step;
        int minimum;
        int maximum;
        bool inverted;
    };

    static constexpr std::array<SingleController, 23> singleControllers { {
        { 46, 67, 32, 0, 3, false },  { 47, 68, 16, 2, 7, false },  { 48, 69, 16, 2, 7, false },
        { 49, 70, 32, 0, 3, false },  { 50, 71, 16, 2, 7, false },  { 51, 72, 16, 2, 7, false },
        { 52, 73, 32, 0, 3, false },  { 53, 74, 16, 2, 7, false },  { 54, 75, 16, 2, 7, false },
        { 55, 76, 16, 2, 7, false },  { 56, 77, 127, 0, 1, false }, { 57, 78, 127, 0, 1, false },
        { 58, 79, 127, 0, 1, true },  { 59, 80, 127, 0, 1, true },  { 60, 81, 127, 0, 1, false },
        { 61, 82, 127, 0, 1, false }, { 62, 83, 127, 0, 1, false }, { 63, 84, 127, 0, 1, false },
        { 64, 85, 127, 0, 1, false }, { 65, 86, 127, 0, 1, false }, { 66, 87, 127, 0, 1, false },
        { 67, 88, 127, 0, 1, false }, { 68, 65, 127, 0, 1, false },
    } };

    // Every word 17 to 68 has one entry, and no controller serves two words.
    static constexpr bool controllerTablesAreOneToOne()
    {
        bool wordSeen[69] {}, controllerSeen[128] {};
        auto take = [&] (int word, int controller)
        {
            if (controller < 0 || controller > 127 || controllerSeen[controller])
                return false;
            controllerSeen[controller] = true;

            if (word < 0)
                return true;
            if (word < 17 || word > 68 || wordSeen[word])
                return false;
            wordSeen[word] = true;
            return true;
        };

        for (const auto& pair : pairControllers)
            if (! take (pair.word, pair.msb) || ! take (-1, pair.msb + lsbOffset))
                return false;

        for (const auto& single : singleControllers)
            if (! take (single.word, single.controller))
                return false;

        for (int word = 17; word <= 68; ++word)
            if (! wordSeen[word])
                return false;

        return ! controllerSeen[bankSelectMsb] && ! controllerSeen[bankSelectLsb];
    }

    // The touch surface's X, Y, A and G go out and come in on the controller
    // numbers the current program assigns in these words; 0 assigns none.
    static constexpr std::array<int, 4> touchControllerWords { 83, 87, 91, 94 };

    static constexpr int bankSelectMsb = 0;
    static constexpr int bankSelectLsb = 32;

    // The MIDI wire carries 3,125 bytes per second.
    static constexpr double wireMsPerByte = 1000.0 / 3125.0;

    // --- Memory ------------------------------------------------------------------

    struct Counts
    {
        int editBufferRequests = 0;     // answered EditBufferRequests
        int storedProgramRequests = 0;  // answered StoredProgramRequests
        int editBufferDumps = 0;        // received EditBufferDumps, stored
        int storedProgramDumps = 0;     // received StoredProgramDumps, stored
        int answersSent = 0;            // answers whose last byte was handed to toPlugin()
        int transmissionsSent = 0;      // the same for everything it sent, answers and unasked messages
        int messagesHandled = 0;        // deliveries of fromPlugin() read, whatever they held
    };

    struct State
    {
        PatchRecord editBuffer {};
        std::array<std::array<PatchRecord, numPrograms>, numBanks> banks {};
        int midiChannel = 1;            // 1 to 16; channel messages on other channels are ignored
        int deviceId = 0;               // byte 3 of its SysEx; requests for another device are ignored
        int selectedBank = 0;
        int selectedProgram = 0;
        std::array<int, 4> touchValues {};
        Counts counts;

        // The controller a touch value uses under the current program, or -1.
        int touchController (int touchIndex) const;
    };

    // --- Faults ----------------------------------------------------------------

    struct Faults
    {
        // Answers to requests leave this long after the request arrived.
        double answerDelayMs = 0.0;

        // Every SysEx message it sends leaves in this many parts of nearly
        // equal size (each at least 4 bytes), each a separate delivery of
        // toPlugin(), as a driver hands on a long message piece by piece.
        int sysExParts = 1;

        // Delivered one byte at a time between consecutive parts, for example
        // { 0xF8, 0xFE }: timing clock and active sensing may interleave SysEx.
        std::vector<uint8_t> realTimeBetweenParts;

        // Every delivery is handed over only when its last byte would have
        // crossed the wire, counting from when the wire was free again after
        // the previous one, at wireMsPerByte.
        bool pacedAtWireRate = false;

        // MIDI echo (or soft thru, or a merge in the interface): every
        // delivery it reads from the plug-in goes back out on its MIDI out
        // as it came, before anything that delivery makes it send, and at
        // the wire's pace (whatever pacedAtWireRate says), as a real wire
        // carries it.
        bool echo = false;

        // A routing that hands each answer over twice, back to back.
        bool answersTwice = false;

        // It reads what the plug-in sends at the wire's pace: each delivery
        // once its last byte would have crossed the wire, counting from
        // when the wire was free again after the one before, so that what
        // the musician does on it (a bank button, switching it off) can
        // come between two messages the plug-in sent one right after the
        // other.
        bool readsAtWirePace = false;

        // Everything it sends, its echo included, reaches the plug-in this
        // much later, in order: a busy interface, a network or wireless
        // link, a loaded computer.
        double returnLagMs = 0.0;
    };

    // --- Life -------------------------------------------------------------------

    // Message thread. Adds an input and an output device of that name at the
    // end of the device lists.
    explicit SimulatedSynth (VirtualMidiPorts& devices, const juce::String& deviceName = defaultDeviceName);

    // Message thread. Uses devices made elsewhere; they must outlive it.
    SimulatedSynth (VirtualMidiPorts::OutputDevice& fromPluginDevice, VirtualMidiPorts::InputDevice& toPluginDevice);

    // Stops sending; output not yet handed over is dropped.
    ~SimulatedSynth();

    SimulatedSynth (const SimulatedSynth&) = delete;
    SimulatedSynth& operator= (const SimulatedSynth&) = delete;

    VirtualMidiPorts::InputDevice& toPlugin() const noexcept { return toPluginDevice; }
    VirtualMidiPorts::OutputDevice& fromPlugin() const noexcept { return fromPluginDevice; }

    // --- Reading and setting its memory -----------------------------------------

    PatchRecord getEditBuffer() const;
    uint16_t getEditWord (int word) const;
    PatchRecord getProgram (int bank, int program) const;
    int getSelectedBank() const;
    int getSelectedProgram() const;
    int getTouchValue (int touchIndex) const;
    Counts getCounts() const;

    // Calls reader with the state under the lock: several values of one instant.
    void read (const std::function<void (const State&)>& reader) const;

    // Records are normalised on the way in (see above).
    void setEditBuffer (const PatchRecord& record);
    void setProgram (int bank, int program, const PatchRecord& record);
    void setMidiChannel (int channel);
    void setDeviceId (int deviceId);
    void setFaults (const Faults& faults);

    // The musician changes bank on it with its transmission off, or with its
    // MIDI out not connected: it moves to the bank and sends nothing.
    void selectBankUnheard (int bank);

    // Switched off it reads nothing (deliveries are still counted as
    // handled) and sends nothing: what it was about to send is lost.
    // Switched on again it wakes on bank A, program 1 in its edit buffer,
    // and says nothing.
    void switchOff();
    void switchOn();

    // Answers still waiting out answerDelayMs leave now, in the order they
    // were asked for. With a long delay a test lets the synthesizer answer
    // one request at a time, each answer taken from its memory as it was when
    // it read the request.
    void releaseAnswers();

    // --- Waiting ------------------------------------------------------------------

    // True as soon as condition holds (it is checked under the lock after every
    // change); false after timeoutMs.
    bool waitUntil (const std::function<bool (const State&)>& condition, int timeoutMs = 5000) const;

    bool waitForEditWord (int word, uint16_t value, int timeoutMs = 5000) const;
    bool waitForProgram (int bank, int program, const PatchRecord& record, int timeoutMs = 5000) const;

    // Every count at least the given one.
    bool waitForCounts (const Counts& atLeast, int timeoutMs = 5000) const;

    // At least count answers in all have been handed to toPlugin() (the
    // plug-in may still be reading the last one).
    bool waitForAnswers (int count, int timeoutMs = 5000) const;

    // Everything that has reached fromPlugin() so far has been read, so a
    // test can check that a message changed nothing. Messages still waiting
    // in the plug-in's output port have not reached it: wait for them first
    // (fromPlugin().waitForMessages (n)). It counts the messages fromPlugin()
    // holds, so read those with getReceived(), not takeReceived().
    bool waitUntilHandled (int timeoutMs = 5000) const;

    // Nothing left to read or send, and toPlugin() has handed everything to its ports.
    bool waitUntilIdle (int timeoutMs = 5000) const;

    // The same for everything due by now: answers held back by answerDelayMs
    // may still wait.
    bool waitUntilSentWhatIsDue (int timeoutMs = 5000) const;

    // Every delivery handed to toPlugin() so far, in order, with its time.
    std::vector<DeliveredMidi> getSent() const;
    void clearSent();

    // --- Playing it ---------------------------------------------------------------
    // Each of these is what the musician does on the synthesizer: it changes the
    // synthesizer's own state first, then sends on its MIDI channel.

    // Words 17 to 45 take the 8-bit value (0 to 255) and send the pair; words
    // 46 to 68 take the word's value and send the single controller. False
    // (and nothing sent) for a word without a controller.
    bool sendKnob (int word, int value);

    // False (nothing sent) when the current program assigns no controller.
    bool sendTouch (int touchIndex, int value);

    void sendNoteOn (int note, int velocity);
    void sendNoteOff (int note, int velocity = 0);
    void sendPitchBend (int value14);

    // Selects that program of the selected bank into the edit buffer.
    void sendProgramChange (int program);

    // Controller 0 = 0, then controller 32 = bank. A bank of 8 or more is
    // sent as asked but selects nothing here either.
    void sendBankSelect (int bank);

    // What the synthesizer's own dump commands send, unasked.
    void sendEditBufferDump();

    // The dump of the program as it is now in the selected bank; it leaves
    // afterMs from now.
    void sendStoredProgramDump (int program, double afterMs = 0.0);

    // The bytes as one delivery, never split or delayed (paced if pacing is on).
    void sendRaw (const std::vector<uint8_t>& bytes);

    // --- Helpers for tests ----------------------------------------------------------

    // What the synthesizer can hold of a record: the record packed into a
    // dump and read back from it.
    static PatchRecord normalised (const PatchRecord& record);

    // The plug-in's array form (missing words as 0), for comparisons.
    static PatchRecord toRecord (const juce::Array<juce::uint16>& words);

    // A normalised program that differs from every other bank and program,
    // named "Sim A001" to "Sim H128".
    static PatchRecord testProgram (int bank, int program);

    // The messages as the synthesizer builds them.
    static std::vector<uint8_t> makeEditBufferDump (const PatchRecord& record, int deviceId = 0);
    static std::vector<uint8_t> makeStoredProgramDump (int program, const PatchRecord& record, int deviceId = 0);

private:
    // One transmission: deliveries that leave back to back, nothing between them.
    struct Transmission
    {
        std::vector<std::vector<uint8_t>> deliveries;
        bool isAnswer = false;
    };

    class ReceiverGate;

    // A delivery from the plug-in on the wire, read once it has crossed it.
    struct Arrival
    {
        std::vector<uint8_t> bytes;
        double readAtMs = 0.0;
    };

    // A delivery on its way back to the plug-in, handed over at its time.
    struct Returning
    {
        std::vector<uint8_t> delivery;
        double handOverAtMs = 0.0;
        bool endsAnswer = false;
        bool endsTransmission = false;
    };

    void start();
    void receive (const uint8_t* bytes, size_t numBytes);
    void readNow (const uint8_t* bytes, size_t numBytes, double readAtMs);
    void readLoop();
    void returnLoop();

    // Under the lock: waits until the first entry of line is due and takes
    // it; false once the synthesizer stops.
    template <typename Entry>
    bool takeWhenDue (std::unique_lock<std::mutex>& lock, std::deque<Entry>& line, std::condition_variable& wake,
                      double Entry::*dueMs, Entry& taken);
    void handOver (std::unique_lock<std::mutex>& lock, const std::vector<uint8_t>& delivery);
    void countSent (bool endsAnswer);
    void receiveByte (uint8_t byte);
    void handleChannelMessage (uint8_t status, uint8_t data1, uint8_t data2);
    void handleController (int controller, int value);
    void handleSysEx (const std::vector<uint8_t>& message);

    Transmission makeSysExTransmission (std::vector<uint8_t> message, bool isAnswer) const;
    Transmission editBufferDumpTransmission (bool isAnswer) const;
    Transmission storedProgramDumpTransmission (int program, bool isAnswer) const;
    void queue (Transmission transmission, double dueMs);
    void transmitLoop();
    uint8_t channelStatus (uint8_t base) const;

    VirtualMidiPorts::OutputDevice& fromPluginDevice;
    VirtualMidiPorts::InputDevice& toPluginDevice;

    mutable std::mutex mutex;                        // guards everything below
    mutable std::condition_variable stateChanged;    // for the waits
    std::condition_variable transmitterWake;
    std::unique_ptr<State> state;
    Faults faults;

    // The receiving side's byte parser.
    uint8_t runningStatus = 0;
    uint8_t pendingData[2] {};
    int numPendingData = 0;
    std::vector<uint8_t> sysExBuffer;
    bool inSysEx = false;
    std::array<int, 32> lastMsb;                     // by MSB controller; -1 before the first

    // The sending side.
    std::multimap<double, Transmission> outbox;      // by due time; equal times keep their order
    bool transmitting = false;
    bool stopping = false;
    bool switchedOff = false;
    double wireFreeAtMs = 0.0;
    std::vector<DeliveredMidi> sent;

    // The wire in, when it is read at its pace, and the lagging way back.
    std::deque<Arrival> inbox;
    double inboxWireFreeAtMs = 0.0;
    double readingAtMs = 0.0;                        // when the delivery being read came off the wire
    std::condition_variable readerWake;
    std::deque<Returning> returnLine;
    bool returning = false;
    std::condition_variable returnWake;

    std::shared_ptr<ReceiverGate> gate;
    std::thread transmitter;
    std::thread reader;
    std::thread returner;
};

static_assert (SimulatedSynth::controllerTablesAreOneToOne(), "one controller per word, none shared");
} // namespace quillo::test

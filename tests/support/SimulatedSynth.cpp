/*
 * Plays a hardware synthesizer for tests. It reads what the plug-in sends as a MIDI byte stream,
 * keeps an edit buffer, banks of stored programs, the selected bank and program and touch values,
 * answers SysEx requests with dumps, and sends knob, note and dump messages back through its input
 * device. A reader, a transmitter and a returner thread share one mutex with the test thread: the
 * inbox, the outbox ordered by due time and the return line carry messages between them. Every
 * change notifies stateChanged, so the wait helpers can block until a condition holds, and Faults
 * turn on pacing, echo, split SysEx, duplicated or delayed answers and return lag.
 */
#include "support/SimulatedSynth.h"

#include "data/AutoBank.h"
#include "data/TarvTalisarBanks.h"

#include <algorithm>
#include <chrono>

namespace quillo::test
{
namespace
{
    // Framing of the program messages built by startProgramMessage: F0, manufacturer, family,
    // device id and command make the five header bytes, and F7 closes the message.
    constexpr uint8_t sysExStart = 0xF0;
    constexpr uint8_t sysExEnd = 0xF7;
    constexpr uint8_t manufacturer = 0x04;
    constexpr uint8_t family = 0x01;
    constexpr int headerSize = 5;

    // Longer than any message the synthesizer knows; a longer one is dropped.
    constexpr size_t maxSysExSize = 512;

    // Smallest part a split SysEx message may have: makeSysExTransmission allows at most size / 4
    // parts, so a 10-byte message splits into no more than 2.
    constexpr int minPartSize = 4;

    // Every due time, read time and deadline in this file is on this one clock.
    double nowMs() noexcept { return juce::Time::getMillisecondCounterHiRes(); }

    // A time already past gives a wait of zero rather than a negative duration.
    std::chrono::duration<double, std::milli> msFromNowUntil (double timeMs) noexcept
    {
        return std::chrono::duration<double, std::milli> (std::max (0.0, timeMs - nowMs()));
    }

    // The controller tables are short; a walk is all a lookup needs.
    template <typename Table, typename Matches>
    const typename Table::value_type* findEntry (const Table& table, Matches&& matches) noexcept
    {
        // The first match wins, so a duplicate entry further down the table is never found; no
        // match gives nullptr.
        for (const auto& entry : table)
            if (matches (entry))
                return &entry;
        return nullptr;
    }

    // Matches only the MSB controller number; the LSB of a pair is the MSB plus lsbOffset, which
    // handleController maps back.
    const SimulatedSynth::PairController* findPairByMsb (int controller) noexcept
    {
        return findEntry (SimulatedSynth::pairControllers, [=] (const auto& pair) { return pair.msb == controller; });
    }

    const SimulatedSynth::PairController* findPairByWord (int word) noexcept
    {
        return findEntry (SimulatedSynth::pairControllers, [=] (const auto& pair) { return pair.word == word; });
    }

    const SimulatedSynth::SingleController* findSingleByController (int controller) noexcept
    {
        return findEntry (SimulatedSynth::singleControllers, [=] (const auto& single) { return single.controller == controller; });
    }

    const SimulatedSynth::SingleController* findSingleByWord (int word) noexcept
    {
        return findEntry (SimulatedSynth::singleControllers, [=] (const auto& single) { return single.word == word; });
    }

    // Bounds for every bank and program index taken from test code; invalid slots make getters
    // return an empty record and setters do nothing.
    bool isValidSlot (int bank, int program) noexcept
    {
        return bank >= 0 && bank < SimulatedSynth::numBanks && program >= 0 && program < SimulatedSynth::numPrograms;
    }
}

//==============================================================================
// Lets the output device call in on the plug-in's delivery thread without
// outliving the synthesizer: closing waits for a call under way.
class SimulatedSynth::ReceiverGate
{
public:
    explicit ReceiverGate (SimulatedSynth& owner) : synth (&owner) {}

    // The gate mutex is held across the whole receive call, so close() blocks until a delivery
    // under way has finished, and once closed every later delivery is dropped.
    void deliver (const DeliveredMidi& message)
    {
        const std::lock_guard<std::mutex> lock (gateMutex);

        if (synth != nullptr)
            synth->receive (message.bytes.data(), message.bytes.size());
    }

    void close()
    {
        const std::lock_guard<std::mutex> lock (gateMutex);
        synth = nullptr;
    }

private:
    std::mutex gateMutex;
    // Non-owning; null after close().
    SimulatedSynth* synth;
};

//==============================================================================
int SimulatedSynth::State::touchController (int touchIndex) const
{
    // Returns the controller number the edit buffer assigns to this touch, or -1 for an index out
    // of range or a stored value of 0, above 127, or equal to the bank select LSB.
    if (touchIndex < 0 || touchIndex >= (int) touchControllerWords.size())
        return -1;

    // Bank select keeps its meaning whatever a program assigns.
    const int controller = editBuffer[(size_t) touchControllerWords[(size_t) touchIndex]];
    return controller >= 1 && controller <= 127 && controller != bankSelectLsb ? controller : -1;
}

//==============================================================================
SimulatedSynth::SimulatedSynth (VirtualMidiPorts& devices, const juce::String& deviceName)
    : SimulatedSynth (devices.addOutput (deviceName), devices.addInput (deviceName))
{
}

// Fills every bank slot with its testProgram, so tests can rebuild the expected record for any
// slot, and loads bank 0 program 0 into the edit buffer before the threads start.
SimulatedSynth::SimulatedSynth (VirtualMidiPorts::OutputDevice& fromPlugin, VirtualMidiPorts::InputDevice& toPlugin)
    : fromPluginDevice (fromPlugin), toPluginDevice (toPlugin), state (std::make_unique<State>())
{
    for (int bank = 0; bank < numBanks; ++bank)
        for (int program = 0; program < numPrograms; ++program)
            state->banks[(size_t) bank][(size_t) program] = testProgram (bank, program);

    state->editBuffer = state->banks[0][0];
    // -1 marks a pair whose MSB has not arrived yet; handleController then falls back to the edit
    // buffer's own value.
    lastMsb.fill (-1);
    start();
}

void SimulatedSynth::start()
{
    // The gate exists before the receiver is installed, so the first delivery always finds it.
    gate = std::make_shared<ReceiverGate> (*this);
    transmitter = std::thread ([this] { transmitLoop(); });
    reader = std::thread ([this] { readLoop(); });
    returner = std::thread ([this] { returnLoop(); });

    // The lambda holds its own shared pointer to the gate, so the device may keep the lambda after
    // this object dies; the gate then drops deliveries because close() nulled its pointer.
    fromPluginDevice.setReceiver ([receiverGate = gate] (const DeliveredMidi& message) { receiverGate->deliver (message); });
}

// Order matters: the receiver is detached and the gate closed first, so no delivery reaches a
// half-destroyed object; stopping is set under the mutex so no thread misses it between its check
// and its wait, and only then are all three woken and joined.
SimulatedSynth::~SimulatedSynth()
{
    fromPluginDevice.setReceiver (nullptr);
    gate->close();

    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }

    transmitterWake.notify_all();
    readerWake.notify_all();
    returnWake.notify_all();
    transmitter.join();
    reader.join();
    returner.join();
}

//==============================================================================
SimulatedSynth::PatchRecord SimulatedSynth::getEditBuffer() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return state->editBuffer;
}

uint16_t SimulatedSynth::getEditWord (int word) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // A word out of range reads as 0 instead of failing.
    return word >= 0 && word < recordWords ? state->editBuffer[(size_t) word] : 0;
}

SimulatedSynth::PatchRecord SimulatedSynth::getProgram (int bank, int program) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return isValidSlot (bank, program) ? state->banks[(size_t) bank][(size_t) program] : PatchRecord {};
}

int SimulatedSynth::getSelectedBank() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return state->selectedBank;
}

int SimulatedSynth::getSelectedProgram() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return state->selectedProgram;
}

int SimulatedSynth::getTouchValue (int touchIndex) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Only indices 0 to 3 are read; any other gives 0.
    return touchIndex >= 0 && touchIndex < 4 ? state->touchValues[(size_t) touchIndex] : 0;
}

SimulatedSynth::Counts SimulatedSynth::getCounts() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return state->counts;
}

// The callback runs with the mutex held, so calling any locking member of this object from it
// would deadlock on the non-recursive mutex.
void SimulatedSynth::read (const std::function<void (const State&)>& reader) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    reader (*state);
}

void SimulatedSynth::setEditBuffer (const PatchRecord& record)
{
    // Normalised before the lock is taken, so the stored record is what a dump round trip would
    // carry and compares equal to records read back later.
    const auto stored = normalised (record);
    const std::lock_guard<std::mutex> lock (mutex);
    state->editBuffer = stored;
    stateChanged.notify_all();
}

void SimulatedSynth::setProgram (int bank, int program, const PatchRecord& record)
{
    if (! isValidSlot (bank, program))
        return;

    const auto stored = normalised (record);
    const std::lock_guard<std::mutex> lock (mutex);
    state->banks[(size_t) bank][(size_t) program] = stored;
    stateChanged.notify_all();
}

void SimulatedSynth::setMidiChannel (int channel)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Clamped, so 0 becomes channel 1 and 20 becomes channel 16.
    state->midiChannel = juce::jlimit (1, 16, channel);
}

void SimulatedSynth::setDeviceId (int deviceId)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Only the low seven bits are kept: 0x85 becomes 0x05, matching the single byte a SysEx header
    // can carry.
    state->deviceId = deviceId & 0x7F;
}

void SimulatedSynth::setFaults (const Faults& newFaults)
{
    const std::lock_guard<std::mutex> lock (mutex);
    faults = newFaults;
}

//==============================================================================
bool SimulatedSynth::waitUntil (const std::function<bool (const State&)>& condition, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mutex);
    // The condition is evaluated under the lock, at once and after each notification; the result
    // is the condition's value when the wait ends, so a true condition returns true without
    // waiting.
    return stateChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return condition (*state); });
}

bool SimulatedSynth::waitForEditWord (int word, uint16_t value, int timeoutMs) const
{
    if (word < 0 || word >= recordWords)
        return false;

    // Captured by value; the index was checked above, so the lambda can index the edit buffer
    // directly.
    return waitUntil ([=] (const State& s) { return s.editBuffer[(size_t) word] == value; }, timeoutMs);
}

bool SimulatedSynth::waitForProgram (int bank, int program, const PatchRecord& record, int timeoutMs) const
{
    if (! isValidSlot (bank, program))
        return false;

    // Capturing by reference is sound here because the wait finishes before this call returns.
    return waitUntil ([&] (const State& s) { return s.banks[(size_t) bank][(size_t) program] == record; }, timeoutMs);
}

bool SimulatedSynth::waitForCounts (const Counts& atLeast, int timeoutMs) const
{
    return waitUntil ([&] (const State& s)
                      {
                          const auto& c = s.counts;
                          // Each counter must reach its own minimum; all seven must hold together.
                          return c.editBufferRequests >= atLeast.editBufferRequests
                              && c.storedProgramRequests >= atLeast.storedProgramRequests
                              && c.editBufferDumps >= atLeast.editBufferDumps
                              && c.storedProgramDumps >= atLeast.storedProgramDumps
                              && c.answersSent >= atLeast.answersSent
                              && c.transmissionsSent >= atLeast.transmissionsSent
                              && c.messagesHandled >= atLeast.messagesHandled;
                      },
                      timeoutMs);
}

bool SimulatedSynth::waitForAnswers (int count, int timeoutMs) const
{
    return waitUntil ([count] (const State& s) { return s.counts.answersSent >= count; }, timeoutMs);
}

// Takes the number of messages the device has received, waits until that many were handled, then
// checks that no new message arrived during the wait. Example: 3 received, the handled count
// reaches 3 but a fourth came meanwhile, so it loops and waits for 4, until the deadline.
bool SimulatedSynth::waitUntilHandled (int timeoutMs) const
{
    const auto deadline = nowMs() + timeoutMs;

    for (;;)
    {
        // The device records a message before it hands it over, so this count
        // is never behind the synthesizer's own.
        const auto arrived = (int) fromPluginDevice.getReceived().size();
        Counts atLeast;
        atLeast.messagesHandled = arrived;

        // The remaining time shrinks on each pass, so the loop never exceeds the caller's timeout.
        if (waitForCounts (atLeast, (int) std::max (0.0, deadline - nowMs()))
            && (int) fromPluginDevice.getReceived().size() == arrived)
            return true;

        if (nowMs() >= deadline)
            return false;
    }
}

// Waits for both queues and both sending threads to be empty and idle, including transmissions due
// in the future, and then gives the input device what remains of the same deadline to finish
// delivering.
bool SimulatedSynth::waitUntilIdle (int timeoutMs) const
{
    const auto deadline = nowMs() + timeoutMs;

    {
        std::unique_lock<std::mutex> lock (mutex);

        if (! stateChanged.wait_for (lock, msFromNowUntil (deadline),
                                     [this] { return inbox.empty() && outbox.empty() && ! transmitting && returnLine.empty() && ! returning; }))
            return false;
    }

    return toPluginDevice.waitUntilDelivered ((int) std::max (0.0, deadline - nowMs()));
}

bool SimulatedSynth::waitUntilSentWhatIsDue (int timeoutMs) const
{
    const auto deadline = nowMs() + timeoutMs;

    {
        std::unique_lock<std::mutex> lock (mutex);
        // Only transmissions due by the moment of this call count, so a dump delayed with
        // sendStoredProgramDump does not hold the wait; the outbox is ordered by due time, so its
        // first entry decides.
        const auto dueBy = nowMs();

        if (! stateChanged.wait_for (lock, msFromNowUntil (deadline),
                                     [&] { return (outbox.empty() || outbox.begin()->first > dueBy) && ! transmitting
                                                  && returnLine.empty() && ! returning; }))
            return false;
    }

    return toPluginDevice.waitUntilDelivered ((int) std::max (0.0, deadline - nowMs()));
}

std::vector<DeliveredMidi> SimulatedSynth::getSent() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return sent;
}

void SimulatedSynth::clearSent()
{
    const std::lock_guard<std::mutex> lock (mutex);
    sent.clear();
}

// Changes the selection without sending anything; an out-of-range bank is ignored.
void SimulatedSynth::selectBankUnheard (int bank)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (bank >= 0 && bank < numBanks)
        state->selectedBank = bank;

    stateChanged.notify_all();
}

// Drops everything queued but not yet started; while switched off queue refuses new transmissions
// and readNow ignores incoming bytes.
void SimulatedSynth::switchOff()
{
    const std::lock_guard<std::mutex> lock (mutex);
    switchedOff = true;
    outbox.clear();
    stateChanged.notify_all();
}

// Banks survive the power cycle; selection goes back to bank 0 program 0 and the edit buffer is
// reloaded from that slot.
void SimulatedSynth::switchOn()
{
    const std::lock_guard<std::mutex> lock (mutex);
    switchedOff = false;
    state->selectedBank = 0;
    state->selectedProgram = 0;
    state->editBuffer = state->banks[0][0];

    // The parser starts afresh: nothing it half read survives.
    runningStatus = 0;
    numPendingData = 0;
    inSysEx = false;
    sysExBuffer.clear();
    stateChanged.notify_all();
}

// Moves every queued answer to be due now, whatever delay it was given, leaving other
// transmissions at their times; answers are collected in outbox order so that order survives.
void SimulatedSynth::releaseAnswers()
{
    const std::lock_guard<std::mutex> lock (mutex);
    std::vector<Transmission> answers;

    for (auto entry = outbox.begin(); entry != outbox.end();)
    {
        if (entry->second.isAnswer)
        {
            answers.push_back (std::move (entry->second));
            entry = outbox.erase (entry);
        }
        else
        {
            ++entry;
        }
    }

    // Equal due times keep the order of queueing.
    const auto now = nowMs();

    for (auto& answer : answers)
        outbox.emplace (now, std::move (answer));

    transmitterWake.notify_all();
}

//==============================================================================
uint8_t SimulatedSynth::channelStatus (uint8_t base) const
{
    // The channel fills the low nibble: base 0xB0 on channel 3 gives 0xB2.
    return (uint8_t) (base | (state->midiChannel - 1));
}

// Returns false, sending nothing, for a word no controller carries.
bool SimulatedSynth::sendKnob (int word, int value)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto status = channelStatus (0xB0);

    if (const auto* pair = findPairByWord (word))
    {
        // A pair word keeps its 0..255 value in the high byte and sends it as MSB v / 2 and LSB (v
        // % 2) * 64. Example: 201 is stored as 0xC900 and sent as 100 and 64; handleController
        // rebuilds 100 * 2 + 64 / 64 = 201.
        const int v = juce::jlimit (0, 255, value);
        state->editBuffer[(size_t) word] = (uint16_t) (v << 8);
        queue ({ { { status, (uint8_t) pair->msb, (uint8_t) (v / 2) },
                   { status, (uint8_t) (pair->msb + lsbOffset), (uint8_t) ((v % 2) * 64) } } },
               nowMs());
    }
    else if (const auto* single = findSingleByWord (word))
    {
        const int v = juce::jlimit (single->minimum, single->maximum, value);
        state->editBuffer[(size_t) word] = (uint16_t) v;
        // An inverted switch sends 127 for 0 and 0 for 1; other singles send their value times the
        // step, masked to seven bits.
        const int sentValue = single->inverted ? (1 - v) * 127 : v * single->step;
        queue ({ { { status, (uint8_t) single->controller, (uint8_t) (sentValue & 0x7F) } } }, nowMs());
    }
    else
    {
        return false;
    }

    stateChanged.notify_all();
    return true;
}

bool SimulatedSynth::sendTouch (int touchIndex, int value)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Uses the controller the current edit buffer assigns, so a touch with no valid controller
    // sends nothing and returns false.
    const int controller = state->touchController (touchIndex);

    if (controller < 0)
        return false;

    const int v = juce::jlimit (0, 127, value);
    state->touchValues[(size_t) touchIndex] = v;
    queue ({ { { channelStatus (0xB0), (uint8_t) controller, (uint8_t) v } } }, nowMs());
    stateChanged.notify_all();
    return true;
}

void SimulatedSynth::sendNoteOn (int note, int velocity)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Note and velocity are masked, not clamped: note 130 goes out as 2.
    queue ({ { { channelStatus (0x90), (uint8_t) (note & 0x7F), (uint8_t) (velocity & 0x7F) } } }, nowMs());
}

void SimulatedSynth::sendNoteOff (int note, int velocity)
{
    const std::lock_guard<std::mutex> lock (mutex);
    queue ({ { { channelStatus (0x80), (uint8_t) (note & 0x7F), (uint8_t) (velocity & 0x7F) } } }, nowMs());
}

void SimulatedSynth::sendPitchBend (int value14)
{
    const int v = juce::jlimit (0, 16383, value14);
    const std::lock_guard<std::mutex> lock (mutex);
    // The 14-bit value goes LSB first: 8192 is sent as 0x00 then 0x40.
    queue ({ { { channelStatus (0xE0), (uint8_t) (v & 0x7F), (uint8_t) (v >> 7) } } }, nowMs());
}

void SimulatedSynth::sendProgramChange (int program)
{
    const int p = program & 0x7F;
    const std::lock_guard<std::mutex> lock (mutex);
    state->selectedProgram = p;
    // Loads the edit buffer from the slot in the selected bank, as receiving a program change
    // does.
    state->editBuffer = state->banks[(size_t) state->selectedBank][(size_t) p];
    queue ({ { { channelStatus (0xC0), (uint8_t) p } } }, nowMs());
    stateChanged.notify_all();
}

void SimulatedSynth::sendBankSelect (int bank)
{
    const int b = bank & 0x7F;
    const std::lock_guard<std::mutex> lock (mutex);

    // The message is sent even when the bank is out of range; only the selection is left
    // unchanged.
    if (b < numBanks)
        state->selectedBank = b;

    const auto status = channelStatus (0xB0);
    // MSB is always 0 and the bank travels in the LSB, the same form handleController reads.
    queue ({ { { status, (uint8_t) bankSelectMsb, 0 }, { status, (uint8_t) bankSelectLsb, (uint8_t) b } } }, nowMs());
    stateChanged.notify_all();
}

void SimulatedSynth::sendEditBufferDump()
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Sent as a non-answer, so releaseAnswers, answersTwice and the answer count leave it alone.
    queue (editBufferDumpTransmission (false), nowMs());
}

void SimulatedSynth::sendStoredProgramDump (int program, double afterMs)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // The due time is pushed into the future; waitUntilSentWhatIsDue does not wait for it,
    // waitUntilIdle does.
    queue (storedProgramDumpTransmission (program, false), nowMs() + afterMs);
}

void SimulatedSynth::sendRaw (const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return;

    const std::lock_guard<std::mutex> lock (mutex);
    // The bytes go out as one delivery, exactly as given, with no parsing or framing.
    queue ({ { bytes } }, nowMs());
}

//==============================================================================
SimulatedSynth::PatchRecord SimulatedSynth::normalised (const PatchRecord& record)
{
    // Packing then unpacking keeps only what the packed form can carry, so the result equals what
    // a dump would deliver.
    uint8_t packed[AutoBank::packedPatchSize] {};
    AutoBank::packWords (record.data(), recordWords, packed);

    PatchRecord result {};
    AutoBank::unpackWords (packed, AutoBank::packedPatchSize, result.data());
    return result;
}

SimulatedSynth::PatchRecord SimulatedSynth::toRecord (const juce::Array<juce::uint16>& words)
{
    PatchRecord record {};

    // Words beyond the array stay 0 and array entries beyond recordWords are dropped.
    for (int i = 0; i < recordWords && i < words.size(); ++i)
        record[(size_t) i] = words[i];

    return record;
}

SimulatedSynth::PatchRecord SimulatedSynth::testProgram (int bank, int program)
{
    // The init program with every front-panel value, the category and the
    // name drawn from the slot, all within their ranges.
    PatchRecord record {};
    AutoBank::unpackWords (TarvTalisarBanks::initProgramImage.data(), AutoBank::packedPatchSize, record.data());

    // The seed depends only on the slot, so each slot always produces the same program; the + 1
    // keeps slot 0 from starting at zero.
    uint32_t seed = 0x9E3779B9u * (uint32_t) (bank * numPrograms + program + 1);
    // The generator returns the upper 24 bits of each new state.
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };

    // Pair words take raw bits, truncated to 16; normalising at the end trims them to what a dump
    // can carry.
    for (const auto& pair : pairControllers)
        record[(size_t) pair.word] = (uint16_t) next();

    for (const auto& single : singleControllers)
        record[(size_t) single.word] = (uint16_t) (single.minimum + (int) (next() % (uint32_t) (single.maximum - single.minimum + 1)));

    record[(size_t) AutoBank::categoryWord] = (uint16_t) (next() % AutoBank::numCategories);

    // The bank gives a letter and the program a three-digit number from 1: bank 2 program 4 is
    // "Sim C005".
    const auto name = juce::String ("Sim ") + juce::String::charToString ((juce::juce_wchar) ('A' + bank))
                    + juce::String (program + 1).paddedLeft ('0', 3);

    // Short names are padded with spaces to nameLength, and longer ones are cut off.
    for (int k = 0; k < AutoBank::nameLength; ++k)
        record[(size_t) (AutoBank::nameFirstWord + k)] = (uint16_t) (k < name.length() ? name[k] : ' ');

    return normalised (record);
}

namespace
{
    std::vector<uint8_t> startProgramMessage (int size, uint8_t command, int deviceId)
    {
        // Zero-filled, so every body byte a caller does not write stays 0.
        std::vector<uint8_t> message ((size_t) size, 0);
        message[0] = sysExStart;
        message[1] = manufacturer;
        message[2] = family;
        message[3] = (uint8_t) (deviceId & 0x7F);
        message[4] = command;
        message.back() = sysExEnd;
        return message;
    }
}

std::vector<uint8_t> SimulatedSynth::makeEditBufferDump (const PatchRecord& record, int deviceId)
{
    auto message = startProgramMessage (AutoBank::editBufferDumpSize, AutoBank::editBufferDumpCommand, deviceId);
    // The packed words start right after the header.
    AutoBank::packWords (record.data(), recordWords, message.data() + headerSize);
    return message;
}

std::vector<uint8_t> SimulatedSynth::makeStoredProgramDump (int program, const PatchRecord& record, int deviceId)
{
    // The four bytes before the end stay 0.
    auto message = startProgramMessage (AutoBank::storedProgramDumpSize, AutoBank::storedProgramDumpCommand, deviceId);
    // A stored dump carries the program number after the header, pushing the packed words one byte
    // later.
    message[headerSize] = (uint8_t) (program & 0x7F);
    AutoBank::packWords (record.data(), recordWords, message.data() + headerSize + 1);
    return message;
}

SimulatedSynth::Transmission SimulatedSynth::editBufferDumpTransmission (bool isAnswer) const
{
    // Uses the device id in force when the dump is built, not when it goes out.
    return makeSysExTransmission (makeEditBufferDump (state->editBuffer, state->deviceId), isAnswer);
}

SimulatedSynth::Transmission SimulatedSynth::storedProgramDumpTransmission (int program, bool isAnswer) const
{
    // The dump takes the program from the currently selected bank.
    const auto& record = state->banks[(size_t) state->selectedBank][(size_t) (program & 0x7F)];
    return makeSysExTransmission (makeStoredProgramDump (program, record, state->deviceId), isAnswer);
}

//==============================================================================
// The plug-in's output hands over whole messages, but the synthesizer reads
// its input as the byte stream of a wire: running status, real-time bytes
// anywhere, SysEx over several deliveries.
void SimulatedSynth::receive (const uint8_t* bytes, size_t numBytes)
{
    const std::lock_guard<std::mutex> lock (mutex);

    // Without wire pacing and with nothing waiting, the delivery is parsed at once on the caller's
    // thread; a non-empty inbox forces queueing so no delivery overtakes an earlier one.
    if (! faults.readsAtWirePace && inbox.empty())
    {
        readNow (bytes, numBytes, nowMs());
        return;
    }

    // Each delivery is read once the wire has carried all its bytes after the one before. Example:
    // the wire is free at 100, it is now 90 and 10 bytes arrive, so they are read at 100 plus 10
    // times wireMsPerByte.
    const auto readAt = std::max (nowMs(), inboxWireFreeAtMs) + (double) numBytes * wireMsPerByte;
    inboxWireFreeAtMs = readAt;
    inbox.push_back ({ std::vector<uint8_t> (bytes, bytes + numBytes), readAt });
    readerWake.notify_all();
}

// Hands out the front entry once its due time has passed, waiting without the lock meanwhile and
// rechecking after every wake; only the front is examined, so no entry leaves before an earlier
// one. Returns false when stopping.
template <typename Entry>
bool SimulatedSynth::takeWhenDue (std::unique_lock<std::mutex>& lock, std::deque<Entry>& line, std::condition_variable& wake,
                                  double Entry::*dueMs, Entry& taken)
{
    while (! stopping)
    {
        if (line.empty())
        {
            wake.wait (lock);
            continue;
        }

        if (line.front().*dueMs > nowMs())
        {
            wake.wait_for (lock, msFromNowUntil (line.front().*dueMs));
            continue;
        }

        taken = std::move (line.front());
        line.pop_front();
        return true;
    }

    return false;
}

void SimulatedSynth::readLoop()
{
    std::unique_lock<std::mutex> lock (mutex);
    Arrival arrival;

    // The lock is held except while waiting, so readNow always runs under it.
    while (takeWhenDue (lock, inbox, readerWake, &Arrival::readAtMs, arrival))
        readNow (arrival.bytes.data(), arrival.bytes.size(), arrival.readAtMs);
}

void SimulatedSynth::readNow (const uint8_t* bytes, size_t numBytes, double readAtMs)
{
    // Called under the lock. What it sends in answer is due from the moment
    // the wire brought the delivery, however late this thread woke.
    readingAtMs = readAtMs;

    if (! switchedOff)
    {
        // Echo queues the delivery back as it came, due at the read time, before it is parsed.
        if (faults.echo && numBytes > 0)
            queue ({ { std::vector<uint8_t> (bytes, bytes + numBytes) } }, readAtMs);

        for (size_t i = 0; i < numBytes; ++i)
            receiveByte (bytes[i]);
    }

    // Counted even when switched off, so waitUntilHandled still sees every delivery handled.
    ++state->counts.messagesHandled;
    stateChanged.notify_all();
}

void SimulatedSynth::receiveByte (uint8_t byte)
{
    // Returning before any state changes lets clock and other real-time bytes sit inside SysEx or
    // between data bytes without effect.
    if (byte >= 0xF8)
        return;  // real-time: interrupts nothing

    if (byte == sysExStart)
    {
        // A new F0 throws away any unfinished SysEx and cancels running status.
        inSysEx = true;
        sysExBuffer.assign (1, sysExStart);
        runningStatus = 0;
        numPendingData = 0;
        return;
    }

    if (byte == sysExEnd)
    {
        // An F7 without a preceding F0 is ignored.
        if (inSysEx)
        {
            sysExBuffer.push_back (sysExEnd);
            inSysEx = false;
            handleSysEx (sysExBuffer);
        }

        sysExBuffer.clear();
        return;
    }

    if (byte >= 0x80)
    {
        // Any other status byte ends an unfinished SysEx message, which is lost;
        // system common messages also cancel running status.
        inSysEx = false;
        sysExBuffer.clear();
        runningStatus = byte < 0xF0 ? byte : 0;
        numPendingData = 0;
        return;
    }

    if (inSysEx)
    {
        // A message past 512 bytes is dropped as a whole; its remaining data bytes are then
        // ignored because running status was cleared at F0.
        if (sysExBuffer.size() < maxSysExSize)
        {
            sysExBuffer.push_back (byte);
        }
        else
        {
            inSysEx = false;
            sysExBuffer.clear();
        }

        return;
    }

    // Data bytes with no running status are dropped.
    if (runningStatus == 0)
        return;

    // Running status lets a full message be followed by more data under the same status: B0 07 64
    // 0A 20 is two controller changes.
    pendingData[numPendingData++] = byte;
    const auto kind = runningStatus & 0xF0;
    // Program change and channel pressure take one data byte; all other channel messages take two.
    const int needed = kind == 0xC0 || kind == 0xD0 ? 1 : 2;

    if (numPendingData == needed)
    {
        numPendingData = 0;
        handleChannelMessage (runningStatus, pendingData[0], needed == 2 ? pendingData[1] : 0);
    }
}

void SimulatedSynth::handleChannelMessage (uint8_t status, uint8_t data1, uint8_t data2)
{
    // Messages on other channels are ignored.
    if ((status & 0x0F) + 1 != state->midiChannel)
        return;

    switch (status & 0xF0)
    {
        case 0xB0:
            handleController (data1, data2);
            break;

        case 0xC0:
            // Loads the edit buffer from that program in the selected bank.
            state->selectedProgram = data1;
            state->editBuffer = state->banks[(size_t) state->selectedBank][data1];
            break;

        default:
            break;  // notes, pressure and bend make sound, not state
    }
}

void SimulatedSynth::handleController (int controller, int value)
{
    if (controller == bankSelectMsb)
        return;  // always 0: there are only eight banks

    if (controller == bankSelectLsb)
    {
        // An out-of-range bank leaves the selection as it was.
        if (value < numBanks)
            state->selectedBank = value;
        return;
    }

    // Touch assignments are checked before knob controllers, so a touch assigned a knob's
    // controller number takes it over.
    for (int i = 0; i < (int) touchControllerWords.size(); ++i)
    {
        if (state->touchController (i) == controller)
        {
            state->touchValues[(size_t) i] = value;
            return;
        }
    }

    if (findPairByMsb (controller) != nullptr)
    {
        // An MSB alone changes nothing in the edit buffer; it waits for its LSB and stays stored
        // afterwards, so a later lone LSB reuses it.
        lastMsb[(size_t) controller] = value;
        return;
    }

    // LSB controller numbers are the MSB numbers shifted up by lsbOffset, so only that range is
    // tried.
    if (controller >= lsbOffset && controller < 2 * lsbOffset)
    {
        if (const auto* pair = findPairByMsb (controller - lsbOffset))
        {
            // An LSB without its MSB refines the value the word has.
            const auto word = (size_t) pair->word;
            // Example: a stored MSB of 100 and an LSB of 64 give (200 + 1) << 8, the value 201 in
            // the high byte.
            const int msb = lastMsb[(size_t) pair->msb] >= 0 ? lastMsb[(size_t) pair->msb] : (state->editBuffer[word] >> 8) / 2;
            state->editBuffer[word] = (uint16_t) ((msb * 2 + value / 64) << 8);
            return;
        }
    }

    if (const auto* single = findSingleByController (controller))
    {
        // Inverted: 127 gives 0 and anything lower gives 1. Otherwise the value is divided by the
        // step, as in 40 with step 8 giving 5; the result is not clamped.
        const int v = single->inverted ? 1 - value / 127 : value / single->step;
        state->editBuffer[(size_t) single->word] = (uint16_t) v;
    }
}

void SimulatedSynth::handleSysEx (const std::vector<uint8_t>& message)
{
    // The message includes F0 and F7; the header and device id must match or the message is
    // ignored.
    if (message.size() < (size_t) headerSize || message[1] != manufacturer || message[2] != family
        || message[3] != state->deviceId)
        return;

    const auto size = (int) message.size();
    auto& counts = state->counts;

    switch (message[4])
    {
        case AutoBank::editBufferRequestCommand:
            // A request is exactly the header plus F7; the answer is due answerDelayMs after the
            // wire brought the request.
            if (size == 6)
            {
                ++counts.editBufferRequests;
                queue (editBufferDumpTransmission (true), readingAtMs + faults.answerDelayMs);
            }
            break;

        case AutoBank::storedProgramRequestCommand:
            // A stored program request has one more byte, the program number.
            if (size == 7)
            {
                ++counts.storedProgramRequests;
                queue (storedProgramDumpTransmission (message[5], true), readingAtMs + faults.answerDelayMs);
            }
            break;

        case AutoBank::editBufferDumpCommand:
            if (size == AutoBank::editBufferDumpSize)
            {
                PatchRecord record {};
                AutoBank::unpackWords (message.data() + headerSize, AutoBank::packedPatchSize, record.data());
                // A received dump is stored as unpacked, without normalising.
                state->editBuffer = record;
                ++counts.editBufferDumps;
            }
            break;

        case AutoBank::storedProgramDumpCommand:
            if (size == AutoBank::storedProgramDumpSize)
            {
                PatchRecord record {};
                AutoBank::unpackWords (message.data() + headerSize + 1, AutoBank::packedPatchSize, record.data());
                // A stored dump goes to the slot it names in the selected bank.
                state->banks[(size_t) state->selectedBank][message[5]] = record;
                ++counts.storedProgramDumps;
            }
            break;

        default:
            break;
    }
}

//==============================================================================
SimulatedSynth::Transmission SimulatedSynth::makeSysExTransmission (std::vector<uint8_t> message, bool isAnswer) const
{
    const int size = (int) message.size();
    // Parts are clamped to between 1 and size / 4, so zero or a negative count sends the message
    // whole.
    const int parts = juce::jlimit (1, std::max (1, size / minPartSize), faults.sysExParts);

    if (parts == 1)
        return { { std::move (message) }, isAnswer };

    Transmission transmission { {}, isAnswer };

    for (int part = 0; part < parts; ++part)
    {
        // The real-time bytes go between parts as one-byte deliveries, never before the first
        // part.
        if (part > 0)
            for (auto realTime : faults.realTimeBetweenParts)
                transmission.deliveries.push_back ({ realTime });

        // Boundaries use integer division: 20 bytes in 3 parts split at 0, 6, 13 and 20, giving 6,
        // 7 and 7 bytes.
        const auto from = message.begin() + part * size / parts;
        const auto to = message.begin() + (part + 1) * size / parts;
        transmission.deliveries.emplace_back (from, to);
    }

    return transmission;
}

void SimulatedSynth::queue (Transmission transmission, double dueMs)
{
    // Called under the lock.
    if (stopping || switchedOff)
        return;

    // The duplicate goes inside the same transmission, so the answer's bytes arrive twice but it
    // is counted once.
    if (transmission.isAnswer && faults.answersTwice)
    {
        const auto deliveries = transmission.deliveries;
        transmission.deliveries.insert (transmission.deliveries.end(), deliveries.begin(), deliveries.end());
    }

    // Entries with the same due time keep their queueing order.
    outbox.emplace (dueMs, std::move (transmission));
    transmitterWake.notify_all();
}

void SimulatedSynth::transmitLoop()
{
    std::unique_lock<std::mutex> lock (mutex);

    while (! stopping)
    {
        if (outbox.empty())
        {
            transmitterWake.wait (lock);
            continue;
        }

        const auto due = outbox.begin()->first;

        if (due > nowMs())
        {
            transmitterWake.wait_for (lock, msFromNowUntil (due));
            continue;
        }

        auto transmission = std::move (outbox.begin()->second);
        outbox.erase (outbox.begin());
        // Set before the lock is released for sending, so idle waits cannot pass while a
        // transmission is between the outbox and the device.
        transmitting = true;
        bool first = true;

        for (auto& delivery : transmission.deliveries)
        {
            if (faults.pacedAtWireRate || faults.echo)
            {
                // A message reaches the far end when its last byte has crossed
                // the wire; the parts of one transmission follow back to back.
                // The wire takes it from when it was due, so a thread that
                // wakes late does not slow the wire down.
                const double startMs = first ? std::max (due, wireFreeAtMs) : wireFreeAtMs;
                const double endMs = startMs + (double) delivery.size() * wireMsPerByte;
                while (! stopping && nowMs() < endMs)
                    transmitterWake.wait_for (lock, msFromNowUntil (endMs));

                wireFreeAtMs = endMs;
            }

            // Stopping abandons the rest of the transmission.
            if (stopping)
                break;

            first = false;

            if (faults.returnLagMs > 0.0)
            {
                const bool last = &delivery == &transmission.deliveries.back();
                // With return lag each delivery waits on the return line, which counts the
                // transmission when its last delivery is handed over.
                returnLine.push_back ({ delivery, nowMs() + faults.returnLagMs, last && transmission.isAnswer, last });
                returnWake.notify_all();
                continue;
            }

            handOver (lock, delivery);
        }

        transmitting = false;

        // Without lag the whole transmission is counted here, once, after its last delivery.
        if (faults.returnLagMs <= 0.0)
            countSent (transmission.isAnswer);

        stateChanged.notify_all();
    }
}

void SimulatedSynth::handOver (std::unique_lock<std::mutex>& lock, const std::vector<uint8_t>& delivery)
{
    // Logged with its time before the lock is released, so getSent sees it no later than the
    // device does.
    sent.push_back ({ delivery, nowMs() });
    lock.unlock();
    // The device call runs without this object's lock, so whatever the device does during the send
    // cannot block on it.
    toPluginDevice.send (delivery);
    lock.lock();
}

void SimulatedSynth::countSent (bool endsAnswer)
{
    // Answers add to both counts; other transmissions only to transmissionsSent.
    if (endsAnswer)
        ++state->counts.answersSent;

    ++state->counts.transmissionsSent;
}

void SimulatedSynth::returnLoop()
{
    std::unique_lock<std::mutex> lock (mutex);
    Returning returningNow;

    while (takeWhenDue (lock, returnLine, returnWake, &Returning::handOverAtMs, returningNow))
    {
        // Like transmitting, this flag keeps idle waits from passing while the lock is released
        // for sending.
        returning = true;
        handOver (lock, returningNow.delivery);
        returning = false;

        if (returningNow.endsTransmission)
            countSent (returningNow.endsAnswer);

        stateChanged.notify_all();
    }
}
} // namespace quillo::test

/*
 * Keeps the MIDI device lists in step with the port layer, opens and closes one input and one
 * output, and routes every send through sendTarget, a guarded pointer to the open output. Port
 * changes run on the message thread. They clear the open flag and repoint sendTarget before an
 * output is released, so no send is still using it when it closes. Sends may come from any thread:
 * they test outputOpen and reach the output only inside withTarget, so with no output they do
 * nothing. Each change of target also forgets the synthesizer bank, since the new output may reach
 * another synthesizer.
 */
#include "engine/MIDI_PORTS_Control.h"

MidiDeviceListEntry::MidiDeviceListEntry (const MidiPortInfo& device)
    : name (device.name), identifier (device.identifier)
{
}

MidiDeviceListEntry::~MidiDeviceListEntry()
{
    output.reset();
    input.reset();
}

//==============================================================================
MIDI_PORTS_Control::MIDI_PORTS_Control (MidiPortLayer& portLayer)
    : ports (portLayer)
{
}

MIDI_PORTS_Control::~MIDI_PORTS_Control()
{
    // The output follows the input in the order every close keeps: flag cleared, sends pointed at
    // nothing, then the port released.
    closeDevice (true, inputIndex.load());

    outputOpen.store (false);
    refreshSendTarget();

    // With outputIndex at -1 the array's bounds-checked lookup gives null, and nothing is reset.
    if (auto* entry = outputs[outputIndex.load()].get())
        entry->output.reset();

    inputs.clear();
    outputs.clear();
}

void MIDI_PORTS_Control::timerCallback()
{
    stopTimer();
}

void MIDI_PORTS_Control::refreshSendTarget()
{
    // Null unless the output flag is set and an entry exists at outputIndex, so a cleared flag
    // alone detaches every send.
    MidiOutputPort* target = nullptr;

    if (outputOpen.load())
        if (auto* entry = outputs[outputIndex.load()].get())
            target = entry->output.get();

    if (sendTarget.get() != target)
    {
        // The echo clock is set before the swap, so no send reaches the new output under a
        // different clock.
        if (target != nullptr)
            target->setEchoClock (echoClock);

        sendTarget.replace (target);

        // Another output may lead to another synthesizer, or to none.
        forgetSynthesizerBank();
    }
}

void MIDI_PORTS_Control::updateDeviceList (bool isInput)
{
    const auto available = ports.getAvailableDevices (isInput);
    auto& stored = listFor (isInput);

    // Any change in size, order, name or identifier rebuilds the list. For example, a device
    // plugged in between two others shifts every later index and counts as a change.
    bool changed = available.size() != stored.size();

    for (int i = 0; ! changed && i < available.size(); ++i)
        changed = available[i].name != stored[i]->name || available[i].identifier != stored[i]->identifier;

    if (! changed)
        return;

    juce::ReferenceCountedArray<MidiDeviceListEntry> rebuilt;

    for (const auto& device : available)
    {
        MidiDeviceListEntry::Ptr reused;

        // A reused entry keeps its open ports. With duplicate name and identifier pairs, the first
        // stored match is taken each time.
        for (auto* entry : stored)
        {
            if (entry->name == device.name && entry->identifier == device.identifier)
            {
                reused = entry;
                break;
            }
        }

        rebuilt.add (reused != nullptr ? reused : MidiDeviceListEntry::Ptr (new MidiDeviceListEntry (device)));
    }

    // The old list stays alive until the sends point at the new one, so no
    // send can reach an output that the release below closes.
    auto previous = stored;
    stored = rebuilt;

    if (! isInput)
        refreshSendTarget();
}

void MIDI_PORTS_Control::openDevice (bool isInput, int index, juce::MidiInputCallback& inputCallback)
{
    auto& list = listFor (isInput);
    auto& names = isInput ? inputNames : outputNames;

    if (isInput)
    {
        // Cleared before opening, so a failed open leaves the index at -1 and the flag false. For
        // an output, no send reaches the previous device meanwhile.
        inputIndex.store (-1);
        inputOpen.store (false);
    }
    else
    {
        outputIndex.store (-1);
        outputOpen.store (false);
        refreshSendTarget();
    }

    // The names come from a fresh query, apart from list. index addresses list, which only
    // updateDeviceList rebuilds.
    names.clearQuick();

    for (const auto& device : ports.getAvailableDevices (isInput))
        names.add (device.name);

    // An index out of range gives null. Like an entry without an identifier, it returns with
    // nothing open.
    auto* entry = list[index].get();

    if (entry == nullptr || entry->identifier.isEmpty())
        return;

    if (isInput)
    {
        auto opened = ports.openInput (entry->identifier, inputCallback);
        // Assigned even when the open fails, which replaces any port the entry held with null.
        entry->input = std::move (opened);

        if (entry->input == nullptr)
            return;

        entry->input->start();
        inputOpen.store (true);
        inputIndex.store (index);
    }
    else
    {
        auto opened = ports.openOutput (entry->identifier);
        entry->output = std::move (opened);

        if (entry->output == nullptr)
            return;

        outputOpen.store (true);
        outputIndex.store (index);
        // The sends are pointed at the new output only after the index and flag name it.
        refreshSendTarget();
    }
}

void MIDI_PORTS_Control::closeDevice (bool isInput, int index)
{
    // index -1 or out of range gives null, and nothing happens.
    auto* entry = listFor (isInput)[index].get();

    if (entry == nullptr)
        return;

    if (isInput)
    {
        if (entry->input == nullptr)
            return;

        entry->input->stop();
        entry->input.reset();
        inputOpen.store (false);
    }
    else
    {
        outputOpen.store (false);
        refreshSendTarget();
        entry->output.reset();
    }
}

//==============================================================================
bool MIDI_PORTS_Control::sendShort (const uint8_t* bytes, int numBytes, double dueTimeMs) noexcept
{
    if (! outputOpen.load (std::memory_order_acquire))
        return false;

    bool queued = false;
    // queued stays false when withTarget finds no output.
    sendTarget.withTarget ([&] (MidiOutputPort& output) { queued = output.sendShortMessage (bytes, numBytes, dueTimeMs); });
    return queued;
}

bool MIDI_PORTS_Control::sendBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond) noexcept
{
    if (! outputOpen.load (std::memory_order_acquire))
        return false;

    return sendTarget.withTarget ([&] (MidiOutputPort& output) { output.sendBlock (messages, startTimeMs, samplesPerSecond); });
}

bool MIDI_PORTS_Control::waitUntilSent (int timeoutMs)
{
    // The signed difference survives counter wrap-around. With until at 10 and the counter at
    // 0xFFFFFFF0, it is 26, still positive. A negative timeout checks once.
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    for (;;)
    {
        int waiting = 0;
        // With no output, waiting stays 0, so the call returns true at once.
        sendTarget.withTarget ([&waiting] (MidiOutputPort& output) { waiting = output.getNumWaiting(); });

        if (waiting == 0)
            return true;

        if ((juce::int32) (until - juce::Time::getMillisecondCounter()) <= 0)
            return false;

        juce::Thread::sleep (1);
    }
}

//==============================================================================
void MIDI_PORTS_Control::forgetSynthesizerBank() noexcept
{
    sendTarget.withTarget ([] (MidiOutputPort& output) { output.forgetBank(); });
}

int MIDI_PORTS_Control::synthesizerBank (int channel) const noexcept
{
    // Stays -1 when no output is attached.
    int bank = -1;
    sendTarget.withTarget ([&] (MidiOutputPort& output) { bank = output.getDeliveredBank (channel); });
    return bank;
}

MidiOutputPort::EchoMatch MIDI_PORTS_Control::echoOfSent (const uint8_t* bytes, int numBytes) noexcept
{
    MidiOutputPort::EchoMatch echo;
    sendTarget.withTarget ([&] (MidiOutputPort& output) { echo = output.takeEcho (bytes, numBytes); });
    return echo;
}

void MIDI_PORTS_Control::heardSynthesizerSelect (int channel, int bank) noexcept
{
    sendTarget.withTarget ([=] (MidiOutputPort& output) { output.heardSelect (channel, bank); });
}

void MIDI_PORTS_Control::setSynthesizerEchoes (bool echoes) noexcept
{
    sendTarget.withTarget ([=] (MidiOutputPort& output) { output.setSynthesizerEchoes (echoes); });
}

void MIDI_PORTS_Control::setEchoClock (MidiOutputPort::Clock clock) noexcept
{
    // Also kept for refreshSendTarget, which hands it to every output attached later.
    echoClock = clock;
    sendTarget.withTarget ([clock] (MidiOutputPort& output) { output.setEchoClock (clock); });
}

void MIDI_PORTS_Control::sendToBank (int channel, int bank, const juce::MemoryBlock& message)
{
    sendToBank (channel, bank, static_cast<const uint8_t*> (message.getData()), (int) message.getSize());
}

void MIDI_PORTS_Control::sendToBank (int channel, int bank, const uint8_t* bytes, int numBytes)
{
    // The bank is not checked here; it is passed on as given.
    if (! outputOpen.load (std::memory_order_acquire) || channel < 0 || channel > 16)
        return;

    const auto due = nowMs();
    sendTarget.withTarget ([&] (MidiOutputPort& output)
                           { output.sendToBank (bytes, numBytes, juce::jmax (1, channel), bank, due); });
}

void MIDI_PORTS_Control::Send_CC (int channel, int controller, int value) noexcept
{
    if (channel < 0 || channel > 16)
        return;

    // Channel 0 and channel 1 both give status 0xB0, and channel 16 gives 0xBF. The mask keeps 7
    // bits, so controller 200 sends 72.
    const uint8_t message[] = { (uint8_t) (0xB0 + juce::jmax (0, channel - 1)),
                                (uint8_t) (controller & 0x7F),
                                (uint8_t) (value & 0x7F) };
    sendShort (message, 3, nowMs());
}

void MIDI_PORTS_Control::Send_PitchBend (int channel, int value) noexcept
{
    if (channel < 0 || channel > 16)
        return;

    // A 14-bit value, low 7 bits first. For example, 8192 (centre) gives 0 and 64. Bits above 14
    // are dropped.
    const uint8_t message[] = { (uint8_t) (0xE0 + juce::jmax (0, channel - 1)),
                                (uint8_t) (value & 0x7F),
                                (uint8_t) ((value >> 7) & 0x7F) };
    sendShort (message, 3, nowMs());
}

void MIDI_PORTS_Control::Send_SYSEX (const juce::MemoryBlock& message)
{
    Send_SYSEX (static_cast<const uint8_t*> (message.getData()), (int) message.getSize());
}

void MIDI_PORTS_Control::Send_SYSEX (const uint8_t* bytes, int numBytes)
{
    // The bytes go out as given, with no check of the F0 and F7 framing.
    if (! outputOpen.load (std::memory_order_acquire))
        return;

    const auto due = nowMs();
    sendTarget.withTarget ([&] (MidiOutputPort& output) { output.sendMessage (bytes, numBytes, due); });
}

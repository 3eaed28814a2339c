#pragma once

#include "engine/MidiPortLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

// One MIDI device as the port lists know it. Entries are shared by reference
// count between a list and whoever still holds them; the last holder closes
// the device's ports.
class MidiDeviceListEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    explicit MidiDeviceListEntry (const MidiPortInfo& device);
    ~MidiDeviceListEntry() override;

    juce::String name;         // as the driver reports it; saved port names are matched against it
    juce::String identifier;   // a device is opened by it
    std::unique_ptr<MidiInputPort> input;    // null while closed
    std::unique_ptr<MidiOutputPort> output;  // null while closed

    JUCE_DECLARE_NON_COPYABLE (MidiDeviceListEntry)
};

// The device lists, the open input and output, and the sends by which
// everything for the synthesizer leaves. The lists and the choice of ports
// belong to the message thread; the sends may come from any thread.
//
// A send reaches the output through a guarded pointer: a port change swaps
// the pointer and waits for sends already under way before it closes the old
// output, so a send never touches a device that is being replaced, and the
// sending thread never waits.
class MIDI_PORTS_Control : public juce::Component,
                           public juce::Timer
{
public:
    explicit MIDI_PORTS_Control (MidiPortLayer& portLayer = MidiPortLayer::getCurrent());
    ~MIDI_PORTS_Control() override;

    // Brings inputs or outputs into line with the driver's device list,
    // reusing entries (and what they have open) whose name and identifier
    // are unchanged.
    void updateDeviceList (bool isInput);

    // Opens entry index of inputs or outputs. An input gets the callback and
    // is started. An output opened earlier under another index stays open
    // until its entry is released; sends go to outputIndex only.
    void openDevice (bool isInput, int index, juce::MidiInputCallback& inputCallback);

    // Closes the input or output of entry index; the indices stay as they are.
    void closeDevice (bool isInput, int index);

    // Any thread, the audio thread included; never blocks or allocates. One
    // controller message, sent now. Channel 0 is taken as 1; channels below 0
    // or above 16 send nothing.
    void Send_CC (int channel, int controller, int value) noexcept;

    // Any thread, the audio thread included. One pitch-bend message, sent now.
    void Send_PitchBend (int channel, int value) noexcept;

    // Any thread except the audio thread (a dump is copied to the heap). The
    // bytes as one message, unchecked, sent now.
    void Send_SYSEX (const juce::MemoryBlock& message);
    void Send_SYSEX (const uint8_t* bytes, int numBytes);

    // Any thread, the audio thread included. A message of 1 to
    // MidiOutputPort::maxInlineBytes bytes, due at dueTimeMs on the
    // framework's millisecond counter (MidiOutputPort::now()). For the other
    // message kinds: program change, notes, aftertouch, clock. False when
    // nothing was queued (no output open, or refused).
    bool sendShort (const uint8_t* bytes, int numBytes, double dueTimeMs) noexcept;

    // Any thread, the audio thread included. The buffer's messages, each due at
    // startTimeMs + 1000 x its sample position / samplesPerSecond, in the
    // manner of the framework's block send. Messages longer than
    // MidiOutputPort::maxInlineBytes are skipped. False when no output is open.
    bool sendBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond) noexcept;

    // Any thread except the audio thread. The message for the synthesizer
    // on bank (0 to 7) of channel: it leaves right behind that bank's
    // select (controller 0 = 0, controller 32 = bank), always, and no other
    // thread's select can come between (MidiOutputPort::sendToBank): a
    // stored program and its request carry no bank, and the synthesizer may
    // have moved without a word. Channel 0 is taken as 1; nothing leaves for
    // a channel or bank out of range.
    void sendToBank (int channel, int bank, const uint8_t* bytes, int numBytes);
    void sendToBank (int channel, int bank, const juce::MemoryBlock& message);

    // Any thread, the audio thread included; never blocks or allocates. The
    // bank the synthesizer listening on channel is on as far as the plug-in
    // can know: the one the last bank select (controller 32) on either wire
    // named, the plug-in's once it has left the output, or the
    // synthesizer's own (heardSynthesizerSelect), when it went to that
    // channel. -1 when it named a bank above 7 or went to another channel,
    // before the first one, after the output changed, and after
    // forgetSynthesizerBank.
    int synthesizerBank (int channel) const noexcept;

    // Any thread, the audio thread included. The synthesizer may be on
    // another bank than the last one selected (the plug-in's state was
    // restored): until the next bank select, synthesizerBank is -1.
    void forgetSynthesizerBank() noexcept;

    // The MIDI input thread; never blocks. The synthesizer selected bank on
    // channel of its own (MidiOutputPort::heardSelect).
    void heardSynthesizerSelect (int channel, int bank) noexcept;

    // The MIDI input thread; never blocks. What the order of the
    // synthesizer's messages showed of its echo (MidiOutputPort::setSynthesizerEchoes).
    void setSynthesizerEchoes (bool echoes) noexcept;

    // The MIDI input thread; never blocks or allocates. Whether a complete
    // message from the synthesizer is the echo of one the open output sent
    // (MidiOutputPort::takeEcho): it is then taken as such. Echo::none with
    // no output open.
    MidiOutputPort::EchoMatch echoOfSent (const uint8_t* bytes, int numBytes) noexcept;

    // Message thread, before anything is sent: the clock the open output and
    // every output opened later time echoes by (MidiOutputPort::setEchoClock).
    void setEchoClock (MidiOutputPort::Clock) noexcept;

    // Message thread. Waits, for at most timeoutMs, until the output has
    // passed on every message queued so far, so that the last words before
    // it closes reach the synthesizer. False when some are still waiting.
    bool waitUntilSent (int timeoutMs);

    // The device directory this control lists and opens devices through.
    MidiPortLayer& getPortLayer() const noexcept { return ports; }

    // The time stamp of an immediate send: the output's own clock, so that
    // messages queued one after another leave in that order whichever road
    // they take (a whole-millisecond stamp is up to a millisecond behind a
    // send stamped by the output's clock just before, and overtook it).
    static double nowMs() noexcept { return MidiOutputPort::now(); }

    // Fields. The indices, lists and names are the message thread's.
    std::atomic<int> outputIndex { -1 };
    std::atomic<int> inputIndex { -1 };
    int thirdIndex = -1;
    juce::ReferenceCountedArray<MidiDeviceListEntry> inputs;
    juce::ReferenceCountedArray<MidiDeviceListEntry> outputs;
    juce::StringArray inputNames;
    juce::StringArray outputNames;
    std::atomic<bool> inputOpen { false };
    std::atomic<bool> outputOpen { false };

    // The bytes of the last controller message(s) the host's parameter
    // changes sent: first controller and value, second controller and value.
    // -1 matches no controller byte, so the first change of every word is sent.
    std::array<std::atomic<int>, 4> lastControllerBytes { { { -1 }, { -1 }, { -1 }, { -1 } } };

    // Only stops the timer; nothing starts it.
    void timerCallback() override;

private:
    // Message thread: points the sends at the output of the entry at
    // outputIndex when it is open, else at nothing, and waits until no send
    // still uses the previous output.
    void refreshSendTarget();

    juce::ReferenceCountedArray<MidiDeviceListEntry>& listFor (bool isInput) { return isInput ? inputs : outputs; }

    MidiPortLayer& ports;
    GuardedPointer<MidiOutputPort> sendTarget;
    MidiOutputPort::Clock echoClock = &MidiOutputPort::now;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_PORTS_Control)
};

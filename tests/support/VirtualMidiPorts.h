#pragma once

#include "engine/MidiPortLayer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace quillo::test
{
// One message that reached a virtual output: its bytes and when the port's
// delivery thread sent it (the framework's high-resolution millisecond counter).
struct DeliveredMidi
{
    std::vector<uint8_t> bytes;
    double deliveredAtMs = 0.0;

    juce::MidiMessage toMidiMessage() const;
};

// Virtual MIDI devices in place of the framework's, for tests and for a
// simulated synthesizer. Put them in place with a MidiPortLayer::ScopedOverride
// (VirtualMidiPortsInPlace does both) before the controller state starts.
//
// An input device is one the plug-in reads from: the test writes to it, and
// the device's own thread hands each message to every port opened on it, as a
// driver's input thread would. An output device is one the plug-in writes to:
// what its port delivers is recorded for the test to read, and can also be
// handed to a receiver as it arrives.
class VirtualMidiPorts final : public MidiPortLayer
{
public:
    class InputDevice
    {
    public:
        InputDevice (juce::String deviceName, juce::String deviceIdentifier);
        ~InputDevice();

        const juce::String name;
        const juce::String identifier;

        // Any thread. Queues the message for the device's thread.
        void send (const juce::MidiMessage& message);
        void send (std::initializer_list<uint8_t> bytes);
        void send (const std::vector<uint8_t>& bytes);

        // Blocks until every message sent so far has been handed to the open
        // ports (or dropped, when none is open); false on time-out.
        bool waitUntilDelivered (int timeoutMs = 5000);

        // Ports opened on this device and started.
        int getNumStartedPorts() const;

        // Makes the next openings fail, as a device in use elsewhere would.
        std::atomic<bool> failsToOpen { false };

    private:
        friend class VirtualMidiPorts;
        class Port;
        class DriverThread;

        void attach (Port*);
        void detach (Port*);
        void run();

        mutable std::mutex stateMutex;        // queue, ports, counters
        std::condition_variable stateChanged;
        std::deque<std::vector<uint8_t>> waiting;
        std::vector<Port*> ports;
        size_t numHandled = 0;
        size_t numSent = 0;
        bool stopping = false;

        std::mutex deliveryMutex;             // held while a callback runs
        std::unique_ptr<DriverThread> driverThread;
    };

    class OutputDevice
    {
    public:
        OutputDevice (juce::String deviceName, juce::String deviceIdentifier);

        const juce::String name;
        const juce::String identifier;

        std::vector<DeliveredMidi> getReceived() const;
        std::vector<DeliveredMidi> takeReceived();
        void clearReceived();

        // Blocks until at least count messages arrived in all; false on time-out.
        bool waitForMessages (size_t count, int timeoutMs = 5000);

        // Called on the port's delivery thread for every message, after it
        // was recorded. Set it before the port opens, or null to remove it.
        void setReceiver (std::function<void (const DeliveredMidi&)> receiver);

        int getNumOpenPorts() const;

        std::atomic<bool> failsToOpen { false };

    private:
        friend class VirtualMidiPorts;
        class Port;

        void record (const uint8_t* bytes, int numBytes);

        mutable std::mutex stateMutex;
        std::condition_variable received;
        std::vector<DeliveredMidi> messages;
        std::function<void (const DeliveredMidi&)> receiver;
        int numOpenPorts = 0;
    };

    VirtualMidiPorts();
    ~VirtualMidiPorts() override;

    // Message thread. Adds a device at position (the end when negative); the
    // identifier defaults to a unique one made from the name.
    InputDevice& addInput (const juce::String& name, int position = -1, juce::String identifier = {});
    OutputDevice& addOutput (const juce::String& name, int position = -1, juce::String identifier = {});

    // Message thread. The device disappears from the lists; ports already
    // open on it keep working, as with a driver that does not notice.
    void removeInput (const InputDevice& device);
    void removeOutput (const OutputDevice& device);

    InputDevice* findInput (const juce::String& name) const;
    OutputDevice* findOutput (const juce::String& name) const;

    juce::Array<MidiPortInfo> getAvailableDevices (bool isInput) override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;

private:
    juce::String makeIdentifier (const juce::String& name);

    mutable std::mutex listMutex;
    std::vector<std::shared_ptr<InputDevice>> inputs;
    std::vector<std::shared_ptr<OutputDevice>> outputs;
    int nextIdentifier = 1;
};

// Virtual devices that replace the framework's for the lifetime of the object.
struct VirtualMidiPortsInPlace
{
    VirtualMidiPorts devices;
    MidiPortLayer::ScopedOverride inPlace { devices };
};
} // namespace quillo::test

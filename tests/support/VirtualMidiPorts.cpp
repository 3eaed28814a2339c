/*
 * Simulated MIDI devices for tests, offered through the MidiPortLayer interface. Tests add devices
 * to two lists. openInput and openOutput look a device up by identifier under listMutex and wrap
 * it in a Port that shares ownership, so a removed device lives on while a port holds it. An input
 * device queues what the test sends, and its own thread hands each message, under deliveryMutex,
 * to every started port. Because stopping or destroying a port takes that mutex, no callback runs
 * after it returns. An output device records what its port delivers and wakes waiters on a
 * condition variable.
 */
#include "support/VirtualMidiPorts.h"

#include <algorithm>
#include <chrono>

namespace quillo::test
{
// An empty byte list gives a default message; otherwise the bytes are used with deliveredAtMs as
// the timestamp.
juce::MidiMessage DeliveredMidi::toMidiMessage() const
{
    if (bytes.empty())
        return {};

    return juce::MidiMessage (bytes.data(), (int) bytes.size(), deliveredAtMs);
}

//==============================================================================
class VirtualMidiPorts::InputDevice::Port final : public MidiInputPort
{
public:
    // The port joins the device's delivery list at once, but deliver ignores it until start is
    // called.
    Port (std::shared_ptr<InputDevice> deviceToRead, juce::MidiInputCallback& callbackToCall)
        : device (std::move (deviceToRead)), callback (callbackToCall)
    {
        device->attach (this);
    }

    // stop comes first so that a callback in progress finishes; detach then removes the port, so
    // the device thread never keeps a pointer to a destroyed port.
    ~Port() override
    {
        stop();
        device->detach (this);
    }

    void start() override
    {
        const std::lock_guard<std::mutex> lock (device->deliveryMutex);
        // Setting the flag under deliveryMutex means it never changes partway through a delivery.
        started = true;
    }

    void stop() override
    {
        // Waits for a callback under way: after this, none runs.
        const std::lock_guard<std::mutex> lock (device->deliveryMutex);
        started = false;
    }

    // Device thread, under deliveryMutex.
    void deliver (const juce::MidiMessage& message)
    {
        // A port that is not started drops the message rather than keeping it for later.
        if (started)
            callback.handleIncomingMidiMessage (nullptr, message);
    }

    bool isStarted() const { return started; }

private:
    std::shared_ptr<InputDevice> device;
    juce::MidiInputCallback& callback;
    bool started = false;  // guarded by the device's deliveryMutex
};

class VirtualMidiPorts::InputDevice::DriverThread final : public juce::Thread
{
public:
    explicit DriverThread (InputDevice& deviceToServe)
        : juce::Thread ("Virtual MIDI input " + deviceToServe.name), device (deviceToServe) {}

    void run() override { device.run(); }

private:
    InputDevice& device;
};

// The thread starts inside the constructor. driverThread is the last member, so the queue, the
// port list and both mutexes exist before run begins.
VirtualMidiPorts::InputDevice::InputDevice (juce::String deviceName, juce::String deviceIdentifier)
    : name (std::move (deviceName)), identifier (std::move (deviceIdentifier)),
      driverThread (std::make_unique<DriverThread> (*this))
{
    driverThread->startThread();
}

// stopping is set under stateMutex before the wake-up, so run cannot miss it between testing its
// predicate and waiting. stopThread(-1) waits for as long as run takes to return.
VirtualMidiPorts::InputDevice::~InputDevice()
{
    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        stopping = true;
    }

    stateChanged.notify_all();
    driverThread->stopThread (-1);
}

void VirtualMidiPorts::InputDevice::send (const juce::MidiMessage& message)
{
    send (std::vector<uint8_t> (message.getRawData(), message.getRawData() + message.getRawDataSize()));
}

void VirtualMidiPorts::InputDevice::send (std::initializer_list<uint8_t> bytes)
{
    send (std::vector<uint8_t> (bytes));
}

// numSent counts every queued message, empty ones included. waitUntilDelivered compares it with
// numHandled, which run raises once for each message it takes off the queue.
void VirtualMidiPorts::InputDevice::send (const std::vector<uint8_t>& bytes)
{
    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        waiting.push_back (bytes);
        ++numSent;
    }

    stateChanged.notify_all();
}

bool VirtualMidiPorts::InputDevice::waitUntilDelivered (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (stateMutex);
    // The target is read under the same lock as the wait, so it covers exactly the messages sent
    // before the call. Example: with 3 sent and 1 handled, the wait ends once run has handled two
    // more.
    const auto target = numSent;
    return stateChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return numHandled >= target; });
}

int VirtualMidiPorts::InputDevice::getNumStartedPorts() const
{
    // Both mutexes are needed: stateMutex guards the port list and deliveryMutex guards each
    // started flag. scoped_lock takes them without deadlocking against run or detach.
    std::scoped_lock lock (stateMutex, const_cast<std::mutex&> (deliveryMutex));
    return (int) std::count_if (ports.begin(), ports.end(), [] (const Port* port) { return port->isStarted(); });
}

void VirtualMidiPorts::InputDevice::attach (Port* port)
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    ports.push_back (port);
}

void VirtualMidiPorts::InputDevice::detach (Port* port)
{
    // Taking deliveryMutex first waits for a delivery that still uses the port.
    std::scoped_lock lock (deliveryMutex, stateMutex);
    ports.erase (std::remove (ports.begin(), ports.end(), port), ports.end());
}

// Each pass takes one message under stateMutex, delivers it with stateMutex released, then raises
// numHandled and wakes waiters. An empty byte list counts as handled but reaches no port. The
// timestamp is in seconds.
void VirtualMidiPorts::InputDevice::run()
{
    for (;;)
    {
        std::vector<uint8_t> bytes;

        {
            std::unique_lock<std::mutex> lock (stateMutex);
            // stopping is tested first, so once the destructor sets it, messages still queued are
            // not delivered.
            stateChanged.wait (lock, [this] { return stopping || ! waiting.empty(); });

            if (stopping)
                return;

            bytes = std::move (waiting.front());
            waiting.pop_front();
        }

        if (! bytes.empty())
        {
            const juce::MidiMessage message (bytes.data(), (int) bytes.size(), juce::Time::getMillisecondCounterHiRes() * 0.001);

            // deliveryMutex is held over the whole hand-out, so Port::stop and detach wait until
            // every receiver has had this message.
            const std::lock_guard<std::mutex> delivering (deliveryMutex);
            std::vector<Port*> receivers;

            {
                const std::lock_guard<std::mutex> lock (stateMutex);
                // The copy lets attach run during the callbacks; a port added then first sees the
                // next message.
                receivers = ports;
            }

            for (auto* port : receivers)
                port->deliver (message);
        }

        {
            const std::lock_guard<std::mutex> lock (stateMutex);
            ++numHandled;
        }

        stateChanged.notify_all();
    }
}

//==============================================================================
class VirtualMidiPorts::OutputDevice::Port final : public MidiOutputPort
{
public:
    // The count rises before startDelivery and falls only after stopDelivery, so it covers the
    // whole span in between.
    explicit Port (std::shared_ptr<OutputDevice> deviceToFeed) : device (std::move (deviceToFeed))
    {
        {
            const std::lock_guard<std::mutex> lock (device->stateMutex);
            ++device->numOpenPorts;
        }

        startDelivery();
    }

    ~Port() override
    {
        stopDelivery();

        const std::lock_guard<std::mutex> lock (device->stateMutex);
        --device->numOpenPorts;
    }

private:
    void deliverMessage (const uint8_t* bytes, int numBytes) override { device->record (bytes, numBytes); }

    std::shared_ptr<OutputDevice> device;
};

VirtualMidiPorts::OutputDevice::OutputDevice (juce::String deviceName, juce::String deviceIdentifier)
    : name (std::move (deviceName)), identifier (std::move (deviceIdentifier))
{
}

std::vector<DeliveredMidi> VirtualMidiPorts::OutputDevice::getReceived() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return messages;
}

// Returns everything recorded and empties the record in one locked step, so no message can slip in
// between reading and clearing.
std::vector<DeliveredMidi> VirtualMidiPorts::OutputDevice::takeReceived()
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return std::exchange (messages, {});
}

void VirtualMidiPorts::OutputDevice::clearReceived()
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    messages.clear();
}

// This counts what is in the record, which takeReceived and clearReceived empty. After a take, a
// count of 2 means two new arrivals.
bool VirtualMidiPorts::OutputDevice::waitForMessages (size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock (stateMutex);
    return received.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return messages.size() >= count; });
}

void VirtualMidiPorts::OutputDevice::setReceiver (std::function<void (const DeliveredMidi&)> newReceiver)
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    // record copies the receiver under this same lock, so a record call already under way may
    // still reach the old receiver.
    receiver = std::move (newReceiver);
}

int VirtualMidiPorts::OutputDevice::getNumOpenPorts() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return numOpenPorts;
}

// The message is stored and waiters are woken before the receiver runs. The receiver is called
// with stateMutex released, so it may call getReceived or takeReceived without deadlocking. The
// timestamp is in milliseconds.
void VirtualMidiPorts::OutputDevice::record (const uint8_t* bytes, int numBytes)
{
    DeliveredMidi message { std::vector<uint8_t> (bytes, bytes + numBytes), juce::Time::getMillisecondCounterHiRes() };
    std::function<void (const DeliveredMidi&)> receiverToCall;

    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        messages.push_back (message);
        receiverToCall = receiver;
    }

    received.notify_all();

    if (receiverToCall)
        receiverToCall (message);
}

//==============================================================================
VirtualMidiPorts::VirtualMidiPorts() = default;
VirtualMidiPorts::~VirtualMidiPorts() = default;

// This runs with listMutex held. The counter is shared by inputs and outputs, so equal names still
// differ: an input A and then an output A become virtual-1-A and virtual-2-A.
juce::String VirtualMidiPorts::makeIdentifier (const juce::String& name)
{
    return "virtual-" + juce::String (nextIdentifier++) + "-" + name;
}

namespace
{
template <typename Device>
Device& insertDevice (std::vector<std::shared_ptr<Device>>& devices, const juce::String& name, int position, const juce::String& identifier)
{
    auto device = std::make_shared<Device> (name, identifier);
    // A negative position, or one past the end, appends. With two devices, position 1 puts the new
    // one between them and position 5 puts it last.
    const auto at = position < 0 || position > (int) devices.size() ? devices.end() : devices.begin() + position;
    return **devices.insert (at, std::move (device));
}

template <typename Device>
void eraseDevice (std::vector<std::shared_ptr<Device>>& devices, const Device& device)
{
    // Matching is by address, so only that one device goes; ports keep their own shared_ptr to it.
    devices.erase (std::remove_if (devices.begin(), devices.end(), [&] (const auto& d) { return d.get() == &device; }), devices.end());
}

template <typename Device, typename Matches>
std::shared_ptr<Device> findDevice (const std::vector<std::shared_ptr<Device>>& devices, Matches&& matches)
{
    // Returns the first match in list order, or null. When two devices share a name, findInput and
    // findOutput only ever see the earlier one.
    for (const auto& device : devices)
        if (matches (*device))
            return device;

    return nullptr;
}

template <typename Device>
void describeDevices (const std::vector<std::shared_ptr<Device>>& devices, juce::Array<MidiPortInfo>& descriptions)
{
    for (const auto& device : devices)
        descriptions.add ({ device->name, device->identifier });
}
} // namespace

VirtualMidiPorts::InputDevice& VirtualMidiPorts::addInput (const juce::String& name, int position, juce::String identifier)
{
    const std::lock_guard<std::mutex> lock (listMutex);
    return insertDevice (inputs, name, position, identifier.isEmpty() ? makeIdentifier (name) : identifier);
}

VirtualMidiPorts::OutputDevice& VirtualMidiPorts::addOutput (const juce::String& name, int position, juce::String identifier)
{
    const std::lock_guard<std::mutex> lock (listMutex);
    return insertDevice (outputs, name, position, identifier.isEmpty() ? makeIdentifier (name) : identifier);
}

void VirtualMidiPorts::removeInput (const InputDevice& device)
{
    const std::lock_guard<std::mutex> lock (listMutex);
    eraseDevice (inputs, device);
}

void VirtualMidiPorts::removeOutput (const OutputDevice& device)
{
    const std::lock_guard<std::mutex> lock (listMutex);
    eraseDevice (outputs, device);
}

// The pointer stays valid only while the list or an open port still owns the device.
VirtualMidiPorts::InputDevice* VirtualMidiPorts::findInput (const juce::String& name) const
{
    const std::lock_guard<std::mutex> lock (listMutex);
    return findDevice (inputs, [&] (const InputDevice& d) { return d.name == name; }).get();
}

VirtualMidiPorts::OutputDevice* VirtualMidiPorts::findOutput (const juce::String& name) const
{
    const std::lock_guard<std::mutex> lock (listMutex);
    return findDevice (outputs, [&] (const OutputDevice& d) { return d.name == name; }).get();
}

juce::Array<MidiPortInfo> VirtualMidiPorts::getAvailableDevices (bool isInput)
{
    const std::lock_guard<std::mutex> lock (listMutex);
    juce::Array<MidiPortInfo> devices;

    if (isInput)
        describeDevices (inputs, devices);
    else
        describeDevices (outputs, devices);

    return devices;
}

// The lookup is done under listMutex and the port is built after the lock is released. The result
// is null when no device has the identifier or failsToOpen is set. The new port is attached but
// not yet started.
std::unique_ptr<MidiInputPort> VirtualMidiPorts::openInput (const juce::String& identifier, juce::MidiInputCallback& callback)
{
    std::shared_ptr<InputDevice> device;

    {
        const std::lock_guard<std::mutex> lock (listMutex);
        device = findDevice (inputs, [&] (const InputDevice& d) { return d.identifier == identifier; });
    }

    if (device == nullptr || device->failsToOpen)
        return nullptr;

    return std::make_unique<InputDevice::Port> (device, callback);
}

std::unique_ptr<MidiOutputPort> VirtualMidiPorts::openOutput (const juce::String& identifier)
{
    std::shared_ptr<OutputDevice> device;

    {
        const std::lock_guard<std::mutex> lock (listMutex);
        device = findDevice (outputs, [&] (const OutputDevice& d) { return d.identifier == identifier; });
    }

    if (device == nullptr || device->failsToOpen)
        return nullptr;

    return std::make_unique<OutputDevice::Port> (device);
}
} // namespace quillo::test

#include "engine/MidiPortLayer.h"
#include "engine/WakeSignal.h"

#include <algorithm>
#include <cstring>

class MidiOutputPort::DeliveryThread : public juce::Thread
{
public:
    explicit DeliveryThread (MidiOutputPort& portToServe)
        : juce::Thread ("Quillo MIDI delivery"), port (portToServe) {}

    void run() override { port.deliveryLoop(); }

private:
    MidiOutputPort& port;
};

//==============================================================================
MidiOutputPort::MidiOutputPort()
    : wakeSignal (std::make_unique<WakeSignal>()),
      delivered (std::make_unique<DeliveredRecord[]> (echoHistory))
{
    pendingByDueTime.reserve (queueCapacity);
}

MidiOutputPort::~MidiOutputPort()
{
    // A derived port has stopped the thread already; this only frees what is left.
    stopDelivery();
    releaseQueued();
}

void MidiOutputPort::startDelivery()
{
    if (deliveryThread != nullptr)
        return;

    deliveryThread = std::make_unique<DeliveryThread> (*this);

    if (! deliveryThread->startThread (juce::Thread::Priority::highest))
        deliveryThread->startThread();

    accepting.store (true);
}

void MidiOutputPort::stopDelivery()
{
    accepting.store (false);

    if (deliveryThread == nullptr)
        return;

    deliveryThread->signalThreadShouldExit();
    wakeSignal->post();
    deliveryThread->stopThread (-1);
    deliveryThread.reset();
    releaseQueued();
}

bool MidiOutputPort::enqueue (const QueuedMessage& message, bool wakeDeliveryThread) noexcept
{
    if (! accepting.load (std::memory_order_acquire))
        return false;

    // Counted before the delivery thread can see it, so the count never dips
    // below zero, and so that the delivery thread, which compares the count
    // with what it holds before it sleeps, knows a message is on its way.
    numWaiting.fetch_add (1);

    if (! queue.push (message))
    {
        numWaiting.fetch_sub (1);
        return false;
    }

    if (wakeDeliveryThread)
        wake (message.dueTimeMs);

    return true;
}

void MidiOutputPort::wake (double earliestDueMs) noexcept
{
    // Post only when the delivery thread sleeps past the earliest of the new
    // messages: one that will wake before that time anyway drains the queue
    // then, so a steady stream of blocks (each due a little later than the
    // one before) costs no wake-up at all, and a burst costs one. The count
    // went up before this read; the delivery thread publishes its deadline
    // before it reads the count: one of the two always sees the other. The
    // exchange lets only one of several senders post for the same sleep.
    auto sleepingUntil = sleepingUntilMs.load();

    if (earliestDueMs < sleepingUntil
        && sleepingUntilMs.compare_exchange_strong (sleepingUntil, -std::numeric_limits<double>::infinity()))
        wakeSignal->post();
}

bool MidiOutputPort::queueInline (const uint8_t* bytes, int numBytes, double dueTimeMs, bool wakeDeliveryThread) noexcept
{
    if (numBytes < 1 || numBytes > maxInlineBytes)
        return false;

    QueuedMessage message {};
    message.dueTimeMs = dueTimeMs;
    message.heapBytes = nullptr;
    message.numBytes = numBytes;
    message.bank = noSelect;
    std::memcpy (message.inlineBytes, bytes, (size_t) numBytes);
    return enqueue (message, wakeDeliveryThread);
}

bool MidiOutputPort::sendShortMessage (const uint8_t* bytes, int numBytes, double dueTimeMs) noexcept
{
    return queueInline (bytes, numBytes, dueTimeMs, true);
}

bool MidiOutputPort::sendMessage (const uint8_t* bytes, int numBytes, double dueTimeMs)
{
    if (numBytes > 0 && numBytes <= maxInlineBytes)
        return sendShortMessage (bytes, numBytes, dueTimeMs);

    QueuedMessage message {};
    message.dueTimeMs = dueTimeMs;
    message.bank = noSelect;
    return queueCopy (message, bytes, numBytes);
}

bool MidiOutputPort::sendToBank (const uint8_t* bytes, int numBytes, int channel, int bank, double dueTimeMs)
{
    if (channel < 1 || channel > 16 || bank < 0 || bank > 7)
        return false;

    QueuedMessage message {};
    message.dueTimeMs = dueTimeMs;
    message.bank = (uint8_t) bank;
    message.channel = (uint8_t) channel;
    return queueCopy (message, bytes, numBytes);
}

bool MidiOutputPort::queueCopy (QueuedMessage message, const uint8_t* bytes, int numBytes)
{
    if (numBytes < 0)
        return false;

    message.numBytes = numBytes;
    message.heapBytes = numBytes > maxInlineBytes ? new uint8_t[(size_t) numBytes] : nullptr;

    if (numBytes > 0)
        std::memcpy (message.heapBytes != nullptr ? message.heapBytes : message.inlineBytes, bytes, (size_t) numBytes);

    if (enqueue (message, true))
        return true;

    delete[] message.heapBytes;
    return false;
}

int MidiOutputPort::sendBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond) noexcept
{
    const int numMessages = messages.getNumEvents();

    if (numMessages == 0)
        return 0;

    if (! accepting.load (std::memory_order_acquire))
        return numMessages;

    // The whole block is counted at once, before any of it can be seen, and
    // what is refused taken off again: one update of the count the delivery
    // thread shares instead of one per message.
    numWaiting.fetch_add (numMessages);

    int refused = 0;
    const auto msPerSample = samplesPerSecond > 0.0 ? 1000.0 / samplesPerSecond : 0.0;
    auto earliestDueMs = std::numeric_limits<double>::infinity();

    for (const auto metadata : messages)
    {
        QueuedMessage message {};
        message.dueTimeMs = startTimeMs + msPerSample * metadata.samplePosition;
        message.heapBytes = nullptr;
        message.numBytes = metadata.numBytes;
        message.bank = noSelect;

        const bool fits = metadata.numBytes >= 1 && metadata.numBytes <= maxInlineBytes;

        if (fits)
            std::memcpy (message.inlineBytes, metadata.data, (size_t) metadata.numBytes);

        if (fits && queue.push (message))
            earliestDueMs = std::min (earliestDueMs, message.dueTimeMs);
        else
            ++refused;
    }

    if (refused > 0)
        numWaiting.fetch_sub (refused);

    wake (earliestDueMs);
    return refused;
}

int MidiOutputPort::getNumWaiting() const noexcept
{
    return numWaiting.load (std::memory_order_relaxed);
}

void MidiOutputPort::deliveryLoop()
{
    while (! deliveryThread->threadShouldExit())
    {
        QueuedMessage message;
        const auto drainTime = now();

        while (queue.pop (message))
        {
            // A message that is already due counts as due now: immediate
            // sends are stamped with the coarser millisecond counter, and
            // must not overtake each other by the fraction it drops.
            message.dueTimeMs = std::max (message.dueTimeMs, drainTime);

            // Insert after every message due at the same time or earlier, so
            // that equal due times keep the order of queueing.
            const auto position = std::upper_bound (pendingByDueTime.begin(), pendingByDueTime.end(), message.dueTimeMs,
                                                    [] (double due, const QueuedMessage& queued) { return due < queued.dueTimeMs; });
            pendingByDueTime.insert (position, message);
        }

        const auto timeNow = now();
        size_t numDue = 0;

        while (numDue < pendingByDueTime.size() && pendingByDueTime[numDue].dueTimeMs <= timeNow
               && ! deliveryThread->threadShouldExit())
        {
            auto& due = pendingByDueTime[numDue++];
            deliverQueued (due);
            delete[] due.heapBytes;
            due.heapBytes = nullptr;
            numWaiting.fetch_sub (1);
        }

        pendingByDueTime.erase (pendingByDueTime.begin(), pendingByDueTime.begin() + (std::ptrdiff_t) numDue);

        if (deliveryThread->threadShouldExit())
            break;

        const auto sleepUntilMs = pendingByDueTime.empty() ? std::numeric_limits<double>::infinity()
                                                           : pendingByDueTime.front().dueTimeMs;
        sleepingUntilMs.store (sleepUntilMs);

        if (numWaiting.load() <= (int) pendingByDueTime.size())
        {
            if (pendingByDueTime.empty())
                wakeSignal->wait (-1.0);
            else
                wakeSignal->wait (std::max (0.0, sleepUntilMs - now()));
        }

        sleepingUntilMs.store (-std::numeric_limits<double>::infinity());
    }
}

void MidiOutputPort::deliverQueued (const QueuedMessage& message)
{
    if (message.bank != noSelect)
    {
        const auto status = (uint8_t) (0xB0 + message.channel - 1);
        const uint8_t msb[] = { status, 0, 0 };
        const uint8_t lsb[] = { status, 32, message.bank };
        deliverWatched (msb, 3);
        deliverWatched (lsb, 3);
    }

    deliverWatched (message.heapBytes != nullptr ? message.heapBytes : message.inlineBytes, message.numBytes);
}

void MidiOutputPort::deliverWatched (const uint8_t* bytes, int numBytes)
{
    if (numBytes <= 0)
    {
        deliverMessage (bytes, numBytes);
        return;
    }

    const auto leftAt = echoClock.load (std::memory_order_relaxed)();

    // Remembered before the device has it, so that its echo finds it however
    // soon it comes.
    if (bytes[0] < 0xF8)
    {
        const auto number = numDelivered.load (std::memory_order_relaxed) + 1;
        auto& record = delivered[(size_t) (number % echoHistory)];
        record.stamp.store (0, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        record.hash.store (hashOf (bytes, numBytes), std::memory_order_relaxed);
        record.kind.store (kindOf (bytes, numBytes), std::memory_order_relaxed);
        record.numBytes.store (numBytes, std::memory_order_relaxed);
        record.leftAtMs.store (leftAt, std::memory_order_relaxed);
        // The device passes a burst on at the wire's pace: this message
        // leaves the wire once those before it have, and its echo follows.
        const auto wireTime = numBytes * wireMsPerByte;
        wireFreeAtMs = std::max (leftAt, wireFreeAtMs) + wireTime;
        record.echoByMs.store (wireFreeAtMs + wireTime + echoMarginMs, std::memory_order_relaxed);
        record.stamp.store (number, std::memory_order_release);
        numDelivered.store (number, std::memory_order_release);
    }

    // A select counts from the forgets before it: one made while it leaves
    // may have come after it.
    const auto forgetsBefore = forgets.load();
    deliverMessage (bytes, numBytes);

    if (numBytes >= 3 && (bytes[0] & 0xF0) == 0xB0 && bytes[1] == 32)
        deliveredSelect.store ((uint64_t) forgetsBefore << 32 | (uint64_t) ((bytes[0] & 0x0F) + 1) << 8
                               | (bytes[2] < 8 ? (uint64_t) bytes[2] : noBank));
}

int MidiOutputPort::getDeliveredBank (int channel) const noexcept
{
    const auto last = deliveredSelect.load();
    const auto bank = (int) (last & 0xFF);

    if ((uint32_t) (last >> 32) != forgets.load() || (int) ((last >> 8) & 0xFF) != std::max (1, channel) || bank > 7)
        return -1;

    return bank;
}

void MidiOutputPort::forgetBank() noexcept
{
    forgets.fetch_add (1);
}

void MidiOutputPort::heardSelect (int channel, int bank) noexcept
{
    // Counted as a forget first, so a select the delivery thread is passing
    // on right now, which may have left before it, names no bank; the
    // synthesizer's own then stands as the last.
    const auto counted = forgets.fetch_add (1) + 1;
    deliveredSelect.store ((uint64_t) counted << 32 | (uint64_t) juce::jlimit (1, 16, channel) << 8
                           | (bank >= 0 && bank < 8 ? (uint64_t) bank : noBank));
}

void MidiOutputPort::setSynthesizerEchoes (bool echoes) noexcept
{
    echoOrder.store (echoes ? EchoOrder::echoes : EchoOrder::noEcho);
}

uint64_t MidiOutputPort::hashOf (const uint8_t* bytes, int numBytes) noexcept
{
    // FNV-1a: a false match between two messages of the same length is
    // beyond anything a session sends.
    uint64_t hash = 14695981039346656037ull;

    for (int i = 0; i < numBytes; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;

    return hash;
}

uint32_t MidiOutputPort::kindOf (const uint8_t* bytes, int numBytes) noexcept
{
    // Notes, note pressure and controllers by their number; the rest (program,
    // pressure, bend, SysEx, system messages) by their status alone.
    if (bytes[0] >= 0x80 && bytes[0] < 0xC0 && numBytes > 1)
        return (uint32_t) bytes[0] << 8 | (bytes[1] & 0x7Fu);

    return (uint32_t) bytes[0] << 8;
}

void MidiOutputPort::setEchoClock (Clock clock) noexcept
{
    echoClock.store (clock != nullptr ? clock : &MidiOutputPort::now);
}

MidiOutputPort::EchoMatch MidiOutputPort::takeEcho (const uint8_t* bytes, int numBytes) noexcept
{
    if (numBytes <= 0 || bytes[0] >= 0xF8)
        return {};

    const auto hash = hashOf (bytes, numBytes);
    const auto kind = kindOf (bytes, numBytes);
    const auto arrivedAt = echoClock.load (std::memory_order_relaxed)();
    const auto order = echoOrder.load (std::memory_order_relaxed);

    // Where the synthesizer is known to echo, an echo is told by the order
    // of what comes back, however late it is. So are SysEx messages until
    // it is known not to: a request is only ever the plug-in's, and a dump
    // of the synthesizer's own that repeats one the plug-in sent holds the
    // plug-in's program anyway. A knob repeats values the plug-in sent, so
    // a controller from a synthesizer not known to echo is one only within
    // its echo time.
    const bool byOrder = order == EchoOrder::echoes || (order == EchoOrder::unknown && bytes[0] == 0xF0);

    // A message older than this cannot be echoed any more, whatever its length.
    constexpr double longestEchoMs = 60000.0;

    for (int attempt = 0; attempt < 4; ++attempt)
    {
        // The oldest message of this kind still waiting for its echo, and
        // the first message of the same kind delivered after it with other
        // bytes (another value of the controller, another bank): were this
        // the synthesizer's own, repeating the older one, it would have
        // undone the newer one on the synthesizer.
        DeliveredRecord* oldest = nullptr;
        uint64_t oldestStamp = 0;
        uint64_t replacedBy = 0;
        uint64_t otherBytesSince = 0;  // the oldest of its kind with other bytes seen so far
        uint64_t newestOfKind = 0;
        const auto newest = numDelivered.load (std::memory_order_acquire);

        for (uint64_t number = newest; number > 0 && newest - number < echoHistory; --number)
        {
            auto& record = delivered[(size_t) (number % echoHistory)];
            const auto stamp = record.stamp.load (std::memory_order_acquire);
            const auto recordKind = record.kind.load (std::memory_order_relaxed);
            const auto recordHash = record.hash.load (std::memory_order_relaxed);
            const auto recordBytes = record.numBytes.load (std::memory_order_relaxed);
            const auto leftAt = record.leftAtMs.load (std::memory_order_relaxed);
            const auto echoBy = record.echoByMs.load (std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_acquire);

            // Overwritten by a newer message meanwhile: so are all older ones.
            if (stamp != number || record.stamp.load (std::memory_order_relaxed) != number || arrivedAt - leftAt > longestEchoMs)
                break;

            if (recordKind != kind)
                continue;

            newestOfKind = std::max (newestOfKind, number);

            if ((byOrder || arrivedAt <= echoBy) && record.echoedStamp.load (std::memory_order_relaxed) != number)
            {
                oldest = &record;
                oldestStamp = number;
                replacedBy = otherBytesSince;
            }

            if (recordHash != hash || recordBytes != numBytes)
                otherBytesSince = number;
        }

        if (oldest == nullptr)
            return {};

        if (oldest->hash.load (std::memory_order_relaxed) != hash || oldest->numBytes.load (std::memory_order_relaxed) != numBytes)
        {
            // The synthesizer's own message. Where it is known to echo, its
            // echoes still come, behind this one. Else, as an echo returns
            // what it reads in order, none of the messages with this status
            // still waiting gets one any more (a synthesizer without echo, or
            // one that has turned it off), whatever controller they set: a knob's own
            // pair of controllers must not lose its second half. Were they
            // kept, a later move of the synthesizer's own that repeats one
            // of them would be lost. SysEx echoes are waited for all the
            // same: a dump of the synthesizer's own (an answer, its edit
            // buffer) takes the wire for 49 ms, and the echo of a dump the
            // plug-in sent meanwhile comes behind it; taken for one of the
            // synthesizer's own, it would be stored.
            for (uint64_t number = newest; bytes[0] != 0xF0 && order != EchoOrder::echoes && number > 0 && newest - number < echoHistory; --number)
            {
                auto& record = delivered[(size_t) (number % echoHistory)];

                if (record.stamp.load() != number)
                    break;

                if (record.kind.load (std::memory_order_relaxed) >> 8 == kind >> 8)
                    record.echoedStamp.store (number);
            }

            return {};
        }

        if (oldest->stamp.load() != oldestStamp)
            return {};

        // Another input thread may take the same message; then look again.
        auto echoed = oldest->echoedStamp.load();

        if (echoed != oldestStamp && oldest->echoedStamp.compare_exchange_strong (echoed, oldestStamp))
        {
            const bool mayBeOwn = replacedBy != 0 && ! byOrder;

            if (isBankSelect (kind))
            {
                if (mayBeOwn)
                    forgetBank();
                else if (oldestStamp == newestOfKind)
                    lastSelectRead (bytes);
            }

            return { mayBeOwn ? Echo::maybeOwn : Echo::echo };
        }
    }

    return {};
}

void MidiOutputPort::lastSelectRead (const uint8_t* select) noexcept
{
    // The synthesizer read the last select the plug-in sent it: whatever
    // forgot the bank before (a select that may have been its own, a
    // restored state), it is on that bank now, unless one of its own came
    // since, which then stands as the last.
    auto last = deliveredSelect.load();
    const auto named = last & 0xFFFFFFFFull;

    if (((named >> 8) & 0xFF) == (uint64_t) ((select[0] & 0x0F) + 1) && (named & 0xFF) == (select[2] < 8 ? (uint64_t) select[2] : noBank))
        deliveredSelect.compare_exchange_strong (last, (uint64_t) forgets.load() << 32 | named);
}

void MidiOutputPort::releaseQueued() noexcept
{
    for (auto& message : pendingByDueTime)
        delete[] message.heapBytes;

    pendingByDueTime.clear();

    QueuedMessage message;

    while (queue.pop (message))
        delete[] message.heapBytes;

    numWaiting.store (0);
}

//==============================================================================
namespace
{
class FrameworkInputPort final : public MidiInputPort
{
public:
    explicit FrameworkInputPort (std::unique_ptr<juce::MidiInput> opened) : device (std::move (opened)) {}
    ~FrameworkInputPort() override { device->stop(); }

    void start() override { device->start(); }
    void stop() override { device->stop(); }

private:
    std::unique_ptr<juce::MidiInput> device;
};

class FrameworkOutputPort final : public MidiOutputPort
{
public:
    explicit FrameworkOutputPort (std::unique_ptr<juce::MidiOutput> opened) : device (std::move (opened))
    {
        startDelivery();
    }

    ~FrameworkOutputPort() override { stopDelivery(); }

private:
    void deliverMessage (const uint8_t* bytes, int numBytes) override
    {
        // A device cannot carry a message without a status byte.
        if (numBytes > 0)
            device->sendMessageNow (juce::MidiMessage (bytes, numBytes));
    }

    std::unique_ptr<juce::MidiOutput> device;
};

class FrameworkPortLayer final : public MidiPortLayer
{
public:
    juce::Array<MidiPortInfo> getAvailableDevices (bool isInput) override
    {
        juce::Array<MidiPortInfo> devices;

        for (const auto& info : isInput ? juce::MidiInput::getAvailableDevices() : juce::MidiOutput::getAvailableDevices())
            devices.add ({ info.name, info.identifier });

        return devices;
    }

    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override
    {
        if (auto device = juce::MidiInput::openDevice (identifier, &callback))
            return std::make_unique<FrameworkInputPort> (std::move (device));

        return nullptr;
    }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override
    {
        if (auto device = juce::MidiOutput::openDevice (identifier))
            return std::make_unique<FrameworkOutputPort> (std::move (device));

        return nullptr;
    }
};

std::atomic<MidiPortLayer*> overridingLayer { nullptr };
} // namespace

MidiPortLayer& MidiPortLayer::getFrameworkDevices()
{
    static FrameworkPortLayer frameworkDevices;
    return frameworkDevices;
}

MidiPortLayer& MidiPortLayer::getCurrent()
{
    if (auto* layer = overridingLayer.load())
        return *layer;

    return getFrameworkDevices();
}

MidiPortLayer::ScopedOverride::ScopedOverride (MidiPortLayer& layer)
    : previous (overridingLayer.exchange (&layer))
{
}

MidiPortLayer::ScopedOverride::~ScopedOverride()
{
    overridingLayer.store (previous);
}

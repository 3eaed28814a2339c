#pragma once

#include "engine/RealtimeHandover.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <limits>
#include <memory>
#include <vector>

// The plug-in's own layer between the controller state and the MIDI devices.
// The framework's devices are one implementation; tests put virtual devices
// in its place. Everything that leaves for the synthesizer is handed to a
// MidiOutputPort, whose delivery thread sends each message when it is due.

struct MidiPortInfo
{
    juce::String name;
    juce::String identifier;
};

// An opened input device. Its driver thread calls the callback given at
// opening, once per complete message, between start() and stop().
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;

    virtual void start() = 0;

    // Returns once no callback is running and none will follow.
    virtual void stop() = 0;
};

class WakeSignal;

// An opened output device. Messages are queued with the time they are due
// (the framework's millisecond counter, see now()) and sent by the port's own
// delivery thread in order of due time; messages due at the same time leave
// in the order they were queued. A message already due when the delivery
// thread picks it up leaves at once, after those picked up before it.
//
// The delivery thread hands every message to the device itself, one after
// another, so it alone knows, in the order messages leave, which bank the
// last bank select (controller 32) it delivered named. A message can be
// queued for a bank (sendToBank): the delivery thread puts that bank's
// select right before it, and nothing can come between the two. A stored
// program carries no bank, so this is the one way to know which bank it
// reaches. Whatever other threads send meanwhile (the host's selections on
// its audio thread among them) leaves as it is and is only watched on its
// way out.
//
// It also remembers what it delivered, so that the input can tell the
// synthesizer's echo of a message (MIDI echo or soft thru on, a merge in the
// interface) from a message of the synthesizer's own (takeEcho). An echo
// returns what the synthesizer read in the order it read it, however late;
// so once the synthesizer is known to echo, what comes back is told by that
// order alone. Before that, and for a synthesizer known not to echo, a
// channel message repeats a message sent only within the echo time.
class MidiOutputPort
{
public:
    // Messages up to this size travel inside the queue's slots: MIDI channel
    // and system messages, and the short SysEx requests.
    static constexpr int maxInlineBytes = 8;

    // Messages waiting in the queue and not yet picked up by the delivery thread.
    static constexpr uint32_t queueCapacity = 4096;

    // The MIDI wire carries 3,125 bytes a second.
    static constexpr double wireMsPerByte = 1000.0 / 3125.0;

    // Where the synthesizer is not known to echo, an echo is back at the
    // latest this long after its message and its echo would have crossed
    // the wire, each at wire speed behind what was delivered before it. The
    // margin covers the interfaces' and drivers' latency and a wire still
    // busy with a dump (49 ms) before either, three times over. It is short
    // on purpose: within it, a message a synthesizer without echo sends of
    // its own that happens to repeat one the plug-in sent is taken for its
    // echo, which matters only when the plug-in has meanwhile sent that
    // parameter another value (a musician fighting the host's automation of
    // the same knob in the same instant).
    static constexpr double echoMarginMs = 150.0;

    // Messages remembered for their echoes: far more than leave within an
    // echo's time but for a flood of host automation.
    static constexpr uint32_t echoHistory = 1024;

    virtual ~MidiOutputPort();

    // The time base of every due time: the framework's high-resolution
    // millisecond counter, which runs on the same clock as its plain
    // millisecond counter.
    static double now() noexcept { return juce::Time::getMillisecondCounterHiRes(); }

    // The clock an echo's time is measured by: now() unless a test sets one
    // that stands still, before anything is sent.
    using Clock = double (*)();
    void setEchoClock (Clock) noexcept;

    // Any thread, the audio thread included: no allocation, no lock, no device
    // I/O. Takes messages of 1 to maxInlineBytes bytes; returns false when the
    // message was refused (wrong size, queue full, port closing).
    bool sendShortMessage (const uint8_t* bytes, int numBytes, double dueTimeMs) noexcept;

    // Any thread except the audio thread: a message longer than maxInlineBytes
    // is copied to the heap. An empty message is queued as such (and a device
    // that cannot send it skips it). False when the queue is full.
    bool sendMessage (const uint8_t* bytes, int numBytes, double dueTimeMs);

    // Any thread, the audio thread included. Each message of the buffer is due
    // at startTimeMs + 1000 x its sample position / samplesPerSecond. Messages
    // longer than maxInlineBytes are not taken on this path; returns the number
    // of messages that were not queued.
    int sendBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond) noexcept;

    // Any thread except the audio thread (the message is copied to the heap
    // as sendMessage does). The message for the synthesizer on bank 0 to 7
    // of channel 1 to 16: when the delivery thread comes to it, it delivers
    // controller 0 = 0 and controller 32 = bank on that channel right before
    // it. False when the queue is full, or for a bank or channel out of range.
    bool sendToBank (const uint8_t* bytes, int numBytes, int channel, int bank, double dueTimeMs);

    // Any thread; never blocks. The bank the synthesizer is on as far as
    // this port can know: the one the last bank select on either wire named
    // (the last this port delivered, or one the synthesizer made itself,
    // heardSelect), when it went to channel (0 counts as 1) and named bank
    // 0 to 7; -1 otherwise, before the first, and after forgetBank until the
    // next select.
    int getDeliveredBank (int channel) const noexcept;

    // Any thread; never blocks. The synthesizer may no longer be on the bank
    // last selected (the plug-in's state was restored, or a select came that
    // may be the synthesizer's own): until the next select, the bank is not
    // known.
    void forgetBank() noexcept;

    // The input thread; never blocks. The synthesizer selected bank on
    // channel itself (its own select, not an echo): it is on that bank now.
    void heardSelect (int channel, int bank) noexcept;

    // The input thread; never blocks. What the order of the synthesizer's
    // messages has shown: it echoes (the echo of a request came, something
    // only the plug-in sends) or it does not (an answer came before its
    // request's echo). Until either is shown, the synthesizer's echo is not
    // known.
    void setSynthesizerEchoes (bool echoes) noexcept;

    // What a message from the synthesizer is to what this port delivered.
    enum class Echo : uint8_t
    {
        none,     // the synthesizer's own
        echo,     // the echo of a message delivered
        maybeOwn  // where the synthesizer is not known to echo: the echo of
                  // a message whose kind was delivered since with other
                  // bytes, or the synthesizer's own repeating it: the bytes
                  // cannot tell (a bank select the plug-in has since
                  // replaced by another, which a synthesizer without echo
                  // can make of its own while the plug-in waits for an echo
                  // that never comes)
    };

    struct EchoMatch
    {
        Echo echo = Echo::none;
    };

    // The input thread (any thread; never blocks or allocates). An echo
    // (echo or maybeOwn) has the same bytes as the oldest message of its
    // kind (the same controller, the program, SysEx...) still waiting for
    // its echo. That message then counts as echoed, so each matches one
    // echo at most, in the order they left. Messages wait
    // for their echo as long as this port remembers them once the
    // synthesizer is known to echo, and SysEx messages (which no knob
    // repeats) until then as well; other messages wait for their echo time
    // only. Real-time bytes (F8 to FF) are not remembered.
    //
    // A bank select that may be the synthesizer's own forgets the bank
    // (forgetBank), since the synthesizer may be on it; the echo of the last
    // select delivered, when it comes, shows the synthesizer read it, and its
    // bank is known again.
    EchoMatch takeEcho (const uint8_t* bytes, int numBytes) noexcept;

    // Any thread: messages queued so far that the delivery thread has not sent
    // yet (including those waiting for their due time). A snapshot.
    int getNumWaiting() const noexcept;

protected:
    MidiOutputPort();

    // Derived classes call startDelivery() at the end of their constructor and
    // stopDelivery() at the start of their destructor, so that the delivery
    // thread never sends through a half-built or half-destroyed device.
    void startDelivery();

    // Stops the delivery thread; messages not yet sent are dropped.
    void stopDelivery();

    // Delivery thread: sends one message to the device now.
    virtual void deliverMessage (const uint8_t* bytes, int numBytes) = 0;

private:
    struct QueuedMessage
    {
        double dueTimeMs;
        uint8_t* heapBytes;  // owned by the message while it travels; null for inline messages
        int32_t numBytes;
        uint8_t inlineBytes[maxInlineBytes];
        uint8_t bank;     // selected right before it on channel, unless noSelect
        uint8_t channel;
    };

    // One delivered message as its echo is recognised. Written by the
    // delivery thread alone, read by the input: the stamp is the message's
    // number (from 1) once the fields are complete, 0 while they change, and
    // echoedStamp the stamp of the message when its echo has come.
    struct DeliveredRecord
    {
        std::atomic<uint64_t> stamp { 0 };
        std::atomic<uint64_t> hash { 0 };
        std::atomic<uint32_t> kind { 0 };
        std::atomic<int32_t> numBytes { 0 };
        std::atomic<double> leftAtMs { 0.0 };
        std::atomic<double> echoByMs { 0.0 };
        std::atomic<uint64_t> echoedStamp { 0 };   // echoed, or no longer waited for
    };

    class DeliveryThread;

    bool enqueue (const QueuedMessage&, bool wakeDeliveryThread) noexcept;
    bool queueInline (const uint8_t* bytes, int numBytes, double dueTimeMs, bool wakeDeliveryThread) noexcept;
    bool queueCopy (QueuedMessage message, const uint8_t* bytes, int numBytes);
    void wake (double earliestDueMs) noexcept;
    void deliveryLoop();
    void releaseQueued() noexcept;

    // Delivery thread: the message, after its bank select when it has one.
    void deliverQueued (const QueuedMessage&);

    // Delivery thread: one message to the device, remembered for its echo
    // before the device has it, and its bank select noted after.
    void deliverWatched (const uint8_t* bytes, int numBytes);

    static uint64_t hashOf (const uint8_t* bytes, int numBytes) noexcept;

    // What a message sets, as far as its echoes go: an echo returns the
    // messages of one kind in the order they left.
    static uint32_t kindOf (const uint8_t* bytes, int numBytes) noexcept;

    BoundedMpmcQueue<QueuedMessage> queue { queueCapacity };
    std::unique_ptr<WakeSignal> wakeSignal;
    std::unique_ptr<DeliveryThread> deliveryThread;
    std::vector<QueuedMessage> pendingByDueTime;  // delivery thread only
    std::atomic<int> numWaiting { 0 };
    std::atomic<bool> accepting { false };
    // The time the delivery thread sleeps until: +infinity while it waits for
    // a message, -infinity while it is awake (or has been woken).
    std::atomic<double> sleepingUntilMs { -std::numeric_limits<double>::infinity() };

    // The last bank select on either wire: the number of forgets seen
    // before it << 32 | its channel << 8 | its bank (noBank for none or one
    // above 7). Written by the delivery thread as it delivers one, and by
    // the input as the synthesizer makes one; a forget counts up, so a
    // select that left before it counts no more.
    static constexpr uint64_t noBank = 0xFF;
    static constexpr uint8_t noSelect = 0xFF;
    std::atomic<uint64_t> deliveredSelect { noBank };
    std::atomic<uint32_t> forgets { 0 };

    // What was delivered, for its echoes: a ring written by the delivery thread.
    std::unique_ptr<DeliveredRecord[]> delivered;
    std::atomic<uint64_t> numDelivered { 0 };

    // Delivery thread: when the wire has carried everything delivered so far.
    double wireFreeAtMs = 0.0;

    std::atomic<Clock> echoClock { &MidiOutputPort::now };

    // What the order of the synthesizer's messages has shown of its echo.
    enum class EchoOrder : uint8_t { unknown, echoes, noEcho };
    std::atomic<EchoOrder> echoOrder { EchoOrder::unknown };

    // The input thread: the echo of the last bank select delivered came.
    void lastSelectRead (const uint8_t* select) noexcept;
    static bool isBankSelect (uint32_t kind) noexcept { return kind >> 12 == 0xB && (kind & 0xFF) == 32; }
};

// The device directory: lists devices and opens them by identifier.
class MidiPortLayer
{
public:
    virtual ~MidiPortLayer() = default;

    // Message thread. The devices of one direction in the order the driver gives.
    virtual juce::Array<MidiPortInfo> getAvailableDevices (bool isInput) = 0;

    // Message thread. Null when the device cannot be opened. The port is not
    // started yet; the callback receives null as its source input when the
    // device is not one of the framework's.
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                                      juce::MidiInputCallback& callback) = 0;

    // Message thread. Null when the device cannot be opened.
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) = 0;

    // The layer new port controls use: the framework's devices unless a test
    // has put another layer in their place.
    static MidiPortLayer& getCurrent();

    // Puts a layer in place of the framework's devices for as long as it lives.
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (MidiPortLayer& layer);
        ~ScopedOverride();

        ScopedOverride (const ScopedOverride&) = delete;
        ScopedOverride& operator= (const ScopedOverride&) = delete;

    private:
        MidiPortLayer* previous;
    };

    // The framework's MIDI devices (CoreMIDI on macOS, ALSA on Linux).
    static MidiPortLayer& getFrameworkDevices();
};

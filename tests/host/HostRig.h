#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace quillo::host
{
// The rig bundles: each build with virtual MIDI devices "Talisar" in place of
// the framework's (tests/host/rig).
struct RigBundle
{
    const char* path;
    const char* library;
    const char* label;
    bool isInstrument;
};

inline const RigBundle instrumentRig { QUILLO_RIG_VST3, QUILLO_RIG_LIBRARY, "Instrument", true };
inline const RigBundle controlRig { QUILLO_CONTROL_RIG_VST3, QUILLO_CONTROL_RIG_LIBRARY, "Control", false };
inline const RigBundle bothRigs[] = { instrumentRig, controlRig };

inline void PrintTo (const RigBundle& bundle, std::ostream* out) { *out << bundle.label; }
inline std::string rigLabel (const ::testing::TestParamInfo<RigBundle>& info) { return info.param.label; }

// The synthesizer's side of a rig bundle, reached through the bundle's
// library: what the test sends reaches the plug-in's input, and what the
// plug-in sends is recorded. It also saves the rig's devices as the ports to
// open, so instances made while it lives talk to them.
class Rig
{
public:
    using Bytes = std::vector<std::vector<uint8_t>>;

    explicit Rig (const char* libraryPath = QUILLO_RIG_LIBRARY)
    {
        library = dlopen (libraryPath, RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
            return;

        start = reinterpret_cast<void (*)()> (dlsym (library, "quilloRigStart"));
        stop = reinterpret_cast<void (*)()> (dlsym (library, "quilloRigStop"));
        sendBytes = reinterpret_cast<void (*) (const uint8_t*, int)> (dlsym (library, "quilloRigSend"));
        waitForMessagesIn = reinterpret_cast<bool (*) (int)> (dlsym (library, "quilloRigWaitForMessages"));
        takeReceivedInto = reinterpret_cast<int (*) (uint8_t*, int)> (dlsym (library, "quilloRigTakeReceived"));
        advanceClockBy = reinterpret_cast<void (*) (double)> (dlsym (library, "quilloRigAdvanceClock"));

        if (start != nullptr)
            start();

        portsSaved = settingsFolder.createDirectory()
                  && settingsFolder.getChildFile ("tqplports.dat").replaceWithData ("Talisar\x0fTalisar\x10NONE\x11", 18);
    }

    ~Rig()
    {
        if (stop != nullptr)
            stop();

        if (library != nullptr)
            dlclose (library);

        settingsFolder.deleteRecursively();
    }

    bool isReady() const
    {
        return portsSaved && start != nullptr && stop != nullptr && sendBytes != nullptr && waitForMessagesIn != nullptr
            && takeReceivedInto != nullptr && advanceClockBy != nullptr;
    }

    // What the synthesizer sends, handed to the plug-in before this returns.
    void send (std::initializer_list<uint8_t> bytes) { send (std::vector<uint8_t> (bytes)); }
    void send (const std::vector<uint8_t>& message) { sendBytes (message.data(), (int) message.size()); }

    // The plug-in's delays (the end of a host gesture) pass only by this:
    // time moves on by ms, and what falls due on the way has run on the
    // plug-in's message thread when it returns.
    void advanceClock (double ms) { advanceClockBy (ms); }

    // Waits until the synthesizer has received count messages since the last take.
    bool waitForMessages (int count) { return waitForMessagesIn (count); }

    // Everything the synthesizer receives from now until the last messages
    // it received are these, or nothing more comes within the wait's time.
    Bytes receiveThrough (const Bytes& expectedLast)
    {
        Bytes received;

        while (waitForMessages (1))
        {
            for (auto& message : takeReceived())
                received.push_back (std::move (message));

            if (received.size() >= expectedLast.size()
                && std::equal (expectedLast.begin(), expectedLast.end(), received.end() - (long) expectedLast.size()))
                break;
        }

        return received;
    }

    // The channel messages among these: a block also gives the synthesizer
    // the transport's Stop and Song Position.
    static Bytes channelMessages (const Bytes& messages)
    {
        Bytes channel;

        for (const auto& message : messages)
            if (! message.empty() && message[0] < 0xF0)
                channel.push_back (message);

        return channel;
    }

    Bytes takeReceived()
    {
        std::vector<uint8_t> buffer (65536);
        const int size = takeReceivedInto (buffer.data(), (int) buffer.size());
        Bytes messages;

        for (int at = 0; at < size; at += 1 + buffer[(size_t) at])
            messages.emplace_back (buffer.begin() + at + 1, buffer.begin() + at + 1 + buffer[(size_t) at]);

        return messages;
    }

private:
    void* library = nullptr;
    void (*start)() = nullptr;
    void (*stop)() = nullptr;
    void (*sendBytes) (const uint8_t*, int) = nullptr;
    bool (*waitForMessagesIn) (int) = nullptr;
    int (*takeReceivedInto) (uint8_t*, int) = nullptr;
    void (*advanceClockBy) (double) = nullptr;

    const juce::File settingsFolder { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("QuilloSettings") };
    bool portsSaved = false;
};

// Runs the host's message loop until the condition holds, for at most two seconds.
inline bool pumpUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return condition();
}
} // namespace quillo::host

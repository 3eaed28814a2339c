#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace Steinberg::Vst
{
class HostApplication;
}

namespace quillo::host
{
// A VST3 host as a DAW is one, without the framework's hosting in between:
// the component and the controller from the bundle's factory, connected to
// each other; a component handler that records what the controller tells the
// host; and process calls that hand the host's parameter changes to the
// component, the values the controller reported among them, as a host plays
// back what it recorded.
//
//     PlainVst3Host host (bundlePath);
//     host.activate();
//     ... the plug-in reports a value ...
//     ASSERT_TRUE (host.waitForEdits (1));
//     host.process (host.takeEdits());        // the next block hands it back
//     EXPECT_EQ (host.valueText (15), "120");
//
// No view is opened, so the plug-in's message thread is its own: every call
// of the host's reaches the plug-in off that thread, as in a host on Linux
// before the plug-in's window was ever shown.
class PlainVst3Host
{
public:
    using ParamID = Steinberg::Vst::ParamID;

    struct Change
    {
        ParamID id;
        double value;
    };

    explicit PlainVst3Host (const juce::String& bundlePath);
    ~PlainVst3Host();

    // The component and the controller exist and are connected.
    bool isReady() const { return component != nullptr && controller != nullptr && processor != nullptr; }

    // What a host does before it plays (setupProcessing, setActive,
    // setProcessing), and after.
    void activate (double sampleRate = 44100.0, int maxBlockSize = 512);
    void deactivate();

    // One process call on the calling thread that hands these changes over,
    // with numSamples of silent stereo audio; with none, a parameter flush:
    // no audio buffers at all.
    void process (const std::vector<Change>& changes, int numSamples = 512);

    // The controller's side of the host.
    void setParamNormalized (ParamID id, double value);
    juce::String valueText (ParamID id);

    // What the controller reported with performEdit since the last take,
    // oldest first; and a wait until it has reported count values.
    std::vector<Change> takeEdits();
    bool waitForEdits (size_t count, int timeoutMs = 5000);

    // The gestures of a parameter the controller began and has not ended
    // (beginEdit less endEdit).
    int openGestures (ParamID id);

private:
    class Handler;

    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    std::unique_ptr<Steinberg::Vst::HostApplication> hostContext;   // owned: its reference counting does nothing
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    Handler* handler = nullptr;   // reference-counted, as the controller holds it too
    bool active = false;
    int blockSize = 512;
};
} // namespace quillo::host

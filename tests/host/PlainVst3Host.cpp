/*
 * Loads a VST3 bundle's one shared module with dlopen and drives its component, processor and edit
 * controller directly, as a bare host would. The constructor finds the module, enters it, creates
 * an audio-effect component and its controller from the same factory, connects the two, and
 * installs a Handler. activate, process and deactivate follow the usual order of a host's
 * processing calls. Each process call packs a list of Changes into ParameterChanges with one queue
 * per parameter. The Handler records what the controller reports on its own thread, and takeEdits,
 * openGestures and waitForEdits read it under the Handler's mutex.
 */
#include "PlainVst3Host.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <dlfcn.h>

#include <cstring>
#include <map>

using namespace Steinberg;

namespace quillo::host
{
namespace
{
// One parameter's points in a process call.
class ParameterQueue final : public Vst::IParamValueQueue
{
public:
    // FUNKNOWN_CTOR starts the SDK reference count at one; that reference belongs to the
    // ParameterChanges that created the queue and releases it.
    explicit ParameterQueue (Vst::ParamID parameter) : id (parameter) { FUNKNOWN_CTOR }
    virtual ~ParameterQueue() { FUNKNOWN_DTOR }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

    // An out-of-range index returns kResultFalse and leaves sampleOffset and value untouched.
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kResultFalse;

        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }

    // Points are appended in call order, with no sorting or merging, so a parameter changed twice
    // in one call gets two points.
    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        index = getPointCount();
        points.emplace_back (sampleOffset, value);
        return kResultTrue;
    }

    DECLARE_FUNKNOWN_METHODS

private:
    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

IMPLEMENT_FUNKNOWN_METHODS (ParameterQueue, Vst::IParamValueQueue, Vst::IParamValueQueue::iid)

// The changes of one process call: a queue per parameter, in the order the
// parameters first appear.
class ParameterChanges final : public Vst::IParameterChanges
{
public:
    ParameterChanges() { FUNKNOWN_CTOR }
    // Releases the one reference each queue got from new in addParameterData.
    virtual ~ParameterChanges()
    {
        for (auto* queue : queues)
            queue->release();

        FUNKNOWN_DTOR
    }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[(size_t) index] : nullptr;
    }

    // A linear search keeps one queue per id. For example, changes to ids 5, 9, 5 give queues [5,
    // 9], and the third change gets index 0.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i]->getParameterId() == id)
            {
                index = (int32) i;
                return queues[i];
            }
        }

        index = getParameterCount();
        queues.push_back (new ParameterQueue (id));
        return queues.back();
    }

    DECLARE_FUNKNOWN_METHODS

private:
    std::vector<ParameterQueue*> queues;
};

IMPLEMENT_FUNKNOWN_METHODS (ParameterChanges, Vst::IParameterChanges, Vst::IParameterChanges::iid)

juce::String toJuceString (const Vst::String128 text)
{
    // Reads the UTF-16 String128 up to its terminator.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}
} // namespace

//==============================================================================
// What the controller tells the host. It calls on the plug-in's message
// thread, the test reads on its own.
class PlainVst3Host::Handler final : public Vst::IComponentHandler
{
public:
    Handler() { FUNKNOWN_CTOR }
    virtual ~Handler() { FUNKNOWN_DTOR }

    // Counts per id, creating the map entry at zero on first use; endEdit decrements it, so the
    // value is begins less ends.
    tresult PLUGIN_API beginEdit (Vst::ParamID id) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++openGestures[id];
        return kResultOk;
    }

    // Notifies after the lock is released, so a woken waiter can take the mutex at once. Only
    // edits notify, not gestures.
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            edits.push_back ({ id, value });
        }

        editsChanged.notify_all();
        return kResultOk;
    }

    tresult PLUGIN_API endEdit (Vst::ParamID id) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        --openGestures[id];
        return kResultOk;
    }

    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }

    DECLARE_FUNKNOWN_METHODS

    std::mutex mutex;
    std::condition_variable editsChanged;
    // Collects every edit until takeEdits swaps the list out.
    std::vector<Change> edits;
    std::map<Vst::ParamID, int> openGestures;   // begins less ends
};

IMPLEMENT_FUNKNOWN_METHODS (PlainVst3Host::Handler, Vst::IComponentHandler, Vst::IComponentHandler::iid)

//==============================================================================
PlainVst3Host::PlainVst3Host (const juce::String& bundlePath)
{
    // The bundle's one module (for this machine: only Linux is built).
    const auto found = juce::File (bundlePath).getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");

    // Exactly one .so under Contents is required. Zero or several leave library null and every
    // interface pointer unset.
    if (found.size() != 1 || (library = dlopen (found[0].getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL)) == nullptr)
        return;

    using ModuleEntry = bool (*) (void*);
    using GetFactory = IPluginFactory* (PLUGIN_API*) ();
    auto* enter = reinterpret_cast<ModuleEntry> (dlsym (library, "ModuleEntry"));
    auto* getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory"));

    // ModuleEntry must succeed before the factory is requested.
    if (enter == nullptr || getFactory == nullptr || ! enter (library) || (factory = getFactory()) == nullptr)
        return;

    // The same host context is passed to both the component's and the controller's initialize.
    hostContext = std::make_unique<Vst::HostApplication>();

    // Stops at the first audio-effect class whose instance provides IComponent.
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info;

        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
    }

    if (component == nullptr || component->initialize (hostContext.get()) != kResultOk)
        return;

    TUID controllerClass;

    // The controller comes from the class the component names, created through the same factory.
    if (component->getControllerClassId (controllerClass) != kResultOk
        || factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk
        || controller->initialize (hostContext.get()) != kResultOk)
        return;

    component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentConnection));
    controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerConnection));

    // Connects both directions only when both sides support IConnectionPoint, so the halves can
    // message each other.
    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
    }

    // The host keeps the reference from new and releases it in the destructor; the controller gets
    // the handler through setComponentHandler.
    handler = new Handler();
    controller->setComponentHandler (handler);
    // processor stays null if the component does not provide IAudioProcessor.
    component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
}

PlainVst3Host::~PlainVst3Host()
{
    // Processing stops and the component goes inactive before anything is disconnected or
    // terminated.
    deactivate();

    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    for (auto* connection : { componentConnection, controllerConnection })
        if (connection != nullptr)
            connection->release();

    if (processor != nullptr)
        processor->release();

    if (controller != nullptr)
    {
        // Clears the controller's handler before the host's own reference to it is released below.
        controller->setComponentHandler (nullptr);
        controller->terminate();
        controller->release();
    }

    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }

    if (handler != nullptr)
        handler->release();

    // Only now: the plug-in released what it held of it.
    hostContext.reset();

    if (factory != nullptr)
        factory->release();

    // The module stays loaded: the framework inside it keeps threads of its
    // own until the process ends.
    if (library != nullptr)
        if (auto* leave = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
            leave();
}

// Does nothing when already active. setupProcessing comes before setActive, and setProcessing
// comes last; deactivate undoes the last two in reverse.
void PlainVst3Host::activate (double sampleRate, int maxBlockSize)
{
    if (! isReady() || active)
        return;

    blockSize = maxBlockSize;
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };
    processor->setupProcessing (setup);
    component->setActive (true);
    processor->setProcessing (true);
    active = true;
}

void PlainVst3Host::deactivate()
{
    if (! active)
        return;

    processor->setProcessing (false);
    component->setActive (false);
    active = false;
}

// Every Change becomes a point at sample offset 0. With numSamples 0 no buses are attached, so the
// call carries only parameter changes, such as process({{id, 0.5}}, 0).
void PlainVst3Host::process (const std::vector<Change>& changes, int numSamples)
{
    if (! isReady())
        return;

    ParameterChanges inputChanges;

    for (const auto& change : changes)
    {
        int32 queueIndex = 0, pointIndex = 0;

        if (auto* queue = inputChanges.addParameterData (change.id, queueIndex))
            queue->addPoint (0, change.value, pointIndex);
    }

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.inputParameterChanges = &inputChanges;

    // A stereo bus each way, silent.
    std::vector<float> samples[4];
    // These arrays and buffers live on this stack frame and are only valid for the single
    // processor->process call below.
    float* inputChannels[2] {};
    float* outputChannels[2] {};
    Vst::AudioBusBuffers input, output;

    if (numSamples > 0)
    {
        for (auto& channel : samples)
            channel.assign ((size_t) numSamples, 0.0f);

        inputChannels[0] = samples[0].data(), inputChannels[1] = samples[1].data();
        outputChannels[0] = samples[2].data(), outputChannels[1] = samples[3].data();
        input.numChannels = output.numChannels = 2;
        input.channelBuffers32 = inputChannels;
        output.channelBuffers32 = outputChannels;
        data.numSamples = numSamples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
    }

    processor->process (data);
}

// Goes to the controller only; the processor learns a value through the changes passed to process.
void PlainVst3Host::setParamNormalized (ParamID id, double value)
{
    if (controller != nullptr)
        controller->setParamNormalized (id, value);
}

juce::String PlainVst3Host::valueText (ParamID id)
{
    Vst::String128 text {};

    // Formats the controller's current normalised value. Returns an empty string when there is no
    // controller or formatting fails.
    if (controller == nullptr || controller->getParamStringByValue (id, controller->getParamNormalized (id), text) != kResultOk)
        return {};

    return toJuceString (text);
}

std::vector<PlainVst3Host::Change> PlainVst3Host::takeEdits()
{
    if (handler == nullptr)
        return {};

    const std::lock_guard<std::mutex> lock (handler->mutex);
    // Hands back what has been collected and leaves the list empty, so each edit is returned once.
    return std::exchange (handler->edits, {});
}

int PlainVst3Host::openGestures (ParamID id)
{
    if (handler == nullptr)
        return 0;

    const std::lock_guard<std::mutex> lock (handler->mutex);
    const auto found = handler->openGestures.find (id);
    return found != handler->openGestures.end() ? found->second : 0;
}

bool PlainVst3Host::waitForEdits (size_t count, int timeoutMs)
{
    if (handler == nullptr)
        return false;

    std::unique_lock<std::mutex> lock (handler->mutex);
    // Counts edits held since the last takeEdits. Returns true as soon as there are at least
    // count, and false once timeoutMs passes without that. The predicate is checked again after
    // each wake.
    return handler->editsChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                                           [this, count] { return handler->edits.size() >= count; });
}
} // namespace quillo::host

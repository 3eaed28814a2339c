#include "engine/PluginProcessor.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

juce::AudioProcessor::BusesProperties QuilloAudioProcessor::quilloBuses()
{
    // Both buses start deactivated: the plug-in carries audio only when the
    // host chooses to route it through.
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), false)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), false);
}

juce::Point<int> QuilloAudioProcessor::defaultEditorSize (std::optional<int> mainDisplayWidth)
{
    struct SizeStep
    {
        int widestDisplay;
        int width;
        int height;
    };

    static constexpr SizeStep steps[] = {
        { 1029, 978, 480 }, { 1159, 1128, 554 }, { 1289, 1279, 628 }, { 1409, 1354, 665 },
    };

    if (mainDisplayWidth.has_value())
        for (const auto& step : steps)
            if (*mainDisplayWidth <= step.widestDisplay)
                return { step.width, step.height };

    return { 1505, 739 };
}

QuilloAudioProcessor::QuilloAudioProcessor()
    : juce::AudioProcessor (quilloBuses())
{
    playHeadInfo.resetToDefault();

    // The controller state is complete before anything below uses it.
    midiCntrState.InitializeMe();

    midiCntrState.handlerComp->addChangeListener (this);

    for (auto& value : controllerValues)
        value.store (0);

    controllerValues[MidiCntrState::firstControllerHostParameter + 7].store (100);  // controller 7, "VOLUME"
    gestureActive.fill (0);

   #if ! QUILLO_CONTROL_BUILD
    // Room for the fullest block, so the audio thread never grows it.
    clockOut.ensureSize (ZQ_MidiClock::clockOutBytes);
    synthOut.ensureSize (synthOutBytes);
    sysExRelay = std::make_unique<HostSysExRelay> (*midiCntrState.midiPorts);
   #endif

    hostMidiCarry.ensureSize (hostMidiCarryBytes);

    std::optional<int> mainDisplayWidth;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        mainDisplayWidth = display->userArea.getWidth();

    const auto editorSize = defaultEditorSize (mainDisplayWidth);
    lastUIWidth = editorSize.x;
    lastUIHeight = editorSize.y;

    playHeadInfo.resetToDefault();

    // Nothing is known of the host's block size before prepareToPlay, which
    // reports one block; until then the plug-in delays nothing.
    setLatencySamples (0);
}

QuilloAudioProcessor::~QuilloAudioProcessor()
{
    stopTimer();

    if (midiCntrState.handlerComp != nullptr)
        midiCntrState.handlerComp->removeChangeListener (this);
}

const juce::String QuilloAudioProcessor::getName() const { return "Talisar Quillo"; }

void QuilloAudioProcessor::clearHostNotes()
{
    const juce::ScopedLock lock (midiCntrState.stateLock);

    for (int note = 0; note < 128; ++note)
        midiCntrState.noteStates.set (note, 0);

    midiCntrState.hostMidiOut.clear();
}

void QuilloAudioProcessor::followClockSwitch()
{
   #if ! QUILLO_CONTROL_BUILD
    const juce::ScopedLock lock (clockLock);
    midiClock.enabled = midiCntrState.clockSend.load();
   #endif
}

void QuilloAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto wholeHertz = (int) sampleRate;
    midiCntrState.sampleRate.store ((double) wholeHertz);
    midiCntrState.sampleRateIndex.store (MidiCntrState::sampleRateIndexFor (wholeHertz));
    midiCntrState.blockSize.store (samplesPerBlock);
    setLatencySamples (samplesPerBlock);

    followClockSwitch();
    clearHostNotes();
}

void QuilloAudioProcessor::releaseResources()
{
    followClockSwitch();
    clearHostNotes();
}

double QuilloAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuilloAudioProcessor::acceptsMidi() const { return true; }
bool QuilloAudioProcessor::producesMidi() const { return true; }
bool QuilloAudioProcessor::silenceInProducesSilenceOut() const { return false; }

bool QuilloAudioProcessor::hasEditor() const { return false; }
juce::AudioProcessorEditor* QuilloAudioProcessor::createEditor() { return nullptr; }

//==============================================================================
int QuilloAudioProcessor::getNumParameters() { return MidiCntrState::numHostParameters; }

const juce::String QuilloAudioProcessor::getParameterName (int index)
{
    return MidiCntrState::hostParameterName (index);
}

float QuilloAudioProcessor::getParameter (int index)
{
    const auto& state = midiCntrState;

    if (juce::isPositiveAndBelow (index, MidiCntrState::numSynthHostParameters))
    {
        const int maximum = state.paramMax[index];
        return maximum < 1 ? 0.0f : (float) state.getSynthParameterRaw (index) / (float) maximum;
    }

    if (! juce::isPositiveAndBelow (index, state.paramMax.size()) || index >= (int) controllerValues.size())
        return 0.0f;

    return (float) controllerValues[(size_t) index].load() / (float) state.paramMax[index];
}

const juce::String QuilloAudioProcessor::getParameterText (int index)
{
    auto& state = midiCntrState;

    if (juce::isPositiveAndBelow (index, MidiCntrState::numSynthHostParameters))
        return ParDes::SndParDes (state.paramDisplayCode[index], state.getSynthParameterRaw (index));

    if (! juce::isPositiveAndBelow (index, (int) controllerValues.size()))
        return "0";

    const auto bank = controllerValues[MidiCntrState::bankHostParameter].load();
    const auto bankLetter = juce::String::charToString ((juce::juce_wchar) ('A' + bank));

    if (index == MidiCntrState::bankHostParameter)
        return bankLetter;

    if (index == MidiCntrState::programHostParameter)
    {
        const auto program = controllerValues[MidiCntrState::programHostParameter].load();

        // Both numbers come from the host or the synthesizer; a bank or
        // program that does not exist gives no name rather than a read
        // outside the banks.
        juce::String name;

        if (auto* programBank = state.banks[bank]; programBank != nullptr && juce::isPositiveAndBelow (program, 128))
            name = programBank->get_ProgramName (program);

        return bankLetter + ":" + juce::String (program + 1).paddedLeft ('0', 3) + " " + name;
    }

    return juce::String (controllerValues[(size_t) index].load());
}

void QuilloAudioProcessor::setParameter (int, float)
{
    // Host values do not reach the edit buffer or the synthesizer yet. The
    // override is what tells the framework that the indices are ours and
    // have no parameter objects behind them.
}

const juce::String QuilloAudioProcessor::getInputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
const juce::String QuilloAudioProcessor::getOutputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
bool QuilloAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool QuilloAudioProcessor::isOutputChannelStereoPair (int) const { return true; }

//==============================================================================
void QuilloAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* queue = midiCntrState.handlerComp.get();

    if (queue == nullptr || source != queue)
        return;

    queue->takePending (drainedValues, drainedIndices);

    for (int i = 0; i < drainedValues.size(); ++i)
    {
        const auto index = i < drainedIndices.size() ? drainedIndices.getUnchecked (i) : 0;
        const auto value = drainedValues.getUnchecked (i);

        // The host knows nothing of other indices, so they open no gesture
        // (and never reach past the gesture table).
        if (! juce::isPositiveAndBelow (index, MidiCntrState::numHostParameters))
            continue;

        auto& gestureOpen = gestureActive[(size_t) index];

        if (gestureOpen == 0)
        {
            gestureOpen = 1;
            beginParameterChangeGesture (index);
        }

        if (index >= MidiCntrState::programHostParameter)
        {
            // The value the change is compared with: the posted value cut to
            // an integer, so that a posted selection takes effect in
            // setParameter unless it selects bank or program 0.
            controllerValues[(size_t) index].store ((int32_t) value);
            setParameterNotifyingHost (index, value);

            if (gestureOpen != 0)
            {
                gestureOpen = 0;
                endParameterChangeGesture (index);
            }
        }
        else
        {
            setParameterNotifyingHost (index, value);

            if (gestureOpen != 0)
                pendingGestureEnds.add ((uint16_t) index);

            startTimer (gestureEndDelayMs);
        }
    }
}

void QuilloAudioProcessor::timerCallback()
{
    // The timer keeps running: each drained synthesizer change restarts its
    // count, so gestures end only after a pause of a whole period.
    for (const auto index : pendingGestureEnds)
    {
        if (gestureActive[index] != 0)
        {
            gestureActive[index] = 0;
            endParameterChangeGesture (index);
        }
    }

    pendingGestureEnds.clearQuick();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuilloAudioProcessor();
}

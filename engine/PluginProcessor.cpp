#include "engine/PluginProcessor.h"

#include <cmath>
#include <limits>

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

    // A host may construct the plug-in on a thread of its own: the framework
    // lets listeners be added only on the message thread, so there the queue
    // is joined at once, and elsewhere by the message thread's first turn,
    // which comes before any post the queue can deliver.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        midiCntrState.handlerComp->addChangeListener (this);
    }
    else
    {
        juce::MessageManager::callAsync ([this, queue = juce::Component::SafePointer<HandlerComp> (midiCntrState.handlerComp.get())]
                                         {
                                             if (queue != nullptr)
                                                 queue->addChangeListener (this);
                                         });
    }

    for (auto& value : controllerValues)
        value.store (0);

    controllerValues[MidiCntrState::firstControllerHostParameter + 7].store (100);  // controller 7, "VOLUME"
    takeDefaultValues();

   #if ! QUILLO_CONTROL_BUILD
    // Room for the fullest block, so the audio thread never grows it.
    clockOut.ensureSize (ZQ_MidiClock::clockOutBytes);
    synthOut.ensureSize (synthOutBytes);
    sysExRelay = std::make_unique<HostSysExRelay> (*midiCntrState.midiPorts);
   #endif

    hostMidiCarry.ensureSize (hostMidiCarryBytes);

    // The editor's first size comes from the main display, which only the
    // message thread may ask about (and asking costs a desktop settings
    // lookup that a host scanning plug-ins should not wait for): the first
    // createEditor takes it (mainDisplayEditorSize).
    playHeadInfo.resetToDefault();

    // Nothing is known of the host's block size before prepareToPlay, which
    // reports one block; until then the plug-in delays nothing.
    setLatencySamples (0);
}

QuilloAudioProcessor::~QuilloAudioProcessor()
{
    gestureEndTimer.stop();

    // The framework's wrapper, and a host, must not be left with a gesture
    // the plug-in began and never ended.
    endEveryGesture();
    waitingWork.stopTimer();

    // Off the message thread (a host unloading on its own thread) the queue,
    // which is destroyed with the controller state right after this, is left
    // as it is: the framework lets listeners be removed only on the message
    // thread.
    if (midiCntrState.handlerComp != nullptr && juce::MessageManager::existsAndIsLockedByCurrentThread())
        midiCntrState.handlerComp->removeChangeListener (this);
}

juce::Point<int> QuilloAudioProcessor::mainDisplayEditorSize()
{
    std::optional<int> mainDisplayWidth;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        mainDisplayWidth = display->userArea.getWidth();

    return defaultEditorSize (mainDisplayWidth);
}

void QuilloAudioProcessor::takeDefaultValues()
{
    // The edit buffer holds the init program now, and controllerValues the
    // values a new instance starts with.
    for (int index = 0; index < MidiCntrState::numHostParameters; ++index)
        defaultValues[(size_t) index] = getParameter (index);

    defaultValues[MidiCntrState::pitchBendHostParameter] = 8192.0f / (float) midiCntrState.paramMax[MidiCntrState::pitchBendHostParameter];
}

float QuilloAudioProcessor::getParameterDefaultValue (int index)
{
    return juce::isPositiveAndBelow (index, MidiCntrState::numHostParameters) ? defaultValues[(size_t) index] : 0.0f;
}

const juce::String QuilloAudioProcessor::getName() const { return "Talisar Quillo"; }

void QuilloAudioProcessor::releaseHostNotes()
{
   #if ! QUILLO_CONTROL_BUILD
    // Due no earlier than the last message passed on, so that no note-off
    // overtakes its note.
    const double startMs = juce::jmax (MidiOutputPort::now() + midiCntrState.getLatencyMs(), lastThruDueMs);
    synthOut.clear();
    releaseHeldHostNotes (startMs);
    sendSynthOut (startMs);
   #endif
}

void QuilloAudioProcessor::reset()
{
    midiCntrState.synthesizerReports.allPassed();
    releaseHostNotes();
}

void QuilloAudioProcessor::endHostNotes()
{
    releaseHostNotes();

    for (int note = 0; note < 128; ++note)
        midiCntrState.noteStates.set (note, 0);

    const juce::ScopedLock lock (midiCntrState.stateLock);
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

    // The audio's delay line, one latency long.
    latencyDelay.setSize (juce::jmax (2, getTotalNumInputChannels(), getTotalNumOutputChannels()), juce::jmax (1, samplesPerBlock));
    latencyDelay.clear();
    latencyDelayPosition = 0;

    followClockSwitch();
    endHostNotes();
    processing.store (true);
}

void QuilloAudioProcessor::releaseResources()
{
    processing.store (false);

    // A host that deactivates (to remove the plug-in, or close its project)
    // within the gesture-end delay after the synthesizer's knob moved, or
    // while the window's controls hold a gesture, is told it ended: the
    // wrapper passes gestures on when this comes on the message thread.
    endEveryGesture();
    midiCntrState.synthesizerReports.allPassed();
    followClockSwitch();
    endHostNotes();

    // A selection the host made after its last block takes effect now.
    if (const int deferred = deferredSelection.exchange (-1); deferred >= 0)
        midiCntrState.PROGRAM_MESSAGE (deferred >> 8, deferred & 0xFF, true, false);

    if (const int program = pendingProgramParameter.exchange (-1); program >= 0)
        midiCntrState.PROGRAM_MESSAGE (midiCntrState.selectedBank.load(), program, true, false);
}

double QuilloAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuilloAudioProcessor::acceptsMidi() const { return true; }
bool QuilloAudioProcessor::producesMidi() const { return true; }
bool QuilloAudioProcessor::silenceInProducesSilenceOut() const { return false; }

bool QuilloAudioProcessor::hasEditor() const { return true; }
// createEditor is defined with the window it builds, in editor/PluginEditor.cpp.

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
        return state.normalisedHostValue (index, state.getSynthParameterRaw (index));

    if (! juce::isPositiveAndBelow (index, state.paramMax.size()) || index >= (int) controllerValues.size())
        return 0.0f;

    return (float) controllerValues[(size_t) index].load() / (float) state.paramMax[index];
}

const juce::String QuilloAudioProcessor::getParameterText (int index)
{
    auto& state = midiCntrState;

    if (juce::isPositiveAndBelow (index, MidiCntrState::numSynthHostParameters))
    {
        // A word holding a value the synthesizer never uses (a six-position
        // selector at 0 or 1, from an old program) is named as the host and
        // the panel show it: at the nearest position.
        const int minimum = MidiCntrState::hostParameterMinimum (index);
        const int raw = juce::jlimit (minimum, minimum + (int) state.paramMax[index], state.getSynthParameterRaw (index));
        return ParDes::SndParDes (state.paramDisplayCode[index], raw);
    }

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
        {
            const juce::ScopedLock lock (state.programDataLock);
            name = programBank->get_ProgramName (program);
        }

        return bankLetter + ":" + juce::String (program + 1).paddedLeft ('0', 3) + " " + name;
    }

    return juce::String (controllerValues[(size_t) index].load());
}

namespace
{
// The value the drain is passing to the host for a parameter 0 to 55 came
// from the synthesizer, whose input has put it into the edit buffer already
// (and told the editor): setParameter, which the host's notification calls
// at once on the same thread, leaves it alone, so nothing is sent back and a
// value that a later message replaced is not written again. Only the
// draining thread sees it set, so a host calling setParameter on another
// thread at the same moment is not affected.
struct SynthesizerValueInFlight
{
    const QuilloAudioProcessor* processor = nullptr;
    int index = -1;
};

thread_local SynthesizerValueInFlight synthesizerValueInFlight;

// The processor whose drain runs on this thread: what it passes to the host
// is the plug-in's own, never a value handed back.
thread_local const QuilloAudioProcessor* drainingProcessor = nullptr;

uint32_t nowMs() noexcept { return juce::Time::getMillisecondCounter(); }
} // namespace

bool QuilloAudioProcessor::handsBackSynthesizerValue (int index, int raw) noexcept
{
    return drainingProcessor != this && midiCntrState.synthesizerReports.takeHandBack (index, raw);
}

void QuilloAudioProcessor::setParameter (int index, float newValue)
{
    auto& state = midiCntrState;

    // A value that is not a number means nothing.
    if (! juce::isPositiveAndBelow (index, MidiCntrState::numHostParameters) || state.paramMax.isEmpty()
        || ! std::isfinite (newValue))
        return;

    const int raw = state.rawHostValue (index, newValue);

    if (handsBackSynthesizerValue (index, raw))
        return;

    // A value of the host's own: what the synthesizer reported before it
    // is no hand-back any more, even where the host repeats it.
    if (drainingProcessor != this)
        state.synthesizerReports.forget (index);

    if (index < MidiCntrState::numSynthHostParameters)
    {
        if (synthesizerValueInFlight.processor != this || synthesizerValueInFlight.index != index)
            setSynthParameter (index, raw);

        return;
    }

    if (controllerValues[(size_t) index].exchange (raw) == raw)
        return;

    auto& ports = *state.midiPorts;
    const int channel = state.midiChannel.load();
    const auto statusFor = [channel] (int base) { return (uint8_t) (base + juce::jlimit (1, 16, channel) - 1); };

    if (index == MidiCntrState::programHostParameter)
    {
        state.selectedProgram.store (raw);

        if (drainingProcessor != this)
            hostProgramStep.store ((int64_t) nowMs() << 8 | raw);

        selectHostProgram (raw);
    }
    else if (index == MidiCntrState::bankHostParameter)
    {
        // The host's BANK set alone is a selection like any other: it stands
        // at the end of a bank transfer. The plug-in's own report of a
        // selection was counted where it was made.
        if (drainingProcessor != this)
            state.selectBank (raw);
        else
            state.selectedBank.store (raw);

        if (drainingProcessor != this)
            bankFollowsHostProgram();
    }
    else if (index < MidiCntrState::firstAftertouchHostParameter)
    {
        const int controller = index - MidiCntrState::firstControllerHostParameter;
        ports.Send_CC (channel, controller, raw);

        if (controller == ControllerMap::modWheel)
            state.Internal_ControlChange (channel, controller, raw);
    }
    else if (index < MidiCntrState::pitchBendHostParameter)
    {
        if (channel >= 0 && channel <= 16)
        {
            const uint8_t aftertouch[] = { statusFor (0xA0), (uint8_t) (index - MidiCntrState::firstAftertouchHostParameter),
                                           (uint8_t) (raw & 0x7F) };
            ports.sendShort (aftertouch, 3, MIDI_PORTS_Control::nowMs());
        }
    }
    else if (index == MidiCntrState::pitchBendHostParameter)
    {
        ports.Send_PitchBend (channel, raw);
        state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_PITCH_BEND,
                                                          ((uint32_t) (channel - 1) & 0x0F) << 14 | ((uint32_t) raw & 0x3FFF)));
    }
    else if (channel >= 0 && channel <= 16)
    {
        const uint8_t pressure[] = { statusFor (0xD0), (uint8_t) (raw & 0x7F) };
        ports.sendShort (pressure, 2, MIDI_PORTS_Control::nowMs());
    }
}

namespace
{
// Holds the program data's lock for its lifetime where a thread may wait for
// it: the message thread waits, every other thread (the host's audio thread
// above all) only tries it.
class ProgramDataHold
{
public:
    explicit ProgramDataHold (juce::CriticalSection& programDataLock)
        : lock (programDataLock),
          held (lock.tryEnter())
    {
        if (! held && juce::MessageManager::existsAndIsCurrentThread())
        {
            lock.enter();
            held = true;
        }
    }

    ~ProgramDataHold()
    {
        if (held)
            lock.exit();
    }

    bool isHeld() const noexcept { return held; }

private:
    juce::CriticalSection& lock;
    bool held;

    JUCE_DECLARE_NON_COPYABLE (ProgramDataHold)
};
} // namespace
void QuilloAudioProcessor::selectHostProgram (int program)
{
    auto& state = midiCntrState;

    // While the host processes, it hands a block's parameter changes over
    // one by one before the block, in an order of its own: the block selects
    // the program once BANK has been taken as well.
    if (juce::MessageManager::existsAndIsCurrentThread() || ! processing.load())
    {
        state.PROGRAM_MESSAGE (state.selectedBank.load(), program, true, false);
        return;
    }

    pendingProgramSinceMs.store (nowMs());
    pendingProgramParameter.store (program);

    // A host may hand its changes over with no block after them.
    waitsWake.wake();
}

void QuilloAudioProcessor::bankFollowsHostProgram()
{
    // A host that sets PROGRAM and then BANK at one point of its timeline
    // (or from its own controller) means the program of the new bank, but
    // the program may have been selected from the old one already: at once
    // on this thread, or by a block that came in between. A program still
    // waiting for its block takes the new bank anyway.
    const auto step = hostProgramStep.load();

    if (step < 0 || nowMs() - (uint32_t) (step >> 8) > selectionStepMs || pendingProgramParameter.load() >= 0)
        return;

    selectHostProgram ((int) (step & 0xFF));
}

double QuilloAudioProcessor::takeSelectionsLeftWithoutABlock()
{
    auto& state = midiCntrState;

    // The older of the two first, so the newer selection stands.
    if (const int deferred = deferredSelection.exchange (-1); deferred >= 0)
        state.PROGRAM_MESSAGE (deferred >> 8, deferred & 0xFF, true, false);

    // A block, when one comes, takes a program with the changes handed over
    // with it; this takes one that no block followed.
    if (pendingProgramParameter.load() < 0)
        return std::numeric_limits<double>::infinity();

    if (const auto waited = nowMs() - pendingProgramSinceMs.load(); waited < handOverGraceMs)
        return (double) (handOverGraceMs - waited);

    if (const int program = pendingProgramParameter.exchange (-1); program >= 0)
        state.PROGRAM_MESSAGE (state.selectedBank.load(), program, true, false);

    return std::numeric_limits<double>::infinity();
}

void QuilloAudioProcessor::takeWhatWaits()
{
    applyDeferredHostValues();
    auto msToWait = takeSelectionsLeftWithoutABlock();

   #if ! QUILLO_CONTROL_BUILD
    msToWait = juce::jmin (msToWait, sysExRelay->sendDue());
   #endif

    if (msToWait == std::numeric_limits<double>::infinity())
        waitingWork.stopTimer();
    else
        waitingWork.startTimer (juce::jmax (1, (int) std::ceil (msToWait)));
}

void QuilloAudioProcessor::setSynthParameter (int index, int raw)
{
    auto& state = midiCntrState;
    const int word = state.paramWord[index];
    const bool isTouch = word >= MidiCntrState::firstTouchPatchParam && word < MidiCntrState::firstTouchPatchParam + 4;

    // A host value outside 0 to 1 still gives a value the word can hold.
    const int minimum = MidiCntrState::hostParameterMinimum (index);
    raw = juce::jlimit (minimum, minimum + (int) state.paramMax.getUnchecked (index), raw);

    if (isTouch)
    {
        if (state.touchValues[(size_t) (word - MidiCntrState::firstTouchPatchParam)].exchange (raw) != raw)
            sendSynthValue (word, raw);

        return;
    }

    if (! SynthHostValues::holds (index) || state.editBank == nullptr)
        return;

    const ProgramDataHold hold (state.programDataLock);

    if (! hold.isHeld())
    {
        if (state.synthHostValues.shownValue (index) != raw)
        {
            state.synthHostValues.defer (index, raw);

            // The next block takes it, or the message thread if none comes.
            waitsWake.wake();
        }

        return;
    }

    // The values that waited were set before this one.
    takeWaitingValues();

    if (takeIntoEditBuffer (index, raw))
        sendSynthValue (word, raw);
}

void QuilloAudioProcessor::applyDeferredHostValues()
{
    auto& state = midiCntrState;

    if (! state.synthHostValues.anyWaiting() || state.editBank == nullptr)
        return;

    const ProgramDataHold hold (state.programDataLock);

    if (hold.isHeld())
        takeWaitingValues();
}

void QuilloAudioProcessor::takeWaitingValues()
{
    auto& values = midiCntrState.synthHostValues;

    if (! values.takeAnyWaiting())
        return;

    for (int index = 0; index < SynthHostValues::numWords; ++index)
        if (const int raw = values.takeWaiting (index); raw != SynthHostValues::none && takeIntoEditBuffer (index, raw))
            sendSynthValue (midiCntrState.paramWord[index], raw);
}

bool QuilloAudioProcessor::takeIntoEditBuffer (int index, int raw)
{
    auto& state = midiCntrState;
    auto& editBuffer = state.editBank->patch;
    const int word = state.paramWord[index];

    if (! juce::isPositiveAndBelow (word, editBuffer.size()))
        return false;

    state.synthHostValues.show (index, raw);

    if (MidiCntrState::synthRawOfWord (word, editBuffer.getUnchecked (word)) == raw)
        return false;

    editBuffer.setUnchecked (word, (juce::uint16) (word >= 17 && word <= 45 ? raw << 8 : raw));
    return true;
}

void QuilloAudioProcessor::sendSynthValue (int word, int raw)
{
    auto& state = midiCntrState;
    ControllerMap::Messages messages;

    if (word >= MidiCntrState::firstTouchPatchParam)
    {
        const int controller = state.touchCcNumbers[(size_t) (word - MidiCntrState::firstTouchPatchParam)].load();

        if (ControllerMap::isTouchControllerOut (controller))
            messages = { 1, { (uint8_t) controller, 0 }, { (uint8_t) (raw & 0x7F), 0 } };
    }
    else
    {
        messages = ControllerMap::messagesForWord (word, raw);
    }

    auto& ports = *state.midiPorts;

    if (messages.count > 0 && ports.outputOpen.load())
    {
        auto& last = ports.lastControllerBytes;
        const int bytes[4] = { messages.controller[0], messages.value[0], messages.controller[1], messages.value[1] };
        const int compared = messages.count == 2 ? 4 : 2;
        bool repeat = true;

        for (int i = 0; i < compared; ++i)
            repeat = repeat && last[(size_t) i].load() == bytes[i];

        if (! repeat)
        {
            for (int i = 0; i < compared; ++i)
                last[(size_t) i].store (bytes[i]);

           #if QUILLO_CONTROL_BUILD
            const double due = MIDI_PORTS_Control::nowMs();
           #else
            const int latencyMs = state.getLatencyMs();
            const double due = latencyMs < 1 ? MIDI_PORTS_Control::nowMs() : MidiOutputPort::now() + latencyMs;
           #endif

            const auto status = (uint8_t) (0xB0 + juce::jlimit (1, 16, state.midiChannel.load()) - 1);

            for (int i = 0; i < messages.count; ++i)
            {
                const uint8_t controllerMessage[] = { status, messages.controller[i], messages.value[i] };
                ports.sendShort (controllerMessage, 3, due);
            }
        }
    }

    state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_PARAM_VALUE, (uint32_t) word << 8 | ((uint32_t) raw & 0xFF)));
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

    queue->takePending (drainedValues, drainedIndices, drainedOrigins);

    const auto* outerDrain = std::exchange (drainingProcessor, this);

    for (int i = 0; i < drainedValues.size(); ++i)
    {
        const auto index = i < drainedIndices.size() ? drainedIndices.getUnchecked (i) : 0;
        // The host takes normalised values from 0 to 1 only: a raw value
        // beyond a parameter's maximum (bank H, controller 32 = 7, against
        // BANK's maximum of 6) is handed over as the maximum, and what the
        // host echoes of it finds that value in place already.
        const auto value = juce::jlimit (0.0f, 1.0f, drainedValues.getUnchecked (i));
        const auto origin = drainedOrigins[i];
        const bool fromSynthesizer = origin == HandlerComp::PostOrigin::synthesizer;

        // The window went without its controls' releases.
        if (origin == HandlerComp::PostOrigin::panelGone)
        {
            for (int held = 0; held < MidiCntrState::numSynthHostParameters; ++held)
                takePanelGesture (held, false);

            continue;
        }

        // The host knows nothing of other indices, so they open no gesture
        // (and never reach past the gesture table).
        if (! juce::isPositiveAndBelow (index, MidiCntrState::numHostParameters))
            continue;

        if (origin == HandlerComp::PostOrigin::panelPress || origin == HandlerComp::PostOrigin::panelRelease)
        {
            takePanelGesture (index, origin == HandlerComp::PostOrigin::panelPress);
            continue;
        }

        openGesture (index);

        // What the host is told of the synthesizer may come back with a
        // later block: it is known again then, until the gesture-end delay
        // has passed since the last report, whichever gesture it came in (so
        // a wheel's too, whose host gesture ends at once). A value of the
        // plug-in's own (a panel edit) stands until the host hands it back,
        // and a host value equal to an older report is the host's own.
        if (fromSynthesizer)
        {
            midiCntrState.synthesizerReports.reported (index, midiCntrState.rawHostValue (index, value));
            gestureEndTimer.start (gestureEndDelayMs);
        }
        else
        {
            midiCntrState.synthesizerReports.forget (index);
        }

        if (index >= MidiCntrState::programHostParameter)
        {
            // The value setParameter compares the change with. What the
            // synthesizer sent is in effect there already: its own raw value
            // makes setParameter see no change, so nothing goes back. Anything
            // else is a request (a selection from the editor, a wheel): a
            // value no raw value can take makes it act, bank 0 and program 0
            // included.
            controllerValues[(size_t) index].store (fromSynthesizer
                                                        ? MidiCntrState::rawFromNormalised (midiCntrState.paramMax[index], value)
                                                        : -1);
            setParameterNotifyingHost (index, value);
            closeGesture (index);
        }
        else
        {
            if (fromSynthesizer)
                synthesizerValueInFlight = { this, index };

            setParameterNotifyingHost (index, value);
            synthesizerValueInFlight = {};

            // A gesture a panel control holds ends with its release.
            if (gestureActive[(size_t) index].load() != 0 && panelHolds[(size_t) index] == 0)
                pendingGestureEnds.add ((uint16_t) index);

            gestureEndTimer.start (gestureEndDelayMs);
        }
    }

    drainingProcessor = outerDrain;
}

void QuilloAudioProcessor::takePanelGesture (int index, bool pressed)
{
    // Only the panel's parameters have controls to hold.
    if (! juce::isPositiveAndBelow (index, MidiCntrState::numSynthHostParameters))
        return;

    auto& held = panelHolds[(size_t) index];

    if (pressed)
    {
        held = 1;
        openGesture (index);
    }
    else if (held != 0)
    {
        held = 0;
        closeGesture (index);
    }
}

void QuilloAudioProcessor::openGesture (int index)
{
    if (gestureActive[(size_t) index].exchange (1) == 0)
        beginParameterChangeGesture (index);
}

void QuilloAudioProcessor::closeGesture (int index)
{
    // Whichever thread clears the flag ends the gesture, once.
    if (gestureActive[(size_t) index].exchange (0) != 0)
        endParameterChangeGesture (index);
}

void QuilloAudioProcessor::endEveryGesture()
{
    for (int index = 0; index < MidiCntrState::numHostParameters; ++index)
        closeGesture (index);
}

void QuilloAudioProcessor::timerCallback()
{
    // Each drained synthesizer change restarts the count, so gestures end
    // only after a pause of a whole period; with them ended, nothing waits.
    // What the synthesizer reported goes with them: the host has begun
    // every block since that could hand back a report older than the last,
    // and the last is the value the synthesizer holds, so whatever comes now
    // equal to a report is the host's own (a lane it returned to).
    gestureEndTimer.stop();
    midiCntrState.synthesizerReports.allPassed();

    for (const auto index : pendingGestureEnds)
        if (index >= panelHolds.size() || panelHolds[index] == 0)
            closeGesture (index);

    pendingGestureEnds.clearQuick();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuilloAudioProcessor();
}

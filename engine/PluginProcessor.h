#pragma once

#include "data/ParDes.h"
#include "engine/MidiCntrState.h"
#include "engine/ZQ_MidiClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>

// The plug-in instance the host talks to, one per inserted plug-in. The
// framework's VST3 wrapper creates it through createPluginFilter. It holds the
// controller state, offers the host its 315 parameters through the
// framework's index-based interface, and passes the automation the system
// posts (HandlerComp) to the host inside change gestures.
class QuilloAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeBroadcaster,
                             public juce::ChangeListener,
                             public juce::Timer
{
public:
    QuilloAudioProcessor();
    ~QuilloAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    // Called on the host's audio thread.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool silenceInProducesSilenceOut() const override;

    // Message thread. The plug-in window: the editor and its hub, joined to
    // the controller state, at the size the window had when last closed.
    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    // Host parameters by index, any thread. Names are fixed; values and texts
    // read the edit buffer, the touch values and controllerValues.
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;

    // Host thread (audio or message) or the message thread's own
    // notifications. The one place a host value takes effect: the edit
    // buffer, a touch value or controllerValues, the controller message(s)
    // to the synthesizer, and the update code for the editor. On the audio
    // thread it allocates nothing and takes only programDataLock, which no
    // thread holds for longer than a program copy.
    void setParameter (int index, float newValue) override;

    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    // Message thread. Drains the controller state's HandlerComp: each pair
    // becomes a host notification inside a change gesture. Gestures of
    // parameters 56 and up end at once; those of the synthesizer parameters
    // 0 to 55 end at the first timer firing 200 ms after the last change.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Message thread. Ends the gestures waiting in pendingGestureEnds.
    void timerCallback() override;

    static constexpr int gestureEndDelayMs = 200;

    // The editor size for a main display whose user area is this wide; with
    // no main display (a host scanning plug-ins without a screen) the largest.
    static juce::Point<int> defaultEditorSize (std::optional<int> mainDisplayWidth);

    // Fields.
    juce::AudioPlayHead::CurrentPositionInfo playHeadInfo;
    ParDes parDes;
    int lastUIWidth = 0;    // message thread; the editor stores its size here
    int lastUIHeight = 0;
    MidiCntrState midiCntrState;
    std::array<uint8_t, 1000> gestureActive {};     // message thread: a host gesture is open
    juce::Array<uint16_t> pendingGestureEnds;        // message thread
    std::array<std::atomic<int32_t>, 1000> controllerValues {};  // atomic: host threads write, any thread reads
   #if ! QUILLO_CONTROL_BUILD
    ZQ_MidiClock midiClock;          // audio thread, and under clockLock elsewhere
    juce::MidiBuffer clockOut;       // audio thread: the clock messages of the current block
   #endif
    juce::CriticalSection clockLock; // around clock generation; never held together with stateLock

private:
    static BusesProperties quilloBuses();

    // Parameters 0 to 55: the word or touch value takes raw and its
    // controllers go out (skipped when equal to the bytes sent last).
    void setSynthParameter (int index, int raw);
    void clearHostNotes();
    void followClockSwitch();

    // Drain lists kept between drains, so that draining does not allocate
    // once they have grown.
    juce::Array<float> drainedValues;
    juce::Array<int> drainedIndices;
    juce::Array<HandlerComp::PostOrigin> drainedOrigins;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloAudioProcessor)
};

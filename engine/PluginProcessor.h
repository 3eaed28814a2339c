#pragma once

#include "data/ParDes.h"
#include "engine/DelayTimer.h"
#include "engine/HostSysExRelay.h"
#include "engine/MessageThreadWake.h"
#include "engine/MidiCntrState.h"
#include "engine/StateChunks.h"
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
                             public juce::ChangeListener
{
public:
    QuilloAudioProcessor();

    // The host's thread, never while a block runs. Every host gesture still
    // open ends first.
    ~QuilloAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;

    // The host's thread (the VST3 wrapper's deactivation), never while a
    // block runs. Every host gesture still open ends (the synthesizer's knob
    // within the gesture-end delay, a control the window holds), the notes
    // the host holds get their note-offs, and a selection made after the last
    // block takes effect.
    void releaseResources() override;

    // Host's audio thread. Instrument build: the rate, the MIDI clock of the
    // span the previous block's play-head record describes, the host's MIDI
    // passed to the synthesizer (one latency for all of it) and into the
    // controller state, then the notes of hostMidiOut in place of the host's
    // MIDI, outputs without an input cleared, and this block's play head read.
    // Control build: only the notes of hostMidiOut and the clearing. In both,
    // host values that waited for the program data are taken in first, and
    // the audio comes out one reported latency later, as it does bypassed.
    //
    // Real-time safe: no allocation, no file or device I/O, and no wait for a
    // lock another thread holds. It only tries programDataLock and stateLock:
    // a selection that finds the program data busy waits for the next block,
    // and so do the notes for the host while another thread adds to them.
    // clockLock is taken only here and by prepareToPlay and releaseResources,
    // which never overlap processing. The notes for the host take up to
    // hostMidiRoomBytes of the host's MIDI buffer, the room the VST3 wrapper
    // reserves (a buffer with less is given it once); what does not fit
    // stays queued for the next block.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    // Host's audio thread, while the host bypasses the plug-in. The audio is
    // delayed by the latency the plug-in reports, through the same delay as
    // processed audio, so it stays aligned with the other tracks and
    // switching the bypass neither inserts nor drops a sample; the host's
    // MIDI passes on to the plug-in's MIDI output untouched. Nothing of the
    // host's MIDI or transport reaches the synthesizer: at the first
    // bypassed block a running clock gets a Stop and the host's held notes
    // their note-offs, each on its own channel; the first block after the
    // bypass gives the synthesizer the Song Position (and, while the
    // transport runs, a Continue at the next sixteenth). Host parameters
    // still take effect. Real-time safe as processBlock.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

    // The host stopped processing without deactivating (the VST3 wrapper's
    // setProcessing (false): a host suspending a track, or stopping its
    // engine before it deactivates): the notes the host still holds get
    // their note-offs on their own channels, as at deactivation, and what
    // the synthesizer reported is no longer taken for a hand-back. On the
    // host's thread, its audio thread perhaps, never while a block runs:
    // real-time safe as processBlock.
    void reset() override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool silenceInProducesSilenceOut() const override;

    // Message thread. The plug-in window: the editor and its hub, joined to
    // the controller state, at the size the window had when last closed.
    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    // The host's 128 programs are the slots of the edit bank; hostProgram is
    // the current one. Host threads (the VST3 wrapper calls them on the
    // message thread); setCurrentProgram, changeProgramName and
    // setCurrentProgramStateInformation send a dump, so never the audio thread.
    int getNumPrograms() override;
    int getCurrentProgram() override;

    // Makes program index (0 to 127) current. While the host-program dialog
    // is open it only records the number and tells the editor (the notice
    // hostProgramNotice, then a change message); otherwise the program
    // becomes the edit buffer and goes to the synthesizer.
    void setCurrentProgram (int index) override;

    // The slot's 24-character name; "" outside 0 to 127.
    const juce::String getProgramName (int index) override;

    // Renames slot index (a name over 24 characters keeps its first 23, then
    // spaces pad it to 24) and makes it the current program, sent to the
    // synthesizer. Does nothing while the host-program dialog is open.
    void changeProgramName (int index, const juce::String& newName) override;

    // The BankStateChunk, the 128 host programs, followed by the RecallTail:
    // the current program, the synthesizer's selection, the edit buffer and
    // the values of every other host parameter. Restoring a chunk with the
    // tail makes every host parameter read back what was saved and sends the
    // edit buffer to the synthesizer once, as one dump; a chunk without it
    // changes only the programs. A chunk that is not ours, or shorter than
    // its format, is ignored and everything stays as it is.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The ProgramStateChunk: the current program, the edit buffer stored into
    // its slot first. Restoring replaces that slot and sends it as the edit
    // buffer; other data is ignored as above.
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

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
    // to the synthesizer, and the update code for the editor. Off the
    // message thread it allocates nothing and never waits: a value for the
    // edit buffer that finds the program data busy is read back by the host
    // at once and waits in MidiCntrState::synthHostValues; the next block,
    // the next such value or the message thread (woken for it) takes it into
    // the edit buffer and sends its controllers, unless something newer
    // replaced the word first (a program, the synthesizer's own knob), which
    // then stands.
    //
    // A value that only hands back what the plug-in reported from the
    // synthesizer changes nothing; any other forgets those reports.
    //
    // A value that is not a number is ignored and any other is taken within
    // 0 to 1.
    void setParameter (int index, float newValue) override;

    // Any thread, the audio thread included; never waits off the message
    // thread. Takes the host values that waited for the program data into
    // the edit buffer, in the order of their parameters, and sends their
    // controllers; while the program data is still busy they wait on.
    void applyDeferredHostValues();

    // Any thread. What "reset to default" in a host sets: the synthesizer
    // parameters take the init program's values, the touch values, program,
    // bank, controllers and pressures 0, except controller 7 (VOLUME) 100,
    // the value a new instance starts with, and pitch bend its centre, 8192.
    float getParameterDefaultValue (int index) override;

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
    // 0 to 55 end at the first timer firing 200 ms after the last change of
    // one of them or the last value the synthesizer reported, whichever
    // came later, and what the synthesizer reported stands for a hand-back
    // until then.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Message thread: the gesture-end delay has passed since the last change
    // (gestureEndTimer calls it then). Ends the gestures waiting in
    // pendingGestureEnds; the timer waits only while some wait.
    void timerCallback();

    static constexpr int gestureEndDelayMs = 200;

    // The editor size for a main display whose user area is this wide; with
    // no main display (a host scanning plug-ins without a screen) the largest.
    static juce::Point<int> defaultEditorSize (std::optional<int> mainDisplayWidth);

    // Message thread: the size for the desktop's main display.
    static juce::Point<int> mainDisplayEditorSize();

    // Fields.
    juce::AudioPlayHead::CurrentPositionInfo playHeadInfo;
    ParDes parDes;
    int lastUIWidth = 0;    // message thread; the editor stores its size here (0 until
    int lastUIHeight = 0;   // the first createEditor sets it from the main display)
    MidiCntrState midiCntrState;
    // A host gesture is open. Only the message thread begins one; whichever
    // thread clears a flag ends that gesture (releaseResources and the
    // destructor may come on another), so each ends once.
    std::array<std::atomic<uint8_t>, 1000> gestureActive {};
    juce::Array<uint16_t> pendingGestureEnds;        // message thread
    DelayTimer gestureEndTimer { [this] { timerCallback(); } };   // message thread
    std::array<std::atomic<int32_t>, 1000> controllerValues {};  // atomic: host threads write, any thread reads
   #if ! QUILLO_CONTROL_BUILD
    ZQ_MidiClock midiClock;          // audio thread, and under clockLock elsewhere
    juce::MidiBuffer clockOut;       // audio thread: the clock messages of the current block
   #endif
    juce::CriticalSection clockLock; // around clock generation; never held together with stateLock

private:
    static BusesProperties quilloBuses();

    // Message thread (a host restoring its project): the tail's values,
    // selection and edit buffer, the dump to the synthesizer and the update
    // code for the editor.
    void recall (const RecallTail& tail);

    // Parameters 0 to 55: the word or touch value takes raw and its
    // controllers go out (skipped when equal to the bytes sent last).
    void setSynthParameter (int index, int raw);

    // Under programDataLock. Parameter index (0 to 51) takes raw into its
    // word; false when the word held it already.
    bool takeIntoEditBuffer (int index, int raw);

    // Under programDataLock: the values waiting in synthHostValues, taken in.
    void takeWaitingValues();

    // A parameter 0 to 55 that took raw: its controllers to the synthesizer
    // and UPD_PARAM_VALUE for the editor.
    void sendSynthValue (int word, int raw);

    // Block processing, audio thread (see processBlock).
    void followHostRate (int numSamples);
    void sendSynthOut (double startMs);
    void makeClock (int numSamples);
    void takeHostMidi (const juce::MidiBuffer& midi, double blockStartMs);
    void takeHostSelections (double blockStartMs);
    void selectProgramFromHost (int bank, int program, int samplePosition, double blockStartMs);
    void stopForBypass (double startMs);
    void releaseHeldHostNotes (double startMs);
    void delayByLatency (juce::AudioBuffer<float>& buffer);
    void handHostQueuedNotes (juce::MidiBuffer& midi, int numSamples);
    int thruPosition (int samplePosition, double blockStartMs, double msPerSample) const noexcept;
    void placeHostMidiOut (juce::MidiBuffer& midi, int numSamples);
    void readPlayHead (int numSamples);

   #if ! QUILLO_CONTROL_BUILD
    // Audio thread. The number of samples the block that read playHeadInfo
    // had, so the clock covers exactly the span the record describes;
    // -1 until a block has read one.
    int playHeadSamples = -1;

    // Audio thread. The due time of the last message passed to the
    // synthesizer: no later one is due before it.
    double lastThruDueMs = 0.0;

    // Audio thread: one block's messages for the synthesizer, its clock and
    // the host's MIDI passed on, sent together; reserved at construction.
    static constexpr int synthOutBytes = ZQ_MidiClock::clockOutBytes + 4096;
    juce::MidiBuffer synthOut;

    // Audio thread. A bank select on the host's MIDI changed the bank since
    // the last program it selected, so the next program change selects even
    // when its number is the current one.
    bool hostBankChanged = false;

    // Audio thread. The output index the clock last went to (-1: none open)
    // and whether the clock was switched on then: a synthesizer that has
    // heard nothing of the transport so far (an output just chosen, the
    // clock just switched on, the end of a bypass) is told where it is.
    int clockPort = -1;
    bool clockWasOn = false;
    bool clockNeedsResync = false;

    std::unique_ptr<HostSysExRelay> sysExRelay;
   #endif

    // A program selection from the host (its MIDI or its PROGRAM parameter)
    // that found the program data busy on the audio thread, as bank << 8 |
    // program, -1 for none. The next block tries again, or the message
    // thread takes it if no block comes first.
    std::atomic<int> deferredSelection { -1 };

    // The program the host's PROGRAM parameter selected off the message
    // thread (in the audio callback, where a host hands over a block's
    // parameter changes), -1 for none, and when. The block selects it once
    // all of its parameter changes are in, so BANK and PROGRAM set at one
    // point select the same program in either order. A host that hands its
    // changes over without a block (a parameter flush) leaves it to the
    // message thread, which takes it once the changes had time to come in.
    std::atomic<int> pendingProgramParameter { -1 };
    std::atomic<uint32_t> pendingProgramSinceMs { 0 };
    static constexpr uint32_t handOverGraceMs = 5;

    // The last program the host's PROGRAM parameter set, and when, as
    // time << 8 | program; -1 for none. A BANK that follows it within one
    // step of the host's (its calls spread over threads, with a block in
    // between or none) selects the program again from the new bank.
    std::atomic<int64_t> hostProgramStep { -1 };
    static constexpr uint32_t selectionStepMs = 50;

    // Any thread: the host's PROGRAM parameter selects program from the
    // selected bank, at once or by the next block (see pendingProgramParameter).
    void selectHostProgram (int program);

    // Any thread: the host's BANK parameter has changed the selected bank.
    void bankFollowsHostProgram();

    // Message thread: the selections no block took. Returns the milliseconds
    // until a program still waiting for its block is due, infinity for none.
    double takeSelectionsLeftWithoutABlock();

    // Any thread. Whether this value, set on the host's behalf, only returns
    // what the plug-in itself reported from the synthesizer; the plug-in's
    // own notifications never do.
    bool handsBackSynthesizerValue (int index, int raw) noexcept;

    // Message thread: a panel control holds the gesture of a parameter 0 to
    // 55 open from its press to its release; the gesture timer leaves it.
    std::array<uint8_t, MidiCntrState::numSynthHostParameters> panelHolds {};
    void takePanelGesture (int index, bool pressed);

    // Message thread: begins the host gesture of index unless it is open.
    void openGesture (int index);

    // Any thread: ends the host gesture of index if it is open.
    void closeGesture (int index);

    // Any thread: ends every host gesture that is open (the framework tells
    // the host only when this runs on the message thread).
    void endEveryGesture();

    // Between prepareToPlay and releaseResources: the host calls processBlock.
    std::atomic<bool> processing { false };

    // Audio thread: the delay line of the audio, processed or bypassed, one
    // latency long (made by prepareToPlay), and its place.
    juce::AudioBuffer<float> latencyDelay;
    int latencyDelayPosition = 0;

    // The room the notes for the host may take in the host's MIDI buffer in
    // one block (some 220 notes).
    static constexpr int hostMidiRoomBytes = 2048;

    // Audio thread, under stateLock: the notes for the host that did not fit
    // the host's buffer, on their way back into hostMidiOut. Notes beyond
    // its room (some 900 notes) are dropped.
    static constexpr int hostMidiCarryBytes = 8192;
    juce::MidiBuffer hostMidiCarry;

    // Message thread, while the host does not process: the notes the host
    // still holds get their note-offs (after everything passed on before
    // them), and the note table and the notes for the host are emptied.
    void endHostNotes();
    void followClockSwitch();

    // Any thread while no block runs, real-time safe: the notes the host
    // still holds get their note-offs, after everything passed on before them.
    void releaseHostNotes();

    // Message thread: whatever another thread left waiting for it, which no
    // block may come to take (a host that stopped processing, or flushed its
    // parameters without audio): host values that waited for the program
    // data, selections no block took, and SysEx to relay. What is due is
    // taken at once; the timer runs only while something is not yet due.
    void takeWhatWaits();

    struct WaitingWorkTimer : juce::Timer
    {
        explicit WaitingWorkTimer (QuilloAudioProcessor& p) : processor (p) {}
        void timerCallback() override { processor.takeWhatWaits(); }
        QuilloAudioProcessor& processor;
    };

    WaitingWorkTimer waitingWork { *this };

    // Normalised defaults by host parameter; written once by the constructor.
    std::array<float, MidiCntrState::numHostParameters> defaultValues {};
    void takeDefaultValues();

    // Drain lists kept between drains, so that draining does not allocate
    // once they have grown.
    juce::Array<float> drainedValues;
    juce::Array<int> drainedIndices;
    juce::Array<HandlerComp::PostOrigin> drainedOrigins;

    // Last, so it stops before anything it reaches goes. Whatever leaves
    // work waiting for the message thread wakes it through this, the audio
    // thread among them: an idle instance runs no timer at all.
    MessageThreadWake waitsWake { [this] { takeWhatWaits(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloAudioProcessor)
};

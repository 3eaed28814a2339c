#include "engine/PluginProcessor.h"
#include "engine/RoundHalfEven.h"

#include <cmath>
#include <cstdint>

// One audio block: the host's transport turned into MIDI clock, the host's
// MIDI passed to the synthesizer and into the controller state, and the
// notes the controller state queued handed to the host. Everything here runs
// on the host's audio thread.

namespace
{
// What a MIDI buffer stores with each message besides its bytes: its sample
// position and its size.
constexpr int bufferedEventOverhead = (int) (sizeof (int32_t) + sizeof (uint16_t));

// Whether a message of numBytes still fits the room a buffer was given.
bool fitsInRoom (const juce::MidiBuffer& buffer, int roomBytes, int numBytes) noexcept
{
    return buffer.data.size() + numBytes + bufferedEventOverhead <= roomBytes;
}
} // namespace

void QuilloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    midiCntrState.synthesizerReports.processCallBegins();

    // Host values set before this block that found the program data busy.
    applyDeferredHostValues();

   #if ! QUILLO_CONTROL_BUILD
    followHostRate (numSamples);

    // The clock and the passed host MIDI share one start, one latency after
    // now, and leave together as one scheduled block: the output's delivery
    // thread is woken at most once per audio block, and not at all while it
    // already sleeps only until a message of an earlier block falls due.
    synthOut.clear();
    const double startMs = MidiOutputPort::now() + midiCntrState.getLatencyMs();
    makeClock (numSamples);
    takeHostSelections (startMs);
    takeHostMidi (midi, startMs);
    handHostQueuedNotes (midi, numSamples);
    sendSynthOut (startMs);
   #else
    // The control build leaves the host's MIDI alone: it only hands the
    // host the notes queued for it.
    takeHostSelections (0.0);
    handHostQueuedNotes (midi, numSamples);
   #endif

    delayByLatency (buffer);

   #if ! QUILLO_CONTROL_BUILD
    readPlayHead (numSamples);
   #endif
}

void QuilloAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    [[maybe_unused]] const int numSamples = buffer.getNumSamples();
    midiCntrState.synthesizerReports.processCallBegins();
    applyDeferredHostValues();

   #if ! QUILLO_CONTROL_BUILD
    followHostRate (numSamples);
    synthOut.clear();
    const double startMs = MidiOutputPort::now() + midiCntrState.getLatencyMs();
    stopForBypass (startMs);
    takeHostSelections (startMs);
   #else
    takeHostSelections (0.0);
   #endif

    {
        // The synthesizer's notes are not the host's while it bypasses; ones
        // queued while another thread adds to them go at the next block.
        const juce::ScopedTryLock stateScope (midiCntrState.stateLock);

        if (stateScope.isLocked())
            midiCntrState.hostMidiOut.clear();
    }

   #if ! QUILLO_CONTROL_BUILD
    sendSynthOut (startMs);
   #endif

    delayByLatency (buffer);

   #if ! QUILLO_CONTROL_BUILD
    readPlayHead (numSamples);
   #endif
}

void QuilloAudioProcessor::delayByLatency (juce::AudioBuffer<float>& buffer)
{
    // The audio passes unchanged, one latency later, whether processed or
    // bypassed: the host's delay compensation lines it up either way, and
    // switching the bypass moves nothing. Outputs without an input are cleared.
    const int numSamples = buffer.getNumSamples();
    const int inputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const int length = juce::jmin (getLatencySamples(), latencyDelay.getNumSamples());

    if (length > 0)
    {
        int position = latencyDelayPosition;

        for (int channel = 0; channel < juce::jmin (inputs, latencyDelay.getNumChannels()); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            auto* line = latencyDelay.getWritePointer (channel);
            position = latencyDelayPosition;

            for (int i = 0; i < numSamples; ++i)
            {
                std::swap (samples[i], line[position]);

                if (++position >= length)
                    position = 0;
            }
        }

        latencyDelayPosition = position;
    }

    for (int channel = inputs; channel < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++channel)
        buffer.clear (channel, 0, numSamples);
}

void QuilloAudioProcessor::takeHostSelections (double blockStartMs)
{
    // The selection that waited for the program data first, then the one
    // the host's PROGRAM parameter made since the last block.
    if (const int deferred = deferredSelection.exchange (-1); deferred >= 0)
        selectProgramFromHost (deferred >> 8, deferred & 0xFF, 0, blockStartMs);

    if (const int program = pendingProgramParameter.exchange (-1); program >= 0)
        selectProgramFromHost (midiCntrState.selectedBank.load(), program, 0, blockStartMs);
}

#if ! QUILLO_CONTROL_BUILD

void QuilloAudioProcessor::sendSynthOut (double startMs)
{
    if (! synthOut.isEmpty())
    {
        midiCntrState.midiPorts->sendBlock (synthOut, startMs, midiCntrState.sampleRate.load());
        synthOut.clear();
    }
}

void QuilloAudioProcessor::followHostRate (int numSamples)
{
    auto& state = midiCntrState;
    const auto wholeHertz = (int) getSampleRate();

    if (state.sampleRate.load() != (double) wholeHertz)
    {
        state.sampleRate.store ((double) wholeHertz);
        state.sampleRateIndex.store (MidiCntrState::sampleRateIndexFor (wholeHertz));
    }

    state.blockSize.store (numSamples);
}

void QuilloAudioProcessor::makeClock (int numSamples)
{
    auto& state = midiCntrState;
    auto& ports = *state.midiPorts;

    // With the output closed the clock stands still: nothing is made, and
    // its state is not advanced.
    if (! ports.outputOpen.load())
    {
        clockPort = -1;
        return;
    }

    const juce::ScopedLock clockScope (clockLock);
    const auto rate = (int) state.sampleRate.load();
    const int port = ports.outputIndex.load();
    const bool clockOn = state.clockSend.load();

    // The switch takes effect from this block on. A synthesizer that has
    // heard nothing of the transport yet is told where it stands, and a
    // running transport continues at the next sixteenth; one whose clock is
    // switched off while the transport runs gets a Stop.
    if (port != clockPort || clockNeedsResync || (clockOn && ! clockWasOn))
        midiClock.resync();
    else if (! clockOn && clockWasOn && midiClock.wasPlaying)
        synthOut.addEvent (*midiClock.stopMessage, 0);

    clockPort = port;
    clockWasOn = clockOn;
    clockNeedsResync = false;
    midiClock.enabled = clockOn;

    // The record is the previous block's: its clock covers that block's
    // samples, so the next record carries on exactly where this span ends,
    // however the host varies its block sizes.
    const int span = playHeadSamples >= 0 ? playHeadSamples : numSamples;
    midiClock.processBlock (playHeadInfo, span, rate, clockOut);

    // Both buffers have room for a block's whole clock.
    if (clockOn)
        for (const auto metadata : clockOut)
            synthOut.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    clockOut.clear();
}

void QuilloAudioProcessor::stopForBypass (double startMs)
{
    auto& state = midiCntrState;
    auto& ports = *state.midiPorts;

    if (clockNeedsResync || ! ports.outputOpen.load())
    {
        clockNeedsResync = true;
        return;
    }

    clockNeedsResync = true;

    {
        const juce::ScopedLock clockScope (clockLock);

        if (clockWasOn && midiClock.wasPlaying)
            synthOut.addEvent (*midiClock.stopMessage, 0);
    }

    // The host's notes that are still held would sound on until the bypass
    // ends: they are released now.
    releaseHeldHostNotes (startMs);
}

void QuilloAudioProcessor::releaseHeldHostNotes (double startMs)
{
    auto& state = midiCntrState;

    for (int note = 0; note < juce::jmin (128, state.noteStates.size()); ++note)
    {
        const int channels = state.noteStates.getUnchecked (note);

        if (channels == 0)
            continue;

        state.noteStates.setUnchecked (note, 0);

        for (int channel = 1; channel <= 16; ++channel)
        {
            if ((channels & (1 << (channel - 1))) == 0)
                continue;

            const auto noteOff = juce::MidiMessage::noteOff (channel, note);

            if (! fitsInRoom (synthOut, synthOutBytes, noteOff.getRawDataSize()))
            {
                state.midiPorts->sendBlock (synthOut, startMs, state.sampleRate.load());
                synthOut.clear();
            }

            synthOut.addEvent (noteOff, 0);
            state.Internal_NoteOff (channel, note);
        }
    }
}

void QuilloAudioProcessor::takeHostMidi (const juce::MidiBuffer& midi, double blockStartMs)
{
    auto& state = midiCntrState;
    auto& ports = *state.midiPorts;

    const bool outputOpen = ports.outputOpen.load();
    const double rate = state.sampleRate.load();
    const double msPerSample = rate >= 1.0 ? 1000.0 / rate : 0.0;

    // Every passed message is due one latency after the block's start plus
    // its own offset, so the messages keep the host's order and spacing.
    // When a block is processed sooner than the one before lasted, a message
    // that would fall due before one passed earlier waits for it instead, so
    // the order holds and the delay never grows beyond that.

    for (const auto metadata : midi)
    {
        const auto* bytes = metadata.data;
        const int size = metadata.numBytes;

        if (size < 1)
            continue;

        const int status = bytes[0];
        const int kind = status & 0xF0;
        const int channel = (status & 0x0F) + 1;
        const int data1 = size > 1 ? bytes[1] & 0x7F : 0;
        const int data2 = size > 2 ? bytes[2] & 0x7F : 0;
        const bool isChannelMessage = status < 0xF0;
        const bool isNoteOn = isChannelMessage && kind == 0x90 && data2 > 0;
        const bool isNoteOff = isChannelMessage && (kind == 0x80 || (kind == 0x90 && data2 == 0));

        // The note table holds notes 0 to 127 in room reserved at start-up,
        // each with the channels it is held on.
        if (isNoteOn || isNoteOff)
        {
            while (state.noteStates.size() <= data1)
                state.noteStates.add (0);

            const auto channelBit = (uint16_t) (1 << (channel - 1));
            const auto held = state.noteStates.getUnchecked (data1);
            state.noteStates.setUnchecked (data1, (uint16_t) (isNoteOn ? held | channelBit : held & ~channelBit));
        }

        // Program changes and the controllers the synthesizer takes as its
        // own parameters (0 and 3 to 88, bank select included) stay here.
        const bool staysHere = isChannelMessage
                               && (kind == 0xC0 || (kind == 0xB0 && (data1 == 0 || (data1 >= 3 && data1 <= 88))));

        if (outputOpen && ! staysHere)
        {
            const int position = thruPosition (metadata.samplePosition, blockStartMs, msPerSample);
            const double due = blockStartMs + msPerSample * position;
            lastThruDueMs = juce::jmax (lastThruDueMs, due);

            if (size > MidiOutputPort::maxInlineBytes)
            {
                if (sysExRelay->push (bytes, size, due))
                    waitsWake.wake();
            }
            else
            {
                if (! fitsInRoom (synthOut, synthOutBytes, size))
                {
                    ports.sendBlock (synthOut, blockStartMs, rate);
                    synthOut.clear();
                }

                synthOut.addEvent (bytes, size, position);
            }
        }

        if (! isChannelMessage)
            continue;

        const auto channelField = (uint32_t) (channel - 1) << 14;

        if (isNoteOn)
        {
            state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_HOST_NOTE_ON,
                                                              channelField | (uint32_t) data1 << 7 | (uint32_t) data2));
        }
        else if (isNoteOff)
        {
            state.Internal_NoteOff (channel, data1);
        }
        else if (kind == 0xB0)
        {
            if (data1 == ControllerMap::bankSelectLsb)
            {
                hostBankChanged = hostBankChanged || data2 != state.selectedBank.load();
                state.selectBank (data2);
            }
            else if (data1 != ControllerMap::bankSelectMsb)
            {
                state.Internal_ControlChange (channel, data1, data2);

                if (data1 == 123)  // all notes off
                    for (int note = 0; note < 128; ++note)
                        state.Internal_NoteOff (channel, note);
            }
        }
        else if (kind == 0xC0)
        {
            // A repeated selection leaves the edit buffer (and the user's
            // edits in it) alone, unless a bank select came in between.
            if (data1 != state.selectedProgram.load() || hostBankChanged)
            {
                hostBankChanged = false;
                state.selectedProgram.store (data1);
                selectProgramFromHost (state.selectedBank.load(), data1, metadata.samplePosition, blockStartMs);
            }
        }
        else if (kind == 0xE0)
        {
            state.Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_HOST_PITCH_BEND,
                                                              channelField | (uint32_t) (data2 << 7 | data1)));
        }
    }
}

int QuilloAudioProcessor::thruPosition (int samplePosition, double blockStartMs, double msPerSample) const noexcept
{
    auto position = juce::jmax (0, samplePosition);

    if (msPerSample <= 0.0 || blockStartMs + msPerSample * position >= lastThruDueMs)
        return position;

    // The first sample due at or after the last passed message.
    position = (int) std::ceil ((lastThruDueMs - blockStartMs) / msPerSample);

    if (blockStartMs + msPerSample * position < lastThruDueMs)
        ++position;

    return position;
}

void QuilloAudioProcessor::selectProgramFromHost (int bank, int program, int samplePosition, double blockStartMs)
{
    // The program data lock is held by other threads only for copies, but
    // some of them allocate while they hold it, and the audio thread must not
    // wait behind that. When it is busy the selection is kept for the next
    // block. Holding it here across the selection's sends and update codes is
    // harmless: those never block.
    const juce::ScopedTryLock programScope (midiCntrState.programDataLock);

    if (! programScope.isLocked())
    {
        deferredSelection.store (bank << 8 | (program & 0xFF));
        waitsWake.wake();
        return;
    }

    deferredSelection.store (-1);
    auto& state = midiCntrState;

    if (! MidiCntrState::isValidBank (bank) || ! AutoBank::isValidSlot (program))
        return;

    // The selection goes out among the host's passed MIDI, in its own place:
    // a note before it still sounds with the program before, one after it
    // with the new one.
    state.PROGRAM_MESSAGE (bank, program, false, false);

    if (! state.midiPorts->outputOpen.load())
        return;

    const auto channel = juce::jlimit (1, 16, state.midiChannel.load());
    const juce::MidiMessage selection[] = { juce::MidiMessage::controllerEvent (channel, ControllerMap::bankSelectMsb, 0),
                                            juce::MidiMessage::controllerEvent (channel, ControllerMap::bankSelectLsb, bank),
                                            juce::MidiMessage::programChange (channel, program) };
    const double rate = state.sampleRate.load();
    const double msPerSample = rate >= 1.0 ? 1000.0 / rate : 0.0;
    const int position = thruPosition (samplePosition, blockStartMs, msPerSample);
    lastThruDueMs = juce::jmax (lastThruDueMs, blockStartMs + msPerSample * position);

    for (const auto& message : selection)
    {
        if (! fitsInRoom (synthOut, synthOutBytes, message.getRawDataSize()))
        {
            state.midiPorts->sendBlock (synthOut, blockStartMs, rate);
            synthOut.clear();
        }

        synthOut.addEvent (message, position);
    }
}

void QuilloAudioProcessor::readPlayHead (int numSamples)
{
    playHeadSamples = numSamples;

    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            // Whatever the host does not give keeps the framework's default.
            playHeadInfo.resetToDefault();

            if (const auto bpm = position->getBpm())
                playHeadInfo.bpm = *bpm;

            if (const auto signature = position->getTimeSignature())
            {
                playHeadInfo.timeSigNumerator = signature->numerator;
                playHeadInfo.timeSigDenominator = signature->denominator;
            }

            if (const auto ppq = position->getPpqPosition())
                playHeadInfo.ppqPosition = *ppq;

            if (const auto loop = position->getLoopPoints())
            {
                playHeadInfo.ppqLoopStart = loop->ppqStart;
                playHeadInfo.ppqLoopEnd = loop->ppqEnd;
            }

            playHeadInfo.isPlaying = position->getIsPlaying();
            playHeadInfo.isRecording = position->getIsRecording();
            playHeadInfo.isLooping = position->getIsLooping();
            return;
        }
    }

    playHeadInfo.resetToDefault();
}

#else

void QuilloAudioProcessor::selectProgramFromHost (int bank, int program, int, double)
{
    // As in the instrument build, the audio thread never waits for the
    // program data; the control build sends the selection at once.
    const juce::ScopedTryLock programScope (midiCntrState.programDataLock);

    if (! programScope.isLocked())
    {
        deferredSelection.store (bank << 8 | (program & 0xFF));
        waitsWake.wake();
        return;
    }

    deferredSelection.store (-1);
    midiCntrState.PROGRAM_MESSAGE (bank, program, true, false);
}

#endif

void QuilloAudioProcessor::handHostQueuedNotes (juce::MidiBuffer& midi, int numSamples)
{
    // While another thread adds to the notes for the host, they wait for the
    // next block and the host is given none.
    const juce::ScopedTryLock stateScope (midiCntrState.stateLock);

    if (stateScope.isLocked())
        placeHostMidiOut (midi, numSamples);
    else
        midi.clear();
}

void QuilloAudioProcessor::placeHostMidiOut (juce::MidiBuffer& midi, int numSamples)
{
    auto& queued = midiCntrState.hostMidiOut;
    midi.clear();

    if (queued.isEmpty() || numSamples < 1)
        return;

    // A buffer that has the room already keeps it (clearing does not free
    // it), so this grows a host's buffer at most once, and never the VST3
    // wrapper's, which reserves just this much.
    midi.ensureSize (hostMidiRoomBytes);

    // The queued notes carry milliseconds; they are spread over the block
    // in proportion, first at its start.
    const double firstMs = queued.getFirstEventTime();
    const double samplesPerMs = numSamples / (queued.getLastEventTime() - firstMs + 1.0);
    bool carrying = false;

    for (const auto metadata : queued)
    {
        carrying = carrying || ! fitsInRoom (midi, hostMidiRoomBytes, metadata.numBytes);

        if (! carrying)
        {
            const auto position = roundHalfEven ((metadata.samplePosition - firstMs) * samplesPerMs);
            midi.addEvent (metadata.data, metadata.numBytes, juce::jlimit (0, numSamples - 1, (int) position));
        }
        else if (fitsInRoom (hostMidiCarry, hostMidiCarryBytes, metadata.numBytes))
        {
            hostMidiCarry.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
        }
    }

    // Swapping keeps both buffers' storage, so nothing is freed or grown.
    if (carrying)
        queued.swapWith (hostMidiCarry);

    hostMidiCarry.clear();

    if (! carrying)
        queued.clear();
}

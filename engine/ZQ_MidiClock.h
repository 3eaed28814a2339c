#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>

#if ! QUILLO_CONTROL_BUILD

// MIDI clock for the synthesizer, made from the host's transport: timing
// clocks (F8, 24 per quarter note), Stop (FC) and Song Position (F2) when the
// transport stops, is moved or wraps round a loop, a Stop shortly before a
// loop's end, and Continue (FB) at the first sixteenth note once it runs
// again. Start (FA) is never sent: the synthesizer always resumes from the
// Song Position it was last given.
//
// How the processor drives it, once per audio block, on the audio thread:
//
//     if (the synthesizer's output port is open)
//     {
//         const juce::ScopedLock clockScope (clockLock);
//         midiClock.processBlock (playHeadInfo, samplesOfThatBlock, sampleRate, clockOut);
//
//         if (! clockOut.isEmpty())
//         {
//             midiClock.enabled = clockSend;
//             if (midiClock.enabled && the port is still open)
//                 scheduled block send of clockOut (together with the
//                 block's passed host MIDI), starting at the
//                 high-resolution millisecond counter now + latency, at sampleRate;
//             clockOut.clear();
//         }
//     }
//
// - playHeadInfo is the record the PREVIOUS block read from the host (the
//   framework's defaults until one was read); the clock of a block is made
//   from it, over that block's number of samples, so that consecutive
//   records join up however the host varies its block sizes.
// - sampleRate is the host's rate truncated to whole hertz, the same value the
//   scheduled send is given, so sample positions turn into the right times.
// - clockOut reserves clockOutBytes once (ensureSize, at construction) and is
//   emptied with clear(), which keeps that room. One call on an empty buffer
//   never adds more than clockOutBytes, so it never allocates (see
//   maxClocksPerBlock).
// - While the port is closed processBlock is not called, so the clock state
//   does not advance; prepareToPlay and releaseResources also set enabled.
// - The fields belong to the audio thread; anything else that writes them
//   (prepareToPlay setting enabled) does so under clockLock.
//
// Tick placement: clock k belongs to position k / 24 quarter notes from
// position 0 and goes out at the first sample whose position is at or past
// it (allowing tickAllowance for the host's rounding). Positions are taken
// afresh from the host's record every block, never added up from a rounded
// period; while the transport runs on, a block sends exactly the ticks after
// the last sample of the block before (lastPosition) up to its own last
// sample, and after a start or a jump those from its first sample on. So no
// tick is sent twice or lost, and the clocks cannot drift from the host's
// beat whatever the ratio of rate and tempo.
class ZQ_MidiClock
{
public:
    ZQ_MidiClock();
    ~ZQ_MidiClock();

    // Appends this block's clock messages to clockOut at their sample
    // positions (0 to numSamples - 1): first Stop and Song Position at sample
    // 0 when the transport stopped, was moved or wrapped; then, while it runs,
    // Continue, the loop-end Stop and the clocks, in that order where they
    // share a sample. A block whose clock period is below one sample sends
    // no clock; one without a usable tempo at all (0, negative, not a number,
    // or a period outside the timed range below) also sends no loop-end Stop
    // and counts as standing at its start position. A sampleRate below 1
    // adds nothing and leaves the state as it was.
    // Called on the audio thread under the processor's clockLock; allocates
    // nothing, takes no lock and does no I/O.
    void processBlock (const juce::AudioPlayHead::CurrentPositionInfo& playHeadInfo,
                       int numSamples,
                       int sampleRate,
                       juce::MidiBuffer& clockOut);

    // Audio thread, under clockLock. For a synthesizer that has heard
    // nothing of the transport so far: the next block takes its position as
    // a jump (Stop and Song Position when stopped, Song Position when
    // running) and a running transport continues at the next sixteenth.
    void resync() noexcept;

    // Room the processor reserves in clockOut.
    static constexpr int clockOutBytes = 2048;

    // What a MidiBuffer stores with each message besides its bytes: its
    // sample position (int32) and its size (uint16).
    static constexpr int bufferedMessageOverhead = (int) (sizeof (std::int32_t) + sizeof (std::uint16_t));

    // The most a block adds besides clocks: Stop and Song Position at sample
    // 0, then a Continue and the loop-end Stop.
    static constexpr int transportBytesPerBlock = 3 * (bufferedMessageOverhead + 1) + (bufferedMessageOverhead + 3);

    // Clocks one block may add, so that a block always fits clockOut. It is
    // reached only by blocks of more than 288 clock periods (more than 31,000
    // samples at 999 bpm and 44.1 kHz); the clocks past it are not sent.
    static constexpr int maxClocksPerBlock = (clockOutBytes - transportBytesPerBlock) / (bufferedMessageOverhead + 1);

    static constexpr double clocksPerQuarterNote = 24.0;

    // Clock periods, in samples, for which the transport is followed. Below
    // one sample there would be more than one clock per sample, so no clocks
    // are sent (Continue, Stop and Song Position still follow the transport);
    // outside the timed range (no host offers such tempi) the block counts as
    // having no tempo at all, which keeps every sample offset finite.
    static constexpr double shortestClockPeriod = 1.0;
    static constexpr double shortestTimedClockPeriod = 1.0e-6;
    static constexpr double longestClockPeriod = 1.0e8;

    // A tick counts as reached at a sample lying up to this many clocks
    // before it: host positions carry rounding far below that, and without it
    // a tick that falls exactly on a sample could slip to the next one. At
    // the longest clock period it is still less than one sample.
    static constexpr double tickAllowance = 1.0e-8;

    // Positions (quarter notes) beyond this, or not a number, are taken as
    // position 0, the framework's default; loop points beyond it turn the
    // loop off.
    static constexpr double positionLimit = 1.0e9;

    // pendingFlags bits
    static constexpr std::uint8_t loopEndStopSent = 1;
    static constexpr std::uint8_t continueDue = 2;

    bool enabled = true;                 // timing clocks are generated
    bool wasPlaying = false;             // the transport ran in the previous block handled
    double lastPosition = -999.0;        // ppq position of the last sample handled
    double jumpTolerance = 0.001;        // seconds; a position further from lastPosition is a jump
    double nextSixteenth = 0.0;          // ppq of the sixteenth at or after the last start or jump
    bool stopAtLoopEnd = true;           // a Stop goes out shortly before a loop's end
    std::uint8_t pendingFlags = 0;       // continueDue, loopEndStopSent
    const std::unique_ptr<const juce::MidiMessage> clockMessage;
    const std::unique_ptr<const juce::MidiMessage> continueMessage;
    const std::unique_ptr<const juce::MidiMessage> stopMessage;
    const std::unique_ptr<juce::MidiMessage> songPositionMessage; // data bytes rewritten before each use

private:
    void addSongPosition (double sixteenths, juce::MidiBuffer& clockOut);

    JUCE_DECLARE_NON_COPYABLE (ZQ_MidiClock)
};

#endif

#include "engine/ZQ_MidiClock.h"
#include "engine/RoundHalfEven.h"

#if ! QUILLO_CONTROL_BUILD

#include <algorithm>
#include <cmath>

namespace
{
// Where one block lies on the host's timeline. Every quantity is finite: the
// position is checked before it is used and an unusable tempo leaves the
// block untimed (standing still) instead of dividing by it.
struct BlockTimeline
{
    double startTicks = 0.0;      // the block's first sample, in clocks from position 0
    double samplesPerClock = 0.0; // exact clock period; 0 when the block is untimed
    double beatsPerSample = 0.0;  // 0 when the block is untimed
    int numSamples = 0;

    bool isTimed() const { return samplesPerClock > 0.0; }

    // The first sample of the block at or past clock position `ticks`, from 0
    // (reached already) to numSamples (not reached in this block).
    int sampleAtOrPast (double ticks) const
    {
        const double reachedBy = ticks - ZQ_MidiClock::tickAllowance - startTicks;

        if (! isTimed())
            return reachedBy <= 0.0 ? 0 : numSamples;

        const double sample = std::ceil (reachedBy * samplesPerClock);

        if (sample <= 0.0)
            return 0;

        return sample < (double) numSamples ? (int) sample : numSamples;
    }
};

bool isUsablePosition (double ppq)
{
    return std::isfinite (ppq) && std::abs (ppq) <= ZQ_MidiClock::positionLimit;
}
} // namespace

ZQ_MidiClock::ZQ_MidiClock()
    : clockMessage (std::make_unique<const juce::MidiMessage> (juce::MidiMessage::midiClock())),
      continueMessage (std::make_unique<const juce::MidiMessage> (juce::MidiMessage::midiContinue())),
      stopMessage (std::make_unique<const juce::MidiMessage> (juce::MidiMessage::midiStop())),
      songPositionMessage (std::make_unique<juce::MidiMessage> (juce::MidiMessage::songPositionPointer (0)))
{
}

ZQ_MidiClock::~ZQ_MidiClock() = default;

void ZQ_MidiClock::resync() noexcept
{
    wasPlaying = false;
    lastPosition = -999.0;
    pendingFlags = continueDue;
}

void ZQ_MidiClock::addSongPosition (double sixteenths, juce::MidiBuffer& clockOut)
{
    // The pointer carries 14 bits of sixteenths; a position past them (or
    // before 0) wraps round as cutting it to those bits would, which keeps
    // the place within every bar.
    double wrapped = std::fmod (sixteenths, 16384.0);

    if (wrapped < 0.0)
        wrapped += 16384.0;

    // A short message: assigning it copies three bytes and allocates nothing.
    *songPositionMessage = juce::MidiMessage::songPositionPointer ((int) wrapped);
    clockOut.addEvent (*songPositionMessage, 0);
}

void ZQ_MidiClock::processBlock (const juce::AudioPlayHead::CurrentPositionInfo& playHeadInfo,
                                 int numSamples,
                                 int sampleRate,
                                 juce::MidiBuffer& clockOut)
{
    if (sampleRate < 1)
        return;

    const double rate = sampleRate;
    const double tempo = playHeadInfo.bpm;
    const double position = isUsablePosition (playHeadInfo.ppqPosition) ? playHeadInfo.ppqPosition : 0.0;
    const bool playing = playHeadInfo.isPlaying || playHeadInfo.isRecording;

    // clock period = 60 x rate / (tempo x 24) samples; the tempo is tested
    // against the bounds before anything is divided by it.
    const double periodTimesTempo = 60.0 * rate / clocksPerQuarterNote;
    const bool timed = std::isfinite (tempo)
                       && tempo >= periodTimesTempo / longestClockPeriod
                       && tempo <= periodTimesTempo / shortestTimedClockPeriod;

    BlockTimeline timeline;
    timeline.startTicks = position * clocksPerQuarterNote;
    timeline.numSamples = std::max (0, numSamples);

    if (timed)
    {
        timeline.samplesPerClock = periodTimesTempo / tempo;
        timeline.beatsPerSample = tempo / 60.0 / rate;
    }

    const double tolerance = jumpTolerance * rate * timeline.beatsPerSample;
    const bool jumped = position < lastPosition - tolerance || position > lastPosition + tolerance;

    if (! playing)
    {
        if (wasPlaying || jumped)
        {
            clockOut.addEvent (*stopMessage, 0);
            addSongPosition (std::ceil (4.0 * position), clockOut);
        }

        lastPosition = position;
        pendingFlags = continueDue;
        wasPlaying = false;
        return;
    }

    // A running transport carries on where the last block ended; a start or
    // a jump begins at this block's first sample.
    const bool carriesOn = wasPlaying && ! jumped;
    const double previousLastPosition = lastPosition;

    if (! wasPlaying)
    {
        nextSixteenth = std::ceil (4.0 * position) / 4.0;

        if (jumped)
            addSongPosition (std::ceil (4.0 * nextSixteenth), clockOut);
    }
    else if (jumped)
    {
        nextSixteenth = std::ceil (4.0 * position) / 4.0;

        if (pendingFlags == 0)
            clockOut.addEvent (*stopMessage, 0);

        addSongPosition (std::ceil (4.0 * position), clockOut);
        pendingFlags = continueDue;
    }

    wasPlaying = true;

    const int n = timeline.numSamples;

    if (n == 0)
        return;

    const double lastSamplePosition = position + (n - 1) * timeline.beatsPerSample;
    lastPosition = lastSamplePosition;

    // The sixteenth is a whole number of clocks, so the Continue is placed by
    // the same rule as its clock and always goes out just ahead of it.
    const int sixteenthSample = timeline.sampleAtOrPast (nextSixteenth * clocksPerQuarterNote);

    if (sixteenthSample < n)
    {
        if ((pendingFlags & continueDue) != 0)
        {
            clockOut.addEvent (*continueMessage, sixteenthSample);
            pendingFlags &= (std::uint8_t) ~continueDue;
        }

        const double loopStart = playHeadInfo.ppqLoopStart;
        const double loopEnd = playHeadInfo.ppqLoopEnd;
        const bool loopEndStopDue = stopAtLoopEnd && timed && playHeadInfo.isLooping
                                    && (pendingFlags & loopEndStopSent) == 0
                                    && isUsablePosition (loopStart) && isUsablePosition (loopEnd)
                                    && loopStart != loopEnd;

        if (loopEndStopDue)
        {
            // The Stop goes at the first sample (at or past the sixteenth)
            // whose distance to the loop end, rounded to whole samples with
            // halves up, is no more than the clock period rounded to whole
            // samples with halves to even: |loopEndSample - i| < reach.
            const double loopEndSample = (loopEnd - position) * clocksPerQuarterNote * timeline.samplesPerClock;
            const double reach = roundHalfEven (timeline.samplesPerClock) + 0.5;
            const double stopSample = std::max ((double) sixteenthSample, std::floor (loopEndSample - reach) + 1.0);

            if (stopSample < (double) n && stopSample < loopEndSample + reach)
            {
                clockOut.addEvent (*stopMessage, (int) stopSample);
                pendingFlags |= loopEndStopSent;
            }
        }
    }

    if (! enabled || ! timed || timeline.samplesPerClock < shortestClockPeriod)
        return;

    // The ticks reached by this block's last sample and not by the block
    // before: both ends come from stored positions, so neighbouring blocks
    // share no tick and leave none out.
    const double lastTick = std::floor (lastSamplePosition * clocksPerQuarterNote + tickAllowance);
    const double firstTick = carriesOn ? std::floor (previousLastPosition * clocksPerQuarterNote + tickAllowance) + 1.0
                                       : std::ceil (timeline.startTicks - tickAllowance);
    const double tickCount = std::min (lastTick - firstTick + 1.0, (double) maxClocksPerBlock);

    // Added latest first: the buffer finds an event's place by walking from
    // its start, so this way each clock walks past only the few messages at
    // or before its own sample (which it still follows) instead of every
    // clock before it; a block full of clocks then costs microseconds, not
    // a tenth of a millisecond.
    for (int k = (int) std::max (0.0, tickCount) - 1; k >= 0; --k)
    {
        const int sample = std::min (timeline.sampleAtOrPast (firstTick + k), n - 1);
        clockOut.addEvent (*clockMessage, sample);
    }
}

#endif

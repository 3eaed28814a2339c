/*
 * Tests ZQ_MidiClock, which turns the host's play-head record for each audio block into MIDI clock
 * ticks and the transport messages Stop, Continue and Song Position, written into a MidiBuffer at
 * sample offsets. SimulatedHost stands in for the host transport. The fixture feeds its record to
 * processBlock, logs every message against the host's sample timeline, empties the buffer and
 * counts heap allocations made inside processBlock. The tests check tick placement against the
 * exact beat, what a jump, stop, restart or loop wrap sends, and that the fullest block fits the
 * room reserved up front.
 */
#if ! QUILLO_CONTROL_BUILD

#include "engine/ZQ_MidiClock.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace
{
constexpr juce::uint8 clockByte = 0xF8;
constexpr juce::uint8 continueByte = 0xFB;
constexpr juce::uint8 stopByte = 0xFC;
constexpr juce::uint8 songPositionByte = 0xF2;

// One logged message; operator== lets whole expected sequences be compared with EXPECT_EQ.
struct ClockEvent
{
    std::int64_t sample = 0; // on the host's timeline: the block's first sample plus the message's offset
    juce::uint8 status = 0;
    int songPosition = -1;   // Song Position messages only

    bool operator== (const ClockEvent& other) const
    {
        return sample == other.sample && status == other.status && songPosition == other.songPosition;
    }
};

// googletest calls this to print a ClockEvent in failure messages, with the status in hex and the
// Song Position shown only when one was decoded.
void PrintTo (const ClockEvent& event, std::ostream* os)
{
    *os << "{" << event.sample << ", " << std::hex << (int) event.status << std::dec;

    if (event.songPosition >= 0)
        *os << ", " << event.songPosition;

    *os << "}";
}

ClockEvent clockAt (std::int64_t sample) { return { sample, clockByte, -1 }; }
ClockEvent continueAt (std::int64_t sample) { return { sample, continueByte, -1 }; }
ClockEvent stopAt (std::int64_t sample) { return { sample, stopByte, -1 }; }
ClockEvent songPositionAt (std::int64_t sample, int sixteenths) { return { sample, songPositionByte, sixteenths }; }

// A transport as a host keeps it: a sample counter from which the ppq
// position is computed afresh for every block, wrapping at a loop's end.
struct SimulatedHost
{
    int rate = 48000;
    double bpm = 120.0;
    bool playing = false;
    bool looping = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    std::int64_t sample = 0;

    // At 48000 Hz and 120 bpm a beat is 24000 samples, so each of the 24 clocks per beat lasts
    // 1000 samples.
    double samplesPerBeat() const { return 60.0 * rate / bpm; }
    // Rounds to the nearest sample; sampleOf (8.25) at the defaults is 198000.
    std::int64_t sampleOf (double ppq) const { return std::llround (ppq * samplesPerBeat()); }
    void locate (double ppq) { sample = sampleOf (ppq); }

    juce::AudioPlayHead::CurrentPositionInfo record() const
    {
        juce::AudioPlayHead::CurrentPositionInfo info;
        info.bpm = bpm;
        info.timeInSamples = sample;
        // The position is derived from the sample count alone, so no error builds up from block to
        // block.
        info.ppqPosition = (double) sample * bpm / (60.0 * rate);
        info.isPlaying = playing;
        info.isLooping = looping;
        info.ppqLoopStart = loopStart;
        info.ppqLoopEnd = loopEnd;
        return info;
    }

    void advance (int numSamples)
    {
        // A stopped transport stays where it is, so every block run while stopped reports the same
        // position.
        if (! playing)
            return;

        sample += numSamples;

        // Once the block start reaches the loop's end, the counter moves back by the loop's length
        // in samples; with a loop from 0 to 16 beats at the defaults, sample 384000 becomes 0.
        if (looping && record().ppqPosition >= loopEnd)
            sample -= sampleOf (loopEnd) - sampleOf (loopStart);
    }
};

// Drives one clock as the processor would: a record per block, the block's
// messages logged against the host's timeline, the buffer emptied after.
class MidiClockTest : public ::testing::Test
{
protected:
    MidiClockTest()
    {
        // Held in an optional so a test can build a fresh clock with emplace, dropping all state
        // kept from earlier blocks.
        clock.emplace();
        // Reserves clockOutBytes up front, the bound each block's output is checked against below.
        clockOut.ensureSize (ZQ_MidiClock::clockOutBytes);
    }

    void runRecord (const juce::AudioPlayHead::CurrentPositionInfo& record, int numSamples, int rate)
    {
        {
            // The counter is scoped to processBlock alone, so the test's own logging and vector
            // growth are not counted.
            AllocationCounter counter;
            clock->processBlock (record, numSamples, rate, clockOut);
            allocations += counter.count();
        }

        largestBlockBytes = std::max (largestBlockBytes, clockOut.data.size());
        // Every block must stay within the reserved room, and every message must sit inside its
        // block; a zero-sample block still allows offset 0.
        EXPECT_LE (clockOut.data.size(), ZQ_MidiClock::clockOutBytes);

        for (const auto metadata : clockOut)
        {
            EXPECT_GE (metadata.samplePosition, 0);
            EXPECT_LT (metadata.samplePosition, std::max (1, numSamples));

            // The block's start on the host timeline plus the offset gives an absolute sample, so
            // events from many blocks compare directly.
            ClockEvent event { record.timeInSamples + metadata.samplePosition, metadata.data[0], -1 };

            if (event.status == songPositionByte)
            {
                EXPECT_EQ (metadata.numBytes, 3);
                // Both data bytes must be 7-bit; the position is read low byte first, so bytes
                // 0x10 and 0x01 give 16 + 128 = 144 sixteenths.
                EXPECT_LT (metadata.data[1] | metadata.data[2], 128);
                event.songPosition = metadata.data[1] | (metadata.data[2] << 7);
            }

            events.push_back (event);
        }

        clockOut.clear();
    }

    void runBlock (int numSamples)
    {
        // The record is taken before advancing, so each block reports the position of its own
        // first sample.
        runRecord (host.record(), numSamples, host.rate);
        host.advance (numSamples);
    }

    void runBlocks (int count, int numSamples)
    {
        for (int i = 0; i < count; ++i)
            runBlock (numSamples);
    }

    std::vector<ClockEvent> takeEvents() { return std::exchange (events, {}); }

    static std::vector<ClockEvent> only (juce::uint8 status, const std::vector<ClockEvent>& from)
    {
        std::vector<ClockEvent> kept;

        for (const auto& event : from)
            if (event.status == status)
                kept.push_back (event);

        return kept;
    }

    std::optional<ZQ_MidiClock> clock;
    juce::MidiBuffer clockOut;
    SimulatedHost host;
    std::vector<ClockEvent> events;
    std::size_t allocations = 0;
    // The largest buffer size in bytes seen after any block, checked against the buffer layout in
    // the fullest-block test.
    int largestBlockBytes = 0;
};
} // namespace

TEST_F (MidiClockTest, runningAt120BpmAnd48kHzClocksEvery1000SamplesFromPositionZero)
{
    runBlock (512);
    EXPECT_EQ (takeEvents(), (std::vector<ClockEvent> { stopAt (0), songPositionAt (0, 0) }))
        << "the first block after construction always counts as a jump";

    host.playing = true;
    runBlocks (100, 512);

    std::vector<ClockEvent> expected { continueAt (0) };

    // 100 blocks of 512 cover 51200 samples, so clocks fall at 0, 1000, ... 51000, 52 ticks in
    // all.
    for (std::int64_t sample = 0; sample < 100 * 512; sample += 1000)
        expected.push_back (clockAt (sample));

    EXPECT_EQ (takeEvents(), expected);
}

TEST_F (MidiClockTest, stopAtAnOddPositionAndRestartThereResumeAtTheNextSixteenth)
{
    runBlock (480);
    host.playing = true;
    runBlocks (405, 480); // to ppq 8.1
    ASSERT_DOUBLE_EQ (host.record().ppqPosition, 8.1);
    takeEvents();

    host.playing = false;
    runBlock (480);
    // Stopping at ppq 8.1, which is 32.4 sixteenths, sends Stop and the next whole sixteenth, 33;
    // the stopped host does not advance, so host.sample is still the stop sample.
    EXPECT_EQ (takeEvents(), (std::vector<ClockEvent> { stopAt (host.sample), songPositionAt (host.sample, 33) }));

    runBlock (480);
    EXPECT_TRUE (takeEvents().empty()) << "standing still sends nothing more";

    host.playing = true;
    runBlocks (10, 480);
    const auto restart = takeEvents();
    EXPECT_TRUE (only (songPositionByte, restart).empty()) << "restarting where it stopped is no jump";
    EXPECT_TRUE (only (stopByte, restart).empty());

    // Song Position 33 is ppq 8.25, sample 198000: the Continue waits for that sixteenth.
    const auto sixteenth = host.sampleOf (8.25);
    const auto continues = only (continueByte, restart);
    ASSERT_EQ (continues.size(), 1u);
    EXPECT_EQ (continues[0].sample, sixteenth);

    // Ticks resume at once: ppq 8.1 is tick 194.4, so the first tick is 195 at ppq 8.125, and the
    // fourth, tick 198, lands on the sixteenth.
    const auto clocks = only (clockByte, restart);
    ASSERT_GE (clocks.size(), 4u);
    EXPECT_EQ (clocks[0].sample, host.sampleOf (8.125)) << "the first tick after the restart position";
    EXPECT_EQ (clocks[3].sample, sixteenth);

    // The synthesizer must see the Continue before the clock it starts on.
    const auto continueAtIndex = std::find (restart.begin(), restart.end(), continues[0]) - restart.begin();
    EXPECT_EQ (restart[(size_t) continueAtIndex + 1], clockAt (sixteenth));
}

TEST_F (MidiClockTest, movingTheLocatorWhileStoppedSendsStopAndTheNewSongPositionInTheNextBlock)
{
    host.locate (8.1);
    runBlocks (2, 512);
    takeEvents();

    host.locate (20.0);
    runBlock (512);
    EXPECT_EQ (takeEvents(), (std::vector<ClockEvent> { stopAt (host.sample), songPositionAt (host.sample, 80) }));

    runBlock (512);
    EXPECT_TRUE (takeEvents().empty());
}

TEST_F (MidiClockTest, loopGetsAStopOneClockBeforeItsEndAndOnlySongPositionZeroAtTheWrap)
{
    host.looping = true;
    host.loopStart = 0.0;
    host.loopEnd = 16.0; // 384,000 samples: 750 blocks of 512
    runBlock (512);
    host.playing = true;
    takeEvents();

    for (int pass = 0; pass < 2; ++pass)
    {
        // Each pass runs exactly one loop length, 750 x 512 = 384000 samples, so the host wraps to
        // sample 0 at the end of the pass.
        runBlocks (750, 512);
        const auto loopPass = takeEvents();
        const auto stops = only (stopByte, loopPass);
        ASSERT_EQ (stops.size(), 1u) << "pass " << pass;
        EXPECT_NEAR ((double) stops[0].sample, 384000.0 - 1000.0, 1.0) << "about one clock before the end";
        EXPECT_EQ (only (clockByte, loopPass).size(), 384u) << "every tick of the loop, none twice";

        // Only the second pass begins at a wrap; the first began from a standstill at the same
        // position, which counts as no jump.
        if (pass == 1)
        {
            EXPECT_EQ (only (songPositionByte, loopPass), (std::vector<ClockEvent> { songPositionAt (0, 0) }));
            EXPECT_EQ (std::vector<ClockEvent> (loopPass.begin(), loopPass.begin() + 3),
                       (std::vector<ClockEvent> { songPositionAt (0, 0), continueAt (0), clockAt (0) }))
                << "at the wrap: no Stop (one went before the end), Song Position 0, Continue at ppq 0";
        }
    }
}

TEST_F (MidiClockTest, withClockingDisabledOnlyTheTransportMessagesAreProduced)
{
    // With clocking off, Stop, Song Position and Continue are still produced, but no ticks.
    clock->enabled = false;
    runBlock (512);
    host.playing = true;
    runBlocks (50, 512);
    host.playing = false;
    runBlock (512);

    const auto stopSample = 50 * 512; // ppq 1.07, so the next sixteenth is the fifth
    EXPECT_EQ (takeEvents(), (std::vector<ClockEvent> { stopAt (0), songPositionAt (0, 0), continueAt (0),
                                                        stopAt (stopSample), songPositionAt (stopSample, 5) }));
}

// Over long runs the clock must count exactly 24 ticks per beat and place each
// one at the first sample at or past its exact position, whatever the ratio of
// rate and tempo and whatever the block size.
TEST_F (MidiClockTest, clocksNeverDriftFromTheHostBeat)
{
    struct Case { int rate; double bpm; int blockSize; double seconds; };
    const Case cases[] = {
        { 44100, 120.0, 512, 600.0 }, // 918.75 samples per clock: whole-sample periods drift here
        { 48000, 133.7, 64, 60.0 },
        { 96000, 87.3, 441, 60.0 },
        { 44100, 999.0, 4096, 60.0 },
        { 192000, 61.0, 1000, 30.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.bpm << " bpm, blocks of " << c.blockSize);

        host = SimulatedHost {};
        host.rate = c.rate;
        host.bpm = c.bpm;
        clock.emplace();
        runBlock (c.blockSize);
        host.playing = true;
        takeEvents();

        const auto duration = (std::int64_t) (c.seconds * c.rate);
        // Rounds up so the blocks cover the whole duration; coveredSamples can exceed it by up to
        // blockSize - 1.
        const auto blocks = (int) ((duration + c.blockSize - 1) / c.blockSize);
        runBlocks (blocks, c.blockSize);

        const auto clocks = only (clockByte, takeEvents());
        const double samplesPerClock = 60.0 * c.rate / (c.bpm * 24.0);
        const auto coveredSamples = (std::int64_t) blocks * c.blockSize;
        // Ticks fall at k x samplesPerClock; the ticks at or before the last covered sample number
        // floor ((covered - 1) / samplesPerClock) + 1, tick 0 included.
        EXPECT_EQ (clocks.size(), (size_t) std::floor ((double) (coveredSamples - 1) / samplesPerClock) + 1);

        size_t withinDuration = 0;

        for (size_t k = 0; k < clocks.size(); ++k)
        {
            const double exact = (double) k * samplesPerClock;
            const double late = (double) clocks[k].sample - exact;
            // Each tick must land on the first sample at or after its exact time: less than one
            // sample late, and early only by rounding.
            ASSERT_TRUE (late > -1.0e-3 && late < 1.0) << "clock " << k << " at " << clocks[k].sample << ", tick at " << exact;
            withinDuration += clocks[k].sample < duration ? 1 : 0;
        }

        // Only this case has an exact count inside the duration: 600 s at 44100 Hz is 26460000
        // samples, which at 918.75 samples per clock is exactly 28800 clocks, 1200 beats of 24.
        if (c.seconds == 600.0)
        {
            EXPECT_EQ (withinDuration, (size_t) (c.seconds * c.bpm / 60.0 * 24.0)) << "24 clocks per beat, exactly";
        }
    }
}

TEST_F (MidiClockTest, hostPositionJitterWithinTheJumpToleranceNeitherRepeatsNorLosesATick)
{
    // Some hosts report block positions a few samples off the running count;
    // within 1 ms that is no jump, and the ticks still come once each.
    runBlock (512);
    takeEvents();
    host.playing = true;
    // Offsets are at most 7 samples, far under the 48 samples of 1 ms at 48000 Hz; the pattern
    // repeats every ten blocks.
    const int jitter[] = { 0, 3, -4, 7, -2, 0, 5, -6, 1, -1 };
    double lastPosition = 0.0;

    for (int block = 0; block < 2000; ++block)
    {
        auto record = host.record();
        const auto shifted = host.sample + jitter[block % 10];
        record.ppqPosition = (double) shifted * host.bpm / (60.0 * host.rate);
        record.timeInSamples = shifted;
        runRecord (record, 512, host.rate);
        // The ppq of the block's last sample: its start plus 511 samples' worth of beats.
        lastPosition = record.ppqPosition + 511.0 * host.bpm / 60.0 / host.rate;
        host.advance (512);
    }

    const auto recorded = takeEvents();
    EXPECT_TRUE (only (songPositionByte, recorded).empty()) << "no block counted as a jump";
    // One tick per 1/24 beat up to that position, counting tick 0 at the start.
    EXPECT_EQ (only (clockByte, recorded).size(), (size_t) std::floor (lastPosition * 24.0) + 1);
}

TEST_F (MidiClockTest, unusableTempiAndPositionsSendNoClockAndNothingOutOfRange)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Zero, negative, non-finite, vanishingly small and huge tempi, plus one just above the
    // fastest clockable tempo of 2.5 x rate.
    const double tempi[] = { 0.0, -120.0, nan, inf, -inf, std::numeric_limits<double>::denorm_min(), 1.0e-300,
                             2.5 * 48000.0 * 1.001, 1.0e9, std::numeric_limits<double>::max() };
    const double positions[] = { 0.0, 0.1, 8.1, 15.99, 0.0, nan, inf, -inf, 1.0e300, -1.0e300, -3.7, 5000.25, 8.3 };

    for (const double tempo : tempi)
    {
        SCOPED_TRACE (testing::Message() << "tempo " << tempo);
        clock.emplace();

        for (int round = 0; round < 3; ++round)
        {
            for (const double position : positions)
            {
                juce::AudioPlayHead::CurrentPositionInfo record;
                record.bpm = tempo;
                record.ppqPosition = position;
                // Round 0 plays, round 1 stops, and round 2 plays with non-finite loop bounds.
                record.isPlaying = round != 1;
                record.isLooping = true;
                record.ppqLoopStart = round == 2 ? nan : 0.0;
                record.ppqLoopEnd = round == 2 ? inf : 16.0;
                // runRecord checks each block's size, offsets and Song Position bytes along the
                // way.
                runRecord (record, 512, 48000);
            }
        }

        EXPECT_TRUE (only (clockByte, takeEvents()).empty());
    }

    EXPECT_EQ (allocations, 0u);
}

TEST_F (MidiClockTest, theFastestClockableTempoClocksEverySampleUpToTheBlockBound)
{
    // At 2.5 x rate bpm one clock lasts exactly one sample; a little faster
    // there would be more than one clock per sample, so none is sent.
    juce::AudioPlayHead::CurrentPositionInfo record;
    // 2.5 x 48000 = 120000 bpm gives 60 x 48000 / (120000 x 24) = 1 sample per clock.
    record.bpm = 2.5 * 48000.0;
    // A first, stopped block takes the jump messages out of the way before the clocks are counted.
    runRecord (record, 64, 48000);
    record.isPlaying = true;
    takeEvents();

    runRecord (record, 64, 48000);
    auto clocks = only (clockByte, takeEvents());
    ASSERT_EQ (clocks.size(), 64u);

    for (size_t i = 0; i < clocks.size(); ++i)
        EXPECT_EQ (clocks[i].sample, (std::int64_t) i);

    record.bpm *= 1.0001;
    record.ppqPosition = 64.0 / 24.0;
    runRecord (record, 64, 48000);
    EXPECT_TRUE (only (clockByte, takeEvents()).empty());
}

TEST_F (MidiClockTest, theFullestBlockFitsTheReservedRoomAndNothingIsAllocated)
{
    // One clock per sample, and in the same block a jump (Stop and Song
    // Position), the Continue and the loop-end Stop: the most one block can
    // ever hold.
    juce::AudioPlayHead::CurrentPositionInfo record;
    record.bpm = 2.5 * 48000.0;
    runRecord (record, 4096, 48000);
    record.isPlaying = true;
    runRecord (record, 4096, 48000);
    ASSERT_EQ (clock->pendingFlags, 0) << "the Continue went out, so the jump below also sends Stop";
    takeEvents();

    // A jump to ppq 1000, which is 4000 sixteenths, with the loop end 50 samples in: Stop and Song
    // Position at 0, the Continue, the loop-end Stop at 49 and maxClocksPerBlock clocks.
    record.ppqPosition = 1000.0;
    record.isLooping = true;
    record.ppqLoopStart = 0.0;
    record.ppqLoopEnd = 1000.0 + 50.0 / 24.0; // 50 samples into the block
    runRecord (record, 4096, 48000);

    const auto fullest = takeEvents();
    EXPECT_EQ (only (clockByte, fullest).size(), (size_t) ZQ_MidiClock::maxClocksPerBlock);
    EXPECT_EQ (only (stopByte, fullest), (std::vector<ClockEvent> { stopAt (0), stopAt (49) }));
    EXPECT_EQ (only (songPositionByte, fullest), (std::vector<ClockEvent> { songPositionAt (0, 4000) }));
    EXPECT_EQ (only (continueByte, fullest), (std::vector<ClockEvent> { continueAt (0) }));

    // The bound is computed from the buffer's layout; this pins that layout.
    EXPECT_EQ (largestBlockBytes, ZQ_MidiClock::transportBytesPerBlock + ZQ_MidiClock::maxClocksPerBlock * (ZQ_MidiClock::bufferedMessageOverhead + 1));

    // Ordinary running with a loop, wraps and stops.
    host.looping = true;
    host.loopEnd = 4.0;
    host.playing = true;
    // 2000 blocks of 512 at 120 bpm cover 1024000 samples, about 42.7 beats, so the 4-beat loop
    // wraps ten times before the stop.
    runBlocks (2000, 512);
    host.playing = false;
    runBlock (512);

    EXPECT_EQ (allocations, 0u);
}

#endif

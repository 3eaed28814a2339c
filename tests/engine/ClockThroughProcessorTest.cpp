#if ! QUILLO_CONTROL_BUILD

#include "support/ConnectedProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

// The clock as the synthesizer receives it: blocks run through the processor
// with a host's play head, and the messages read back at the virtual port.
// A block's clock is made from the play head the block before read, so what
// one call sends belongs to the previous block's samples. One-sample blocks
// pin a message to its sample.

namespace
{
using Bytes = quillo::test::ConnectedProcessor::Bytes;

const std::vector<uint8_t> timingClock { 0xF8 }, continueMessage { 0xFB }, stopMessage { 0xFC };

std::vector<uint8_t> songPosition (int sixteenths)
{
    return { 0xF2, (uint8_t) (sixteenths & 127), (uint8_t) ((sixteenths >> 7) & 127) };
}

// A host's transport: a sample counter from which every block's position is
// computed afresh, wrapping at a loop's end.
struct HostTransport : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (bpm);
        position.setPpqPosition ((double) sample * bpm / (60.0 * rate));
        position.setIsPlaying (playing);
        position.setIsLooping (looping);
        position.setLoopPoints (LoopPoints { loopStart, loopEnd });
        return position;
    }

    void advance (int numSamples)
    {
        if (! playing)
            return;

        sample += numSamples;
        const auto loopEndSample = (int64_t) std::llround (loopEnd * 60.0 * rate / bpm);

        if (looping && sample >= loopEndSample)
            sample -= loopEndSample - (int64_t) std::llround (loopStart * 60.0 * rate / bpm);
    }

    double rate = 48000.0;
    double bpm = 120.0;
    bool playing = false;
    bool looping = false;
    double loopStart = 0.0, loopEnd = 0.0;
    int64_t sample = 0;
};

class ClockThroughProcessor : public ::testing::Test
{
protected:
    void start (double rate)
    {
        transport.rate = rate;
        connected = std::make_unique<quillo::test::ConnectedProcessor> (rate, 512);
        connected->processor.midiCntrState.clockSend.store (true);
        connected->processor.releaseResources();   // the clock follows its switch
        connected->processor.setPlayHead (&transport);
    }

    // One host block of numSamples at the transport's position.
    void block (int numSamples)
    {
        juce::MidiBuffer midi;
        connected->process (midi, numSamples);
        transport.advance (numSamples);
        lastSpan = previousBlock;
        previousBlock = numSamples;
    }

    void blocks (int count, int numSamples)
    {
        for (int i = 0; i < count; ++i)
            block (numSamples);
    }

    // Everything that reached the synthesizer since the last take, once the
    // span the last call covered has fully come due.
    Bytes take()
    {
        return connected->takeSent (MidiOutputPort::now() + 1000.0 * lastSpan / transport.rate + 1.0);
    }

    // One block, and what it sent: the previous block's clock.
    Bytes blockAndTake (int numSamples)
    {
        block (numSamples);
        return take();
    }

    static int countOf (const Bytes& messages, const std::vector<uint8_t>& message)
    {
        return (int) std::count (messages.begin(), messages.end(), message);
    }

    HostTransport transport;
    std::unique_ptr<quillo::test::ConnectedProcessor> connected;
    int previousBlock = 0;
    int lastSpan = 0;
};
} // namespace

TEST_F (ClockThroughProcessor, at120BpmAnd48kHzAClockFallsOnEveryThousandthSample)
{
    start (48000.0);
    transport.playing = true;

    // The first block has no record from the host yet: the framework's
    // defaults, a stopped transport at 0, which the clock has never seen.
    EXPECT_EQ (blockAndTake (1), (Bytes { stopMessage, songPosition (0) }));

    // From here each call's messages are those of the previous block:
    // samples 0, then 1 to 998, 999, 1000, 1001 to 1998 ...
    EXPECT_EQ (blockAndTake (998), (Bytes { continueMessage, timingClock }));

    for (int k = 1; k <= 4; ++k)
    {
        EXPECT_EQ (blockAndTake (1), Bytes {}) << "samples before " << k * 1000;
        EXPECT_EQ (blockAndTake (1), Bytes {}) << "sample " << k * 1000 - 1;
        EXPECT_EQ (blockAndTake (998), Bytes { timingClock }) << "sample " << k * 1000;
    }
}

TEST_F (ClockThroughProcessor, stoppingSendsStopAndSongPositionAndPlayingOnContinuesAtTheNextSixteenth)
{
    start (48000.0);
    transport.playing = true;

    // Play from 0 to ppq 8.1 (sample 194,400), then stop.
    blocks (405, 480);
    transport.playing = false;
    auto sent = blockAndTake (480);   // with the last playing block's clock
    EXPECT_EQ (countOf (sent, timingClock), 195) << "clocks 0 to 194";
    EXPECT_EQ (countOf (sent, continueMessage), 1);

    EXPECT_EQ (blockAndTake (480), (Bytes { stopMessage, songPosition (33) }));
    EXPECT_EQ (blockAndTake (480), Bytes {}) << "standing still sends nothing";

    // Playing on from where it stopped needs no Song Position; the Continue
    // waits for ppq 8.25, sample 198,000, and goes just before its clock.
    transport.playing = true;
    EXPECT_EQ (blockAndTake (3599), Bytes {}) << "still stopped in the record";
    EXPECT_EQ (blockAndTake (1), (Bytes { timingClock, timingClock, timingClock })) << "194,400 to 197,998";
    EXPECT_EQ (blockAndTake (1), Bytes {}) << "sample 197,999";
    EXPECT_EQ (blockAndTake (100), (Bytes { continueMessage, timingClock })) << "sample 198,000";
}

TEST_F (ClockThroughProcessor, movingTheLocatorWhileStoppedSendsTheNewPosition)
{
    start (48000.0);
    blocks (3, 256);
    take();

    transport.sample = 4 * 24000 + 100;   // just past ppq 4
    EXPECT_EQ (blockAndTake (256), Bytes {});
    EXPECT_EQ (blockAndTake (256), (Bytes { stopMessage, songPosition (17) }));
    EXPECT_EQ (blockAndTake (256), Bytes {});
}

TEST_F (ClockThroughProcessor, aLoopStopsAboutOneClockBeforeItsEndAndResumesAtTheWrap)
{
    start (48000.0);
    transport.playing = true;
    transport.looping = true;
    transport.loopEnd = 16.0;   // sample 384,000

    blocks (797, 480);          // to sample 382,560
    block (439);
    auto sent = take();
    EXPECT_EQ (countOf (sent, stopMessage), 1) << "only the one for the first block's defaults";

    EXPECT_EQ (blockAndTake (1), Bytes {}) << "382,560 to 382,998";
    EXPECT_EQ (blockAndTake (1), Bytes {}) << "382,999";
    EXPECT_EQ (blockAndTake (999), (Bytes { stopMessage, timingClock })) << "383,000: one clock before the end";

    ASSERT_EQ (transport.sample, 0) << "the host wrapped";
    EXPECT_EQ (blockAndTake (1), Bytes {}) << "383,001 to 383,999";
    EXPECT_EQ (blockAndTake (999), (Bytes { songPosition (0), continueMessage, timingClock })) << "the wrap: no second Stop";
    EXPECT_EQ (blockAndTake (1), Bytes {}) << "1 to 999";
    EXPECT_EQ (blockAndTake (1), Bytes { timingClock }) << "1,000";
}

TEST_F (ClockThroughProcessor, withTheClockSwitchedOffNothingReachesThePort)
{
    start (48000.0);
    connected->processor.midiCntrState.clockSend.store (false);
    connected->processor.releaseResources();
    transport.playing = true;

    blocks (100, 512);
    transport.playing = false;
    blocks (3, 512);

    EXPECT_EQ (take(), Bytes {});
}

TEST_F (ClockThroughProcessor, tenMinutesAt44100HzKeep24ClocksPerBeatExactly)
{
    start (44100.0);
    transport.playing = true;
    const int samplesPerMinute = 44100 * 60;
    int clocks = 0;

    // 512-sample blocks, the last of each minute shorter so that it ends on
    // the minute; the clock period of 918.75 samples never fits whole.
    for (int minute = 1; minute <= 10; ++minute)
    {
        const int64_t minuteEnd = (int64_t) minute * samplesPerMinute;

        for (int i = 1; transport.sample < minuteEnd; ++i)
        {
            block ((int) std::min<int64_t> (512, minuteEnd - transport.sample));

            // Now and then the port is given time to keep up.
            if (i % 1000 == 0)
                clocks += countOf (take(), timingClock);
        }

        // The next minute's first block sends the clock of this minute's last.
        block (512);
        clocks += countOf (take(), timingClock);

        ASSERT_EQ (clocks, minute * 2880) << "minute " << minute;
    }
}

TEST_F (ClockThroughProcessor, switchingTheClockOnWhileTheTransportRunsStartsTheSynthesizerAtTheNextSixteenth)
{
    start (48000.0);
    auto& state = connected->processor.midiCntrState;
    state.clockSend.store (false);
    connected->processor.releaseResources();
    transport.playing = true;
    blocks (20, 512);
    EXPECT_EQ (take(), Bytes {});

    // Switched on in the MIDI window; the next blocks follow it.
    state.clockSend.store (true);
    blocks (24, 512);
    const auto sent = take();

    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.front()[0], 0xF2) << "the position first";
    EXPECT_EQ (countOf (sent, continueMessage), 1);
    EXPECT_GE (countOf (sent, timingClock), 10);

    // Switched off again while running: the synthesizer is stopped.
    state.clockSend.store (false);
    blocks (4, 512);
    EXPECT_EQ (take(), Bytes { stopMessage });
}

TEST_F (ClockThroughProcessor, anOutputChosenWhileTheTransportRunsGetsThePositionAndAContinue)
{
    start (48000.0);
    auto& state = connected->processor.midiCntrState;
    state.midiPorts->closeDevice (false, state.midiPorts->outputIndex.load());
    transport.playing = true;
    blocks (20, 512);

    // Chosen in the MIDI window while the host plays.
    state.midiPorts->updateDeviceList (false);
    state.open_Device (false, 0);
    blocks (24, 512);
    const auto sent = take();

    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.front()[0], 0xF2);
    EXPECT_EQ (countOf (sent, continueMessage), 1);
    EXPECT_GE (countOf (sent, timingClock), 10);
}

TEST_F (ClockThroughProcessor, bypassStopsTheClockAndTheHostsMidiAndTheEndOfItStartsAgainCleanly)
{
    start (48000.0);
    transport.playing = true;
    blocks (20, 512);
    take();

    // Bypassed by the host while a note is held.
    juce::MidiBuffer held;
    held.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    connected->process (held);
    transport.advance (512);
    take();

    const auto bypassedBlock = [this]
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
        connected->audio.setSize (2, 512, false, false, true);
        connected->processor.processBlockBypassed (connected->audio, midi);
        transport.advance (512);
        return midi;
    };

    const auto passedOn = bypassedBlock();
    EXPECT_EQ (passedOn.getNumEvents(), 1) << "the host's MIDI passes on to the plug-in's output";

    for (int i = 0; i < 20; ++i)
        bypassedBlock();

    const auto duringBypass = take();
    EXPECT_EQ (duringBypass, (Bytes { stopMessage, { 0x80, 60, 0 } }));

    // The end of the bypass: where the transport is, then Continue.
    blocks (24, 512);
    const auto after = take();
    ASSERT_FALSE (after.empty());
    EXPECT_EQ (after.front()[0], 0xF2);
    EXPECT_EQ (countOf (after, continueMessage), 1);
}

#endif

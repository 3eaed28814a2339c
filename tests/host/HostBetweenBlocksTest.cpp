#include "HostRig.h"
#include "PlainVst3Host.h"

#include <cmath>
#include <memory>

// What a VST3 host does between and around the blocks, through the real
// wrapper in either build, with the synthesizer on the rig's devices: the
// values the plug-in reported handed back in later process calls, program
// and bank set from the host's controller, and a parameter flush that
// processes no audio. Where time matters the test keeps it: each block moves
// the rig's clock on by its own length, as a host paced by its audio device,
// and a pause by as long as it lasts.

using quillo::host::PlainVst3Host;
using quillo::host::Rig;
using quillo::host::RigBundle;
using Bytes = Rig::Bytes;

namespace
{
constexpr PlainVst3Host::ParamID programParameter = 56;
constexpr PlainVst3Host::ParamID bankParameter = 89;

Bytes selection (int bank, int program)
{
    return { { 0xB0, 0x00, 0x00 }, { 0xB0, 0x20, (uint8_t) bank }, { 0xC0, (uint8_t) program } };
}

// Filter Cutoff (host parameter 15) by its raw value 0 to 255, as the
// synthesizer's knob sends it and as the plug-in sends it back.
constexpr PlainVst3Host::ParamID cutoff = 15;
Bytes cutoffKnob (int raw) { return { { 0xB0, 19, (uint8_t) (raw / 2) }, { 0xB0, 51, (uint8_t) (raw % 2 * 64) } }; }
PlainVst3Host::Change cutoffLane (int raw) { return { cutoff, raw / 255.0 }; }

// How a host plays: its rate and block size, 16 to 8,192 samples at 44.1
// and 48 kHz.
struct Pace
{
    double rate;
    int blockSize;

    double blockMs() const { return blockSize * 1000.0 / rate; }
};

std::ostream& operator<< (std::ostream& out, const Pace& pace) { return out << pace.blockSize << " samples at " << pace.rate << " Hz"; }

std::vector<Pace> everyPace()
{
    std::vector<Pace> paces;

    for (const double rate : { 44100.0, 48000.0 })
        for (int blockSize = 16; blockSize <= 8192; blockSize *= 2)
            paces.push_back ({ rate, blockSize });

    return paces;
}

class BetweenBlocks : public ::testing::TestWithParam<RigBundle>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (rig.isReady()) << dlerror();
        host = std::make_unique<PlainVst3Host> (GetParam().path);
        ASSERT_TRUE (host->isReady());
    }

    void TearDown() override { host.reset(); }

    // The channel messages the synthesizer receives until the last of them
    // are these (or nothing more comes).
    Bytes receiveThrough (const Bytes& expectedLast) { return Rig::channelMessages (rig.receiveThrough (expectedLast)); }

    // As a DAW starts: processing on, one block, and nothing of it kept.
    void startProcessing()
    {
        host->activate();
        host->process ({});
        rig.takeReceived();
    }

    // What the synthesizer sends, and what the plug-in reported of it.
    std::vector<PlainVst3Host::Change> synthesizerSends (const Bytes& messages)
    {
        for (const auto& message : messages)
            rig.send (message);

        EXPECT_TRUE (host->waitForEdits (1));
        return host->takeEdits();
    }

    // The host plays at this pace from now on, as after a change of its
    // audio settings: deactivated, then active again with one block.
    void playAt (const Pace& newPace)
    {
        pace = newPace;
        host->deactivate();
        host->activate (pace.rate, pace.blockSize);
        block ({});
        rig.takeReceived();
    }

    // The host's next block, one block's length after the one before.
    void block (const std::vector<PlainVst3Host::Change>& changes)
    {
        rig.advanceClock (pace.blockMs());
        host->process (changes, pace.blockSize);
    }

    // The lane of Filter Cutoff holds raw, and so do the plug-in and the
    // synthesizer: the host plays it (from another value, so that it is sent).
    void laneHolds (int raw)
    {
        for (const int value : { raw < 128 ? 255 : 0, raw })
        {
            block ({ cutoffLane (value) });
            ASSERT_EQ (receiveThrough (cutoffKnob (value)), cutoffKnob (value));
        }
    }

    // The synthesizer's knob of Filter Cutoff turned through these values:
    // what the plug-in reported of them, and the text the host shows for each.
    std::vector<PlainVst3Host::Change> turnCutoffKnob (std::initializer_list<int> raws)
    {
        std::vector<PlainVst3Host::Change> reports;

        for (const int raw : raws)
        {
            for (const auto& change : synthesizerSends (cutoffKnob (raw)))
                reports.push_back (change);

            shownFor[raw] = host->valueText (cutoff);
        }

        rig.takeReceived();
        return reports;
    }

    Rig rig { GetParam().library };
    std::unique_ptr<PlainVst3Host> host;
    Pace pace { 44100.0, 512 };
    juce::String shownFor[256];
};
} // namespace

TEST_P (BetweenBlocks, theSynthesizersOwnMovesHandedBackLaterChangeNothingWhileTheHostsOwnValuesStillDo)
{
    struct Case
    {
        const char* name;
        PlainVst3Host::ParamID parameter;
        Bytes first, movedOn;   // the synthesizer's knob, then where it moved on to
        double hostValue;       // a value the host sets itself
        Bytes sentForHostValue;
    };

    const Case cases[] = {
        { "Filter Cutoff", 15, { { 0xB0, 19, 25 }, { 0xB0, 51, 0 } }, { { 0xB0, 19, 60 }, { 0xB0, 51, 0 } },
          200.0 / 255.0, { { 0xB0, 19, 100 }, { 0xB0, 51, 0 } } },
        { "MOD WHEEL", 58, { { 0xB0, 1, 32 } }, { { 0xB0, 1, 80 } }, 100.0 / 127.0, { { 0xB0, 1, 100 } } },
        { "PITCHBEND", 313, { { 0xE0, 0, 64 } }, { { 0xE0, 0, 80 } }, 4096.0 / 16383.0, { { 0xE0, 0, 32 } } },
    };

    // However long the blocks: the first hand-back comes one block late.
    for (const auto& everyPaceOf : everyPace())
    {
        SCOPED_TRACE (::testing::PrintToString (everyPaceOf));
        playAt (everyPaceOf);

        for (const auto& c : cases)
        {
            const auto first = synthesizerSends (c.first);
            const auto movedOn = synthesizerSends (c.movedOn);
            const auto shown = host->valueText (c.parameter);

            // The host hands every value it was told back, each in a later block.
            block (first);
            EXPECT_EQ (host->valueText (c.parameter), shown) << c.name;
            block (movedOn);

            // Only the host's own value reaches the synthesizer.
            block ({ { c.parameter, c.hostValue } });
            EXPECT_EQ (receiveThrough (c.sentForHostValue), c.sentForHostValue) << c.name;
        }
    }
}

TEST_P (BetweenBlocks, aLaneValueTheKnobCrossedWhileTheHostProcessedNothingLandsWhenPlaybackStarts)
{
    // The lane holds Filter Cutoff at 64. With the transport stopped the user
    // turns the synthesizer's knob from 50 through 64 to 70, and the host
    // processes nothing, or only the block right after the knob (which hands
    // back what it was told), until the user starts playback a while later:
    // its first block plays the lane.
    startProcessing();

    for (const auto& everyPaceOf : everyPace())
    {
        playAt (everyPaceOf);

        for (const double pauseMs : { 300.0, 3000.0 })
        {
            for (const bool blockRightAfter : { false, true })
            {
                SCOPED_TRACE (::testing::PrintToString (everyPaceOf) + ", playing " + std::to_string ((int) pauseMs) + " ms after the knob"
                              + (blockRightAfter ? ", one block right after it" : ""));
                laneHolds (64);
                const auto reports = turnCutoffKnob ({ 50, 64, 70 });

                if (blockRightAfter)
                    block (reports);

                // The audio device's first period once playback has started.
                const int firstPlayingBlock = (int) std::ceil (pauseMs / pace.blockMs());
                rig.advanceClock ((firstPlayingBlock - 1 - (blockRightAfter ? 1 : 0)) * pace.blockMs());
                block ({ cutoffLane (64) });

                EXPECT_EQ (receiveThrough (cutoffKnob (64)), cutoffKnob (64));
                EXPECT_EQ (host->valueText (cutoff), shownFor[64]);
            }
        }
    }
}

TEST_P (BetweenBlocks, touchAutomationReturnsToItsLaneAfterAQuickKnobMoveAtEveryBlockSize)
{
    // The lane holds Filter Cutoff at 64; the user turns the synthesizer's
    // knob quickly across 64 to 70 and lets go, at four moments of a block.
    // The host hands back what it was told in its next block and records the
    // touch until it is told the gesture ended; its next block plays the lane.
    startProcessing();

    for (const auto& everyPaceOf : everyPace())
    {
        playAt (everyPaceOf);

        for (int quarter = 0; quarter < 4; ++quarter)
        {
            SCOPED_TRACE (::testing::PrintToString (everyPaceOf) + ", " + std::to_string (quarter) + " quarters into a block");
            laneHolds (64);
            const double intoTheBlock = pace.blockMs() * quarter / 4.0;
            rig.advanceClock (intoTheBlock);
            const auto reports = turnCutoffKnob ({ 60, 64, 70 });
            ASSERT_EQ (host->openGestures (cutoff), 1);

            rig.advanceClock (pace.blockMs() - intoTheBlock);
            host->process (reports, pace.blockSize);

            for (int blocks = 0; blocks < 100000 && host->openGestures (cutoff) > 0; ++blocks)
            {
                rig.advanceClock (pace.blockMs());

                if (host->openGestures (cutoff) > 0)
                    host->process ({}, pace.blockSize);
                else
                    host->process ({ cutoffLane (64) }, pace.blockSize);
            }

            ASSERT_EQ (host->openGestures (cutoff), 0);
            EXPECT_EQ (receiveThrough (cutoffKnob (64)), cutoffKnob (64));
            EXPECT_EQ (host->valueText (cutoff), shownFor[64]);
        }
    }
}

TEST_P (BetweenBlocks, aHostValueEqualToAnEarlierKnobReportLandsOnceTheHostCanNoLongerBeHandingItBack)
{
    const auto knob = cutoffKnob;
    const auto lane = cutoffLane;
    constexpr int program = 20;
    const PlainVst3Host::Change selectProgram { programParameter, program / 127.0 };

    struct Block
    {
        bool handsBackTheReports;
        std::vector<PlainVst3Host::Change> changes;
    };

    struct Case
    {
        const char* name;
        std::vector<int> knobMoves;
        std::vector<Block> blocks;   // the host's process calls after the knob moved
        Bytes sent;                  // what the synthesizer receives of them
        int shownAtTheEnd;
    };

    const Case cases[] = {
        // The lane holds 64; the user turns the knob from 50 to 70 and lets
        // go, and the host, its gesture ended, returns to its lane.
        { "touch automation", { 50, 64, 70 }, { { true, {} }, { false, {} }, { false, {} }, { false, { lane (64) } } }, knob (64), 64 },
        { "a lane crossing an earlier knob value", { 100, 80 }, { { false, { lane (90) } }, { false, { lane (100) } } },
          { knob (90)[0], knob (90)[1], knob (100)[0], knob (100)[1] }, 100 },
        { "after a program change", { 120 }, { { false, { selectProgram } }, { false, { lane (120) } } },
          { selection (0, program)[0], selection (0, program)[1], selection (0, program)[2], knob (120)[0], knob (120)[1] }, 120 },
    };

    startProcessing();
    host->process ({ lane (64) });
    receiveThrough (knob (64));

    for (const auto& c : cases)
    {
        std::vector<PlainVst3Host::Change> reports;
        juce::String shownFor[256];

        for (const int raw : c.knobMoves)
        {
            for (const auto& change : synthesizerSends (knob (raw)))
                reports.push_back (change);

            shownFor[raw] = host->valueText (cutoff);
        }

        rig.takeReceived();

        for (const auto& block : c.blocks)
        {
            host->process (block.handsBackTheReports ? reports : block.changes);

            if (block.changes.size() == 1 && block.changes[0].id == programParameter)
                ASSERT_NE (host->valueText (cutoff), shownFor[c.shownAtTheEnd]) << c.name << ": the program must hold a cutoff of its own";
        }

        EXPECT_EQ (receiveThrough (c.sent), c.sent) << c.name;
        EXPECT_EQ (host->valueText (cutoff), shownFor[c.shownAtTheEnd]) << c.name;
    }
}

TEST_P (BetweenBlocks, bankSetRightAfterProgramFromTheControllerSelectsFromTheNewBank)
{
    // The controller applies each value at once with the transport stopped,
    // whether or not the host processes, and a block may come in between.
    enum class Start { notProcessing, processing, blockInBetween };

    for (const auto start : { Start::notProcessing, Start::processing, Start::blockInBetween })
    {
        // A program of its own each time, so nothing an earlier instance
        // sent is taken for this one's.
        const int program = 5 + (int) start;
        SCOPED_TRACE ((int) start);
        host = std::make_unique<PlainVst3Host> (GetParam().path);
        ASSERT_TRUE (host->isReady());

        if (start != Start::notProcessing)
            startProcessing();

        host->setParamNormalized (programParameter, program / 127.0);

        if (start == Start::blockInBetween)
            host->process ({});

        host->setParamNormalized (bankParameter, 2.0 / 6.0);

        const auto received = receiveThrough (selection (2, program));
        ASSERT_GE (received.size(), 3u);
        EXPECT_EQ (Bytes (received.end() - 3, received.end()), selection (2, program));
        EXPECT_TRUE (host->valueText (programParameter).startsWith ("C:00" + juce::String (program + 1)));
    }
}

TEST_P (BetweenBlocks, aProgramHandedOverByAParameterFlushIsSelectedWithoutABlock)
{
    startProcessing();

    // A flush: the queued changes and no audio buffers at all.
    host->process ({ { programParameter, 5.0 / 127.0 } }, 0);
    EXPECT_EQ (receiveThrough (selection (0, 5)), selection (0, 5));

    // Program and bank in one flush select the same program in either order.
    host->process ({ { programParameter, 9.0 / 127.0 }, { bankParameter, 2.0 / 6.0 } }, 0);
    EXPECT_EQ (receiveThrough (selection (2, 9)), selection (2, 9));

    host->process ({ { bankParameter, 3.0 / 6.0 }, { programParameter, 11.0 / 127.0 } }, 0);
    EXPECT_EQ (receiveThrough (selection (3, 11)), selection (3, 11));
    EXPECT_TRUE (host->valueText (programParameter).startsWith ("D:012"));
}

TEST_P (BetweenBlocks, theSynthesizersEchoOfTheHostsOwnValuesIsReportedAsNothing)
{
    // A synthesizer with MIDI echo on (or a merge in the interface) sends
    // back what the plug-in sent it: here the pair for the host's own
    // Filter Cutoff and a selection of C:006.
    startProcessing();
    const Bytes sent[] = { { { 0xB0, 19, 100 }, { 0xB0, 51, 0 } }, selection (2, 5) };
    host->process ({ { 15, 200.0 / 255.0 } });
    ASSERT_EQ (receiveThrough (sent[0]), sent[0]);
    host->process ({ { bankParameter, 2.0 / 6.0 }, { programParameter, 5.0 / 127.0 } });
    ASSERT_EQ (receiveThrough (sent[1]), sent[1]);
    const auto shown = host->valueText (programParameter);

    for (const auto& messages : sent)
        for (const auto& message : messages)
            rig.send (message);

    // The musician then turns Filter Res: that alone reaches the host.
    for (const auto& edit : synthesizerSends ({ { 0xB0, 21, 30 }, { 0xB0, 53, 0 } }))
        EXPECT_EQ (edit.id, 16u) << "the host was told of parameter " << edit.id;

    EXPECT_EQ (host->valueText (programParameter), shown);
}

INSTANTIATE_TEST_SUITE_P (BothBuilds, BetweenBlocks, ::testing::ValuesIn (quillo::host::bothRigs), quillo::host::rigLabel);

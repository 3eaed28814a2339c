#pragma once

#include "data/AutoBank.h"

#include <juce_events/juce_events.h>

#include <array>
#include <memory>

class MidiCntrState;

// A long run of MIDI traffic with the synthesizer: receiving one bank or all
// banks, transmitting one bank or all banks, or sending the front panel's
// values to the host as automation. The controller state owns the run from
// its start to its end, with the bank it returns to and its own pacing, so
// the plug-in window may close and open again at any time without changing
// what the run does: a window only starts a run, shows its progress and asks
// it to cancel.
//
// A transmit sends one stored program per tick of the run's own timer
// (transmitTickMs); the automation send posts one parameter every three ticks
// (automationTickMs); a receive is paced by the synthesizer's answers, one
// request per stored program received, on the MIDI input thread.
//
// A bank transfer works on its own bank, whatever else selects meanwhile.
// The host, the synthesizer's own buttons and the plug-in's other sends may
// select another bank on the synthesizer at any moment while a run goes on,
// and a synthesizer switched off and on, or one whose bank buttons transmit
// nothing, moves without a word; it answers requests from, and stores
// dumps into, the bank it is on, and neither names a bank. So every request
// and every dump leaves right behind its own bank select
// (MIDI_PORTS_Control::sendToBank): the output's delivery thread, which
// hands one message after another to the device, puts the two on the wire
// together, and no other select can come between them. Where a program goes
// rests on nothing the plug-in believes of the synthesizer's bank. A
// transmit is paced at 100 ms a program, so the 2 ms of a select cost it
// nothing; a receive pays 2 ms a program on the outgoing wire.
//
// A receive has one request outstanding at a time. The synthesizer answers
// requests in the order they came, each within answerBoundMs, so every
// request sent is remembered with its bank until that time has passed, and
// a stored program is matched to the oldest remembered request for its
// program still owed an answer (or, failing that, to one answered within
// repeatBoundMs: a further copy). A stored program that may be the echo of
// a dump the plug-in sent is matched too, but the real answer to its
// request may still come as long as an answer can, and is then taken for a
// copy. It is the run's step only when it answers the active run's own
// request for the program it waits for, and it is then
// stored into the run's bank, never into the selected bank as it happens to
// be. Anything else matched to a request is dropped: the answer to a
// cancelled request, one that may come from another bank, a copy delivered
// twice, or the real answer after an unasked dump of that number was taken
// for it; none of them is stored into another bank. A stored program that
// matches no remembered request is left to the controller state, which
// stores it as a single program: after answerBoundMs, a request the
// synthesizer never heard (it was off, the usual reason to cancel)
// swallows nothing any more.
//
// An answer may come from another bank only when the synthesizer moved
// between reading a request's select and the request itself, and only a
// move of its own can come there. The synthesizer's bank selects, heard as
// they come (bankSelectHeard, its own and the echoes of the plug-in's
// alike), tell by their order: with MIDI echo, the synthesizer sends back
// what it reads in order, so the last select heard before a request's echo
// names the bank it read the request on; a select of another bank heard
// after the request left and before its echo puts its answer in doubt only
// when it is that last one. Without echo no order shows, and any select of
// another bank heard while the answer is owed puts it in doubt. An answer in
// doubt is dropped and the program asked for again; so is the program the
// run waits for when a cancelled request's answer names it, as that answer
// may have been the run's own.
//
// Every end of a bank transfer (its last step, the last answer of a receive,
// cancel, or the controller state going away during a run) leaves the
// synthesizer on the bank the plug-in shows: the bank it had when the
// transfer began, or the one selected during the transfer by someone else,
// whatever bank that names, the run's own included
// (MidiCntrState::bankSelections tells).
// The bank is selected alone and the edit buffer sent after it, so the
// synthesizer goes on playing the sound the panel shows, an edit not yet
// written included; a program change would reload the stored program in its
// place. The automation send ends without a selection.
// After any end the controller state's transfer fields are idle again:
// transferRunning and bankReceiving false, transferMode -1, timedJobActive false.
//
// Threads: start, cancel and the timer run on the message thread;
// takeStoredProgram, bankSelectHeard and requestEchoed run on the MIDI input
// thread.
// Both sides change the run only under runLock, held for a step at a time (a
// copy, a send being queued), never across a wait on another thread.
class TransferRun : public juce::Timer
{
public:
    // bankTransferMode, the value of MidiCntrState::transferMode.
    enum Modes { noTransfer = -1, receiveOneBank = 0, receiveAllBanks = 50, transmitOneBank = 100, transmitAllBanks = 150 };

    // timedJobKind, the value of MidiCntrState::timedJob.
    enum TimedJobs { noJob = 0, bankTransmitJob = 100, bankTransmitAllJob = 150, automationSendJob = 199 };

    static constexpr int transmitTickMs = 100;
    static constexpr int automationTickMs = 50;

    // The last bank a transfer of all banks takes (G; bank H is never sent or received).
    static constexpr int lastTransferredBank = 6;

    // The longest a synthesizer takes to answer a request, from when it was
    // sent: a stored program takes 49 ms on the wire, and a slow
    // synthesizer busy with its panel, a wire shared with other traffic or a
    // busy interface take some seconds more (2.3 s seen); after this an
    // answer will not come. A musician who sends a program by hand after
    // cancelling a receive the synthesizer never heard takes longer still:
    // the synthesizer is switched on or found again, a program picked and
    // sent.
    static constexpr double answerBoundMs = 10000.0;

    // A copy of an answer (a routing that hands messages over twice) comes
    // right behind it; a program the musician sends by hand two seconds
    // after a receive is their own.
    static constexpr double repeatBoundMs = 2000.0;

    // The clock answers are timed by (MidiOutputPort::now); tests set their own.
    using Clock = double (*)();
    void setClock (Clock) noexcept;

    explicit TransferRun (MidiCntrState& state);
    ~TransferRun() override;

    // Message thread. Starts a bank transfer of that mode from bank 0 to 7:
    // remembers the synthesizer's bank to return to, selects the bank on it,
    // and then asks for program 0 (receive) or starts the ticks (transmit).
    // False, and nothing done, while another run is under way or for another
    // mode or bank.
    bool startBankTransfer (int mode, int bank);

    // Message thread. Starts the automation send of ids[k] (patchParam) with
    // values[k] (a missing value is 0). False while another run is under way.
    bool startAutomationSend (const juce::Array<int>& ids, const juce::Array<int>& values);

    // Message thread. Ends the run under way (a bank transfer returns the
    // synthesizer to its bank); nothing when no run is under way.
    void cancel();

    // MIDI input thread. A StoredProgramDump for program 0 to 127. True when
    // it answers a request remembered: the run's step (stored into the run's
    // bank, after which the run asks for the next, moves to the next bank or
    // ends), or dropped (and the program asked for again when the run waits
    // for it). False otherwise: the caller stores it as a single program.
    bool takeStoredProgram (int program, const juce::Array<juce::uint8>& message);

    // MIDI input thread. A StoredProgramDump for program 0 to 127 that may be
    // an answer or the echo of a dump the plug-in sent: when it answers a
    // request remembered, it is dropped as an answer in doubt.
    void takeStoredProgramInDoubt (int program);

    // MIDI input thread. The synthesizer read a select of bank (controller
    // 32 on its channel): one of its own, or the echo of the plug-in's.
    void bankSelectHeard (int bank);

    // MIDI input thread. The echo of a StoredProgramRequest for program
    // came: the synthesizer has read it, and echoes what it reads.
    void requestEchoed (int program);

    // Any thread. What a window shows of the run.
    struct Progress
    {
        bool active = false;
        bool cancellable = false;     // a bank transfer (the automation send runs to its end)
        int job = noJob;              // automationSendJob, bankTransmitJob, or noJob for a receive
        int lastBank = -1;            // the program sent or received last, -1 before the first
        int lastProgram = -1;
        int step = 0;                 // automation send: parameters done, of count
        int count = 0;
        int tickMs = transmitTickMs;  // how often the run moves on at most
    };

    Progress getProgress() const;
    bool isActive() const;

    // Message thread: one tick of the run's pacing.
    void timerCallback() override;

private:
    void transmitStep();
    void automationStep();
    void receivedStep (int program);

    // Under runLock. A stored program of program, with its message, or
    // without one when it may not be an answer at all: true when it answers a
    // request remembered.
    bool takeAnswer (int program, const juce::Array<juce::uint8>* message);

    // Under runLock. Bank select of bank on the synthesizer alone.
    void selectOnSynthesizer (int bank);

    // Under runLock. The run stored slot program of its bank: a selection of
    // that slot made during the run, before it came, loaded the plug-in's
    // old copy; the synthesizer plays its own, which the edit buffer takes.
    void showReceivedSelection (int program);

    // Under runLock. The edit buffer as it stands, as one EditBufferDump.
    void sendEditBuffer();

    // Under runLock. The run goes on with bank, which becomes the selected
    // bank unless someone else selected one meanwhile.
    void moveToBank (int bank);

    // Under runLock. bank becomes the selected bank unless someone else
    // selected one since the run began; from then on the run leaves the
    // selection alone.
    void showBank (int bank);

    // Under runLock. Asks for program of the run's bank.
    void request (int program);

    // A request sent, remembered until its answer can no longer come.
    struct SentRequest
    {
        uint64_t number = 0;        // from 1, in the order requests left; 0: none
        double sentAtMs = 0.0;
        double answeredAtMs = 0.0;
        int program = -1;
        int bank = -1;
        bool owed = false;          // no answer matched to it yet
        bool ofActiveRun = false;   // false once its run ended
        bool echoed = false;        // its echo came: the synthesizer read it
        bool otherBankHeard = false;  // a select of another bank came after it left, before its echo
        bool inDoubt = false;       // with its echo: the last select before it named another bank
        bool takenInDoubt = false;  // matched only by a stored program that may have been an echo
    };

    // Under runLock. Whether an answer to sent may still come at timeNow.
    bool mayBeAnswered (const SentRequest& sent, double timeNow) const noexcept;

    // Under runLock. Whether the answer to sent may come from another bank.
    static bool isInDoubt (const SentRequest& sent) noexcept { return sent.echoed ? sent.inDoubt : sent.otherBankHeard; }

    // Under runLock. The request a stored program of program answers, by the
    // order requests left (nullptr: none remembered); requests owed before it
    // will get no answer any more.
    SentRequest* matchAnswer (int program);

    // Under runLock: the end of the run; a bank transfer also returns the
    // synthesizer to its bank.
    void finish();

    MidiCntrState& state;
    juce::CriticalSection runLock;

    bool active = false;
    int runBank = -1;                 // the bank the transfer works on
    int progressEndBank = 0;          // the synthesizer's bank when the bank transfer began
    int lastBank = -1;
    int lastProgram = -1;

    // bankSelections when the run began, and whether it has changed since.
    uint32_t runSelections = 0;
    bool othersSelected = false;

    // Receive: the program asked for and not yet answered (-1 none), and the
    // number of its request.
    int requestedProgram = -1;
    uint64_t currentRequest = 0;

    // The requests of the last answerBoundMs, of any run: more than a
    // receive at the wire's pace sends in that time, and far more than a
    // musician cancelling and starting again.
    static constexpr int requestMemory = 256;
    std::array<SentRequest, requestMemory> sentRequests {};
    uint64_t numRequests = 0;

    // The bank the last select the synthesizer read named, -1 before the first.
    int lastHeardBank = -1;
    Clock clock;

    juce::Array<int> automationIds;
    juce::Array<int> automationValues;

    std::unique_ptr<AutoBank> scratch;  // message thread: the dump of one transmitted slot is built here

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferRun)
};

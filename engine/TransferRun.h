#pragma once

#include "data/AutoBank.h"

#include <juce_events/juce_events.h>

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
// Every end of a bank transfer (its last step, the last answer of a receive,
// or cancel) selects the bank the synthesizer had when the transfer began,
// with its selected program; the automation send ends without a selection.
// After any end the controller state's transfer fields are idle again:
// transferRunning and bankReceiving false, transferMode -1, timedJobActive false.
//
// Threads: start, cancel and the timer run on the message thread;
// takeStoredProgram runs on the MIDI input thread. Both sides change the run
// only under runLock, held for a step at a time (a copy, a send being queued),
// never across a wait on another thread.
class TransferRun : public juce::Timer
{
public:
    // bankTransferMode, the value of MidiCntrState::transferMode.
    enum Modes { noTransfer = -1, receiveOneBank = 0, receiveAllBanks = 50, transmitOneBank = 100, transmitAllBanks = 150 };

    // timedJobKind, the value of MidiCntrState::timedJob.
    enum TimedJobs { noJob = 0, bankTransmitJob = 100, bankTransmitAllJob = 150, automationSendJob = 199 };

    static constexpr int transmitTickMs = 100;
    static constexpr int automationTickMs = 50;

    // A cancelled receive leaves one request unanswered. Its answer, if it
    // comes this soon, belongs to the cancelled receive and is dropped.
    static constexpr juce::uint32 lateAnswerMs = 2000;

    // The last bank a transfer of all banks takes (G; bank H is never sent or received).
    static constexpr int lastTransferredBank = 6;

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
    // it belongs to the run: stored as one program of a bank receive (which
    // then asks for the next, moves to the next bank or ends), or the answer
    // to a cancelled receive's last request (dropped). False otherwise: the
    // caller stores it as a single program.
    bool takeStoredProgram (int program, const juce::Array<juce::uint8>& message);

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
    void receivedStep (int bank, int program);

    // Under runLock: the end of the run; a bank transfer also returns the
    // synthesizer to its bank.
    void finish();

    MidiCntrState& state;
    juce::CriticalSection runLock;

    bool active = false;
    int progressEndBank = 0;          // the synthesizer's bank when the bank transfer began
    int lastBank = -1;
    int lastProgram = -1;
    int requestedProgram = -1;        // receive: the program asked for and not yet answered

    // A cancelled receive's unanswered request.
    int lateAnswerProgram = -1;
    juce::uint32 lateAnswerUntilMs = 0;

    juce::Array<int> automationIds;
    juce::Array<int> automationValues;

    std::unique_ptr<AutoBank> scratch;  // message thread: the dump of one transmitted slot is built here

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferRun)
};

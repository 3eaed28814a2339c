#pragma once

#include "controls/ZelBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class AutoBank;

// The host-program dialog: offers the host program slot hostProgram, into
// which OK copies the edit buffer. It covers the whole plug-in window,
// darkens it and shows a 500 x 200 box in its centre.
//
// It never broadcasts itself: the hub listens to both buttons, which share
// buttonId 999, and tells them apart by sender: OK calls
// MainComp::showUPHOST_Act (hostProgram), CANCEL showUPHOST_Act (-1).
// While it is open, the hub follows the host's program changes with
// ShowProgram (the editor notice 0xB4).
//
// The box stays centred when the hub resizes the dialog with the window.
//
// Message thread only.
class UpdHostCont : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    static constexpr int dialogButtonId = 999;

    // The dialog for a window of width x height, offering slot program of
    // the host programs (MidiCntrState::editBank).
    UpdHostCont (int width, int height, int program, const AutoBank& hostPrograms);
    ~UpdHostCont() override;

    // "12: " followed by the slot's 24-character name; slots count from 0.
    static juce::String labelTextFor (int program, const AutoBank& hostPrograms);

    // Offers another slot: hostProgram and the label follow it.
    void ShowProgram (int program, const AutoBank& hostPrograms);

    // The flag that tells the processor the dialog is open
    // (MidiCntrState::hostUpdatePanelOpen), while it is; the hub that shows
    // the dialog hands it over. The dialog clears it when it goes, whatever
    // the reason (a window the host closes takes the dialog with it), so the
    // host's program changes and renames are never left switched off. A
    // dialog that has been answered lets go of it (releaseOpenFlag) before
    // it is deleted, so it cannot clear the flag of the next dialog.
    void holdOpenFlag (std::atomic<bool>& flag) noexcept;
    void releaseOpenFlag() noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Fields.
    std::unique_ptr<ZelBut> cancelButton;
    std::unique_ptr<ZelBut> okButton;
    int hostProgram = 0;
    std::unique_ptr<juce::Label> programLabel;
    int boxX = 0;
    int boxHeight = 200;
    int boxY = 0;
    int boxWidth = 500;

private:
    std::atomic<bool>* openFlag = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdHostCont)
};

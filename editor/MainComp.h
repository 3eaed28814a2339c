#pragma once

#include "controls/AdvCont.h"
#include "controls/EditorPanel.h"
#include "controls/KeyBrd.h"
#include "data/AutoBank.h"
#include "data/FileMan.h"
#include "data/ParDes.h"
#include "editor/AboutPanel.h"
#include "editor/AppBar.h"
#include "editor/BankComp.h"
#include "editor/MIDI_SETUP.h"
#include "editor/MIDI_scan.h"
#include "editor/MainCompMenus.h"
#include "editor/ProgBar.h"
#include "editor/UpdHostCont.h"
#include "editor/WriteSnd.h"
#include "engine/MidiCntrState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The hub of the plug-in window. Constuct builds every panel (top bar, bank
// panel, front panel, advanced page, keyboard strip) and listens to every
// control that reports; changeListenerCallback dispatches each report to the
// operation that owns it; the engine's update codes are drained here and
// shown; the windows, overlays and dialogs are opened and closed by
// Show_Window. It is the only place where the controls meet the engine: every
// action reaches the synthesizer through the controller state's operations
// and the port control's sends.
//
// One MainComp exists per open window; it keeps no state across openings but
// what the controller state holds.
//
// Threads: handle_Update is called on whatever thread queued an update code
// and only marks the update; everything else runs on the message thread.
class MainComp : public juce::Component,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster,
                 public juce::Timer,
                 public MidiCntrStateListener,
                 public juce::AsyncUpdater
{
public:
    // windowId, the first argument of Show_Window.
    enum WindowIds
    {
        writeWindowId = 100,
        noWindowId = 101,
        aboutWindowId = 102,
        bankPanelWindowId = 103,
        midiWindowId = 104,
        keyboardWindowId = 105,
        advancedWindowId = 106,
        hostProgramWindowId = 107
    };

    // buttonId of the top bar's buttons, and the commands ZelButAct knows
    // that no button carries.
    enum ButtonIds
    {
        transmitCommand = 70,
        recvButtonId = 71,
        pasteCommand = 72,
        editButtonId = 73,
        fileButtonId = 75,
        midiButtonId = 77,
        bankButtonId = 99,
        advancedButtonId = 103,
        sendButtonId = 701,
        hostButtonId = 729,
        prefButtonId = 730,
        keyboardCommand = 967,
        aboutButtonId = 968,
        writeButtonId = 969
    };

    // Caller codes of CategoryPopup.
    enum CategoryCallers
    {
        bankPanelCaller = 86,
        lcdCategoryCaller = 87,
        gridProgramCaller = 88,
        writeDisplayCaller = 89,
        writeGridCaller = 90
    };

    static constexpr int baseWidth = 1505;
    static constexpr int baseHeight = 739;
    static constexpr int topBarHeight = 23;
    static constexpr int panelHeight = 444;
    static constexpr int keyboardY = 467;
    static constexpr int bankPanelWidth = 500;
    static constexpr int advancedPageWidth = 1000;
    static constexpr int splashMs = 1500;
    static constexpr float minimumScale = 0.01f;
    // What a window too small for the MIDI window's panel keeps free around it.
    static constexpr int midiPanelMargin = 8;
    // How often the message thread looks for update codes queued on other threads.
    static constexpr int updatePollMs = 10;

    // The settings entries the window writes: its size, the MIDI channel,
    // the clock switch.
    static constexpr int widthSetting = 6, heightSetting = 7, channelSetting = 41, clockSetting = 43;

    // The words of the edit buffer that show on the advanced page's envelope
    // editors: attack, decay, sustain and release of the filter, then of the volume.
    static constexpr int filterEnvelopeFirstWord = 37;
    static constexpr int volumeEnvelopeFirstWord = 41;

    explicit MainComp (MidiCntrState* state);
    ~MainComp() override;

    //==============================================================================
    // The window.

    // Builds the window's contents; called once, right after construction.
    void Constuct();
    void resized() override;
    // Black wherever no panel lies, as the window under it is.
    void paint (juce::Graphics& g) override;
    void parentHierarchyChanged() override;
    // Lays the panels out for the current size.
    void ResizePanels();
    // Starts resampling, in the background, the large pictures the window's
    // next paint draws on a display of this many pixels per point (the
    // keyboard strip's, the start-up splash's), as laid out now.
    void preparePictures (float pixelsPerPoint);
    // The scale of the front panel and the keyboard strip in a window of this
    // size, with the bank panel and the strip shown or hidden as they are now.
    float panelScaleFor (int width, int height) const;
    // The same with the strip and the bank panel shown or hidden as given.
    static float panelScaleFor (int width, int height, bool withKeyboard, bool withBankPanel);

    //==============================================================================
    // Control dispatch.
    void changeListenerCallback (juce::ChangeBroadcaster* sender) override;
    // The dispatch by sender, in its fixed order.
    void dispatch (juce::ChangeBroadcaster* sender);

    void ZelContAct (ZelCont* control);
    void UpdateContAct (ZelCont* control, int value);
    void ZelContAdv (ZelCont* control);
    void ZelEnvAct (Envel* envelope);
    void ZelContTouch (int axis, int value, int changeCode);
    void WheelMd_playing (float value);
    void WheelPb_playing (float value);
    void NoteVel_playing (ZelCont* velocityBox);
    // The on-screen piano's notes: 111 one note on, 112 every held note off.
    void PianoPad_playing (PianoPad& piano);

    //==============================================================================
    // Engine updates.

    // Any thread; never blocks or allocates. Marks that codes are waiting: on
    // the message thread the drain follows at once (asynchronously), from any
    // other thread at the next look of the message thread's timer.
    void handle_Update (MidiCntrState*) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    // Takes every queued code and shows each in order.
    void drainUpdateCodes();
    void Update_From_State (juce::uint32 code);
    void Update_From_Host (juce::uint32 code);
    // Shows the whole edit buffer on the LCD, every control and the envelopes.
    void Display_Program();

    //==============================================================================
    // Top bar and LCD.
    void ZelButAct (int buttonId);
    void ZelLabAct (int lcdZone);
    void TransmitBuffer();
    void PasteBuffer();
    static juce::String Category (int programCategory);
    void Set_Bank_PRG (int listMode, int value);
    void Display_Bank_PRG (int bank);

    //==============================================================================
    // Program send, write and save.
    void SEND_PROGRAM (bool storeToBank, int bank, int program, juce::Array<juce::uint16> words, bool refresh);
    void WriteProgram (juce::String name, int programCategory, int bank, int program);
    void SAVE_DATA_AS (juce::Array<juce::uint8> bytes, int fileMode, juce::String name);
    void SAVE_DATA_PROGRAM_AS (juce::Array<juce::uint8> bytes, juce::String name);

    //==============================================================================
    // Bank panel.
    void ZelBankAct (ZelGrid* grid);
    void BankPopupFILE (int);
    void BankPopupMIDI (int);
    void BankPopupPresets();

    // The window's side of a bank transfer or the automation send; the run
    // itself belongs to the controller state (MidiCntrState::transferRun)
    // and goes on whether or not a window is open. While a run is shown, the
    // top bar's timer ticks and each tick shows the run as it is now:
    // AppTimerCallback puts the progress overlay up (with CANCEL for a bank
    // transfer), moves it, and takes it down once the run has ended.
    void AppTimerCallback();
    // Shows one step of a bank transfer: the program sent or received last.
    void Transmit_Program_From_Bank (int bank, int program);
    // Cancels the run under way, if any (a bank transfer then returns the
    // synthesizer to its bank), and takes the overlay down.
    void hideProgressBar();

    //==============================================================================
    // Menus.

    // A new look-and-feel in the menu look; MainComp keeps one for all its menus.
    static std::unique_ptr<juce::LookAndFeel_V2> setLAF();
    void CategoryPopup (int callerCode, int bank, int program);
    // The chosen value, or -1 when the menu was dismissed.
    int ParameterMenus (int displayCode, int minValue, int maxValue);
    void MidiChannelMenu();

    //==============================================================================
    // Windows.
    void Show_Window (int windowId, bool show, int param);
    void showUPHOST_Act (int program);
    // An open host-program dialog follows the host's program selection.
    void followHostProgram (int program);
    void show_MIDI (bool show);
    // The MIDI window over the editor below the top bar, its panel drawn
    // smaller as a whole where that area cannot hold it.
    void placeMidiWindow();
    void Config_MIDI (int command, int value);
    void show_Scan (bool on);

    //==============================================================================
    // Seams: how a menu is shown. Gets the built menu and the component under
    // which it opens (null: at the pointer); returns the chosen id, 0 when
    // dismissed. The default shows it modally in the menu look; tests answer
    // it instead.
    //
    // A modal menu or file dialog runs the message loop, and the host may
    // close the window meanwhile, deleting this hub. So a menu the hub runs
    // (runMenu) counts as dismissed, and a file dialog (FileMan::ShowMeOpen)
    // as cancelled, when the hub is gone by the time it returns; a dismissed
    // menu or cancelled dialog changes nothing, so no caller goes on. Code
    // that does go on after such a loop holds a HubGuard from before it and
    // returns at once when the guard reads null.
    using MenuRunner = std::function<int (juce::PopupMenu&, juce::Component* target)>;
    MenuRunner showMenu;

    //==============================================================================
    // Fields, in the order the rest of the editor knows them.
    MidiCntrState* midiCntrState = nullptr;
    juce::TooltipWindow tooltipWindow { this };
    std::unique_ptr<ParDes> parDes;
    std::unique_ptr<BankComp> bankPanel;
    bool bankPanelVisible = false;
    std::unique_ptr<EditorPanel> editorPanel;
    std::unique_ptr<AdvCont> advancedPage;
    bool advancedVisible = false;
    std::unique_ptr<MIDI_Setup> midiWindow;
    bool midiWindowVisible = false;
    std::unique_ptr<MIDI_scan> scanPanel;
    std::unique_ptr<AppBar> appBar;
    std::unique_ptr<AboutPanel> aboutPanel;
    std::unique_ptr<FileMan> fileMan;
    std::unique_ptr<WriteSnd> writeWindow;
    bool writeWindowVisible = false;
    std::unique_ptr<ProgBar> progressBar;
    std::unique_ptr<KeyBrd> keyboard;
    bool keyboardVisible = true;
    std::unique_ptr<UpdHostCont> hostProgramDialog;
    std::unique_ptr<AutoBank> clipboard;
    bool clipboardValid = false;
    bool useLoadedData = false;
    float scale = 1.0f;
    juce::Array<int> automationIds;
    juce::Array<int> automationValues;
    bool aboutVisible = false;

private:
    // How the bank panel and the write dialog, laid out for 500 x 444 below
    // the top bar, are drawn in a window of this height: 1 where it holds
    // them, else smaller as a whole by the height it has.
    static float paneFitFor (int height);
    // The width the bank panel takes at the window's left in a window of this height.
    static int bankPanelWidthFor (int height);
    // A window at a point of the hub, drawn smaller as a whole by fit where
    // that is below 1 (its own size in its own units stays ownSize, and the
    // framework scales its drawing and the mouse with it).
    static void placeDrawnSmaller (juce::Component& window, juce::Point<int> at, juce::Point<int> ownSize, float fit);
    // The own size of a window drawn smaller by fit that covers width x height
    // of the hub, so that a veil over the whole of it still darkens that area.
    static juce::Point<int> sizeCovering (int width, int height, float fit);

    // Program data of the controller state. Its lock is held only to copy
    // words or bytes, never while allocating, painting or sending (the audio
    // thread takes it too); names, dumps and files are made from the copies,
    // in the hub's own scratch bank.
    juce::Array<juce::uint16> copyEditBuffer() const;           // 200 words, missing ones 0
    void writeEditBuffer (const juce::Array<juce::uint16>& words);
    int editBufferCategory() const;
    juce::String editBufferName();
    juce::Array<juce::uint16> copySlot (const AutoBank& bank, int slot) const;
    void writeSlot (AutoBank& bank, int slot, const juce::Array<juce::uint16>& words);
    juce::String slotName (const AutoBank& bank, int slot);
    void copyToScratch (const AutoBank& bank);
    void copyFromScratch (AutoBank& bank);

    // Shows a value on a control without asking anything (Display_Program).
    void forceShow (ZelCont& control, int value);
    // Moves a wheel to a value that came from elsewhere; sends nothing.
    void showWheel (WheelCnt& wheel, int value);
    void showTouchValue (int touchIndex, int value, bool moveCross);
    void setStatus (const juce::String& text);
    void showOnEnvelope (int paramId, int value);

    // A note message for the host's MIDI out and the synthesizer's port.
    void playKeyboardNote (juce::uint8 status, int note, int velocity);
    // Lets go of every key the mouse holds on the piano and ends its note:
    // the answer to the piano's release, and the window's last act.
    void endMouseNotes();
    void startTransfer (const HubMenus::BankMidiChoice& choice);
    // Puts the overlay up for a run under way and keeps the top bar's timer
    // ticking for it.
    void followTransferRun();
    void createProgressBar (bool withCancel);
    void showTransferStep (int bank, int program);
    // The state's banks 0 to numBanks - 1 into a grid's display copies.
    void copyBanksInto (ZelGridBase& grid, int numBanks) const;
    int runMenu (juce::PopupMenu& menu, juce::Component* target = nullptr);
    using HubGuard = juce::Component::SafePointer<MainComp>;

    // A window that is closed may be the very broadcaster whose message is
    // being delivered: it leaves the screen and its field at once, and is
    // deleted when no dispatch is under way any more.
    template <typename Window>
    void retire (std::unique_ptr<Window>& window)
    {
        if (window == nullptr)
            return;

        window->setVisible (false);
        removeChildComponent (window.get());
        retiredWindows.add (window.release());
    }

    void deleteRetiredWindows();

    juce::OwnedArray<juce::Component> retiredWindows;
    int dispatchDepth = 0;

    // Shared with a menu while it is open, which may outlive the hub.
    std::shared_ptr<juce::LookAndFeel_V2> menuLook;
    std::unique_ptr<AutoBank> scratch;
    std::atomic<bool> updatesWaiting { false };
    juce::Array<juce::uint32> drainedCodes;   // kept between drains so draining does not allocate

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The hub's popup menus as plain data: each builder returns the menu that the
// hub shows (items, ids, ticks, separators), each decoder turns the id the
// user chose into what it means. Nothing here shows a menu or touches the
// engine, so tests can read every menu and decode every id. Ids are plain
// integers decoded by ranges; a dismissed menu reads as id 0.
//
// Message thread only (menus are components' data).
namespace HubMenus
{
    // The one look of every menu of the editor: the classic look with a black
    // background, white text and header text, and a grey highlight with white
    // text.
    std::unique_ptr<juce::LookAndFeel_V2> makeMenuLook();

    inline constexpr juce::uint32 menuBackground = 0xff000000;
    inline constexpr juce::uint32 menuText = 0xffffffff;
    inline constexpr juce::uint32 menuHighlight = 0xff808080;

    // Banks A to G: the bank menus, the LCD's bank list and the initialise
    // submenu never offer bank H.
    inline constexpr int numListedBanks = 7;

    // "Bank A" for 0.
    juce::String bankItemText (int bank);

    //==============================================================================
    // The 32 sound categories, ids 1 to 32. The chosen category, or -1.
    juce::PopupMenu categoryMenu();
    int categoryFromId (int id);

    // Every value from minValue to maxValue with its display text, id value + 1
    // (empty when maxValue < minValue). The chosen value, or -1.
    juce::PopupMenu parameterMenu (int displayCode, int minValue, int maxValue);
    int parameterValueFromId (int id);

    // The MIDI channels "Channel 1" to "Channel 16", id = channel. The chosen
    // channel, or -1.
    juce::PopupMenu channelMenu();
    int channelFromId (int id);

    // The keyboard velocities 10, 20, ... 110, 127, id = velocity + 1. The
    // chosen velocity, or -1.
    juce::PopupMenu velocityMenu();
    int velocityFromId (int id);

    //==============================================================================
    // Top bar.
    enum EditMenuIds { copyProgramId = 1, pasteProgramId = 2 };
    juce::PopupMenu editMenu (const juce::String& editBufferName, bool clipboardValid, const juce::String& clipboardName);

    enum FileMenuIds { loadSingleProgramId = 1, saveProgramId = 2 };
    juce::PopupMenu fileMenu (const juce::String& editBufferName);

    enum SendMenuIds { sendCurrentPresetId = 1, sendHostPresetId = 2, sendAutomationId = 3 };
    juce::PopupMenu sendMenu (const juce::String& editBufferName, const juce::String& hostProgramName);

    //==============================================================================
    // The program display's header: the banks (id 100000 + bank, the selected
    // one ticked), a separator, then the programs of the selected bank (id
    // 1000 + program).
    inline constexpr int lcdBankIdBase = 100000;
    inline constexpr int lcdProgramIdBase = 1000;

    juce::PopupMenu lcdProgramMenu (const juce::StringArray& bankNames, int selectedBank,
                                    const juce::StringArray& programNames);

    struct LcdChoice
    {
        int bank = -1;      // a bank was chosen
        int program = -1;   // a program was chosen
    };

    LcdChoice decodeLcdChoice (int id);

    //==============================================================================
    // The bank grid's program menu.
    enum GridMenuIds { gridCopyId = 1, gridPasteId = 2, gridSaveId = 3, gridLoadId = 4, gridInitializeId = 5 };
    juce::PopupMenu gridProgramMenu (const juce::String& programName, bool clipboardValid, const juce::String& clipboardName);

    //==============================================================================
    // The bank panel's "FILE" tab: load into bank (1 to 7), save bank (100 to
    // 106), "Close" (400).
    inline constexpr int bankLoadIdBase = 1;
    inline constexpr int bankSaveIdBase = 100;
    inline constexpr int bankCloseId = 400;

    juce::PopupMenu bankFileMenu();

    struct BankFileChoice
    {
        enum Action { nothing, load, save, close };
        Action action = nothing;
        int bank = -1;
    };

    BankFileChoice decodeBankFileChoice (int id);

    //==============================================================================
    // The bank panel's "MIDI" tab: receive bank (1 to 7), receive all (200),
    // transmit bank (100 to 106), transmit all (300). The choice carries the
    // bankTransferMode and the first bank.
    inline constexpr int receiveBankIdBase = 1;
    inline constexpr int receiveAllId = 200;
    inline constexpr int transmitBankIdBase = 100;
    inline constexpr int transmitAllId = 300;

    // bankTransferMode
    enum TransferModes { noTransfer = -1, receiveOneBank = 0, receiveAllBanks = 50, transmitOneBank = 100, transmitAllBanks = 150 };

    juce::PopupMenu bankMidiMenu();

    struct BankMidiChoice
    {
        int mode = noTransfer;
        int bank = -1;

        bool isTransmit() const { return mode == transmitOneBank || mode == transmitAllBanks; }
        bool isReceive() const { return mode == receiveOneBank || mode == receiveAllBanks; }
    };

    BankMidiChoice decodeBankMidiChoice (int id);

    //==============================================================================
    // The bank panel's "PRESETS" tab: one submenu per factory set (ids set x
    // 100 + 100 + bank, banks A to H of sets 0 to 6; the last set's submenu
    // is empty), a separator, then "Initialize Program Bank " with banks A to
    // G (ids 1000 to 1006).
    inline constexpr int numFactorySets = 8;
    inline constexpr int factoryBanksOffered = 8;
    inline constexpr int initializeIdBase = 1000;

    inline constexpr const char* factorySetTitles[numFactorySets] = {
        "Archive 350 ", "Meadow ", "Harbor ", "Cinder ", "Meridian", "Crest ", "Lantern 25 ", "Opal 25 "
    };

    // factoryBanksEnabled: whether the factory sets' items can be chosen
    // (their destination, the synthesizer's selected bank, is kept by the
    // plug-in); the initialise items always can.
    juce::PopupMenu bankPresetsMenu (bool factoryBanksEnabled = true);

    struct PresetsChoice
    {
        enum Action { nothing, factory, initialize };
        Action action = nothing;
        int factorySet = -1;   // factory: the set, 0 to 7
        int index = -1;        // factory: the bank of the set; initialize: the state bank
    };

    PresetsChoice decodePresetsChoice (int id);

    //==============================================================================
    // A plain description of a menu, for tests and for checking a menu's
    // contents: one entry per item (submenus flattened after their title),
    // separators as "-".
    struct ItemInfo
    {
        int id = 0;
        juce::String text;
        bool ticked = false;
        bool enabled = true;
        int depth = 0;            // 0 top level, 1 inside a submenu
        bool isSubMenu = false;
        bool isSeparator = false;
    };

    juce::Array<ItemInfo> describe (const juce::PopupMenu& menu);
}

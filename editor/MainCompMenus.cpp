/*
 * Builds the hub's popup menus and turns the id a menu returns back into a choice. Each menu gives
 * its items ids in separate ranges, from base constants or from the value they stand for, and the
 * matching decode function maps an id back by finding the range it falls in, usually through
 * offsetIn. Id 0 is what a dismissed menu returns, so items that stand for a value starting at 0
 * carry value + 1. makeMenuLook supplies the colours the menus are drawn in, and describe flattens
 * a built menu into a list that can be checked without showing it.
 */
#include "editor/MainCompMenus.h"

#include "data/AutoBank.h"
#include "data/ParDes.h"

namespace HubMenus
{
// Each call makes a new look; the caller owns it.
std::unique_ptr<juce::LookAndFeel_V2> makeMenuLook()
{
    auto look = std::make_unique<juce::LookAndFeel_V2>();
    look->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (menuBackground));
    look->setColour (juce::PopupMenu::textColourId, juce::Colour (menuText));
    look->setColour (juce::PopupMenu::headerTextColourId, juce::Colour (menuText));
    look->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (menuHighlight));
    look->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (menuText));
    return look;
}

juce::String bankItemText (int bank)
{
    // Bank 0 gives "Bank A" and bank 6 gives "Bank G".
    return "Bank " + juce::String::charToString ((juce::juce_wchar) ('A' + bank));
}

namespace
{
    // A plain item: enabled, not ticked.
    void addItem (juce::PopupMenu& menu, int id, const juce::String& text, bool ticked = false)
    {
        menu.addItem (id, text, true, ticked);
    }

    // Banks A to G with ids base to base + 6.
    juce::PopupMenu bankSubMenu (int idBase, int numBanks = numListedBanks, bool enabled = true)
    {
        juce::PopupMenu banks;

        // Item ids run from idBase, so with base 200 bank C has id 202; when enabled is false
        // every bank shows but none can be chosen.
        for (int bank = 0; bank < numBanks; ++bank)
            banks.addItem (idBase + bank, bankItemText (bank), enabled, false);

        return banks;
    }

    // The id's offset from base when it lies in base .. base + count - 1, else -1.
    int offsetIn (int id, int base, int count)
    {
        // With base 100 and count 7, id 105 gives 5, while 107 and 99 give -1.
        return id >= base && id < base + count ? id - base : -1;
    }
}

//==============================================================================
juce::PopupMenu categoryMenu()
{
    juce::PopupMenu menu;

    // Category c carries id c + 1 so that category 0 does not collide with the dismissed id 0.
    for (int category = 0; category < AutoBank::numCategories; ++category)
        addItem (menu, category + 1, AutoBank::Category (category));

    return menu;
}

int categoryFromId (int id)
{
    // Id 1 gives category 0; a dismissed 0 or an id past the last category gives -1.
    return offsetIn (id, 1, AutoBank::numCategories);
}

juce::PopupMenu parameterMenu (int displayCode, int minValue, int maxValue)
{
    // With minValue -3 and maxValue 2, the items are the values 0, 1 and 2 with ids 1, 2 and 3,
    // each labelled by ParDes::SndParDes for displayCode.
    juce::PopupMenu menu;

    // Id 0 means "dismissed", so a value below 0 can have no item.
    for (int value = juce::jmax (0, minValue); value <= maxValue; ++value)
        addItem (menu, value + 1, ParDes::SndParDes (displayCode, value));

    return menu;
}

int parameterValueFromId (int id)
{
    // Value 0 has id 1; a dismissed menu gives 0, which reads as no value.
    return id > 0 ? id - 1 : -1;
}

juce::PopupMenu channelMenu()
{
    juce::PopupMenu menu;

    // Channel ids equal the channel numbers 1 to 16, so no offset is needed.
    for (int channel = 1; channel <= 16; ++channel)
        addItem (menu, channel, "Channel " + juce::String (channel));

    return menu;
}

int channelFromId (int id)
{
    // Id 5 gives channel 5; 0 or 17 gives -1.
    return offsetIn (id, 1, 16) >= 0 ? id : -1;
}

namespace
{
    // The velocities the menu offers; each item's id is its velocity + 1, so 127 has id 128.
    constexpr int velocities[] = { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 127 };
}

juce::PopupMenu velocityMenu()
{
    juce::PopupMenu menu;

    for (int velocity : velocities)
        addItem (menu, velocity + 1, juce::String (velocity));

    return menu;
}

int velocityFromId (int id)
{
    // Undoes the + 1 of velocityMenu: id 128 gives 127 and a dismissed 0 gives -1.
    return id >= 1 ? id - 1 : -1;
}

//==============================================================================
juce::PopupMenu editMenu (const juce::String& editBufferName, bool clipboardValid, const juce::String& clipboardName)
{
    juce::PopupMenu menu;
    // Both items are enabled; only the paste item's text shows whether the clipboard holds a
    // program.
    addItem (menu, copyProgramId, "Copy Program: " + editBufferName);
    addItem (menu, pasteProgramId, clipboardValid ? "Paste: " + clipboardName : juce::String ("Paste "));
    return menu;
}

juce::PopupMenu fileMenu (const juce::String& editBufferName)
{
    juce::PopupMenu menu;
    addItem (menu, loadSingleProgramId, "Load Single Program");
    addItem (menu, saveProgramId, "Save " + editBufferName);
    return menu;
}

juce::PopupMenu sendMenu (const juce::String& editBufferName, const juce::String& hostProgramName)
{
    juce::PopupMenu menu;
    // The send items are told apart by their fixed ids, not by their position.
    addItem (menu, sendCurrentPresetId, "Current Preset: " + editBufferName);
    addItem (menu, sendHostPresetId, "FX Bank Preset: " + hostProgramName);
    // Two separators in a row show as one.
    menu.addSeparator();
    menu.addSeparator();
    addItem (menu, sendAutomationId, "Send Automation parameters");
    return menu;
}

//==============================================================================
juce::PopupMenu lcdProgramMenu (const juce::StringArray& bankNames, int selectedBank, const juce::StringArray& programNames)
{
    juce::PopupMenu menu;

    // Bank items carry lcdBankIdBase + bank and only the selected bank is ticked; program items
    // follow the separator with lcdProgramIdBase + program.
    for (int bank = 0; bank < bankNames.size(); ++bank)
        addItem (menu, lcdBankIdBase + bank, bankNames[bank], bank == selectedBank);

    menu.addSeparator();

    for (int program = 0; program < programNames.size(); ++program)
        addItem (menu, lcdProgramIdBase + program, programNames[program]);

    return menu;
}

LcdChoice decodeLcdChoice (int id)
{
    LcdChoice choice;

    // Any id from lcdBankIdBase up is read as a bank, of which only the first 8 decode; every
    // lower id is read as a program slot. The field that is not set keeps LcdChoice's default
    // value.
    if (id >= lcdBankIdBase)
        choice.bank = offsetIn (id, lcdBankIdBase, 8);
    else
        choice.program = offsetIn (id, lcdProgramIdBase, AutoBank::numSlots);

    return choice;
}

//==============================================================================
juce::PopupMenu gridProgramMenu (const juce::String& programName, bool clipboardValid, const juce::String& clipboardName)
{
    juce::PopupMenu menu;
    addItem (menu, gridCopyId, "Copy " + programName);
    // Without a clipboard the paste item is still enabled, but its text is a single space.
    addItem (menu, gridPasteId, clipboardValid ? "Paste " + clipboardName : juce::String (" "));
    menu.addSeparator();
    addItem (menu, gridSaveId, "Save " + programName);
    addItem (menu, gridLoadId, "Load Program ");
    menu.addSeparator();
    addItem (menu, gridInitializeId, "Initialize " + programName);
    return menu;
}

//==============================================================================
juce::PopupMenu bankFileMenu()
{
    juce::PopupMenu menu;
    // Load and save use different id bases, so the same bank letter gives a different id in each
    // submenu.
    menu.addSubMenu ("Load Program Bank To ", bankSubMenu (bankLoadIdBase));
    menu.addSeparator();
    menu.addSubMenu ("Save Program Bank ", bankSubMenu (bankSaveIdBase));
    menu.addSeparator();
    addItem (menu, bankCloseId, "Close");
    return menu;
}

BankFileChoice decodeBankFileChoice (int id)
{
    BankFileChoice choice;

    // The load range is checked first, then the save range, then close; an id in none of them
    // leaves the default choice.
    if (const int bank = offsetIn (id, bankLoadIdBase, numListedBanks); bank >= 0)
        choice = { BankFileChoice::load, bank };
    else if (const int saved = offsetIn (id, bankSaveIdBase, numListedBanks); saved >= 0)
        choice = { BankFileChoice::save, saved };
    else if (id == bankCloseId)
        choice.action = BankFileChoice::close;

    return choice;
}

//==============================================================================
juce::PopupMenu bankMidiMenu()
{
    juce::PopupMenu menu;
    menu.addSubMenu ("Receive Program Bank ", bankSubMenu (receiveBankIdBase));
    addItem (menu, receiveAllId, "Receive All Banks");
    menu.addSeparator();
    menu.addSubMenu ("Transmit Program Bank ", bankSubMenu (transmitBankIdBase));
    addItem (menu, transmitAllId, "Transmit All Banks");
    return menu;
}

BankMidiChoice decodeBankMidiChoice (int id)
{
    // The single-bank ranges are checked before the two "all banks" ids; a dismissed or unknown id
    // gives a default BankMidiChoice.
    if (const int bank = offsetIn (id, receiveBankIdBase, numListedBanks); bank >= 0)
        return { receiveOneBank, bank };

    if (const int bank = offsetIn (id, transmitBankIdBase, numListedBanks); bank >= 0)
        return { transmitOneBank, bank };

    if (id == receiveAllId)
        return { receiveAllBanks, 0 };

    if (id == transmitAllId)
        return { transmitAllBanks, 0 };

    return {};
}

//==============================================================================
juce::PopupMenu bankPresetsMenu (bool factoryBanksEnabled)
{
    // Factory set s numbers its banks from (s + 1) * 100, so bank C of set 2 has id 302.
    juce::PopupMenu menu;

    // The last set holds no banks of its own: its submenu stays empty (and
    // the framework shows an empty submenu greyed out).
    for (int set = 0; set < numFactorySets; ++set)
        menu.addSubMenu (factorySetTitles[set],
                         set < numFactorySets - 1 ? bankSubMenu (set * 100 + 100, factoryBanksOffered, factoryBanksEnabled)
                                                  : juce::PopupMenu());

    menu.addSeparator();
    menu.addSubMenu ("Initialize Program Bank ", bankSubMenu (initializeIdBase));
    return menu;
}

PresetsChoice decodePresetsChoice (int id)
{
    PresetsChoice choice;

    // Ids 100 to 899 are split by hundreds: 302 gives factory set 2, index 2. This check runs
    // before the initialize range is tried.
    if (id >= 100 && id <= 899)
    {
        choice.action = PresetsChoice::factory;
        choice.factorySet = id / 100 - 1;
        choice.index = id % 100;
    }
    else if (const int bank = offsetIn (id, initializeIdBase, numListedBanks); bank >= 0)
    {
        choice.action = PresetsChoice::initialize;
        choice.index = bank;
    }

    return choice;
}

//==============================================================================
namespace
{
    // Each item is listed before the items of its submenu, which follow one depth deeper; a
    // separator is listed with the text "-".
    void describeInto (const juce::PopupMenu& menu, int depth, juce::Array<ItemInfo>& items)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            ItemInfo info;
            info.id = item.itemID;
            info.text = item.isSeparator ? juce::String ("-") : item.text;
            info.ticked = item.isTicked;
            info.enabled = item.isEnabled;
            info.depth = depth;
            info.isSubMenu = item.subMenu != nullptr;
            info.isSeparator = item.isSeparator;
            items.add (info);

            if (item.subMenu != nullptr)
                describeInto (*item.subMenu, depth + 1, items);
        }
    }
}

juce::Array<ItemInfo> describe (const juce::PopupMenu& menu)
{
    juce::Array<ItemInfo> items;
    // Top-level items have depth 0.
    describeInto (menu, 0, items);
    return items;
}
}

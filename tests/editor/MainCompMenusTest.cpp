/*
 * Tests the hub's menus in two ways. HubMenus builders are read back as ItemInfo lists through
 * describe, and their decode functions are checked against chosen ids, including out-of-range ids
 * and id 0. Then, with the fixture, queued menu and dialog answers are fed to the top bar's
 * buttons and the LCD's zones. The results checked are the edit buffer, the bank and program
 * selection, the host parameters and the bytes sent to the synthesizer.
 */
#include "HubFixture.h"

#include <algorithm>

// The hub's menus as data (items, ids, ticks) and the decoding of a chosen
// id; then the menus the top bar and the program display open, answered.

using quillo::test::HubFixture;

namespace
{
// Collects the text of every item at one nesting depth, separators ("-") and submenu headers
// included.
juce::StringArray textsAt (const juce::Array<HubMenus::ItemInfo>& items, int depth)
{
    juce::StringArray texts;

    for (const auto& item : items)
        if (item.depth == depth)
            texts.add (item.text);

    return texts;
}

// Collects only selectable leaf ids at one depth, skipping separators and submenu headers.
juce::Array<int> idsAt (const juce::Array<HubMenus::ItemInfo>& items, int depth)
{
    juce::Array<int> ids;

    for (const auto& item : items)
        if (item.depth == depth && ! item.isSeparator && ! item.isSubMenu)
            ids.add (item.id);

    return ids;
}

// An empty subclass giving the fixture-based menu tests their own suite name.
class MainCompMenus : public HubFixture {};
}

TEST (HubMenus, everyMenuHasTheOneLook)
{
    const auto look = HubMenus::makeMenuLook();
    EXPECT_EQ (look->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff000000));
    EXPECT_EQ (look->findColour (juce::PopupMenu::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (look->findColour (juce::PopupMenu::headerTextColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff808080));
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xffffffff));
}

TEST (HubMenus, pickersListTheirItemsAndDecodeTheirIds)
{
    // 32 categories with ids equal to index + 1. Category (32) is one past the last name, so it
    // gives an empty string.
    const auto categories = HubMenus::describe (HubMenus::categoryMenu());
    ASSERT_EQ (categories.size(), 32);
    EXPECT_EQ (categories[0].text, "- Not Assigned -");
    EXPECT_EQ (categories[5].text, "Pads");
    EXPECT_EQ (categories[31].id, 32);
    EXPECT_EQ (MainComp::Category (21), AutoBank::categoryNames[21]);
    EXPECT_EQ (MainComp::Category (32), "");

    // Control 46's range 0..3 gives four items with ids value + 1; a minimum above the maximum (5
    // > 3) gives no items.
    const auto values = HubMenus::describe (HubMenus::parameterMenu (46, 0, 3));
    ASSERT_EQ (values.size(), 4);
    EXPECT_EQ (values[3].id, 4);
    EXPECT_TRUE (HubMenus::describe (HubMenus::parameterMenu (46, 5, 3)).isEmpty());

    const auto channels = HubMenus::describe (HubMenus::channelMenu());
    ASSERT_EQ (channels.size(), 16);
    EXPECT_EQ (channels[15].text, "Channel 16");
    EXPECT_EQ (channels[15].id, 16);

    // Id 0 (dismissed) and out-of-range ids decode to -1. Category and parameter ids are offset by
    // one, and channel ids are not.
    struct Decode { std::function<int (int)> decode; int id; int expected; };
    const Decode cases[] = {
        { HubMenus::categoryFromId, 0, -1 }, { HubMenus::categoryFromId, 6, 5 }, { HubMenus::categoryFromId, 33, -1 },
        { HubMenus::parameterValueFromId, 0, -1 }, { HubMenus::parameterValueFromId, 3, 2 },
        { HubMenus::channelFromId, 0, -1 }, { HubMenus::channelFromId, 16, 16 }, { HubMenus::channelFromId, 17, -1 },
        { HubMenus::velocityFromId, 0, -1 }, { HubMenus::velocityFromId, 128, 127 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.decode (c.id), c.expected) << "id " << c.id;
}

TEST (HubMenus, bankMenusOfferBanksAToGAndDecodeToTheirActions)
{
    const auto file = HubMenus::describe (HubMenus::bankFileMenu());
    // Top-level texts keep their trailing spaces; the depth-1 ids are 1..7 for load and 100..106
    // for save.
    EXPECT_EQ (textsAt (file, 0), (juce::StringArray { "Load Program Bank To ", "-", "Save Program Bank ", "-", "Close" }));
    EXPECT_EQ (idsAt (file, 1), (juce::Array<int> { 1, 2, 3, 4, 5, 6, 7, 100, 101, 102, 103, 104, 105, 106 }));
    EXPECT_EQ (textsAt (file, 1)[6], "Bank G");

    const auto midi = HubMenus::describe (HubMenus::bankMidiMenu());
    EXPECT_EQ (textsAt (midi, 0), (juce::StringArray { "Receive Program Bank ", "Receive All Banks", "-",
                                                       "Transmit Program Bank ", "Transmit All Banks" }));
    EXPECT_EQ (idsAt (midi, 1).size(), 14);

    const auto presets = HubMenus::describe (HubMenus::bankPresetsMenu());
    const auto titles = textsAt (presets, 0);
    EXPECT_EQ (titles[0], "Archive 350 ");
    EXPECT_EQ (titles[7], "Opal 25 ");
    EXPECT_EQ (titles[9], "Initialize Program Bank ");
    const auto presetIds = idsAt (presets, 1);
    // Ids are 100 × (set + 1) + bank, so index 55 (set 6, bank H) is 707, and initialise follows
    // as 1000..1006.
    ASSERT_EQ (presetIds.size(), 7 * 8 + 7);   // sets 0 to 6 with banks A to H, the last set empty, initialise A to G
    EXPECT_EQ (presetIds[0], 100);
    EXPECT_EQ (presetIds[7], 107);
    EXPECT_EQ (presetIds[55], 707);
    EXPECT_EQ (presetIds[56], 1000);
    EXPECT_EQ (presetIds.getLast(), 1006);

    using F = HubMenus::BankFileChoice;
    struct FileCase { int id; F::Action action; int bank; };
    // Load banks are id − 1 and save banks id − 100; 8 and 107 fall outside both ranges, and 400
    // means close.
    for (const auto& c : { FileCase { 0, F::nothing, -1 }, FileCase { 3, F::load, 2 }, FileCase { 8, F::nothing, -1 },
                           FileCase { 106, F::save, 6 }, FileCase { 107, F::nothing, -1 }, FileCase { 400, F::close, -1 } })
    {
        const auto choice = HubMenus::decodeBankFileChoice (c.id);
        EXPECT_EQ (choice.action, c.action) << c.id;
        EXPECT_EQ (choice.bank, c.bank) << c.id;
    }

    struct MidiCase { int id; int mode; int bank; };
    for (const auto& c : { MidiCase { 0, -1, -1 }, MidiCase { 3, 0, 2 }, MidiCase { 200, 50, 0 },
                           MidiCase { 102, 100, 2 }, MidiCase { 300, 150, 0 }, MidiCase { 8, -1, -1 } })
    {
        const auto choice = HubMenus::decodeBankMidiChoice (c.id);
        EXPECT_EQ (choice.mode, c.mode) << c.id;
        EXPECT_EQ (choice.bank, c.bank) << c.id;
    }

    using P = HubMenus::PresetsChoice;
    struct PresetCase { int id; P::Action action; int set; int index; };
    // Factory ids split as hundreds − 1 for the set and units for the index (307 → set 2, index
    // 7); 1003 initialises bank 3, and 1007 is past G.
    for (const auto& c : { PresetCase { 0, P::nothing, -1, -1 }, PresetCase { 100, P::factory, 0, 0 },
                           PresetCase { 307, P::factory, 2, 7 }, PresetCase { 1003, P::initialize, -1, 3 },
                           PresetCase { 1007, P::nothing, -1, -1 } })
    {
        const auto choice = HubMenus::decodePresetsChoice (c.id);
        EXPECT_EQ (choice.action, c.action) << c.id;
        EXPECT_EQ (choice.factorySet, c.set) << c.id;
        EXPECT_EQ (choice.index, c.index) << c.id;
    }
}

TEST_F (MainCompMenus, editMenuCopiesAndPastesTheEditBuffer)
{
    setEditName ("Copied Lead");
    takeSentToSynth();

    // Before any copy: "Paste " which does nothing.
    answerMenus ({ HubMenus::pasteProgramId });
    press (*hub->appBar->editButton);
    // The copy item shows the program name padded to 24 characters.
    EXPECT_EQ (menusShown.back()[0].text, "Copy Program: " + juce::String ("Copied Lead").paddedRight (' ', 24));
    EXPECT_EQ (menusShown.back()[1].text, "Paste ");
    EXPECT_EQ (menuTargets.back(), hub->appBar->editButton);
    EXPECT_TRUE (takeSentToSynth().empty());

    // Copy sends the edit buffer once more.
    answerMenus ({ HubMenus::copyProgramId });
    press (*hub->appBar->editButton);
    EXPECT_TRUE (hub->clipboardValid);
    auto sent = takeSentToSynth();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].size(), 149u);

    // Renaming first shows that paste restores the copied program and sends it once.
    setEditName ("Something Else");
    answerMenus ({ HubMenus::pasteProgramId });
    press (*hub->appBar->editButton);
    EXPECT_EQ (menusShown.back()[1].text, "Paste: " + juce::String ("Copied Lead").paddedRight (' ', 24));
    EXPECT_TRUE (hub->editorPanel->lcd->programName.startsWith ("Copied Lead"));
    EXPECT_EQ (countOfSize (takeSentToSynth(), 149), 1);
}

TEST_F (MainCompMenus, sendMenuOffersTheEditBufferTheHostProgramAndTheAutomationSend)
{
    state.hostProgram.store (3);
    press (*hub->appBar->sendButton);
    const auto& items = menusShown.back();
    // (The framework draws two separators in a row as one.)
    ASSERT_EQ (items.size(), 4);
    EXPECT_TRUE (items[0].text.startsWith ("Current Preset: "));
    EXPECT_EQ (items[1].text, "FX Bank Preset: " + state.editBank->get_ProgramName (3));
    EXPECT_TRUE (items[2].isSeparator);
    EXPECT_EQ (items[3].text, "Send Automation parameters");

    // The host's program becomes the edit buffer.
    takeSentToSynth();
    // Choosing the host's preset loads slot 3's record into the edit buffer and sends it once.
    answerMenus ({ HubMenus::sendHostPresetId });
    press (*hub->appBar->sendButton);
    EXPECT_EQ (juce::Array<juce::uint16> (editBuffer()), state.editBank->getSlotRecord (3));
    EXPECT_EQ (countOfSize (takeSentToSynth(), 149), 1);
}

TEST_F (MainCompMenus, aProgramChosenOnTheLcdReachesTheSynthesizerOnceAndIsLoadedOnce)
{
    takeSentToSynth();
    takeCodes();

    // Id 1010 in the header menu selects program 10. The host's notification of that selection
    // must not trigger a second load.
    answerMenus ({ 1010 });
    hub->editorPanel->lcd->clickZone = LCD_Comp::headerZone;
    report (*hub->editorPanel->lcd);

    // The host records the selection; its notification selects nothing again.
    passAutomationToHost();

    const auto sent = takeSentToSynth();
    // Bank select MSB 0 and LSB 0, then program change 10, each sent exactly once.
    EXPECT_EQ (sent, (Bytes { { 0xB0, 0, 0 }, { 0xB0, 32, 0 }, { 0xC0, 10 } }));

    const auto loaded = MidiCntrState::updateCode (MidiCntrState::UPD_EDIT_BUFFER_LOADED);
    const auto codes = takeCodes();
    EXPECT_EQ (std::count (codes.begin(), codes.end(), loaded), 1);

    // The host records program 10 as 10 / 127 and bank 0 as 0.
    EXPECT_FLOAT_EQ (host.valuesOf (MidiCntrState::programHostParameter).back(), 10.0f / 127.0f);
    EXPECT_FLOAT_EQ (host.valuesOf (MidiCntrState::bankHostParameter).back(), 0.0f);
}

TEST_F (MainCompMenus, theLcdHeaderSelectsBanksAndProgramsAndItsBottomLineTheCategory)
{
    state.selectedBank.store (2);
    answerMenus ({ 1005 });
    hub->editorPanel->lcd->clickZone = LCD_Comp::headerZone;
    report (*hub->editorPanel->lcd);

    const auto& items = menusShown.back();
    // 7 bank rows, a separator and 128 programs. Bank C (index 2) is ticked because it is the
    // selected bank.
    ASSERT_EQ (items.size(), 7 + 1 + 128);
    EXPECT_EQ (items[2].text, "Program Bank C");
    EXPECT_TRUE (items[2].ticked);
    EXPECT_FALSE (items[1].ticked);
    // Program rows start at item 8, so item 13 is program 5 of bank C; id 1005 loads that slot.
    EXPECT_EQ (items[8 + 5].text, state.banks[2]->get_ProgramName (5));
    EXPECT_EQ (state.selectedBank.load(), 2);
    EXPECT_EQ (state.selectedProgram.load(), 5);
    EXPECT_EQ (juce::Array<juce::uint16> (editBuffer()), state.banks[2]->getSlotRecord (5));

    // Id 100004 selects bank 4 and keeps program 5.
    answerMenus ({ 100004 });
    report (*hub->editorPanel->lcd);
    EXPECT_EQ (state.selectedBank.load(), 4);
    EXPECT_EQ (state.selectedProgram.load(), 5);

    // The bottom line: the edit buffer's category, shown at once.
    answerMenus ({ 6 });
    hub->editorPanel->lcd->clickZone = LCD_Comp::bottomZone;
    report (*hub->editorPanel->lcd);
    EXPECT_EQ (editBuffer()[150] & 0xFF, 5);
    EXPECT_EQ (hub->editorPanel->lcd->bottomText, "Pads");

    // A dismissed menu changes nothing.
    report (*hub->editorPanel->lcd);
    EXPECT_EQ (editBuffer()[150] & 0xFF, 5);
}

TEST_F (MainCompMenus, theFileMenuLoadsAndSavesSinglePrograms)
{
    // Save: a 149-byte EditBufferDump under the program's name.
    setEditName ("Saved Program");
    const auto target = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hub-save.tqp");
    // The file starts out 42 bytes long; the saved size of 149 shows it is replaced rather than
    // partly overwritten.
    target.replaceWithData ("a much longer file that was here before it", 42);
    dialogAnswer = target;
    answerMenus ({ HubMenus::saveProgramId });
    press (*hub->appBar->fileButton);

    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_TRUE (dialogs.back().save);
    // The save dialog starts at the program's name plus ".tqp".
    EXPECT_EQ (dialogs.back().startingFile.getFileName(), "Saved Program.tqp");
    juce::MemoryBlock saved;
    target.loadFileAsData (saved);
    ASSERT_EQ (saved.getSize(), 149u);
    EXPECT_EQ ((uint8_t) saved[4], 0x02);

    // Load: it becomes the edit buffer and is sent to the synthesizer.
    setEditName ("Other");
    takeSentToSynth();
    answerMenus ({ HubMenus::loadSingleProgramId });
    press (*hub->appBar->fileButton);
    EXPECT_TRUE (hub->editorPanel->lcd->programName.startsWith ("Saved Program"));
    EXPECT_EQ (countOfSize (takeSentToSynth(), 149), 1);

    // A cancelled dialog changes nothing.
    dialogAnswer = juce::File();
    setEditName ("Kept");
    answerMenus ({ HubMenus::loadSingleProgramId });
    press (*hub->appBar->fileButton);
    EXPECT_TRUE (takeSentToSynth().empty());
    target.deleteFile();
}

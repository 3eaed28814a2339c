/*
 * Builds the write dialog: bank buttons, a category button, OK and Cancel, a program display and a
 * destination grid, all at fixed pixel positions over the panel skin. The dialog listens to the
 * bank buttons, the category button and the grid; a bank button repopulates the grid, the category
 * button is passed on as actionCode 200, and a grid broadcast copies the grid's selection to the
 * display. ChangeName opens a rename pop-up over the display whose OK and Cancel also come back
 * through changeListenerCallback, which writes the normalised name lines into the display before
 * closeRename removes the pop-up.
 */
#include "editor/WriteSnd.h"

#include "editor/BankCompLayout.h"
#include "engine/MidiCntrState.h"

WriteSnd::WriteSnd (int bank, int program, int category, const juce::String& name)
{
    setBufferedToImage (true);
    renameOpen = false;
    skin = ZelResor::getPicture (Artwork::bankPanelSkin);

    for (int k = 0; k < numBankButtons; ++k)
    {
        // k = 0 gives "BANK A", k = 7 gives "BANK H".
        const auto caption = "BANK " + juce::String::charToString ((juce::juce_wchar) ('A' + k));
        auto& button = bankButtons[(size_t) k];
        button = std::make_unique<ZelBut> (caption, k, ZelBut::bankButtonKind);
        // The buttons stack 32 pixels apart from y 111, so bank H would sit at y 335.
        button->InitializeMe (85, 111 + 32 * k, 70, 24, false);
        // Added hidden; visibility is decided per bank below.
        addChildComponent (*button);
        button->addChangeListener (this);

        // Bank H is no destination: the plug-in does not keep it.
        button->setVisible (MidiCntrState::isStoredBank (k));
    }

    categoryButton = std::make_unique<ZelBut> ("Category", 6, ZelBut::bankButtonKind);
    categoryButton->InitializeMe (85, 372, 70, 24, false);
    categoryButton->textColour = juce::Colour (0xfffde780);
    addAndMakeVisible (*categoryButton);
    categoryButton->addChangeListener (this);

    okButton = std::make_unique<ZelBut> ("OK", 1111, ZelBut::textButtonKind);
    okButton->InitializeMe (390, 20, 50, 18, false);
    addAndMakeVisible (*okButton);

    cancelButton = std::make_unique<ZelBut> ("Cancel", 1113, ZelBut::textButtonKind);
    cancelButton->InitializeMe (325, 20, 50, 18, false);
    addAndMakeVisible (*cancelButton);

    lcd = std::make_unique<LCD_Comp>();
    lcd->setBounds (146, 16, 110, 61);
    lcd->scale = 0.9f;
    lcd->repaint();
    addAndMakeVisible (*lcd);

    // The destination grid looks like the bank panel's.
    grid = std::make_unique<ZelGrid>();
    grid->setBounds (170, 106, 270, 288);
    grid->addChangeListener (this);
    grid->applyLook (BankPanelLayout::bankGrid);
    addAndMakeVisible (*grid);

    // Populate resets the selection and scroll position, so the selected row and the scroll must
    // be set after it, once rowCount is known.
    grid->Populate (ZelGrid::bankListing, bank);
    grid->selectedRow = program;
    grid->scrollToRow (program);

    // The display starts on the opening bank, program, category and name passed in.
    lcd->Set_LCD (bank, program, category, name, AutoBank::Category (category));

    setSize (500, 444);
}

WriteSnd::~WriteSnd()
{
    for (auto& button : bankButtons)
        button->removeChangeListener (this);

    categoryButton->removeChangeListener (this);
    grid->removeChangeListener (this);
    removeAllChildren();
}

juce::String WriteSnd::normalisedLine (const juce::String& line)
{
    // Truncates or pads to exactly nameLineLength characters; with a length of 12, "PIANO" gains 7
    // spaces and a 15-character line loses its last 3.
    return line.substring (0, nameLineLength).paddedRight (' ', nameLineLength);
}

void WriteSnd::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    bool claimed = false;

    // The claimed flag stops the loop at the first matching bank button and keeps the category and
    // grid branches from running for it.
    for (int k = 0; k < numBankButtons && ! claimed; ++k)
    {
        if (source == bankButtons[(size_t) k].get())
        {
            grid->Populate (ZelGrid::bankListing, k);
            claimed = true;
        }
    }

    if (! claimed && source == categoryButton.get())
    {
        // actionCode is set before broadcasting so the listener reads 200 at delivery.
        actionCode = categoryMenuRequested;
        sendChangeMessage();
    }
    else if (! claimed && source == grid.get())
    {
        // Any grid broadcast, whether a selection, a menu request or a double click, updates the
        // display's bank and program numbers.
        lcd->Set_Num (grid->selectedBank, grid->selectedProgram);
    }

    // Rename handling only applies while the pop-up exists.
    if (! renameOpen || renamePanel == nullptr)
        return;

    if (source == renamePanel->cancelButton.get())
    {
        closeRename();
    }
    else if (source == renamePanel->okButton.get())
    {
        // Both lines are normalised so the display's programName is always two full-length halves
        // joined.
        nameLine1 = normalisedLine (renamePanel->firstLine->getText());
        nameLine2 = normalisedLine (renamePanel->secondLine->getText());
        lcd->programName = nameLine1 + nameLine2;
        lcd->nameLines[0] = nameLine1;
        lcd->nameLines[1] = nameLine2;
        lcd->repaint();
        // Closed only after both lines are read, since closing deletes the pop-up and its text
        // fields.
        closeRename();
    }
}

void WriteSnd::ChangeName (juce::String name)
{
    // A name shorter than a line leaves nameLine2 empty; a 24-character name splits into two
    // 12-character halves when the length is 12.
    nameLine1 = name.substring (0, nameLineLength);
    nameLine2 = name.substring (nameLineLength, 2 * nameLineLength);

    // A second call replaces the open pop-up rather than stacking another.
    closeRename();
    renameOpen = true;

    // Placed over the display so the pop-up hides the name it edits.
    renamePanel = std::make_unique<RenameCnt> (nameLine1, nameLine2);
    renamePanel->setBounds (146, 16, 120, 62);
    addAndMakeVisible (*renamePanel);
    // Listening here routes the pop-up's OK and Cancel back to changeListenerCallback.
    renamePanel->okButton->addChangeListener (this);
    renamePanel->cancelButton->addChangeListener (this);
}

void WriteSnd::closeRename()
{
    // Cleared first so the flag is false even when no pop-up exists.
    renameOpen = false;

    if (renamePanel == nullptr)
        return;

    // The dialog is the pop-up's buttons' only listener, so the button whose
    // message is being delivered may be deleted from within that delivery.
    renamePanel->setVisible (false);
    renamePanel->okButton->removeChangeListener (this);
    renamePanel->cancelButton->removeChangeListener (this);
    // Detached from the dialog before the unique_ptr deletes it.
    removeChildComponent (renamePanel.get());
    renamePanel.reset();
}

void WriteSnd::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x66000000));

    g.setColour (juce::Colours::black);
    // The whole skin is drawn first; the next two calls copy strips of it to other places, the
    // first stretching a 30-pixel-high band to 40.
    g.drawImage (skin, 0, 0, 500, 444, 0, 0, 500, 444);
    g.drawImage (skin, 46, 40, 430, 40, 46, 15, 430, 30);
    g.drawImage (skin, 40, 76, 440, 40, 40, 40, 440, 40);

    g.setColour (juce::Colour (0xfff0e8e8));
    g.setFont (juce::Font ("Arial", 13.0f, juce::Font::bold));
    g.drawText ("Destination:", 60, 16, 100, 20, juce::Justification::topLeft, true);
    g.drawText ("Name:", 60, 40, 100, 20, juce::Justification::topLeft, true);
    g.drawText ("Category:", 60, 63, 100, 20, juce::Justification::topLeft, true);
}

/*
 * Builds the library pane's children and turns clicks on its three visible tabs and its switch
 * into a bankPanelCode in panelCode, then broadcasts. The constructor listens to every slot
 * button, the grid and "OK" as well, but changeListenerCallback turns only the tabs and the switch
 * into codes, so the other senders return without a broadcast.
 */
#include "editor/LibComp.h"

#include "editor/BankComp.h"

LibComp::LibComp()
{
    namespace L = BankPanelLayout;
    using L::place;

    skin = ZelResor::getPicture (Artwork::bankPanelSkin);
    setOpaque (true);
    setBufferedToImage (true);

    for (int k = 0; k < numSlotButtons; ++k)
    {
        // Every slot button takes bank button 0's box (85, 75, 70 x 24), so all 32 sit at the same
        // place.
        auto* button = slotButtons.add (new ZelBut ({}, 0, ZelBut::bankButtonKind));
        place (*button, L::bankButton (0));
        addAndMakeVisible (button);
        button->addChangeListener (this);
    }

    // The tabs sit where the bank panel's tabs sit and report to this pane.
    for (auto [tab, box] : { std::pair (&fileTab, L::fileTab), std::pair (&midiTab, L::midiTab),
                             std::pair (&presetsTab, L::presetsTab), std::pair (&libraryTab, L::libraryTab) })
    {
        place (*tab, box);
        addAndMakeVisible (tab);
        tab->addChangeListener (this);
    }

    libraryTab.setVisible (false);

    useLoadedDataLed.caption = L::ledCaption;
    useLoadedDataLed.textColour = juce::Colour (L::ledTextColour);
    useLoadedDataLed.fontSize = L::ledFontSize;
    // The switch's box is the library's own, two pixels right of the bank panel's LED.
    place (useLoadedDataLed, L::libraryLed);
    addAndMakeVisible (useLoadedDataLed);
    useLoadedDataLed.addChangeListener (this);

    // The grid takes the library's colours over the bank grid's sizes.
    grid.applyLook (L::libraryGrid);
    place (grid, L::grid);
    addAndMakeVisible (grid);
    grid.addChangeListener (this);

    place (okButton, L::okButton);
    addAndMakeVisible (okButton);
    okButton.addChangeListener (this);

    setSize (L::panelWidth, L::panelHeight);
}

LibComp::~LibComp() = default;

void LibComp::changeListenerCallback (juce::ChangeBroadcaster* sender)
{
    int code = 0;

    if (sender == &fileTab)
        code = BankComp::fileMenuRequested;
    else if (sender == &midiTab)
        code = BankComp::midiMenuRequested;
    else if (sender == &presetsTab)
        code = BankComp::presetsMenuRequested;
    else if (sender == &useLoadedDataLed)
        code = BankComp::useLoadedDataChanged;
    else
        return;

    // Reached only for the four senders above, each with its own code.
    panelCode = code;
    sendChangeMessage();
}

void LibComp::paint (juce::Graphics& g)
{
    BankPanelLayout::paintSkin (g, skin);
}

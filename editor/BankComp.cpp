#include "editor/BankComp.h"

BankComp::BankComp()
{
    namespace L = BankPanelLayout;
    using L::place;

    skin = ZelResor::getPicture (Artwork::bankPanelSkin);
    setOpaque (true);
    setBufferedToImage (true);

    // The children in the order the panel stacks them.
    place (useLoadedDataLed, L::useLoadedDataLed);
    useLoadedDataLed.textColour = juce::Colour (L::ledTextColour);
    useLoadedDataLed.fontSize = L::ledFontSize;
    useLoadedDataLed.setTooltip ("Selected presets will be automatically sent to Talisar");
    useLoadedDataLed.toggleState = false;
    addAndMakeVisible (useLoadedDataLed);

    for (int k = 0; k < L::numBankButtons; ++k)
    {
        auto* button = bankButtons.add (new ZelBut ("BANK " + juce::String::charToString ((juce::juce_wchar) ('A' + k)),
                                                    k, ZelBut::bankButtonKind));
        place (*button, L::bankButton (k));
        addChildComponent (button);
        button->setVisible (k < L::numShownBankButtons);
    }

    place (categoryButton, L::categoryButton);
    addAndMakeVisible (categoryButton);

    for (auto [tab, box] : { std::pair (&fileTab, L::fileTab), std::pair (&midiTab, L::midiTab),
                             std::pair (&presetsTab, L::presetsTab), std::pair (&libraryTab, L::libraryTab) })
    {
        place (*tab, box);
        addAndMakeVisible (tab);
    }

    libraryTab.setVisible (false);

    place (okButton, L::okButton);
    addAndMakeVisible (okButton);

    grid.applyLook (L::bankGrid);
    place (grid, L::grid);
    addAndMakeVisible (grid);

    library.setBounds (0, 0, L::panelWidth, L::panelHeight);
    addChildComponent (library);

    for (auto* button : bankButtons)
        button->addChangeListener (this);

    // The grid, "OK" and the library are the hub's alone: a report of the
    // grid may open a menu, and the host may close the window (this panel
    // with it) while the menu is open, so no second listener may be waiting
    // on the same broadcaster for its turn.
    for (juce::ChangeBroadcaster* child : std::initializer_list<juce::ChangeBroadcaster*> {
             &useLoadedDataLed, &categoryButton, &fileTab, &midiTab, &presetsTab, &libraryTab })
        child->addChangeListener (this);

    setSize (L::panelWidth, L::panelHeight);
}

BankComp::~BankComp() = default;

void BankComp::changeListenerCallback (juce::ChangeBroadcaster* sender)
{
    // The sender is compared as a broadcaster: most senders are no button,
    // so it is never cast down to one.
    const auto isSender = [sender] (ZelBut* button) { return static_cast<juce::ChangeBroadcaster*> (button) == sender; };

    if (const auto found = std::find_if (bankButtons.begin(), bankButtons.end(), isSender); found != bankButtons.end())
    {
        const int k = (int) std::distance (bankButtons.begin(), found);
        listMode = bankListing;
        listBank = k;
        report (listRequested);
    }
    else if (sender == &categoryButton)
    {
        listMode = categoryListing;
        listBank = 0;
        report (listRequested);
    }
    else if (sender == &fileTab)
    {
        report (fileMenuRequested);
    }
    else if (sender == &midiTab)
    {
        report (midiMenuRequested);
    }
    else if (sender == &presetsTab)
    {
        report (presetsMenuRequested);
    }
    else if (sender == &useLoadedDataLed)
    {
        report (useLoadedDataChanged);
    }
    else if (sender == &libraryTab)
    {
        library.setBounds (0, 0, getWidth(), getHeight());
        library.setVisible (true);
    }

}

void BankComp::report (int code)
{
    panelCode = code;
    sendChangeMessage();
}

void BankComp::paint (juce::Graphics& g)
{
    BankPanelLayout::paintSkin (g, skin);
}

/*
 * Shows a modal-looking overlay that darkens the whole window and centres a 500 x 200 box asking
 * which host program slot to update, with a label naming the offered slot and OK and CANCEL
 * buttons. The constructor builds the children, sizes the overlay and places them through resized,
 * which derives the box origin that paint also uses, so the drawn box and the children stay
 * aligned. ShowProgram retargets the offered slot in place. holdOpenFlag and releaseOpenFlag
 * manage a borrowed atomic flag that the destructor clears if it is still held.
 */
#include "editor/UpdHostCont.h"

#include "data/AutoBank.h"

UpdHostCont::UpdHostCont (int width, int height, int program, const AutoBank& hostPrograms)
{
    hostProgram = program;

    // The label starts on the offered slot, e.g. program 12 reads "12: " followed by that slot's
    // name.
    programLabel = std::make_unique<juce::Label> (juce::String(), labelTextFor (program, hostPrograms));
    programLabel->setFont (juce::Font ("Arial", 18.0f, juce::Font::plain));
    programLabel->setJustificationType (juce::Justification::centred);
    programLabel->setEditable (false, false, false);
    programLabel->setColour (juce::Label::textColourId, juce::Colour (0xfffcf5f5));
    programLabel->setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    programLabel->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0x00000000));
    addAndMakeVisible (*programLabel);

    // Both buttons carry the same id, so a listener can only tell them apart by comparing the
    // sender pointer.
    okButton = std::make_unique<ZelBut> ("OK", dialogButtonId, ZelBut::textButtonKind);
    // The position given here is overwritten by resized; only the 60 x 24 size matters.
    okButton->InitializeMe (0, 0, 60, 24, false);
    addAndMakeVisible (*okButton);

    cancelButton = std::make_unique<ZelBut> ("CANCEL", dialogButtonId, ZelBut::textButtonKind);
    cancelButton->InitializeMe (0, 0, 60, 24, false);
    addAndMakeVisible (*cancelButton);

    setBounds (0, 0, width, height);
    // Called explicitly so the children are placed from the box origin even if setBounds did not
    // trigger a resize.
    resized();
}

UpdHostCont::~UpdHostCont()
{
    // Clears a still-held flag so the processor never keeps seeing the dialog as open after it is
    // gone.
    releaseOpenFlag();
    removeAllChildren();
}

void UpdHostCont::holdOpenFlag (std::atomic<bool>& flag) noexcept
{
    // Only the pointer is kept, so the flag must outlive the dialog or be released before it.
    openFlag = &flag;
    flag.store (true);
}

void UpdHostCont::releaseOpenFlag() noexcept
{
    if (openFlag != nullptr)
        openFlag->store (false);

    // Nulling makes a second release, or the destructor after a release, do nothing.
    openFlag = nullptr;
}

juce::String UpdHostCont::labelTextFor (int program, const AutoBank& hostPrograms)
{
    return juce::String (program) + ": " + hostPrograms.get_ProgramName (program);
}

void UpdHostCont::ShowProgram (int program, const AutoBank& hostPrograms)
{
    hostProgram = program;
    // No notification is sent, so changing the slot never looks like a user edit to label
    // listeners.
    programLabel->setText (labelTextFor (program, hostPrograms), juce::dontSendNotification);
}

void UpdHostCont::resized()
{
    // Centres the box, e.g. a 900 x 600 window gives boxX 200 and boxY 200; paint reads the same
    // two fields.
    boxX = (getWidth() - boxWidth) / 2;
    boxY = (getHeight() - boxHeight) / 2;

    programLabel->setBounds (boxX, boxY + 50, boxWidth, 24);
    // OK sits right of CANCEL; both end at box y 188, inside the 200-pixel box.
    okButton->setBounds (boxX + 368, boxY + 164, 60, 24);
    cancelButton->setBounds (boxX + 280, boxY + 164, 60, 24);
}

void UpdHostCont::paint (juce::Graphics& g)
{
    const auto box = juce::Rectangle<int> (boxX, boxY, boxWidth, boxHeight).toFloat();

    g.fillAll (juce::Colour (0x55000000));

    g.setColour (juce::Colour (0x56000000));
    // The shadow is offset by 10 pixels and drawn first, so the opaque box covers all but its
    // lower-right edge.
    g.fillRoundedRectangle (box.translated (10.0f, 10.0f), 10.0f);
    g.setColour (juce::Colour (0xff000000));
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (juce::Colour (0xff777777));
    g.drawRoundedRectangle (box, 10.0f, 2.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 18.0f, juce::Font::plain));
    g.drawText ("Current Host FX program:", boxX, boxY + 15, boxWidth, 24, juce::Justification::centred, true);
    g.drawText ("Select the Host FX Program slot to be updated!", boxX, boxY + 85, boxWidth, 24,
                juce::Justification::centred, true);
}

#include "editor/ProgBar.h"

ProgBar::ProgBar (int width, int height)
{
    track = new juce::TextButton();
    ownedChildren.add (track);
    track->setButtonText ({});
    track->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff767681));
    track->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff9b9ba6));
    addAndMakeVisible (track);

    // Square at its growing end, so the bar's front is a straight edge.
    fill = new juce::TextButton();
    ownedChildren.add (fill);
    fill->setButtonText ({});
    fill->setConnectedEdges (juce::Button::ConnectedOnRight);
    fill->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff37a6c8));
    fill->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff113f48));
    addAndMakeVisible (fill);

    label = new juce::Label ("-", "-");
    ownedChildren.add (label);
    label->setFont (juce::Font ("Arial", 18.0f, juce::Font::bold));
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (0xfffcf5f5));
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (label);

    cancelButton = new ZelBut ("CANCEL", 1113, ZelBut::textButtonKind);
    ownedChildren.add (cancelButton);
    cancelButton->InitializeMe (0, 0, 60, 24, false);
    addAndMakeVisible (cancelButton);

    // Its size lays the parts out (resized).
    setBounds (0, 0, width, height);
}

ProgBar::~ProgBar() = default;

void ProgBar::SetProgress (int v, const juce::String& text)
{
    value = juce::jlimit (minimum, maximum, v);
    label->setText (text, juce::dontSendNotification);
    fill->setBounds (boxX, boxY, value * pixelsPerStep, trackHeight);
}

void ProgBar::resized()
{
    // The box stays in the middle of whatever the overlay covers; the label
    // sits right of the bar, partly outside the box, and CANCEL just below it.
    boxX = (getWidth() - boxWidth) / 2;
    boxY = (getHeight() - boxHeight) / 2;
    track->setBounds (boxX, boxY, trackWidth, trackHeight);
    fill->setBounds (boxX, boxY, value * pixelsPerStep, trackHeight);
    label->setBounds (boxX + 392, boxY, 88, trackHeight);
    cancelButton->setTopLeftPosition (boxX + 319, boxY + boxHeight);
}

void ProgBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x55000000));
    g.setColour (juce::Colour (0xff050606));
    g.fillRoundedRectangle ((float) track->getX(), (float) track->getY(), (float) trackWidth, (float) trackHeight, 10.0f);
}

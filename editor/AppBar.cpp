/*
 * Builds the top bar's children from the children table, hides and shows them as the pointer
 * crosses the bar, and turns drags and timer ticks into broadcasts. The constructor walks children
 * in order, making a ZelLabel for the label entry and a ZelBut for every other entry, and stores
 * each button through buttonFields at the same index; ownedChildren deletes them all with the bar.
 * Each broadcast first writes changeCode, so a listener reads the code when the message is
 * delivered.
 */
#include "editor/AppBar.h"

#include "controls/PixelPictures.h"

namespace
{
    // The field each button of AppBar::children goes into, in the same order.
    ZelBut* AppBar::* const buttonFields[] = {
        &AppBar::lockLed, &AppBar::bankButton, &AppBar::fileButton, &AppBar::editButton, &AppBar::midiButton,
        &AppBar::prefButton, &AppBar::hostButton, &AppBar::sendButton, &AppBar::recvButton,
        &AppBar::advancedButton, &AppBar::writeButton, &AppBar::aboutButton,
    };

    // The assert checks counts only: the label entry is skipped by continue and has no field, so
    // indices line up only while the label stays the last entry of children.
    static_assert (std::size (buttonFields) + 1 == std::size (AppBar::children), "one field per button, then the label");
}

AppBar::AppBar()
{
    barImage = ZelResor::getPicture (Artwork::topBar);

    for (size_t i = 0; i < std::size (children); ++i)
    {
        const auto& entry = children[i];

        // The label is built here rather than from a button kind, and it takes no buttonFields
        // slot.
        if (entry.buttonKind == channelLabelKind)
        {
            auto* label = new ZelLabel();
            ownedChildren.add (label);
            label->frameMode = 2;
            label->fillColour = juce::Colour (0xff000000);
            label->borderColour = juce::Colour (0xff9f9f9f);
            label->fontName = "Arial";
            label->fontHeight = 12.0f;
            label->textColour = juce::Colour (0xffffffff);
            label->justification = juce::Justification::centred;
            label->fontStyle = 0;
            label->setTooltip (entry.tooltip);
            label->setBounds (entry.x, entry.y, entry.w, entry.h);
            addAndMakeVisible (label);
            channelLabel = label;
            continue;
        }

        // The bar owns every child through ownedChildren; the fields below are plain pointers into
        // it.
        auto* button = new ZelBut (entry.caption, entry.buttonId, entry.buttonKind);
        ownedChildren.add (button);
        button->InitializeMe (entry.x, entry.y, entry.w, entry.h, false);

        // A captionColour of 0 leaves the colour the button's kind gave it.
        if (entry.captionColour != 0)
            button->textColour = juce::Colour (entry.captionColour);

        if (*entry.tooltip != 0)
            button->setTooltip (entry.tooltip);

        addAndMakeVisible (button);
        // Member pointer for entry i, e.g. entry 1 ("BANK") is stored in bankButton.
        this->*buttonFields[i] = button;
    }

    // The LED starts on, matching locked, which also starts true.
    lockLed->toggleState = true;
    // showButtons makes PREF visible again later, but its zero size keeps it unseen.
    prefButton->setVisible (false);

    setSize (1024, barHeight);
}

AppBar::~AppBar()
{
    stopTimer();
}

// The lock LED is not in this list, so it never hides.
juce::Array<juce::Component*> AppBar::hidingChildren() const
{
    return { bankButton, fileButton, editButton, midiButton, prefButton, aboutButton, recvButton,
             sendButton, advancedButton, writeButton, hostButton, channelLabel };
}

void AppBar::SetStatusText (const juce::String& text)
{
    statusText = text;
    // Only the status box is repainted, not the whole bar.
    repaint (statusBox());
}

//==============================================================================
void AppBar::mouseEnter (const juce::MouseEvent&)
{
    showButtons();
}

void AppBar::showButtons()
{
    // PREF has no size, so showing it shows nothing.
    for (auto* child : hidingChildren())
        child->setVisible (true);
}

void AppBar::mouseExit (const juce::MouseEvent& e)
{
    pointerLeftAt (e.y);
}

void AppBar::pointerLeftAt (int y)
{
    // Leaving through the top or a side, or onto a button, keeps the buttons.
    if (locked || y <= getHeight() - 4)
        return;

    // With the bar 23 pixels high, leaving at y 20 or more while unlocked hides the buttons;
    // leaving at y 10, onto a button, keeps them.
    for (auto* child : hidingChildren())
        child->setVisible (false);
}

void AppBar::mouseDown (const juce::MouseEvent& e)
{
    lastPointer = e.getPosition();
}

void AppBar::mouseDrag (const juce::MouseEvent& e)
{
    lastPointer = e.getPosition();
    // The code is written before the broadcast so a listener reads 123 for this drag.
    changeCode = dragged;
    sendChangeMessage();
}

void AppBar::timerCallback()
{
    // Every tick writes the same code, so ticks merged into one message lose nothing.
    changeCode = timerTick;
    sendChangeMessage();
}

//==============================================================================
void AppBar::paint (juce::Graphics& g)
{
    // The fill covers any width the artwork does not reach.
    g.fillAll (juce::Colour (0xff18191d));
    PixelPictures::draw (g, barImage, { 0, 0, imageWidth, barHeight }, { 0, 0, imageWidth, barHeight });

    if (getWidth() > imageWidth)
        PixelPictures::draw (g, barImage, { imageRepeatX, 0, imageWidth, barHeight }, { 0, 0, imageWidth, barHeight });

    if (statusText.isNotEmpty())
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", (float) statusFontSize, juce::Font::plain));
        // The status is drawn without ellipses, left-aligned and vertically centred in its
        // 300-pixel box.
        g.drawText (statusText, statusBox(), juce::Justification::centredLeft, false);
    }
}

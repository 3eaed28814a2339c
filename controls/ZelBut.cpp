/*
 * A button whose kind, set at construction, decides the rest: InitializeMe loads that kind's
 * pictures, colours and font size, and for kind 140 a framework text button as its child. Kinds 7,
 * 8 and 90 act in mouseDown, kind 140 reports through the child's click, and paint draws only the
 * kinds it has a case for. Every report is a bare change broadcast.
 */
#include "controls/ZelBut.h"

#include "controls/PixelPictures.h"

ZelBut::ZelBut (juce::String newCaption, int newButtonId, int newButtonKind)
    : caption (newCaption), buttonId (newButtonId), buttonKind (newButtonKind)
{
}

ZelBut::~ZelBut()
{
    // Detaches this button as the child's listener before the members are destroyed.
    if (childButton != nullptr)
        childButton->removeListener (this);
}

void ZelBut::InitializeMe (int x, int y, int w, int h, bool)
{
    // Kinds without a case here only get their bounds.
    switch (buttonKind)
    {
        case bankButtonKind:
            stripImage = resources->bankButton;
            fontSize = 12.0f;
            textColour = juce::Colour (0xffffffff);
            break;

        case ledSwitchKind:
            // Colour and font size are left to the owner, which sets both.
            ledImages = resources->ledStrip;
            break;

        case boxKind:
            textColour = juce::Colour (0xffffffff);
            break;

        case textButtonKind:
            textColour = juce::Colour (0xff000000);
            fontSize = 13.0f;
            // Only kind 140 creates a child; for the others childButton stays null, which the
            // destructor and buttonClicked check.
            childButton = std::make_unique<juce::TextButton>();
            // The child carries no text: the caption is drawn in paintOverChildren so it lies over
            // the child's body.
            childButton->setButtonText ({});
            childButton->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
            // The child fills the button as it is sized now; the empty resized() does not follow
            // later size changes.
            childButton->setBounds (0, 0, w, h);
            childButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
            childButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff505050));
            childButton->addListener (this);
            addAndMakeVisible (*childButton);
            break;

        default:
            break;
    }

    setBounds (x, y, w, h);
}

void ZelBut::mouseDown (const juce::MouseEvent&)
{
    switch (buttonKind)
    {
        // Both broadcasts are asynchronous and merge when the owner has not been called back
        // between them, so the owner usually gets one callback and reads the flipped state.
        case ledSwitchKind:
            toggleState = ! toggleState;
            sendChangeMessage();
            repaint();
            pressed = true;
            sendChangeMessage();
            repaint();
            break;

        case bankButtonKind:
        case boxKind:
            pressed = true;
            sendChangeMessage();
            repaint();
            break;

        default:
            break;
    }
}

void ZelBut::mouseUp (const juce::MouseEvent&)
{
    // Kind 140's presses belong to the child, so its pressed flag is left alone.
    if (buttonKind == textButtonKind)
        return;

    pressed = false;
    repaint();
}

void ZelBut::buttonClicked (juce::Button* button)
{
    // Clicks from any other button this listens to are ignored.
    if (button == childButton.get())
        sendChangeMessage();
}

void ZelBut::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setFont (juce::Font ("Arial", fontSize, juce::Font::plain));

    switch (buttonKind)
    {
        case bankButtonKind:
            // The strip holds the up frame at x 0 and the down frame at x 72; a pressed caption
            // moves one pixel right and down with it.
            PixelPictures::draw (g, stripImage, { 0, 0, w, h }, { pressed ? 72 : 0, 0, 71, 24 });
            g.setColour (textColour);

            if (pressed)
                g.drawText (caption, 1, 1, w, h, juce::Justification::centred, false);
            else
                g.drawText (caption, 0, 0, w, h, juce::Justification::centred, false);
            break;

        case ledSwitchKind:
            // The 9-pixel LED is centred vertically: for h 18 it starts at y 4.
            PixelPictures::draw (g, ledImages, { 0, (h - 9) / 2, 14, 9 }, { toggleState ? 15 : 0, 0, 14, 9 });

            if (caption.isNotEmpty())
            {
                g.setColour (textColour);
                // The caption box is 5 pixels above the LED's top: for h 18 it starts at y -1.
                g.drawText (caption, 22, (h - 9) / 2 - 5, 140, 18, juce::Justification (33), true);
            }
            break;

        case boxKind:
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colour (0xff9f9f9f));
            g.drawRect (0, 0, w, h, 1);
            g.setColour (textColour);
            // The box kind always uses 12 points, overriding the fontSize set above.
            g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
            g.drawText (caption, 0, 0, w, h, juce::Justification::centred, false);
            break;

        default:
            break;
    }
}

void ZelBut::paintOverChildren (juce::Graphics& g)
{
    // Only kind 140 needs the caption drawn after its child; the others drew it in paint.
    if (buttonKind != textButtonKind)
        return;

    g.setColour (textColour);
    g.setFont (juce::Font ("Arial", fontSize, juce::Font::plain));
    g.drawText (caption, 0, 0, getWidth(), getHeight(), juce::Justification::centred, false);
}

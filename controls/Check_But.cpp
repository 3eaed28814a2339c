/*
 * A picture check box that flips on press rather than release: mouseDown toggles checked, shows
 * the pressed picture and broadcasts, mouseUp brings back the plain picture, and paint chooses the
 * picture by pressed first, then checked.
 */
#include "controls/Check_But.h"

#if ! QUILLO_CONTROL_BUILD

Check_But::Check_But()
{
    images[0] = ZelResor::getPicture (Artwork::checkBoxChecked);
    images[1] = ZelResor::getPicture (Artwork::checkBoxUnchecked);
    images[2] = ZelResor::getPicture (Artwork::checkBoxPressed);
    setSize (30, 30);
}

void Check_But::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    checked = ! checked;
    repaint();
    // Sent after the toggle, so a listener that reads checked sees the new value.
    sendChangeMessage();
}

void Check_But::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void Check_But::paint (juce::Graphics& g)
{
    if (showCaption)
    {
        g.setColour (textColour);
        g.setFont (juce::Font ("Arial", fontSize, juce::Font::plain));
        g.drawText (caption, 30, 0, 300, 15, juce::Justification (33), true);
    }

    const auto& picture = pressed ? images[2] : (checked ? images[0] : images[1]);
    g.drawImage (picture, 2, 2, 20, 11, 0, 0, 20, 11);
}

#endif

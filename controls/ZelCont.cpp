/*
 * A control that shows one parameter as a knob, rotary, switch, step button, value box or plain
 * box. The mouse never sets its value: each press, drag, wheel turn or release stores a
 * pendingValue and a changeCode and broadcasts, and the owner answers through ValueChanged, which
 * clamps, stores currentValue, picks the frame and text, and repaints. InitializeMe must run
 * first, as it sets the type, bounds and pictures. A drag gesture opens with gestureStart at the
 * press and closes with gestureEnd from a 100 ms timer after the release.
 */
#include "controls/ZelCont.h"

#include "controls/ControlFormulas.h"
#include "controls/PixelPictures.h"

using namespace ControlFormulas;

ZelCont::ZelCont() = default;

// currentValue restarts at 0, so a first ValueChanged with 0 returns early and leaves the text
// empty until a different value arrives.
void ZelCont::InitializeMe (int id, juce::String newName, int newControlType, int newDisplayCode)
{
    paramId = id;
    name = newName;
    controlType = newControlType;
    displayCode = newDisplayCode;
    frameIndex = 0;
    currentValue = 0;

    // Bounds come from baseBounds truncated to whole pixels; baseBounds must be set before this
    // call.
    setBounds ((int) baseBounds.getX(), (int) baseBounds.getY(),
               (int) baseBounds.getWidth(), (int) baseBounds.getHeight());

    // A type without a case here keeps whatever pictures it already had.
    switch (controlType)
    {
        case bigKnob:
        case smallKnob:             filmstrip = resources->knobStrip; break;
        case rotary:                filmstrip = resources->rotaryStrip; break;
        case redHorizontalSwitch:   filmstrip = resources->switchRedHorizontal; break;
        case redVerticalSwitch:     filmstrip = resources->switchRedVertical; break;
        case blueHorizontalSwitch:  filmstrip = resources->switchBlueHorizontal; break;
        case whiteHorizontalSwitch: filmstrip = resources->switchWhiteHorizontal; break;
        case stepButton:            filmstrip = resources->stepButton; break;
        case valueBox:
            boxImages[0] = resources->valueBoxBody;
            boxImages[1] = resources->valueBoxCap;
            break;
        default: break;
    }
}

void ZelCont::ValueChanged (int value, juce::String newText)
{
    // Clamping comes before the comparison: with maxValue 127 and currentValue 127, a request for
    // 200 changes nothing.
    value = clampValue (value, minValue, maxValue);

    // An unchanged value keeps its old text: owners set currentValue to -1
    // first when they need a new text for the same value.
    if (value == currentValue)
        return;

    currentValue = value;

    switch (controlType)
    {
        case bigKnob:
        case smallKnob:
            // The knob's frame depends on the value's offset from minValue over valueRange.
            frameIndex = knobFrame (value, minValue, valueRange);
            break;

        case rotary:
            frameIndex = rotaryFrame (value, minValue, maxValue, valueRange);
            break;

        case redHorizontalSwitch:
        case redVerticalSwitch:
        case blueHorizontalSwitch:
        case whiteHorizontalSwitch:
        case stepButton:
        case plainBox:
            // These types use the value itself as the frame: 0 shows the first frame, 1 the
            // second.
            frameIndex = value;
            break;

        default:
            break;
    }

    // The text is replaced only together with a changed value.
    text = newText;
    repaint();
}

bool ZelCont::takesDrag() const
{
    // The types that set their value by dragging, and so report a gesture.
    return controlType == bigKnob || controlType == smallKnob || controlType == rotary || controlType == plainBox;
}

void ZelCont::mouseDown (const juce::MouseEvent& e)
{
    const int x = e.getPosition().x;
    const int y = e.getPosition().y;
    mouseDownPos = { y, x };
    // Cleared at every press; a value box sets it again only when the press lands on its title.
    pressed = false;

    // A press soon after a release continues the gesture: the late report
    // of that release would end it under the hand.
    stopTimer();

    if (takesDrag())
    {
        dragging = true;
        // A drag measures from the value at the press, not from the last requested value.
        dragStartValue = currentValue;
        changeCode = gestureStart;
        // The gesture starts at the press, even if no drag follows.
        sendChangeMessage();
    }
    else if (controlType == valueBox)
    {
        if (isValueBoxTitle (y, scale))
            pressed = true;
    }
    else if (controlType >= redHorizontalSwitch && controlType <= whiteHorizontalSwitch)
    {
        // Any non-zero value asks for 0, and 0 asks for 1.
        pendingValue = currentValue == 0 ? 1 : 0;
        changeCode = switchToggle;
        sendChangeMessage();
    }
    else if (controlType == stepButton)
    {
        // When stepValue returns the current value, nothing is sent, but the down frame still
        // shows.
        pendingValue = stepValue (currentValue, minValue, maxValue);

        if (pendingValue != currentValue)
        {
            changeCode = valueRequest;
            sendChangeMessage();
        }

        // The down frame shows for every press, whether or not it asked for a value.
        pressed = true;
        repaint();
    }
}

void ZelCont::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || ! takesDrag())
        return;

    const int v = dragValue (mouseDownPos.x, mouseDownPos.y, e.getPosition().x, e.getPosition().y,
                             dragStartValue, minValue, maxValue);
    // pendingValue is updated even when the drag lands back on the current value; the broadcast
    // comes only on a difference.
    pendingValue = v;

    if (v != currentValue)
    {
        // A press the owner has not read yet is read first: stored over, it
        // would be lost, and the owner would not know the control is held.
        if (changeCode == gestureStart)
            dispatchPendingMessages();

        // Broadcasts merge until the owner is called back, so it sees only the last changeCode and
        // pendingValue stored before then.
        changeCode = valueRequest;
        sendChangeMessage();
    }
}

void ZelCont::mouseUp (const juce::MouseEvent& e)
{
    // The step button's down frame lasts only while the mouse is held.
    if (controlType == stepButton)
    {
        pressed = false;
        repaint();
    }

    // The menu opens only when both the press and the release land on the value box's title.
    if (controlType == valueBox && pressed && isValueBoxTitle (e.getPosition().y, scale))
    {
        changeCode = valueBoxMenu;
        sendChangeMessage();
    }

    dragging = false;
    pressed = false;

    // The gesture ends a moment after the release, so a host records the
    // last value of a drag inside the gesture. A value box has no gesture.
    if (controlType != valueBox)
        startTimer (100);
}

void ZelCont::timerCallback()
{
    // One-shot: the timer gives a single gestureEnd per release.
    stopTimer();
    changeCode = gestureEnd;
    sendChangeMessage();
}

void ZelCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A purely horizontal wheel turn does nothing.
    if (wheel.deltaY == 0.0f)
        return;

    pendingValue = wheelValue (currentValue, wheel.deltaY, minValue, maxValue);

    if (pendingValue != currentValue)
    {
        // A wheel step is sent only when it would change the value, so turns at a limit stay
        // silent.
        changeCode = wheelStep;
        sendChangeMessage();
    }
}

juce::Font ZelCont::scaledFont (float height) const
{
    // The font height is scaled with the rest of the control.
    return juce::Font ("Arial", (float) scaled (height, scale), juce::Font::plain);
}

juce::Rectangle<int> ZelCont::scaledRect (int x, int y, int w, int h) const
{
    // Each coordinate is scaled on its own, so a rectangle keeps its proportions at any scale.
    return { scaled (x, scale), scaled (y, scale), scaled (w, scale), scaled (h, scale) };
}

void ZelCont::paintSwitchStrip (juce::Graphics& g, int x, int y, int frameWidth, int frameHeight,
                                int drawWidth, int drawHeight)
{
    const auto area = scaledRect (x, y, drawWidth, drawHeight);
    // Frame n starts at frameWidth x n in the strip: frame 1 of a 100-wide strip starts at x 100,
    // drawn into a 50 x 25 area at scale 1.
    PixelPictures::draw (g, filmstrip, area, { frameWidth * frameIndex, 0, frameWidth, frameHeight });
}

void ZelCont::paint (juce::Graphics& g)
{
    // Layout is in the unscaled size; scaledRect converts each rectangle when it is drawn.
    const int w = baseSize.width;
    const int h = baseSize.height;

    switch (controlType)
    {
        case bigKnob:
        case smallKnob:
        {
            // A big knob draws the 56 x 56 frame at 66 pixels, a small one at 44.
            const int side = controlType == bigKnob ? 66 : 44;
            // A big knob's text box runs past its bottom edge; one pixel
            // higher, the digits end inside the knob's own rectangle.
            const int textTop = controlType == bigKnob ? 29 : 22;
            PixelPictures::draw (g, filmstrip, { 0, 0, scaled (side, scale), scaled (side, scale) },
                                 { Artwork::knobStrip.frameStride * frameIndex, 0, 56, 56 });
            g.setColour (juce::Colours::white);
            g.setFont (scaledFont (11.0f));
            g.drawText (text, scaledRect (0, textTop, w, h), juce::Justification::centred, false);
            break;
        }

        case rotary:
            PixelPictures::draw (g, filmstrip, { 0, 0, scaled (60, scale), scaled (60, scale) },
                                 { Artwork::rotaryStrip.frameStride * frameIndex, 0, 60, 60 });
            break;

        case valueBox:
        {
            const auto body = scaledRect (0, 0, 200, 18);
            PixelPictures::draw (g, boxImages[0], body);
            // The cap sits at the right edge of the unscaled width, 14 pixels wide.
            const auto cap = scaledRect (w - 14, 0, 14, 18);
            PixelPictures::draw (g, boxImages[1], cap);
            g.setColour (juce::Colour (0xfff59b58));
            g.setFont (scaledFont (13.0f));
            g.drawText (text, scaledRect (8, 0, w, h), juce::Justification (1), false);
            break;
        }

        case redHorizontalSwitch:
            // The switch is centred horizontally: for w 80 it starts at x 15.
            paintSwitchStrip (g, (w - 50) / 2, 0, 100, 50, 50, 25);
            g.setColour (juce::Colours::white);
            g.setFont (scaledFont (10.0f));

            // Parameter 65 draws fixed captions chosen by the value, parameter 66 draws the text,
            // and any other red horizontal switch has no caption.
            if (paramId == 65)
            {
                g.drawText (currentValue != 0 ? "HIGHPASS/" : "DUAL", scaledRect (0, 24, w, 15),
                            juce::Justification (12), false);
                g.drawText ("LOWPASS", scaledRect (0, 35, w, 15), juce::Justification (12), false);
            }
            else if (paramId == 66)
            {
                g.drawText (text, scaledRect (0, 25, w, 15), juce::Justification (12), false);
            }
            break;

        case redVerticalSwitch:
            paintSwitchStrip (g, 0, 0, 50, 100, 25, 50);
            g.setColour (juce::Colours::white);
            g.setFont (scaledFont (10.0f));
            // The caption's placement follows the switch position.
            g.drawText (text, scaledRect (0, 0, w, h), juce::Justification (currentValue != 0 ? 10 : 18), false);
            break;

        case blueHorizontalSwitch:
            paintSwitchStrip (g, 0, 0, 100, 50, 50, 25);
            g.setColour (juce::Colours::white);
            g.setFont (scaledFont (10.0f));
            g.drawText (text, scaledRect (0, 12, w, h), juce::Justification (currentValue != 0 ? 2 : 1), false);
            break;

        case whiteHorizontalSwitch:
            g.fillAll (juce::Colour (0xff191a1c));
            paintSwitchStrip (g, (w - 50) / 2, 0, 100, 50, 50, 25);
            g.setColour (juce::Colours::white);
            g.setFont (scaledFont (10.0f));
            g.drawText (text, scaledRect (0, 12, w, h), juce::Justification (36), false);
            break;

        case stepButton:
        {
            const auto area = scaledRect (0, 0, 60, 16);
            // The step button picks its frame from pressed, not from frameIndex, so the down frame
            // shows however many steps it has.
            PixelPictures::draw (g, filmstrip, area, { pressed ? Artwork::stepButton.frameStride : 0, 0, 60, 16 });
            g.setColour (juce::Colours::white);
            g.setFont (scaledFont (11.0f));
            g.drawText (text, scaledRect (0, 0, w, h), juce::Justification::centred, false);
            break;
        }

        case plainBox:
            g.fillAll (juce::Colours::black);
            // The border follows the unscaled size.
            g.setColour (juce::Colour (0xff6d6d6d));
            g.drawRect (0, 0, w, h, 1);
            g.setColour (juce::Colours::white);
            g.setFont (scaledFont (11.0f));
            g.drawText (text, scaledRect (0, 0, w, h), juce::Justification::centred, false);
            break;

        default:
            break;
    }
}

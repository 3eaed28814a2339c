#include "controls/TS_Class.h"

#include "controls/ControlFormulas.h"

TS_Class::TS_Class()
{
    for (auto* holder : { &xControl, &yControl })
    {
        // Never initialised: the holders keep currentValue -1 until the owner answers.
        holder->minValue = 0;
        holder->maxValue = 127;
        holder->valueRange = 127;
        addChildComponent (*holder);
    }

    updateCrossPos();
}

void TS_Class::updateCrossPos()
{
    crossPos = { ControlFormulas::crossX (displayX, surfaceSize.x, crossSize),
                 ControlFormulas::crossY (displayY, surfaceSize.y, crossSize) };
}

void TS_Class::mouseDown (const juce::MouseEvent&)
{
    // A hide timer started by an earlier Set_TS_XY must not clear
    // crossVisible while the mouse is held: the drag and the spring-back to
    // 64 act only while it is set, and the synthesizer would keep the touch
    // values where the drag ended.
    stopTimer();

    crossVisible = true;
    pressed = true;
    xControl.changeCode = ZelCont::gestureStart;
    xControl.sendChangeMessage();
    setMouseCursor (juce::MouseCursor::NoCursor);
}

bool TS_Class::requestValue (ZelCont& holder, int value)
{
    holder.pendingValue = ControlFormulas::clampValue (value, holder.minValue, holder.maxValue);

    if (holder.pendingValue == holder.currentValue)
        return false;

    // The press the owner has not read yet is read first: stored over, it
    // would be lost, and the owner would not know the surface is held.
    if (holder.changeCode == ZelCont::gestureStart)
        holder.dispatchPendingMessages();

    holder.changeCode = ZelCont::valueRequest;
    holder.sendChangeMessage();
    return true;
}

void TS_Class::mouseDrag (const juce::MouseEvent& e)
{
    if (! crossVisible)
        return;

    requestValue (xControl, ControlFormulas::touchX (e.position.x, surfaceSize.x));
    requestValue (yControl, ControlFormulas::touchY (e.position.y, surfaceSize.y));
}

void TS_Class::springBack (ZelCont& holder, int& displayValue)
{
    // The X holder stores the gesture end right after this; delivered later,
    // both would reach the owner as one callback reading 66, and the request
    // for 64 would be lost.
    if (holder.pendingValue != 64 && requestValue (holder, 64))
        holder.dispatchPendingMessages();

    displayValue = 64;
    stopTimer();
    startTimer (500);
    updateCrossPos();
    repaint();
}

void TS_Class::mouseUp (const juce::MouseEvent&)
{
    letGo();
}

void TS_Class::letGo()
{
    pressed = false;

    if (crossVisible)
    {
        springBack (xControl, displayX);
        springBack (yControl, displayY);
    }

    crossVisible = false;
    xControl.changeCode = ZelCont::gestureEnd;
    xControl.sendChangeMessage();

    repaint();
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void TS_Class::Set_TS_XY (int x, int y)
{
    if (x >= 0)
        displayX = x;

    if (y >= 0)
        displayY = y;

    if (x < 0 && y < 0)
        return;

    if (! pressed)
    {
        stopTimer();
        startTimer (500);
    }

    updateCrossPos();
    repaint();
}

void TS_Class::timerCallback()
{
    crossVisible = false;
    stopTimer();
    repaint();
}

void TS_Class::paint (juce::Graphics& g)
{
    if (! crossVisible)
        return;

    const float c = crossSize;
    const float cx = crossPos.x;
    const float cy = crossPos.y;
    const float w = surfaceSize.x;
    const float h = surfaceSize.y;

    g.setColour (juce::Colour (0xff8d7d0e));
    g.fillEllipse (cx + c / 4.0f, cy + c / 4.0f, c / 2.0f, c / 2.0f);
    g.drawLine (0.0f, cy + c / 2.0f, cx, cy + c / 2.0f, 1.0f);
    g.drawLine (cx + c, cy + c / 2.0f, w, cy + c / 2.0f, 1.0f);
    g.drawLine (cx + c / 2.0f, 0.0f, cx + c / 2.0f, cy, 1.0f);
    g.drawLine (cx + c / 2.0f, cy + c, cx + c / 2.0f, h, 1.0f);
}

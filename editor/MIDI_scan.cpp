/*
 * Calls MidiCntrState::getPOLL on a timer until synthAnswered is seen, the user clicks, or the
 * round limit runs out. An answer or a click stops the timer and broadcasts. Running out stops the
 * timer and calls showAdvice, which gives the component its size and shows the advice and the
 * link.
 */
#include "editor/MIDI_scan.h"

#include "engine/MidiCntrState.h"

MIDI_scan::MIDI_scan (MidiCntrState* state)
    : midiCntrState (state)
{
    settingsLink = std::make_unique<juce::HyperlinkButton> ("Host settings", juce::URL (supportPageUrl));
    settingsLink->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xcc8ed3ff));
    settingsLink->setFont (juce::Font ("Arial", 15.0f, juce::Font::plain), false);
    settingsLink->setBounds (350, 10, 150, 24);
    addChildComponent (*settingsLink);
}

MIDI_scan::~MIDI_scan()
{
    stopTimer();
}

void MIDI_scan::StartPolling()
{
    startTimer (pollPeriodMs);
}

juce::Rectangle<int> MIDI_scan::adviceBoundsFor (int parentWidth)
{
    // A parent 1505 wide gives x (1505 - 560) / 2 = 472; a parent narrower than 560 gives x 0.
    return { juce::jmax (0, (parentWidth - adviceWidth) / 2), adviceTop, adviceWidth, adviceHeight };
}

void MIDI_scan::timerCallback()
{
    // The answer is checked before any poll, so it is seen at most one period after it arrives.
    if (midiCntrState != nullptr && midiCntrState->synthAnswered.load())
    {
        stopTimer();
        sendChangeMessage();
        return;
    }

    // With 4 ticks per round and 3 rounds, callbacks 1 to 15 make 12 polls and 3 quiet ticks, and
    // callback 16, about 4.8 s after the start, shows the advice.
    if (roundCount < roundLimit)
    {
        // Each round ends with a quiet tick, which gives a late answer one
        // more period before the next poll clears it.
        if (tickCount < ticksPerRound)
        {
            if (midiCntrState != nullptr)
                midiCntrState->getPOLL();

            ++tickCount;
        }
        else
        {
            tickCount = 0;
            ++roundCount;
        }

        return;
    }

    stopTimer();
    showAdvice();
}

void MIDI_scan::showAdvice()
{
    notConnected = true;
    settingsLink->setVisible (true);

    // Without a parent, the advice keeps the bounds worked out last.
    if (auto* parent = getParentComponent())
        placeAdvice (parent->getWidth());
    else
        setBounds (panelBounds);

    repaint();
}

void MIDI_scan::placeAdvice (int parentWidth)
{
    panelBounds = adviceBoundsFor (parentWidth);

    // Of no size while it polls, so the polling runs unseen.
    if (notConnected)
        setBounds (panelBounds);
}

void MIDI_scan::mouseDown (const juce::MouseEvent&)
{
    // While the component has no size it takes no clicks, so a click here lands on the advice once
    // it shows.
    stopTimer();
    sendChangeMessage();
}

void MIDI_scan::paint (juce::Graphics& g)
{
    if (! notConnected)
        return;

    const float w = (float) panelBounds.getWidth(), h = (float) panelBounds.getHeight();
    const juce::Rectangle<float> panel (1.0f, 1.0f, w - 2.0f, h - 2.0f);

    g.setColour (juce::Colour (0xee15222a));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (0xddffffff));
    g.drawRoundedRectangle (panel, 10.0f, 3.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 17.0f, juce::Font::bold));
    g.drawSingleLineText ("NOT CONNECTED!", 10, 30);

    g.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    g.drawSingleLineText ("- Check USB/MIDI cables.", 30, 55);
    g.drawSingleLineText ("- Check Talisar Master setting: SYSEX send/receive should be set to ON.", 30, 75);
}

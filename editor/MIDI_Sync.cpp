/*
 * Shows the latency data the hub passes in from the controller state, lets the user edit it, and
 * broadcasts every edit for the hub to read back from rangeId and values. SetLatencyData picks the
 * entry of values that the slider edits: the current sample rate's entry, or entry 6 when
 * hostIsLogic is 1. In that case a range menu on rangeLabel also appears, and the slider shows
 * only for USER. A rangeLabel broadcast runs the menu through showMenu and chooseRange; a slider
 * move goes through storeValue.
 */
#include "editor/MIDI_Sync.h"

#if ! QUILLO_CONTROL_BUILD

#include "editor/MIDI_SETUP.h"
#include "engine/MidiCntrState.h"

namespace
{
    void setUpValueLabel (ZelLabel& label, juce::Rectangle<int> bounds)
    {
        label.frameMode = 2;
        label.fillColour = juce::Colour (0xff282828);
        label.borderColour = juce::Colour (0xff575757);
        label.fontName = "Arial";
        label.fontHeight = 12.0f;
        label.textColour = juce::Colours::white;
        label.justification = juce::Justification::centred;
        label.fontStyle = juce::Font::plain;
        label.setBounds (bounds);
    }
}

MIDI_Sync::MIDI_Sync()
    : showMenu (MIDI_Setup::defaultMenuRunner())
{
    setUpValueLabel (rangeLabel, { 216, 30, 60, 14 });
    // Added hidden: only SetLatencyData shows it, when hostIsLogic is 1, and its broadcast opens
    // the range menu.
    addChildComponent (rangeLabel);
    rangeLabel.addChangeListener (this);

    setUpValueLabel (rateLabel, { 76, 30, 60, 14 });
    addAndMakeVisible (rateLabel);
    rateLabel.addChangeListener (this);

    delayLabel.setText ("Delay:", juce::dontSendNotification);
    delayLabel.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
    delayLabel.setColour (juce::Label::textColourId, juce::Colour (0xfff3f3f3));
    delayLabel.setJustificationType (juce::Justification::centredLeft);
    delayLabel.setEditable (false, false, false);
    delayLabel.setBounds (26, 48, 150, 24);
    addAndMakeVisible (delayLabel);

    delaySlider.maxValue = (float) maxLatencyMs;
    delaySlider.setTopLeftPosition (76, 50);
    addAndMakeVisible (delaySlider);
    delaySlider.addChangeListener (this);

    setSize (400, 200);
}

MIDI_Sync::~MIDI_Sync()
{
    rangeLabel.removeChangeListener (this);
    rateLabel.removeChangeListener (this);
    delaySlider.removeChangeListener (this);
}

juce::String MIDI_Sync::rangeName (int id)
{
    for (const auto& item : rangeItems)
        if (item.id == id)
            return item.name;

    return {};
}

juce::String MIDI_Sync::rateText (int sampleRateIndex)
{
    if (sampleRateIndex < 0 || sampleRateIndex >= (int) std::size (sampleRates))
        return {};

    return juce::String (sampleRates[sampleRateIndex]) + " Hz";
}

void MIDI_Sync::SetLatencyData (int newHostIsLogic, int newRangeId, int sampleRateIndex, const juce::Array<int>& newValues)
{
    hostIsLogic = newHostIsLogic;
    rangeId = newRangeId;
    valueIndex = sampleRateIndex;
    values = newValues;

    // The rate caption is taken from the sample-rate index before the branch below can replace
    // valueIndex with userValueIndex.
    rateLabel.text = rateText (valueIndex);
    rateLabel.repaint();

    if (hostIsLogic == 1)
    {
        // With hostIsLogic 1 the slider edits the single USER entry whatever the rate, and it
        // shows only while the range is USER.
        valueIndex = userValueIndex;
        rangeLabel.setVisible (true);
        rangeLabel.text = rangeName (rangeId);
        showSlider (rangeId == userRange);
    }
    else
    {
        rangeLabel.setVisible (false);
        showSlider (true);
    }

    // A negative or missing value shows as 0, one beyond the slider's range at its end.
    const int value = valueIndex >= 0 && valueIndex < values.size() ? values[valueIndex] : 0;
    delaySlider.value = (float) juce::jlimit (0, maxLatencyMs, value);
    delaySlider.repaint();
    repaint();
}

void MIDI_Sync::SetLatencyData (const MidiCntrState& state)
{
    juce::Array<int> stateValues;
    // Copies at most numLatencyValues entries and never more than latencyValues holds; a negative
    // count copies none.
    const int count = juce::jlimit (0, (int) state.latencyValues.size(), state.numLatencyValues.load());

    for (int i = 0; i < count; ++i)
        stateValues.add (state.latencyValues[(size_t) i].load());

    SetLatencyData (state.hostIsLogic, state.latencyRangeId.load(), state.sampleRateIndex.load(), stateValues);
}

juce::PopupMenu MIDI_Sync::buildRangeMenu()
{
    juce::PopupMenu menu;

    for (const auto& item : rangeItems)
        menu.addItem (item.id, item.name);

    return menu;
}

void MIDI_Sync::showSlider (bool shown)
{
    delaySlider.setVisible (shown);
    delayLabel.setVisible (shown);
}

void MIDI_Sync::storeValue (int value)
{
    if (valueIndex < 0)
        return;

    // The entry sits at its own index even in a short list, so the USER value
    // never lands among the per-rate values.
    while (values.size() < valueIndex)
        values.add (0);

    // With valueIndex 6 and three values, the loop adds entries 3 to 5 as 0, and set, given the
    // index just past the end, appends the value as entry 6.
    values.set (valueIndex, value);
}

void MIDI_Sync::chooseRange (int chosenId)
{
    // rangeName is empty only for ids not in rangeItems, so such ids leave the range, slider and
    // label as they were and broadcast nothing.
    if (rangeName (chosenId).isEmpty())
        return;

    if (chosenId == userRange)
    {
        showSlider (true);
        // Choosing USER resets the USER entry and the slider to 0 rather than keeping an earlier
        // value.
        storeValue (0);
        delaySlider.value = 0.0f;
        delaySlider.repaint();
    }
    else
    {
        showSlider (false);
    }

    rangeLabel.text = rangeName (chosenId);
    rangeLabel.repaint();
    // Set before the broadcast, so the hub reads the new range when it answers.
    rangeId = chosenId;
    sendChangeMessage();
}

void MIDI_Sync::paint (juce::Graphics& g)
{
    g.setFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
    g.setColour (juce::Colour (0xfff3f3f3));
    g.drawSingleLineText ("Latency settings:", 20, 14);
    g.drawSingleLineText ("S.Rate: ", 30, 41);

    // The caption sits left of rangeLabel and shows under the same test that shows the label.
    if (hostIsLogic == 1)
        g.drawSingleLineText ("Buffer Range: ", 145, 41);
}

void MIDI_Sync::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &rangeLabel)
    {
        auto menu = buildRangeMenu();
        juce::SharedResourcePointer<MIDI_Setup::MenuLook> look;
        menu.setLookAndFeel (&look.get());

        // The host may close the window while the menu is open.
        const juce::Component::SafePointer<MIDI_Sync> panel (this);
        // The function is copied first, so the call runs on its own copy even if the panel and its
        // showMenu go while the menu is open.
        const auto run = showMenu;
        const int chosen = run ? run (menu) : 0;

        if (panel != nullptr && chosen != 0)
            chooseRange (chosen);
    }
    else if (source == &delaySlider)
    {
        storeValue ((int) delaySlider.value);

        // With hostIsLogic 1, a slider edit always makes the range USER, since the USER entry is
        // what it changed.
        if (hostIsLogic == 1)
            rangeId = userRange;

        sendChangeMessage();
    }
}

#endif

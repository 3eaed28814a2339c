/*
 * Runs the MIDI setup overlay: a centred panel with an input and an output port box, a status line
 * and "OK", and, outside the control build, a clock switch, a clock-mode box and a latency panel.
 * The owner feeds it through SetPorts, or SetPortLists then SetPortState; each list starts with
 * noPortName, so a row is a device index plus one. A click on a port row goes to rowCommandAt,
 * then PopPorts builds the menu, shows it through showMenu, writes the chosen row into command and
 * commandValue and broadcasts. Clock controls report through changeListenerCallback the same way.
 */
#include "editor/MIDI_SETUP.h"

#include "engine/MIDI_PORTS_Control.h"

MIDI_Setup::MenuLook::MenuLook()
{
    // The menus' colours; PopPorts holds one shared instance while a menu runs.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffffffff));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff808080));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
}

MIDI_Setup::MenuRunner MIDI_Setup::defaultMenuRunner()
{
    // The default runner shows the menu modally and returns its chosen item id, 0 when dismissed.
    return [] (juce::PopupMenu& menu) { return menu.show(); };
}

MIDI_Setup::MIDI_Setup()
{
    // resized places the button again relative to the panel.
    okButton.InitializeMe (326, 195, 50, 18, false);
    addAndMakeVisible (okButton);
    okButton.addChangeListener (this);

    statusLabel.text = "------";
    statusLabel.fontName = "Arial";
    statusLabel.fontHeight = 13.0f;
    statusLabel.textColour = juce::Colours::white;
    statusLabel.justification = juce::Justification::centred;
    statusLabel.fontStyle = juce::Font::plain;
    addAndMakeVisible (statusLabel);

#if ! QUILLO_CONTROL_BUILD
    // The window draws the box's caption itself, from the box's own fields.
    clockCheck.caption = "Clock ON/OFF";
    clockCheck.textColour = juce::Colours::white;
    clockCheck.fontSize = 14.0f;
    // The check box draws no caption; paint draws it from caption, textColour and fontSize.
    clockCheck.showCaption = false;
    addAndMakeVisible (clockCheck);
    clockCheck.addChangeListener (this);

    // The clock mode is picked from a menu, so the control is a value box
    // whose title opens it (change code 99) and which shows the mode's
    // caption. The box is one line high at the top of its 32-pixel area.
    clockModeControl.minValue = 0;
    // The box's range covers each clock mode, 0 to numClockModes - 1.
    clockModeControl.maxValue = numClockModes - 1;
    clockModeControl.valueRange = numClockModes - 1;
    clockModeControl.baseBounds = { 0.0f, 0.0f, 150.0f, 32.0f };
    clockModeControl.baseSize = { 150, 18 };
    clockModeControl.InitializeMe (0, "Clock Mode", ZelCont::valueBox, 0);
    // The box starts on mode 0 with its caption.
    showClockMode (0);
    addAndMakeVisible (clockModeControl);
    clockModeControl.addChangeListener (this);

    addAndMakeVisible (latencyPanel);
#endif

    // resized then places the panel within this size.
    setSize (1505, 716);
}

MIDI_Setup::~MIDI_Setup()
{
    okButton.removeChangeListener (this);
#if ! QUILLO_CONTROL_BUILD
    clockCheck.removeChangeListener (this);
    clockModeControl.removeChangeListener (this);
#endif
}

juce::String MIDI_Setup::ClockSet (int mode)
{
    // A mode outside the captions shows as its number, e.g. -1 gives "-1".
    if (mode >= 0 && mode < numClockModes)
        return clockModeCaptions[mode];

    return juce::String (mode);
}

void MIDI_Setup::SetPortLists (const juce::StringArray& inputDeviceNames, const juce::StringArray& outputDeviceNames)
{
    // Row 0 is always noPortName; device i lands on row i + 1.
    inputNames = juce::StringArray (noPortName);
    inputNames.addArray (inputDeviceNames);
    outputNames = juce::StringArray (noPortName);
    outputNames.addArray (outputDeviceNames);
    repaint();
}

void MIDI_Setup::SetPortState (int inputIndex, int outputIndex, int thirdIndex, bool inputOpen, bool outputOpen)
{
    // The port control keeps the index of a port it has closed, so a port
    // that is not open shows as "NONE".
    inputRow = inputOpen ? inputIndex + 1 : 0;
    outputRow = outputOpen ? outputIndex + 1 : 0;
    // The third row has no open flag: index 2 becomes row 3, index -1 row 0. By contrast input
    // index 2 open gives row 3, closed row 0.
    thirdRow = thirdIndex + 1;
    inputOpenLed = inputOpen;
    outputOpenLed = outputOpen;
    repaint();
}

void MIDI_Setup::SetPorts (const MIDI_PORTS_Control& ports)
{
    SetPortLists (ports.inputNames, ports.outputNames);
    // The indices and open flags are atomics, read with load.
    SetPortState (ports.inputIndex.load(), ports.outputIndex.load(), ports.thirdIndex,
                  ports.inputOpen.load(), ports.outputOpen.load());
}

// row is a list row (0 for none), not a device index.
void MIDI_Setup::ShowPort (bool isInput, int row, bool open)
{
    (isInput ? inputRow : outputRow) = row;
    (isInput ? inputOpenLed : outputOpenLed) = open;
    repaint();
}

void MIDI_Setup::SetClockSend (bool clockOn)
{
#if ! QUILLO_CONTROL_BUILD
    clockCheck.checked = clockOn;
    clockCheck.repaint();
#else
    juce::ignoreUnused (clockOn);
#endif
}

void MIDI_Setup::SetStatus (const juce::String& text)
{
    statusLabel.text = text;
    statusLabel.repaint();
}

juce::PopupMenu MIDI_Setup::buildMenu (int code) const
{
    juce::PopupMenu menu;

    // Menu ids start at 1, since a dismissed menu returns 0.
    auto addAll = [&menu] (const juce::StringArray& names)
    {
        // A list of "NONE" alone offers no choice.
        if (names.size() < 2)
            return;

        // For noPortName and two devices the ids are 1 to 3; id 1 becomes position 0, no port.
        for (int i = 0; i < names.size(); ++i)
            menu.addItem (i + 1, names[i]);
    };

    switch (code)
    {
        case inputRowCommand:
        // The third row picks from the input list.
        case thirdRowCommand:  addAll (inputNames); break;
        case outputRowCommand: addAll (outputNames); break;
#if ! QUILLO_CONTROL_BUILD
        case clockModeCommand:
            for (int mode = 0; mode < numClockModes; ++mode)
                menu.addItem (mode + 1, ClockSet (mode));
            break;
#endif
        // Any other code gets an empty menu, which PopPorts turns into -1.
        default: break;
    }

    return menu;
}

int MIDI_Setup::PopPorts (int code)
{
    auto menu = buildMenu (code);

    // An empty menu is never shown.
    if (menu.getNumItems() == 0)
        return -1;

    // The menu's loop may outlast the window (the host may close it
    // meanwhile): the look and the runner are held here, and a window that
    // is gone takes no choice.
    const juce::SharedResourcePointer<MenuLook> look;
    menu.setLookAndFeel (&look.get());
    const juce::Component::SafePointer<MIDI_Setup> window (this);
    // A copy of the runner, so running it does not read a member of a window that may be deleted
    // meanwhile.
    const auto run = showMenu;
    // Without a runner the result is 0, which gives -1.
    const int item = run ? run (menu) : 0;

    // Ids outside 1 to the item count, or a deleted window, take no choice.
    if (window == nullptr || item < 1 || item > menu.getNumItems())
        return -1;

    const int position = item - 1;

    // A clock mode is returned without a broadcast; changeListenerCallback shows it, sets command
    // and broadcasts.
    if (code == clockModeCommand)
    {
        commandValue = position;
        return position;
    }

    (code == inputRowCommand ? inputRow : code == thirdRowCommand ? thirdRow : outputRow) = position;
    command = code;
    commandValue = position;
    // command and commandValue are set before the broadcast so listeners read this choice.
    sendChangeMessage();
    return position;
}

int MIDI_Setup::rowCommandAt (int x, int y) const
{
    // x must lie strictly between rowLeft and rowRight, measured from the panel's left edge.
    if (x <= panelX + rowLeft || x >= panelX + rowRight)
        return 0;

    // Row edges are exclusive, and the first matching row wins.
    for (const auto& row : portRows)
        if (y > panelY + row.top && y < panelY + row.top + rowHeight)
            return row.command;

    return 0;
}

void MIDI_Setup::mouseDown (const juce::MouseEvent& e)
{
    // Clicks outside the port rows do nothing.
    if (const int code = rowCommandAt (e.getPosition().x, e.getPosition().y))
        PopPorts (code);
}

void MIDI_Setup::resized()
{
    // Where the window is too low for the panel at its usual place, it is
    // centred in it instead.
    panelX = (getWidth() - panelWidthPixels) / 2;
    // The panel stays at panelTop unless centring puts it higher; a window shorter than the panel
    // puts it at 0.
    panelY = juce::jmax (0, juce::jmin ((int) panelTop, (getHeight() - panelHeightPixels) / 2));
    const int x0 = panelX, y0 = panelY;

    // Every child is placed relative to the panel's origin, so it moves with the panel.
    statusLabel.setBounds (x0, y0 + 10, 400, 14);

#if QUILLO_CONTROL_BUILD
    okButton.setBounds (x0 + 326, y0 + 240, 50, 18);
#else
    clockCheck.setBounds (x0 + 28, y0 + 225, 300, 18);
    clockModeControl.setBounds (x0 + 150, y0 + 198, 150, 32);
    okButton.setBounds (x0 + 326, y0 + 320, 50, 18);
    latencyPanel.setBounds (x0, y0 + 250, 320, 80);
#endif
}

void MIDI_Setup::drawPortBox (juce::Graphics& g, int top, const juce::String& name, bool open) const
{
    const int x0 = panelX, y0 = panelY;
    const juce::Rectangle<int> box (x0 + 20, y0 + top, 290, 24);

    g.setColour (juce::Colour (0xff282626));
    g.fillRect (box);
    g.setColour (juce::Colour (0xfffbffff));
    g.drawRect (box, 1);

    // A long device name stops short of the LED instead of running over it.
    {
        juce::Graphics::ScopedSaveState clip (g);
        // The clip ends at x0 + 287, three pixels left of the LED at x0 + 290.
        g.reduceClipRegion (x0 + 21, y0 + top + 1, 266, 22);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
        g.drawSingleLineText (name, x0 + 24, y0 + top + 16);
    }

    const auto led = juce::Rectangle<int> (x0 + 290, y0 + top + 8, 10, 8).toFloat();
    // Red when the port is open, dark when it is not.
    g.setColour (open ? juce::Colours::red : juce::Colour (0xff432d24));
    g.fillRoundedRectangle (led, 2.0f);
    g.setColour (open ? juce::Colour (0xff432d24) : juce::Colours::black);
    g.drawRoundedRectangle (led, 2.0f, 1.0f);
}

void MIDI_Setup::paint (juce::Graphics& g)
{
    const int x0 = panelX, y0 = panelY;

    // A translucent dark fill over the whole window, under the panel.
    g.fillAll (juce::Colour (0x66000000));

    const auto panel = panelBounds().toFloat();
    g.setColour (juce::Colour (0xdd15222a));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (0xdd457089));
    g.drawRoundedRectangle (panel, 10.0f, 3.0f);

    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
    g.setColour (juce::Colour (0xfff3f3f3));
    g.drawSingleLineText ("MIDI In Port", x0 + 20, y0 + 54);
    g.drawSingleLineText ("MIDI Out Port", x0 + 20, y0 + 104);

#if ! QUILLO_CONTROL_BUILD
    // The clock-mode box's caption, on the line of its box.
    if (clockModeControl.isVisible())
        g.drawSingleLineText ("Clock mode", x0 + 20, clockModeControl.getY() + 14);

    if (clockCheck.isVisible())
    {
        g.setColour (clockCheck.textColour);
        g.setFont (juce::Font ("Arial", clockCheck.fontSize, juce::Font::plain));
        // The caption sits 30 pixels right of the box's left edge.
        g.drawText (clockCheck.caption, clockCheck.getX() + 30, clockCheck.getY(), 300, 15,
                    juce::Justification::centredLeft, true);
    }
#endif

    // A row past the list draws an empty name, as StringArray's [] returns an empty string there.
    drawPortBox (g, 60, inputNames[inputRow], inputOpenLed);
    drawPortBox (g, 110, outputNames[outputRow], outputOpenLed);
}

void MIDI_Setup::showClockMode (int mode)
{
#if ! QUILLO_CONTROL_BUILD
    clockModeControl.currentValue = -1;
    clockModeControl.ValueChanged (mode, ClockSet (mode));
#else
    juce::ignoreUnused (mode);
#endif
}

void MIDI_Setup::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &okButton)
    {
        // "OK" only sets command; commandValue keeps its last value.
        command = okCommand;
        sendChangeMessage();
        return;
    }

#if ! QUILLO_CONTROL_BUILD
    if (source == &clockCheck)
    {
        // 1 for on, 0 for off.
        commandValue = clockCheck.checked ? 1 : 0;
        command = clockCommand;
        sendChangeMessage();
        return;
    }

    if (source == &clockModeControl)
    {
        int mode = -1;

        if (clockModeControl.changeCode == ZelCont::valueBoxMenu)
        {
            // commandValue is -1 while the menu is open.
            commandValue = -1;
            mode = PopPorts (clockModeCommand);

            // A dismissed menu, or a closed window, sends nothing.
            if (mode < 0)
                return;
        }
        else if (clockModeControl.changeCode == ZelCont::valueRequest)
        {
            // The value of 303 is the mode, as for a menu choice.
            mode = clockModeControl.pendingValue;
            commandValue = mode;
        }
        else
        {
            // Other change codes from the box are ignored.
            return;
        }

        // The box shows the chosen mode before listeners hear of it.
        showClockMode (mode);
        command = clockModeCommand;
        sendChangeMessage();
    }
#endif
}

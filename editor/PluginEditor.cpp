#include "editor/PluginEditor.h"

QuilloAudioProcessorEditor::QuilloAudioProcessorEditor (QuilloAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), processor (owner)
{
    setOpaque (true);
}

QuilloAudioProcessorEditor::~QuilloAudioProcessorEditor()
{
    processor.removeChangeListener (this);

    if (mainComp != nullptr)
        mainComp->removeChangeListener (this);

    // The hub goes first: it leaves the controller state's listeners.
    mainComp.reset();
    resizeCorner.reset();
    setConstrainer (nullptr);
}

void QuilloAudioProcessorEditor::setMainComp (std::unique_ptr<MainComp> hub)
{
    mainComp = std::move (hub);
    mainComp->setBounds (0, 0, 10, 10);
    addAndMakeVisible (*mainComp);
    mainComp->addChangeListener (this);
}

void QuilloAudioProcessorEditor::setUpResizing()
{
    constrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    setConstrainer (&constrainer);
    setResizable (true, false);

    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizeCorner);
    resizeCorner->setAlwaysOnTop (true);
}

void QuilloAudioProcessorEditor::setScaleFactor (float newScale)
{
    // The host scales the window before it first shows it; drawn with more
    // pixels than points, the panel needs the full skin, which starts
    // decoding now rather than in the first paint.
    if (mainComp != nullptr)
        ZelResor::startDecoding (EditorPanel::skinFor (mainComp->scale, newScale * displayPixelsPerPoint()));

    juce::AudioProcessorEditor::setScaleFactor (newScale);

    if (mainComp != nullptr)
        mainComp->preparePictures (newScale * displayPixelsPerPoint());
}

float QuilloAudioProcessorEditor::displayPixelsPerPoint()
{
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (! juce::approximatelyEqual (display.scale, 1.0))
            return (float) display.scale;

    return 1.0f;
}

void QuilloAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void QuilloAudioProcessorEditor::resized()
{
    const int w = getWidth(), h = getHeight();

    if (mainComp != nullptr)
        mainComp->setSize (w, h);

    if (resizeCorner != nullptr)
        resizeCorner->setBounds (w - resizeCornerSize, h - resizeCornerSize, resizeCornerSize, resizeCornerSize);

    processor.lastUIWidth = w;
    processor.lastUIHeight = h;
}

void QuilloAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* sender)
{
    if (sender == mainComp.get())
        return;

    updateParametersFromFilter();
}

void QuilloAudioProcessorEditor::updateParametersFromFilter()
{
    auto& state = processor.midiCntrState;
    notices.clearQuick();
    state.takeEditorNotices (notices);

    for (const auto notice : notices)
    {
        if (notice != MidiCntrState::hostProgramNotice)
            continue;

        // The dialog may have gone (the window was closed and opened again).
        if (mainComp != nullptr)
            mainComp->followHostProgram (state.hostProgram.load());
    }
}

//==============================================================================
juce::AudioProcessorEditor* QuilloAudioProcessor::createEditor()
{
    // The pictures decode in the background while the display is asked for
    // and the window is built.
    ZelResor::startDecoding();

    // Taken before anything is laid out: a resize stores the window's size.
    const int width = lastUIWidth, height = lastUIHeight;
    const auto size = width > 0 && height > 0 ? juce::Point<int> { width, height } : mainDisplayEditorSize();

    // The skin the first paint will draw decodes beside them, from before
    // anything of the window is built: the copy for the window's first size,
    // or the full skin at a size without a copy or where a display has more
    // pixels than points (the window may open on it). A new window shows the
    // keyboard strip, not the bank panel; it is not laid out for its size
    // until the end.
    ZelResor::startDecoding (EditorPanel::skinFor (MainComp::panelScaleFor (size.x, size.y, true, false),
                                                   QuilloAudioProcessorEditor::displayPixelsPerPoint()));

    auto editor = std::make_unique<QuilloAudioProcessorEditor> (*this);
    auto hub = std::make_unique<MainComp> (&midiCntrState);
    hub->Constuct();

    // Under stateLock, and only once however often it is asked.
    midiCntrState.addListener (hub.get());

    if (midiCntrState.settingsReset && ! midiCntrState.synthAnswered.load())
        hub->show_Scan (! midiCntrState.scanMode.load());

    midiCntrState.editorOpened = true;

    editor->setMainComp (std::move (hub));
    editor->setUpResizing();
    editor->setSize (size.x, size.y);

    // Laid out at its size: the large pictures of its first paint resample
    // on other threads while the rest of the window is drawn.
    editor->mainComp->preparePictures (QuilloAudioProcessorEditor::displayPixelsPerPoint());

    addChangeListener (editor.get());

    return editor.release();
}

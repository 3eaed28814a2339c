#include "editor/MainComp.h"

#include "controls/PanelLayout.h"
#include "editor/KeptDrawing.h"

#include <cmath>

// The window: construction, building, layout and tear-down.

MainComp::MainComp (MidiCntrState* state)
    : midiCntrState (state)
{
    // The window's whole drawing is kept at the display's pixels: painting
    // the whole window copies it once, and whatever changes draws only its
    // own area again. Kept here rather than in each panel, the panels are
    // drawn where the window draws them, so the pixels are those of drawing
    // the window straight onto the screen.
    setOpaque (true);
    setCachedComponentImage (new KeptDrawing (*this));

    menuLook = setLAF();
    scratch = std::make_unique<AutoBank> (0);

    showMenu = [this] (juce::PopupMenu& menu, juce::Component* target)
    {
        const auto look = menuLook;
        menu.setLookAndFeel (look.get());
        auto options = juce::PopupMenu::Options();

        if (target != nullptr)
            options = options.withTargetComponent (target);

        return menu.showMenu (options);
    };
}

MainComp::~MainComp()
{
    // First, so that no other thread calls handle_Update any more.
    midiCntrState->removeListener (this);
    stopTimer();
    cancelPendingUpdate();

    // An overlay or dialog that is still modal leaves its modal state before
    // it goes.
    for (juce::Component* overlay : { (juce::Component*) aboutPanel.get(), (juce::Component*) progressBar.get(),
                                      (juce::Component*) hostProgramDialog.get() })
        if (overlay != nullptr && overlay->isCurrentlyModal (false))
            overlay->exitModalState (0);

    if (appBar != nullptr)
        appBar->stopTimer();

    // A window that goes sees no release. A press the hub has not read yet
    // sends its note-on first, so that every note-off follows its note-on.
    if (keyboard != nullptr)
    {
        keyboard->pianoPad.dispatchPendingMessages();
        endMouseNotes();
    }

    // A wheel or the touch surface the mouse holds does what its release
    // does, after its last move: the pitch wheel and the surface's values
    // spring back, so the synthesizer plays no later note bent or modulated
    // and the host's lanes keep no deflection that the next window, which
    // shows them at their centre, would not explain.
    if (keyboard != nullptr)
    {
        for (auto* wheel : { &keyboard->modWheel, &keyboard->pitchWheel })
        {
            wheel->dispatchPendingMessages();

            if (wheel->held)
            {
                wheel->letGo();
                wheel->dispatchPendingMessages();
            }
        }
    }

    if (editorPanel != nullptr && editorPanel->touchSurface != nullptr)
    {
        auto& touch = *editorPanel->touchSurface;
        touch.xControl.dispatchPendingMessages();
        touch.yControl.dispatchPendingMessages();

        if (touch.pressed)
        {
            touch.letGo();
            touch.xControl.dispatchPendingMessages();
        }
    }

    // Nor do the panel's controls: the host's gesture of every parameter one
    // holds (a knob or the touch surface under the mouse, a knob whose
    // release has not been reported yet, an envelope editor) ends, after what
    // they posted before.
    midiCntrState->handlerComp->EndPanelGestures();

    parDes.reset();
    bankPanel.reset();
    editorPanel.reset();
    advancedPage.reset();
    midiWindow.reset();
    appBar.reset();
    aboutPanel.reset();
    fileMan.reset();
    writeWindow.reset();
    progressBar.reset();
    keyboard.reset();
    hostProgramDialog.reset();
    clipboard.reset();
    scanPanel.reset();

    deleteRetiredWindows();
    automationIds.clear();
    automationValues.clear();
}

void MainComp::Constuct()
{
    auto& state = *midiCntrState;

    appBar = std::make_unique<AppBar>();
    addAndMakeVisible (*appBar);
    appBar->setBounds (0, 0, baseWidth, topBarHeight);
    appBar->addChangeListener (this);

    for (auto* button : { appBar->bankButton, appBar->hostButton, appBar->fileButton, appBar->editButton,
                          appBar->midiButton, appBar->prefButton, appBar->advancedButton, appBar->aboutButton,
                          appBar->sendButton, appBar->recvButton, appBar->writeButton })
        button->addChangeListener (this);

    appBar->channelLabel->addChangeListener (this);
    appBar->lockLed->addChangeListener (this);
    appBar->channelLabel->text = "Chan: " + juce::String (state.midiChannel.load());
    appBar->channelLabel->repaint();

    parDes = std::make_unique<ParDes>();

    bankPanel = std::make_unique<BankComp>();
    addChildComponent (*bankPanel);
    bankPanel->addChangeListener (this);
    bankPanel->grid.addChangeListener (this);
    bankPanel->okButton.addChangeListener (this);

    fileMan = std::make_unique<FileMan>();
    addChildComponent (*fileMan);
    fileMan->setBounds (-100, -100, 1, 1);

    editorPanel = std::make_unique<EditorPanel>();
    editorPanel->SetInitial();
    addAndMakeVisible (*editorPanel);
    editorPanel->setBounds (0, topBarHeight, baseWidth, panelHeight);
    editorPanel->addChangeListener (this);

    advancedPage = std::make_unique<AdvCont>();
    advancedPage->LoadMinMax();
    advancedPage->SetInitial();
    addChildComponent (*advancedPage);
    advancedPage->setBounds (0, 0, 988, 443);
    advancedPage->okButton->addChangeListener (this);

    keyboard = std::make_unique<KeyBrd>();
    keyboard->setAlwaysOnTop (true);
    addChildComponent (*keyboard);

    for (juce::ChangeBroadcaster* part : std::initializer_list<juce::ChangeBroadcaster*> {
             keyboard.get(), &keyboard->pianoPad, &keyboard->glideSwitch, &keyboard->releaseSwitch })
        part->addChangeListener (this);

    keyboard->velocityBox.ValueChanged (state.keyboardVelocity, juce::String (state.keyboardVelocity));

    for (juce::ChangeBroadcaster* part : std::initializer_list<juce::ChangeBroadcaster*> {
             &keyboard->velocityBox, &keyboard->modWheel, &keyboard->pitchWheel })
        part->addChangeListener (this);

    keyboard->setVisible (true);

    if (keyboardVisible)
    {
        keyboard->baseBounds = { 0.0f, (float) keyboardY, (float) KeyBrd::stripWidth, (float) KeyBrd::stripHeight };
        keyboard->setBounds (keyboard->baseBounds.toNearestInt());
    }

    editorPanel->touchSurface->xControl.addChangeListener (this);
    editorPanel->touchSurface->yControl.addChangeListener (this);

    for (int id = FrontPanelTable::firstShownId; id <= FrontPanelTable::lastShownId; ++id)
        editorPanel->controls[id]->addChangeListener (this);

    for (int id = 0; id < AdvancedPageTable::controlCount; ++id)
        if (id <= 16 || id >= 67)
            advancedPage->controls[id]->addChangeListener (this);

    advancedPage->filterEnvelope->addChangeListener (this);
    advancedPage->volumeEnvelope->addChangeListener (this);
    editorPanel->lcd->addChangeListener (this);

    Display_Program();

    setSize (baseWidth, baseHeight);

    if (! state.splashShown)
        Show_Window (aboutWindowId, ! aboutVisible, splashMs);

    state.splashShown = true;

    // A window opened while a transfer runs shows it; the run goes on as it was.
    followTransferRun();

    // Update codes from the other threads are looked for on this timer; the
    // first look also shows what was queued while no window was open.
    updatesWaiting.store (true);
    startTimer (updatePollMs);
}

void MainComp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void MainComp::parentHierarchyChanged()
{
    // Put on screen (or back on it): nothing kept from before stands for
    // what moved meanwhile.
    repaint();
}

void MainComp::resized()
{
    if (! midiCntrState->editorOpened)
        return;

    ResizePanels();
    midiCntrState->setSettingsEntry (widthSetting, juce::String (getWidth()));
    midiCntrState->setSettingsEntry (heightSetting, juce::String (getHeight()));
}

float MainComp::panelScaleFor (int width, int height) const
{
    return panelScaleFor (width, height, keyboardVisible, bankPanelVisible);
}

float MainComp::panelScaleFor (int width, int height, bool withKeyboard, bool withBankPanel)
{
    // The front panel and the keyboard strip scale together by the smaller
    // of what the width and the height allow, so both always lie inside the
    // window whatever shape the host gives it.
    const int stackedHeight = panelHeight + (withKeyboard ? KeyBrd::stripHeight : 0);
    const int panelAreaWidth = withBankPanel ? width - bankPanelWidthFor (height) : width;
    return juce::jmax (minimumScale, juce::jmin ((float) panelAreaWidth / (float) baseWidth,
                                                 (float) (height - topBarHeight) / (float) stackedHeight));
}

float MainComp::paneFitFor (int height)
{
    return juce::jlimit (minimumScale, 1.0f, (float) (height - topBarHeight) / (float) panelHeight);
}

int MainComp::bankPanelWidthFor (int height)
{
    return ControlFormulas::scaled (bankPanelWidth, paneFitFor (height));
}

void MainComp::placeDrawnSmaller (juce::Component& window, juce::Point<int> at, juce::Point<int> ownSize, float fit)
{
    if (fit >= 1.0f)
    {
        window.setTransform ({});
        window.setBounds (at.x, at.y, ownSize.x, ownSize.y);
        return;
    }

    window.setBounds (0, 0, ownSize.x, ownSize.y);
    window.setTransform (juce::AffineTransform::scale (fit).translated (at.toFloat()));
}

juce::Point<int> MainComp::sizeCovering (int width, int height, float fit)
{
    if (fit >= 1.0f)
        return { width, height };

    return { (int) std::ceil ((float) width / fit), (int) std::ceil ((float) height / fit) };
}

void MainComp::preparePictures (float pixelsPerPoint)
{
    if (keyboard != nullptr && keyboard->isVisible())
        keyboard->preparePictures (pixelsPerPoint);

    if (aboutPanel != nullptr)
        aboutPanel->preparePictures (pixelsPerPoint);
}

void MainComp::ResizePanels()
{
    using ControlFormulas::scaled;

    const int w = getWidth();
    const int h = getHeight();
    scale = panelScaleFor (w, h);

    // The window's kept drawing goes with the layout: a panel moved while
    // the window is not on screen tells its old and new places nothing.
    repaint();

    if (appBar != nullptr)
        appBar->setSize (w, topBarHeight);

    if (bankPanel == nullptr || editorPanel == nullptr || advancedPage == nullptr)
        return;

    const int keyboardHeight = keyboardVisible ? scaled (KeyBrd::stripHeight, scale) : 0;
    int panelAreaHeight = scaled (panelHeight, scale);

    // The bank panel and the write dialog keep their own layout and are
    // drawn smaller as a whole where the window is too low for it; the front
    // panel then starts where the narrower bank panel ends.
    const float paneFit = paneFitFor (h);
    const int bankPanelShownWidth = bankPanelWidthFor (h);

    if (bankPanelVisible)
    {
        placeDrawnSmaller (*bankPanel, { 0, topBarHeight }, { bankPanelWidth, panelHeight }, paneFit);
        editorPanel->setBounds (bankPanelShownWidth, topBarHeight, scaled (baseWidth, scale), panelAreaHeight);
        editorPanel->ScaleMe (scale);
    }
    else
    {
        placeDrawnSmaller (*bankPanel, { -bankPanelWidth, topBarHeight }, { bankPanelWidth, panelHeight }, 1.0f);

        if (advancedVisible)
        {
            // The page keeps its own 1000 x 444 pixels and is drawn smaller
            // as a whole when the window cannot hold it beside the keyboard.
            const float pageScale = juce::jmax (minimumScale,
                                                juce::jmin (1.0f, (float) w / (float) advancedPageWidth,
                                                            (float) (h - topBarHeight - keyboardHeight) / (float) panelHeight));
            const int x = juce::jmax (0, (w - scaled (advancedPageWidth, pageScale)) / 2);

            editorPanel->setVisible (false);
            advancedPage->setAlwaysOnTop (false);
            advancedPage->setAlwaysOnTop (true);
            placeDrawnSmaller (*advancedPage, { x, topBarHeight }, { advancedPageWidth, panelHeight }, pageScale);

            // The strip starts below the page's last row, even one it draws only in part.
            advancedPage->setVisible (true);
            panelAreaHeight = juce::jmax (panelAreaHeight, (int) std::ceil ((float) panelHeight * pageScale));
        }
        else
        {
            editorPanel->setBounds (0, topBarHeight, scaled (baseWidth, scale), panelAreaHeight);
            editorPanel->ScaleMe (scale);
        }
    }

    // The strip lies right under the panel at every scale (the top bar does
    // not scale, so the strip's own 467 times the scale would overlap the
    // panel below scale 1).
    if (keyboardVisible && keyboard != nullptr)
    {
        const float x = bankPanelVisible ? (float) (int) ((float) bankPanelShownWidth / scale) : 0.0f;
        keyboard->baseBounds = { x, (float) keyboardY, (float) KeyBrd::stripWidth, (float) KeyBrd::stripHeight };
        keyboard->scale = scale;
        keyboard->setBounds (scaled (x, scale), topBarHeight + panelAreaHeight,
                             scaled (KeyBrd::stripWidth, scale), keyboardHeight);
        keyboard->ScaleMe (scale);
    }

    if (writeWindowVisible && writeWindow != nullptr)
        placeDrawnSmaller (*writeWindow, { 0, topBarHeight }, sizeCovering (w, h, paneFit), paneFit);

    // The splash, and the progress overlay of a window opened during a
    // transfer, are built before the host gives the window its size.
    if (aboutVisible && aboutPanel != nullptr)
        aboutPanel->setBounds (getLocalBounds());

    if (progressBar != nullptr)
        progressBar->setBounds (getLocalBounds());

    if (scanPanel != nullptr)
        scanPanel->placeAdvice (w);

    if (midiCntrState->hostUpdatePanelOpen.load() && hostProgramDialog != nullptr)
        hostProgramDialog->setSize (w, h);

    if (midiWindowVisible)
        placeMidiWindow();
}

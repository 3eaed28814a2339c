#pragma once

#include "editor/MainComp.h"
#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The plug-in window: a thin shell around the hub (MainComp) with a resize
// corner. It keeps the window's size in the processor, so the next opening
// restores it, and passes the processor's editor notices (the host selected
// a program while the host-program dialog is open) to the dialog.
//
// QuilloAudioProcessor::createEditor builds it, then the hub, and joins them
// (setMainComp, setUpResizing).
//
// Message thread only.
class QuilloAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::ChangeListener
{
public:
    // The sizes the window can take: every default size (978 x 480 up to
    // 1505 x 739) fits; below the lower limit the panels are too small to
    // read, above the upper one twice the base size.
    static constexpr int minimumWidth = 640, minimumHeight = 320;
    static constexpr int maximumWidth = 2 * MainComp::baseWidth, maximumHeight = 2 * MainComp::baseHeight;
    static constexpr int resizeCornerSize = 16;

    explicit QuilloAudioProcessorEditor (QuilloAudioProcessor& owner);
    ~QuilloAudioProcessorEditor() override;

    // Makes the hub the window's visible child (at first 10 x 10) and listens to it.
    void setMainComp (std::unique_ptr<MainComp> hub);

    // The resize corner on the window's constrainer, and the constrainer's limits.
    void setUpResizing();

    // The host's scale for the window (a VST3 host gives it before the
    // window first shows): the pictures that scale needs start decoding.
    void setScaleFactor (float newScale) override;

    // 1 where every display has one pixel per point, else the pixels per
    // point of one that has not: the window may open on it.
    static float displayPixelsPerPoint();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The processor's message: editor notices are waiting. The hub's own
    // messages are ignored.
    void changeListenerCallback (juce::ChangeBroadcaster* sender) override;

    // Takes the processor's editor notices and follows each host program
    // selection in an open host-program dialog.
    void updateParametersFromFilter();

    QuilloAudioProcessor& processor;
    std::unique_ptr<MainComp> mainComp;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;
    juce::ComponentBoundsConstrainer constrainer;

private:
    juce::Array<juce::uint8> notices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilloAudioProcessorEditor)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The queue of host automation: pairs of host parameter index and normalised
// value that the processor passes to the host on the message thread. Posted
// from the synthesizer's MIDI input thread and from the message thread.
//
// Both lists are changed together under one short lock, so the drain always
// sees each value beside its own index, in posting order. Only the posting
// threads and the drain take the lock; the audio thread never does.
class HandlerComp : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    HandlerComp();
    ~HandlerComp() override;

    // Who posted a value. What the synthesizer sent is already in effect on
    // the synthesizer, and so is a selection the plug-in has just sent it
    // (SEND_BNPR): the host records it, but it is not sent again.
    // Everything else the system posts is a request that must take effect
    // when the host passes it back (a selection of bank 0 or program 0
    // included).
    //
    // panelPress and panelRelease carry no value: a control of the panel was
    // pressed or released, and the host's gesture of its parameter stays open
    // from the one to the other, in order with the values posted between.
    // panelGone carries neither: the panel went (the window closed) with its
    // controls, and every gesture they held ends.
    enum class PostOrigin : uint8_t
    {
        system,
        synthesizer,
        panelPress,
        panelRelease,
        panelGone
    };

    // MIDI input thread or message thread. Appends the pair and sends an
    // asynchronous change message; posts made before it is delivered are
    // drained together.
    void SendParam (int hostParameterIndex, float normalisedValue, PostOrigin origin = PostOrigin::system);

    // Message thread. A panel control of the parameter is pressed (or released).
    void SendGesture (int hostParameterIndex, bool pressed);

    // Message thread. The panel goes: what it posted before still comes
    // first, then every gesture a panel control holds ends.
    void EndPanelGestures();

    // Message thread: moves every pending pair into the lists given (emptied
    // first) and leaves the queue empty.
    void takePending (juce::Array<float>& values, juce::Array<int>& indices);
    void takePending (juce::Array<float>& values, juce::Array<int>& indices, juce::Array<PostOrigin>& origins);

    // Guarded by pendingLock; one entry each per post.
    juce::Array<float> pendingValues;
    juce::Array<int> pendingIndices;
    juce::Array<PostOrigin> pendingOrigins;

private:
    juce::CriticalSection pendingLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HandlerComp)
};

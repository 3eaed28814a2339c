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

    // MIDI input thread or message thread. Appends the pair and sends an
    // asynchronous change message; posts made before it is delivered are
    // drained together.
    void SendParam (int hostParameterIndex, float normalisedValue);

    // Message thread: moves every pending pair into the two lists given
    // (emptied first) and leaves the queue empty.
    void takePending (juce::Array<float>& values, juce::Array<int>& indices);

    // Guarded by pendingLock.
    juce::Array<float> pendingValues;
    juce::Array<int> pendingIndices;

private:
    juce::CriticalSection pendingLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HandlerComp)
};

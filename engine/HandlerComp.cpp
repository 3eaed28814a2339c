/*
 * Queues posts under pendingLock in three parallel arrays and drains them by swapping whole arrays
 * out. Gestures and the panel's end go through SendParam with placeholder values, so they keep
 * their place among the values.
 */
#include "engine/HandlerComp.h"

HandlerComp::HandlerComp()
{
    // Room for a burst of knob moves without growing while the lock is held.
    pendingValues.ensureStorageAllocated (256);
    pendingIndices.ensureStorageAllocated (256);
    pendingOrigins.ensureStorageAllocated (256);
}

HandlerComp::~HandlerComp() = default;

void HandlerComp::SendParam (int hostParameterIndex, float normalisedValue, PostOrigin origin)
{
    {
        const juce::ScopedLock lock (pendingLock);
        pendingValues.add (normalisedValue);
        pendingIndices.add (hostParameterIndex);
        pendingOrigins.add (origin);
    }

    sendChangeMessage();
}

void HandlerComp::SendGesture (int hostParameterIndex, bool pressed)
{
    // The 0 value is not used for these origins; it only keeps the three arrays aligned.
    SendParam (hostParameterIndex, 0.0f, pressed ? PostOrigin::panelPress : PostOrigin::panelRelease);
}

void HandlerComp::EndPanelGestures()
{
    // Index -1 because the end concerns every parameter, not one.
    SendParam (-1, 0.0f, PostOrigin::panelGone);
}

void HandlerComp::takePending (juce::Array<float>& values, juce::Array<int>& indices)
{
    // The origins are taken too, so the queue empties whole, then dropped.
    juce::Array<PostOrigin> origins;
    takePending (values, indices, origins);
}

void HandlerComp::takePending (juce::Array<float>& values, juce::Array<int>& indices, juce::Array<PostOrigin>& origins)
{
    // The cleared arrays keep their capacity; after the swap it becomes the queue's, so posts
    // under the lock reuse it.
    values.clearQuick();
    indices.clearQuick();
    origins.clearQuick();

    const juce::ScopedLock lock (pendingLock);
    values.swapWith (pendingValues);
    indices.swapWith (pendingIndices);
    origins.swapWith (pendingOrigins);
}

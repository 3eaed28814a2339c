#include "engine/HandlerComp.h"

HandlerComp::HandlerComp()
{
    // Room for a burst of knob moves without growing while the lock is held.
    pendingValues.ensureStorageAllocated (256);
    pendingIndices.ensureStorageAllocated (256);
}

HandlerComp::~HandlerComp() = default;

void HandlerComp::SendParam (int hostParameterIndex, float normalisedValue)
{
    {
        const juce::ScopedLock lock (pendingLock);
        pendingValues.add (normalisedValue);
        pendingIndices.add (hostParameterIndex);
    }

    sendChangeMessage();
}

void HandlerComp::takePending (juce::Array<float>& values, juce::Array<int>& indices)
{
    values.clearQuick();
    indices.clearQuick();

    const juce::ScopedLock lock (pendingLock);
    values.swapWith (pendingValues);
    indices.swapWith (pendingIndices);
}

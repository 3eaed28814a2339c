#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace quillo::host
{
// The description a DAW reads from a bundle's factory. Fails the test when the
// bundle holds anything other than exactly one plug-in.
inline juce::PluginDescription describeBundle (const juce::String& bundlePath)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePath);

    EXPECT_EQ (found.size(), 1) << "bundle " << bundlePath;
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

inline std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::String& bundlePath,
                                                                  double sampleRate = 44100.0,
                                                                  int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (describeBundle (bundlePath), sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}
} // namespace quillo::host

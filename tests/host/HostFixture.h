#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace quillo::host
{
// The two builds' bundles, under the names the tests report them by.
struct Bundle
{
    const char* path;
    const char* label;
    bool isInstrument;
};

inline const Bundle instrumentBundle { QUILLO_INSTRUMENT_VST3, "Instrument", true };
inline const Bundle controlBundle { QUILLO_CONTROL_VST3, "Control", false };
inline const Bundle bothBundles[] = { instrumentBundle, controlBundle };

inline void PrintTo (const Bundle& bundle, std::ostream* out) { *out << bundle.label; }
inline std::string bundleLabel (const ::testing::TestParamInfo<Bundle>& info) { return info.param.label; }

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

// The framework's host keeps the plug-in's own state under "IComponent"; the
// wrapper puts our chunk first in it, followed by its own private data.
inline std::unique_ptr<juce::XmlElement> hostStateXml (const juce::MemoryBlock& hostState)
{
    return juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
}

inline juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;

    if (auto xml = hostStateXml (hostState))
        if (auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

inline juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    juce::MemoryBlock result;

    if (auto xml = hostStateXml (hostState))
    {
        if (auto* element = xml->getChildByName ("IComponent"))
        {
            element->deleteAllTextElements();
            element->addTextElement (component.toBase64Encoding());
        }

        juce::AudioProcessor::copyXmlToBinary (*xml, result);
    }

    return result;
}

inline juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}
} // namespace quillo::host

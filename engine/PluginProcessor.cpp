#include "engine/PluginProcessor.h"

juce::AudioProcessor::BusesProperties QuilloAudioProcessor::quilloBuses()
{
    // Both buses start deactivated: the plug-in carries audio only when the
    // host chooses to route it through.
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), false)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), false);
}

QuilloAudioProcessor::QuilloAudioProcessor()
    : juce::AudioProcessor (quilloBuses())
{
}

QuilloAudioProcessor::~QuilloAudioProcessor() = default;

const juce::String QuilloAudioProcessor::getName() const { return "Talisar Quillo"; }

void QuilloAudioProcessor::prepareToPlay (double, int samplesPerBlock)
{
    setLatencySamples (samplesPerBlock);
}

void QuilloAudioProcessor::releaseResources() {}

void QuilloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Audio passes through unchanged; only outputs without an input are cleared.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double QuilloAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuilloAudioProcessor::acceptsMidi() const { return true; }
bool QuilloAudioProcessor::producesMidi() const { return true; }

bool QuilloAudioProcessor::hasEditor() const { return false; }
juce::AudioProcessorEditor* QuilloAudioProcessor::createEditor() { return nullptr; }

int QuilloAudioProcessor::getNumPrograms() { return 1; }
int QuilloAudioProcessor::getCurrentProgram() { return 0; }
void QuilloAudioProcessor::setCurrentProgram (int) {}
const juce::String QuilloAudioProcessor::getProgramName (int) { return {}; }
void QuilloAudioProcessor::changeProgramName (int, const juce::String&) {}

void QuilloAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void QuilloAudioProcessor::setStateInformation (const void*, int) {}

void QuilloAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*) {}
void QuilloAudioProcessor::timerCallback() {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuilloAudioProcessor();
}

#pragma once

#include "controls/ArtworkTable.h"
#include "controls/ZelResor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The smallest editor the framework makes, the yardstick of the window
// benchmarks: one label and one small picture, its picture loaded through
// the framework's image cache, over a black window.
namespace MinimalPlugin
{
    class Editor : public juce::AudioProcessorEditor
    {
    public:
        Editor (juce::AudioProcessor& owner, int width, int height)
            : juce::AudioProcessorEditor (owner)
        {
            label.setText ("Talisar Quillo", juce::dontSendNotification);
            addAndMakeVisible (label);

            int size = 0;
            const char* data = ZelResor::getPictureData (Artwork::lcdDisplay, size);
            picture.setImage (juce::ImageCache::getFromMemory (data, size));
            addAndMakeVisible (picture);

            setSize (width, height);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        void resized() override
        {
            label.setBounds (10, 10, 200, 24);
            picture.setBounds (10, 40, Artwork::lcdDisplay.width, Artwork::lcdDisplay.height);
        }

    private:
        juce::Label label;
        juce::ImageComponent picture;
    };

    class Processor : public juce::AudioProcessor
    {
    public:
        Processor (int width, int height) : editorWidth (width), editorHeight (height) {}

        const juce::String getName() const override { return "Minimal"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        double getTailLengthSeconds() const override { return 0.0; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
        bool hasEditor() const override { return true; }
        juce::AudioProcessorEditor* createEditor() override { return new Editor (*this, editorWidth, editorHeight); }

    private:
        int editorWidth, editorHeight;
    };
}

#pragma once

#include "controls/ArtworkTable.h"
#include "controls/ZelResor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The yardstick of the window benchmarks: the editor the framework's plug-in
// template makes (its window filled with the look-and-feel's background
// colour, "Hello World!" drawn in its middle), with one small picture loaded
// through the framework's image cache besides. Its background is the
// template's own: a black window takes the renderer's shortcut of filling
// memory with one byte, which no window of two colours takes, and made the
// yardstick a fraction of what the framework needs to fill a window.
namespace MinimalPlugin
{
    class Editor : public juce::AudioProcessorEditor
    {
    public:
        Editor (juce::AudioProcessor& owner, int width, int height)
            : juce::AudioProcessorEditor (owner)
        {
            int size = 0;
            const char* data = ZelResor::getPictureData (Artwork::lcdDisplay, size);
            picture.setImage (juce::ImageCache::getFromMemory (data, size));
            addAndMakeVisible (picture);

            setSize (width, height);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
            g.setColour (juce::Colours::white);
            g.setFont (15.0f);
            g.drawFittedText ("Hello World!", getLocalBounds(), juce::Justification::centred, 1);
        }

        void resized() override
        {
            picture.setBounds (10, 40, Artwork::lcdDisplay.width, Artwork::lcdDisplay.height);
        }

    private:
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

/*
 * Renders the whole editor window by building a fresh state and a hub on it, with HOME pointed at
 * an empty temporary folder while the preview exists. TemporaryHome is the first member, so HOME
 * changes before the state and hub are built. It is restored only after the destructor has reset
 * them. makeWindowPreview clamps the width to 600..4000 and a positive height to 300..3000; 0 asks
 * for a height derived from the width.
 */
#include "WindowPreview.h"

#include "editor/MainComp.h"

#include <cstdlib>

namespace
{
    // HOME points at an empty folder of its own for as long as this lives.
    struct TemporaryHome
    {
        TemporaryHome()
        {
            if (const char* home = std::getenv ("HOME"))
                previous = home;

            // createTempFile gives an unused name; that name is then made into a directory.
            folder = juce::File::createTempFile ("quillo-render-home");
            folder.createDirectory();
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~TemporaryHome()
        {
            if (previous.isNotEmpty())
                setenv ("HOME", previous.toRawUTF8(), 1);

            folder.deleteRecursively();
        }

        juce::String previous;
        juce::File folder;
    };

    class WindowPreview : public juce::Component
    {
    public:
        WindowPreview (int width, int requestedHeight, bool withBankPanel)
        {
            state = std::make_unique<MidiCntrState>();
            state->InitializeMe();
            state->splashShown = true;

            // A factory program in the edit buffer, as after choosing it on the LCD.
            state->PROGRAM_MESSAGE (0, 4, false, false);
            state->midiChannel.store (1);

            hub = std::make_unique<MainComp> (state.get());
            hub->Constuct();
            state->editorOpened = true;

            if (withBankPanel)
                hub->Show_Window (MainComp::bankPanelWindowId, true, 0);

            // The connection as it shows once the synthesizer answered.
            state->Internal_UpdInt (MidiCntrState::updateCode (MidiCntrState::UPD_SYNTH_ONLINE));

            // The scale comes from the width left for the panels, so with the bank panel shown its
            // width is taken off first.
            const int panelsWidth = width - (withBankPanel ? MainComp::bankPanelWidth : 0);
            const float scale = (float) panelsWidth / (float) MainComp::baseWidth;
            // With no height requested, the panel and keyboard strip are scaled by the same factor
            // as the width, and the top bar keeps its fixed height.
            const int height = requestedHeight > 0 ? requestedHeight
                                                   : MainComp::topBarHeight
                                                         + (int) ((float) (MainComp::panelHeight + KeyBrd::stripHeight) * scale);

            hub->setSize (width, height);
            hub->drainUpdateCodes();
            addAndMakeVisible (*hub);
            setSize (width, height);
        }

        // What the plug-in window paints behind the hub.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        ~WindowPreview() override
        {
            // The hub was built on a pointer to the state, so it is destroyed first.
            hub.reset();
            state.reset();
        }

    private:
        TemporaryHome home;
        std::unique_ptr<MidiCntrState> state;
        std::unique_ptr<MainComp> hub;
    };
}

std::unique_ptr<juce::Component> makeWindowPreview (int width, int height, bool withBankPanel)
{
    // A height of 0 or less passes 0 through, so the preview computes the height itself.
    return std::make_unique<WindowPreview> (juce::jlimit (600, 4000, width), height > 0 ? juce::jlimit (300, 3000, height) : 0,
                                            withBankPanel);
}

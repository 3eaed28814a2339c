/*
 * Builds three preview components for the render tool: the bank panel filled with factory data,
 * the top bar, and the bank-transmit progress overlay over a full window. Each one is a Component
 * that owns the real editor control as a member, sets that control's state directly and sizes
 * itself to match. The free functions only wrap the components in unique_ptr.
 */
#include "ListPreviews.h"

#include "editor/AppBar.h"
#include "editor/BankComp.h"
#include "editor/ProgBar.h"

namespace ListPreviews
{
    namespace
    {
        struct BankPanelPreview : juce::Component
        {
            explicit BankPanelPreview (int category)
            {
                // The first factory set's banks in the copies of banks A to G,
                // as the hub copies the state's banks.
                for (int b = 0; b < 7; ++b)
                {
                    // Loads factory set 0, bank b, into a fresh bank and copies only its data into
                    // the panel grid's copy for banks A to G (b = 0 to 6).
                    AutoBank bank (b);
                    bank.PreloadFactoryData (0, b);
                    panel.grid.bankCopies[b]->bankData = bank.bankData;
                }

                // A category of 0 or more switches to the category listing and selects row 1;
                // otherwise the panel lists bank A, selects row 5 and scrolls to row 3.
                if (category >= 0)
                {
                    panel.listMode = BankComp::categoryListing;
                    panel.grid.Populate (ZelGrid::categoryListing, category);
                    panel.grid.selectedRow = 1;
                }
                else
                {
                    panel.grid.Populate (ZelGrid::bankListing, 0);
                    panel.grid.selectedRow = 5;
                    panel.grid.scrollToRow (3);
                }

                panel.useLoadedDataLed.toggleState = true;
                // The preview takes the panel's own size, so the panel must already be sized when
                // it is constructed.
                setSize (panel.getWidth(), panel.getHeight());
                addAndMakeVisible (panel);
            }

            BankComp panel;
        };

        struct TopBarPreview : juce::Component
        {
            explicit TopBarPreview (int width)
            {
                bar.setBounds (0, 0, width, AppBar::barHeight);
                bar.channelLabel->text = "Chan: 1";
                bar.SetStatusText ("TARV TALISAR ON-LINE");
                setSize (width, AppBar::barHeight);
                addAndMakeVisible (bar);
            }

            AppBar bar;
        };

        struct ProgressPreview : juce::Component
        {
            ProgressPreview (std::unique_ptr<juce::Component> panelToShow, std::unique_ptr<juce::Component> keyboardToShow)
                : panel (std::move (panelToShow)), keyboard (std::move (keyboardToShow)), overlay (1505, 739)
            {
                setSize (1505, 739);
                bar.setBounds (0, 0, 1505, AppBar::barHeight);
                bar.channelLabel->text = "Chan: 1";
                bar.SetStatusText ("TARV TALISAR ON-LINE");
                addAndMakeVisible (bar);
                // The panel sits below the 23-pixel bar, and the keyboard starts at 467, where the
                // panel area ends.
                panel->setTopLeftPosition (0, 23);
                addAndMakeVisible (*panel);
                keyboard->setTopLeftPosition (0, 467);
                addAndMakeVisible (*keyboard);

                overlay.SetProgress (16, "B:17");
                // The overlay is added last, so it is drawn over the bar, the panel and the
                // keyboard.
                addAndMakeVisible (overlay);
            }

            AppBar bar;
            // The panel and keyboard are moved in from the caller and owned here for the preview's
            // lifetime.
            std::unique_ptr<juce::Component> panel, keyboard;
            ProgBar overlay;
        };
    }

    std::unique_ptr<juce::Component> bankPanel (int category) { return std::make_unique<BankPanelPreview> (category); }
    std::unique_ptr<juce::Component> topBar (int width) { return std::make_unique<TopBarPreview> (width); }
    std::unique_ptr<juce::Component> progress (std::unique_ptr<juce::Component> panel, std::unique_ptr<juce::Component> keyboard)
    {
        return std::make_unique<ProgressPreview> (std::move (panel), std::move (keyboard));
    }
}

#include "HubFixture.h"

#include "data/ParDes.h"
#include "data/WordRanges.h"

// The six-position selectors (wheel and pedal source and destination, the
// three octaves) hold the synthesizer's values 2 to 7. Whichever road a
// position takes (the panel, the host, the synthesizer's own knob), the
// edit buffer, the synthesizer, the panel and the host all end up with the
// same value and the same text, and a program round-trips unchanged.

namespace quillo::test
{
namespace
{
class SixPositionSelectors : public HubFixture
{
protected:
    // The synthesizer and the plug-in start from the same middle position.
    SixPositionSelectors()
    {
        for (const int word : WordRanges::sixPositionWords)
            synth.sendKnob (word, 4);

        synth.waitUntilIdle();
        synth.toPlugin().waitUntilDelivered();
        passAutomationToHost();
        lookForUpdates();
        takeSentToSynth();
    }

    void lookForUpdates() { hub->timerCallback(); }

    int editWord (int word) { return editBuffer()[word]; }

    // Everything that shows or holds the word agrees on value.
    void expectEverywhere (int word, int value, const char* road)
    {
        const int host = word - 17;
        const auto& control = *hub->editorPanel->controls[word];
        const auto expectedText = ParDes::SndParDes (control.displayCode, value);

        EXPECT_EQ (editWord (word), value) << road << ", word " << word;
        EXPECT_TRUE (synth.waitForEditWord (word, (uint16_t) value)) << road << ", word " << word << " value " << value;
        EXPECT_EQ (control.currentValue, value) << road << ", word " << word;
        EXPECT_EQ (processor.getParameterText (host), expectedText) << road << ", word " << word;
        EXPECT_FLOAT_EQ (processor.getParameter (host), (float) (value - 2) / 5.0f) << road << ", word " << word;

        // Destinations and octaves name every position.
        if (control.displayCode == 48 || control.displayCode == 53)
        {
            EXPECT_FALSE (expectedText.isEmpty()) << road << ", word " << word << " value " << value;
        }
    }
};
} // namespace

TEST_F (SixPositionSelectors, everyPositionFromThePanelTheHostAndTheSynthesizerAgrees)
{
    for (const int word : WordRanges::sixPositionWords)
    {
        const auto& control = *hub->editorPanel->controls[word];
        ASSERT_EQ (control.minValue, 2);
        ASSERT_EQ (control.maxValue, 7);

        // The synthesizer's own selector first: the very values the plug-in
        // sent moments before would be taken for their echoes.
        for (int value = 2; value <= 7; ++value)
        {
            // From the synthesizer's own selector.
            ASSERT_TRUE (synth.sendKnob (word, value));
            ASSERT_TRUE (synth.waitUntilIdle() && synth.toPlugin().waitUntilDelivered());
            passAutomationToHost();
            lookForUpdates();
            expectEverywhere (word, value, "synthesizer");
        }

        for (int value = 2; value <= 7; ++value)
        {
            // From the panel: a drag asks for the position.
            request (*hub->editorPanel->controls[word], ZelCont::valueRequest, value);
            passAutomationToHost();
            lookForUpdates();
            expectEverywhere (word, value, "panel");
        }

        for (int value = 7; value >= 2; --value)
        {
            // From the host: six steps over 0 to 1.
            processor.setParameter (word - 17, (float) (value - 2) / 5.0f);
            lookForUpdates();
            expectEverywhere (word, value, "host");
        }
    }

    // The host can ask for nothing outside 2 to 7.
    processor.setParameter (36, 1.5f);
    EXPECT_EQ (editWord (53), 7);
    processor.setParameter (36, -0.5f);
    EXPECT_EQ (editWord (53), 2);
}

TEST_F (SixPositionSelectors, aProgramHoldingSevenRoundTripsThroughThePlugIn)
{
    auto program = synth.getEditBuffer();

    for (const int word : WordRanges::sixPositionWords)
        program[(size_t) word] = 7;

    program[55] = 6;
    synth.setEditBuffer (SimulatedSynth::normalised (program));

    press (*hub->appBar->recvButton);
    ASSERT_TRUE (synth.waitForAnswers (1) && synth.toPlugin().waitUntilDelivered());
    lookForUpdates();

    for (const int word : WordRanges::sixPositionWords)
    {
        const int expected = word == 55 ? 6 : 7;
        EXPECT_EQ (editWord (word), expected) << word;
        EXPECT_EQ (hub->editorPanel->controls[word]->currentValue, expected) << word;
    }

    EXPECT_EQ (processor.getParameterText (36), "32o");
    EXPECT_EQ (processor.getParameterText (38), "16o");
    EXPECT_EQ (processor.getParameterText (31), "PITCH");

    // Sent back whole, the synthesizer holds what it sent.
    auto cleared = synth.getEditBuffer();

    for (const int word : WordRanges::sixPositionWords)
        cleared[(size_t) word] = 2;

    synth.setEditBuffer (cleared);
    answerMenus ({ HubMenus::sendCurrentPresetId });
    press (*hub->appBar->sendButton);

    for (const int word : WordRanges::sixPositionWords)
        EXPECT_TRUE (synth.waitForEditWord (word, (uint16_t) (word == 55 ? 6 : 7))) << word;
}
} // namespace quillo::test

#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorBasics, nameAndMidiAnswersAreTheSameInBothBuilds)
{
    QuilloAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Talisar Quillo");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
}

/*
 * Copies program words between the controller state's edit buffer or bank slots and local arrays,
 * each copy made while holding programDataLock. Names are read afterwards from the hub's scratch
 * bank, so the lock is held only for the copy, and each name lookup overwrites the scratch bank.
 * Every copied record is exactly AutoBank::recordWords long.
 */
#include "editor/MainComp.h"

// The hub's access to the programs the controller state holds. Every read or
// write is a copy under the program-data lock; what is made of the programs
// (names, dumps, files) is made afterwards from the hub's own scratch bank.

juce::Array<juce::uint16> MainComp::copyEditBuffer() const
{
    juce::Array<juce::uint16> words;
    // Filled with zeros first, so a shorter patch leaves its tail at 0 and a longer one is cut at
    // recordWords.
    words.insertMultiple (0, 0, AutoBank::recordWords);

    const juce::ScopedLock lock (midiCntrState->programDataLock);
    const auto& patch = midiCntrState->editBank->patch;

    for (int i = 0; i < juce::jmin (patch.size(), AutoBank::recordWords); ++i)
        words.setUnchecked (i, patch.getUnchecked (i));

    return words;
}

void MainComp::writeEditBuffer (const juce::Array<juce::uint16>& words)
{
    const juce::ScopedLock lock (midiCntrState->programDataLock);
    auto& patch = midiCntrState->editBank->patch;

    // Grows the patch so that setUnchecked stays in range. A shorter words array writes zeros past
    // its end, and a longer one is cut.
    if (patch.size() < AutoBank::recordWords)
        patch.resize (AutoBank::recordWords);

    for (int i = 0; i < AutoBank::recordWords; ++i)
        patch.setUnchecked (i, i < words.size() ? words.getUnchecked (i) : (juce::uint16) 0);
}

int MainComp::editBufferCategory() const
{
    const juce::ScopedLock lock (midiCntrState->programDataLock);
    // juce::Array's operator[] returns 0 when the category word lies past the patch's end.
    return midiCntrState->editBank->patch[AutoBank::categoryWord];
}

juce::String MainComp::editBufferName()
{
    scratch->patch = copyEditBuffer();
    return scratch->PatchGetName();
}

juce::Array<juce::uint16> MainComp::copySlot (const AutoBank& bank, int slot) const
{
    juce::Array<juce::uint16> words;
    words.insertMultiple (0, 0, AutoBank::recordWords);

    const juce::ScopedLock lock (midiCntrState->programDataLock);

    for (int i = 0; i < AutoBank::recordWords; ++i)
        words.setUnchecked (i, bank.getSlotWord (slot, i));

    return words;
}

void MainComp::writeSlot (AutoBank& bank, int slot, const juce::Array<juce::uint16>& words)
{
    const juce::ScopedLock lock (midiCntrState->programDataLock);
    bank.setSlotRecord (slot, words);
}

juce::String MainComp::slotName (const AutoBank& bank, int slot)
{
    // Overwrites slot 0 of the scratch bank in order to read the name.
    scratch->setSlotRecord (0, copySlot (bank, slot));
    return scratch->get_ProgramName (0);
}

void MainComp::copyToScratch (const AutoBank& bank)
{
    const juce::ScopedLock lock (midiCntrState->programDataLock);

    // Copies only when both banks are the same size; otherwise the target bank is left unchanged.
    if (bank.bankData.getSize() == scratch->bankData.getSize())
        scratch->bankData.copyFrom (bank.bankData.getData(), 0, bank.bankData.getSize());
}

void MainComp::copyFromScratch (AutoBank& bank)
{
    const juce::ScopedLock lock (midiCntrState->programDataLock);

    if (bank.bankData.getSize() == scratch->bankData.getSize())
        bank.bankData.copyFrom (scratch->bankData.getData(), 0, scratch->bankData.getSize());
}

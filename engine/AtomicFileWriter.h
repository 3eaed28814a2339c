#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// Replaces a file's whole content so that a reader, a crash or a full disk
// finds either the old file or the new one, never a mixture or nothing: the
// data goes to a temporary file beside the target, which is renamed over the
// target only once everything was written and flushed. A failure leaves the
// old file as it was and removes the temporary one.
//
// Any thread except the audio thread. Writes within the process are
// serialised, so instances that share the settings folder never interleave.
//
// Returns whether the new content is in place. Creates the target's folder
// when it is missing.
bool writeFileAtomically (const juce::File& target, const void* data, size_t numBytes);

// Reads what the target holds now and writes what makeContent makes of it,
// with no other write of the process in between: instances that share a file
// and each change part of it build on each other's result instead of
// overwriting it with their own old copy.
//
// makeContent is given the target's bytes, or nothing when the target is no
// file, cannot be read or is larger than maximumExistingSize (its size is
// checked before anything is read); it returns the new content, or nothing
// to leave the target as it is. It runs under the writers' lock, which is
// not recursive: it must not call the two writers of this file.
//
// Any thread except the audio thread. True when new content is in place.
bool updateFileAtomically (const juce::File& target, juce::int64 maximumExistingSize,
                           const std::function<std::optional<juce::MemoryBlock> (const juce::MemoryBlock* existing)>& makeContent);

// A file's whole content when it is a file of at most maximumSize bytes,
// checked before anything is read; nothing otherwise. Any thread except the
// audio thread.
std::optional<juce::MemoryBlock> readFileOfAtMost (const juce::File& file, juce::int64 maximumSize);

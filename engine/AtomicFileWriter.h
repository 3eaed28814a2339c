#pragma once

#include <juce_core/juce_core.h>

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

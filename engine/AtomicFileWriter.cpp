#include "engine/AtomicFileWriter.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex& writersMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool writeUnderLock (const juce::File& target, const void* data, size_t numBytes)
{
    // A folder of that name cannot be replaced by a file.
    if (target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (! stream.openedOk())
            return false;

        // flush() also forces the data to the disk, so the rename below can
        // never publish a file whose blocks were not written.
        if ((numBytes > 0 && ! stream.write (data, numBytes)) || (stream.flush(), ! stream.getStatus().wasOk()))
            return false;
    }

    // rename() replaces the target in one step on the platforms we build for;
    // the framework's own move deletes the target first, which would leave no
    // file at all if the process died in between.
    return std::rename (temporary.getFile().getFullPathName().toRawUTF8(),
                        target.getFullPathName().toRawUTF8()) == 0;
}
} // namespace

bool writeFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    const std::lock_guard<std::mutex> serialised (writersMutex());
    return writeUnderLock (target, data, numBytes);
}

bool updateFileAtomically (const juce::File& target, juce::int64 maximumExistingSize,
                           const std::function<std::optional<juce::MemoryBlock> (const juce::MemoryBlock* existing)>& makeContent)
{
    const std::lock_guard<std::mutex> serialised (writersMutex());

    const auto existing = readFileOfAtMost (target, maximumExistingSize);
    const auto content = makeContent (existing ? &*existing : nullptr);

    return content.has_value() && writeUnderLock (target, content->getData(), content->getSize());
}

std::optional<juce::MemoryBlock> readFileOfAtMost (const juce::File& file, juce::int64 maximumSize)
{
    if (! file.existsAsFile() || file.getSize() > maximumSize)
        return std::nullopt;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return std::nullopt;

    // The size is read again from the open file, and no more than the limit
    // is taken, should the file grow between the check and the read.
    juce::MemoryBlock content;

    if (stream.getTotalLength() > maximumSize
        || stream.readIntoMemoryBlock (content, (ssize_t) stream.getTotalLength()) != (size_t) stream.getTotalLength())
        return std::nullopt;

    return content;
}

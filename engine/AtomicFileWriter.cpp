#include "engine/AtomicFileWriter.h"

#include <cstdio>
#include <mutex>

bool writeFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    static std::mutex writeMutex;
    const std::lock_guard<std::mutex> serialised (writeMutex);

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

// The settings, ports and bank data files of the controller state.

#include "engine/MidiCntrState.h"
#include "engine/AtomicFileWriter.h"

#include <cstring>

//==============================================================================
juce::File MidiCntrState::getSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getSiblingFile ("QuilloSettings");
}

juce::File MidiCntrState::getSettingsFile() { return getSettingsFolder().getChildFile ("tqplugzel.dat"); }
juce::File MidiCntrState::getPortsFile() { return getSettingsFolder().getChildFile ("tqplports.dat"); }
juce::File MidiCntrState::getBankDataFile() { return getSettingsFolder().getChildFile ("tqquillodata.dat"); }

juce::File MidiCntrState::keepDamagedBankDataFile()
{
    const auto file = getBankDataFile();

    if (! file.existsAsFile())
        return {};

    // Beside the file, under a name that says what it is and never over an
    // earlier one: the user's banks may still be in it.
    const auto first = getSettingsFolder().getChildFile (damagedBankDataFileName);
    auto kept = first;

    for (int number = 2; kept.exists(); ++number)
        kept = first.getSiblingFile (first.getFileNameWithoutExtension() + " " + juce::String (number) + first.getFileExtension());

    return file.moveFileTo (kept) ? kept : juce::File();
}

void MidiCntrState::loadBanks()
{
    const auto file = getBankDataFile();

    // The file is recognised by its size alone, checked before anything is
    // read; its tags are not compared.
    const auto image = readFileOfAtMost (file, bankDataFileSize);
    const bool loaded = image.has_value() && (int) image->getSize() == bankDataFileSize;

    if (loaded)
    {
        for (int bank = 0; bank < numStoredBanks; ++bank)
            banks[bank]->bankData.copyFrom (image->begin() + bankDataHeadSize + bank * bankDataBytes, 0, (size_t) bankDataBytes);
    }
    else
    {
        // A file that is there but unusable is moved aside before the
        // factory banks take its place, so the shut-down never writes over it.
        if (file.existsAsFile())
            keepDamagedBankDataFile();

        for (int bank = 0; bank < numStoredBanks; ++bank)
            banks[bank]->PreloadFactoryData (0, bank);
    }

    banks[7]->PreloadFactoryData (0, 0);

    banksAsSaved = copyStoredBanks();
}

juce::MemoryBlock MidiCntrState::copyStoredBanks()
{
    juce::MemoryBlock copy ((size_t) (numStoredBanks * bankDataBytes), true);

    // Bank by bank under the lock, as every other reader does: a dump stored
    // meanwhile lands whole before or after the copy of its bank.
    for (int bank = 0; bank < numStoredBanks && bank < banks.size(); ++bank)
    {
        const juce::ScopedLock lock (programDataLock);
        const auto& data = banks[bank]->bankData;
        copy.copyFrom (data.getData(), bank * bankDataBytes, juce::jmin ((size_t) bankDataBytes, data.getSize()));
    }

    return copy;
}

void MidiCntrState::saveBankDataFile()
{
    const auto ours = copyStoredBanks();
    const auto* oursBytes = static_cast<const char*> (ours.getData());
    const auto* savedBytes = static_cast<const char*> (banksAsSaved.getData());
    const bool knowsWhatWasSaved = banksAsSaved.getSize() == ours.getSize();

    const bool written = updateFileAtomically (getBankDataFile(), bankDataFileSize,
        [&] (const juce::MemoryBlock* existing) -> std::optional<juce::MemoryBlock>
        {
            const bool usable = existing != nullptr && (int) existing->getSize() == bankDataFileSize;

            // Another instance's file is built on; a damaged one is kept aside
            // first, and left in place when it cannot be.
            if (! usable && getBankDataFile().existsAsFile() && keepDamagedBankDataFile() == juce::File())
                return std::nullopt;

            juce::MemoryBlock image ((size_t) bankDataFileSize, true);
            auto* bytes = static_cast<char*> (image.getData());

            std::memcpy (bytes, bankDataHeadTag, bankDataHeadSize);
            std::memcpy (bytes + bankDataFileSize - bankDataTailSize, bankDataTailTag, bankDataTailSize);

            // Program by program: what this instance changed since it read
            // the file is written, everything else stays as the file has it
            // now, which may be another instance's change.
            for (int offset = 0; offset < numStoredBanks * bankDataBytes; offset += AutoBank::slotBytes)
            {
                const bool changedHere = ! knowsWhatWasSaved
                                         || std::memcmp (oursBytes + offset, savedBytes + offset, AutoBank::slotBytes) != 0;
                const char* source = usable && ! changedHere
                                         ? static_cast<const char*> (existing->getData()) + bankDataHeadSize + offset
                                         : oursBytes + offset;
                std::memcpy (bytes + bankDataHeadSize + offset, source, AutoBank::slotBytes);
            }

            return image;
        });

    if (written)
        banksAsSaved = ours;
}

//==============================================================================
void MidiCntrState::INI_Defaults()
{
    const juce::ScopedLock lock (settingsLock);

    settings.clearQuick();
    settings.add ("3.0.2");
    settings.add ("-1");
    settings.add ("-1");
    settings.add ("100");

    while (settings.size() < numSettingsEntries)
        settings.add (settings.size() == 7 ? "1" : "0");
}

juce::String MidiCntrState::ArrayToString (const juce::StringArray& entries)
{
    juce::String text;

    for (const auto& entry : entries)
        text << "^|" << entry << "|^";

    return text;
}

juce::StringArray MidiCntrState::parseSettingsRecords (const juce::String& text, int maximumRecords)
{
    juce::StringArray records;

    // A text of fewer than 6 characters counts as empty.
    if (text.length() < 6)
        return records;

    for (int from = 0; records.size() < maximumRecords;)
    {
        const auto start = text.indexOf (from, "^|");
        const auto end = text.indexOf (from, "|^");

        if (start < 0 || end < 1)
            break;

        records.add (end > start + 2 ? text.substring (start + 2, end) : juce::String());
        from = end + 1;
    }

    return records;
}

juce::String MidiCntrState::settingsFileText (const juce::MemoryBlock& content)
{
    // Read as the framework reads a text file: UTF-8, or UTF-16 after its mark.
    juce::MemoryInputStream stream (content, false);
    return stream.readEntireStreamAsString();
}

void MidiCntrState::writeSettingsFile()
{
    const bool written = updateFileAtomically (getSettingsFile(), maximumSettingsFileSize,
        [this] (const juce::MemoryBlock* existing) -> std::optional<juce::MemoryBlock>
        {
            // Entry by entry: what this instance changed since it last read or
            // wrote the file is written, every other entry keeps what the file
            // holds now (another instance may have changed it). A file that
            // gives no list of its own is replaced by ours.
            const auto onDisk = existing != nullptr ? parseSettingsRecords (settingsFileText (*existing), settings.size())
                                                    : juce::StringArray();
            auto merged = settings;

            if (onDisk.size() >= minimumSettingsRecords)
                for (int i = 0; i < merged.size() && i < onDisk.size() && i < settingsAsSaved.size(); ++i)
                    if (settings[i] == settingsAsSaved[i])
                        merged.set (i, onDisk[i]);

            juce::MemoryOutputStream content;
            content.writeText (ArrayToString (merged), false, false, "\r\n");
            return content.getMemoryBlock();
        });

    if (written)
        settingsAsSaved = settings;
}

void MidiCntrState::ReadWriteIni (int mode)
{
    const juce::ScopedLock lock (settingsLock);
    const auto file = getSettingsFile();

    if (! file.existsAsFile())
    {
        // A file that vanished while the plug-in ran is written again from the
        // list in memory, which holds the user's channel and latencies; the
        // defaults are only for a first start.
        if (mode == 0 || settings.isEmpty())
            INI_Defaults();

        writeSettingsFile();
        return;
    }

    if (mode == 1)
    {
        writeSettingsFile();
        return;
    }

    if (mode != 0)
        return;

    // The size is checked before the file is read: a file far larger than a
    // settings list can be counts as damaged.
    const auto content = readFileOfAtMost (file, maximumSettingsFileSize);
    const auto records = parseSettingsRecords (content ? settingsFileText (*content) : juce::String(), numSettingsEntries);

    if (records.size() >= minimumSettingsRecords)
    {
        settings = records;
    }
    else
    {
        INI_Defaults();
        settingsReset = true;
    }

    while (settings.size() < numSettingsEntries)
        settings.add ("0");

    settingsAsSaved = settings;
}

void MidiCntrState::SavePortStrings()
{
    juce::MemoryOutputStream content;

    for (int i = 0; i < 3; ++i)
    {
        const auto name = savedPortNames[i];
        content.write (name.toRawUTF8(), name.getNumBytesAsUTF8());
        content.writeByte ((char) (0x0F + i));
    }

    writeFileAtomically (getPortsFile(), content.getData(), content.getDataSize());
}

void MidiCntrState::ReadWritePorts (int mode)
{
    while (savedPortNames.size() < 3)
        savedPortNames.add ("NONE");

    const auto file = getPortsFile();

    if (! file.existsAsFile() || mode == 1)
    {
        SavePortStrings();
        return;
    }

    if (mode != 0)
        return;

    // A file far larger than three port names is not read; the names stay.
    const auto read = readFileOfAtMost (file, maximumPortsFileSize);

    if (! read.has_value())
        return;

    const auto& content = *read;

    if (content.getSize() < 3)
    {
        SavePortStrings();
        return;
    }

    const auto* bytes = static_cast<const uint8_t*> (content.getData());
    const auto size = (int) content.getSize();
    int inputEnd = -1;
    int outputEnd = -1;

    for (int i = 0; i < size; ++i)
    {
        if (bytes[i] == 0x0F)
            inputEnd = i;
        else if (bytes[i] == 0x10)
            outputEnd = i;
    }

    if (inputEnd > 0 && outputEnd > 0)
    {
        savedPortNames.set (0, juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), inputEnd));
        savedPortNames.set (1, outputEnd > inputEnd + 1
                                   ? juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + inputEnd + 1), outputEnd - inputEnd - 1)
                                   : juce::String());
    }
}

juce::String MidiCntrState::getSettingsEntry (int index) const
{
    const juce::ScopedLock lock (settingsLock);
    return settings[index];
}

int MidiCntrState::getSettingsEntryValue (int index) const
{
    return getSettingsEntry (index).getIntValue();
}

void MidiCntrState::setSettingsEntry (int index, const juce::String& text)
{
    const juce::ScopedLock lock (settingsLock);

    if (juce::isPositiveAndBelow (index, settings.size()))
        settings.set (index, text);
    else if (index >= 0)
        settings.add (text);
}

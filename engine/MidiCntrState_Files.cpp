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

void MidiCntrState::loadBanks()
{
    bool loaded = false;
    const auto file = getBankDataFile();

    // The file is recognised by its size alone; its tags are not compared.
    if (file.existsAsFile() && file.getSize() == bankDataFileSize)
    {
        juce::MemoryBlock image;

        if (file.loadFileAsData (image) && (int) image.getSize() == bankDataFileSize)
        {
            for (int bank = 0; bank < numStoredBanks; ++bank)
                banks[bank]->bankData.copyFrom (image.begin() + 14 + bank * bankDataBytes, 0, (size_t) bankDataBytes);

            loaded = true;
        }
    }

    if (! loaded)
        for (int bank = 0; bank < numStoredBanks; ++bank)
            banks[bank]->PreloadFactoryData (0, bank);

    banks[7]->PreloadFactoryData (0, 0);
}

void MidiCntrState::saveBankDataFile()
{
    juce::MemoryBlock image ((size_t) bankDataFileSize, true);
    auto* bytes = static_cast<char*> (image.getData());

    std::memcpy (bytes, bankDataHeadTag, 14);

    for (int bank = 0; bank < numStoredBanks && bank < banks.size(); ++bank)
        image.copyFrom (banks[bank]->bankData.getData(), 14 + bank * bankDataBytes,
                        juce::jmin ((size_t) bankDataBytes, banks[bank]->bankData.getSize()));

    std::memcpy (bytes + bankDataFileSize - 13, bankDataTailTag, 13);

    writeFileAtomically (getBankDataFile(), image.getData(), image.getSize());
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

void MidiCntrState::writeSettingsFile (const juce::StringArray& entries)
{
    juce::MemoryOutputStream content;
    content.writeText (ArrayToString (entries), false, false, "\r\n");
    writeFileAtomically (getSettingsFile(), content.getData(), content.getDataSize());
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

        writeSettingsFile (settings);
        return;
    }

    if (mode == 1)
    {
        writeSettingsFile (settings);
        return;
    }

    if (mode != 0)
        return;

    auto text = file.loadFileAsString();

    if (text.length() < 6)
        text.clear();

    juce::StringArray records;

    for (int from = 0; records.size() < numSettingsEntries;)
    {
        const auto start = text.indexOf (from, "^|");
        const auto end = text.indexOf (from, "|^");

        if (start < 0 || end < 1)
            break;

        records.add (end > start + 2 ? text.substring (start + 2, end) : juce::String());
        from = end + 1;
    }

    if (records.size() >= 3)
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

    juce::MemoryBlock content;
    file.loadFileAsData (content);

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

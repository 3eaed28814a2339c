// Lifecycle of the controller state: start-up, shut-down, the host
// classification, the update codes and the listener list.

#include "engine/MidiCntrState.h"

namespace
{
// How long shut-down waits for the last words of a cancelled transfer to
// leave: a bank select and an edit buffer, a few milliseconds on any output.
constexpr int closingSendTimeoutMs = 250;
} // namespace

//==============================================================================
MidiCntrState::ListenerList::ListenerList()
{
    current.replace (new Snapshot());
}

MidiCntrState::ListenerList::~ListenerList()
{
    delete current.replace (nullptr);
}

bool MidiCntrState::ListenerList::add (MidiCntrStateListener* listener, juce::CriticalSection& lock)
{
    if (listener == nullptr || contains (listener))
        return false;

    auto next = std::make_unique<Snapshot> (*current.get());
    next->add (listener);
    swapIn (std::move (next), lock);
    return true;
}

void MidiCntrState::ListenerList::remove (MidiCntrStateListener* listener, juce::CriticalSection& lock)
{
    if (! contains (listener))
        return;

    auto next = std::make_unique<Snapshot> (*current.get());
    next->removeFirstMatchingValue (listener);
    swapIn (std::move (next), lock);
}

void MidiCntrState::ListenerList::swapIn (std::unique_ptr<const Snapshot> next, juce::CriticalSection& lock)
{
    std::unique_ptr<const Snapshot> previous;

    {
        const juce::ScopedLock swapping (lock);
        previous.reset (current.exchange (next.release()));
    }

    // A producer may still be calling a listener of the old list: it is
    // freed once none is, and the lock is free for others meanwhile.
    current.waitForReaders();
}

bool MidiCntrState::ListenerList::contains (MidiCntrStateListener* listener) const
{
    return current.get()->contains (listener);
}

int MidiCntrState::ListenerList::size() const
{
    return current.get()->size();
}

void MidiCntrState::ListenerList::callEach (MidiCntrState& state) const noexcept
{
    current.withTarget ([&state] (const Snapshot& snapshot)
    {
        for (int i = snapshot.size(); --i >= 0;)
            snapshot.getUnchecked (i)->handle_Update (&state);
    });
}

//==============================================================================
MidiCntrState::MidiCntrState()
    : transferRun (std::make_unique<TransferRun> (*this))
{
}

MidiCntrState::~MidiCntrState()
{
    // The input closes first: a dump arriving while the banks are copied for
    // the file, or a scan answer saving the settings, would race the saves.
    if (midiPorts != nullptr && midiPorts->inputIndex.load() >= 0)
        midiPorts->closeDevice (true, midiPorts->inputIndex.load());

    // A bank transfer still running ends as a cancel does: the synthesizer
    // returns to the bank it started from, while the output is still open.
    if (transferRun->isActive())
    {
        transferRun->cancel();

        if (midiPorts != nullptr)
            midiPorts->waitUntilSent (closingSendTimeoutMs);
    }

    // A state that never started holds nothing of the user's: saving it would
    // overwrite the files with empty lists.
    if (! banks.isEmpty())
    {
        ReadWriteIni (1);
        saveBankDataFile();
    }

    midiPorts.reset();
    banks.clear();
    editBank.reset();
    handlerComp.reset();
}

void MidiCntrState::InitializeMe()
{
    noteStates.clearQuick();
    noteStates.ensureStorageAllocated (128);  // notes 0 to 127 never make the table grow on the audio thread
    noteStates.insertMultiple (0, 0, 127);

    SetAutoParam();
    ReadWriteIni (0);

    {
        const juce::ScopedLock lock (settingsLock);

        for (int i = 0; i < numUnusedSettingsEntries; ++i)
            settings.add ("0");
    }

    const auto channel = getSettingsEntryValue (41);

    if (channel < 1 || channel > 16)
    {
        midiChannel.store (1);
        setSettingsEntry (41, "1");
    }
    else
    {
        midiChannel.store (channel);
    }

    for (int bank = 0; bank < 8; ++bank)
        banks.add (new AutoBank (bank));

    loadBanks();

    editBank = std::make_unique<AutoBank> (0);
    editBank->Initialize_Bank();

    // The init program is the first edit buffer: its touch controller
    // numbers hold from the start, whether or not a window ever opens.
    editBufferReplaced();

    handlerComp = std::make_unique<HandlerComp>();
    midiPorts = std::make_unique<MIDI_PORTS_Control>();

    ReadWritePorts (0);
    reopenSavedPort (true);
    reopenSavedPort (false);

   #if ! QUILLO_CONTROL_BUILD
    clockSend.store (getSettingsEntryValue (43) == 1);
   #endif

    hostIsLogic = getHostType() == 6 ? 1 : 0;

    if (getSettingsEntryValue (10) != 333)
    {
        const char* latencyDefaults[] = { "333", "0", "0", "0", "0", "0", "0", "402", "0" };

        for (int i = 0; i < 9; ++i)
            setSettingsEntry (10 + i, latencyDefaults[i]);
    }

    // What start-up corrected goes to the file at once, so that it is what
    // this instance read: otherwise its correction would count as a change
    // of its own and, at its shut-down, undo the same entry that another
    // instance sharing the file has set meanwhile.
    bool corrected = false;

    {
        const juce::ScopedLock lock (settingsLock);

        for (int i = 0; i < numSettingsEntries && ! corrected; ++i)
            corrected = settings[i] != settingsAsSaved[i];
    }

    if (corrected)
        ReadWriteIni (1);

    latencyRangeId.store (hostIsLogic == 1 ? getSettingsEntryValue (17) : 0);

    const int latencyEntries[] = { 11, 12, 13, 14, 15, 16, 18 };

    for (size_t i = 0; i < latencyValues.size(); ++i)
        latencyValues[i].store (getSettingsEntryValue (latencyEntries[i]));

    numLatencyValues.store ((int) latencyValues.size());
}

void MidiCntrState::reopenSavedPort (bool isInput)
{
    const auto savedName = savedPortNames[isInput ? 0 : 1];
    const auto available = midiPorts->getPortLayer().getAvailableDevices (isInput);

    int match = -1;

    if (savedName.length() >= 3)
    {
        for (int i = 0; i < available.size() && match < 0; ++i)
            if (available[i].name == savedName)
                match = i;
    }

    if (isInput && midiPorts->inputIndex.load() >= 0)
        midiPorts->closeDevice (true, midiPorts->inputIndex.load());

    if (match >= 0)
    {
        midiPorts->updateDeviceList (isInput);
        open_Device (isInput, match);
    }
}

//==============================================================================
int MidiCntrState::classifyHost (const juce::String& fullPath, const juce::String& fileName)
{
    struct Rule
    {
        bool testsFullPath;
        const char* text;
        bool caseSensitive;
        int type;
    };

    static constexpr Rule rules[] = {
        { true, "Live 6.", false, 1 },          { true, "Live 7.", false, 2 },
        { true, "Live 8.", false, 3 },          { false, "Live", false, 4 },
        { false, "Adobe Premiere", false, 5 },  { false, "Logic", true, 6 },
        { false, "Pro Tools", false, 9 },       { false, "Cubase 4", false, 14 },
        { false, "Cubase 5", false, 15 },       { false, "Cubase 6", false, 18 },
        { false, "Cubase 7", false, 19 },       { false, "Cubase", false, 17 },
        { true, "Wavelab 7", false, 22 },       { false, "Wavelab", false, 23 },
        { false, "WaveBurner", false, 27 },     { false, "Digital Performer", true, 28 },
        { false, "reaper", false, 11 },         { true, "Studio One", false, 29 },
    };

    for (const auto& rule : rules)
    {
        const auto& subject = rule.testsFullPath ? fullPath : fileName;

        if (rule.caseSensitive ? subject.contains (rule.text) : subject.containsIgnoreCase (rule.text))
            return rule.type;
    }

    return 0;
}

int MidiCntrState::getHostType()
{
    static const int hostType = []
    {
        const auto host = juce::File::getSpecialLocation (juce::File::hostApplicationPath);
        return classifyHost (host.getFullPathName(), host.getFileName());
    }();

    return hostType;
}

//==============================================================================
void MidiCntrState::Internal_UpdInt (uint32_t code) noexcept
{
    // While nobody drains the list it keeps the newest codes: the oldest one
    // makes room. A few rounds are enough; a code that still finds no room
    // (the drain and other producers racing for the same slots) is dropped.
    for (int attempt = 0; attempt < 4 && ! updateCodes.push (code); ++attempt)
    {
        uint32_t oldest;
        updateCodes.pop (oldest);
    }

    listeners.callEach (*this);
}

void MidiCntrState::Internal_NoteOff (int channel, int note) noexcept
{
    if (note < 0 || note > 127)
        return;

    Internal_UpdInt (updateCode (UPD_HOST_NOTE_OFF, ((uint32_t) (channel - 1) & 0x0F) << 14 | (uint32_t) note));
}

void MidiCntrState::Internal_ControlChange (int channel, int controller, int value) noexcept
{
    if (controller < 0 || controller > 127)
        return;

    Internal_UpdInt (updateCode (UPD_HOST_CONTROLLER, ((uint32_t) (channel - 1) & 0x0F) << 14
                                                          | (uint32_t) controller << 7
                                                          | ((uint32_t) value & 0x7F)));
}

namespace
{
template <typename Value>
int moveAll (BoundedMpmcQueue<Value>& queue, juce::Array<Value>& destination)
{
    int taken = 0;
    Value value;

    while (queue.pop (value))
    {
        destination.add (value);
        ++taken;
    }

    return taken;
}
} // namespace

int MidiCntrState::takeUpdateCodes (juce::Array<uint32_t>& codes)
{
    return moveAll (updateCodes, codes);
}

void MidiCntrState::addListener (MidiCntrStateListener* listener)
{
    listeners.add (listener, stateLock);
}

void MidiCntrState::removeListener (MidiCntrStateListener* listener)
{
    listeners.remove (listener, stateLock);
}

void MidiCntrState::queueEditorNotice (uint8_t notice) noexcept
{
    editorNoticeQueue.push (notice);
}

int MidiCntrState::takeEditorNotices (juce::Array<uint8_t>& notices)
{
    return moveAll (editorNoticeQueue, notices);
}

//==============================================================================
void MidiCntrState::open_Device (bool isInput, int index)
{
    midiPorts->openDevice (isInput, index, *this);
}

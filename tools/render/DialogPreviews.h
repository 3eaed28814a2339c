#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The editor's dialogs and overlays over a picture of the editor, as the hub
// opens them in a 1505 x 739 window: "midi" (with "logic": as in Logic),
// "write" (with "rename": the rename pop-up open), "scan" (the connection
// check's advice), "about" and "host". Null for any other mode; the options
// that a mode took are counted in usedArguments.
std::unique_ptr<juce::Component> makeDialogPreview (const juce::String& mode, const juce::StringArray& options,
                                                    int& usedArguments);

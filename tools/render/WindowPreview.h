#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The whole plug-in window as the hub builds it (top bar, front panel,
// keyboard strip, and the bank panel when asked), on a controller state of
// its own showing a factory program, at a window width such as 1505 or 1128
// and a height (0: the height of the panels at that width, else a size such
// as one of the default 1128 x 554). The state's settings folder is
// made under a temporary home of its own, so rendering never touches a
// user's files; no MIDI port is opened.
std::unique_ptr<juce::Component> makeWindowPreview (int width, int height, bool withBankPanel);

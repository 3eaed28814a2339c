#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
// The framework installs an X error handler only in its own standalone
// programs; in a plug-in it leaves the host's, and a test process has none, so
// Xlib's default one ends the process on any error. Test processes share one
// display, and the framework asks for the tree of whatever window lies under
// the pointer, another process's included, which that process may close in
// the same instant: the request then fails with BadWindow through no fault of
// the test. Errors are ignored here, as the framework's standalone programs
// and hosts ignore them.
void ignoreXErrors()
{
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
        if (auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            setErrorHandler ([] (void*, void*) { return 0; });
}
} // namespace

// Every test process gets a HOME of its own: the settings folder lives under
// HOME, and tests must never read or write a user's files.
int main (int argc, char** argv)
{
    char homeTemplate[] = "/tmp/quillo-test-home-XXXXXX";
    const char* home = mkdtemp (homeTemplate);

    if (home == nullptr)
        return 2;

    setenv ("HOME", home, 1);
    ignoreXErrors();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}

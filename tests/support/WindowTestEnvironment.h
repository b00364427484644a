#pragma once

// Set-up of a test binary's environment before main runs, for the binaries
// whose tests use windows. Include it from exactly one source of the binary
// (a static library's object would not be linked in, as nothing refers to it).
//
// - The shared test main drops DISPLAY unless LUMETRA_TEST_KEEP_DISPLAY is set
//   in the environment (its compile-time switch lives in the shared support
//   library, built once for every test binary). These binaries run under an X
//   server when one is there (xvfb-run), so they set the variable; without a
//   display the tests that need real window input skip themselves.
// - The framework installs its forgiving X error handler only inside a real
//   application object. Without one, Xlib's default handler ends the process
//   on the first harmless error of a bare X server (asking for window-manager
//   properties that nothing has defined), so an equally forgiving handler goes
//   into the same library the framework loads.

#include <cstdlib>
#include <dlfcn.h>

namespace
{
int ignoreXError (void*, void*)
{
    return 0;
}

void installForgivingXErrorHandler()
{
    if (void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler (ignoreXError);
    }
}

const bool windowTestEnvironmentReady = []
{
    setenv ("LUMETRA_TEST_KEEP_DISPLAY", "1", 1);
    installForgivingXErrorHandler();
    return true;
}();
} // namespace

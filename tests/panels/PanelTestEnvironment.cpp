// Set-up of this binary's environment, before main runs.
//
// - The panels are tested under an X server when one is there (xvfb-run):
//   the shared test main drops DISPLAY unless LUMETRA_TEST_KEEP_DISPLAY is
//   set, so this binary sets it. Without a display the tests that need real
//   window input skip themselves.
// - The framework installs its forgiving X error handler only inside a real
//   application object; without one, Xlib's default handler ends the process
//   on the first harmless error of a bare X server, so an equally forgiving
//   handler goes into the library the framework loads.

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

const bool environmentReady = []
{
    setenv ("LUMETRA_TEST_KEEP_DISPLAY", "1", 1);
    installForgivingXErrorHandler();
    return true;
}();
} // namespace

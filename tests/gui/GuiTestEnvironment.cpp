// Set-up of this binary's environment, before main runs.
//
// - The shared test main drops DISPLAY unless LUMETRA_TEST_KEEP_DISPLAY is set
//   in the environment (its compile-time switch lives in the shared support
//   library, built once for every test binary). This binary needs the X server
//   it runs under, so it sets the variable.
// - The framework installs its forgiving X error handler only inside a real
//   application object. Without one, Xlib's default handler ends the process
//   on the first harmless error of a bare X server (asking for window-manager
//   properties that nothing has defined), so the tests install an equally
//   forgiving handler in the same library the framework loads.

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

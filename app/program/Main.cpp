// The program's entry.

#include "app/CrashMessage.h"
#include "app/GenericApplication.h"
#include "app/documents/RenderOnlyRun.h"
#include "app/window/FileDialogFilters.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "platform/CommandLine.h"
#include "resources/LumetraResources.h"
#include "widgets/SxWidgetImages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The widgets' pictures come from the embedded registry, each decoded once.
void installProgramPictures()
{
    lumetra::resources::initialise();

    auto cache = std::make_shared<std::map<juce::String, juce::Image>>();
    SxWidgetImages::setLookup ([cache] (const juce::String& name)
    {
        auto found = cache->find (name);
        if (found != cache->end())
            return found->second;

        juce::Image image;
        if (auto picture = getImageNamed (name))
            picture->toJuceImage (image);
        (*cache)[name] = image;
        return image;
    });
}
// A shell user types `-r "my photo.jpg", "out.jpg"` and the pair arrives as
// several arguments; joined by blanks into one they read as the one pair the
// render-only form expects. Other starts keep their arguments as they are.
std::vector<std::string> joinSplitRenderOnlyArguments (int argc, char* argv[])
{
    std::vector<std::string> arguments (argv + 1, argv + argc);
    if (arguments.size() > 2 && arguments[0] == "-r")
    {
        std::string pair = arguments[1];
        for (size_t i = 2; i < arguments.size(); ++i)
            pair += " " + arguments[i];
        arguments = { "-r", pair };
    }
    return arguments;
}

bool hasDisplay()
{
    const auto* x = std::getenv ("DISPLAY");
    const auto* wayland = std::getenv ("WAYLAND_DISPLAY");
    return (x != nullptr && *x != 0) || (wayland != nullptr && *wayland != 0);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc > 1 && std::strcmp (argv[1], lumetra::platform::crashMessageArgument) == 0)
        return lumetra::app::runCrashMessage (argc, const_cast<const char**> (argv));

    // Asking how to use the program needs no window, with or without a display.
    if (argc > 1 && (std::strcmp (argv[1], "--help") == 0 || std::strcmp (argv[1], "-h") == 0))
    {
        std::fputs (renderOnlyUsage().toRawUTF8(), stdout);
        return std::fflush (stdout) == 0 ? 0 : 1;
    }
    if (argc > 1 && std::strcmp (argv[1], "--version") == 0)
    {
        std::fputs ((juce::String ("Lumetra ") + GenericApplication::programVersion + "\n").toRawUTF8(), stdout);
        return std::fflush (stdout) == 0 ? 0 : 1;
    }

    const auto commandLine = lumetra::platform::buildCommandLine (joinSplitRenderOnlyArguments (argc, argv));

    // Only the render-only form runs without a display; anything else would
    // fail deep inside the window system.
    if (! hasDisplay() && ! isRenderOnlyCommandLine (commandLine))
    {
        std::fputs ("Lumetra: no display to open the window on; without one only the render-only form runs: "
                    "Lumetra -r INPUT,OUTPUT (Lumetra --help says more)\n",
                    stderr);
        return 1;
    }

    GenericApplication::setProgramCommandLine (commandLine);
    installProgramPictures();

    // The picture dialogs offer the program's file types.
    static lumetra::app::ProgramFileDialogs programFileDialogs;
    lumetra::platform::FileDialogs::install (&programFileDialogs);

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}

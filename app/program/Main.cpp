// The program's entry.

#include "app/CrashMessage.h"
#include "app/GenericApplication.h"
#include "app/documents/RenderOnlyRun.h"
#include "app/window/FileDialogFilters.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxRenderMemory.h"
#include "platform/CommandLine.h"
#include "platform/HostProcess.h"
#include "platform/SpecialFolders.h"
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
// Main's arguments without the program, a render-only pair split by the
// shell joined back.
std::vector<std::string> programArguments (int argc, char* argv[])
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr)
            arguments.emplace_back (argv[i]);
    return lumetra::platform::joinSplitRenderOnlyPair (arguments);
}

// The framework's own log lines, its assertions among them (which the build
// logs in every configuration, so that the tests fail on them), are no
// message of the program's: they never reach standard error, where every
// line is the program's own.
class FrameworkLogKeptQuiet final : public juce::Logger
{
public:
    FrameworkLogKeptQuiet() { juce::Logger::setCurrentLogger (this); }
    ~FrameworkLogKeptQuiet() override
    {
        if (juce::Logger::getCurrentLogger() == this)
            juce::Logger::setCurrentLogger (nullptr);
    }

private:
    void logMessage (const juce::String&) override {}
};

bool hasDisplay()
{
    const auto* x = std::getenv ("DISPLAY");
    const auto* wayland = std::getenv ("WAYLAND_DISPLAY");
    return (x != nullptr && *x != 0) || (wayland != nullptr && *wayland != 0);
}
} // namespace

int main (int argc, char* argv[])
{
    // Under an address-space limit the allocator's heaps are few, before any
    // thread makes one of its own.
    adaptAllocatorToAddressSpaceLimit();

    // A relative HOME or XDG folder is ignored before anything reads it.
    lumetra::platform::ignoreRelativeFolderVariables();
    const FrameworkLogKeptQuiet frameworkLog;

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

    const auto arguments = programArguments (argc, argv);
    const auto commandLine = lumetra::platform::buildCommandLine (arguments);

    // Names are text inside the program: a render-only pair whose bytes are
    // not UTF-8 is refused here, while its bytes are still known, as the run
    // itself refuses what it cannot use (the process line, then one line).
    if (arguments.size() == 2 && arguments[0] == "-r")
        if (const auto why = whyRenderOnlyNamesCannotBeUsed (arguments[1], juce::File::getCurrentWorkingDirectory());
            why.isNotEmpty())
        {
            std::fputs (lumetra::platform::formatProcessIdLine (lumetra::platform::getProcessIds()).toRawUTF8(), stdout);
            std::fflush (stdout);
            std::fputs ((renderOnlyMessageLine (why) + "\n").toRawUTF8(), stderr);
            return renderOnlyMissingInput;
        }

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

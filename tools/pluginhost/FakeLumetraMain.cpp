// lumetra_fake_program: stands in for the program in plug-in mode, for the
// tests of Lumetra Plugin, through the program's own hand-off code. It reads
// the request, applies an effect and writes the result, as the program does
// after an apply or a replay. LUMETRA_FAKE_PROGRAM_MODE picks the behaviour:
//   apply (default)  read, apply, write the result, exit 0
//   slow             wait 1.5 s first, then as apply
//   quit             read the request, then quit without applying
//   crash            read the request, then abort
//   sleep            read the request, then wait until ended (SIGTERM: 175)
//   damage           write a result whose pixel block is one byte short
// LUMETRA_FAKE_PROGRAM_CAPTURE, when set, names a path prefix: the request is
// copied to <prefix>.request and the written result to <prefix>.result.
// LUMETRA_FAKE_PROGRAM_EFFECT names the effect of an interactive run
// ("Invert", the default, or "Identity"); a replay takes it from the
// recorded settings.

#include "app/handoff/PluginHandoff.h"
#include "core/properties/SxPropertySet.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

using namespace lumetra::app;

namespace
{
std::string environment (const char* name, const char* fallback)
{
    const char* v = std::getenv (name);
    return v != nullptr && *v != 0 ? v : fallback;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 || std::strcmp (argv[1], lumetra::handoff::pluginModeArgument) != 0)
        return 3;

    installCancelHandler();
    const auto mode = environment ("LUMETRA_FAKE_PROGRAM_MODE", "apply");

    if (mode == "slow")
        std::this_thread::sleep_for (std::chrono::milliseconds (1500));

    const auto paths = getHandoffPaths();
    const auto capture = environment ("LUMETRA_FAKE_PROGRAM_CAPTURE", "");

    if (! capture.empty())
        paths.image.copyFileTo (juce::File (capture + ".request"));

    RequestHead head;
    auto status = checkRequestFiles (paths, head);

    if (status != HandoffStatus::ok)
        return exitCodeFor (status);

    HostRequest request;
    status = readHostRequest (paths, request);

    if (status != HandoffStatus::ok)
        return exitCodeFor (status);

    if (mode == "quit")
        return 0;

    if (mode == "crash")
        std::abort();

    if (mode == "sleep")
        for (;;)
            ::pause();

    juce::String effect = environment ("LUMETRA_FAKE_PROGRAM_EFFECT", "Invert");

    if (request.actionLength != 0)
    {
        auto xml = readReplaySettings (paths);
        SxPropertySet recorded;

        if (xml == nullptr || ! recorded.restoreFromXml (*xml))
            return handoffExitMissingRequest;

        effect = recorded.getValue ("EffectName");
    }

    SxImageRgbaBytes render (request.original.get());

    if (effect == "Invert")
        for (int64_t i = 0; i < render.getPixelCount(); ++i)
        {
            auto& p = render.data[i];
            p.r = (uint8_t) (255 - p.r);
            p.g = (uint8_t) (255 - p.g);
            p.b = (uint8_t) (255 - p.b);
        }

    SxPropertySet settings;
    settings.setValue ("EffectName", effect);

    if (writeHostResult (paths, "Lumetra", makeActionText (settings), request, render) != HandoffStatus::ok)
        return 1;

    if (mode == "damage")
    {
        juce::MemoryBlock written;
        paths.image.loadFileAsData (written);
        written.setSize (written.getSize() - 1);
        paths.image.replaceWithData (written.getData(), written.getSize());
    }

    if (mode == "badsettings")
    {
        // The settings text renamed at its root, its length unchanged: a
        // result the program's writer would never write.
        juce::MemoryBlock written;
        paths.image.loadFileAsData (written);
        auto* bytes = static_cast<char*> (written.getData());
        const std::string root = "<plist";

        for (size_t i = 0; i + root.size() <= written.getSize(); ++i)
            if (std::memcmp (bytes + i, root.data(), root.size()) == 0)
            {
                bytes[i + 5] = 'x';
                break;
            }

        paths.image.replaceWithData (written.getData(), written.getSize());
    }

    if (! capture.empty())
        paths.image.copyFileTo (juce::File (capture + ".result"));

    return 0;
}

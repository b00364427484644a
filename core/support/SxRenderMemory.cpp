#include "core/support/SxRenderMemory.h"

#include "core/files/SxPictureFiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
std::atomic<juce::int64> availableForTesting { -1 };
std::atomic<juce::int64> failedAllocations { 0 };

juce::int64 readMemAvailable()
{
    std::FILE* file = std::fopen ("/proc/meminfo", "r");
    if (file == nullptr)
        return -1;
    char line[256];
    juce::int64 result = -1;
    while (std::fgets (line, sizeof (line), file) != nullptr)
    {
        long long kilobytes = 0;
        if (std::strncmp (line, "MemAvailable:", 13) == 0 && std::sscanf (line + 13, "%lld", &kilobytes) == 1
            && kilobytes > 0)
        {
            result = (juce::int64) kilobytes * 1024;
            break;
        }
    }
    std::fclose (file);
    return result;
}

// What the process's address-space limit (ulimit -v, prlimit --as) leaves
// beyond what it has mapped; -1 without a limit.
juce::int64 addressSpaceLeft()
{
    rlimit limit {};
    if (getrlimit (RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    std::FILE* file = std::fopen ("/proc/self/statm", "r");
    if (file == nullptr)
        return -1;
    long long pages = 0;
    const bool read = std::fscanf (file, "%lld", &pages) == 1;
    std::fclose (file);
    if (! read)
        return -1;
    const auto mapped = (juce::int64) pages * (juce::int64) sysconf (_SC_PAGESIZE);
    return std::max<juce::int64> (0, (juce::int64) limit.rlim_cur - mapped);
}

// A whole number from the first line of a file under /sys or /proc; -1 when
// there is none ("max" included).
juce::int64 readNumberFile (const char* path)
{
    std::FILE* file = std::fopen (path, "r");
    if (file == nullptr)
        return -1;
    long long value = -1;
    if (std::fscanf (file, "%lld", &value) != 1)
        value = -1;
    std::fclose (file);
    return (juce::int64) value;
}

// What the memory limit of the process's control group (version 2) leaves;
// -1 without one.
juce::int64 controlGroupMemoryLeft()
{
    std::FILE* file = std::fopen ("/proc/self/cgroup", "r");
    if (file == nullptr)
        return -1;
    char line[4096];
    std::string group;
    while (std::fgets (line, sizeof (line), file) != nullptr)
        if (std::strncmp (line, "0::", 3) == 0)
        {
            group = line + 3;
            while (! group.empty() && (group.back() == '\n' || group.back() == '\r'))
                group.pop_back();
            break;
        }
    std::fclose (file);
    if (group.empty() || group.front() != '/')
        return -1;

    const std::string folder = "/sys/fs/cgroup" + (group == "/" ? std::string() : group);
    const auto limit = readNumberFile ((folder + "/memory.max").c_str());
    const auto used = readNumberFile ((folder + "/memory.current").c_str());
    if (limit < 0 || used < 0)
        return -1;
    return std::max<juce::int64> (0, limit - used);
}
} // namespace

juce::int64 getAvailableMemoryBytes()
{
    if (const auto forced = availableForTesting.load(); forced >= 0)
        return forced;

    juce::int64 available = readMemAvailable();
    if (available <= 0)
    {
        const long pages = sysconf (_SC_PHYS_PAGES), pageSize = sysconf (_SC_PAGESIZE);
        available = pages > 0 && pageSize > 0 ? (juce::int64) pages * (juce::int64) pageSize : -1;
    }

    // A limit on the process (its address space, its control group's
    // memory) leaves it less than the machine has free.
    for (const auto left : { addressSpaceLeft(), controlGroupMemoryLeft() })
        if (left >= 0)
            available = available < 0 ? left : std::min (available, left);
    return available;
}

void setAvailableMemoryForTesting (juce::int64 bytes)
{
    availableForTesting.store (bytes < 0 ? -1 : bytes);
}

juce::String renderMemoryProblem (int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const auto available = getAvailableMemoryBytes();
    if (available < 0)
        return {};
    const auto needed = (juce::int64) width * (juce::int64) height * sxRenderBytesPerPixel;
    if (needed <= available)
        return {};
    constexpr juce::int64 megabyte = 1024 * 1024;
    return "the picture is too large to render in the memory available (" + juce::String (width) + " x "
           + juce::String (height) + " pixels need about " + juce::String ((needed + megabyte - 1) / megabyte)
           + " MB; " + juce::String (available / megabyte) + " MB are free)";
}

juce::int64 sxFailedPictureAllocations() noexcept
{
    return failedAllocations.load();
}

void sxNoteFailedPictureAllocation() noexcept
{
    failedAllocations.fetch_add (1);
}

juce::int64 documentMemoryNeeded (int width, int height, int layers, int boxWidth, int boxHeight)
{
    if (width <= 0 || height <= 0)
        return 0;
    // The preview is the photo fitted into the box, scaled up as well as
    // down: a tiny photo's layers work at the box's size, not the photo's.
    const auto preview = computePreviewSize (width, height, juce::jmax (1, boxWidth), juce::jmax (1, boxHeight));
    const auto previewPixels = (juce::int64) preview.x * (juce::int64) preview.y;
    return (juce::int64) width * (juce::int64) height * sxRenderBytesPerPixel + sxDocumentBytes
           + (juce::int64) std::max (0, layers) * (sxLayerBytes + previewPixels * sxLayerBytesPerPreviewPixel);
}

juce::String documentMemoryProblem (int width, int height, int layers, int boxWidth, int boxHeight)
{
    if (width <= 0 || height <= 0)
        return {};
    const auto available = getAvailableMemoryBytes();
    if (available < 0)
        return {};
    const auto needed = documentMemoryNeeded (width, height, layers, boxWidth, boxHeight);
    if (needed <= available)
        return {};
    constexpr juce::int64 megabyte = 1024 * 1024;
    return "the document is too large to render in the memory available (" + juce::String (width) + " x "
           + juce::String (height) + " pixels and " + juce::String (layers) + (layers == 1 ? " layer" : " layers")
           + " need about " + juce::String ((needed + megabyte - 1) / megabyte) + " MB; "
           + juce::String (available / megabyte) + " MB are free)";
}

juce::String renderOutOfMemoryProblem()
{
    const juce::String problem ("the document is too large to render in the memory available");
    const auto available = getAvailableMemoryBytes();
    if (available < 0)
        return problem;
    return problem + " (" + juce::String (available / (1024 * 1024)) + " MB are free)";
}

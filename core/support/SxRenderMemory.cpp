#include "core/support/SxRenderMemory.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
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
} // namespace

juce::int64 getAvailableMemoryBytes()
{
    if (const auto forced = availableForTesting.load(); forced >= 0)
        return forced;
    if (const auto available = readMemAvailable(); available > 0)
        return available;
    const long pages = sysconf (_SC_PHYS_PAGES), pageSize = sysconf (_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return (juce::int64) pages * (juce::int64) pageSize;
    return -1;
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

juce::int64 documentMemoryNeeded (int width, int height, int layers)
{
    if (width <= 0 || height <= 0)
        return 0;
    const auto larger = (juce::int64) std::max (width, height);
    const double fit = larger > sxPreviewBoxSide ? (double) sxPreviewBoxSide / (double) larger : 1.0;
    const auto previewPixels = (juce::int64) std::ceil (width * fit) * (juce::int64) std::ceil (height * fit);
    return (juce::int64) width * (juce::int64) height * sxRenderBytesPerPixel
           + (juce::int64) std::max (0, layers) * previewPixels * sxLayerBytesPerPreviewPixel;
}

juce::String documentMemoryProblem (int width, int height, int layers)
{
    if (width <= 0 || height <= 0)
        return {};
    const auto available = getAvailableMemoryBytes();
    if (available < 0)
        return {};
    const auto needed = documentMemoryNeeded (width, height, layers);
    if (needed <= available)
        return {};
    constexpr juce::int64 megabyte = 1024 * 1024;
    return "the document is too large to render in the memory available (" + juce::String (width) + " x "
           + juce::String (height) + " pixels and " + juce::String (layers) + (layers == 1 ? " layer" : " layers")
           + " need about " + juce::String ((needed + megabyte - 1) / megabyte) + " MB; "
           + juce::String (available / megabyte) + " MB are free)";
}

#include "core/support/SxRenderMemory.h"

#include "core/files/SxPictureFiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
std::atomic<juce::int64> availableForTesting { -1 };
std::atomic<juce::int64> failedAllocations { 0 };
// What the process had mapped and resident when it last held no document
// (the least of the notes); -1 before the first note.
std::atomic<juce::int64> mappedWithoutDocument { -1 }, residentWithoutDocument { -1 };

// Address space kept aside while the process runs under an address-space
// limit (mapped without access, so it costs no memory): given back when the
// process finds itself short, so that the window can still paint and say
// what was refused, and taken again once there is room for it.
constexpr size_t reserveBytes = (size_t) 32 << 20;
std::mutex reserveLock;
void* reserve = nullptr;

bool hasAddressSpaceLimit()
{
    rlimit limit {};
    return getrlimit (RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// Takes the reserve when the limit leaves room for it twice over.
void takeReserve (juce::int64 left)
{
    const std::lock_guard<std::mutex> hold (reserveLock);
    if (reserve != nullptr || left < 2 * (juce::int64) reserveBytes)
        return;
    void* block = mmap (nullptr, reserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    reserve = block != MAP_FAILED ? block : nullptr;
}

// Gives the reserve back; true when it was held.
bool releaseReserve()
{
    const std::lock_guard<std::mutex> hold (reserveLock);
    if (reserve == nullptr)
        return false;
    munmap (reserve, reserveBytes);
    reserve = nullptr;
    return true;
}

bool holdsReserve()
{
    const std::lock_guard<std::mutex> hold (reserveLock);
    return reserve != nullptr;
}

void lowerTo (std::atomic<juce::int64>& kept, juce::int64 value)
{
    if (value < 0)
        return;
    auto current = kept.load();
    while ((current < 0 || value < current) && ! kept.compare_exchange_weak (current, value))
    {
    }
}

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

// What the process has mapped and has resident now, in bytes; -1 where it
// cannot be read.
struct ProcessUse
{
    juce::int64 mapped = -1, resident = -1;
};

ProcessUse readProcessUse()
{
    ProcessUse use;
    std::FILE* file = std::fopen ("/proc/self/statm", "r");
    if (file == nullptr)
        return use;
    long long size = 0, resident = 0;
    const int read = std::fscanf (file, "%lld %lld", &size, &resident);
    std::fclose (file);
    const auto page = (juce::int64) sysconf (_SC_PAGESIZE);
    if (read >= 1 && page > 0)
        use.mapped = (juce::int64) size * page;
    if (read >= 2 && page > 0)
        use.resident = (juce::int64) resident * page;
    return use;
}

// What the process's address-space limit (ulimit -v, prlimit --as) leaves
// beyond what it has mapped; -1 without a limit.
juce::int64 addressSpaceLeft (juce::int64 mapped)
{
    rlimit limit {};
    if (getrlimit (RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || mapped < 0)
        return -1;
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

juce::int64 getAvailableMemoryBytes() { return getMemoryForDocument (0); }

void adaptAllocatorToAddressSpaceLimit()
{
#if defined(__GLIBC__)
    if (hasAddressSpaceLimit())
        (void) mallopt (M_ARENA_MAX, 2);
#endif
}

juce::int64 processMappedBytes() { return readProcessUse().mapped; }

void noteMemoryWithoutDocument()
{
    adaptAllocatorToAddressSpaceLimit();

    // The reserve is part of what the program holds.
    if (hasAddressSpaceLimit())
        takeReserve (addressSpaceLeft (readProcessUse().mapped));
    const auto use = readProcessUse();
    lowerTo (mappedWithoutDocument, use.mapped);
    lowerTo (residentWithoutDocument, use.resident);
}

void forgetMemoryWithoutDocument()
{
    mappedWithoutDocument.store (-1);
    residentWithoutDocument.store (-1);
}

juce::int64 getMemoryForDocument (juce::int64 heldEstimate)
{
    if (const auto forced = availableForTesting.load(); forced >= 0)
        return forced;

    // Short of address space, the reserve goes back first; with room again
    // it is taken again. Either way its room is the window's, never a
    // document's.
    auto use = readProcessUse();
    if (const auto left = addressSpaceLeft (use.mapped); left >= 0)
    {
        if (left < (juce::int64) reserveBytes)
        {
            if (releaseReserve())
                use = readProcessUse();
        }
        else if (mappedWithoutDocument.load() >= 0)
        {
            takeReserve (left);
            use = readProcessUse();
        }
    }
    auto spaceLeft = addressSpaceLeft (use.mapped);
    if (spaceLeft >= 0 && ! holdsReserve())
        spaceLeft = std::max<juce::int64> (0, spaceLeft - (juce::int64) reserveBytes);

    // What the document the process holds has taken, in the measure of each
    // limit (an address-space limit counts what is mapped, the others what
    // is resident), as far as its estimate goes.
    const auto held = std::max<juce::int64> (0, heldEstimate);
    const auto share = [held] (juce::int64 now, juce::int64 without)
    {
        return now < 0 || without < 0 ? 0 : std::clamp<juce::int64> (now - without, 0, held);
    };
    const auto mappedShare = share (use.mapped, mappedWithoutDocument.load());
    const auto residentShare = share (use.resident, residentWithoutDocument.load());

    juce::int64 available = readMemAvailable();
    if (available <= 0)
    {
        const long pages = sysconf (_SC_PHYS_PAGES), pageSize = sysconf (_SC_PAGESIZE);
        available = pages > 0 && pageSize > 0 ? (juce::int64) pages * (juce::int64) pageSize : -1;
    }
    if (available >= 0)
        available += residentShare;

    // A limit on the process (its address space, its control group's
    // memory) leaves it less than the machine has free.
    const auto limited = [&available] (juce::int64 left, juce::int64 credit)
    {
        if (left >= 0)
            available = available < 0 ? left + credit : std::min (available, left + credit);
    };
    limited (spaceLeft, mappedShare);
    limited (controlGroupMemoryLeft(), residentShare);
    return available;
}

void setAvailableMemoryForTesting (juce::int64 bytes)
{
    availableForTesting.store (bytes < 0 ? -1 : bytes);
}

int sheetMarginFor (int width, int height)
{
    const float scale = (float) std::max (width, height) / 1024.0f;
    return (int) std::min (sxSheetMarginPerScale * scale, 1.0e9f);
}

juce::int64 fullRenderMemoryNeeded (int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    const auto m = (juce::int64) sheetMarginFor (width, height);
    const auto pixels = (juce::int64) width * (juce::int64) height;
    const auto sheet = ((juce::int64) width + 2 * m) * ((juce::int64) height + 2 * m);
    const auto sheetBeyondPicture = std::max<juce::int64> (0, sheet - pixels * 3 / 2);
    return sxRenderBytes + pixels * sxRenderBytesPerPixel + sheetBeyondPicture * sxRenderBytesPerSheetPixel;
}

juce::String renderMemoryProblem (int width, int height, juce::int64 heldBeside)
{
    if (width <= 0 || height <= 0)
        return {};
    const auto available = getAvailableMemoryBytes();
    if (available < 0)
        return {};
    const auto needed = fullRenderMemoryNeeded (width, height) + std::max<juce::int64> (0, heldBeside);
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
    releaseMemoryReserve();
}

void releaseMemoryReserve() noexcept { (void) releaseReserve(); }

namespace
{
juce::int64 documentWithPreview (int width, int height, const SxLayerMemoryCost& layers, juce::int64 previewPixels)
{
    const auto pixels = (double) width * (double) height;
    return fullRenderMemoryNeeded (width, height) + sxDocumentBytes
           + (juce::int64) std::ceil (layers.bytesPerPreviewPixel * (double) previewPixels + layers.bytesPerPixel * pixels)
           + layers.bytes;
}

juce::int64 previewPixelsIn (int width, int height, int boxWidth, int boxHeight)
{
    // The preview is the photo fitted into the box, scaled up as well as
    // down: a tiny photo's layers work at the box's size, not the photo's.
    const auto preview = computePreviewSize (width, height, juce::jmax (1, boxWidth), juce::jmax (1, boxHeight));
    return (juce::int64) preview.x * (juce::int64) preview.y;
}
} // namespace

juce::int64 documentMemoryNeeded (int width, int height, int layers, int boxWidth, int boxHeight)
{
    if (width <= 0 || height <= 0)
        return 0;
    return documentWithPreview (width, height, sxSheetLayerMemory.anywhere().times (std::max (0, layers)),
                                previewPixelsIn (width, height, boxWidth, boxHeight));
}

juce::int64 SxDocumentMemory::needed() const
{
    if (width <= 0 || height <= 0)
        return 0;
    const auto pictures = std::max<juce::int64> (0, layerPictureBytes);
    const auto costs = layerCostsGiven ? layerCosts : sxSheetLayerMemory.anywhere().times (std::max (0, layers));
    const auto previewPixels = previewWidth > 0 && previewHeight > 0 ? (juce::int64) previewWidth * (juce::int64) previewHeight
                                                                     : previewPixelsIn (width, height, boxWidth, boxHeight);
    return documentWithPreview (width, height, costs, previewPixels) + pictures;
}

juce::String documentMemoryProblem (int width, int height, int layers, int boxWidth, int boxHeight)
{
    SxDocumentMemory document;
    document.width = width;
    document.height = height;
    document.layers = layers;
    document.boxWidth = boxWidth;
    document.boxHeight = boxHeight;
    return documentMemoryProblem (document, 0);
}

juce::String documentMemoryProblem (const SxDocumentMemory& after, juce::int64 heldEstimate)
{
    if (after.width <= 0 || after.height <= 0)
        return {};
    const auto available = getMemoryForDocument (heldEstimate);
    if (available < 0)
        return {};
    const auto needed = after.needed();
    if (needed <= available)
        return {};
    constexpr juce::int64 megabyte = 1024 * 1024;
    const int layers = std::max (0, after.layers);
    return "the document is too large to render in the memory available (" + juce::String (after.width) + " x "
           + juce::String (after.height) + " pixels and " + juce::String (layers) + (layers == 1 ? " layer" : " layers")
           + " need about " + juce::String ((needed + megabyte - 1) / megabyte) + " MB; "
           + juce::String (available / megabyte) + " MB are free)";
}

juce::String renderOutOfMemoryProblem()
{
    // Told after an allocation failed: what is left is for the window.
    releaseMemoryReserve();
    const juce::String problem ("the document is too large to render in the memory available");
    const auto available = getAvailableMemoryBytes();
    if (available < 0)
        return problem;
    return problem + " (" + juce::String (available / (1024 * 1024)) + " MB are free)";
}

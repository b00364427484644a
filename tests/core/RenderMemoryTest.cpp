// The memory a document may have, in a child whose address space ends a
// fixed room past what it had mapped: what the process took since its note
// without a document comes back up to the estimate of the document it holds
// (so a document asks the same of the same memory whatever was done before),
// whatever it holds beyond that stays taken, and the 32 MB kept aside for the
// window are never a document's: given back when the process runs short,
// taken again once there is room.

#include "core/support/SxRenderMemory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr juce::int64 megabyte = 1 << 20;

juce::int64 mappedNow()
{
    long long pages = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%lld", &pages) != 1)
            pages = 0;
        std::fclose (statm);
    }
    return (juce::int64) pages * (juce::int64) sysconf (_SC_PAGESIZE);
}

// Address space taken as a document or something else of the process takes
// it (without memory behind it).
struct Taken
{
    explicit Taken (juce::int64 bytes) : size ((size_t) bytes)
    {
        block = mmap (nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    ~Taken() { release(); }
    void release()
    {
        if (block != MAP_FAILED)
            munmap (block, size);
        block = MAP_FAILED;
    }
    size_t size;
    void* block = MAP_FAILED;
};

// What the child found, in megabytes (rounded to the nearest).
struct Found
{
    juce::int64 freeAtNote, documentUncounted, documentCountedInPart, documentCountedWhole, reserveAtNote,
        shortFree, reserveGivenBack, reserveTakenAgain;
};

juce::int64 inMegabytes (juce::int64 bytes) { return (bytes + megabyte / 2) / megabyte; }
} // namespace

TEST (DocumentMemory, TheDocumentHeldComesBackUpToItsEstimateAndTheReserveIsTheWindows)
{
    int answer[2];
    ASSERT_EQ (pipe (answer), 0);
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        close (answer[0]);
        setAvailableMemoryForTesting (-1);
        forgetMemoryWithoutDocument();
        const auto start = mappedNow();
        const rlim_t limit = (rlim_t) (start + 1024 * megabyte);
        const rlimit space { limit, limit };
        setrlimit (RLIMIT_AS, &space);

        Found f {};
        noteMemoryWithoutDocument();
        f.reserveAtNote = inMegabytes (mappedNow() - start);
        f.freeAtNote = inMegabytes (getMemoryForDocument (0));

        // A document takes 200 MB; estimated at 100 MB, half of it comes
        // back; estimated at 500 MB, all of it.
        Taken document (200 * megabyte);
        f.documentUncounted = inMegabytes (getMemoryForDocument (0));
        f.documentCountedInPart = inMegabytes (getMemoryForDocument (100 * megabyte));
        f.documentCountedWhole = inMegabytes (getMemoryForDocument (500 * megabyte));
        document.release();

        // Something else leaves 16 MB: the reserve goes back, and its room
        // is still not the document's.
        Taken other ((juce::int64) limit - mappedNow() - 16 * megabyte);
        const auto mappedShort = mappedNow();
        f.shortFree = inMegabytes (getMemoryForDocument (0));
        f.reserveGivenBack = inMegabytes (mappedShort - mappedNow());
        other.release();
        const auto mappedAgain = mappedNow();
        (void) getMemoryForDocument (0);
        f.reserveTakenAgain = inMegabytes (mappedNow() - mappedAgain);

        const bool sent = ::write (answer[1], &f, sizeof (f)) == (ssize_t) sizeof (f);
        _exit (sent ? 0 : 1);
    }
    close (answer[1]);
    Found f {};
    const bool received = ::read (answer[0], &f, sizeof (f)) == (ssize_t) sizeof (f);
    close (answer[0]);
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0 && received);

    // The figures may move by what the child maps besides (a megabyte or two).
    EXPECT_NEAR (f.reserveAtNote, 32, 2);
    EXPECT_NEAR (f.freeAtNote, 1024 - 32, 3);
    EXPECT_NEAR (f.documentUncounted, f.freeAtNote - 200, 2);
    EXPECT_NEAR (f.documentCountedInPart, f.freeAtNote - 100, 2);
    EXPECT_NEAR (f.documentCountedWhole, f.freeAtNote, 2);
    EXPECT_NEAR (f.shortFree, 16, 2);
    EXPECT_EQ (f.reserveGivenBack, 32);
    EXPECT_EQ (f.reserveTakenAgain, 32);
}

// The words of a refusal name the document it would make and the memory it
// may have, the document held counted back. The figures are worked by hand:
// 3000 x 2000 has a sheet margin of 180 * 3000 / 1024 = 527 (527.34 cut
// down) and a sheet of 4054 x 3054 = 12380916 pixels, 3380916 beyond one and
// a half times the picture, so its full-size render needs 96 MB + 24 *
// 6000000 + 12 * 3380916 = 285234288 bytes; the document 16 MB more,
// 302011504; its preview in the 1100 box is 1101 x 734 (1999 * 1100 / 2999
// = 733, plus one), 808134 pixels, and the five layers, each counted as a
// sheet over the whole document (4 MB, 12 + 40 bytes a preview pixel and 3 a
// pixel), 20 MB + 260 * 808134 + 15 * 6000000 = 321086360 bytes: 623097864
// bytes in all, which is 594.23 MB, "about 595 MB".
TEST (DocumentMemory, ARefusalNamesTheDocumentItWouldMakeAndTheMemoryFree)
{
    struct Restore
    {
        ~Restore() { setAvailableMemoryForTesting (-1); }
    } restore;
    SxDocumentMemory after;
    after.width = 3000;
    after.height = 2000;
    after.layers = 5;
    setAvailableMemoryForTesting (623097864);
    EXPECT_TRUE (documentMemoryProblem (after, 0).isEmpty());
    setAvailableMemoryForTesting (623097863);
    EXPECT_EQ (documentMemoryProblem (after, 0),
               "the document is too large to render in the memory available (3000 x 2000 pixels and 5 layers need about "
               "595 MB; 594 MB are free)");
}

// What the command-line render of a picture really needed: the smallest
// address-space limit (`prlimit --as`, to 16 MB) under which it finished,
// less what the program had mapped when it asked (37 MB; 101 MB for the
// 6000 x 4000 PNG), in MB. Long pictures need most for their pixels: the
// paper sheet grows with the longer side on every side. The estimate is at
// least 30 % above every one; counted at 48 bytes a pixel of the picture
// alone it was far below the long ones (30000 x 1500 needed 3947 MB against
// 2060, 1 x 32767 needed 2329 against 2). For pictures of a photo's
// proportions, whose sheet is about twice the picture, it stays within 1.8
// times what they needed (it charged the whole sheet at 9 bytes a pixel, and
// a 6000 x 4000 photo's render twice what it took).
TEST (DocumentMemory, TheEstimateOfAFullSizeRenderIsAboveWhatTheRenderOnlyRunNeeded)
{
    struct Case
    {
        int w, h;
        juce::int64 neededMb;
    };
    const Case cases[] = {
        { 64, 48, 64 },       { 640, 480, 73 },     { 2000, 1500, 105 },   { 2000, 2000, 138 },   { 4000, 3000, 329 },
        { 6000, 4000, 528 },  { 6000, 200, 183 },   { 18000, 1500, 1683 }, { 30000, 1500, 3947 }, { 1, 32767, 2329 },
    };
    for (const auto& c : cases)
    {
        EXPECT_GE (fullRenderMemoryNeeded (c.w, c.h), (c.neededMb << 20) * 13 / 10) << c.w << " x " << c.h;
        if (std::max (c.w, c.h) <= 2 * std::min (c.w, c.h))
            EXPECT_LE (fullRenderMemoryNeeded (c.w, c.h), (c.neededMb << 20) * 18 / 10) << c.w << " x " << c.h;
    }
}

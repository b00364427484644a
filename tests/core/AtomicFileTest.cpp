#include "core/properties/SxAtomicFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace
{
int filesIn (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
}
} // namespace

TEST (AtomicFile, WritesNewAndReplacesExistingFiles)
{
    lumetra::test::TemporaryFolder folder;
    auto file = folder.getChildFile ("doc.bin");

    ASSERT_TRUE (writeFileAtomically (file, "first", 5));
    EXPECT_EQ (file.loadFileAsString(), "first");

    ASSERT_TRUE (writeFileAtomically (file, "2nd", 3));
    EXPECT_EQ (file.loadFileAsString(), "2nd");

    ASSERT_TRUE (writeFileAtomically (file, nullptr, 0));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);
    EXPECT_EQ (filesIn (folder.getFolder()), 1);
}

TEST (AtomicFile, FailedWriterLeavesTheTargetAndNoLeftovers)
{
    lumetra::test::TemporaryFolder folder;
    auto file = folder.getChildFile ("doc.bin");
    ASSERT_TRUE (writeFileAtomically (file, "keep", 4));

    EXPECT_FALSE (writeFileAtomically (file, [] (juce::OutputStream& out)
    {
        out.writeString ("half written");
        return false;
    }));

    EXPECT_EQ (file.loadFileAsString(), "keep");
    EXPECT_EQ (filesIn (folder.getFolder()), 1);
}

TEST (AtomicFile, MissingFolderOrFolderTargetFails)
{
    lumetra::test::TemporaryFolder folder;
    EXPECT_FALSE (writeFileAtomically (folder.getChildFile ("no/such/file"), "x", 1));
    EXPECT_FALSE (folder.getChildFile ("no").exists());

    auto sub = folder.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory());
    EXPECT_FALSE (writeFileAtomically (sub, "x", 1));
    EXPECT_TRUE (sub.isDirectory());
}

TEST (AtomicFile, StreamedContentAndPermissionsKept)
{
    lumetra::test::TemporaryFolder folder;
    auto file = folder.getChildFile ("big.bin");
    ASSERT_TRUE (writeFileAtomically (file, "old", 3));
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0600), 0);

    // More than the writer's internal buffer, in pieces of odd sizes.
    juce::MemoryBlock expected;
    ASSERT_TRUE (writeFileAtomically (file, [&expected] (juce::OutputStream& out)
    {
        juce::Random random (1);

        for (int piece = 0; piece < 200; ++piece)
        {
            juce::MemoryBlock block ((size_t) random.nextInt (5000) + (piece == 100 ? 200000 : 0));
            random.fillBitsRandomly (block.getData(), block.getSize());
            expected.append (block.getData(), block.getSize());

            if (! out.write (block.getData(), block.getSize()))
                return false;
        }

        return true;
    }));

    juce::MemoryBlock written;
    file.loadFileAsData (written);
    EXPECT_EQ (written, expected);

    struct stat info {};
    ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST (AtomicFile, SavesThroughSymbolicLinksToTheirTargets)
{
    lumetra::test::TemporaryFolder folder;
    auto real = folder.getChildFile ("real.bin");
    auto elsewhere = folder.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    auto far = elsewhere.getChildFile ("far.bin");

    struct Case
    {
        const char* link;
        const char* pointsTo; // as stored in the link
        juce::File written;   // the file that must receive the save
    };
    const Case cases[] = {
        { "absolute.lnk", nullptr, real },           // filled in below: an absolute path
        { "relative.lnk", "real.bin", real },
        { "into-folder.lnk", "elsewhere/far.bin", far },
        { "chain.lnk", "relative.lnk", real },       // a link to a link
        { "dangling.lnk", "new.bin", folder.getChildFile ("new.bin") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        ASSERT_TRUE (writeFileAtomically (real, "before", 6));
        ASSERT_TRUE (writeFileAtomically (far, "before", 6));
        auto link = folder.getChildFile (c.link);
        const juce::String pointsTo = c.pointsTo != nullptr ? juce::String (c.pointsTo) : real.getFullPathName();
        if (! link.isSymbolicLink())
            ASSERT_EQ (symlink (pointsTo.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

        ASSERT_TRUE (writeFileAtomically (link, "after", 5));
        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (c.written.loadFileAsString(), "after");
        EXPECT_EQ (link.loadFileAsString(), "after");
    }

    // A cycle of links is refused and leaves both links in place.
    auto a = folder.getChildFile ("a.lnk"), b = folder.getChildFile ("b.lnk");
    ASSERT_EQ (symlink ("b.lnk", a.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("a.lnk", b.getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (writeFileAtomically (a, "x", 1));
    EXPECT_TRUE (a.isSymbolicLink());
    EXPECT_TRUE (b.isSymbolicLink());
}

TEST (AtomicFile, NewFilesTakeTheFirstNameNothingHas)
{
    lumetra::test::TemporaryFolder folder;
    auto target = folder.getChildFile ("out.png");
    auto writer = [] (const char* text)
    {
        return [text] (juce::OutputStream& out) { return out.writeString (text); };
    };

    EXPECT_EQ (writeNewFileAtomically (target, writer ("one")), target);
    EXPECT_EQ (writeNewFileAtomically (target, writer ("two")), folder.getChildFile ("out (1).png"));

    // A link at a name counts as a file there, even one that points nowhere.
    ASSERT_EQ (symlink ("nowhere.png", folder.getChildFile ("out (2).png").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (writeNewFileAtomically (target, writer ("three")), folder.getChildFile ("out (3).png"));

    EXPECT_EQ (target.loadFileAsString(), "one");
    EXPECT_EQ (folder.getChildFile ("out (1).png").loadFileAsString(), "two");
    EXPECT_FALSE (folder.getChildFile ("nowhere.png").exists());
    EXPECT_EQ (folder.getChildFile ("out (3).png").loadFileAsString(), "three");

    // A failed writer claims nothing and leaves nothing.
    EXPECT_EQ (writeNewFileAtomically (target, [] (juce::OutputStream&) { return false; }), juce::File());
    EXPECT_EQ (filesIn (folder.getFolder()), 4);

    // Inside a new-file scope the replacing form replaces nothing either.
    {
        SxNewFileScope scope;
        ASSERT_TRUE (writeFileAtomically (target, "four", 4));
        EXPECT_EQ (scope.getWrittenFile(), folder.getChildFile ("out (4).png"));
    }
    EXPECT_EQ (target.loadFileAsString(), "one");
    EXPECT_EQ (folder.getChildFile ("out (4).png").loadFileAsString(), "four");
    ASSERT_TRUE (writeFileAtomically (target, "five", 4));
    EXPECT_EQ (target.loadFileAsString(), "five");
}

TEST (AtomicFile, ManyNewFilesAtOnceAllKeepTheirContent)
{
    lumetra::test::TemporaryFolder folder;
    auto target = folder.getChildFile ("same.txt");
    constexpr int count = 8;
    juce::File written[count];
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back ([&, i]
        {
            written[i] = writeNewFileAtomically (target, [i] (juce::OutputStream& out) { return out.writeString (juce::String (i)); });
        });
    for (auto& t : threads)
        t.join();

    std::set<juce::String> names;
    for (int i = 0; i < count; ++i)
    {
        ASSERT_NE (written[i], juce::File()) << i;
        EXPECT_EQ (written[i].loadFileAsString(), juce::String (i));
        names.insert (written[i].getFileName());
    }
    EXPECT_EQ ((int) names.size(), count);
    EXPECT_EQ (filesIn (folder.getFolder()), count);
}

TEST (AtomicFile, ASaveRemovesTheTemporaryFilesKilledSavesLeftButNoLiveOnes)
{
    lumetra::test::TemporaryFolder folder;
    auto target = folder.getChildFile ("doc.bin");
    const char* stale[] = { ".doc.bin.tmp1a2b3c4d5e6f7a8b", ".doc.bin.tmp0" };
    const char* kept[] = { ".doc.bin.tmpnothex", ".doc.bin.tmp", ".other.bin.tmp1a2b", "doc.bin.tmp1a2b",
                           ".doc.bin.tmp1a2b3c4d5e6f7a8b9" };
    for (auto* name : stale)
        folder.getChildFile (name).replaceWithText ("left by a killed save");
    for (auto* name : kept)
        folder.getChildFile (name).replaceWithText ("not ours");

    // A save in progress elsewhere holds its file locked.
    auto live = folder.getChildFile (".doc.bin.tmpabc");
    live.replaceWithText ("being written");
    const int liveFd = open (live.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (liveFd, 0);
    ASSERT_EQ (flock (liveFd, LOCK_EX), 0);

    ASSERT_TRUE (writeFileAtomically (target, "new", 3));
    for (auto* name : stale)
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;
    for (auto* name : kept)
        EXPECT_TRUE (folder.getChildFile (name).exists()) << name;
    EXPECT_TRUE (live.exists());
    close (liveFd);

    // Once its save is gone, the next save takes it away too.
    EXPECT_NE (writeNewFileAtomically (target, [] (juce::OutputStream& out) { return out.writeString ("x"); }), juce::File());
    EXPECT_FALSE (live.exists());
}

TEST (AtomicFileDeathTest, InterruptOrTerminateDuringASaveRemovesItsTemporaryFile)
{
    // The "threadsafe" style runs the whole test again in a new process up to
    // the statement that is to die. That process would make a folder of its
    // own, and what its killed save left there would never be looked at: it
    // is told the parent's folder instead, through the environment.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    static constexpr const char* parentFolder = "LUMETRA_TEST_DEATH_FOLDER";
    const bool inTheDyingProcess = std::getenv (parentFolder) != nullptr;
    for (const int signalNumber : { SIGINT, SIGTERM })
    {
        SCOPED_TRACE (signalNumber);
        std::optional<lumetra::test::TemporaryFolder> ownFolder;
        juce::File folder;
        if (inTheDyingProcess)
            folder = juce::File (juce::String::fromUTF8 (std::getenv (parentFolder)));
        else
            folder = ownFolder.emplace().getFolder();
        auto target = folder.getChildFile ("doc.bin");
        ASSERT_TRUE (writeFileAtomically (target, "before", 6));
        if (! inTheDyingProcess)
            setenv (parentFolder, folder.getFullPathName().toRawUTF8(), 1);

        EXPECT_EXIT (
            {
                installSaveCleanupOnTermination();
                writeFileAtomically (target, [signalNumber] (juce::OutputStream& out)
                {
                    out.writeString ("half");
                    out.flush();
                    raise (signalNumber);
                    return true;
                });
            },
            testing::KilledBySignal (signalNumber), "");
        if (! inTheDyingProcess)
            unsetenv (parentFolder);

        EXPECT_EQ (target.loadFileAsString(), "before");
        EXPECT_EQ (filesIn (folder), 1);
    }
}

TEST (AtomicFileDeathTest, ASignalAtAnyMomentOfASaveLeavesNoTemporaryFile)
{
    // Saves one after another until a timer's signal ends the process,
    // each round at another moment of a save: the moment its temporary
    // file is being made among them. (The saves' writers give up, so that
    // no flush to the disk takes most of each save's time.) The dying
    // process is told the parent's folder, as above.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    static constexpr const char* parentFolder = "LUMETRA_TEST_DEATH_FOLDER";
    const bool inTheDyingProcess = std::getenv (parentFolder) != nullptr;
    std::optional<lumetra::test::TemporaryFolder> ownFolder;
    const auto folder = inTheDyingProcess ? juce::File (juce::String::fromUTF8 (std::getenv (parentFolder)))
                                          : ownFolder.emplace().getFolder();
    if (! inTheDyingProcess)
        setenv (parentFolder, folder.getFullPathName().toRawUTF8(), 1);
    const auto target = folder.getChildFile ("doc.bin");

    // Each round starts the test program again; under the sanitizers that
    // start is most of a round's time, and fewer rounds, a few moments of
    // each part of a save apart, still reach every part of it.
    const int rounds = lumetra::test::underSanitizers ? 20 : 60;
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE (round);
        EXPECT_EXIT (
            {
                installSaveCleanupOnTermination();
                itimerval timer {};
                timer.it_value.tv_usec = 500 + (round * 97 * (60 / rounds)) % 1500;
                setitimer (ITIMER_REAL, &timer, nullptr);
                for (;;)
                    writeFileAtomically (target, [] (juce::OutputStream&) { return false; });
            },
            testing::KilledBySignal (SIGALRM), "");
        EXPECT_EQ (filesIn (folder), 0) << folder.findChildFiles (juce::File::findFiles, false, ".*")[0].getFileName();
        for (const auto& left : folder.findChildFiles (juce::File::findFiles, false, "*"))
            left.deleteFile();
    }
    if (! inTheDyingProcess)
        unsetenv (parentFolder);
}

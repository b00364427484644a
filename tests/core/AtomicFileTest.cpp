#include "core/properties/SxAtomicFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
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

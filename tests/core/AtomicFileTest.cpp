#include "core/SxAtomicFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

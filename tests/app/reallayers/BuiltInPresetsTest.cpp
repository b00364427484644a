/*
 * Sets up the built-in presets in temporary folders and checks the names, bytes and pictures that
 * come out. Tests that delete or add files use a fixture with a folder of their own, while those
 * that just read share one folder, written on first use and not to be changed by a test. The file
 * list at the top is the reference for names and counts in both groups. The last test takes the
 * presets the whole way: from file through the preset reader onto a layer stack, and from there to
 * a rendered picture.
 */
#include "app/documents/BuiltInPresets.h"
#include "app/documents/PresetFile.h"
#include "core/files/SxImageFile.h"
#include "layers/stack/LayerRegistry.h"
#include "tests/layers/PaperTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace lumetra::app;

namespace
{
// The 26 files on disk, in the order they are written.
const char* const builtInFiles[] = {
    "Template 01.jpg", "Template 01.pre", "Template 02.jpg", "Template 02.pre", "Template 03.jpg",  "Template 03.pre",
    "Template 04.jpg", "Template 04.pre", "Template 05.jpg", "Template 05.pre", "Template 06.jpg",  "Template 06.pre",
    "Template 07.jpg", "Template 07.pre", "Template 08.jpg", "Template 08.pre", "Template 09.jpg",  "Template 09.pre",
    "Template 10.jpg", "Template 10.pre", "Template 11b.jpg", "Template 11b.pre", "Template 13.jpg", "Template 13.pre",
    "Template 14.jpg", "Template 14.pre",
};

// The side of the document the presets are made in: the program's own, or a
// smaller one under the sanitizers, where each of the thirteen renders takes
// seconds. The checks are the same for either.
constexpr int documentSize = lumetra::test::underSanitizers ? 160 : builtInPresetDocumentSize;

// The result of the load is not looked at: a missing file gives an empty block, which then shows
// as a difference in the comparison.
juce::MemoryBlock readAll (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Keyed by file name, so two snapshots can be compared whatever order the directory lists its
// files in. Subfolders are not entered.
std::map<juce::String, juce::MemoryBlock> contentsOf (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> result;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        result[entry.getFile().getFileName()] = readAll (entry.getFile());
    return result;
}

// Written once per process: every test reads the same files.
const juce::File& writtenOnce()
{
    // The temporary folder has to be static as well and declared first: the presets are written
    // inside it, and it must still exist for the last test that reads them.
    static lumetra::test::TemporaryFolder temp;
    static const juce::File folder = [] {
        auto f = temp.getChildFile ("EffectPresets");
        // The result is dropped here; a failed set-up appears in the tests as files that cannot be
        // read.
        setUpBuiltInPresets (f, false, documentSize);
        return f;
    }();
    return folder;
}

struct BuiltInPresetFolderTest : ::testing::Test
{
    lumetra::test::TemporaryFolder temp;
    // Two levels below the temporary folder and not created here, so the set-up has to make the
    // missing parent folder too, as on a first start.
    juce::File folder = temp.getChildFile ("Lumetra").getChildFile ("EffectPresets");
};
} // namespace

TEST (BuiltInPresetNames, ThirteenPresetsWithoutElevenAndTwelveEachAThumbnailThenThePresetFile)
{
    EXPECT_EQ (getBuiltInPresetNames().size(), builtInPresetCount);
    const auto files = getBuiltInPresetFileNames();
    // Has to stop the test on failure, since the loop uses the same index for builtInFiles and a
    // longer list would read past its end.
    ASSERT_EQ (files.size(), (int) std::size (builtInFiles));
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ (files[i], builtInFiles[i]) << "entry " << i;
}

TEST_F (BuiltInPresetFolderTest, FirstStartWritesEveryFileAndLaterStartsWriteNothing)
{
    ASSERT_TRUE (setUpBuiltInPresets (folder, false, documentSize));
    auto first = contentsOf (folder);
    // The exact count, together with finding each listed name below, shows that no extra file was
    // written.
    ASSERT_EQ (first.size(), std::size (builtInFiles));

    for (auto* name : builtInFiles)
    {
        SCOPED_TRACE (name);
        // Checked before the lookup because operator[] on a map adds an empty entry for a missing
        // name, which would also upset the size used further down.
        ASSERT_EQ (first.count (name), 1u);
        const auto& bytes = first[name];

        if (juce::String (name).endsWith (".pre"))
        {
            // The shipped form: "VER2" and the stream form at once.
            ASSERT_GT (bytes.getSize(), 8u);
            // Reads four characters only, as the bytes after them are not text; the size check
            // before makes sure they are there.
            EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()), 4), "VER2");
        }
        else
        {
            auto thumbnail = createImageFromMemory (bytes.getData(), bytes.getSize());
            ASSERT_NE (thumbnail, nullptr);
            EXPECT_EQ (thumbnail->width, presetThumbnailSize);
            EXPECT_EQ (thumbnail->height, presetThumbnailSize);
        }
    }

    // The user deletes one preset; the next start leaves the folder as it is.
    ASSERT_TRUE (folder.getChildFile ("Template 03.pre").deleteFile());
    ASSERT_TRUE (folder.getChildFile ("Template 03.jpg").deleteFile());
    // False reports that nothing was written. The folder's existence is what counts, not its
    // contents, so a preset the user removed does not come back.
    EXPECT_FALSE (setUpBuiltInPresets (folder, false, documentSize));
    auto second = contentsOf (folder);
    // Both halves of one preset are gone: 26 files become 24, and the rest must still have their
    // first bytes.
    EXPECT_EQ (second.size(), first.size() - 2);
    for (auto& [name, bytes] : second)
        EXPECT_EQ (bytes, first[name]) << name;
}

TEST_F (BuiltInPresetFolderTest, RebuildRestoresDeletedBuiltInsAndLeavesTheUsersPresetsAlone)
{
    ASSERT_TRUE (setUpBuiltInPresets (folder, false, documentSize));
    const auto original = contentsOf (folder);

    // The text is 16 characters long, so the block holds it without the terminating zero.
    const juce::MemoryBlock custom ("VER3 my own look", 16);
    // The name follows the built-in pattern but is not in the list, so a rebuild that went by the
    // pattern instead of the exact names would be caught here.
    folder.getChildFile ("Template 15.pre").replaceWithData (custom.getData(), custom.getSize());
    folder.getChildFile ("Sunset.prel").replaceWithData (custom.getData(), custom.getSize());
    folder.getChildFile ("Sunset.jpg").replaceWithText ("not a picture");
    folder.getChildFile ("Template 02.pre").deleteFile();
    folder.getChildFile ("Template 02.jpg").deleteFile();
    // Its preset file stays, so this covers a pair with one half missing, unlike Template 02,
    // where both are gone.
    folder.getChildFile ("Template 09.jpg").deleteFile();

    // True asks for a rebuild, which writes even though the folder exists; with false this call
    // would change nothing.
    ASSERT_TRUE (setUpBuiltInPresets (folder, true, documentSize));
    auto rebuilt = contentsOf (folder);

    // The 26 built-in files are back and the user's three are kept, which makes 29.
    EXPECT_EQ (rebuilt.size(), original.size() + 3);
    // Comparing with the first set-up works only because making a preset again gives the same
    // bytes, which the test after this one checks by itself.
    for (const auto& [name, bytes] : original)
        EXPECT_EQ (rebuilt[name], bytes) << name;
    EXPECT_EQ (rebuilt["Template 15.pre"], custom);
    EXPECT_EQ (rebuilt["Sunset.prel"], custom);
    EXPECT_EQ (rebuilt["Sunset.jpg"].toString(), "not a picture");
}

TEST (BuiltInPresetFiles, AreTheSameBytesEveryTime)
{
    // Takes the first and the last preset, indices 0 and 12, because each one is rendered twice
    // here and rendering is the slow part.
    for (int index : { 0, builtInPresetCount - 1 })
    {
        BuiltInPresetFiles a, b;
        ASSERT_TRUE (makeBuiltInPresetFiles (index, a, documentSize));
        ASSERT_TRUE (makeBuiltInPresetFiles (index, b, documentSize));
        EXPECT_EQ (a.preset, b.preset) << index;
        EXPECT_EQ (a.thumbnail, b.thumbnail) << index;
    }
}

TEST (BuiltInPresetFiles, ThumbnailsShowDifferentPictures)
{
    // Holds whole files as strings. Equal thumbnails would fall together into one entry, so the
    // final count matches only if they all differ.
    std::set<std::string> seen;
    for (auto* name : builtInFiles)
        if (juce::String (name).endsWith (".jpg"))
        {
            auto picture = loadImageFile (writtenOnce().getChildFile (name));
            ASSERT_NE (picture, nullptr) << name;
            // Not one flat colour: something was rendered.
            const auto corner = picture->getRow (10)[10], middle = picture->getRow (200)[200];
            // Compares the pixel at 10, 10 with the one at 200, 200, so thumbnails must stay
            // larger than 200 pixels on a side for this to read inside the picture.
            EXPECT_NE (corner.toWord(), middle.toWord()) << name;
            const auto bytes = readAll (writtenOnce().getChildFile (name));
            seen.insert (std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()));
        }
    EXPECT_EQ ((int) seen.size(), builtInPresetCount);
}

// Every built-in preset, chosen in the preset browser, loads through the
// preset reader and renders over a document of another size and shape.
TEST (BuiltInPresetFiles, EachLoadsAsAnEffectPresetAndRendersTheDocumentsPhoto)
{
    registerPaperLayerPrototype();
    // The layer made here lives just until the condition is decided; it serves to find out which
    // class is registered under that name.
    if (dynamic_cast<Ripify*> (createLayerByClassName ("Ripify").get()) == nullptr)
        GTEST_SKIP() << "another test of this process registered a stand-in paper layer first";

    // Collects the raw pixels of the renders, so that two presets giving the same picture would
    // leave the set one short.
    std::set<std::vector<uint8_t>> renders;

    for (const auto& name : getBuiltInPresetNames())
    {
        SCOPED_TRACE (name.toStdString());
        PresetContents contents;
        ASSERT_EQ (readPresetFile (writtenOnce().getChildFile (name + ".pre"), contents), DocumentFileStatus::ok);
        EXPECT_EQ (contents.kind, PresetKind::effect);
        EXPECT_EQ (contents.form, PresetForm::ver2);

        // Upright and not square, unlike the document the presets were made in, so positions have
        // to be fitted to the new shape.
        papertest::PaperDocument document (180, 240);
        ASSERT_EQ (applyPresetToStack (contents, document.manager, &document.main), PresetApplyResult::applied);
        // Stands for the bottom layer and at least two paper sheets; the loop below starts at 1 to
        // leave the bottom one out.
        ASSERT_GE (document.manager.getNumLayers(), 3);

        int photoSheets = 0;
        for (int i = 1; i < document.manager.getNumLayers(); ++i)
        {
            auto* paper = dynamic_cast<Ripify*> (document.manager.getLayer (i));
            ASSERT_NE (paper, nullptr);
            // Adds 1 for a sheet that has image style 3 and is also named "Background". Exactly
            // one is expected: with none the photo would be missing, with two it would be drawn
            // twice.
            photoSheets += paper->imageStyleMode == 3 && paper->name == "Background" ? 1 : 0;
        }
        EXPECT_EQ (photoSheets, 1);

        auto picture = document.render();
        ASSERT_NE (picture, nullptr);
        ASSERT_EQ (picture->width, 180);
        // The size must be right before the pixel at column 90, row 120 is read and the whole
        // picture is copied below.
        ASSERT_EQ (picture->height, 240);
        // The middle of the document is covered.
        EXPECT_GT (picture->getRow (120)[90].a, 200);
        const auto* bytes = reinterpret_cast<const uint8_t*> (picture->data);
        // Four bytes a pixel, so 180 x 240 gives 172800 bytes.
        renders.insert (std::vector<uint8_t> (bytes, bytes + (size_t) picture->width * (size_t) picture->height * 4));
    }

    EXPECT_EQ ((int) renders.size(), builtInPresetCount);
}

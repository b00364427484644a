// The file types of the program's open and save dialogs, and the path a file
// dropped on a text property editor's label types into it.

#include "app/window/FileDialogFilters.h"

#include <gtest/gtest.h>

using lumetra::app::chooseFileTypes;
using lumetra::app::FileTypeEntry;

namespace
{
// One call of chooseFileTypes() and what it has to answer. The label appears only in failure
// messages.
struct FilterCase
{
    const char* label;
    bool save;
    // An empty text stands for no initial file.
    const char* initialFile;
    const char* filter;
    std::vector<const char*> names; // entry names, in order
    // Counted from 1, not from 0: 2 in the list JPG, PNG, TIFF means PNG.
    int selected;
    // Written without its dot. It does not follow the selected entry: a save of a .jpg selects JPG
    // and still expects png here.
    const char* defaultExtension;
};

// Some rows pin down less obvious rules. A project is recognised without the dot too ("*qrp;"),
// but not in capitals. In "*.qpl;*.qhp" the project wins although the palette stands first, so the
// order of the checks decides and not the order in the filter. In " , *.tif ," the blanks and
// empty parts drop out and a single pattern remains, which becomes the default extension tif; the
// selection is still PNG, as there is no initial file to go by.
const FilterCase filterCases[] = {
    { "open offers all picture types", false, "", "*.jpg;*.jpeg;*.png;*.tiff;*.tif", { "All", "JPG", "PNG", "TIFF" }, 1, "png" },
    { "open ignores an unrelated filter", false, "/tmp/a.jpg", "*.bmp", { "All", "JPG", "PNG", "TIFF" }, 1, "png" },
    { "save of a .jpg picks JPG", true, "/tmp/a.jpg", "*.jpg;*.jpeg;*.png;*.tif", { "JPG", "PNG", "TIFF" }, 1, "png" },
    { "save of a .JPG in capitals picks JPG", true, "/tmp/a.JPG", "*.jpg;*.jpeg;*.png;*.tif", { "JPG", "PNG", "TIFF" }, 1, "png" },
    { "save of a .jpeg picks JPG", true, "/tmp/a.jpeg", "*.jpg;*.jpeg;*.png;*.tif", { "JPG", "PNG", "TIFF" }, 1, "png" },
    { "save of a .png picks PNG", true, "/tmp/a.png", "*.jpg;*.jpeg;*.png;*.tif", { "JPG", "PNG", "TIFF" }, 2, "png" },
    { "save of a .tif picks TIFF", true, "/tmp/a.tif", "*.jpg;*.jpeg;*.png;*.tif", { "JPG", "PNG", "TIFF" }, 3, "png" },
    { "save of a .TIFF picks TIFF", true, "/tmp/a.TIFF", "*.jpg;*.jpeg;*.png;*.tif", { "JPG", "PNG", "TIFF" }, 3, "png" },
    { "save of another extension picks PNG", true, "/tmp/a.bmp", "*.jpg;*.jpeg;*.png;*.tif", { "JPG", "PNG", "TIFF" }, 2, "png" },
    { "save without an extension picks PNG", true, "/tmp/a", "*.jpg;*.jpeg;*.png;*.tif", { "JPG", "PNG", "TIFF" }, 2, "png" },
    { "project save offers only the project", true, "/tmp/project.qrp", "*.qrp;", { "Project" }, 1, "qrp" },
    { "project open offers only the project", false, "", "*qrp;", { "Project" }, 1, "png" },
    { "older project kind", true, "/tmp/p.qhp", "*.qhp", { "Project" }, 1, "qhp" },
    { "palette", true, "", "*.qpl", { "Color Palette" }, 1, "qpl" },
    { "bin project", false, "", "*.binproj", { "Bin Project" }, 1, "png" },
    { "anything", true, "/tmp/a.jpg", "*.*", { "Anything" }, 1, "png" },
    { "first special text wins", false, "", "*.qpl;*.qhp", { "Project" }, 1, "png" },
    { "special texts keep their letter case", false, "", "*.QRP", { "All", "JPG", "PNG", "TIFF" }, 1, "png" },
    { "one pattern among commas", true, "", " , *.tif ,", { "JPG", "PNG", "TIFF" }, 2, "tif" },
};

// Needs no set-up of its own; it only gives the rows of the table a suite to run in.
class FileTypeChoiceTest : public ::testing::TestWithParam<FilterCase>
{
};
} // namespace

TEST_P (FileTypeChoiceTest, ListSelectionAndDefaultExtension)
{
    const auto& c = GetParam();
    const auto choice = chooseFileTypes (c.save, c.initialFile[0] != 0 ? juce::File (c.initialFile) : juce::File(), c.filter);

    std::vector<juce::String> names;
    for (auto& entry : choice.entries)
        names.push_back (entry.name);
    // Turned into juce::String so that the comparison goes by text; comparing the raw pointers
    // would compare addresses.
    std::vector<juce::String> expected (c.names.begin(), c.names.end());
    EXPECT_EQ (names, expected) << c.label;
    EXPECT_EQ (choice.selectedEntry, c.selected) << c.label;
    EXPECT_EQ (choice.defaultExtension, juce::String (c.defaultExtension)) << c.label;
}

// Each row runs as a test of its own, so a failing one does not hide the rest, and a new case
// needs only a new row.
INSTANTIATE_TEST_SUITE_P (Dialogs, FileTypeChoiceTest, ::testing::ValuesIn (filterCases));

TEST (FileTypeChoice, EntriesCarryTheirPatterns)
{
    const auto open = chooseFileTypes (false, {}, "");
    // Stops the test here if the count is wrong, because the lines below index the entries
    // directly.
    ASSERT_EQ (open.entries.size(), 4u);
    // The text is compared exactly, so the order of the patterns counts. "All" is the other three
    // entries joined in turn: 4 + 2 + 3 = 9 patterns.
    EXPECT_EQ (open.entries[0], (FileTypeEntry { "All", "*.jpg;*.JPG;*.JPEG;*.jpeg;*.png;*.PNG;*.tiff;*.tif;*.TIFF" }));
    EXPECT_EQ (open.entries[1], (FileTypeEntry { "JPG", "*.jpg;*.JPG;*.JPEG;*.jpeg" }));
    EXPECT_EQ (open.entries[2], (FileTypeEntry { "PNG", "*.png;*.PNG" }));
    EXPECT_EQ (open.entries[3], (FileTypeEntry { "TIFF", "*.tiff;*.tif;*.TIFF" }));

    const auto project = chooseFileTypes (true, {}, "*.qrp;");
    // The chooser gets the entry's own pattern, without the semicolon that ended the filter passed
    // in.
    EXPECT_EQ (lumetra::app::chooserFilterFor (project), "*.qrp");
    const auto save = chooseFileTypes (true, juce::File ("/tmp/x.tif"), "*.jpg;*.jpeg;*.png;*.tif");
    // Only the patterns of the selected entry are handed on: the .tif name selects the third one,
    // so JPG and PNG are absent.
    EXPECT_EQ (lumetra::app::chooserFilterFor (save), "*.tiff;*.tif;*.TIFF");
}

TEST (FileTypeChoice, ASaveWithoutExtensionTakesTheDefault)
{
    const auto project = chooseFileTypes (true, {}, "*.qrp;");
    EXPECT_EQ (lumetra::app::withDefaultExtension (juce::File ("/tmp/mine"), project).getFullPathName(), "/tmp/mine.qrp");
    // An extension that is already there is not added a second time.
    EXPECT_EQ (lumetra::app::withDefaultExtension (juce::File ("/tmp/mine.qrp"), project).getFullPathName(), "/tmp/mine.qrp");
    // An empty file stays empty and does not turn into a name made of the extension alone.
    EXPECT_EQ (lumetra::app::withDefaultExtension (juce::File(), project), juce::File());

    const auto picture = chooseFileTypes (true, {}, "*.jpg;*.jpeg;*.png;*.tif");
    EXPECT_EQ (lumetra::app::withDefaultExtension (juce::File ("/tmp/photo"), picture).getFullPathName(), "/tmp/photo.png");
}

TEST (DroppedPathLabel, TypesTheFirstFilesPathRelativeToTheFolder)
{
    struct Case
    {
        juce::StringArray files;
        const char* folder;
        const char* text;
    };
    // Only the first file counts; the second in the first row leaves no trace. A file outside the
    // folder is reached by going up: from /home/u to /other takes two steps, hence
    // "../../other/a.png". With no files the text is empty.
    const Case cases[] = {
        { { "/home/u/pics/a.png", "/home/u/b.png" }, "/home/u", "pics/a.png" },
        { { "/home/u/a.png" }, "/home/u/pics", "../a.png" },
        { { "/other/a.png" }, "/home/u", "../../other/a.png" },
        { {}, "/home/u", "" },
    };
    for (auto& c : cases)
        EXPECT_EQ (lumetra::app::droppedPathText (c.files, juce::File (c.folder)), juce::String (c.text))
            << c.files.joinIntoString (",");
}

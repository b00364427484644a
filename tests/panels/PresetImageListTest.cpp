/*
 * Tests a browser of preset files: the order of its tiles, their layout, the picture each one
 * shows, and what presses, hearts and delete icons do. The fixture writes preset files into the
 * folders of a BrowserHost, and makeList() then builds the list under that host, so files and
 * settings have to be in place before the build or be followed by a rebuild(). Input goes through
 * a Pointer and time through a ManualClock that they share; tests step time by hand with advance()
 * or settle(). Table-driven suites derive from the same fixture and add a case struct. Results are
 * read from the tiles, the stored settings and the log in host.calls.
 */
#include "tests/panels/PresetTestSupport.h"

#include "panels/presets/PresetPreviews.h"
#include "widgets/SxActivityContainer.h"
#include "widgets/SxScroller.h"

using namespace presettest;
using lumetra::test::ManualClock;

namespace
{
// JUCE reports two flags, one for the component itself and one for its children. Only the first is
// returned, since hearts and delete icons have to be hit themselves.
bool takesClicks (juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self;
}

//==============================================================================
struct OrderCase
{
    const char* a;
    const char* b;
    // -1 when a comes first, 1 when b does, 0 when the two rank equal. Only the sign is compared,
    // so the comparison may return any magnitude.
    int expected; // sign
};

class PresetNameOrder : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P (PresetNameOrder, ComparesNaturally)
{
    // Both directions are compared, because a sort needs an order that flips its sign when the
    // arguments are swapped. The expression (v > 0) - (v < 0) reduces a result to its sign: 7
    // gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
    const auto& c = GetParam();
    const int forward = comparePresetFileNames (c.a, c.b);
    const int backward = comparePresetFileNames (c.b, c.a);
    EXPECT_EQ ((forward > 0) - (forward < 0), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ ((backward > 0) - (backward < 0), -c.expected) << c.b << " vs " << c.a;
}

// Several rows differ from plain character order: '!' has a lower code than '9' and 'B' a lower
// one than 'a', yet "9" and "a.pre" come first. The long digit runs exceed what 64 bits hold, so
// the comparison cannot rely on converting them to integers.
const OrderCase orderCases[] = {
    { "template 2.pre", "template 10.pre", -1 },
    { "Template 01.pre", "template 1.pre", 0 },      // leading zeros and letter case do not count
    { "a007b", "a7b", 0 },
    { "a7c", "a7b", 1 },                             // equal numbers: the rest decides
    { "1abc", "abc", -1 },                           // a digit sorts before any other character
    { "9", "!", -1 },
    { "abc", "abcd", -1 },                           // a name before its continuations
    { "B.pre", "a.pre", 1 },
    { "x99999999999999999999999", "x100000000000000000000000", -1 }, // no overflow on long runs
    { "x", "x", 0 },
};

INSTANTIATE_TEST_SUITE_P (Table, PresetNameOrder, ::testing::ValuesIn (orderCases));

TEST (PresetFileSort, SortsFilesByNameIgnoringFolders)
{
    // Sorting by full path would go /a, /m, /z and give 2, 1, 10; the expected 1, 2, 10 comes out
    // only when the folder is left out of the comparison.
    juce::Array<juce::File> files { juce::File ("/z/template 10.pre"), juce::File ("/a/template 2.pre"),
                                    juce::File ("/m/Template 1.prel") };
    sortPresetFiles (files);
    EXPECT_EQ (files[0].getFileName(), "Template 1.prel");
    EXPECT_EQ (files[1].getFileName(), "template 2.pre");
    EXPECT_EQ (files[2].getFileName(), "template 10.pre");
}

//==============================================================================
class PresetListTest : public ::testing::Test
{
protected:
    // Creates the list in its one-row form; the grid form needs the second constructor argument to
    // be true. Host, callback and bounds are set before rebuild(), because the build reads the
    // host's folders and places the scroller by the list's width. Pass build = false to set more
    // members before the first rebuild().
    PresetImageList& makeList (int width = 900, bool build = true)
    {
        list = new PresetImageList ("presetImageList", false);
        list->host = &host;
        list->callback = &host;
        host.addAndMakeVisible (list);
        list->setBounds (0, 0, width, 113);
        if (build)
            list->rebuild();
        return *list;
    }

    // Names in tile order without their extension, so one comparison checks both which presets are
    // listed and how they are sorted.
    juce::StringArray tileNames() const
    {
        juce::StringArray names;
        for (auto* b : list->getTileButtons())
            names.add (b->getPresetFile().getFileNameWithoutExtension());
        return names;
    }

    // The match is case-sensitive, and the result is nullptr when no tile fits. Tests call this
    // again after a rebuild() instead of holding on to the pointer.
    PresetImageListButton* tileNamed (const juce::String& name) const
    {
        for (auto* b : list->getTileButtons())
            if (b->getPresetFile().getFileNameWithoutExtension() == name)
                return b;
        return nullptr;
    }

    // Finds the heart or delete icon that belongs to a preset. Such parts carry the same component
    // name as their tile, so the tile is looked up by file name first and its component name is
    // then searched for in the given parts. The result is nullptr when either one is missing.
    SxImageButton* partOf (const std::vector<SxImageButton*>& parts, const juce::String& name) const
    {
        auto* tile = tileNamed (name);
        for (auto* p : parts)
            if (tile != nullptr && p->getName() == tile->getName())
                return p;
        return nullptr;
    }

    // Each preset embeds a green picture. Tests that expect another source to win give that source
    // a different tint.
    void writePresets (const juce::StringArray& names)
    {
        for (const auto& n : names)
            writeVer3Preset (host.effectFolder(), n, Tint::green);
    }

    // The clock moves between press and release, so the hold time is reached while the button is
    // still down. The release that follows must not count as a click; the final settle() lets the
    // fades end before anything is checked.
    void longPress (juce::Component& target)
    {
        pointer.press (target, *list);
        advance (clock, PresetImageList::longPressMs, &list->getAnimator());
        pointer.release (target, *list);
        settle();
    }

    // Long enough for the fades in these tests to end, so alpha values can be compared with
    // exactly 0 or 1 afterwards.
    void settle() { advance (clock, 400, &list->getAnimator()); }

    // Declared before pointer, which is built from it: members are constructed in order of
    // declaration and destroyed in reverse.
    ManualClock clock;
    BrowserHost host;
    Pointer pointer { clock };
    PresetImageList* list = nullptr; // owned by the host
};

//==============================================================================
struct FavoritesCase
{
    // A null pointer means the setting is never written, which differs from the row that stores an
    // empty string; both have to give no favourites.
    const char* stored;
    // Expected in the order they were stored, not in tile order: "C;B;" is kept as C, B although
    // the tiles show B before C.
    std::vector<juce::String> favorites;
    std::vector<juce::String> order; // of the presets A, B, C
};

class PresetFavorites : public PresetListTest,
                        public ::testing::WithParamInterface<FavoritesCase>
{
};

TEST_P (PresetFavorites, ComeFirstInFileNameOrder)
{
    const auto& c = GetParam();
    if (c.stored != nullptr)
        host.settings->setValue ("presetFavString", juce::String (c.stored));
    // Written as C, A, B, so the expected tile orders do not match the order of creation.
    writePresets ({ "C.pre", "A.pre", "B.pre" });

    makeList();

    EXPECT_EQ (std::vector<juce::String> (list->getFavorites().begin(), list->getFavorites().end()), c.favorites);
    const auto names = tileNames();
    EXPECT_EQ (std::vector<juce::String> (names.begin(), names.end()), c.order);

    // Favourites always wear their heart; the others show theirs only in
    // delete mode.
    for (const auto& name : c.order)
    {
        // Looked up in the expected favourites rather than in the list's own, so a wrong favourite
        // in the list cannot hide a wrong heart. In the row "c;Missing;" none of A, B and C is
        // found, and each heart must have alpha 0.
        const bool favorite = std::find (c.favorites.begin(), c.favorites.end(), name) != c.favorites.end();
        EXPECT_EQ (partOf (list->getFavoriteButtons(), name)->getAlpha(), favorite ? 1.0f : 0.0f) << name;
    }
}

// Tiles form two groups, each sorted by file name: with "C;B;" the favourites B and C come first,
// then the remaining A.
const FavoritesCase favoritesCases[] = {
    { "C;B;", { "C", "B" }, { "B", "C", "A" } },
    { "A;B", { "A" }, { "A", "B", "C" } },               // text after the last ";" is ignored
    { "  C; ", { "C" }, { "C", "A", "B" } },              // trimmed at both ends
    { "", {}, { "A", "B", "C" } },
    { nullptr, {}, { "A", "B", "C" } },
    { "c;Missing;", { "c", "Missing" }, { "A", "B", "C" } }, // case-sensitive; unknown names have no effect
};

INSTANTIATE_TEST_SUITE_P (Table, PresetFavorites, ::testing::ValuesIn (favoritesCases));

//==============================================================================
TEST_F (PresetListTest, ListsPresetFilesOfBothFoldersInAnyLetterCase)
{
    // The effect folder accepts both extensions in any letter case. The text file and the preset
    // inside "Sub" must stay out, as the list does not look into that sub-folder.
    writePresets ({ "template 10.pre", "template 2.PRE", "Soft.prel" });
    writeText (host.effectFolder(), "notes.txt", "x");
    writeVer3Preset (host.effectFolder().getChildFile ("Sub"), "Hidden.pre", Tint::green);
    writeVer3Preset (host.layerFolder(), "Stack.pre", Tint::green);
    writeVer3Preset (host.layerFolder(), "Other.prel", Tint::green); // only "*.pre" there

    makeList();

    // Files of both folders are merged and sorted together: Stack from the layer folder stands
    // between Soft and template 2 from the effect folder.
    EXPECT_EQ (tileNames(), juce::StringArray ({ "Soft", "Stack", "template 2", "template 10" }));

    // The badge marks layer presets: ".prel" anywhere, or anything in the
    // layer-presets folder.
    juce::StringArray badged;
    // A badge's component name is the index of its preset in getPresetFiles(), so it is parsed
    // back to a number to find the file.
    for (auto* badge : list->getBadges())
        badged.add (list->getPresetFiles()[badge->getName().getIntValue()].getFileNameWithoutExtension());
    EXPECT_EQ (badged, juce::StringArray ({ "Soft", "Stack" }));

    // Without layers mode the layer folder is not listed, so Stack goes. Soft.prel stays, since it
    // lies in the effect folder.
    host.layersMode = false;
    list->familyName = "";
    list->rebuild();
    EXPECT_EQ (tileNames(), juce::StringArray ({ "Soft", "template 2", "template 10" }));
}

TEST_F (PresetListTest, MissingFoldersGiveAnEmptyStrip)
{
    makeList();
    EXPECT_TRUE (list->getTileButtons().empty());
    // With no presets the rebuild still makes a scroller but no strip, so code that uses
    // getStrip() has to expect nullptr.
    EXPECT_NE (list->getScroller(), nullptr);
    EXPECT_EQ (list->getStrip(), nullptr);
    list->toggleDeleteMode(); // nothing to toggle
    EXPECT_FALSE (list->isInDeleteMode());
}

//==============================================================================
struct StripCase
{
    int presets;
    int listWidth;
    // Each tile takes 76 plus a gap of 5, and one more 5 closes the row: 12 presets give 12 x 81 +
    // 5 = 977.
    int stripWidth;
    // The rebuild centres only a strip that is narrower than the list width less 60. At 400, 248
    // is below 340, so x is (400 - 248) / 2 = 76; at 308 the limit is 248 itself, so x stays 0.
    int scrollerX; // centred or not
};

class PresetStripGeometry : public PresetListTest,
                            public ::testing::WithParamInterface<StripCase>
{
};

TEST_P (PresetStripGeometry, TilesFillOneRow)
{
    const auto& c = GetParam();
    for (int i = 0; i < c.presets; ++i)
        writeVer3Preset (host.effectFolder(), "P" + juce::String (i) + ".pre", Tint::green);

    makeList (c.listWidth);

    EXPECT_EQ (list->getTileSize(), 76.0f);
    EXPECT_EQ (list->getLabelBand(), 24);
    ASSERT_NE (list->getStrip(), nullptr);
    EXPECT_EQ (list->getStrip()->getWidth(), c.stripWidth);
    EXPECT_EQ (list->getScroller()->getX(), c.scrollerX);

    // The first tile starts after a margin of 5, and each next one lies 76 + 5 = 81 further right.
    int x = 5;
    for (auto* tile : list->getTileButtons())
    {
        EXPECT_EQ (tile->getBounds(), juce::Rectangle<int> (x, 5, 76, 76));
        x += 81;
    }
}

const StripCase stripCases[] = {
    { 3, 400, 248, 76 },  // 3 x 76 + 3 x 5 + 5, centred below 400 - 60
    { 3, 308, 248, 0 },   // exactly 60 wider: not centred by the rebuild
    { 3, 300, 248, 0 },
    { 12, 900, 977, 0 },  // wider than the list: scrolls
};

INSTANTIATE_TEST_SUITE_P (Table, PresetStripGeometry, ::testing::ValuesIn (stripCases));

TEST_F (PresetListTest, GridModeWrapsIntoRows)
{
    for (int i = 0; i < 5; ++i)
        writeVer3Preset (host.effectFolder(), "P" + juce::String (i) + ".pre", Tint::green);
    // Built by hand because makeList() creates the one-row form, and columns has to be set before
    // rebuild() lays out the tiles.
    list = new PresetImageList ("presetImageList", true);
    list->host = &host;
    list->columns = 3;
    host.addAndMakeVisible (list);
    list->setBounds (0, 0, 312, 400);
    list->rebuild();

    EXPECT_EQ (list->getTileSize(), 95.0f); // (312 - 12) / 3 - 5
    // Tiles step by 95 + 5 = 100 in both directions, and after three columns the fourth tile
    // starts a new row at y = 105. Two rows give the strip a height of 2 x 100 + 5 = 205.
    const juce::Point<int> expected[] = { { 5, 5 }, { 105, 5 }, { 205, 5 }, { 5, 105 }, { 105, 105 } };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (list->getTileButtons()[i]->getPosition(), expected[i]);
        // Grid tiles carry no name label, unlike those of the one-row form, so nameLabel must be
        // checked before use.
        EXPECT_EQ (list->getTileButtons()[i]->nameLabel, nullptr);
    }
    EXPECT_EQ (list->getStrip()->getBounds(), juce::Rectangle<int> (0, 0, 312, 205));
    EXPECT_FALSE (list->getScroller()->horizontal);
}

TEST_F (PresetListTest, ResizingCentresBelowTheFullWidth)
{
    writePresets ({ "A.pre", "B.pre", "C.pre" });
    // The rebuild applies the margin of 60: the strip of 248 is not below 300 - 60 = 240, so it is
    // not centred yet.
    makeList (300);
    EXPECT_EQ (list->getScroller()->getX(), 0);
    list->setSize (290, 113);
    // A resize centres without that margin: 248 fits into 290, so x is (290 - 248) / 2 = 21. At
    // 200 the strip no longer fits, and the scroller takes the full width from x = 0.
    EXPECT_EQ (list->getScroller()->getX(), 21);
    list->setSize (200, 113);
    EXPECT_EQ (list->getScroller()->getBounds(), juce::Rectangle<int> (0, 0, 200, 113));
}

//==============================================================================
// Previews: a same-named picture wins; else the JPEG of a "VER3" file from
// its offset; anything else gives an empty tile (and never a crash).
enum class ImageListFixture
{
    sideCarAndEmbedded,
    sideCarOtherCase,
    embeddedOnly,
    ver2NoPicture,
    offsetPastEnd,
    offsetNegative,
    offsetAtEnd,
    offsetIntoGarbage,
    shortFile,
    emptyFile,
    garbageSideCar,
};

struct PreviewCase
{
    const char* name;
    ImageListFixture fixture;
    bool hasPicture;
    // Compared only when hasPicture is true; the rows without a picture hold red just to fill the
    // field.
    Tint tint;
};

class PresetPreviewsTest : public PresetListTest,
                           public ::testing::WithParamInterface<PreviewCase>
{
protected:
    // Builds a "VER3" file with a chosen picture offset. The tag and three integers of 4 bytes
    // each make a header of 16 bytes, so tail starts at 16: that offset is the valid one, and any
    // smaller value points into the header.
    static juce::MemoryBlock ver3WithOffset (juce::int32 offset, const juce::MemoryBlock& tail)
    {
        juce::MemoryOutputStream out;
        out.write ("VER3", 4);
        out.writeInt (offset);
        out.writeInt ((int) tail.getSize());
        out.writeInt (0); // no pairs
        out << tail;
        return out.getMemoryBlock();
    }
};

// The tint tells which source was used: red for a picture file beside the preset, green for the
// picture that writeVer3Preset() embeds, blue for the tail of a file built by ver3WithOffset().
TEST_P (PresetPreviewsTest, ChoosesThePicture)
{
    const auto& c = GetParam();
    const auto folder = host.effectFolder();
    const auto jpeg = jpegBytes (Tint::blue);

    switch (c.fixture)
    {
        case ImageListFixture::sideCarAndEmbedded:
            writeVer3Preset (folder, "P.pre", Tint::green);
            writeBytes (folder, "P.jpg", jpegBytes (Tint::red));
            break;
        case ImageListFixture::sideCarOtherCase:
            writeVer3Preset (folder, "P.pre", Tint::green);
            // Both the base name and the extension differ in letter case from "P.jpg", so the
            // search for the picture has to ignore case in both.
            writeBytes (folder, "p.JPG", jpegBytes (Tint::red));
            break;
        case ImageListFixture::embeddedOnly: writeVer3Preset (folder, "P.pre", Tint::green); break;
        // 24 bytes are more than the 16 of a header, so this file is not turned down for being too
        // short.
        case ImageListFixture::ver2NoPicture: writeText (folder, "P.pre", juce::String ("VER2") + juce::String::repeatedString ("x", 20)); break;
        case ImageListFixture::offsetPastEnd: writeBytes (folder, "P.pre", ver3WithOffset (100000, jpeg)); break;
        case ImageListFixture::offsetNegative: writeBytes (folder, "P.pre", ver3WithOffset (-16, jpeg)); break;
        // 16 plus the picture's size is exactly the file's size: the offset is not beyond the end,
        // but no byte is left to read there.
        case ImageListFixture::offsetAtEnd: writeBytes (folder, "P.pre", ver3WithOffset (16 + (int) jpeg.getSize(), jpeg)); break;
        case ImageListFixture::offsetIntoGarbage: writeBytes (folder, "P.pre", ver3WithOffset (2, jpeg)); break;
        case ImageListFixture::shortFile: writeText (folder, "P.pre", "VER"); break;
        case ImageListFixture::emptyFile: writeText (folder, "P.pre", ""); break;
        case ImageListFixture::garbageSideCar:
            // The embedded picture is valid here, so blue shows that a damaged picture file falls
            // back to the embedded one instead of leaving the tile empty.
            writeBytes (folder, "P.pre", ver3WithOffset (16, jpeg));
            writeText (folder, "P.jpg", "not a picture at all");
            break;
    }

    makeList();
    // A preset whose picture cannot be read, even an empty file, must still get its tile.
    ASSERT_EQ (list->getTileButtons().size(), 1u);
    auto* tile = list->getTileButtons().front();
    const auto picture = tile->getNormalImage();

    EXPECT_EQ (picture.isValid(), c.hasPicture);
    if (c.hasPicture)
    {
        EXPECT_EQ (tintOf (picture), c.tint);
    }

    // An empty tile still shows its shadow and its name.
    ASSERT_NE (tile->nameLabel, nullptr);
    EXPECT_EQ (tile->nameLabel->getText(), "P");
}

const PreviewCase previewCases[] = {
    { "sideCarWins", ImageListFixture::sideCarAndEmbedded, true, Tint::red },
    { "sideCarAnyCase", ImageListFixture::sideCarOtherCase, true, Tint::red },
    { "embedded", ImageListFixture::embeddedOnly, true, Tint::green },
    { "ver2WithoutPicture", ImageListFixture::ver2NoPicture, false, Tint::red },
    { "offsetPastEnd", ImageListFixture::offsetPastEnd, false, Tint::red },
    { "offsetNegative", ImageListFixture::offsetNegative, false, Tint::red },
    { "offsetAtEnd", ImageListFixture::offsetAtEnd, false, Tint::red },
    { "offsetIntoGarbage", ImageListFixture::offsetIntoGarbage, false, Tint::red },
    { "shortFile", ImageListFixture::shortFile, false, Tint::red },
    { "emptyFile", ImageListFixture::emptyFile, false, Tint::red },
    { "damagedSideCarFallsBack", ImageListFixture::garbageSideCar, true, Tint::blue },
};

// GoogleTest builds test names from these strings, so they have to be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Table, PresetPreviewsTest, ::testing::ValuesIn (previewCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (PresetPreviewBytes, OversizedPicturesAreNotRead)
{
    // A crafted offset near the end of a large claimed area, and a picture
    // above the limit, give nothing without reading past the data.
    juce::MemoryBlock bytes (64, true);
    std::memcpy (bytes.getData(), "VER3", 4);
    // Offset 63 leaves a single byte of the 64. The swap stores the number as little-endian on any
    // machine.
    const auto offset = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 63);
    std::memcpy (static_cast<char*> (bytes.getData()) + 4, &offset, 4);
    EXPECT_FALSE (PresetPreviews::decodeEmbeddedPreview (bytes.getData(), bytes.getSize()).isValid());
    // 7 bytes hold the tag but only three of the four offset bytes, so the length has to be
    // checked before the offset is read.
    EXPECT_FALSE (PresetPreviews::decodeEmbeddedPreview (bytes.getData(), 7).isValid());
    // The size passed here is far larger than the real buffer of 64 bytes, so the limit must be
    // tested before any byte is read.
    EXPECT_FALSE (PresetPreviews::decodePicture (bytes.getData(), (size_t) PresetPreviews::maxPictureBytes + 1).isValid());
}

//==============================================================================
TEST_F (PresetListTest, RenderedPreviewReplacesThePictureUntilDeleteModeEnds)
{
    writePresets ({ "A.pre", "B.pre" });
    makeList();
    const auto file = host.effectFolder().getChildFile ("A.pre");

    SxImageRgbaBytes rendered (20, 20);
    // Solid red against the green embedded in the files, so the tint shows whether a tile uses the
    // record or the file.
    rendered.fill (SxPixel::makeWord (255, 255, 0, 0));
    list->cacheRenderedPreview (file, rendered);
    list->cacheRenderedPreview (file, rendered); // one record per file
    EXPECT_EQ (list->getNumCachedPreviews(), 1);
    EXPECT_EQ (tintOf (tileNamed ("A")->getNormalImage()), Tint::red);
    EXPECT_EQ (tintOf (tileNamed ("B")->getNormalImage()), Tint::green);

    // A rebuild alone keeps the record, so the rendered picture survives it.
    list->rebuild();
    EXPECT_EQ (tintOf (tileNamed ("A")->getNormalImage()), Tint::red);

    // Ending delete mode drops the records, even though the mode was not entered here. The rebuild
    // after it reads A's picture from the file again.
    list->endDeleteMode();
    list->rebuild();
    EXPECT_EQ (list->getNumCachedPreviews(), 0);
    EXPECT_EQ (tintOf (tileNamed ("A")->getNormalImage()), Tint::green);

    // Saving a preset again drops its record only.
    const auto other = host.effectFolder().getChildFile ("B.pre");
    list->cacheRenderedPreview (file, rendered);
    list->cacheRenderedPreview (other, rendered);
    list->forgetRenderedPreview (file);
    list->rebuild();
    EXPECT_EQ (list->getNumCachedPreviews(), 1);
    EXPECT_EQ (tintOf (tileNamed ("A")->getNormalImage()), Tint::green);
    EXPECT_EQ (tintOf (tileNamed ("B")->getNormalImage()), Tint::red);
}

//==============================================================================
// Presses on the strip: a click chooses, a drag scrolls, a long press enters
// delete mode; nothing without a picture.
TEST_F (PresetListTest, ClickChoosesAndMovesTheSelectionFrame)
{
    writePresets ({ "A.pre", "B.pre" });
    makeList();
    pointer.click (*tileNamed ("B"), *list);
    settle();

    // Comparing the whole log also proves that the click was reported once and nothing else was
    // called.
    EXPECT_EQ (host.calls, juce::StringArray ({ "presetChosen B.pre" }));
    ASSERT_NE (list->getSelectionFrame(), nullptr);
    EXPECT_EQ (list->getSelectionFrame()->getPosition(), tileNamed ("B")->getPosition());
    EXPECT_TRUE (list->isSelectionShown());

    list->hideSelection();
    settle();
    EXPECT_FALSE (list->isSelectionShown());
}

// One gesture: press, an optional move by drag, a hold of holdMs, then release. The two flags at
// the end are the expected results and are both false when the gesture only scrolled or was
// ignored.
struct PressCase
{
    const char* name;
    bool pictureOpen;
    float drag;
    int holdMs;
    bool chosen;
    bool deleteMode;
};

class PresetPresses : public PresetListTest,
                      public ::testing::WithParamInterface<PressCase>
{
};

TEST_P (PresetPresses, DecideBetweenClickScrollAndLongPress)
{
    const auto& c = GetParam();
    writePresets ({ "A.pre", "B.pre" });
    host.pictureOpen = c.pictureOpen;
    makeList();
    auto* tile = tileNamed ("A");

    pointer.press (*tile, *list);
    if (c.drag != 0.0f)
        pointer.drag (*tile, *list, c.drag);
    // The hold follows the move, so a press that already became a drag must not turn into a long
    // press however long it lasts.
    advance (clock, c.holdMs, &list->getAnimator());
    pointer.release (*tile, *list);
    settle();

    EXPECT_EQ (host.calls.contains ("presetChosen A.pre"), c.chosen);
    EXPECT_EQ (list->isInDeleteMode(), c.deleteMode);
    // While delete mode is on, the list is the modal component, and in the other cases it must not
    // be.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent() == list, c.deleteMode);
    // Whatever the gesture did, the release has to clear the consumed mark and return the tile to
    // its normal state, or the next press would start from a stale one.
    EXPECT_FALSE (list->isPressConsumed());
    EXPECT_EQ (tile->getState(), juce::Button::buttonNormal);
}

// A move of 8 still counts as a click and one of 9 does not. Without an open picture neither a
// click nor a long press has any effect.
const PressCase pressCases[] = {
    { "click", true, 0.0f, 100, true, false },
    { "smallMove", true, 8.0f, 100, true, false },
    { "drag", true, 9.0f, 100, false, false },
    { "longPress", true, 0.0f, 1000, false, true },
    { "dragThenHold", true, 20.0f, 1000, false, false },
    { "clickWithoutPicture", false, 0.0f, 100, false, false },
    { "longPressWithoutPicture", false, 0.0f, 1000, false, false },
};

INSTANTIATE_TEST_SUITE_P (Table, PresetPresses, ::testing::ValuesIn (pressCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Delete mode.
TEST_F (PresetListTest, LongPressShowsDeleteIconsAndAllHearts)
{
    host.settings->setValue ("presetFavString", "B;");
    writePresets ({ "A.pre", "B.pre" });
    // The ".prel" file gives the strip its single badge, which delete mode hides and leaving it
    // shows again.
    writeVer3Preset (host.effectFolder(), "L.prel", Tint::green);
    makeList();

    longPress (*tileNamed ("A"));

    ASSERT_TRUE (list->isInDeleteMode());
    EXPECT_FALSE (host.controlsEnabled);
    for (auto* icon : list->getDeleteIcons())
    {
        EXPECT_EQ (icon->getAlpha(), 1.0f);
        EXPECT_TRUE (takesClicks (*icon));
    }
    for (auto* heart : list->getFavoriteButtons())
    {
        EXPECT_EQ (heart->getAlpha(), 1.0f);
        EXPECT_TRUE (takesClicks (*heart));
    }
    ASSERT_EQ (list->getBadges().size(), 1u);
    EXPECT_EQ (list->getBadges().front()->getAlpha(), 0.0f);

    // A click on empty strip area leaves; the white hearts fade, the red one stays.
    pointer.click (*list->getStrip(), *list);
    settle();
    EXPECT_FALSE (list->isInDeleteMode());
    EXPECT_TRUE (host.controlsEnabled);
    EXPECT_EQ (partOf (list->getFavoriteButtons(), "A")->getAlpha(), 0.0f);
    EXPECT_EQ (partOf (list->getFavoriteButtons(), "B")->getAlpha(), 1.0f);
    EXPECT_EQ (list->getBadges().front()->getAlpha(), 1.0f);
    // Neither the release that ends the long press nor the click on the empty strip may choose a
    // preset.
    EXPECT_TRUE (host.calls.isEmpty());
}

TEST_F (PresetListTest, ModeFollowsTheFadeItStarted)
{
    // Leaving right after entering, while the icons still fade in, leaves;
    // entering again while they fade out enters.
    writePresets ({ "A.pre", "B.pre" });
    makeList();
    list->toggleDeleteMode();
    // 50 ms end while the fade is still running. The mode itself changes at once with the toggle,
    // as does the modal state, so callers need not wait for the icons.
    advance (clock, 50, &list->getAnimator());
    EXPECT_TRUE (list->isInDeleteMode());
    list->toggleDeleteMode();
    EXPECT_FALSE (list->isInDeleteMode());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    advance (clock, 50, &list->getAnimator());
    list->toggleDeleteMode();
    EXPECT_TRUE (list->isInDeleteMode());
    settle();
    // The last fade started decides the end value; the interrupted ones must not leave the icons
    // half visible.
    EXPECT_EQ (list->getDeleteIcons().front()->getAlpha(), 1.0f);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), list);
    list->toggleDeleteMode();
    settle();
    EXPECT_EQ (list->getDeleteIcons().front()->getAlpha(), 0.0f);
}

TEST_F (PresetListTest, RemoveButtonModeKeepsTheHeartsOut)
{
    writePresets ({ "A.pre", "B.pre" });
    makeList();
    // Has to be set before the toggle, which decides there whether the hearts fade in. Hidden
    // hearts must also refuse clicks, or an invisible one could change the favourites.
    list->setEnteredFromRemoveButton();
    list->toggleDeleteMode();
    settle();

    ASSERT_TRUE (list->isInDeleteMode());
    auto* heart = partOf (list->getFavoriteButtons(), "A");
    EXPECT_EQ (heart->getAlpha(), 0.0f);
    EXPECT_FALSE (takesClicks (*heart));

    // The close request (a release outside the overlay) leaves.
    list->closeRequested();
    settle();
    EXPECT_FALSE (list->isInDeleteMode());
}

TEST_F (PresetListTest, HeartMakesAFavouriteThatMovesFirstAfterLeaving)
{
    writePresets ({ "A.pre", "B.pre", "C.pre" });
    makeList();
    longPress (*tileNamed ("A"));

    auto* heart = partOf (list->getFavoriteButtons(), "C");
    pointer.click (*heart, *list);
    // The setting is written at the click, while the tiles keep their order as long as delete mode
    // lasts, so they do not move under the pointer.
    EXPECT_EQ (host.settings->getValue ("presetFavString"), "C;");
    EXPECT_TRUE (list->isInDeleteMode()); // the heart's release does not leave
    EXPECT_EQ (tileNames(), juce::StringArray ({ "A", "B", "C" }));

    // Again: no longer a favourite, then a favourite once more.
    pointer.click (*partOf (list->getFavoriteButtons(), "C"), *list);
    EXPECT_EQ (host.settings->getValue ("presetFavString"), "");
    pointer.click (*partOf (list->getFavoriteButtons(), "C"), *list);

    pointer.click (*list->getStrip(), *list);
    // Leaving schedules the re-sort afterDeleteModeMs later. This step stops 10 ms short of it and
    // still finds the old order; the next 20 ms pass it by 10, and C comes first.
    advance (clock, PresetImageList::afterDeleteModeMs - 10, &list->getAnimator());
    EXPECT_EQ (tileNames(), juce::StringArray ({ "A", "B", "C" }));
    advance (clock, 20, &list->getAnimator());
    EXPECT_EQ (tileNames(), juce::StringArray ({ "C", "A", "B" }));
}

TEST_F (PresetListTest, ClickingATileInDeleteModeLeavesAndChooses)
{
    writePresets ({ "A.pre", "B.pre" });
    makeList();
    longPress (*tileNamed ("A"));

    pointer.click (*tileNamed ("B"), *list);
    settle();

    EXPECT_FALSE (list->isInDeleteMode());
    // One click does both: it ends the mode and chooses B. The long press on A leaves no call in
    // the log.
    EXPECT_EQ (host.calls, juce::StringArray ({ "presetChosen B.pre" }));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (PresetListTest, DeleteIconRemovesPresetAndSameNamedPicturesKeepingDeleteMode)
{
    host.settings->setValue ("presetFavString", "B;");
    writePresets ({ "A.pre", "B.pre" });
    writeBytes (host.effectFolder(), "B.jpg", jpegBytes (Tint::red));
    // Same base name in another letter case and in the other folder: deleting B has to remove this
    // picture as well, while A.jpg must survive.
    writeBytes (host.layerFolder(), "b.JPG", jpegBytes (Tint::red));
    writeBytes (host.effectFolder(), "A.jpg", jpegBytes (Tint::red));
    makeList();
    longPress (*tileNamed ("A"));

    pointer.click (*partOf (list->getDeleteIcons(), "B"), *list);
    settle();

    EXPECT_FALSE (host.effectFolder().getChildFile ("B.pre").exists());
    EXPECT_FALSE (host.effectFolder().getChildFile ("B.jpg").exists());
    EXPECT_FALSE (host.layerFolder().getChildFile ("b.JPG").exists());
    EXPECT_TRUE (host.effectFolder().getChildFile ("A.jpg").exists());
    EXPECT_EQ (host.calls, juce::StringArray ({ "presetListChanged B.pre" }));
    EXPECT_EQ (tileNames(), juce::StringArray ({ "A" }));
    // The favourites in memory lose B at once, but the stored string keeps it, so the two differ
    // until a heart is next clicked.
    EXPECT_FALSE (list->getFavorites().contains ("B"));
    EXPECT_EQ (host.settings->getValue ("presetFavString"), "B;"); // stored only at the next toggle
    EXPECT_TRUE (list->isInDeleteMode());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), list);

    // The last one: the overlay ends, but the next rebuild that finds presets
    // shows its delete icons again, without the overlay.
    pointer.click (*partOf (list->getDeleteIcons(), "A"), *list);
    settle();
    EXPECT_TRUE (list->getTileButtons().empty());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (host.controlsEnabled);
    // With no tile left, the wish to stay in delete mode is kept in this flag. The next rebuild
    // that finds a preset uses it up, which is why it reads false after New.pre appears.
    EXPECT_TRUE (list->keepsDeleteMode());

    writePresets ({ "New.pre" });
    list->rebuild();
    EXPECT_TRUE (list->isInDeleteMode());
    EXPECT_FALSE (list->keepsDeleteMode());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    pointer.click (*tileNamed ("New"), *list);
    settle();
    EXPECT_FALSE (list->isInDeleteMode());
    EXPECT_TRUE (host.calls.contains ("presetChosen New.pre"));
}

TEST_F (PresetListTest, PresetThatCannotBeDeletedStays)
{
    writePresets ({ "A.pre" });
    makeList();
    longPress (*tileNamed ("A"));
    // Swapped after the list was built, so the tile still exists while its path now names a
    // folder.
    host.effectFolder().getChildFile ("A.pre").deleteFile();
    // A folder that holds something cannot be deleted as a file.
    writeText (host.effectFolder().getChildFile ("A.pre"), "inside.txt", "x");

    pointer.click (*partOf (list->getDeleteIcons(), "A"), *list);
    // When deleting fails, the host is not told and the tile stays, so the list keeps matching
    // what is on disk.
    EXPECT_TRUE (host.calls.isEmpty());
    EXPECT_EQ (tileNames(), juce::StringArray ({ "A" }));
}
} // namespace

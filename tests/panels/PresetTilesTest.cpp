/*
 * Drives the preset browser's picture tiles and its row of tabs with made-up mouse events and
 * checks the resulting components. The open hover box is reached through static functions of
 * PresetImageListButton, so the fixture closes it after each test. Events, clicks and waits take
 * their time from one ManualClock, which lets the ten-second limit pass without real waiting. The
 * row tests build a tab row in a bare parent, click its tiles and read the reports back from a
 * recording callback.
 */
#include "tests/panels/PresetTestSupport.h"

#include "panels/presets/PresetPictures.h"
#include "panels/presets/PresetTiles.h"
#include "widgets/SxCallOutBox.h"

using namespace presettest;
using lumetra::test::makeMouseEvent;
using lumetra::test::ManualClock;

namespace
{
//==============================================================================
// The hover preview: one open at a time, closed by leaving, releasing, ten
// seconds or the button going away.
class PresetHoverTest : public ::testing::Test
{
protected:
    // The preset files are written before rebuild, which makes the tiles from them. Tile 0 is the
    // green Alpha that the first test looks for.
    void SetUp() override
    {
        writeVer3Preset (host.effectFolder(), "Alpha.pre", Tint::green);
        writeVer3Preset (host.effectFolder(), "Beta.pre", Tint::red);
        list = new PresetImageList ("presetImageList", false);
        list->host = &host;
        host.addAndMakeVisible (list);
        list->setBounds (0, 400, 900, 113);
        list->rebuild();
        // A failed assertion in SetUp keeps the test body from running, which matters because
        // tile() indexes without a range check.
        ASSERT_EQ (list->getTileButtons().size(), 2u);
    }

    // Runs before the fixture's members are destroyed, so a box that a test left open closes while
    // the host and the tiles still exist.
    void TearDown() override { PresetImageListButton::closeOpenBox(); }

    PresetImageListButton& tile (int i) { return *list->getTileButtons()[(size_t) i]; }
    // Calls the handler directly, with an event stamped with the manual clock's time. Entering one
    // tile therefore does not send an exit to another.
    void enter (juce::Component& c) { c.mouseEnter (makeMouseEvent (c, { 5, 5 }, clock.now, { 5, 5 }, {})); }
    void exit (juce::Component& c) { c.mouseExit (makeMouseEvent (c, { 5, 5 }, clock.now, { 5, 5 }, {})); }

    // Declared before pointer, which is constructed from it.
    ManualClock clock;
    BrowserHost host;
    Pointer pointer { clock };
    PresetImageList* list = nullptr;
};

TEST_F (PresetHoverTest, ShowsTheTilePictureAndNameInAThreeHundredPixelBox)
{
    enter (tile (0));

    auto* box = PresetImageListButton::getOpenBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), &host);
    auto* content = tile (0).getHoverContent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getName(), "hoverOverComponent");
    EXPECT_EQ (content->getParentComponent(), box);
    EXPECT_EQ (content->getBounds().getWidth(), 300);
    EXPECT_EQ (content->getBounds().getHeight(), 300);

    juce::Label* label = nullptr;
    for (auto* child : content->getChildren())
        if (child->getName() == "presetHoverOverLabel")
            label = dynamic_cast<juce::Label*> (child);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Alpha");
    // The label is centred in the 300 pixel box: 25 + 250 leaves another 25 on the right.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (25, 3, 250, 45));

    // Each image child overwrites the flag, so the last one decides. The picture starts at 22 and
    // is 278 high, which ends exactly at the box's lower edge, 300.
    bool showsPicture = false;
    for (auto* child : content->getChildren())
        if (auto* image = dynamic_cast<juce::ImageComponent*> (child))
            showsPicture = image->getImage().isValid() && tintOf (image->getImage()) == Tint::green
                           && image->getBounds() == juce::Rectangle<int> (0, 22, 300, 278);
    EXPECT_TRUE (showsPicture);
}

// One row of the table: name becomes the test's suffix, action picks the step to perform, and
// firstOpen says whether the first tile's box must survive it.
struct HoverCase
{
    const char* name;
    int action; // 0 next tile, 1 leave, 2 wait 9.99 s, 3 wait 10 s, 4 release, 5 list rebuilt, 6 previews off,
                // 7 a box in front of the browser
    bool firstOpen;
};

// Adds the table row to the hover fixture; SetUp and TearDown run afresh for each row, so no box
// carries over.
class PresetHoverCloses : public PresetHoverTest,
                          public ::testing::WithParamInterface<HoverCase>
{
};

TEST_P (PresetHoverCloses, AtTheRightMoment)
{
    const auto& c = GetParam();
    // Actions 6 and 7 are conditions rather than steps, so they have to be in place before the
    // pointer enters the tile.
    if (c.action == 6)
        list->hoverPreviewsEnabled = false;
    if (c.action == 7)
        host.boxInFront = true;

    enter (tile (0));
    // The safe pointer turns null if the box is deleted, so it can still be tested after the
    // action. For actions 6 and 7 it is null from the start.
    juce::Component::SafePointer<SxCallOutBox> first (PresetImageListButton::getOpenBox());

    switch (c.action)
    {
        // The first tile gets no exit event here, so the closing has to come from the second
        // tile's opening.
        case 0: enter (tile (1)); break;
        case 1: exit (tile (0)); break;
        // The two waits stand 10 ms apart on either side of the limit: 9990 ms must leave the box
        // open, 10000 ms must close it.
        case 2: advance (clock, 9990); break;
        case 3: advance (clock, 10000); break;
        case 4: pointer.click (tile (0), *list); break;
        case 5: list->rebuild(); break;
        default: break;
    }

    // A closed box may be deleted already, dismissed but not yet deleted, or replaced by another
    // one; open means that none of these happened.
    const bool open = first != nullptr && ! first->isDismissed() && PresetImageListButton::getOpenBox() == first;
    EXPECT_EQ (open, c.firstOpen);

    if (c.action == 0)
    {
        ASSERT_NE (PresetImageListButton::getOpenBox(), nullptr);
        EXPECT_EQ (tile (1).getHoverContent()->getParentComponent(), PresetImageListButton::getOpenBox());
    }
    // A null first box already counts as not open above, so this adds that no box at all is
    // registered.
    if (c.action >= 6)
    {
        EXPECT_EQ (PresetImageListButton::getOpenBox(), nullptr);
    }
}

const HoverCase hoverCases[] = {
    { "nextTileReplaces", 0, false }, { "leaving", 1, false },   { "justBeforeTenSeconds", 2, true },
    { "tenSeconds", 3, false },       { "release", 4, false },   { "tileDeleted", 5, false },
    { "previewsOff", 6, false },      { "boxInFront", 7, false },
};

// The generator turns each row's name into a readable suffix, such as AtTheRightMoment/tenSeconds.
// GoogleTest needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P (Table, PresetHoverCloses, ::testing::ValuesIn (hoverCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PresetHoverTest, TileRefusesDroppedFiles)
{
    EXPECT_FALSE (tile (0).isInterestedInFileDrag ({ "/tmp/photo.jpg", "/tmp/b.PNG" }));
}

//==============================================================================
class RowRecorder : public PresetSegmentControllerCallback
{
public:
    // Both arrays grow together, so entry n of each belongs to the same report.
    void tabChosen (int index, PresetSegmentController* row, juce::Component* tile) override
    {
        chosen.add (index);
        tiles.add (tile);
    }

    juce::Array<int> chosen;
    juce::Array<juce::Component*> tiles;
};

class PresetSegmentRowTest : public ::testing::Test
{
protected:
    // May be called twice in one test: assigning the new row destroys the old one, which takes
    // itself out of the parent. The tiles are laid out once, after the last segment has been
    // added.
    void build (bool centred, int count, int parentWidth = 600)
    {
        parent.setSize (parentWidth, 28);
        row = std::make_unique<PresetSegmentController> (centred);
        parent.addAndMakeVisible (*row);
        row->setBounds (0, 0, parentWidth, 28);
        row->callback = &recorder;
        for (int i = 0; i < count; ++i)
        {
            const bool last = i == count - 1;
            row->addSegment (PresetPictures::tab (last, false, false), PresetPictures::tab (last, false, false),
                             PresetPictures::tab (last, true, false), "Tab " + juce::String (i));
        }
        row->layoutSegments();
    }

    // Gives null when the tile has no such child or the child is not a label, so callers check it
    // before use.
    juce::Label* labelOf (int i)
    {
        for (auto* child : row->getTile (i)->getChildren())
            if (child->getComponentID() == "SxTiledButtonsLabel")
                return dynamic_cast<juce::Label*> (child);
        return nullptr;
    }

    ManualClock clock;
    Pointer pointer { clock };
    // The parent and the recorder are declared before the row, so the row is destroyed first and
    // its callback pointer stays valid for its whole life.
    juce::Component parent;
    RowRecorder recorder;
    std::unique_ptr<PresetSegmentController> row;
};

TEST_F (PresetSegmentRowTest, FiveTilesOfHalfTheirPictureWidthCentred)
{
    build (true, 5);

    EXPECT_EQ (row->getTileWidth(), 107);
    EXPECT_EQ (row->getTileHeight(), 28);
    auto* background = row->getBackground();
    ASSERT_NE (background, nullptr);
    // Five tiles of 107 make 535. Centring leaves (600 - 535) / 2 = 32.5 on the left, so the
    // tolerance of 0.5 accepts either rounding.
    EXPECT_EQ (background->getWidth(), 535);
    EXPECT_NEAR (background->getX(), (600 - 535) / 2.0, 0.5);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (row->getTile (i)->getName(), juce::String (i));
        EXPECT_EQ (row->getTile (i)->getBounds(), juce::Rectangle<int> (107 * i, 0, 107, 28));
        ASSERT_NE (labelOf (i), nullptr);
        EXPECT_EQ (labelOf (i)->getText(), "Tab " + juce::String (i));
        // The label is wider than its 107 pixel tile and hangs over both sides, so its centre is
        // checked instead of its left edge.
        EXPECT_EQ (labelOf (i)->getWidth(), 190);
        EXPECT_EQ (labelOf (i)->getHeight(), 23);
        EXPECT_NEAR (labelOf (i)->getBounds().toFloat().getCentreX(), 53.5, 1.0);
        EXPECT_NEAR (labelOf (i)->getBounds().toFloat().getCentreY(), 14.0, 1.0);
    }
    EXPECT_EQ (row->getSelectedIndex(), 0);

    build (false, 5);
    EXPECT_EQ (row->getBackground()->getX(), 0);
}

TEST_F (PresetSegmentRowTest, ClickSelectsAnotherTileOnly)
{
    build (true, 3);
    // Taken before the click, because selecting the tile makes this its normal picture. Equality
    // of juce::Image means shared pixel data, not merely equal pixels.
    const auto downPicture = row->getTile (2)->getDownImage();

    pointer.click (*row->getTile (0), parent); // already selected: nothing
    EXPECT_TRUE (recorder.chosen.isEmpty());

    pointer.click (*row->getTile (2), parent);
    EXPECT_EQ (recorder.chosen, juce::Array<int> ({ 2 }));
    EXPECT_EQ (recorder.tiles[0], row->getTile (2));
    EXPECT_EQ (row->getSelectedIndex(), 2);
    EXPECT_TRUE (row->getTile (2)->getNormalImage() == downPicture);
    EXPECT_EQ (labelOf (2)->findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (labelOf (0)->findColour (juce::Label::textColourId), juce::Colour (72, 72, 72));
    EXPECT_FALSE (row->getTile (0)->getNormalImage() == row->getTile (0)->getDownImage());

    pointer.click (*row->getTile (2), parent); // selected now: nothing more
    pointer.click (*row->getTile (0), parent);
    // Three clicks after the first report-free one, but two reports: the repeated click on tile 2
    // adds nothing.
    EXPECT_EQ (recorder.chosen, juce::Array<int> ({ 2, 0 }));
}

TEST_F (PresetSegmentRowTest, DisabledRowIgnoresClicks)
{
    build (true, 3);
    row->setEnabled (false);
    pointer.click (*row->getTile (1), parent);
    EXPECT_TRUE (recorder.chosen.isEmpty());
    EXPECT_EQ (row->getSelectedIndex(), 0);

    // The same click is repeated after enabling, which shows that the disabled state alone held it
    // back.
    row->setEnabled (true);
    pointer.click (*row->getTile (1), parent);
    EXPECT_EQ (recorder.chosen, juce::Array<int> ({ 1 }));
}
} // namespace

// The content picker: grid geometry, the sliding panel with its timings on
// the injected clock, auto-close, the call-out presentation, selection by
// name, and what the owner hears when.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"

using namespace lumetra::test;

namespace
{
// The main component stand-in with a settings file and an effect panel.
struct SettingsHost : TestHost
{
    SettingsHost()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "LumetraPickerTest";
        options.filenameSuffix = ".settings";
        options.folderName = "LumetraPickerTest";
        // The file path is given outright, so the names in options do not decide where the
        // settings are stored. Tests change host.settings directly and the picker reads it through
        // getSettingsFile.
        settings = std::make_unique<juce::PropertiesFile> (folder.getChildFile ("picker.settings"), options);
    }

    juce::PropertiesFile* getSettingsFile() override { return settings.get(); }

    // Must stay declared before settings. Members are destroyed in reverse order, so the
    // PropertiesFile, which saves pending changes in its destructor, goes while the folder object
    // still exists.
    TemporaryFolder folder;
    std::unique_ptr<juce::PropertiesFile> settings;
};

// Keeps the indexes in the order they arrive, repeats included, so a test can check how often the
// owner was told as well as what it was told.
struct Chosen : GenericImageListCallback
{
    juce::Array<int> indexes;
    void itemChosen (GenericImageList*, int index) override { indexes.add (index); }
};

// Item pictures as PNG bytes.
struct Pictures : PngPictures
{
    // Gives the pictures different hues, i / count: with 12 pictures, picture 3 gets hue 0.25. The
    // base constructor calls the lambda before this body runs, so it captures count by value and
    // touches no member.
    explicit Pictures (int count)
        : PngPictures (count, [count] (int i)
                       {
                           juce::Image image (juce::Image::RGB, 40, 40, true);
                           image.clear (image.getBounds(),
                                        juce::Colour::fromHSV ((float) i / (float) count, 0.8f, 0.9f, 1.0f));
                           return image;
                       })
    {
    }
};

// SetUp shows an 800 x 600 host, a test builds one picker with makeInline or makeOpener, and
// TearDown takes both away. Two kinds of time run here: pump lets real messages through, while
// animate and clock.advance move the hand-driven clock. A test often needs both, one for the slide
// and one for the owner's notice.
class PickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        showHostWindow (host, lookAndFeel, 800, 600);

        effectPanel = new juce::Component();
        effectPanel->setComponentID ("effectControlComponent");
        host.addAndMakeVisible (effectPanel);
        // Sits flush with the host's right edge, 544 + 256 = 800. The sliding panel's expected x
        // positions and cell size in the tests below follow from this place and width.
        effectPanel->setBounds (544, 60, 256, 400);
        pump();
    }

    void TearDown() override
    {
        // The order matters. Modal states end while their components still exist, and the picker
        // is deleted before closeHostWindow, which deletes the host's remaining children: a picker
        // still attached then would be deleted twice. Deleting a null picker is harmless.
        exitModalComponents();
        delete picker;
        closeHostWindow (host, 20);
    }

    static void pump (int ms = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    void click (juce::Point<int> p)
    {
        // Move, press, release. The first event brings the pointer over the target with the button
        // up, so the press lands on a component that already has the mouse.
        for (bool down : { false, true, false })
            sendMouse (host, p, down);
    }

    void clickOn (juce::Component& c)
    {
        pump (30); // picture buttons hit-test where they were painted
        click (host.getLocalPoint (&c, c.getLocalBounds().getCentre()));
    }

    // Runs the picker's animator for ms on the hand-driven clock.
    void animate (int ms)
    {
        // Ticks the animator once per 10 ms step, so animate (300) makes 30 ticks and ms is in
        // effect rounded up to the next ten. Timers are not fired here: a test calls timerCallback
        // or fireDueTimers itself once the slide has run.
        for (int t = 0; t < ms; t += 10)
        {
            clock.advance (10);
            picker->getAnimator().tick();
        }
    }

    GenericImageList* makeInline (int width, int height, int columns, int count, bool inset = false)
    {
        // count may be at most 12, the number of pictures the fixture holds. refreshPanel comes
        // last because the grid is laid out from the pictures, column count and width set before
        // it.
        picker = new GenericImageList (false, false, {}, inset);
        picker->setEmbeddedImages (pictures.data.data(), pictures.sizes.data(), count);
        picker->columnCount = columns;
        picker->owner = &chosen;
        host.addAndMakeVisible (picker);
        picker->setBounds (10, 10, width, height);
        picker->refreshPanel();
        return picker;
    }

    GenericImageList* makeOpener (bool fills = false, bool callOut = false)
    {
        // Builds a picker that shows an opener in its own 50 x 50 area and keeps its nine items in
        // a separate panel. The opener, title and columns are set before refreshPanel builds them.
        picker = new GenericImageList (fills, callOut, {}, false);
        picker->setEmbeddedImages (pictures.data.data(), pictures.sizes.data(), 9);
        picker->hasOpener = true;
        picker->columnCount = 3;
        picker->title = "Papers";
        picker->owner = &chosen;
        picker->setName ("paperList");
        host.addAndMakeVisible (picker);
        picker->setBounds (600, 100, 50, 50);
        picker->refreshPanel();
        return picker;
    }

    // Declared first and so destroyed last: the picture lookup stays installed until the look and
    // feel, the clock and the host are gone.
    StandInPictures standIns;
    CountingLookAndFeel lookAndFeel;
    lumetra::test::ManualClock clock;
    SettingsHost host;
    juce::Component* effectPanel = nullptr;
    Pictures pictures { 12 };
    Chosen chosen;
    // Owned by the fixture, which deletes it in TearDown. A test that deletes it earlier must set
    // it to null.
    GenericImageList* picker = nullptr;
};
} // namespace

struct GridCase
{
    const char* name;
    int width, columns, count;
    int cell, spacing;
    // May list fewer places than count. The test checks the listed cells from the first on, and
    // the number of buttons separately.
    std::vector<juce::Point<int>> positions;
};

class PickerGrid : public PickerTest,
                   public ::testing::WithParamInterface<GridCase>
{
};

TEST_P (PickerGrid, PlacesCellsByColumnsAndWidth)
{
    const auto& c = GetParam();
    makeInline (c.width, 400, c.columns, c.count);

    EXPECT_EQ (picker->cellSize, c.cell);
    EXPECT_EQ (picker->getSpacing(), c.spacing);
    const auto& buttons = picker->getItemButtons();
    ASSERT_EQ (buttons.size(), c.count);

    for (size_t i = 0; i < c.positions.size(); ++i)
    {
        EXPECT_EQ (buttons[(int) i]->getPosition(), c.positions[i]) << i;
        EXPECT_EQ (buttons[(int) i]->getWidth(), c.cell);
        EXPECT_EQ (buttons[(int) i]->getName(), juce::String ((int) i));
    }
}

// Cells and gaps share the width. With three columns the step is 67 + 13 = 80, giving x 13, 93 and
// 173, and the fourth cell starts row two at y 5 + 80 = 85. Two columns in 216 step by 88 + 13 =
// 101. Zero columns counts as one: 14 + 226 + 14 = 254.
INSTANTIATE_TEST_SUITE_P (
    Geometry, PickerGrid,
    ::testing::Values (GridCase { "threeColumns", 254, 3, 6, 67, 13, { { 13, 5 }, { 93, 5 }, { 173, 5 }, { 13, 85 } } },
                       GridCase { "noColumnsIsOne", 254, 0, 3, 226, 14, { { 14, 5 }, { 14, 245 } } },
                       GridCase { "twoColumns", 216, 2, 4, 88, 13, { { 13, 5 }, { 114, 5 }, { 13, 106 } } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PickerTest, InlineChoiceTellsTheOwnerOnTheNextTurnAndMovesTheFrame)
{
    makeInline (254, 400, 3, 6);
    picker->showSelectionFrame = true;
    // The panel was already built without a frame, so it is torn down and built again for the flag
    // to take effect.
    picker->destroyPanel();
    picker->refreshPanel();
    ASSERT_NE (picker->getSelectionFrame(), nullptr);
    // The frame stands 3 px outside the cell on each side: cell 0 at (13, 5), 67 px wide, gives
    // (10, 2) and 67 + 6 = 73. Item 4 is in the second column and row, at (93, 85), so the frame
    // moves to (90, 82).
    EXPECT_EQ (picker->getSelectionFrame()->getBounds(), juce::Rectangle<int> (10, 2, 73, 73));

    clickOn (*picker->getItemButtons()[4]);
    EXPECT_EQ (picker->selectedIndex, 4);
    // The index and the frame change within the click, but the owner's call waits for the message
    // loop. It must still be missing here and arrive with the pump below.
    EXPECT_TRUE (chosen.indexes.isEmpty());
    EXPECT_EQ (picker->getSelectionFrame()->getPosition(), juce::Point<int> (90, 82));
    pump();
    EXPECT_EQ (chosen.indexes, juce::Array<int> (4));
}

TEST_F (PickerTest, OpenerSlidesThePanelInAndAnAutoClosingChoiceSlidesItOut)
{
    makeOpener();
    auto* opener = picker->getOpener();
    ASSERT_NE (opener, nullptr);
    EXPECT_EQ (opener->getName(), "ImageButtonClosed");
    EXPECT_EQ (opener->getBounds(), juce::Rectangle<int> (2, 2, 46, 46));
    auto* container = picker->getPanelContainer();
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container->getParentComponent(), nullptr); // waits detached
    EXPECT_EQ (container->getName(), "slideComponent");
    ASSERT_NE (picker->getAutoCloseCheckbox(), nullptr);
    ASSERT_NE (picker->getCloseButton(), nullptr);
    EXPECT_EQ (picker->cellSize, 67); // built in the 256 px effect panel: a 254 px scroller

    clickOn (*opener);
    pump(); // the slide's start reaches the owner
    // Array<int> (0) is a list with the single entry 0, not an empty one. The slide's start and
    // end both reach the owner as index 0, hence (0, 0) further down.
    EXPECT_EQ (chosen.indexes, juce::Array<int> (0));
    EXPECT_TRUE (picker->isPanelOpen());
    EXPECT_EQ (opener->getName(), "ImageButtonOpened");
    EXPECT_EQ (container->getParentComponent(), &host);
    // The slide starts one pixel beyond the 800 px host, out of view. It ends at 800 - 256 = 544,
    // where the 306 px wide container still reaches 50 px past the window's edge.
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (801, 33, 306, 400));
    EXPECT_TRUE (container->isCurrentlyModal());
    EXPECT_FALSE (host.beepOnOutsideClick);

    // A second click while it slides does nothing.
    picker->clickOpener();
    EXPECT_EQ (opener->getName(), "ImageButtonOpened");

    animate (300);
    EXPECT_EQ (container->getX(), 800 - 256);
    // animate moved the clock but fired no timers, so the end of the slide is reported by hand.
    picker->timerCallback (GenericImageList::slideInDoneTimer);
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (544, 33, 306, 400));
    pump(); // and its end
    EXPECT_EQ (chosen.indexes, juce::Array<int> (0, 0));
    chosen.indexes.clear();

    // A choice: the panel slides out at once, the owner hears 350 ms later.
    clickOn (*picker->getItemButtons()[5]);
    EXPECT_FALSE (picker->isPanelOpen());
    EXPECT_EQ (opener->getName(), "ImageButtonClosed");
    EXPECT_TRUE (picker->isTimerRunning (GenericImageList::autoCloseNoticeTimer));
    EXPECT_EQ (picker->getTimerInterval (GenericImageList::autoCloseNoticeTimer), 350);
    animate (300);
    // Back at the starting place, 801, one pixel past the host's right edge.
    EXPECT_EQ (container->getX(), 544 + 1 + 256);
    SxClockMultiTimer::fireDueTimers(); // 300 ms: parked, detached, overlay gone
    EXPECT_EQ (container->getParentComponent(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (host.controlsEnabled);

    pump();
    // Drops whatever the owner heard up to this point, 300 ms after the choice, so the checks
    // below see just the delayed notice.
    chosen.indexes.clear();
    // 300 + 49 = 349 ms, one short of the notice. The pump after firing matters: a notice sent too
    // early would otherwise sit unseen in the message queue.
    clock.advance (49);
    SxClockMultiTimer::fireDueTimers();
    pump();
    EXPECT_TRUE (chosen.indexes.isEmpty());
    clock.advance (1); // 350 ms after the choice
    SxClockMultiTimer::fireDueTimers();
    pump();
    EXPECT_EQ (chosen.indexes, juce::Array<int> (5));
    EXPECT_EQ (picker->selectedIndex, 5);
}

TEST_F (PickerTest, WithoutAutoCloseTheOwnerHearsAtOnceAndThePanelStays)
{
    // Set before the picker is built, so that its checkbox starts unchecked.
    host.settings->setValue ("shouldCloseImageList", false);
    makeOpener();
    clickOn (*picker->getOpener());
    EXPECT_FALSE (picker->getAutoCloseCheckbox()->isChecked());
    animate (300);
    picker->timerCallback (GenericImageList::slideInDoneTimer);
    pump();
    chosen.indexes.clear();

    clickOn (*picker->getItemButtons()[2]);
    EXPECT_TRUE (picker->isPanelOpen());
    EXPECT_FALSE (picker->isTimerRunning (GenericImageList::autoCloseNoticeTimer));
    pump();
    EXPECT_EQ (chosen.indexes, juce::Array<int> (2));
    EXPECT_EQ (picker->getPanelContainer()->getParentComponent(), &host);
}

TEST_F (PickerTest, TheAutoCloseCheckboxWritesTheSharedSetting)
{
    makeOpener();
    clickOn (*picker->getOpener());
    animate (300);
    picker->timerCallback (GenericImageList::slideInDoneTimer);

    auto* checkbox = picker->getAutoCloseCheckbox();
    ASSERT_TRUE (checkbox->isChecked());
    checkbox->setChecked (false);
    picker->controlChanged (checkbox);
    // The default passed is true, so a false answer proves that the value was really written. The
    // next line reads the same choice back through the static function, as a picker does after a
    // choice.
    EXPECT_FALSE (host.settings->getBoolValue ("shouldCloseImageList", true));
    EXPECT_FALSE (GenericImageList::shouldCloseAfterChoice());
}

TEST_F (PickerTest, EscapeClosesLikeTheCloseButton)
{
    makeOpener();
    clickOn (*picker->getOpener());
    animate (300);
    picker->timerCallback (GenericImageList::slideInDoneTimer);

    // False leaves the key to others and the panel open. Escape returns true, meaning it was used
    // up, and starts the slide out, whose end the timer checked below reports.
    EXPECT_FALSE (picker->keyPressed (juce::KeyPress ('a'), nullptr));
    EXPECT_TRUE (picker->isPanelOpen());
    EXPECT_TRUE (picker->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), picker->getPanelContainer()));
    EXPECT_FALSE (picker->isPanelOpen());
    EXPECT_EQ (picker->getOpener()->getName(), "ImageButtonClosed");
    EXPECT_TRUE (picker->isTimerRunning (GenericImageList::slideOutDoneTimer));
}

TEST_F (PickerTest, AReleaseOutsideThePanelClosesIt)
{
    makeOpener();
    clickOn (*picker->getOpener());
    animate (300);
    picker->timerCallback (GenericImageList::slideInDoneTimer);

    // Well to the left of the panel, which rests at x 544.
    click ({ 100, 300 });
    EXPECT_FALSE (picker->isPanelOpen());
}

TEST_F (PickerTest, FillingTheMainComponentComesAndGoesAtOnceWithoutCheckbox)
{
    makeOpener (true);
    EXPECT_EQ (picker->getAutoCloseCheckbox(), nullptr);
    ASSERT_NE (picker->getCloseButton(), nullptr);

    clickOn (*picker->getOpener());
    EXPECT_EQ (picker->getPanelContainer()->getWidth(), 800);
    EXPECT_FALSE (picker->getPanelContainer()->isCurrentlyModal());
    // A single 10 ms tick is enough to reach x 0, where the ordinary panel is given 300 ms.
    animate (10);
    EXPECT_EQ (picker->getPanelContainer()->getX(), 0);
    picker->timerCallback (GenericImageList::slideInDoneTimer);
    EXPECT_EQ (picker->getPanelContainer()->getBounds(), host.getLocalBounds());
}

TEST_F (PickerTest, CallOutPresentationPointsAtTheOpenerAndClosesAfterAChoice)
{
    makeOpener (false, true);
    EXPECT_EQ (picker->panelBounds, "0, 0, left + parent.width, top + parent.height");
    ASSERT_NE (picker->getCallOutContent(), nullptr);
    EXPECT_EQ (picker->getPanelContainer(), nullptr);
    EXPECT_EQ (picker->getCloseButton(), nullptr);

    clickOn (*picker->getOpener());
    auto* box = dynamic_cast<SxCallOutBox*> (picker->getCallOut());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), &host);
    EXPECT_TRUE (box->isCurrentlyModal());

    pump (30);
    clickOn (*picker->getItemButtons()[3]);
    // Checked before messages are pumped again, while the pointer to the dismissed box is still
    // used.
    EXPECT_TRUE (box->isDismissed());
    EXPECT_FALSE (picker->isPanelOpen());
    pump();
    // Asks for contains, not equality, because the list was not cleared after opening and may hold
    // earlier notices.
    EXPECT_TRUE (chosen.indexes.contains (3));
}

struct NameCase
{
    const char* name;
    const char* asked;
    int expected;
};

class PickerNames : public PickerTest,
                    public ::testing::WithParamInterface<NameCase>
{
};

TEST_P (PickerNames, SelectTheShortNameAndFallBackToTheFirst)
{
    makeInline (254, 400, 3, 4);
    picker->itemNames = { "Kraft", "Linen", "Kraft Dark", "Linen" };
    picker->selectItemByName (GetParam().asked);
    EXPECT_EQ (picker->selectedIndex, GetParam().expected);
    EXPECT_TRUE (chosen.indexes.isEmpty());
}

// The asked name is shortened before it is compared: "Papers\Kraft Dark.jpg" becomes "Kraft Dark",
// item 2. "Linen" stands at 1 and 3 and the last one wins. "Vellum" matches nothing and gives item
// 0. The dot in "My.Papers" belongs to the folder, so "Kraft" is left whole.
INSTANTIATE_TEST_SUITE_P (
    Names, PickerNames,
    ::testing::Values (NameCase { "plain", "Kraft Dark", 2 }, NameCase { "folderAndExtension", "Papers\\Kraft Dark.jpg", 2 },
                       NameCase { "lastOfEqualNames", "Linen", 3 }, NameCase { "unknown", "Vellum", 0 },
                       NameCase { "dotInFolderOnly", "My.Papers\\Kraft", 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PickerTest, ShortNames)
{
    // Just the last extension goes, so the inner ".paper" stays part of the name.
    EXPECT_EQ (GenericImageList::shortItemName ("a\\b\\Kraft.paper.jpg"), "Kraft.paper");
    EXPECT_EQ (GenericImageList::shortItemName ("My.Papers\\Kraft"), "Kraft");
    EXPECT_EQ (GenericImageList::shortItemName ("Kraft"), "Kraft");
}

TEST (GenericImageListFiles, ListsJpegFilesInSubFoldersInAnyCase)
{
    TemporaryFolder folder;
    for (auto* name : { "a.JPG", "b.jpg", "sub/c.Jpg", "sub/d.png", "e.jpeg" })
    {
        auto f = folder.getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.create();
    }

    juce::StringArray names;
    for (auto& f : GenericImageList::listJpegFilesIn (folder.getFolder().getFullPathName()))
        names.add (f.getFileName());
    // Sorted without regard to case, so the check does not depend on the order in which the files
    // were found. The .png and .jpeg files must be missing, and a folder that does not exist gives
    // an empty list.
    names.sort (true);
    EXPECT_EQ (names, juce::StringArray ("a.JPG", "b.jpg", "c.Jpg"));
    EXPECT_TRUE (GenericImageList::listJpegFilesIn (folder.getChildFile ("missing").getFullPathName()).isEmpty());
}

TEST_F (PickerTest, ClosingAPanelThatNeverOpenedDoesNothing)
{
    makeOpener();
    picker->closePanel();
    EXPECT_FALSE (picker->isTimerRunning (GenericImageList::slideOutDoneTimer));
    EXPECT_FALSE (picker->isTimerRunning (GenericImageList::overlayDoneTimer));
    EXPECT_EQ (picker->getOpener()->getName(), "ImageButtonClosed");
    // The host's controls were not switched at all, neither off nor on again. An extra switch here
    // could free controls that something else holds off.
    EXPECT_EQ (host.controlSwitches, 0);
}

TEST_F (PickerTest, DeletingAPickerWhosePanelIsOpenGivesTheControlsBack)
{
    makeOpener();
    clickOn (*picker->getOpener());
    ASSERT_FALSE (host.controlsEnabled);
    // The slide has not been run, so the picker goes while its panel is still modal and the
    // controls are off. Its destructor has to undo both. Clearing the pointer keeps TearDown from
    // deleting it again.
    delete picker;
    picker = nullptr;
    EXPECT_TRUE (host.controlsEnabled);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

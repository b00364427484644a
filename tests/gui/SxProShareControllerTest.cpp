/*
 * Drives the share dialog through its public calls: a fixture builds it with a recording callback,
 * fills it with titles and rows, then checks bounds, clicks, the Escape key, clearing and the
 * choice of recommended apps. prepareContent comes first in a fill, and the titles and rows added
 * after it stack downwards from a running cursor. A clicked row reports its item id to the
 * recorder. After clearEntries the scroller is gone and the dialog can be filled again.
 */
#include "online/SxProShareController.h"
#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"

using namespace lumetra::test;

namespace
{
struct RecordingShareCallback : SxProShareDialogCallback
{
    void shareItemChosen (int itemId) override { chosen.add (itemId); }
    void shareDialogClosed() override { ++closed; }
    juce::Array<int> chosen;
    int closed = 0;
};

class ShareDialog : public WidgetWindowTest
{
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        dialog = std::make_unique<SxProShareController> (&recorder);
        dialog->setTopLeftPosition (0, 0);
        // Sized before prepareContent runs; the scroller is expected to fill exactly this area.
        dialog->setSize (280, 1640);
    }

    void TearDown() override
    {
        // The dialog goes before the base fixture is torn down, the reverse of SetUp. The recorder
        // outlives it, so the callback pointer stays valid until then.
        dialog.reset();
        WidgetWindowTest::TearDown();
    }

    // The main component's filling of the dialog.
    void fill()
    {
        dialog->prepareContent (nullptr);
        dialog->addSectionHeader ("Save");
        dialog->addShareButton ("Save", {}, 0);
        dialog->addShareButton ("Save Project", {}, 1);
        dialog->addShareButton ("Save Preset", {}, 2);
        dialog->addSectionHeader ("Social");
        dialog->addShareButton ("Follow Us", {}, 8);
    }

    // Rows are found by component name, which is the item id as text: "8" is Follow Us. Needs a
    // filled dialog, and returns null when no direct child of the content matches.
    juce::Component* child (const juce::String& name)
    {
        for (auto* c : dialog->getContent()->getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    RecordingShareCallback recorder;
    std::unique_ptr<SxProShareController> dialog;
};
} // namespace

TEST_F (ShareDialog, Layout)
{
    fill();
    ASSERT_NE (dialog->getScroller(), nullptr);
    EXPECT_EQ (dialog->getScroller()->getBounds(), juce::Rectangle<int> (0, 0, 280, 1640));
    EXPECT_EQ (dialog->getScroller()->getComponentID(), "scrollerComponent");

    auto* content = dialog->getContent();
    juce::Array<juce::Rectangle<int>> titles, rows;
    for (auto* c : content->getChildren())
    {
        if (c->getName() == "SxShareDialogButtonLabel")
            titles.add (c->getBounds());
        else if (dynamic_cast<SxImageButton*> (c) != nullptr)
            rows.add (c->getBounds());
    }

    // The first title sits at the top without the extra 15 pixels; the
    // later one gets them.
    ASSERT_EQ (titles.size(), 2);
    EXPECT_EQ (titles[0], juce::Rectangle<int> (5, -2, 260, 20));
    // The cursor starts at 8; 15 for the first title, three rows of 45 and the extra 15 bring it
    // to 173. A title sits 10 above the cursor, so at 163, and its first row follows at 163 + 25 =
    // 188.
    EXPECT_EQ (titles[1], juce::Rectangle<int> (5, 8 + 15 + 3 * 45 + 15 - 10, 260, 20));

    ASSERT_EQ (rows.size(), 4);
    EXPECT_EQ (rows[0], juce::Rectangle<int> (20, 23, 240, 32));
    EXPECT_EQ (rows[1], juce::Rectangle<int> (20, 68, 240, 32));
    EXPECT_EQ (rows[2], juce::Rectangle<int> (20, 113, 240, 32));
    EXPECT_EQ (rows[3].getY(), titles[1].getY() + 25);
    EXPECT_EQ (content->getHeight(), dialog->getCursorY() + 5);

    auto* saveProject = child ("1");
    ASSERT_NE (saveProject, nullptr);
    ASSERT_EQ (saveProject->getNumChildComponents(), 2);
    EXPECT_EQ (saveProject->getChildComponent (0)->getBounds(), juce::Rectangle<int> (5, 2, 28, 28));
    EXPECT_EQ (saveProject->getChildComponent (1)->getBounds(), juce::Rectangle<int> (36, 7, 190, 20));
}

TEST_F (ShareDialog, ClicksEscapeAndRefill)
{
    fill();
    auto* row = dynamic_cast<juce::Button*> (child ("8"));
    ASSERT_NE (row, nullptr);
    // triggerClick only posts the click, so the message loop has to run before the recorder sees
    // it.
    row->triggerClick();
    pump();
    EXPECT_EQ (recorder.chosen, juce::Array<int> ({ 8 }));

    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (recorder.closed, 1);
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));

    const auto heightBefore = dialog->getContent()->getHeight();
    dialog->clearEntries();
    EXPECT_FALSE (dialog->isBuilt());
    EXPECT_EQ (dialog->getScroller(), nullptr);
    dialog->clearEntries(); // without a frame: nothing

    fill();
    // An equal height shows that the cursor started over instead of going on below the old rows.
    // The size is four, not six, because titles are not entries.
    EXPECT_EQ (dialog->getContent()->getHeight(), heightBefore);
    EXPECT_EQ (dialog->getEntries().size(), 4u);
}

TEST_F (ShareDialog, RecommendedAppsAreDrawnWithoutRepeats)
{
    for (int count : { 2, 5 })
    {
        dialog->clearEntries();
        dialog->recommendedApps.clear();
        for (int i = 0; i < count; ++i)
        {
            auto app = std::make_unique<SxQuorRecommendedApp>();
            app->productName = "App " + juce::String (i);
            dialog->recommendedApps.push_back (std::move (app));
        }

        dialog->prepareContent (nullptr);
        // A fixed seed keeps the pick the same from run to run.
        juce::Random random (7);
        dialog->addRecommendedApps (random);

        const auto& chosen = dialog->getChosenApps();
        // At most three are picked: 2 offered give 2, 5 offered give 3. A repeated app would leave
        // fewer names than picks.
        ASSERT_EQ ((int) chosen.size(), juce::jmin (count, 3));
        juce::StringArray names;
        for (auto& app : chosen)
            names.addIfNotAlreadyThere (app->productName);
        EXPECT_EQ (names.size(), (int) chosen.size());

        if (count == 2)
            EXPECT_EQ (names, juce::StringArray ({ "App 0", "App 1" }));

        for (int i = 0; i < (int) chosen.size(); ++i)
            EXPECT_NE (child (juce::String (15050 + i)), nullptr);
    }
}

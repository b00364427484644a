// The framed panel: which pieces its frame has and where they go with and
// without the top bar and with the short body.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxActivityContainer.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"

using namespace lumetra::test;

namespace
{
struct FrameCase
{
    const char* name;
    bool noTopBar, shortBody;
    // Bounds in a 300 x 200 panel.
    juce::Rectangle<int> body, topInset, centreInset, fill;
    // Without a top bar the title label still exists and keeps its text, but is not a child of the
    // panel.
    bool titleShown;
};

void PrintTo (const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class PanelFrame : public ::testing::TestWithParam<FrameCase>
{
protected:
    StandInPictures pictures;
};

TEST_P (PanelFrame, PiecesLieWhereTheFlagsSay)
{
    const auto& c = GetParam();
    juce::Component parent;
    parent.setSize (300, 200);
    SxPanelComponent panel (c.noTopBar, c.shortBody);
    parent.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 300, 200);
    panel.setTitle ("Select Color");
    panel.buildFrame();

    auto* container = panel.getMainContainer();
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container->getName(), "mainContainer");
    EXPECT_EQ (container->getBounds(), panel.getLocalBounds());

    // The top bar (when present), body, bottom bar, two insets and the fill, in that order.
    const int first = c.noTopBar ? 0 : 1;
    // Six children with a top bar, five without. The test stops here on a mismatch, since the
    // indices below would point at the wrong pieces.
    ASSERT_EQ (container->getNumChildComponents(), first + 5);

    if (! c.noTopBar)
    {
        auto* topBar = dynamic_cast<HorizontalTileComponent*> (container->getChildComponent (0));
        ASSERT_NE (topBar, nullptr);
        EXPECT_EQ (topBar->getBounds(), juce::Rectangle<int> (0, 0, 300, 27));
        EXPECT_EQ (topBar->middleImage, standInPicture ("ui_rpanel-top-center"));
    }

    auto* body = dynamic_cast<HorizontalTileComponent*> (container->getChildComponent (first));
    ASSERT_NE (body, nullptr);
    EXPECT_EQ (body->getBounds(), c.body);
    EXPECT_EQ (body->leftImage, standInPicture ("ui_bpanel-left"));
    EXPECT_TRUE (body->isOpaque());

    auto* bottom = dynamic_cast<HorizontalTileComponent*> (container->getChildComponent (first + 1));
    ASSERT_NE (bottom, nullptr);
    EXPECT_EQ (bottom->getBounds(), juce::Rectangle<int> (0, 173, 300, 27));
    EXPECT_EQ (bottom->rightImage, standInPicture ("ui_rpanel-bottom-right"));

    auto* topInset = container->getChildComponent (first + 2);
    EXPECT_EQ (topInset->getName(), "topInsetImgComp");
    EXPECT_EQ (topInset->getBounds(), c.topInset);

    auto* centreInset = container->getChildComponent (first + 3);
    EXPECT_EQ (centreInset->getName(), "centerInsetImgComp");
    EXPECT_EQ (centreInset->getBounds(), c.centreInset);

    // The last child, so it is drawn over both insets; being 2 px narrower at either side (5 to
    // 295 against 3 to 297), it leaves their edges showing.
    auto* fill = dynamic_cast<ColorComponent*> (container->getChildComponent (first + 4));
    ASSERT_NE (fill, nullptr);
    EXPECT_EQ (fill->getBounds(), c.fill);
    EXPECT_EQ (fill->colour, juce::Colour (32, 32, 32));

    auto* title = panel.getTitleLabel();
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "Select Color");
    EXPECT_EQ (title->getParentComponent() == &panel, c.titleShown);

    if (c.titleShown)
    {
        // 55 + 190 + 55 = 300, so the title is centred, and 3 + 23 = 26 keeps it inside the 27 px
        // bar.
        EXPECT_EQ (title->getBounds(), juce::Rectangle<int> (55, 3, 190, 23));
        EXPECT_EQ (panel.getIndexOfChildComponent (title), 1); // above the frame
        panel.setTitle ("Other");
        EXPECT_EQ (title->getText(), "Other");
    }
}

// The body ends at 27 + 146 = 173, or 0 + 173 without the bar, so it meets the bottom bar in all
// four cases. The short body shortens only the centre inset and the fill: 27 + 136 = 163, which is
// 10 px above 173. With both flags these two start at 27 and not at 23, though there is no bar.
INSTANTIATE_TEST_SUITE_P (
    Flags, PanelFrame,
    ::testing::Values (
        FrameCase { "withTopBar", false, false, { 0, 27, 300, 146 }, { 3, 30, 294, 27 }, { 3, 27, 294, 146 },
                    { 5, 27, 290, 146 }, true },
        FrameCase { "noTopBar", true, false, { 0, 0, 300, 173 }, { 3, 23, 294, 27 }, { 3, 23, 294, 173 },
                    { 5, 23, 290, 173 }, false },
        // The short body leaves a 10 px strip above the bottom bar.
        FrameCase { "shortBody", false, true, { 0, 27, 300, 146 }, { 3, 30, 294, 27 }, { 3, 27, 294, 136 },
                    { 5, 27, 290, 136 }, true },
        FrameCase { "both", true, true, { 0, 0, 300, 173 }, { 3, 23, 294, 27 }, { 3, 27, 294, 136 },
                    { 5, 27, 290, 136 }, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (DialogPanel, DialogFrameAddsAnInsetStripAcrossTheTop)
{
    StandInPictures pictures;
    juce::Component parent;
    parent.setSize (320, 405);
    SxDialogPanelComponent panel;
    parent.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 320, 405);
    panel.buildFrame();
    panel.buildDialogFrame();

    // The strip is added by the second build step, so it is the front child and the last index
    // finds it.
    auto* strip = dynamic_cast<HorizontalTileComponent*> (panel.getChildComponent (panel.getNumChildComponents() - 1));
    ASSERT_NE (strip, nullptr);
    EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (0, 0, 320, 27));
    EXPECT_EQ (strip->leftImage, standInPicture ("ui_inset-rpanel-center"));
    EXPECT_EQ (strip->rightImage, standInPicture ("ui_inset-rpanel-center"));
}
} // namespace

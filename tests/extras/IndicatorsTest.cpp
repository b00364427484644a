// The update container's walk, the page dots' strip, the badge's text fitting
// and the colour bar.

#include "extras/widgets/SxFrameworkAdditions.h"
#include "extras/widgets/SxIndicators.h"
#include "tests/extras/ExtrasTestSupport.h"

using namespace lumetra::test;

namespace
{
// An updatable component that records the order of the updates.
struct Recorder : SxComponent
{
    Recorder (const juce::String& name, juce::StringArray& log) : SxComponent (name), order (log) {}
    void update() override { order.add (getName()); }
    juce::StringArray& order;
};
} // namespace

TEST (UpdateContainer, ReachesEveryUpdatableComponentBelowInTheWalksOrder)
{
    juce::StringArray log;
    SxUIComponent root ("root");
    EXPECT_EQ (root.getName(), "root");

    // root: a, plain(b, c(d)), e   (children added in that order)
    auto* a = new Recorder ("a", log);
    auto* plain = new juce::Component ("plain");
    auto* b = new Recorder ("b", log);
    auto* c = new Recorder ("c", log);
    auto* d = new Recorder ("d", log);
    auto* e = new Recorder ("e", log);
    root.addAndMakeVisible (a);
    root.addAndMakeVisible (plain);
    root.addAndMakeVisible (e);
    plain->addAndMakeVisible (b);
    plain->addAndMakeVisible (c);
    c->addAndMakeVisible (d);

    root.update();
    // Direct children last to first, then below each child from the last.
    EXPECT_EQ (log, juce::StringArray ({ "e", "a", "c", "b", "d" }));

    const auto walk = sxCollectDescendants (root);
    EXPECT_EQ (walk.size(), 6);
    EXPECT_EQ (walk[1], plain);

    // The plain component keeps its children: free them here.
    plain->deleteAllChildren();
}

TEST (PageDots, FiveDotsMakeACentredStripOfHalfSizeDots)
{
    // 15 x 15 dot pictures; the same name gives the same picture.
    const auto marked = standInPicture ("swipe_dot_active").rescaled (15, 15);
    const auto normal = standInPicture ("swipe_dot_normal").rescaled (15, 15);
    SxWidgetImages::setLookup ([=] (const juce::String& n) { return n == "swipe_dot_active" ? marked : normal; });

    SxCircleTabsComponent tabs (5);
    tabs.buildDots(); // width 0: nothing yet
    EXPECT_EQ (tabs.dotHolder, nullptr);
    EXPECT_EQ (tabs.getNumChildComponents(), 0);

    tabs.setBounds (0, 0, 200, 40);
    tabs.setTabCount (5);
    ASSERT_NE (tabs.dotHolder, nullptr);
    EXPECT_EQ (tabs.dotHolder->getName(), "circleTabHolderComponent");
    EXPECT_EQ (tabs.dotHolder->getBounds(), juce::Rectangle<int> (70, 15, 60, 10));
    ASSERT_EQ (tabs.dots.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (tabs.dots[i]->getBounds(), juce::Rectangle<int> (12 * i, 0, 7, 7));

    EXPECT_EQ (tabs.dots[0]->getImage().getPixelData(), marked.getPixelData());
    EXPECT_EQ (tabs.dots[1]->getImage().getPixelData(), normal.getPixelData());

    tabs.selectTab (3);
    EXPECT_EQ (tabs.dots[0]->getImage().getPixelData(), normal.getPixelData());
    EXPECT_EQ (tabs.dots[3]->getImage().getPixelData(), marked.getPixelData());
    for (int outside : { -1, 5, 99 })
        tabs.selectTab (outside); // ignored
    EXPECT_EQ (tabs.dots[3]->getImage().getPixelData(), marked.getPixelData());

    // The strip follows the component's size.
    tabs.setSize (100, 20);
    EXPECT_EQ (tabs.dotHolder->getBounds(), juce::Rectangle<int> (20, 5, 60, 10));

    // Building again replaces the strip instead of stacking a second one.
    tabs.buildDots();
    EXPECT_EQ (tabs.getNumChildComponents(), 1);
    tabs.setTabCount (2);
    EXPECT_EQ (tabs.dots.size(), 2);
    EXPECT_EQ (tabs.dotHolder->getWidth(), 24);
    EXPECT_EQ (tabs.getNumChildComponents(), 1);
    SxWidgetImages::setLookup ({});
}

TEST (FittedText, ShrinksUntilTheTextFitsAndPutsItsTopAtZero)
{
    juce::GlyphArrangement glyphs;
    const int height = sxAddTextFittedByShrinking (glyphs, juce::Font (26.0f), "13+", 36.0f, 36.0f);
    ASSERT_GT (height, 7);
    const auto box = glyphs.getBoundingBox (0, -1, true);
    EXPECT_LT (box.getWidth(), 0.95f * 36.0f);
    EXPECT_NEAR (box.getY(), 0.0f, 1e-3);
    EXPECT_NEAR (box.getCentreX(), 18.0f, 1.0f);

    // The next larger trial height would not have fitted.
    juce::GlyphArrangement larger;
    larger.addJustifiedText (juce::Font ((float) (int) (height / 0.95) + 1.0f), "13+", 0, 0, 500000.0f,
                             juce::Justification::centred);
    const auto big = larger.getBoundingBox (0, -1, true);
    EXPECT_FALSE (big.getWidth() < 0.95f * 36.0f && big.getHeight() < 0.95f * 36.0f);

    // A box too small for anything stops at the floor of the trial heights.
    juce::GlyphArrangement tiny;
    EXPECT_EQ (sxAddTextFittedByShrinking (tiny, juce::Font (26.0f), "13+", 1.0f, 1.0f), 7);
    EXPECT_GT (tiny.getNumGlyphs(), 0);
}

TEST (SmallIndicators, TheBarAndTheBadgeShowANewColourAtTheNextPaint)
{
    ScColorVerticalBar bar;
    bar.setBounds (0, 0, 4, 10);
    bar.setColour (SxPixel (255, 10, 200, 30));
    auto picture = bar.createComponentSnapshot (bar.getLocalBounds());
    EXPECT_EQ (picture.getPixelAt (0, 5), juce::Colour (10, 200, 30));
    EXPECT_EQ (picture.getPixelAt (2, 5).getAlpha(), 0); // the rest stays unpainted

    SxNotificationCircleComponent badge;
    badge.setBounds (0, 0, 40, 40);
    badge.setColour (SxPixel (255, 0, 0, 255));
    picture = badge.createComponentSnapshot (badge.getLocalBounds());
    EXPECT_EQ (picture.getPixelAt (0, 0), juce::Colour (0, 0, 255)); // the corner outside the circle
    int red = 0, white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const auto p = picture.getPixelAt (x, y);
            red += p == juce::Colour (255, 0, 0) ? 1 : 0;
            white += p == juce::Colour (255, 255, 255) ? 1 : 0;
        }
    EXPECT_GT (red, 400);
    EXPECT_GT (white, 20); // the "13+"
}

/*
 * Walks the picture tour from opening to closing: paging, the once-only key, the link button and
 * the newsletter sign-up. Each test opens a tour over blank pages through the static `open`, then
 * calls its mouse and button handlers directly. Closing takes effect only once messages are
 * pumped, so the tests hold a SafePointer where they check that the tour is gone. The link test
 * and the sign-up test replace shared settings of the online services and finish by installing the
 * loopback-only requests again.
 */
#include "online/SxInfoWizardController.h"
#include "online/SxOnlineServices.h"
#include "tests/gui/GuiWidgetTestSupport.h"
#include "tests/online/LoopbackHttpServer.h"

using namespace lumetra::test;

namespace
{
class InfoTour : public WidgetWindowTest
{
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        // The tour's bounds expression refers to these two components by ID, so the IDs and the
        // positions below decide where the tour is placed.
        effects.setComponentID ("effectControlComponent");
        presets.setComponentID ("presetControlComponent");
        host.addAndMakeVisible (effects);
        host.addAndMakeVisible (presets);
        effects.setBounds (1400, 0, 200, 100);
        presets.setBounds (0, 1000, 100, 100);
    }

    void TearDown() override
    {
        // Both components are fixture members that the host does not own, so they are detached
        // before the base class tears the window down.
        host.removeChildComponent (&effects);
        host.removeChildComponent (&presets);
        WidgetWindowTest::TearDown();
    }

    juce::Array<juce::Image> makePages (int n)
    {
        juce::Array<juce::Image> pages;
        for (int i = 0; i < n; ++i)
            pages.add (juce::Image (juce::Image::RGB, 68, 47, true));
        return pages;
    }

    // Looks at direct children only and compares names, not component IDs; returns null when
    // nothing matches.
    juce::Component* find (juce::Component& parent, const juce::String& name)
    {
        for (auto* c : parent.getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    void clickPicture (SxInfoWizardController& tour)
    {
        // (100, 100) lies inside the 680 by 477 picture, well above the 35 pixel bar under it.
        tour.mouseDown (makeMouseEvent (tour, { 100.0f, 100.0f }, 0, { 100.0f, 100.0f }));
    }

    juce::Component effects, presets;
};
} // namespace

TEST_F (InfoTour, PagesArrowsAndDots)
{
    juce::Component::SafePointer<SxInfoWizardController> tour (
        SxInfoWizardController::open (makePages (3), "tips", true, "infoPage", 680, 477));
    ASSERT_NE (tour, nullptr);
    EXPECT_EQ (tour->getBoundsExpression(), "((effectControlComponent.left) / 2) - 340, "
                                            "((presetControlComponent.top) / 2) - 230, left + 680, top + 477 + 35");
    // Left is 1400 / 2 - 340 = 360 and top is 1000 / 2 - 230 = 270. The height is the picture's
    // 477 plus the bar's 35, which gives 512.
    EXPECT_EQ (tour->getBounds(), juce::Rectangle<int> (360, 270, 680, 512));

    auto* holder = find (*tour, "wizardPageHolderComp");
    ASSERT_NE (holder, nullptr);
    // Centred in the bar: (680 - 47) / 2 = 316 after rounding down.
    EXPECT_EQ (holder->getBounds(), juce::Rectangle<int> (316, 512 - 35, 47, 35));
    EXPECT_EQ (holder->getNumChildComponents(), 3);
    EXPECT_EQ (find (*holder, "PageButton2")->getX(), 38);

    auto* left = dynamic_cast<juce::Button*> (find (*tour, "leftButton"));
    auto* right = dynamic_cast<juce::Button*> (find (*tour, "rightButton"));
    ASSERT_NE (find (*tour, "urlButton"), nullptr);
    EXPECT_FALSE (left->isEnabled());
    EXPECT_TRUE (right->isEnabled());

    // Calling the handler directly bypasses the button's enabled state, so the third call further
    // down tests the page limit itself and not just the disabled arrow.
    tour->buttonClicked (right);
    tour->buttonClicked (right);
    EXPECT_EQ (tour->getCurrentPage(), 2);
    EXPECT_FALSE (right->isEnabled());
    EXPECT_TRUE (left->isEnabled());
    tour->buttonClicked (right); // last page: nothing
    EXPECT_EQ (tour->getCurrentPage(), 2);

    // A click on the bar does nothing; on the picture of the last page it
    // closes the tour.
    tour->mouseDown (makeMouseEvent (*tour, { 300.0f, 500.0f }, 0, { 300.0f, 500.0f }));
    // y = 500 is below the picture's 477, so that click landed on the bar.
    EXPECT_NE (tour, nullptr);
    clickPicture (*tour);
    pump();
    EXPECT_EQ (tour, nullptr);
}

TEST_F (InfoTour, OpenKeyAndSinglePage)
{
    auto* settings = host.getSettingsFile();
    // The key is still absent, so the default of true comes back and the tour counts as not yet
    // opened.
    EXPECT_TRUE (settings->getBoolValue (SxInfoWizardController::getOpenKey ("once"), true));

    juce::Component::SafePointer<SxInfoWizardController> tour (
        SxInfoWizardController::open (makePages (1), "once", false, {}, 680, 477));
    ASSERT_NE (tour, nullptr);
    // Opening alone has already cleared the key; it does not wait for the tour to be closed.
    EXPECT_FALSE (settings->getBoolValue (SxInfoWizardController::getOpenKey ("once"), true));
    EXPECT_EQ (find (*tour, "wizardPageHolderComp"), nullptr);
    EXPECT_EQ (find (*tour, "urlButton"), nullptr);

    clickPicture (*tour); // one page: the first click closes
    pump();
    EXPECT_EQ (tour, nullptr);

    // The third argument is the only difference between this call and the next: with false the
    // cleared key suppresses the tour, with true the tour opens regardless.
    EXPECT_EQ (SxInfoWizardController::open (makePages (2), "once", false, {}, 680, 477), nullptr);
    juce::Component::SafePointer<SxInfoWizardController> forced (
        SxInfoWizardController::open (makePages (2), "once", true, {}, 680, 477));
    EXPECT_NE (forced, nullptr);
    forced->closeRequested();
    pump();
    EXPECT_EQ (forced, nullptr);
}

TEST_F (InfoTour, MoreInfoOpensThePage)
{
    juce::StringArray opened;
    // The launcher holds a reference to the local `opened`, so it must not be called after this
    // test returns.
    SxOnlineServices::setUrlLauncher ([&] (const juce::String& url) { opened.add (url); });

    auto* tour = SxInfoWizardController::open (makePages (2), "web", true, "http://example.invalid/info", 680, 477);
    ASSERT_NE (tour, nullptr);
    tour->buttonClicked (dynamic_cast<juce::Button*> (find (*tour, "urlButton")));
    EXPECT_EQ (opened, juce::StringArray ("http://example.invalid/info"));
    // The link button leaves the tour on its page.
    EXPECT_EQ (tour->getCurrentPage(), 0);

    int infoPages = 0;
    // The text "infoPage" in place of an address routes the button to the `openInfoPage` callback.
    auto* second = SxInfoWizardController::open (makePages (2), "web", true, "infoPage", 680, 477);
    second->openInfoPage = [&] { ++infoPages; };
    second->buttonClicked (dynamic_cast<juce::Button*> (find (*second, "urlButton")));
    EXPECT_EQ (infoPages, 1);
    installLoopbackOnlyRequests();
}

TEST_F (InfoTour, SignUpStepSendsTheProductNameAndRemembersIt)
{
    LoopbackHttpServer server;
    ASSERT_TRUE (server.isListening());
    server.setReply ("/style/js/newsletterparams.php", "ok");
    // The reply and the base address must both be in place before submitEmail, which sends its
    // request to that base.
    SxOnlineServices::setServerBase (server.getBase());

    auto* tour = SxInfoWizardController::open (makePages (2), "signup", true, {}, 680, 477);
    ASSERT_NE (tour, nullptr);
    tour->submitEmail ("me@example.com");

    // Read without pumping: the test relies on the request having reached the server by the time
    // submitEmail returns.
    const auto lines = server.getRequestLines();
    ASSERT_EQ (lines.size(), 1);
    // The @ has to arrive percent-encoded as %40.
    EXPECT_EQ (lines[0], "GET /style/js/newsletterparams.php?email=me%40example.com&message=Lumetra HTTP/1.1");
    EXPECT_TRUE (host.getSettingsFile()->getBoolValue ("SxInfoWizardPageSignedUp", false));
    EXPECT_NE (find (*tour, "sxInfoWizardFadeMessage"), nullptr);

    installLoopbackOnlyRequests();
}

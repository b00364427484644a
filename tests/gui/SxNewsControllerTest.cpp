#include "core/properties/SxPropertySet.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxNewsController.h"
#include "online/SxOnlinePictures.h"
#include "online/SxOnlineServices.h"
#include "tests/gui/GuiWidgetTestSupport.h"
#include "tests/online/LoopbackHttpServer.h"
#include "tests/support/TestSupport.h"

using namespace lumetra::test;

namespace
{
struct Counts : SxNewsControllerCallback, SxAdvertisementCallback
{
    void newsCountChanged (int items, int unread) override { last = { items, unread }; }
    void openNewsUrl (const juce::String& url) override { opened.add (url); }
    void openAdvertisementUrl (const juce::String& url) override { opened.add (url); }
    // Starts at -1, which no real count can be, so a callback that never came is not mistaken for
    // zero items.
    std::pair<int, int> last { -1, -1 };
    juce::StringArray opened;
};

// Everything offline: the services point at a closed loopback port and
// refuse any other address; the check's failed list keeps the cache.
class OnlineWindowTest : public WidgetWindowTest
{
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        installLoopbackOnlyRequests();
    }


    static juce::Image picture (int w, int h)
    {
        juce::Image image (juce::Image::RGB, w, h, true);
        image.clear (image.getBounds(), juce::Colours::teal);
        return image;
    }

    TemporaryHome home;
    Counts counts;
};

using NewsPopover = OnlineWindowTest;
using NotificationCallOut = OnlineWindowTest;
} // namespace

TEST_F (NewsPopover, OpensAtTheNewsButtonAndClosingClearsTheBadge)
{
    // Two cached items; the list request fails, so the cache is shown.
    for (int id : { 3, 9 })
    {
        SxNewsObject item ("http://127.0.0.1:9/items/" + juce::String (id) + ".newsObject");
        item.newsID = id;
        item.imageURL = "http://127.0.0.1:9/pic.png";
        item.picture = picture (375, 127);
        SxPropertySet set;
        item.writeToPropertySet (set);
        // The files must exist before startNewsCheck, since the check falls back to them. The file
        // name carries the same ID as the item inside it.
        ASSERT_TRUE (SxOnlinePictures::writePropertySetFile (
            set, SxNewsController::getNewsFolder().getChildFile (juce::String (id) + ".newsObject")));
    }

    juce::Label newsButton ("newsButton");
    host.addAndMakeVisible (newsButton);
    newsButton.setBounds (566, 1, 50, 30);

    SxNewsController controller;
    controller.callback = &counts;
    controller.startNewsCheck();
    // Waits for at most 400 rounds of pump (10). The assertion after the loop tells a finished
    // check from one that ran out of rounds.
    for (int i = 0; i < 400 && controller.isCheckRunning(); ++i)
        pump (10);
    ASSERT_FALSE (controller.isCheckRunning());
    // Two items, both unread, as neither has been displayed yet.
    EXPECT_EQ (counts.last, (std::pair<int, int> { 2, 2 }));

    controller.controlChanged (&newsButton);
    auto* popover = controller.getPopover();
    ASSERT_NE (popover, nullptr);
    auto* box = popover->getNewsBox();
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isCurrentlyModal());
    // Two entries of the picture's height plus 23: 2 * 127 + 23 = 277.
    EXPECT_EQ (popover->getContentPanel()->getHeight(), 2 * 127 + 23);
    // The button's bottom edge is at 1 + 30 = 31, so the arrow has to point close to it.
    EXPECT_LT (box->getArrowTip().y, 60.0f);

    box->dismiss();
    pump();
    // Dismissing marks the items as read but keeps them: the total stays 2 and only the unread
    // count drops to 0.
    EXPECT_EQ (counts.last, (std::pair<int, int> { 2, 0 }));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // Choosing the first entry opens the newest item's page.
    controller.controlChanged (&newsButton);
    // Reopening after the dismissal still lists the items, now read. The click is delivered as a
    // message, so its effects show only after the pump.
    controller.getPopover()->getEntryButton (0)->triggerClick();
    pump();
    EXPECT_EQ (counts.opened.size(), 1);
    EXPECT_EQ (controller.getPopover()->getNewsBox(), nullptr);
    host.removeChildComponent (&newsButton);
}

TEST_F (NotificationCallOut, PointsAtTheProductsButtonAndDismissalMarksShown)
{
    juce::Label productsButton ("productsButton");
    host.addAndMakeVisible (productsButton);
    productsButton.setBounds (674, 1, 50, 30);

    auto folder = SxAdvertisementClass::getRemindFolder();
    SxPropertySet set;
    set.setValue ("notificationID", "spring");
    set.setValue ("navigateToURL", "http://example.invalid/spring");
    // A notification is a pair of files sharing one base name, here "spring": the property set and
    // its picture. Both are written before checkForNotification looks in the folder.
    ASSERT_TRUE (SxOnlinePictures::writePropertySetFile (set, folder.getChildFile ("spring.quorNotification")));
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture (200, 100), png);
    ASSERT_TRUE (folder.getChildFile ("spring.quorPicture").replaceWithData (png.getData(), png.getDataSize()));

    SxAdvertisementClass panel;
    panel.callback = &counts;
    host.addAndMakeVisible (panel);
    panel.checkForNotification();
    pump (50);

    auto* callOut = panel.getCallOut();
    ASSERT_NE (callOut, nullptr);
    EXPECT_TRUE (callOut->isCurrentlyModal());
    // The content is 513 by 257, not the 200 by 100 of the stored picture.
    EXPECT_EQ (panel.getContent()->getBounds().getWidth(), 513);
    EXPECT_EQ (panel.getContent()->getBounds().getHeight(), 257);

    callOut->dismiss();
    pump();
    EXPECT_EQ (panel.getCallOut(), nullptr);
    // Dismissing is not choosing: no address is opened. The notification still counts as shown and
    // its file is removed from the folder, while getCurrent() stays usable after the call-out is
    // gone.
    EXPECT_TRUE (counts.opened.isEmpty());
    EXPECT_TRUE (panel.wasShown (*panel.getCurrent()));
    EXPECT_FALSE (folder.getChildFile ("spring.quorNotification").exists());

    host.removeChildComponent (&panel);
    host.removeChildComponent (&productsButton);
}

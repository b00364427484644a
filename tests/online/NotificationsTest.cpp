/*
 * Runs the notification panel against a loopback server and a temporary home, and checks what it
 * shows, what it records as shown and which reminder files it deletes. A test serves a feed or
 * writes reminder files, runs a check to its end, then looks at the panel's content and acts on it
 * by a click or a dismissal. Reminders on disk come before the feed, and the shown list keeps a
 * notification from appearing twice.
 */
#include "online/SxAdvertisementClass.h"
#include "online/SxOnlinePictures.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace lumetra::test;

namespace
{
struct RecordingAdvertisementCallback : SxAdvertisementCallback
{
    void openAdvertisementUrl (const juce::String& url) override { opened.add (url); }
    juce::StringArray opened;
};

class Notifications : public LoopbackServerTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, since it points the services at this fixture's server.
        LoopbackServerTest::SetUp();
        panel.callback = &recorder;
    }

    void serveFeed (const juce::String& id, const juce::String& blacklist = {}, int width = 200, int height = 100)
    {
        // The address is fixed, so each call replaces the feed and the picture of the call before.
        server.setReply ("/notify/WinOS.quorNotification",
                         propertySetXml ({ { "notificationID", id },
                                           { "imageURL", server.url ("/pic/n.png") },
                                           { "navigateToURL", "http://example.invalid/offer" },
                                           { "blacklist", blacklist } }));
        server.setReply ("/pic/n.png", makePng (width, height));
    }

    void check()
    {
        panel.checkForNotification();
        // The worker's result takes effect in an update that follows it, so the wait goes on while
        // either is outstanding. A failure here leaves only this helper, not the test that called
        // it.
        ASSERT_TRUE (finishCheck (panel, [this] { return panel.isCheckRunning() || panel.isUpdatePending(); }));
    }

    void writeReminder (const juce::String& id, bool withPictureFile, const juce::String& imageUrl = {})
    {
        SxPropertySet set;
        set.setValue ("notificationID", id);
        set.setValue ("imageURL", imageUrl);
        set.setValue ("navigateToURL", "http://example.invalid/reminder" + id);
        auto folder = SxAdvertisementClass::getRemindFolder();
        // A reminder is a property file named after its id, with an optional picture file of the
        // same stem beside it.
        ASSERT_TRUE (SxOnlinePictures::writePropertySetFile (set, folder.getChildFile (id + ".quorNotification")));
        if (withPictureFile)
        {
            // Upright, unlike the feed's 200 x 100 picture, so the width of the content tells
            // which of the two is showing.
            const auto png = makePng (100, 200);
            ASSERT_TRUE (folder.getChildFile (id + ".quorPicture").replaceWithData (png.getData(), png.getSize()));
        }
    }

    bool shownListHas (const juce::String& id)
    {
        SxPropertySet set;
        // A list that cannot be read counts as not holding the id.
        return SxOnlinePictures::readPropertySetFile (SxAdvertisementClass::getShownListFile(), 1 << 20, set)
            && set.getBoolValue (id, false);
    }

    // Destroyed in reverse order: the panel first, then the recorder its callback points to, then
    // the home.
    TemporaryHome home;
    RecordingAdvertisementCallback recorder;
    SxAdvertisementClass panel;
};
} // namespace

TEST_F (Notifications, FeedNotificationIsShownAndClickMarksIt)
{
    serveFeed ("offer-1");
    check();

    ASSERT_NE (panel.getContent(), nullptr);
    EXPECT_EQ (panel.getContent()->getWidth(), 513);
    EXPECT_EQ (panel.getContent()->getHeight(), 257);
    ASSERT_NE (panel.getCurrent()->imageButton, nullptr);

    panel.getCurrent()->buttonClicked (panel.getCurrent()->imageButton.get());
    EXPECT_EQ (recorder.opened, juce::StringArray ("http://example.invalid/offer"));
    EXPECT_EQ (panel.getContent(), nullptr);
    EXPECT_TRUE (shownListHas ("offer-1"));

    // Shown once only: the next check neither fetches the picture nor shows.
    server.clearRequests();
    check();
    EXPECT_EQ (panel.getContent(), nullptr);
    // The feed itself may be requested again, since the id to look up comes from it; the picture
    // must not be.
    EXPECT_EQ (server.countRequestsFor ("/pic/n.png"), 0);
}

TEST_F (Notifications, DismissingMarksShownWithoutOpeningThePage)
{
    serveFeed ("offer-2");
    check();
    ASSERT_NE (panel.getContent(), nullptr);
    panel.dismissNotification();
    EXPECT_TRUE (recorder.opened.isEmpty());
    EXPECT_TRUE (shownListHas ("offer-2"));
}

TEST_F (Notifications, FeedsThatMustNotShow)
{
    struct Case
    {
        const char* id;
        const char* blacklist;
    };
    // In turn: no id, part of the product's identifier in other letter case, an empty token after
    // the comma, and a full name with spaces around it.
    const Case cases[] = { { "", "" }, { "a", "QUORLAN" }, { "b", "gimp," }, { "c", "photoshop, LumetraMAC " } };

    for (auto& c : cases)
    {
        serveFeed (c.id, c.blacklist);
        check();
        EXPECT_EQ (panel.getContent(), nullptr) << c.id;
    }

    // An offline check shows nothing and records nothing.
    SxOnlineServices::setServerBase ("http://127.0.0.1:9");
    check();
    EXPECT_EQ (panel.getContent(), nullptr);
    // The refused notifications above must not have been recorded either, or this file would
    // exist.
    EXPECT_FALSE (SxAdvertisementClass::getShownListFile().exists());
}

TEST_F (Notifications, ContentSizes)
{
    // The longer side is scaled to 512, the other in proportion, and each then gains one pixel:
    // 1024 x 768 becomes 512 x 384 and so 513 x 385. Smaller pictures are enlarged by the same
    // rule.
    EXPECT_EQ (SxAdvertisementClass::contentSizeFor (1024, 768), juce::Point<int> (513, 385));
    EXPECT_EQ (SxAdvertisementClass::contentSizeFor (200, 100), juce::Point<int> (513, 257));
    EXPECT_EQ (SxAdvertisementClass::contentSizeFor (100, 200), juce::Point<int> (257, 513));
    EXPECT_EQ (SxAdvertisementClass::contentSizeFor (512, 512), juce::Point<int> (513, 513));
}

TEST_F (Notifications, LastReminderWinsAndItsFilesGoOnlyWhenShownOrMarked)
{
    writeReminder ("r1", true);
    writeReminder ("r2", true);
    serveFeed ("feed");

    check();
    // A reminder that can be shown keeps the feed from being requested at all.
    EXPECT_EQ (server.countRequestsFor ("/notify/WinOS.quorNotification"), 0);
    ASSERT_NE (panel.getContent(), nullptr);
    EXPECT_EQ (panel.getCurrent()->notificationID, "r2");
    EXPECT_EQ (panel.getContent()->getWidth(), 257);

    // Looked at before the dismissal: showing r2 is enough to remove both its files, while r1
    // stays for a later check.
    auto folder = SxAdvertisementClass::getRemindFolder();
    EXPECT_FALSE (folder.getChildFile ("r2.quorNotification").exists());
    EXPECT_FALSE (folder.getChildFile ("r2.quorPicture").exists());
    EXPECT_TRUE (folder.getChildFile ("r1.quorNotification").exists());

    panel.dismissNotification();
    EXPECT_TRUE (shownListHas ("r2"));
}

TEST_F (Notifications, ReminderThatCannotShowYetIsKept)
{
    // No picture file, and its picture address is unreachable.
    writeReminder ("later", false, "http://127.0.0.1:9/missing.png");
    check();
    EXPECT_EQ (panel.getContent(), nullptr);
    EXPECT_TRUE (SxAdvertisementClass::getRemindFolder().getChildFile ("later.quorNotification").exists());

    // Its picture becomes reachable: it shows and its file goes.
    writeReminder ("later", false, server.url ("/pic/n.png"));
    server.setReply ("/pic/n.png", makePng (64, 64));
    check();
    ASSERT_NE (panel.getContent(), nullptr);
    EXPECT_FALSE (SxAdvertisementClass::getRemindFolder().getChildFile ("later.quorNotification").exists());
}

TEST_F (Notifications, IdentifiersThatAreNotFileNamesDeleteNothing)
{
    // Has the extension of reminder pictures, so the id below, joined to a folder four levels
    // down, would name this very file.
    auto outside = home.getFolder().getChildFile ("keep.quorPicture");
    ASSERT_TRUE (outside.replaceWithText ("x"));

    SxQuorNotification notification ({});
    notification.notificationID = "../../../../keep";
    panel.markShown (notification);
    EXPECT_TRUE (outside.existsAsFile());
}

TEST_F (Notifications, PanelGoingAwayDuringACheckJoinsItsWorker)
{
    LoopbackHttpServer::Reply slow;
    slow.delayMs = 300;
    server.setReply ("/notify/WinOS.quorNotification", std::move (slow));

    auto going = std::make_unique<SxAdvertisementClass>();
    going->checkForNotification();
    EXPECT_TRUE (going->isCheckRunning());
    // Destroys the panel while the reply is still held back. The test passes if the destructor
    // returns; nothing is left to look at afterwards.
    going.reset();
}

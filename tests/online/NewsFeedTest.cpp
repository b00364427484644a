/*
 * Runs the news controller against a loopback HTTP server and a temporary home, and checks which
 * items survive listing, filtering and caching and which counts reach the callback. A test serves
 * item documents, pictures and a list through the fixture, then runs a whole check, whose results
 * it reads from the returned ids, the recorder, the cache files and the server's request log. Each
 * run replaces the controller, so a second run in one test has to build on the files that the
 * first left in the news folder. Pop-over heights and picture decoding are tested here too,
 * without the fixture.
 */
#include "online/SxNewsController.h"
#include "online/SxOnlinePictures.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/SxScroller.h"

using namespace lumetra::test;

namespace
{
struct RecordingNewsCallback : SxNewsControllerCallback
{
    // The total comes first and the unread number second, so { 3, 1 } means three items of which
    // one is unread.
    void newsCountChanged (int itemCount, int unreadCount) override { counts.push_back ({ itemCount, unreadCount }); }
    void openNewsUrl (const juce::String& url) override { opened.add (url); }

    std::vector<std::pair<int, int>> counts;
    juce::StringArray opened;
};

class NewsFeed : public LoopbackServerTest
{
protected:
    // Serves item `name` with the id and lists; its picture at /pic/<name>.png.
    void serveItem (const juce::String& name, int id, const juce::String& blacklist = {},
                    const juce::String& whitelist = {}, bool withPicture = true, juce::Colour colour = juce::Colours::red)
    {
        // The name fixes the address and the cache file, while the id travels inside the document.
        // The two may differ, as with item 5b, which carries id 7.
        server.setReply ("/items/" + name + ".newsObject",
                         propertySetXml ({ { "newsID", juce::String (id) },
                                           { "imageURL", withPicture ? server.url ("/pic/" + name + ".png") : juce::String() },
                                           { "navigateToURL", "http://example.invalid/page" + name },
                                           { "blacklistString", blacklist },
                                           { "whitelistString", whitelist } }));
        // The picture is served even when withPicture is false; only its address in the item
        // document is then left empty.
        server.setReply ("/pic/" + name + ".png", makePng (40, 30, colour));
    }

    // An empty name yields a blank line, so a test can put gaps between the addresses.
    void serveList (const juce::StringArray& names, const juce::String& lineEnd = "\n")
    {
        juce::String text;
        for (auto& name : names)
            text << (name.isEmpty() ? juce::String() : server.url ("/items/" + name + ".newsObject")) << lineEnd;
        server.setReply ("/news_inapp/desktop.newslist", text);
    }

    // One whole check with a fresh controller, as at a start of the program.
    std::vector<int> runCheck (RecordingNewsCallback& recorder)
    {
        // The new controller is built first and the assignment then destroys the old one, so
        // pointers taken from the earlier controller or its pop-over are dead from here on.
        controller = std::make_unique<SxNewsController>();
        // Set before the check starts, so that no report can go unrecorded.
        controller->callback = &recorder;
        controller->startNewsCheck();
        // finishCheck runs the controller's pending update on this thread and polls until the
        // check has ended, for 20 seconds at most. ASSERT_TRUE cannot stand here, because it
        // returns without a value and this function returns one; after a time-out the ids are
        // still collected.
        EXPECT_TRUE (finishCheck (*controller, [this] { return controller->isCheckRunning(); }));

        std::vector<int> ids;
        // Keeps the controller's own order, so the comparisons in the tests check the sorting as
        // well as the selection.
        for (auto& item : controller->getItems())
            ids.push_back (item->newsID);
        return ids;
    }

    juce::File cached (const juce::String& name) const
    {
        return SxNewsController::getNewsFolder().getChildFile (name + ".newsObject");
    }

    // Declared before the controller and therefore destroyed after it, so the home still exists
    // while the controller goes. The server sits in the base class and outlives both.
    TemporaryHome home;
    std::unique_ptr<SxNewsController> controller;
};
} // namespace

// Sorting has to be by number: 17, 10, 3 is the expected order, whereas sorting the names as text,
// highest first, would give 3, 17, 10.
TEST_F (NewsFeed, ListIsParsedFilteredAndSortedNewestFirst)
{
    serveItem ("3", 3);
    serveItem ("17", 17);
    serveItem ("8", 8, "lumetra"); // blacklisted
    serveItem ("9", 9, {}, "other.product"); // not white-listed
    serveItem ("10", 10, {}, "LUMETRAMAC"); // white-listed, any letter case
    serveItem ("11", 11, {}, {}, false);     // no picture address
    // Blank lines must not become items, and the carriage returns must not stay on the end of the
    // addresses.
    serveList ({ "3", "", "17", "8", "", "9", "10", "11" }, "\r\n");

    RecordingNewsCallback recorder;
    EXPECT_EQ (runCheck (recorder), (std::vector<int> { 17, 10, 3 }));
    // One check makes exactly one report. Nothing has been viewed in this fresh home, so all three
    // items count as unread.
    ASSERT_EQ (recorder.counts.size(), 1u);
    EXPECT_EQ (recorder.counts[0], (std::pair<int, int> { 3, 3 }));

    for (auto* name : { "3", "17", "10" })
        EXPECT_TRUE (cached (name).existsAsFile()) << name;
    // A refused item leaves no file behind, whichever of the three reasons refused it.
    for (auto* name : { "8", "9", "11" })
        EXPECT_FALSE (cached (name).existsAsFile()) << name;

    for (auto& item : controller->getItems())
        EXPECT_NE (item->imageButton, nullptr);
}

TEST_F (NewsFeed, BlacklistTokens)
{
    struct Case
    {
        const char* blacklist;
        bool wanted;
    };
    // A token refuses the item when it matches part of the product's identifier, whatever the
    // letter case or the spaces around it; a token ending in lumetraPC does not match. An entirely
    // empty list refuses nothing, yet an empty token does: in "x,,y" only the gap between the
    // commas can be the cause.
    const Case cases[] = { { "", true }, { "photoshop, gimp", true }, { "QUORLAN.lumetraPC", true },
                           { "gimp, Quorlan.LumetraMac ", false }, { "lumetra,", false }, { "x,,y", false } };

    for (auto& c : cases)
    {
        SxNewsObject item ("http://127.0.0.1/1.newsObject");
        // The list test shows that an item without a picture address is dropped, so one is set
        // here to leave the decision to the blacklist.
        item.imageURL = "http://127.0.0.1/1.png";
        item.blacklistString = c.blacklist;
        EXPECT_EQ (item.isWanted(), c.wanted) << c.blacklist;
    }
}

TEST_F (NewsFeed, StorageNames)
{
    // The storage name is what follows the last slash or backslash, less the final extension only:
    // 22.x.newsObject keeps its inner dot and becomes 22.x.
    EXPECT_EQ (SxNewsObject::storageNameFor ("http://h/a/17.newsObject"), "17");
    EXPECT_EQ (SxNewsObject::storageNameFor ("http://h/a\\b\\22.x.newsObject"), "22.x");
    EXPECT_EQ (SxNewsObject::storageNameFor ("http://h/a/noext"), "noext");
    EXPECT_EQ (SxNewsObject::numberFor ("17"), 17);
    // Leading digits are enough for a number, so 5b gives 5; a name that starts with no digit
    // gives 0.
    EXPECT_EQ (SxNewsObject::numberFor ("5b"), 5);
    EXPECT_EQ (SxNewsObject::numberFor ("abc"), 0);
}

TEST_F (NewsFeed, CachedItemIsNeverRewrittenNorDownloadedAgain)
{
    serveItem ("5", 5);
    serveList ({ "5" });

    RecordingNewsCallback first;
    runCheck (first);
    const auto before = cached ("5").loadFileAsString();
    // The picture is stored inside the item's own file, which is why a later check can do without
    // both the item request and the picture request.
    ASSERT_TRUE (before.contains ("<key>image</key>"));

    // The server changes its item; the cache keeps what it has.
    serveItem ("5", 5, {}, {}, true, juce::Colours::blue);
    // Forgets the first run's requests, so that the zero counts below speak for the second run
    // alone.
    server.clearRequests();

    RecordingNewsCallback second;
    EXPECT_EQ (runCheck (second), (std::vector<int> { 5 }));
    EXPECT_EQ (cached ("5").loadFileAsString(), before);
    EXPECT_EQ (server.countRequestsFor ("/items/5.newsObject"), 0);
    EXPECT_EQ (server.countRequestsFor ("/pic/5.png"), 0);
}

// A list that arrives is taken as the complete set, and cached items it does not name are deleted,
// even when it names none. A request that fails says nothing about the set, so the cache must stay
// as it is.
TEST_F (NewsFeed, FailedListKeepsTheCacheAndAnEmptyListClearsIt)
{
    serveItem ("4", 4);
    serveItem ("6", 6);
    serveList ({ "4", "6" });
    RecordingNewsCallback first;
    runCheck (first);

    // Offline: the list request fails; the cached items are still shown.
    server.setReply ("/news_inapp/desktop.newslist", "gone", 500);
    RecordingNewsCallback offline;
    EXPECT_EQ (runCheck (offline), (std::vector<int> { 6, 4 }));
    // The pop-over was never opened, so both cached items are still unread.
    EXPECT_EQ (offline.counts.back(), (std::pair<int, int> { 2, 2 }));
    EXPECT_TRUE (cached ("4").existsAsFile());

    // A list that names only 6: 4 is stale.
    serveList ({ "6" });
    RecordingNewsCallback partial;
    EXPECT_EQ (runCheck (partial), (std::vector<int> { 6 }));
    EXPECT_FALSE (cached ("4").existsAsFile());

    // A list that arrived empty clears the cache.
    server.setReply ("/news_inapp/desktop.newslist", "");
    RecordingNewsCallback empty;
    EXPECT_TRUE (runCheck (empty).empty());
    EXPECT_EQ (empty.counts.back(), (std::pair<int, int> { 0, 0 }));
    EXPECT_FALSE (cached ("6").existsAsFile());
}

// The id comes from the document, not from the file name: 5b is collected with id 7 although its
// name gives the number 5. The next line's name gives 7, which is now taken, so that item is never
// stored.
TEST_F (NewsFeed, LineWithAnIdAlreadyCollectedIsDropped)
{
    serveItem ("5", 5);
    serveItem ("5b", 7);
    serveItem ("7", 7);
    serveList ({ "5b", "7" }); // 7's number equals the id of 5b, collected first

    RecordingNewsCallback recorder;
    EXPECT_EQ (runCheck (recorder), (std::vector<int> { 7 }));
    EXPECT_TRUE (cached ("5b").existsAsFile());
    EXPECT_FALSE (cached ("7").existsAsFile());
}

TEST_F (NewsFeed, BadgeCountsOnlyItemsNotSeenInThePopover)
{
    serveItem ("1", 1);
    serveItem ("2", 2);
    serveList ({ "1", "2" });

    RecordingNewsCallback first;
    runCheck (first);
    EXPECT_EQ (first.counts.back(), (std::pair<int, int> { 2, 2 }));

    // Opening the pop-over writes the viewed keys; closing it resets the
    // badge.
    juce::Label newsButton ("newsButton");
    controller->controlChanged (&newsButton);
    ASSERT_NE (controller->getPopover(), nullptr);
    EXPECT_EQ (controller->getPopover()->getNumEntries(), 2);
    // Called directly to play the closing of the pop-over. The total stays at 2 and only the
    // unread number falls to 0.
    controller->popoverChanged (controller->getPopover());
    EXPECT_EQ (first.counts.back(), (std::pair<int, int> { 2, 0 }));

    SxPropertySet viewed;
    ASSERT_TRUE (SxOnlinePictures::readPropertySetFile (SxNewsController::getNewsFolder().getChildFile ("News.plist"),
                                                        1 << 20, viewed));
    // Each viewed item has its own key, its number followed by Viewed, in one file beside the
    // cached items.
    EXPECT_TRUE (viewed.getBoolValue ("1Viewed", false));
    EXPECT_TRUE (viewed.getBoolValue ("2Viewed", false));

    // Next start: only the new item counts.
    serveItem ("3", 3);
    serveList ({ "1", "2", "3" });
    RecordingNewsCallback second;
    // The controller is a new one, so what was viewed must come from the file: three items less
    // the two viewed leave one unread.
    runCheck (second);
    EXPECT_EQ (second.counts.back(), (std::pair<int, int> { 3, 1 }));
}

TEST_F (NewsFeed, ChoosingAnEntryOpensItsPageAndClearsTheBadge)
{
    serveItem ("1", 1);
    // Written out here because serveItem gives every item a page address. The picture is borrowed
    // from item 1.
    server.setReply ("/items/2.newsObject", propertySetXml ({ { "newsID", "2" }, { "imageURL", server.url ("/pic/1.png") } }));
    serveList ({ "1", "2" });

    RecordingNewsCallback recorder;
    runCheck (recorder);

    // Row numbers follow the newest-first order. An item without a page still reaches the
    // callback, with an empty address, so the recorder holds two entries.
    controller->popoverItemSelected (nullptr, 0); // newest: item 2, no page
    controller->popoverItemSelected (nullptr, 1);
    EXPECT_EQ (recorder.opened, juce::StringArray ({ "", "http://example.invalid/page1" }));
    // Choosing an entry clears the unread number by itself; popoverChanged is not called in this
    // test.
    EXPECT_EQ (recorder.counts.back(), (std::pair<int, int> { 2, 0 }));
}

TEST_F (NewsFeed, CachedItemWithoutPictureFetchesItAgain)
{
    // Builds a cache file that has the item's data but no image key. The check must then ask for
    // the picture alone, once, and leave the item document unrequested.
    SxPropertySet set;
    set.setValue ("newsID", 12);
    set.setValue ("newsURL", server.url ("/items/12.newsObject"));
    set.setValue ("imageURL", server.url ("/pic/12.png"));
    ASSERT_TRUE (SxOnlinePictures::writePropertySetFile (set, cached ("12")));
    server.setReply ("/pic/12.png", makePng (10, 10));
    serveList ({ "12" });

    RecordingNewsCallback recorder;
    EXPECT_EQ (runCheck (recorder), (std::vector<int> { 12 }));
    EXPECT_EQ (server.countRequestsFor ("/pic/12.png"), 1);
    EXPECT_EQ (server.countRequestsFor ("/items/12.newsObject"), 0);
}

TEST_F (NewsFeed, BadRepliesAndBadCacheFilesLoseNothing)
{
    serveItem ("1", 1);
    server.setReply ("/items/2.newsObject", "<plist><dict><key>newsID"); // does not parse
    serveItem ("3", 3);
    // The width alone is enough for refusal, however few pixels the picture has in all.
    server.setReply ("/pic/3.png", makePng (5000, 2)); // too wide
    serveItem ("4", 4);
    server.setReply ("/pic/4.png", juce::String ("not a picture"));
    serveList ({ "1", "2", "3", "4" });

    // A damaged cache file of a listed item is skipped, not deleted.
    ASSERT_TRUE (SxNewsController::getNewsFolder().createDirectory());
    ASSERT_TRUE (cached ("9").replaceWithText ("<plist><dict><key>image</key><string>99999999999.AAAA</string>"));
    // Replaces the list above. Item 9 has to be named here, or it would be deleted as stale and
    // the last expectation would test nothing.
    serveList ({ "1", "2", "3", "4", "9" });

    RecordingNewsCallback recorder;
    // Items 2, 3 and 4 each fail in a different way, and none of them may end the check or take
    // item 1 with it.
    EXPECT_EQ (runCheck (recorder), (std::vector<int> { 1 }));
    EXPECT_TRUE (cached ("9").existsAsFile());
}

TEST (NewsPopover, ListHeights)
{
    // The height is rows times row height, capped at the maximum: 3 x 127 = 381 fits, while 4 x
    // 127 = 508 is cut to 450.
    EXPECT_EQ (SxNewsPopoverComboBox::listHeightFor (1, 127, 450), 127);
    EXPECT_EQ (SxNewsPopoverComboBox::listHeightFor (3, 127, 450), 381);
    EXPECT_EQ (SxNewsPopoverComboBox::listHeightFor (4, 127, 450), 450);
    EXPECT_EQ (SxNewsPopoverComboBox::listHeightFor (0, 127, 450), 0);

    // One row stays below the cap and four exceed it, so both outcomes go through the real layout.
    for (int n : { 1, 4 })
    {
        SxNewsPopoverComboBox box ("newsPopoverBox", 375, 450, false);
        box.setRowHeight (127);
        for (int i = 0; i < n; ++i)
            box.addImageEntry ({}, juce::Image (juce::Image::ARGB, 4, 4, true));
        box.showList (nullptr);

        ASSERT_NE (box.getContentPanel(), nullptr);
        EXPECT_EQ (box.getContentPanel()->getWidth(), 375);
        // The panel is 23 higher than the list, and the scroller starts at y = 23, below that
        // strip.
        EXPECT_EQ (box.getContentPanel()->getHeight(), SxNewsPopoverComboBox::listHeightFor (n, 127, 450) + 23);
        EXPECT_EQ (box.getNewsScroller()->getBounds(), juce::Rectangle<int> (0, 23, 375, n == 1 ? 127 : 450));
        // Entries keep their full height inside the scroller: the fourth spans 381 to 508, past
        // the visible 450.
        EXPECT_EQ (box.getEntryButton (n - 1)->getBounds(), juce::Rectangle<int> (0, 127 * (n - 1), 375, 127));
    }
}

TEST (OnlinePictures, SizeIsReadBeforeDecoding)
{
    auto png = makePng (33, 21);
    int w = 0, h = 0;
    ASSERT_TRUE (SxOnlinePictures::readPictureSize (png.getData(), png.getSize(), w, h));
    EXPECT_EQ (w, 33);
    EXPECT_EQ (h, 21);
    EXPECT_TRUE (SxOnlinePictures::decode (png.getData(), png.getSize()).isValid());

    // A strip one pixel high shows that the limit applies to the side length, not to the area.
    auto huge = makePng (4097, 1);
    EXPECT_TRUE (SxOnlinePictures::decode (huge.getData(), huge.getSize()).isNull());

    // A JPEG header naming 5000 x 5000 is refused before decoding.
    const unsigned char jpeg[] = { 0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x13, 0x88, 0x13, 0x88, 0x03,
                                   0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xd9 };
    ASSERT_TRUE (SxOnlinePictures::readPictureSize (jpeg, sizeof (jpeg), w, h));
    EXPECT_EQ (w, 5000);
    EXPECT_TRUE (SxOnlinePictures::decode (jpeg, sizeof (jpeg)).isNull());

    // Stored text: counts that do not fit the text are refused.
    for (auto* text : { "", ".", "5.", "99999999999.A", "12.AAAA", "3.AAAAAAAAAAAAAAAA", "-1.AA" })
        EXPECT_TRUE (SxOnlinePictures::decodeStoredText (text).isNull()) << text;

    auto picture = SxOnlinePictures::decode (png.getData(), png.getSize());
    auto text = SxOnlinePictures::encodeAsJpegText (picture);
    auto back = SxOnlinePictures::decodeStoredText (text);
    // Only the size is compared, because JPEG is lossy and the pixels need not come back equal.
    EXPECT_EQ (back.getWidth(), 33);
    EXPECT_EQ (back.getHeight(), 21);
}

TEST_F (NewsFeed, ControllerGoingAwayDuringACheckJoinsItsWorker)
{
    LoopbackHttpServer::Reply slow;
    // Keeps the worker waiting for its reply while the controller is destroyed.
    slow.delayMs = 300;
    slow.body.append ("x", 1);
    server.setReply ("/news_inapp/desktop.newslist", std::move (slow));

    RecordingNewsCallback recorder;
    {
        // Lives in an inner block, so its destructor runs before the recorder is read and while
        // the recorder still exists.
        SxNewsController going;
        going.callback = &recorder;
        going.startNewsCheck();
        EXPECT_TRUE (going.isCheckRunning());
    }

    EXPECT_TRUE (recorder.counts.empty());
}

/*
 * Checks how recommended apps get their icons, how blacklists apply to them, and how a downloaded
 * list replaces the dialog's apps. Icons are requested by POST and can be saved to a cache in the
 * temporary home, from which another object with the same properties loads them. The download
 * reads a count, asks a function for the address of each app document, and keeps those that parse
 * and are meant for this product.
 */
#include "online/SxProShareController.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace lumetra::test;

using RecommendedAppIcon = LoopbackServerTest;

TEST_F (RecommendedAppIcon, PostedOnceThenTakenFromTheCache)
{
    TemporaryHome home;
    server.setReply ("/icons/paint.png", makePng (57, 57));

    SxPropertySet set;
    set.setValue ("bundleID", "com.quorlan.paint");
    set.setValue ("productName", "Paint");
    set.setValue ("IconURL", server.url ("/icons/paint.png"));
    set.setValue ("blacklistString", "com.other, x");

    SxQuorRecommendedApp app;
    app.loadFromPropertySet (set);
    EXPECT_FALSE (app.isBlacklisted());
    app.loadIcon();
    ASSERT_EQ (app.icon.getWidth(), 57);
    EXPECT_FALSE (app.iconFromCache);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1);
    const auto head = requestHead (requests[0]);
    EXPECT_TRUE (head.startsWith ("POST /icons/paint.png HTTP/1.1\r\n"));
    EXPECT_EQ (countLinesStartingWith (head, "Host:"), 1);
    EXPECT_TRUE (head.contains ("\r\nConnection: keep-alive"));
    EXPECT_TRUE (head.contains ("\r\nContent-length: 0"));

    // Saving is a step of its own here; the second object, built from the same properties, then
    // finds the icon without a request.
    ASSERT_TRUE (app.saveIcon());
    SxQuorRecommendedApp again;
    again.loadFromPropertySet (set);
    again.loadIcon();
    EXPECT_TRUE (again.iconFromCache);
    EXPECT_EQ (again.icon.getWidth(), 57);
    // Still the one request from the first load.
    EXPECT_EQ (server.getRequests().size(), 1);
}

TEST_F (RecommendedAppIcon, BlacklistTokenMustHoldTheWholeIdentifier)
{
    struct Case
    {
        const char* blacklist;
        bool blacklisted;
    };
    // The token must contain the whole identifier, in any letter case, with other text allowed
    // around it; quorlan alone is too little. News items work the other way round, where a part is
    // enough.
    const Case cases[] = { { "", false }, { "quorlan", false }, { "COM.QUORLAN.LUMETRAMAC", true },
                           { "x, all:com.quorlan.LumetraMac:apps", true } };

    for (auto& c : cases)
    {
        SxPropertySet set;
        set.setValue ("blacklistString", c.blacklist);
        SxQuorRecommendedApp app;
        app.loadFromPropertySet (set);
        EXPECT_EQ (app.isBlacklisted(), c.blacklisted) << c.blacklist;
    }
}

TEST_F (RecommendedAppIcon, DownloadKeepsTheAppsMeantForThisProduct)
{
    TemporaryHome home;
    // Announces five apps, of which only app 0 can be kept; each of the others fails for a
    // different reason without ending the download.
    server.setReply ("/apps.list", propertySetXml ({ { "amountOfRecommendedApps", "5" } }));
    server.setReply ("/app0", propertySetXml ({ { "bundleID", "com.quorlan.paint" },
                                                { "productName", "Paint" },
                                                { "IconURL", server.url ("/icons/paint.png") } }));
    // Its blacklist names part of this product's identifier: dropped.
    server.setReply ("/app1", propertySetXml ({ { "bundleID", "com.quorlan.sketch" },
                                                { "productName", "Sketch" },
                                                { "blacklistString", "other, LUMETRA" } }));
    server.setReply ("/app2", "not a document");
    // /app3 is not there; app 4 has no address.
    server.setReply ("/icons/paint.png", makePng (57, 57));
    const auto appAddress = [this] (int i) { return i < 4 ? juce::URL (server.url ("/app" + juce::String (i))) : juce::URL(); };

    SxProShareController dialog (nullptr);
    // An entry that must be gone afterwards: the download replaces the dialog's apps and does not
    // append to them.
    dialog.recommendedApps.push_back (std::make_unique<SxQuorRecommendedApp>());
    ASSERT_TRUE (downloadRecommendedApps (juce::URL (server.url ("/apps.list")), dialog, appAddress));
    ASSERT_EQ (dialog.recommendedApps.size(), 1u);
    EXPECT_EQ (dialog.recommendedApps[0]->productName, "Paint");
    EXPECT_EQ (dialog.recommendedApps[0]->icon.getWidth(), 57);
    // The download also saves the icon, with no call to saveIcon here.
    EXPECT_TRUE (dialog.recommendedApps[0]->getIconCacheFile().existsAsFile());

    // A list that cannot be read keeps what the dialog has.
    for (auto* reply : { "", "<plist><dict><key>x</key>" })
    {
        server.setReply ("/apps.list", reply);
        EXPECT_FALSE (downloadRecommendedApps (juce::URL (server.url ("/apps.list")), dialog, appAddress));
        EXPECT_EQ (dialog.recommendedApps.size(), 1u);
    }
    server.setReply ("/apps.list", "gone", 404);
    EXPECT_FALSE (downloadRecommendedApps (juce::URL (server.url ("/apps.list")), dialog, appAddress));
    EXPECT_EQ (dialog.recommendedApps.size(), 1u);

    // A huge count is cut to the cap: no more app documents are asked for.
    server.setReply ("/apps.list", propertySetXml ({ { "amountOfRecommendedApps", "2000000000" } }));
    // The log still holds the earlier requests, so the check below needs this starting point.
    const auto before = server.getRequests().size();
    int asked = 0;
    // Returns an empty address each time, so the calls can be counted without any app being
    // fetched.
    EXPECT_TRUE (downloadRecommendedApps (juce::URL (server.url ("/apps.list")), dialog, [&] (int) {
        ++asked;
        return juce::URL();
    }));
    EXPECT_EQ (asked, maxRecommendedApps);
    // The one added request is for the list itself.
    EXPECT_EQ (server.getRequests().size(), before + 1);
    // This list could be read, so the download succeeds and empties the dialog, unlike the failed
    // lists above, which left its app in place.
    EXPECT_TRUE (dialog.recommendedApps.empty());
}

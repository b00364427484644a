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

    ASSERT_TRUE (app.saveIcon());
    SxQuorRecommendedApp again;
    again.loadFromPropertySet (set);
    again.loadIcon();
    EXPECT_TRUE (again.iconFromCache);
    EXPECT_EQ (again.icon.getWidth(), 57);
    EXPECT_EQ (server.getRequests().size(), 1);
}

TEST_F (RecommendedAppIcon, BlacklistTokenMustHoldTheWholeIdentifier)
{
    struct Case
    {
        const char* blacklist;
        bool blacklisted;
    };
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

/*
 * Checks the newsletter sign-up request as the loopback server received it, and that failures pass
 * without a report. The tests read the server's log straight after the call, so the request must
 * have been sent by the time it returns.
 */
#include "online/SxNewsletter.h"
#include "tests/online/OnlineTestSupport.h"

using namespace lumetra::test;

using NewsletterRequest = LoopbackServerTest;

TEST_F (NewsletterRequest, RawRequestCarriesEmailThenMessage)
{
    server.setReply ("/style/js/newsletterparams.php", "ok");
    submitNewsletterEmail ("first.last@example.com");

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1);
    const auto head = requestHead (requests[0]);
    const auto requestLine = head.upToFirstOccurrenceOf ("\r\n", false, false);

    // Within the values @, space and colon are percent-encoded, while the dot stays as it is.
    EXPECT_EQ (requestLine, "GET /style/js/newsletterparams.php?email=first.last%40example.com"
                            "&message=InApp%20Email%20Signup%3ALumetra HTTP/1.1");
    EXPECT_EQ (countLinesStartingWith (head, "Host:"), 1);
    EXPECT_TRUE (requestBody (requests[0]).isEmpty());
}

TEST_F (NewsletterRequest, FailuresAreIgnored)
{
    server.setReply ("/style/js/newsletterparams.php", "down", 503);
    submitNewsletterEmail ("");
    // An empty address is still sent, and the 503 reply leads to no second try.
    EXPECT_EQ (server.countRequestsFor ("/style/js/newsletterparams.php"), 1);

    SxOnlineServices::setServerBase ("http://127.0.0.1:9");
    submitNewsletterEmail ("x@y.z"); // nothing listens: no crash, no report
}

/*
 * Checks the operating system names, the headers and bodies that SxPostRequest builds, and how
 * POST and GET calls behave against a server on the loopback address. The builder tests call
 * createHeadersAndPostData directly with a seeded random source, so whole strings can be compared
 * without a network. The transport tests register replies on the fixture's server, send real
 * requests, and then read the raw requests back from the server to see what arrived. A reply has
 * to be registered before the request that expects it.
 */
#include "online/SxHttp.h"
#include "online/SxSystemNames.h"
#include "tests/online/OnlineTestSupport.h"

using namespace lumetra::test;

TEST (OperatingSystemNames, TableIsTestedNewestFirst)
{
    struct Case
    {
        int major, minor, spMajor, spMinor, type;
        const char* name;
    };

    const Case cases[] = {
        { 10, 0, 0, 0, 16657, "Windows 8.1 / 10" }, { 6, 3, 0, 0, 16657, "Windows 8.1 / 10" },
        { 6, 2, 0, 0, 16649, "Windows 8" },         { 6, 1, 1, 0, 16648, "Windows 7" },
        { 6, 1, 0, 0, 16648, "Windows 7" },         { 6, 0, 2, 0, 16647, "Windows Vista" },
        { 5, 2, 0, 0, 16646, "Windows XP" },        { 5, 1, 3, 0, 16646, "Windows XP" },
        { 5, 0, 4, 0, 16645, "Windows 2000" },      { 4, 0, 6, 0, 0, "Unknown OS" },
        { 4, 90, 0, 0, 0, "Unknown OS" },
    };

    for (auto& c : cases)
    {
        const auto type = SxSystemNames::operatingSystemTypeFor (c.major, c.minor, c.spMajor, c.spMinor);
        EXPECT_EQ (type, c.type) << c.major << "." << c.minor;
        EXPECT_EQ (SxSystemNames::operatingSystemNameFor (type), juce::String (c.name));
    }

    // A type number that belongs to no table row still yields a readable name.
    EXPECT_EQ (SxSystemNames::operatingSystemNameFor (12345), "Unknown OS");
}

TEST (OperatingSystemNames, MachineDescriptionHasEightLines)
{
    SxSystemNames::MachineFacts facts;
    facts.cpuVendor = "GenuineIntel";
    facts.cpuSpeedMHz = 3400;
    facts.numLogicalCpus = 8;
    facts.memoryMegabytes = 16384;
    facts.osType = SxSystemNames::windows8_1;

    // The lines are joined by line breaks with none after the last, so splitting the text gives
    // exactly eight. The system appears twice, as a name and as the raw type number.
    EXPECT_EQ (SxSystemNames::describeMachine (facts),
               "App Architecture : x64\r\nCPU Vendor : GenuineIntel\r\nCPU Speed : 3400 mhz\r\n"
               "CPU Num of Cores/Threads : 8\r\nMemory Size : 16384 mbs\r\nOS Name : Windows 8.1 / 10\r\n"
               "OS Architecture : x64\r\nOS Type : 16657");
}

TEST (PostBuilder, FormBodyAndHeaders)
{
    SxPostRequest request ("http://127.0.0.1:1/form.php");
    request.addParameter ("a b", "x&y=z");
    request.addParameter ("second", "2");
    // The raw data brings its own "&": the builder appends it after the parameters without a
    // separator and without escaping it.
    request.setPostData (juce::MemoryBlock ("&tail", 5));

    juce::String headers;
    juce::MemoryBlock body;
    juce::Random random (1);
    request.createHeadersAndPostData (headers, body, random);

    // Names and values are escaped separately, so the "&" and "=" inside the first value cannot be
    // taken for separators. The length counts the escaped body: 15 bytes for the first pair, 9 for
    // "&second=2" and 5 for "&tail" make 29.
    EXPECT_EQ (asText (body), "a%20b=x%26y%3Dz&second=2&tail");
    EXPECT_EQ (headers, "Content-Type: application/x-www-form-urlencoded\r\nContent-length: 29\r\n"
                        "Connection: keep-alive\r\n");
}

TEST (PostBuilder, CallerContentTypeIsKeptAlone)
{
    SxPostRequest request ("http://127.0.0.1:1/form.php");
    // The lower-case spelling is deliberate: header names ignore letter case, so the builder must
    // recognise this one and not add its own Content-Type.
    request.setHeaders ("content-type: text/plain\r\n");
    request.setPostData (juce::MemoryBlock ("hello", 5));

    juce::String headers;
    juce::MemoryBlock body;
    juce::Random random (1);
    request.createHeadersAndPostData (headers, body, random);

    EXPECT_EQ (countLinesStartingWith (headers, "content-type"), 1);
    EXPECT_TRUE (headers.startsWith ("content-type: text/plain\r\n"));
    EXPECT_EQ (asText (body), "hello");
}

TEST (PostBuilder, MultipartBody)
{
    SxPostRequest request ("http://127.0.0.1:1/upload.php");
    request.addParameter ("message", "Lumetra");
    request.addParameter ("filename", "a.dmp");
    // The explicit size of 2 keeps the literal's terminating zero out of the file content.
    request.addFile ("crashdump", "a.dmp", juce::MemoryBlock ("\x01\x02", 2), "text/plain");

    juce::String headers;
    juce::MemoryBlock body;
    juce::Random random (42);
    request.createHeadersAndPostData (headers, body, random);

    // A second generator with the same seed repeats the first value drawn, so this match requires
    // the builder to take its boundary from the first nextInt64 call. Drawing another number
    // before it would break the test.
    const auto boundary = juce::String::toHexString (juce::Random (42).nextInt64());
    EXPECT_EQ (headers, "Content-Type: multipart/form-data; boundary=" + boundary + "\r\nConnection: keep-alive\r\n");

    juce::MemoryOutputStream expected;
    expected << "--" << boundary << "\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\nLumetra\r\n--"
             << boundary << "\r\nContent-Disposition: form-data; name=\"filename\"\r\n\r\na.dmp\r\n--" << boundary
             << "\r\nContent-Disposition: form-data; name=\"crashdump\"; filename=\"a.dmp\"\r\n"
             << "Content-Type: text/plain\r\nContent-Transfer-Encoding: binary\r\n\r\n";
    // The file bytes are written raw, matching the binary transfer encoding, and the line break
    // before the next boundary is not part of the file.
    expected.write ("\x01\x02", 2);
    expected << "\r\n--" << boundary << "--\r\n";
    EXPECT_EQ (body, expected.getMemoryBlock());
    // Unlike the form body, a multipart body gets no length from the builder. The wire test below
    // shows that the sent request carries one all the same.
    EXPECT_FALSE (headers.containsIgnoreCase ("Content-length"));
}

using PostTransport = LoopbackServerTest;

TEST_F (PostTransport, RequestIsWellFormedOnTheWire)
{
    server.setReply ("/upload.php", "thanks");

    // Both kinds of body are sent because their lengths come from different places: the builder
    // writes the header for a plain form but leaves it out for multipart. Either way exactly one
    // may reach the server.
    for (bool withFile : { false, true })
    {
        // Without this the second pass would find two requests and fail the size check.
        server.clearRequests();
        SxPostRequest request (server.url ("/upload.php"));
        request.addParameter ("message", "hi");
        if (withFile)
            request.addFile ("crashdump", "x.dmp", juce::MemoryBlock ("dump", 4), "text/plain");

        juce::MemoryBlock reply;
        ASSERT_TRUE (request.send (&reply));
        EXPECT_EQ (asText (reply), "thanks");

        auto requests = server.getRequests();
        ASSERT_EQ (requests.size(), 1);
        const auto head = requestHead (requests[0]);
        const auto body = requestBody (requests[0]);

        EXPECT_TRUE (head.startsWith ("POST /upload.php HTTP/1.1\r\n")) << head;
        EXPECT_EQ (countLinesStartingWith (head, "Host:"), 1) << head;
        EXPECT_EQ (countLinesStartingWith (head, "Content-Length:"), 1) << head;
        EXPECT_EQ (countLinesStartingWith (head, "Connection:"), 1) << head;
        EXPECT_TRUE (head.contains ("\r\nConnection: keep-alive")) << head;
        EXPECT_TRUE (head.contains ("\r\nHost: 127.0.0.1:" + juce::String (server.getPort()))) << head;

        // The announced length must equal the bytes that followed the head. The count above has
        // already established that there is one such line, so this loop cannot pass by finding
        // none.
        for (auto& line : juce::StringArray::fromLines (head))
        {
            if (line.startsWithIgnoreCase ("Content-Length:"))
            {
                EXPECT_EQ (line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue(),
                           (int) body.getNumBytesAsUTF8());
            }
        }
    }
}

// Three different failures give the same false result: a reply with an error status, a connection
// that cannot be made, and a scheme that is not HTTP. The second call passes no reply block and
// limits the wait to 2000 ms.
TEST_F (PostTransport, FailuresAreReported)
{
    server.setReply ("/missing", "no", 404);
    EXPECT_FALSE (SxPostRequest (server.url ("/missing")).send());
    EXPECT_FALSE (SxPostRequest ("http://127.0.0.1:9/closed").send (nullptr, 2000));
    EXPECT_FALSE (SxPostRequest ("ftp://127.0.0.1/x").send());
}

using GetRequests = LoopbackServerTest;

TEST_F (GetRequests, CapsStatusAndPlainHeaders)
{
    server.setReply ("/small", "0123456789");
    server.setReply ("/error", "oops", 500);
    server.setReply ("/moved", "elsewhere", 302);

    juce::MemoryBlock body;
    // The cap is inclusive: the reply has 10 bytes, so a cap of 10 accepts it and a cap of 9 turns
    // the whole call into a failure.
    EXPECT_TRUE (SxHttp::get (juce::URL (server.url ("/small")), body, 10));
    EXPECT_EQ (asText (body), "0123456789");
    EXPECT_FALSE (SxHttp::get (juce::URL (server.url ("/small")), body, 9)) << "one byte over the cap";
    EXPECT_FALSE (SxHttp::get (juce::URL (server.url ("/error")), body, 100));
    EXPECT_FALSE (SxHttp::get (juce::URL (server.url ("/moved")), body, 100)) << "no redirection is followed";
    EXPECT_FALSE (SxHttp::get (juce::URL (server.url ("/nothing")), body, 100));

    for (auto& raw : server.getRequests())
    {
        const auto head = requestHead (raw);
        EXPECT_TRUE (head.startsWith ("GET ")) << head;
        EXPECT_EQ (countLinesStartingWith (head, "Host:"), 1);
        EXPECT_FALSE (head.contains ("keep-alive")) << "GET gets no extra lines";
    }
}

TEST_F (GetRequests, SlowReplyTimesOut)
{
    LoopbackHttpServer::Reply slow;
    // The reply comes after 3000 ms but the call may wait 500 ms. The 2900 ms bound below is under
    // the server's delay, so passing it means the call gave up by itself, with ample room for a
    // slow machine.
    slow.delayMs = 3000;
    server.setReply ("/slow", std::move (slow));

    juce::MemoryBlock body;
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (SxHttp::get (juce::URL (server.url ("/slow")), body, 100, 500));
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2900u);
}

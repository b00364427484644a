/*
 * Runs the crash-report prompt against a loopback server and checks what it asks, sends and
 * remembers. Each test puts files in the dump folder, calls the prompt, then compares three
 * records: the questions caught by the fixture, the raw requests the server kept, and the stored
 * list of known dumps. The fixture answers each question with a value the test can change
 * beforehand, so accepting and declining take the same path.
 */
#include "online/SxCrashReport.h"
#include "online/SxHttp.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace lumetra::test;

namespace
{
class CrashReport : public LoopbackServerTest
{
protected:
    void SetUp() override
    {
        LoopbackServerTest::SetUp();
        // Replaces the handler that fails a test on any question. The lambda holds this fixture's
        // address, so it must not outlive the test.
        SxOnlineServices::setOkCancelHandler ([this] (const juce::String& title, const juce::String& text) {
            questions.add (title + "|" + text);
            return answer;
        });
        server.setReply ("/style/js/emailcrashvtwo.php", "ok");
    }

    void TearDown() override
    {
        // Puts the failing question handler back, which drops the lambda pointing into this
        // fixture before the fixture is destroyed.
        installLoopbackOnlyRequests();
        LoopbackServerTest::TearDown();
    }

    // A failed ASSERT here returns only from this helper; the calling test is marked failed but
    // runs on.
    void writeDump (const juce::String& name, const juce::String& content = "MDMP")
    {
        auto file = SxCrashReport::getDumpFolder().getChildFile (name);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (content));
    }

    TemporaryHome home;
    juce::StringArray questions;
    // Read when the question is asked, not when the handler is installed, so a test may set it
    // after SetUp.
    bool answer = true;
};
} // namespace

TEST_F (CrashReport, NoDumpsNoQuestion)
{
    EXPECT_FALSE (showCrashReportPrompt());
    SxCrashReport::getDumpFolder().createDirectory();
    EXPECT_FALSE (showCrashReportPrompt());
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_TRUE (server.getRequests().isEmpty());
}

TEST_F (CrashReport, FirstNewDumpIsUploadedWithItsFields)
{
    // Only the two names ending in .dmp count as dumps, and they lead to one question and one
    // upload, of the first.
    writeDump ("aaaa-1.dmp", "first dump");
    writeDump ("bbbb-2.dmp", "second dump");
    writeDump ("cccc-3.dmp.part"); // unfinished
    writeDump ("notes.txt");

    EXPECT_TRUE (showCrashReportPrompt());
    ASSERT_EQ (questions.size(), 1);
    EXPECT_EQ (questions[0], "Send Crash Report?|We detected that a Quorlan App crashed the last time it ran. "
                             "Would you like to send the crash report?");

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1);
    const auto head = requestHead (requests[0]);
    const auto body = requestBody (requests[0]);
    EXPECT_TRUE (head.startsWith ("POST /style/js/emailcrashvtwo.php HTTP/1.1\r\n"));
    EXPECT_TRUE (head.contains ("Content-Type: multipart/form-data; boundary="));
    EXPECT_EQ (countLinesStartingWith (head, "Host:"), 1);
    EXPECT_TRUE (head.contains ("\r\nConnection: keep-alive"));

    const auto message = body.indexOf ("name=\"message\"\r\n\r\nLumetra\r\n");
    const auto filename = body.indexOf ("name=\"filename\"\r\n\r\naaaa-1.dmp\r\n");
    const auto sysinfo = body.indexOf ("name=\"sysinfo\"\r\n\r\nApp Architecture : x64\r\n");
    const auto file = body.indexOf ("name=\"crashdump\"; filename=\"aaaa-1.dmp\"\r\nContent-Type: text/plain\r\n"
                                    "Content-Transfer-Encoding: binary\r\n\r\nfirst dump\r\n--");
    // indexOf gives -1 for a missing part, so this chain checks presence as well as order: without
    // the filename part, -1 > message fails.
    EXPECT_GT (message, 0);
    EXPECT_GT (filename, message);
    EXPECT_GT (sysinfo, filename);
    EXPECT_GT (file, sysinfo);
    EXPECT_TRUE (body.contains ("OS Type : 0\r\n--"));

    // Both finished dumps are now known; the prompt stays silent.
    EXPECT_EQ (SxCrashReport::loadKnownDumps(), juce::StringArray ({ "aaaa-1.dmp", "bbbb-2.dmp" }));
    EXPECT_FALSE (showCrashReportPrompt());
    EXPECT_EQ (questions.size(), 1);
}

TEST_F (CrashReport, DecliningRemembersAndNamesAreComparedWhole)
{
    answer = false;
    writeDump ("abc.dmp");
    EXPECT_FALSE (showCrashReportPrompt());
    EXPECT_TRUE (server.getRequests().isEmpty());
    EXPECT_EQ (questions.size(), 1);

    // A name that differs only in letter case is known; a name that merely
    // contains a known one is new.
    writeDump ("ABC.dmp");
    EXPECT_FALSE (showCrashReportPrompt());
    EXPECT_EQ (questions.size(), 1);

    writeDump ("xabc.dmp");
    EXPECT_FALSE (showCrashReportPrompt());
    EXPECT_EQ (questions.size(), 2);
    // ABC.dmp matched abc.dmp, so it gets no entry of its own.
    EXPECT_EQ (SxCrashReport::loadKnownDumps(), juce::StringArray ({ "abc.dmp", "xabc.dmp" }));
}

TEST_F (CrashReport, DamagedSettingsFileCountsAsEmpty)
{
    ASSERT_TRUE (SxCrashReport::getSettingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (SxCrashReport::getSettingsFile().replaceWithText ("<PROPERTIES><VALUE name="));
    EXPECT_TRUE (SxCrashReport::loadKnownDumps().isEmpty());
    answer = false;
    writeDump ("d.dmp");
    EXPECT_FALSE (showCrashReportPrompt());
    // Declining still records the dump, and the list written over the damaged file must load
    // again.
    EXPECT_EQ (SxCrashReport::loadKnownDumps(), juce::StringArray ("d.dmp"));
}

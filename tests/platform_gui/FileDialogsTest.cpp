// The file-dialog interface: headless default, scripted answers, nesting.

#include "platform/gui/FileDialogs.h"

#include <gtest/gtest.h>

using namespace lumetra::platform;

TEST (FileDialogs, HeadlessRunsCancelWithoutAWindow)
{
    // The tests run without a display: the default answers "cancel".
    const FileOpenRequest request { "Image Selection", "*.png" };
    EXPECT_EQ (FileDialogs::get().browseForFileToOpen (request), juce::File());
    EXPECT_NE (dynamic_cast<HeadlessFileDialogs*> (&FileDialogs::get()), nullptr);
}

TEST (FileDialogs, ScriptedAnswersComeInOrderThenCancel)
{
    const juce::File a ("/tmp/a.png"), b ("/tmp/b.jpg");
    {
        ScriptedFileDialogs outer ({ a });
        EXPECT_EQ (&FileDialogs::get(), &outer);
        {
            ScriptedFileDialogs inner ({ b, a });
            EXPECT_EQ (FileDialogs::get().browseForFileToOpen ({ "one", "*" }), b);
            EXPECT_EQ (FileDialogs::get().browseForFileToOpen ({ "two", "*" }), a);
            EXPECT_EQ (FileDialogs::get().browseForFileToOpen ({ "three", "*" }), juce::File());
            ASSERT_EQ (inner.requests.size(), 3u);
            EXPECT_EQ (inner.requests[1].title, "two");
        }
        // The outer script is back in charge once the inner one ends.
        EXPECT_EQ (FileDialogs::get().browseForFileToOpen ({ "four", "*" }), a);
        EXPECT_EQ (outer.requests.size(), 1u);
    }
    EXPECT_NE (dynamic_cast<HeadlessFileDialogs*> (&FileDialogs::get()), nullptr);

    HeadlessFileDialogs fixed;
    EXPECT_EQ (FileDialogs::install (&fixed), nullptr);
    EXPECT_EQ (&FileDialogs::get(), &fixed);
    EXPECT_EQ (FileDialogs::install (nullptr), &fixed);
}

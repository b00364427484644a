// Saving the rendered picture on its own: where the save dialog starts, the
// render-only run's target and free name, the extension a typed name lacks,
// the remembered place, and the failures told as "Image Not Saved".

#include "app/window/PictureSaving.h"
#include "platform/gui/FileDialogs.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
// Answers the save dialog with a chosen file and remembers where it started.
struct ScriptedSaveDialog : lumetra::platform::FileDialogs
{
    ScriptedSaveDialog() { previous = install (this); }
    ~ScriptedSaveDialog() override { install (previous); }

    juce::File browseForFileToSave (const lumetra::platform::FileSaveRequest& request) override
    {
        asked = request;
        return answer;
    }
    juce::File browseForFileToOpen (const lumetra::platform::FileOpenRequest&) override { return {}; }

    juce::File answer;
    lumetra::platform::FileSaveRequest asked;
    lumetra::platform::FileDialogs* previous = nullptr;
};

struct PictureSaving : ::testing::Test
{
    PictureSaving()
    {
        settings = std::make_unique<juce::PropertiesFile> (folder.getChildFile ("settings.xml"), juce::PropertiesFile::Options());
        context.settings = settings.get();
        context.alert = [this] (const juce::String& title, const juce::String& message) { alerts.add (title + ": " + message); };
        picture.fill (SxPixel::makeWord (255, 10, 200, 10));
    }

    lumetra::test::TemporaryFolder folder;
    std::unique_ptr<juce::PropertiesFile> settings;
    lumetra::app::PictureSaveContext context;
    juce::StringArray alerts;
    SxImageRgbaBytes picture { 8, 6 };
};
} // namespace

TEST_F (PictureSaving, TheDialogStartsAtTheRememberedPathWithAPictureType)
{
    struct Case
    {
        const char* opened;
        const char* startsAt;
    };
    // The opened picture's type is kept when the writers take it; an
    // unopened document, or a type they do not take, becomes a PNG.
    for (auto c : { Case { "photo.jpg", "last.jpg" }, Case { "photo.TIF", "last.TIF" }, Case { "", "last.png" },
                    Case { "photo.bmp", "last.png" } })
    {
        SCOPED_TRACE (c.opened);
        ScriptedSaveDialog dialog;
        dialog.answer = folder.getChildFile ("chosen.png");
        settings->setValue ("ImagePath", folder.getChildFile ("last.gif").getFullPathName());
        context.currentImageFile = juce::String (c.opened).isEmpty() ? juce::File() : folder.getChildFile (c.opened);

        EXPECT_EQ (lumetra::app::choosePictureSaveTarget (context), dialog.answer);
        EXPECT_EQ (dialog.asked.title, "Save Image Location");
        EXPECT_EQ (dialog.asked.startFile, folder.getChildFile (c.startsAt));
    }
}

TEST_F (PictureSaving, ARenderOnlyRunWritesBesideWhatIsThereAndRemembersNothing)
{
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.getFolder().setAsCurrentWorkingDirectory();
    context.renderOnly = true;
    context.renderOutputPath = "out.png";
    settings->setValue ("ImagePath", "/photos/in.jpg");
    ASSERT_TRUE (folder.getChildFile ("out.png").replaceWithText ("kept"));

    const auto target = lumetra::app::choosePictureSaveTarget (context);
    EXPECT_EQ (target, folder.getChildFile ("out.png"));
    EXPECT_TRUE (lumetra::app::writeSavedPicture (picture, target, context));
    previous.setAsCurrentWorkingDirectory();

    EXPECT_EQ (folder.getChildFile ("out.png").loadFileAsString(), "kept");
    EXPECT_TRUE (folder.getChildFile ("out (1).png").existsAsFile());
    EXPECT_EQ (settings->getValue ("ImagePath"), "/photos/in.jpg");
    EXPECT_TRUE (alerts.isEmpty());
}

TEST_F (PictureSaving, ANameWithoutAnExtensionTakesTheRememberedOneAndTheSaveIsRemembered)
{
    context.useImageLocation = false;
    settings->setValue ("ImagePath", "/photos/in.jpg");

    EXPECT_TRUE (lumetra::app::writeSavedPicture (picture, folder.getChildFile ("result"), context));
    EXPECT_TRUE (folder.getChildFile ("result.jpg").existsAsFile());
    EXPECT_EQ (settings->getValue ("ImagePath"), folder.getChildFile ("result.jpg").getFullPathName());
    EXPECT_TRUE (alerts.isEmpty());
}

TEST_F (PictureSaving, FailuresAreToldAndWriteNothing)
{
    struct Case
    {
        const char* name;
        juce::File target;
        const char* told;
    };
    const std::vector<Case> cases {
        { "a type the writers do not take", folder.getChildFile ("result.bmp"),
          "Image Not Saved: Choose a file name ending in .jpg, .png or .tif." },
        { "a folder that does not exist", folder.getChildFile ("missing/result.png"),
          "Image Not Saved: The picture could not be written to " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        alerts.clear();
        EXPECT_FALSE (lumetra::app::writeSavedPicture (picture, c.target, context));
        EXPECT_FALSE (c.target.exists());
        ASSERT_EQ (alerts.size(), 1);
        EXPECT_TRUE (alerts[0].startsWith (c.told)) << alerts[0];
    }
}

// The file is written inside the context's runner (the window's "Saving..."
// activity, on its own thread); where the runner is, the user is told after
// it, on the saving thread.
TEST_F (PictureSaving, TheWriteRunsInsideTheRunnerAndIsToldAfterIt)
{
    struct Case
    {
        const char* name;
        juce::File target;
        bool written;
    };
    const std::vector<Case> cases {
        { "a PNG written", folder.getChildFile ("result.png"), true },
        { "a folder that does not exist", folder.getChildFile ("missing/result.png"), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        alerts.clear();
        int runs = 0;
        bool existedBefore = true, existedAfter = false, otherThread = false;
        int alertsDuringWrite = -1;
        const auto saving = std::this_thread::get_id();
        context.runWrite = [&] (const std::function<void()>& write)
        {
            ++runs;
            existedBefore = c.target.exists();
            std::thread writer ([&] {
                otherThread = std::this_thread::get_id() != saving;
                write();
            });
            writer.join();
            existedAfter = c.target.existsAsFile();
            alertsDuringWrite = alerts.size();
        };

        EXPECT_EQ (lumetra::app::writeSavedPicture (picture, c.target, context), c.written);
        EXPECT_EQ (runs, 1);
        EXPECT_TRUE (otherThread);
        EXPECT_FALSE (existedBefore);
        EXPECT_EQ (existedAfter, c.written);
        EXPECT_EQ (alertsDuringWrite, 0);
        EXPECT_EQ (alerts.size(), c.written ? 0 : 1);
    }
}

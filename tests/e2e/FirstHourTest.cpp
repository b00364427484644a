// A new user's first hour with the program a user runs, one story a case:
// a photo on the command line, then what the user does with it, judged by
// the files written and the pixels on the screen.

#include "tests/e2e/support/ProgramRun.h"

namespace lumetra::e2e
{
namespace
{
// A photo that is one plain colour, so that where it shows can be counted.
juce::File writePlainPhoto (const juce::File& file, int width, int height, juce::Colour colour)
{
    juce::Image picture (juce::Image::RGB, width, height, false);
    picture.clear (picture.getBounds(), colour);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (picture, stream);
    return file;
}

// Pixels of the picture within `tolerance` of the colour in every channel.
int pixelsNear (const juce::Image& picture, juce::Colour colour, int tolerance)
{
    int count = 0;
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            if (std::abs (c.getRed() - colour.getRed()) <= tolerance && std::abs (c.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (c.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}

juce::String folderListing (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName() + " (" + juce::String (entry.getFileSize()) + ")");
    return names.joinIntoString (", ");
}

// The user, the program started on a photo, and what a user does.
struct FirstHour
{
    explicit FirstHour (WindowManagerKind windowManager = WindowManagerKind::openbox) : user (windowManager) {}

    // Starts the program on the photo and waits until it shows it and
    // waits for the user.
    bool startWith (const juce::File& photo)
    {
        run = user.start ({ photo.getFullPathName() });
        window = run->waitForMainWindow();
        if (! window)
            return false;
        // Under a window manager whose focus follows the pointer, the
        // pointer rests on the window as a user's does.
        user.screen().moveTo (window->content.getCentre());
        return run->waitUntilIdle();
    }

    // Saves the picture through the top bar's save list ("Save Photo") or
    // the list's other entry, into `file`; the file once written.
    bool saveThroughTheList (const juce::String& entry, const juce::String& dialogTitle, const juce::File& file)
    {
        if (! run->clickNamed ("savePhotoButton") || ! run->clickTitled (entry))
            return false;
        if (! run->answerFileDialog (dialogTitle, file))
            return false;
        const bool written = waitUntil ([&] { return file.existsAsFile() && file.getSize() > 0; }, 60s);
        EXPECT_TRUE (written) << file.getFullPathName() << " was never written; the folder holds "
                              << folderListing (file.getParentDirectory());
        return written && run->waitUntilIdle();
    }

    // Ctrl+S into `file`.
    bool savePicture (const juce::File& file)
    {
        user.screen().key ("ctrl+s");
        if (! run->answerFileDialog ("Save Image Location", file))
            return false;
        const bool written = waitUntil ([&] { return readPicture (file).isValid(); }, 60s);
        EXPECT_TRUE (written) << file.getFullPathName() << " was never written; the folder holds "
                              << folderListing (file.getParentDirectory());
        return written && run->waitUntilIdle();
    }

    // Answers the question whether to save the changes first ("Save
    // Image?") with its "No"; false (and a failure) when it never comes.
    bool letTheChangesGo()
    {
        return run->clickWhen ([] (const ScreenMap& m) -> const ScreenItem*
        {
            for (const auto* question : m.windows())
                if (question->title == "Save Image?" || question->name == "Save Image?")
                    for (const auto* item : m.inside (*question))
                        if (item->role == "button" && item->title == "No")
                            return item;
            return nullptr;
        }, "button 'No' of 'Save Image?'", 20s);
    }

    int layerRows()
    {
        const auto map = run->screen();
        if (! map)
            return -1;
        int rows = 0;
        for (const auto& item : map->items)
            if (item.name == "layerVisibleCheckbox")
                ++rows;
        return rows;
    }

    bool waitForLayerRows (int rows)
    {
        const bool shown = waitUntil ([&] { return layerRows() == rows; }, 20s);
        EXPECT_TRUE (shown) << "the layers panel never showed " << rows << " rows (it shows " << layerRows() << ")";
        return shown && run->waitUntilIdle();
    }

    ProgramUser user;
    std::unique_ptr<ProgramRun> run;
    std::optional<XWindow> window;
};

const juce::Colour handedOverGreen { 0xff10c020 };

TEST (FirstHour, ASecondStartHandsOverAPhotoThatTheRunningProgramAddsAsALayer)
{
    FirstHour hour;
    ASSERT_TRUE (hour.user.isReady());
    const auto photo = writePhoto (hour.user.pictures().getChildFile ("photo.jpg"), 400, 300);
    const auto green = writePlainPhoto (hour.user.pictures().getChildFile ("green.png"), 120, 90, handedOverGreen);
    ASSERT_TRUE (hour.startWith (photo));
    ASSERT_TRUE (hour.waitForLayerRows (1));

    // The second start hands its photo over and ends at once.
    EXPECT_EQ (hour.user.handOver ({ green.getFullPathName() }), 0);
    ASSERT_TRUE (hour.waitForLayerRows (2));

    const auto saved = hour.user.pictures().getChildFile ("with-green.png");
    ASSERT_TRUE (hour.savePicture (saved));
    const auto picture = readPicture (saved);
    EXPECT_EQ (picture.getWidth(), 400);
    // The green photo shows whole on the document (its relief shades it a
    // little).
    EXPECT_GT (pixelsNear (picture, handedOverGreen, 40), 120 * 90 / 2);
    EXPECT_EQ (hour.run->standardOutput().upToFirstOccurrenceOf ("\n", false, false).upToFirstOccurrenceOf (":", false, false), "PID");
}

TEST (FirstHour, ASecondStartHandsOverAProjectThatOpensInPlaceOfTheDocument)
{
    FirstHour hour;
    ASSERT_TRUE (hour.user.isReady());
    const auto photo = writePhoto (hour.user.pictures().getChildFile ("photo.jpg"), 400, 300);
    const auto green = writePlainPhoto (hour.user.pictures().getChildFile ("green.png"), 120, 90, handedOverGreen);
    ASSERT_TRUE (hour.startWith (photo));

    // The photo as it is, as a project and as a picture.
    const auto project = hour.user.pictures().getChildFile ("first.qrp");
    ASSERT_TRUE (hour.saveThroughTheList ("Save Project", "Save Project Location", project));
    const auto before = hour.user.pictures().getChildFile ("before.png");
    ASSERT_TRUE (hour.savePicture (before));

    // Something else on the document, then the project handed over.
    EXPECT_EQ (hour.user.handOver ({ green.getFullPathName() }), 0);
    ASSERT_TRUE (hour.waitForLayerRows (2));
    EXPECT_EQ (hour.user.handOver ({ project.getFullPathName() }), 0);

    // The running program asks before the green photo's layer is thrown
    // away; the user lets it go.
    ASSERT_TRUE (hour.letTheChangesGo());
    ASSERT_TRUE (hour.waitForLayerRows (1));

    const auto after = hour.user.pictures().getChildFile ("after.png");
    ASSERT_TRUE (hour.savePicture (after));
    EXPECT_EQ (countDifferentPixels (readPicture (before), readPicture (after)), 0)
        << "the project did not open as it was saved";
}

TEST (FirstHour, TheTopBarsListsOpenAProjectAndSaveThePicture)
{
    FirstHour hour;
    ASSERT_TRUE (hour.user.isReady());
    const auto photo = writePhoto (hour.user.pictures().getChildFile ("photo.jpg"), 400, 300);
    const auto other = writePhoto (hour.user.pictures().getChildFile ("other.jpg"), 200, 160);
    ASSERT_TRUE (hour.startWith (photo));

    const auto project = hour.user.pictures().getChildFile ("listed.qrp");
    ASSERT_TRUE (hour.saveThroughTheList ("Save Project", "Save Project Location", project));

    // The get-photo list's "Open Image" puts another photo on the document;
    // its "Open Project" brings the project back in place of the document
    // (the user lets the changed document go).
    ASSERT_TRUE (hour.run->clickNamed ("getPhotoButton"));
    ASSERT_TRUE (hour.run->clickTitled ("Open Image"));
    ASSERT_TRUE (hour.run->answerFileDialog ("Image Selection", other));
    ASSERT_TRUE (hour.waitForLayerRows (2));

    ASSERT_TRUE (hour.run->clickNamed ("getPhotoButton"));
    ASSERT_TRUE (hour.run->clickTitled ("Open Project"));
    ASSERT_TRUE (hour.run->answerFileDialog ("Image Selection", project));
    ASSERT_TRUE (hour.letTheChangesGo());
    ASSERT_TRUE (hour.waitForLayerRows (1));

    const auto saved = hour.user.pictures().getChildFile ("listed.jpg");
    ASSERT_TRUE (hour.saveThroughTheList ("Save Image", "Save Image Location", saved));
    EXPECT_EQ (readPicture (saved).getWidth(), 400);
}

TEST (FirstHour, TabTwiceHidesThePanelsAndBringsThemBackAsTheyWere)
{
    FirstHour hour;
    ASSERT_TRUE (hour.user.isReady());
    const auto photo = writePhoto (hour.user.pictures().getChildFile ("photo.jpg"), 400, 300);
    ASSERT_TRUE (hour.startWith (photo));

    const auto panels = [&] (const ScreenMap& m)
    {
        const auto* layers = m.named ("layerContainer");
        const auto* presets = m.named ("presetImageList");
        return std::make_pair (layers != nullptr && ! layers->visibleBounds.isEmpty() && hour.window->content.contains (layers->visibleBounds.getCentre()),
                               presets != nullptr && ! presets->visibleBounds.isEmpty() && hour.window->content.contains (presets->visibleBounds.getCentre()));
    };
    const auto first = hour.run->screen();
    ASSERT_TRUE (first);
    ASSERT_EQ (panels (*first), std::make_pair (true, true));
    const auto shown = hour.user.screen().grab (hour.window->content);

    hour.user.screen().key ("Tab");
    EXPECT_TRUE (hour.run->waitForScreen ([&] (const ScreenMap& m) { return panels (m) == std::make_pair (false, false); }));
    ASSERT_TRUE (hour.run->waitUntilIdle());

    hour.user.screen().key ("Tab");
    EXPECT_TRUE (hour.run->waitForScreen ([&] (const ScreenMap& m) { return panels (m) == std::make_pair (true, true); }));
    ASSERT_TRUE (hour.run->waitUntilIdle());
    // The panels slide; once they rest, the window is as it was (but for a
    // few pixels of the soft edge where the panel's header meets the canvas,
    // which the slide's last step may leave a shade apart).
    const bool same = waitUntil ([&] { return countDifferentPixels (shown, hour.user.screen().grab (hour.window->content), 2) <= 8; }, 10s);
    EXPECT_TRUE (same) << "the window differs in " << countDifferentPixels (shown, hour.user.screen().grab (hour.window->content), 2) << " pixels";
    if (! same)
    {
        writePng (shown, ProgramUser::evidenceFolder().getChildFile ("Tab-before.png"));
        writePng (hour.user.screen().grab (hour.window->content), ProgramUser::evidenceFolder().getChildFile ("Tab-after.png"));
    }
}
} // namespace
} // namespace lumetra::e2e

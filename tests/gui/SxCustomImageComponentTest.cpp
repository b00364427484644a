// The custom image box: thumbnails, choosing, dropping, removing, and what
// each callback hears.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "platform/gui/FileDialogs.h"
#include "tests/gui/GuiWidgetTestSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/SxCustomImageComponent.h"

using namespace lumetra::test;

namespace
{
// Writes each callback down as one line of text in the order it came, so a test can compare the
// whole sequence at once, including calls that should not have come.
struct Heard : SxCustomImageComponentCallback
{
    explicit Heard (bool wants = true) : wants (wants) {}

    bool wantsImage() override { return wants; }
    // A null picture is a valid call and is noted as "none". A 400 by 100 picture from photo.png
    // reads "chosen:400x100:photo.png"; an empty file leaves nothing after the last colon.
    void imageChosen (SxImageRgbaBytes* picture, juce::File file) override
    {
        events.add ("chosen:" + (picture != nullptr ? juce::String (picture->width) + "x" + juce::String (picture->height)
                                                    : juce::String ("none"))
                    + ":" + file.getFileName());
    }
    void imageSelectionCancelled() override { events.add ("cancelled"); }
    void imageRemoved() override { events.add ("removed"); }
    void imageNotRead (juce::File file) override { events.add ("not read:" + file.getFileName()); }

    bool wants;
    juce::StringArray events;
};

// A picture of three vertical bands: red, green over the middle half, blue.
juce::Image bands (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::red);
    g.setColour (juce::Colour (0, 255, 0));
    // At a width of 100 green covers columns 25 to 74, with red left on 0 to 24 and blue on 75 to
    // 99.
    g.fillRect (w / 4, 0, w / 2, h);
    g.setColour (juce::Colours::blue);
    // The width is what remains, not a quarter, so that blue reaches the right edge when the width
    // does not divide by four.
    g.fillRect (w * 3 / 4, 0, w - w * 3 / 4, h);
    return image;
}

// Deletes the old file first, because a JUCE output stream appends to a file that exists. The
// stream closes as the function returns, so the caller can read the finished file.
juce::File writePng (const juce::File& file, const juce::Image& image)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

class CustomImageTest : public WidgetWindowTest
{
protected:
    // Puts the box into a sized panel with one callback that wants pictures; tests that need more
    // callbacks add their own after it.
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        auto* panel = new SxComponent ("panel");
        host.addAndMakeVisible (panel);
        panel->setBounds (0, 0, 300, 100);
        box = new SxCustomImageComponent ("customImage", "Custom Image");
        panel->addAndMakeVisible (box);
        box->callbacks.add (&first);
    }

    SxCustomImageComponent* box = nullptr;
    Heard first;
    TemporaryFolder folder;
};
} // namespace

TEST_F (CustomImageTest, BuildsItsRowWithThePlaceholder)
{
    EXPECT_EQ (box->getName(), "");
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (0, 0, 300, 60));
    EXPECT_EQ (box->getCaption()->getName(), "SxLabelColorPickerLabel");
    EXPECT_EQ (box->getCaption()->getText(), "Custom Image");
    EXPECT_EQ (box->getImageButton()->getBounds(), juce::Rectangle<int> (245, 10, 50, 50));
    // Comparing JUCE images asks whether both share the same pixel data, not whether the pixels
    // look alike, so the box has to show the very placeholder that the helper returns.
    EXPECT_TRUE (box->getShownPicture() == standInPicture ("box_big_drag_here"));
    EXPECT_FALSE (box->hasImage);
    EXPECT_FALSE (box->getRemoveButton()->isVisible());
    // Without a picture the remove button is not merely hidden: it has no parent at all.
    EXPECT_EQ (box->getRemoveButton()->getParentComponent(), nullptr);
}

// The expected colours are written as alpha, red, green, blue, and have to be opaque.
struct ThumbCase
{
    const char* name;
    int w, h;
    // Colours along the thumbnail's middle row at x = 2, 100, 197.
    juce::uint32 left, middle, right;
};

class Thumbnails : public CustomImageTest,
                   public ::testing::WithParamInterface<ThumbCase>
{
};

TEST_P (Thumbnails, CoverTheSquareAndCutTheOverflow)
{
    const auto& c = GetParam();
    // Built straight from the drawn bands, with no file involved, so this checks only the scaling
    // and cutting.
    SxImageRgbaBytes picture (bands (c.w, c.h));
    box->setImage (&picture);

    EXPECT_TRUE (box->hasImage);
    const auto shown = box->getShownPicture();
    // The thumbnail is kept at 200 by 200, larger than the 50 by 50 button that shows it.
    ASSERT_EQ (shown.getWidth(), 200);
    ASSERT_EQ (shown.getHeight(), 200);
    EXPECT_EQ (shown.getPixelAt (2, 100).getARGB(), c.left);
    EXPECT_EQ (shown.getPixelAt (100, 100).getARGB(), c.middle);
    EXPECT_EQ (shown.getPixelAt (197, 100).getARGB(), c.right);
    EXPECT_TRUE (first.events.isEmpty()); // tells nobody

    // Null is the way to empty the box: the flag and the placeholder both come back.
    box->setImage (nullptr);
    EXPECT_FALSE (box->hasImage);
    EXPECT_TRUE (box->getShownPicture() == standInPicture ("box_big_drag_here"));
}

// The wide picture doubles to 800 by 200 and shows columns 300 to 499, well inside the green at
// 200 to 599. The square one doubles to red up to 49, green to 149 and blue from 150, so samples
// at 2, 100 and 197 meet one band each. The tall one has the same columns and loses rows only.
INSTANTIATE_TEST_SUITE_P (
    Pictures, Thumbnails,
    ::testing::Values (
        // 400 x 100: the height fills 200, the middle 200 of 800 columns show: green only.
        ThumbCase { "wide", 400, 100, 0xff00ff00, 0xff00ff00, 0xff00ff00 },
        // Square: all three bands.
        ThumbCase { "square", 100, 100, 0xffff0000, 0xff00ff00, 0xff0000ff },
        // Tall: the width fills 200, the full bands show.
        ThumbCase { "tall", 100, 400, 0xffff0000, 0xff00ff00, 0xff0000ff }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (CustomImageTest, MasksShowAsOpaqueGrey)
{
    SxImageAlphaByte mask (50, 50);
    for (int i = 0; i < 50 * 50; ++i)
        mask.data[i] = 128;
    box->setMaskImage (&mask);
    EXPECT_TRUE (box->hasImage);
    // A mask byte of 128 is 0x80 and becomes the red, green and blue of the thumbnail, while alpha
    // is full and not the mask's value.
    EXPECT_EQ (box->getShownPicture().getPixelAt (100, 100).getARGB(), 0xff808080);
}

TEST_F (CustomImageTest, ChoosingAFileLoadsItOncePerWantingCallback)
{
    // One more callback that wants the picture and one that does not, to show that each gets its
    // own form of the notice.
    Heard second, notWanting (false);
    box->callbacks.add (&second);
    box->callbacks.add (&notWanting);

    const auto file = writePng (folder.getChildFile ("photo.png"), bands (400, 100));
    // Holds the answer for the dialog, so it has to be there before the click asks for a file.
    lumetra::platform::ScriptedFileDialogs dialogs { file };

    pump (50); // picture buttons hit-test where they were painted
    clickOn (*box->getImageButton());

    // Checked with an assert because the next lines index the first request.
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].title, "Image Selection");
    EXPECT_EQ (dialogs.requests[0].patterns, "*.jpg;*.jpeg;*.png;*.tiff;*.tif");
    EXPECT_EQ (first.events, juce::StringArray ("chosen:400x100:photo.png"));
    EXPECT_EQ (second.events, juce::StringArray ("chosen:400x100:photo.png"));
    // A callback that does not want the picture still hears which file was chosen, with null in
    // the picture's place.
    EXPECT_EQ (notWanting.events, juce::StringArray ("chosen:none:photo.png"));
    EXPECT_TRUE (box->hasImage);
    EXPECT_TRUE (box->getRemoveButton()->isVisible());
    EXPECT_EQ (box->getShownPicture().getPixelAt (100, 100).getARGB(), 0xff00ff00u);

    // Without notify the picture shows and nobody hears.
    box->setImageFile (writePng (folder.getChildFile ("square.png"), bands (100, 100)), false);
    // Red at x = 2 proves that the new picture is shown: the wide one before it was green there.
    EXPECT_EQ (box->getShownPicture().getPixelAt (2, 100).getARGB(), 0xffff0000u);
    // The counts stay at one from the click, so the second load told neither kind of callback.
    EXPECT_EQ (first.events.size(), 1);
    EXPECT_EQ (notWanting.events.size(), 1);
}

TEST_F (CustomImageTest, CancellingTellsEveryCallbackAndChangesNothing)
{
    // Does not want pictures, yet has to hear the cancel: that notice does not depend on the wish.
    Heard second (false);
    box->callbacks.add (&second);
    SxImageRgbaBytes picture (bands (100, 100));
    box->setImage (&picture);
    const auto before = box->getShownPicture();

    lumetra::platform::ScriptedFileDialogs dialogs; // answers cancel
    box->chooseImageFile();

    EXPECT_EQ (first.events, juce::StringArray ("cancelled"));
    EXPECT_EQ (second.events, juce::StringArray ("cancelled"));
    EXPECT_TRUE (box->hasImage);
    // The same shared pixels as before, so the thumbnail was left alone and not made again.
    EXPECT_TRUE (box->getShownPicture() == before);
}

TEST_F (CustomImageTest, AFileThatCannotBeReadLeavesTheBoxEmptyAndTellsThoseThatWantedIt)
{
    Heard notWanting (false);
    box->callbacks.add (&notWanting);
    // The box starts with a picture, so that the checks at the end show a failed load clearing it
    // and not merely leaving an empty box empty.
    SxImageRgbaBytes picture (bands (100, 100));
    box->setImage (&picture);

    const auto broken = folder.getChildFile ("broken.jpg");
    broken.replaceWithText ("not a picture at all");

    testing::internal::CaptureStdout();
    // Two ways to fail, both with a picture's ending: a file whose content is no picture, and one
    // that does not exist.
    box->setImageFile (broken, true);
    box->setImageFile (folder.getChildFile ("missing.png"), true);
    // The failure is told through the callbacks only; nothing may be printed.
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ (first.events, juce::StringArray ("not read:broken.jpg", "not read:missing.png"));
    // Those that do not want the picture get the usual choice notice even for an unreadable file,
    // and no word of the failure.
    EXPECT_EQ (notWanting.events, juce::StringArray ("chosen:none:broken.jpg", "chosen:none:missing.png"));
    EXPECT_FALSE (box->hasImage);
    EXPECT_FALSE (box->getRemoveButton()->isVisible());
    EXPECT_TRUE (box->getShownPicture() == standInPicture ("box_big_drag_here"));
}

TEST_F (CustomImageTest, RemovingTellsRemovedThenAnEmptyChoice)
{
    const auto file = writePng (folder.getChildFile ("photo.png"), bands (40, 40));
    // Loaded without notice, so that the list of events holds only what the removal sends.
    box->setImageFile (file, false);
    ASSERT_TRUE (box->hasImage);

    box->buttonClicked (box->getRemoveButton());
    // The order matters: first the removal, then a choice with a null picture and an empty file,
    // which is why nothing follows the last colon.
    EXPECT_EQ (first.events, juce::StringArray ("removed", "chosen:none:"));
    EXPECT_FALSE (box->hasImage);
    EXPECT_FALSE (box->getRemoveButton()->isVisible());
    EXPECT_TRUE (box->getShownPicture() == standInPicture ("box_big_drag_here"));
}

// The paths are never created, so the answer has to come from the names alone.
struct DragCase
{
    const char* name;
    std::vector<const char*> files;
    bool interested;
};

class CustomImageDrags : public CustomImageTest,
                         public ::testing::WithParamInterface<DragCase>
{
};

TEST_P (CustomImageDrags, AcceptPictureEndingsInAnyCase)
{
    juce::StringArray files;
    for (auto* f : GetParam().files)
        files.add (f);
    EXPECT_EQ (box->isInterestedInFileDrag (files), GetParam().interested);
}

// One picture ending anywhere in the list is enough, as the GIF followed by a PNG shows; an empty
// list is refused.
INSTANTIATE_TEST_SUITE_P (Names, CustomImageDrags,
                          ::testing::Values (DragCase { "tiffMixedCase", { "/p/photo.Tiff" }, true },
                                             DragCase { "jpeg", { "/p/a.JPEG" }, true },
                                             DragCase { "gif", { "/p/anim.gif" }, false },
                                             DragCase { "gifThenPng", { "/p/a.gif", "/p/b.png" }, true },
                                             DragCase { "none", {}, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (CustomImageTest, ADropLoadsTheFirstFileWhateverItsEnding)
{
    const auto png = writePng (folder.getChildFile ("second.png"), bands (40, 40));
    const auto gif = folder.getChildFile ("first.gif");
    // Creates an empty file, so the load fails on its content and not because the file is missing.
    ASSERT_TRUE (gif.create());

    // The GIF comes first although a readable PNG follows: the drop takes the first path and does
    // not go on to the next when that fails.
    box->filesDropped ({ gif.getFullPathName(), png.getFullPathName() }, 10, 10);
    // The GIF (an empty file here) cannot be read: the box stays empty and
    // says so.
    EXPECT_EQ (first.events, juce::StringArray ("not read:first.gif"));
    EXPECT_FALSE (box->hasImage);

    box->filesDropped ({ png.getFullPathName() }, 10, 10);
    // The list still holds the first failure; the new entry shows that a failed drop does not keep
    // the box from loading the next one.
    EXPECT_EQ (first.events, juce::StringArray ("not read:first.gif", "chosen:40x40:second.png"));
}

// A photo added to an open document, in the real main component on the
// desktop: the document opened with File > Get Photo, then a second photo
// through the same command, once with nothing selected (a click on the grey
// margin around the picture) and once with a sheet selected. With no
// selection the new sheet goes on top of the stack; with one it goes directly
// above the selected sheet. Either way it shows on the canvas. Photos dropped
// on the window, or handed over by second starts, come in as the add menu's
// layers do: the last one selected with its controls shown, an undo step
// each.

#include "ProductOnTheDesktop.h"

#include "app/GenericApplication.h"
#include "app/flows/LayerControlsFlow.h"
#include "app/window/MainWindowParts.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"
#include "platform/gui/FileDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using canvassession::Product;


// A photo of one flat colour, unlike the structured document photo.
juce::File writeFlatPhoto (const juce::File& file, juce::Colour colour)
{
    juce::Image image (juce::Image::RGB, 120, 90, false);
    image.clear (image.getBounds(), colour);
    juce::FileOutputStream out (file);
    SxPngImageFormat().writeImageToStream (image, out);
    return file;
}

struct PhotoOverTheDocument : ::testing::Test
{
    void settle() { desk.settle(); }

    // File > Get Photo, answered with the file; back once what it added has
    // been rendered (an added sheet's first render starts on a timer).
    void getPhoto (const juce::File& file)
    {
        lumetra::platform::ScriptedFileDialogs dialogs { file };
        juce::ApplicationCommandInfo info (commandGetPhoto);
        c.getCommandInfo (commandGetPhoto, info);
        ASSERT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0) << "Get Photo is not offered";
        c.perform (juce::ApplicationCommandTarget::InvocationInfo (commandGetPhoto));
        EXPECT_EQ (dialogs.requests.size(), 1u);
        for (int i = 0; i < 300 && c.getFlowTimers().isTimerRunning (timerFirstLayerRender); ++i)
            canvassession::pumpMessages (10);
        settle();
    }

    void click (juce::Point<int> p) { desk.clickAt (p); }

    // Files dropped on the middle of the canvas, as the window's peer
    // delivers a drop.
    void drop (const juce::StringArray& files)
    {
        juce::ComponentPeer::DragInfo info;
        info.files = files;
        info.position = desk.top().getLocalPoint (c.getCanvas(), c.getCanvas()->getLocalBounds().getCentre());
        desk.top().getPeer()->handleDragMove (info);
        desk.top().getPeer()->handleDragDrop (info);
        settle();
    }

    // The names of the layers above the photo, bottom first.
    juce::String layerNames()
    {
        juce::StringArray names;
        auto& stack = *c.getLayerManager();
        for (int i = 1; i < stack.getNumLayers(); ++i)
            names.add (stack.getLayer (i)->name);
        return names.joinIntoString (", ");
    }

    // The layer of that name; null for none.
    Layer* layerNamed (const juce::String& name)
    {
        auto& stack = *c.getLayerManager();
        for (int i = 1; i < stack.getNumLayers(); ++i)
            if (stack.getLayer (i)->name == name)
                return stack.getLayer (i);
        return nullptr;
    }

    // The layer whose controls the adjust panel shows; null for none.
    Layer* layerOfShownControls()
    {
        auto* shown = c.getObjects().windowParts().shownLayerControls;
        return shown != nullptr ? &shown->getLayer() : nullptr;
    }

    // A point of the canvas beside the picture, in window coordinates.
    juce::Point<int> greyMargin()
    {
        auto& canvas = *c.getCanvas();
        const auto picture = canvas.getImageBoundsInView();
        const int y = (int) ((picture.top + picture.bottom) / 2);
        const int x = picture.left > 20 ? (int) picture.left / 2 : (int) (picture.right + canvas.getWidth()) / 2;
        const juce::Point<int> inCanvas (x, y);
        EXPECT_FALSE (picture.contains ({ (float) inCanvas.x, (float) inCanvas.y })) << "no margin beside the picture";
        return c.getLocalPoint (&canvas, inCanvas);
    }

    SxImageRgbaBytes shownPicture()
    {
        auto* shown = c.getCanvas()->getDocumentImage();
        EXPECT_NE (shown, nullptr);
        return shown != nullptr ? SxImageRgbaBytes (*shown) : SxImageRgbaBytes();
    }

    static bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        return a.width == b.width && a.height == b.height
               && std::memcmp (a.data, b.data, (size_t) a.width * (size_t) a.height * sizeof (SxPixel)) == 0;
    }

    documenttest::Folder folder;
    RecordedAlerts alerts;
    canvassession::ProductOnTheDesktop desk;
    Product& c = desk.c;
};
} // namespace

TEST_F (PhotoOverTheDocument, WithNothingSelectedTheNewSheetGoesOnTopAndShows)
{
    getPhoto (canvassession::writePhoto (folder.file ("document.png"), 400, 300));
    ASSERT_NE (c.getPreviewImage(), nullptr);
    auto& stack = *c.getLayerManager();
    ASSERT_EQ (stack.getNumLayers(), 2);
    auto* background = stack.getLayer (1);
    ASSERT_EQ (background->name, "Background");

    click (greyMargin());
    ASSERT_EQ (stack.getSelectedLayer(), nullptr) << "the click on the margin left a layer selected";
    const auto before = shownPicture();

    getPhoto (writeFlatPhoto (folder.file ("red.png"), juce::Colours::red));
    ASSERT_EQ (stack.getNumLayers(), 3);
    EXPECT_EQ (stack.getLayer (1), background) << "the new sheet went under the background";
    auto* added = dynamic_cast<Ripify*> (stack.getLayer (2));
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (added->name, "red");
    EXPECT_FALSE (samePixels (before, shownPicture())) << "the canvas did not change";
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
}

TEST_F (PhotoOverTheDocument, WithASheetSelectedTheNewSheetGoesDirectlyAboveIt)
{
    getPhoto (canvassession::writePhoto (folder.file ("document.png"), 400, 300));
    ASSERT_NE (c.getPreviewImage(), nullptr);
    auto& stack = *c.getLayerManager();
    getPhoto (writeFlatPhoto (folder.file ("first.png"), juce::Colours::red));
    ASSERT_EQ (stack.getNumLayers(), 3);
    auto* background = stack.getLayer (1);
    auto* first = stack.getLayer (2);
    ASSERT_EQ (first->name, "first");
    // The first sheet made small in the top left corner: a sheet comes in
    // with its middle in the middle three fifths of the document, so the
    // second one shows beside it wherever it falls, under it or not.
    auto* firstSheet = dynamic_cast<Ripify*> (first);
    ASSERT_NE (firstSheet, nullptr);
    const float w = (float) c.getPreviewImage()->width, h = (float) c.getPreviewImage()->height;
    for (auto* placement : { (SxTransform*) &firstSheet->getRipItem(), (SxTransform*) &firstSheet->getBackgroundItem() })
    {
        placement->scale = { w * 0.2f, h * 0.2f };
        placement->orientation = 0.0;
        placement->center = { w * 0.1f, h * 0.1f };
        placement->update();
    }
    stack.invalidateFrom (first, false);
    c.requestRender();
    settle();

    c.selectLayerRow (background, false);
    settle();
    ASSERT_EQ (stack.getSelectedLayer(), background);
    const auto before = shownPicture();

    getPhoto (writeFlatPhoto (folder.file ("second.png"), juce::Colours::blue));
    ASSERT_EQ (stack.getNumLayers(), 4);
    EXPECT_EQ (stack.getLayer (1), background);
    EXPECT_EQ (stack.getLayer (2)->name, "second");
    EXPECT_EQ (stack.getLayer (3), first);
    EXPECT_FALSE (samePixels (before, shownPicture())) << "the canvas did not change";
}

TEST_F (PhotoOverTheDocument, AddedPhotosComeInSelectedWithAnUndoStepEach)
{
    enum class Way { oneDrop, secondStarts };
    const std::pair<const char*, Way> ways[] = { { "two photos dropped at once", Way::oneDrop },
                                                 { "a second start for each photo", Way::secondStarts } };
    const auto red = writeFlatPhoto (folder.file ("red.png"), juce::Colours::red);
    const auto blue = writeFlatPhoto (folder.file ("blue.png"), juce::Colours::blue);

    getPhoto (canvassession::writePhoto (folder.file ("document.png"), 400, 300));
    auto& stack = *c.getLayerManager();

    // Each way starts from the document as it opened (the undos of the way
    // before bring it back).
    const auto undo = juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0);
    for (const auto& [label, way] : ways)
    {
        SCOPED_TRACE (label);
        ASSERT_EQ (layerNames(), "Background");

        if (way == Way::oneDrop)
        {
            drop ({ red.getFullPathName(), blue.getFullPathName() });
        }
        else
        {
            for (auto& photo : { red, blue })
            {
                openSecondStartCommandLine (c, photo.getFullPathName());
                settle();
            }
        }

        // Each went directly above the one added before it, the last one is
        // the selected layer and the adjust panel shows its controls.
        ASSERT_EQ (stack.getNumLayers(), 4);
        EXPECT_EQ (layerNames(), "Background, red, blue");
        EXPECT_EQ (stack.getSelectedLayers().size(), 1u);
        EXPECT_EQ (stack.getSelectedLayer(), layerNamed ("blue"));
        EXPECT_EQ (layerOfShownControls(), layerNamed ("blue"));

        // Ctrl+Z takes them away one at a time.
        desk.press (undo);
        EXPECT_EQ (layerNames(), "Background, red");
        EXPECT_EQ (layerOfShownControls(), layerNamed ("red"));
        while (stack.getNumLayers() > 2 && c.getObjects().session().canUndo())
            desk.press (undo);
        EXPECT_EQ (layerNames(), "Background");
        EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
    }
}

// A FIFO dropped on the open document or handed over by a second start
// (a name a user may well give by mistake): the program never waits for
// something to be written to it, as the file reader never does.
// A look at the FIFO (opened without waiting, found not to be a file and
// closed) is no wait, so a reader seen there for a moment proves nothing.
// A program that waits either never comes back from the drop, and a
// watchdog frees it by opening the FIFO for writing after a while no sound
// drop takes, or it waits on another thread, and a reader is still there
// once everything has settled.
TEST_F (PhotoOverTheDocument, AFifoDroppedOrHandedOverIsNeverWaitedFor)
{
    getPhoto (canvassession::writePhoto (folder.file ("document.png"), 400, 300));
    const auto fifo = folder.file ("photo.jpg");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Without a reader, a writer's open that does not wait fails at once.
    const auto readerIsThere = [&]
    {
        const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        ::close (fd);
        return true;
    };

    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> freedByTheWatchdog { false };
    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> held (lock);
        if (done.wait_for (held, std::chrono::seconds (30), [&] { return finished; }))
            return;
        while (! finished)
        {
            freedByTheWatchdog = readerIsThere() || freedByTheWatchdog;
            done.wait_for (held, std::chrono::milliseconds (50), [&] { return finished; });
        }
    });

    drop ({ fifo.getFullPathName() });
    openSecondStartCommandLine (c, fifo.getFullPathName());
    settle();
    {
        std::lock_guard<std::mutex> held (lock);
        finished = true;
    }
    done.notify_all();
    watchdog.join();

    EXPECT_FALSE (freedByTheWatchdog) << "the program waited for something to be written to the FIFO";
    EXPECT_FALSE (readerIsThere()) << "the program still waits on the FIFO, or keeps it open";
}

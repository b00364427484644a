// The main component's render scheduling, preview scale, full-resolution
// render and activity windows, with a layer that sleeps while it renders.

#include "tests/gui/TestSettings.h"
#include "tests/support/TestSupport.h"
#include "app/GenericAppComponent.h"
#include "app/preview/PreviewRenderer.h"
#include "app/GenericApplication.h"
#include "app/preview/RenderThread.h"
#include "platform/CommandLine.h"
#include "app/ThreadedActivityWindow.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixel.h"
#include "core/images/SxPixelHelpers.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "widgets/SxActivityContainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// A layer that paints its colour over the picture below. Its first render
// can be held until the test lets it go.
class SleepyLayer : public Layer
{
public:
    SleepyLayer() { rerenderWhenBelowChanges = false; }

    Layer* createNewInstance() const override { return new SleepyLayer(); }
    juce::String getClassName() const override { return "Ripify"; }

    void render (LayerRenderParams& params) override
    {
        // The base call comes first because the loop below dereferences outputImage without a null
        // check and paints over what that image then holds.
        Layer::render (params);
        // The colour is read before the hold, so a change made after started has been signalled
        // misses this render. A render held with (255, 200, 0, 0) still paints that, and only the
        // next one picks up (255, 0, 0, 200).
        const auto paint = colour.load();
        // Recorded before started is signalled, so a test that has waited on started can read this
        // entry although the vector has no lock.
        renderThreads.push_back (juce::Thread::getCurrentThreadId());
        started.signal();
        // The wait is capped at five seconds, so a test that never signals release delays the
        // render thread instead of hanging it.
        if (holdRender.load())
            release.wait (5000);

        auto& out = *outputImage;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                compositePixelOver (out.getRow (y)[x], paint);
    }

    // Every composite asks each layer for its picture, rendered or kept.
    SxImageRgbaBytes* renderIfNeeded (LayerRenderParams& params) override
    {
        // Counts the calls whether or not the base goes on to render, which separates composing
        // the stack from painting this layer.
        ++composites;
        return Layer::renderIfNeeded (params);
    }

    // Atomic, like the two members below, because the test changes or reads it on its own thread
    // while the render thread may be using it.
    std::atomic<uint32_t> colour { SxPixel::makeWord (255, 200, 0, 0) };
    std::atomic<int> composites { 0 };
    std::atomic<bool> holdRender { false };
    juce::WaitableEvent started, release;
    // One entry per render, in order. It has no lock, so tests read it after waiting on started or
    // once no render is running.
    std::vector<juce::Thread::ThreadID> renderThreads;
};

class TestComponent : public GenericAppComponent
{
public:
    ~TestComponent() override { settingsFileOnDisk.deleteFile(); }

    // Constructed after the base class, so createSettings can use it only once construction is
    // over. The tests call initialise() as a separate step.
    juce::File settingsFileOnDisk { lumetra::test::temporaryHomeFile (".plist") };

protected:
    juce::PropertiesFile* createSettings() override
    {
        return lumetra::test::testSettingsAt (settingsFileOnDisk);
    }
};

SxRef<SxImageRgbaBytes> makePhoto (int width, int height)
{
    auto photo = sxMakeRef<SxImageRgbaBytes> (width, height);
    // One solid colour makes any pixel stand for the whole picture, so the tests can check a
    // single position.
    photo->fill (SxPixel::makeWord (255, 10, 200, 10));
    return photo;
}

// Runs the message loop in 10 ms slices, which lets posted completions and timers be handled while
// the test waits. A timeout returns quietly without failing the test, so callers check the
// condition again afterwards.
void pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

struct MainComponentFixture : ::testing::Test
{
    void SetUp() override
    {
        component = std::make_unique<TestComponent>();
        component->setSize (1200, 800);
        component->initialise();
        // The full picture comes first and the smaller preview second. Their different sizes let a
        // test tell which one was used.
        component->getObjects().session().setPictures (makePhoto (64, 48), makePhoto (32, 24));
        // Ownership passes to the layer manager. The fixture keeps a plain pointer, which is valid
        // only as long as the manager keeps the layer.
        layer = static_cast<SleepyLayer*> (component->getLayerManager()->appendLayer (std::make_unique<SleepyLayer>()));
    }

    void TearDown() override
    {
        // The flag is cleared before the signal: a render that has not reached the hold then skips
        // it, and one already waiting is woken. This has to precede the reset, since the layer
        // belongs to the component.
        layer->holdRender = false;
        layer->release.signal();
        component.reset();
    }

    uint32_t composedPixel() const
    {
        auto* composed = component->getObjects().composedPreview();
        // Zero stands for no composed picture and cannot be mistaken for the colours the tests
        // expect, which are all non-zero.
        return composed != nullptr ? composed->getRow (0)[0].toWord() : 0u;
    }

    std::unique_ptr<TestComponent> component;
    SleepyLayer* layer = nullptr;
};

TEST_F (MainComponentFixture, ARequestDuringARenderIsDroppedAndTheCatchUpShowsIt)
{
    layer->holdRender = true;
    component->requestRender();
    // Checked without running the message loop, so the request itself must have started the render
    // before returning.
    ASSERT_TRUE (component->getObjects().previewRenderer().isRenderRunning());
    auto* thread = component->getObjects().previewRenderer().getRenderThread();
    EXPECT_TRUE (component->isBusy());
    ASSERT_NE (component->getObjects().activity().getIndicator(), nullptr);
    // Passing false asks whether the indicator is modal at all, not whether it is the foremost
    // modal component.
    EXPECT_TRUE (component->getObjects().activity().getIndicator()->isCurrentlyModal (false));
    ASSERT_TRUE (layer->started.wait (5000));

    // The second change, while the first render is held.
    layer->colour = SxPixel::makeWord (255, 0, 0, 200);
    // Cleared before the release because the catch-up renders on the message thread. With the flag
    // still set, that render would stop in the five-second wait and block the test.
    layer->holdRender = false;
    component->getLayerManager()->invalidateFrom (layer, true);
    EXPECT_EQ (component->getObjects().previewRenderer().getRenderThread(), thread); // dropped: no second thread

    layer->release.signal();
    pumpUntil ([this] { return ! component->getObjects().previewRenderer().isRenderRunning(); });
    EXPECT_FALSE (component->getObjects().previewRenderer().isRenderRunning());
    EXPECT_FALSE (component->isBusy());
    EXPECT_EQ (component->getObjects().activity().getIndicator(), nullptr);

    // One render on the thread, the catch-up on the message thread.
    ASSERT_EQ (layer->renderThreads.size(), 2u);
    EXPECT_NE (layer->renderThreads[0], layer->renderThreads[1]);
    // The first render had already taken the old colour, so the new one can only have come from
    // the catch-up.
    EXPECT_EQ (composedPixel(), SxPixel::makeWord (255, 0, 0, 200));
    // Compares pointers: the canvas must show the composed picture itself, not an equal copy.
    EXPECT_EQ (component->getCanvas()->getDocumentImage(), component->getObjects().composedPreview());
}

TEST_F (MainComponentFixture, TheFinishedPictureIsShownWithoutComposingAgain)
{
    // Composites made during set-up would otherwise be counted, and the test needs exactly the one
    // caused by its request.
    layer->composites = 0;
    component->requestRender();
    ASSERT_TRUE (component->getObjects().previewRenderer().isRenderRunning());
    pumpUntil ([this] { return ! component->getObjects().previewRenderer().isRenderRunning(); });
    ASSERT_FALSE (component->getObjects().previewRenderer().isRenderRunning());

    // One composite, on the render thread; its picture is the one shown.
    EXPECT_EQ (layer->composites.load(), 1);
    ASSERT_EQ (layer->renderThreads.size(), 1u);
    EXPECT_NE (layer->renderThreads[0], juce::Thread::getCurrentThreadId());
    ASSERT_NE (component->getObjects().composedPreview(), nullptr);
    // With this layer on top, its output is the final picture, so the same pointer shows that
    // nothing was composed or copied afterwards.
    EXPECT_EQ (component->getObjects().composedPreview(), layer->getOutputImage());
    EXPECT_EQ (component->getCanvas()->getDocumentImage(), component->getObjects().composedPreview());
    EXPECT_EQ (composedPixel(), SxPixel::makeWord (255, 200, 0, 0));
}

TEST_F (MainComponentFixture, SuppressedPreviewsAndRectRendersDuringARenderDoNothing)
{
    component->suppressPreviewRender = true;
    component->requestRender();
    EXPECT_FALSE (component->getObjects().previewRenderer().isRenderRunning());
    // An empty list rules out a render on the message thread as well as one on a render thread.
    EXPECT_TRUE (layer->renderThreads.empty());

    component->suppressPreviewRender = false;
    layer->holdRender = true;
    component->requestRender();
    ASSERT_TRUE (layer->started.wait (5000));
    component->renderRect ({ 0.0f, 0.0f, 4.0f, 4.0f }, false);
    // Still one entry, the held render's own: the rectangle request did not make the layer render
    // on this thread.
    EXPECT_EQ (layer->renderThreads.size(), 1u);
    layer->holdRender = false;
    layer->release.signal();
    pumpUntil ([this] { return ! component->getObjects().previewRenderer().isRenderRunning(); });
}

TEST_F (MainComponentFixture, TheCompletionIsSafeWhenTheComponentHasGone)
{
    layer->holdRender = true;
    component->requestRender();
    ASSERT_TRUE (layer->started.wait (5000));
    layer->release.signal();

    // The render finishes and posts its message; the component goes first.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    // The message loop has not run since the release, so a completion posted by the render is
    // still queued here. Destroying the component first means the dispatch below delivers it with
    // its target gone.
    layer->holdRender = false;
    component.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    // There is no value to compare; getting through the dispatch without a crash is the result.
    SUCCEED();

    // TearDown dereferences layer, which went with the old component, so both need live
    // replacements.
    component = std::make_unique<TestComponent>(); // for TearDown
    component->initialise();
    layer = static_cast<SleepyLayer*> (component->getLayerManager()->appendLayer (std::make_unique<SleepyLayer>()));
}

TEST (PreviewScale, FollowsThePhotoLayersPicture)
{
    TestComponent component;
    component.initialise();
    EXPECT_EQ (component.getPreviewScale(), 1.0f); // no photo yet

    component.getObjects().session().setPictures (makePhoto (3000, 2000), makePhoto (1101, 734));
    // The expected value is 1101 / 1024, taken from the preview's longer side and not from the
    // 3000 pixels of the original.
    EXPECT_FLOAT_EQ (component.getPreviewScale(), 1.0751953125f);

    auto* photoLayer = static_cast<StaticImageLayer*> (component.getLayerManager()->getLayer (0));
    // Only the layer's picture changes while the session keeps both of its own. The scale moves to
    // 3000 / 1024 = 2.9296875, so it follows the layer.
    photoLayer->setPhoto (SxRef<SxImageRgbaBytes>::retain (component.getOriginalImage()));
    EXPECT_FLOAT_EQ (component.getPreviewScale(), 2.9296875f);
    photoLayer->setPhoto (SxRef<SxImageRgbaBytes>::retain (component.getPreviewImage()));
}

TEST (FullResolution, WithOnlyThePhotoLayerItRendersThePhoto)
{
    TestComponent component;
    component.setSize (1200, 800);
    component.initialise();
    EXPECT_EQ (component.renderFullResolution(), nullptr); // no photo: nothing

    component.getObjects().session().setPictures (makePhoto (64, 48), makePhoto (32, 24));
    component.showImage (component.getPreviewImage());

    const auto result = component.renderFullResolution();
    ASSERT_NE (result, nullptr);
    // 64 by 48 is the size of the original; a render of the preview would give 32 by 24.
    EXPECT_EQ (result->width, 64);
    EXPECT_EQ (result->height, 48);
    EXPECT_EQ (result->getRow (10)[10].toWord(), SxPixel::makeWord (255, 10, 200, 10));

    // Afterwards the photo layer holds the preview again and the canvas shows it.
    auto* photoLayer = static_cast<StaticImageLayer*> (component.getLayerManager()->getLayer (0));
    EXPECT_EQ (photoLayer->getPhoto(), component.getPreviewImage());
    EXPECT_FALSE (component.isBusy());
    EXPECT_FALSE (component.getCanvas()->toolDrawingSuppressed);
    EXPECT_EQ (component.getCanvas()->getImageSize(), SxFloatPoint (32.0f, 24.0f));
}

//==============================================================================
// Activity windows

class ScriptedJob : public ThreadedActivityWindow
{
public:
    // The body receives the job itself, so a lambda can set the status text and read the flags
    // from inside run().
    ScriptedJob (std::function<void (ScriptedJob&)> body) : ThreadedActivityWindow ("Working...", 10000), job (std::move (body)) {}
    void run() override { job (*this); }
    std::function<void (ScriptedJob&)> job;
    std::atomic<int> ticks { 0 };
    // Set by the timer callback and polled by the job's own thread, hence atomic.
    std::atomic<bool> stepTwoShown { false };
    void timerCallback() override
    {
        // The base tick runs first, so any text it puts on the label is already visible to the
        // check below.
        ThreadedActivityWindow::timerCallback();
        ++ticks;
        if (getContainer()->getTitleLabel().getText() == "Step 2")
            stepTwoShown = true;
    }
};

TEST (ActivityWindow, AShortJobEndsTheModalLoopAndAStatusReachesTheScreen)
{
    TestComponent component;
    component.setSize (1200, 800);
    component.initialise();

    // The render indicator goes when a window opens.
    component.showActivityIndicator ("Rendering...", true, true);
    ASSERT_NE (component.getObjects().activity().getIndicator(), nullptr);

    {
        ScriptedJob shortJob ([] (ScriptedJob&) {});
        // Constructing the job is enough to remove the indicator; runThread has not been called
        // yet.
        EXPECT_EQ (component.getObjects().activity().getIndicator(), nullptr);
        EXPECT_EQ (shortJob.getContainer()->getParentComponent(), component.getCanvas());
        EXPECT_TRUE (shortJob.getContainer()->isCurrentlyModal (false));
        EXPECT_EQ (shortJob.getContainer()->getTitleLabel().getText(), "Working...");

        // Blocks until the job is over, and returns true for a body that ends by itself.
        EXPECT_TRUE (shortJob.runThread());
        // It stayed up until a timer tick found the job done.
        EXPECT_GE (shortJob.ticks.load(), 1);
        EXPECT_FALSE (shortJob.getContainer()->isCurrentlyModal (false));
        EXPECT_FALSE (shortJob.getContainer()->isVisible());
    }

    {
        ScriptedJob statusJob ([] (ScriptedJob& self)
        {
            // Called on the job's thread, while the label is inspected in the timer callback. The
            // loop after it keeps the job alive for up to 500 x 10 ms, so a status that never
            // shows fails the later check instead of hanging.
            self.setJobStatusText ("Step 2");
            // Until the window has shown it (or the test has waited long enough).
            for (int i = 0; i < 500 && ! self.stepTwoShown; ++i)
                juce::Thread::sleep (10);
        });
        EXPECT_TRUE (statusJob.runThread());
        EXPECT_TRUE (statusJob.stepTwoShown.load());
    }
}

TEST (ActivityIndicator, CreatedHiddenThenShownAndTitled)
{
    TestComponent component;
    component.setSize (1200, 800);
    component.initialise();

    component.showActivityIndicator ("Loading Preset", true, false);
    auto* overlay = component.getObjects().activity().getIndicator();
    ASSERT_NE (overlay, nullptr);
    // The last argument was false: the overlay exists and can be fetched, but has not been placed
    // on the canvas.
    EXPECT_EQ (overlay->getParentComponent(), nullptr);

    component.showActivityIndicator ("Loading Preset", true, true);
    // The second call reuses the overlay made by the first and only now gives it a parent.
    EXPECT_EQ (component.getObjects().activity().getIndicator(), overlay);
    EXPECT_EQ (overlay->getParentComponent(), component.getCanvas());
    EXPECT_EQ (overlay->getTitleLabel().getText(), "Loading Preset");
    EXPECT_EQ (overlay->getBounds().getCentre(), component.getCanvas()->getLocalBounds().getCentre());

    component.hideActivityIndicator();
    EXPECT_EQ (component.getObjects().activity().getIndicator(), nullptr);
}

TEST (HostDetection, HostTextsChooseTheKind)
{
    struct Case { const char* text; int kind; };
    // The order of matching matters. The fourth text contains two host names and must give 4, not
    // the 2 of the first text, and a bare "Photo" gives 10 although it also begins the longer
    // name. The last text shows that case is ignored, and unknown or empty text gives 0.
    const Case cases[] = {
        { "/opt/Adobe/Photoshop 2024/Photoshop.exe", 2 },
        { "C:\\Program Files\\Affinity\\Photo\\Photo.exe", 10 },
        { "/usr/bin/Photo", 10 },
        { "/usr/lib/Lightroom/Photoshop-bridge", 4 },
        { "C:\\Corel\\PaintShop Pro\\Corel PaintShop Pro.exe", 9 },
        { "/usr/bin/bash", 0 },
        { "", 0 },
        { "photoshop ", 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (detectHostKind (c.text), c.kind);
    }

    TestComponent component;
    component.detectHost ("photoshop ");
    EXPECT_EQ (component.hostText, "photoshop ");
    EXPECT_TRUE (component.isHost (2));
    // isHost is not a plain comparison: a host of kind 2 answers to 1 as well, but not to 7.
    EXPECT_TRUE (component.isHost (1));
    EXPECT_FALSE (component.isHost (7));
}
} // namespace

namespace
{
struct CountingTool : SxTool
{
    CountingTool() : SxTool ("countingTool") {}
};

TEST (ToolActivation, TheToolsButtonSelectsItAndASecondClickSelectsNone)
{
    TestComponent component;
    component.setSize (1200, 800);
    component.initialise();
    auto* canvas = component.getCanvas();

    // Declared after the component, so they are destroyed before it. The last click leaves the
    // canvas with no current tool and therefore no pointer to either.
    CountingTool first, second;
    first.buttonClicked (&first);
    EXPECT_TRUE (first.isSelected());
    EXPECT_EQ (canvas->currentTool, &first);
    // The test never hands the tool a canvas; the click has to find it and store it.
    EXPECT_EQ (first.canvas, canvas);

    second.buttonClicked (&second);
    EXPECT_FALSE (first.isSelected());
    EXPECT_TRUE (second.isSelected());
    EXPECT_EQ (canvas->currentTool, &second);

    second.buttonClicked (&second);
    EXPECT_FALSE (second.isSelected());
    EXPECT_EQ (canvas->currentTool, nullptr);
    EXPECT_EQ (canvas->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
} // namespace

namespace
{
class OpeningComponent : public TestComponent
{
public:
    // Records the call instead of opening anything. Each call adds one string, names first and
    // refusals after " / ", so the size of opened is the number of calls.
    void openNamedFiles (const juce::StringArray& paths, const juce::StringArray& refused) override
    {
        juce::StringArray names;
        // Only file names are kept, so the expected texts do not depend on where the temporary
        // folder lies.
        for (const auto& path : paths)
            names.add (juce::File (path).getFileName());
        opened.add (names.joinIntoString (", ") + (refused.isEmpty() ? juce::String() : " / " + refused.joinIntoString (", ")));
    }
    juce::StringArray opened;
};

// What a start and a second start name is opened as one lot, name by name
// as the arguments gave them (the command line the program rebuilds from
// them); the render-only form and the plug-in's start open nothing.
TEST (CommandLines, StartAndSecondStartOpenWhatTheyName)
{
    // createTempFile only picks an unused name; the next call makes a folder of it.
    auto folder = juce::File::createTempFile ("cmdline");
    folder.createDirectory();
    const auto photo = folder.getChildFile ("my photo.jpg");
    // The photo is the only file written. The project and the output are just paths, so nothing
    // here relies on their existence.
    photo.replaceWithText ("x");
    const auto project = folder.getChildFile ("work.QRP");
    const auto out = folder.getChildFile ("out.png");
    const auto line = [] (std::vector<std::string> arguments) { return lumetra::platform::buildCommandLine (arguments); };

    {
        OpeningComponent c;
        // The two paths are joined by a comma and not quoted, so the blank in "my photo.jpg" must
        // survive the split.
        applyStartCommandLine (c, "-r " + photo.getFullPathName() + "," + out.getFullPathName());
        EXPECT_TRUE (c.renderOnly);
        EXPECT_EQ (c.renderInputPath, photo.getFullPathName());
        EXPECT_EQ (c.renderOutputPath, out.getFullPathName());
        EXPECT_TRUE (c.opened.isEmpty());
    }
    {
        OpeningComponent c;
        applyStartCommandLine (c, "-r " + folder.getChildFile ("missing.jpg").getFullPathName() + "," + out.getFullPathName());
        // An input that does not exist leaves the render-only form unset.
        EXPECT_FALSE (c.renderOnly);
        applyStartCommandLine (c, "photoshop ");
        applyStartCommandLine (c, "");
        EXPECT_TRUE (c.opened.isEmpty());
    }

    struct Case
    {
        std::vector<std::string> arguments;
        // Compared as a prefix, because a refusal goes on with the full path of the temporary
        // folder.
        const char* opened;
    };
    const auto path = [&] (const char* name) { return folder.getChildFile (name).getFullPathName().toStdString(); };
    const auto nowhere = folder.getChildFile ("nowhere").getFullPathName().toStdString();
    const Case cases[] = {
        { { path ("my photo.jpg") }, "my photo.jpg" },
        // A name that is not there goes on to be told as one that does not
        // open; one in a folder that is not there is told as not found.
        { { path ("nothing.jpg") }, "nothing.jpg" },
        { { path ("my photo.jpg"), path ("work.QRP"), path ("nothing.jpg") }, "my photo.jpg, work.QRP, nothing.jpg" },
        { { nowhere + "/a.jpg", path ("my photo.jpg") }, "my photo.jpg / cannot open " },
        // Quotes and blanks of a name are its own.
        { { path ("say \"cheese\".jpg") }, "say \"cheese\".jpg" },
        { { path (" a.jpg") }, " a.jpg" },
    };
    for (const auto& c : cases)
        for (const bool second : { false, true })
        {
            OpeningComponent component;
            if (second)
                openSecondStartCommandLine (component, line (c.arguments));
            else
                applyStartCommandLine (component, line (c.arguments));
            // One call for the whole lot, even with three names. It also stops the test before
            // opened[0] is read from an empty list.
            ASSERT_EQ (component.opened.size(), 1) << line (c.arguments);
            EXPECT_TRUE (component.opened[0].startsWith (c.opened)) << component.opened[0];
        }
    {
        // A folder the system does not find is said with the name as given.
        OpeningComponent c;
        applyStartCommandLine (c, line ({ nowhere + "/a.jpg" }));
        // No path was accepted, so the recorded text begins directly with the separator. This case
        // checks the whole message where the table checks only its start.
        EXPECT_EQ (c.opened, juce::StringArray (" / cannot open " + juce::String (nowhere) + "/a.jpg: not found"));
    }
    folder.deleteRecursively();
}
} // namespace

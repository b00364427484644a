// The preview renderer on its own: a layer stack, a layer whose render can be
// held, and an owner that records what it is asked to do.

#include "app/preview/PreviewRenderer.h"
#include "app/preview/PreviewRequests.h"
#include "app/preview/RenderThread.h"

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixel.h"
#include "core/images/SxPixelHelpers.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>

namespace
{
// Paints its colour over the picture below. While held, its render waits
// until it is let go or its render is told to stop.
class HeldLayer : public Layer
{
public:
    HeldLayer() { rerenderWhenBelowChanges = false; }

    Layer* createNewInstance() const override { return new HeldLayer(); }
    juce::String getClassName() const override { return "PreviewRendererTestLayer"; }

    void render (LayerRenderParams& params) override
    {
        Layer::render (params);
        renderedOn = juce::Thread::getCurrentThreadId();
        ++renders;
        if (failingRenders.load() > 0)
        {
            --failingRenders;
            throw std::bad_alloc();
        }
        started.signal();
        while (held.load() && ! params.isCancelled())
            juce::Thread::sleep (1);
        if (params.isCancelled())
            return;

        const auto paint = colour.load();
        auto& out = *outputImage;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                compositePixelOver (out.getRow (y)[x], paint);
    }

    // Every composite asks each layer for its picture, rendered or kept.
    SxImageRgbaBytes* renderIfNeeded (LayerRenderParams& params) override
    {
        ++composites;
        composedOn = juce::Thread::getCurrentThreadId();
        return Layer::renderIfNeeded (params);
    }

    std::atomic<uint32_t> colour { SxPixel::makeWord (255, 200, 0, 0) };
    std::atomic<int> renders { 0 }, composites { 0 };
    // How many renders to come find no memory for their working pictures.
    std::atomic<int> failingRenders { 0 };
    std::atomic<juce::Thread::ThreadID> composedOn { nullptr };
    std::atomic<bool> held { false };
    std::atomic<juce::Thread::ThreadID> renderedOn { nullptr };
    juce::WaitableEvent started;
};

// Records the renderer's calls in order, as its owner and its window's
// activity.
struct RecordingOwner : PreviewRendererOwner, PreviewRenderActivity
{
    const SxImageRgbaBytes* getPreviewPicture() override { return preview.get(); }
    CompositeRequest previewRequest() override { return CompositeRequest().withScale (0.5f); }
    void renderStarting (bool showOverlay) override { events.add (showOverlay ? "start overlay" : "start quiet"); }
    void renderEnded() override { events.add ("ended"); }
    void showComposedPreview (SxImageRgbaBytes* composed, const SxFloatRect* region) override
    {
        shown = composed;
        shownRegion = region != nullptr ? *region : kSxEmptyRect;
        events.add (region != nullptr ? "shown region" : "shown");
    }
    void previewRenderFinished() override { events.add ("finished"); }
    void previewRenderOutOfMemory() override { events.add ("out of memory"); }
    void renderStoppedByEditAgain() override
    {
        events.add ("again");
        if (renderer != nullptr)
            renderer->requestRender (true, nullptr);
    }

    SxRef<SxImageRgbaBytes> preview;
    PreviewRenderer* renderer = nullptr;
    juce::StringArray events;
    SxImageRgbaBytes* shown = nullptr;
    SxFloatRect shownRegion = kSxEmptyRect;
};

void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

struct PreviewRendererTest : ::testing::Test
{
    void SetUp() override
    {
        owner.preview = sxMakeRef<SxImageRgbaBytes> (32, 24);
        owner.preview->fill (SxPixel::makeWord (255, 10, 200, 10));
        auto photo = std::make_unique<StaticImageLayer>();
        photo->setPhoto (owner.preview);
        stack.appendLayer (std::move (photo));
        layer = static_cast<HeldLayer*> (stack.appendLayer (std::make_unique<HeldLayer>()));
        renderer = std::make_unique<PreviewRenderer> (owner, owner);
        renderer->setStack (&stack);
        owner.renderer = renderer.get();
    }

    void TearDown() override
    {
        layer->held = false;
        RenderThread::beforeComposeForTests = nullptr;
        renderer.reset();
        pump (5); // a completion still queued finds no renderer
    }

    void settle()
    {
        for (int i = 0; i < 1000 && renderer->isRenderRunning(); ++i)
            pump (5);
        ASSERT_FALSE (renderer->isRenderRunning()) << "the render did not end";
    }

    // A render runs and the layer is inside it.
    void startHeldRender()
    {
        layer->held = true;
        layer->started.reset();
        layer->invalidate();
        renderer->requestRender (true, nullptr);
        ASSERT_TRUE (renderer->isRenderRunning());
        ASSERT_TRUE (layer->started.wait (5000));
    }

    static uint32_t pixel (const SxImageRgbaBytes* picture) { return picture != nullptr ? picture->getRow (0)[0].toWord() : 0u; }

    RecordingOwner owner;
    LayerManager stack;
    HeldLayer* layer = nullptr;
    std::unique_ptr<PreviewRenderer> renderer;
};

TEST_F (PreviewRendererTest, ARequestRendersOnItsThreadAndHandsThePictureOver)
{
    renderer->requestRender (false, nullptr);
    ASSERT_TRUE (renderer->isRenderRunning());
    settle();

    // One composite, on the render thread; its picture is the one shown.
    EXPECT_EQ (layer->composites.load(), 1);
    EXPECT_EQ (layer->renders.load(), 1);
    EXPECT_NE (layer->renderedOn.load(), juce::Thread::getCurrentThreadId());
    ASSERT_NE (owner.shown, nullptr);
    EXPECT_EQ (owner.shown, stack.getComposedPicture());
    EXPECT_EQ (pixel (owner.shown), SxPixel::makeWord (255, 200, 0, 0));
    EXPECT_EQ (owner.events, juce::StringArray ({ "start quiet", "shown", "ended", "finished" }));
    EXPECT_EQ (layer->getRenderParams().scale, 0.5f); // the owner's request
}

TEST_F (PreviewRendererTest, ARequestDuringARenderIsDroppedAndTheCompletionCatchesUp)
{
    startHeldRender();
    ASSERT_FALSE (HasFatalFailure());
    auto* thread = renderer->getRenderThread();

    layer->colour = SxPixel::makeWord (255, 0, 0, 200);
    layer->invalidate();
    renderer->requestRender (true, nullptr);
    EXPECT_EQ (renderer->getRenderThread(), thread); // dropped: no second thread

    layer->held = false;
    settle();
    // The thread's render, then the catch-up on the message thread.
    EXPECT_EQ (layer->renders.load(), 2);
    EXPECT_EQ (layer->renderedOn.load(), juce::Thread::getCurrentThreadId());
    EXPECT_EQ (pixel (owner.shown), SxPixel::makeWord (255, 0, 0, 200));
    EXPECT_EQ (owner.events, juce::StringArray ({ "start overlay", "shown", "ended", "finished" }));
}

TEST_F (PreviewRendererTest, StopBeforeEditWaitsForTheRenderAndAsksForItAgain)
{
    startHeldRender();
    ASSERT_FALSE (HasFatalFailure());

    renderer->stopRenderBeforeEdit();
    // The thread has ended: nothing reads the stack any more.
    EXPECT_FALSE (renderer->isRenderRunning());
    EXPECT_EQ (renderer->getRendersStoppedByEdits(), 1);
    EXPECT_EQ (owner.shown, nullptr); // the stopped picture is never shown
    EXPECT_EQ (owner.events, juce::StringArray ({ "start overlay", "ended" }));

    // Nothing asked for a render meanwhile: the stopped one is asked for again.
    layer->held = false;
    pump (20);
    settle();
    EXPECT_EQ (owner.events, juce::StringArray ({ "start overlay", "ended", "again", "start overlay", "shown", "ended", "finished" }));
    EXPECT_EQ (pixel (owner.shown), SxPixel::makeWord (255, 200, 0, 0));
    EXPECT_FALSE (layer->needsRender());
}

TEST_F (PreviewRendererTest, AnEditThatAsksForItsOwnRenderIsNotAskedAgain)
{
    startHeldRender();
    ASSERT_FALSE (HasFatalFailure());

    renderer->stopRenderBeforeEdit();
    layer->held = false;
    renderer->requestRender (true, nullptr); // the edit's own request
    settle();
    pump (20);
    EXPECT_FALSE (owner.events.contains ("again"));
    EXPECT_FALSE (renderer->isRenderRunning());
}

TEST_F (PreviewRendererTest, TheCompletionOfAStoppedRenderDoesNotEndTheNextOne)
{
    // Stopped in the middle of its composite, the first render still posts
    // its completion.
    startHeldRender();
    ASSERT_FALSE (HasFatalFailure());
    renderer->stopRunningRender();
    EXPECT_FALSE (renderer->isRenderRunning());

    // The next render is held before it reads anything.
    std::atomic<bool> release { false };
    RenderThread::beforeComposeForTests = [&] (RenderThread& thread)
    {
        while (! release && ! thread.threadShouldExit())
            thread.wait (1);
    };
    renderer->requestRender (true, nullptr);
    auto* second = renderer->getRenderThread();
    ASSERT_NE (second, nullptr);
    pump (50); // the first render's completion arrives
    EXPECT_TRUE (renderer->isRenderRunning());
    EXPECT_EQ (renderer->getRenderThread(), second);
    EXPECT_FALSE (owner.events.contains ("shown"));

    layer->held = false;
    release = true;
    settle();
    EXPECT_EQ (owner.events, juce::StringArray ({ "start overlay", "ended", "start overlay", "shown", "ended", "finished" }));
    EXPECT_EQ (owner.shown, stack.getComposedPicture());
}

TEST_F (PreviewRendererTest, APartialRenderIsComposedWholeBeforeItIsShown)
{
    // The area asked for is clipped to the preview.
    const SxFloatRect region (-5.0f, -5.0f, 10.0f, 10.0f);
    layer->held = true;
    renderer->requestRender (true, &region);
    ASSERT_TRUE (renderer->isRenderRunning());
    EXPECT_EQ (renderer->getRenderThread()->getArea(), SxFloatRect (0.0f, 0.0f, 10.0f, 10.0f));
    layer->held = false;
    settle();
    EXPECT_EQ (owner.events, juce::StringArray ({ "start overlay", "shown", "ended", "finished" }));
    // The thread's composite, then the whole one on the message thread.
    EXPECT_EQ (layer->composites.load(), 2);
    EXPECT_EQ (layer->composedOn.load(), juce::Thread::getCurrentThreadId());
    ASSERT_NE (owner.shown, nullptr);
    EXPECT_EQ (pixel (owner.shown), SxPixel::makeWord (255, 200, 0, 0));
    EXPECT_EQ (owner.shown->getRow (20)[30].toWord(), SxPixel::makeWord (255, 200, 0, 0));
}

// A render the memory cannot hold ends as a stopped one does: nothing new is
// shown, the owner is told, and the layer is rendered again by the next
// render. The failed allocation used to end the program from the render
// thread.
TEST_F (PreviewRendererTest, ARenderThatRunsOutOfMemoryShowsNothingTellsTheOwnerAndRendersAgainLater)
{
    layer->failingRenders = 1;
    renderer->requestRender (false, nullptr);
    settle();
    EXPECT_EQ (owner.shown, nullptr);
    EXPECT_EQ (owner.events, juce::StringArray ({ "start quiet", "ended", "out of memory", "finished" }));
    EXPECT_TRUE (layer->needsRender());

    // A rectangle composed at once on the message thread, the same.
    owner.events.clear();
    layer->failingRenders = 1;
    renderer->renderRect ({ 0.0f, 0.0f, 4.0f, 4.0f }, false);
    EXPECT_EQ (owner.events, juce::StringArray ({ "out of memory" }));
    EXPECT_EQ (owner.shown, nullptr);

    owner.events.clear();
    renderer->requestRender (false, nullptr);
    settle();
    EXPECT_EQ (owner.events, juce::StringArray ({ "start quiet", "shown", "ended", "finished" }));
    EXPECT_EQ (pixel (owner.shown), SxPixel::makeWord (255, 200, 0, 0));
    EXPECT_EQ (layer->renders.load(), 3);
}

TEST_F (PreviewRendererTest, ARectangleIsComposedAtOnceUnlessARenderRuns)
{
    const SxFloatRect region (2.0f, 2.0f, 8.0f, 8.0f);
    renderer->renderRect (region, true);
    EXPECT_EQ (layer->renders.load(), 1);
    EXPECT_EQ (layer->renderedOn.load(), juce::Thread::getCurrentThreadId());
    EXPECT_TRUE (layer->getRenderParams().editingOverlay);
    EXPECT_EQ (owner.events, juce::StringArray ({ "shown region" }));
    EXPECT_EQ (owner.shownRegion, region);

    // While the full-resolution render or a preview render runs: nothing.
    layer->invalidate();
    renderer->setFullResolutionRenderRunning (true);
    renderer->renderRect (region, false);
    renderer->requestRender (true, nullptr);
    EXPECT_FALSE (renderer->isRenderRunning());
    renderer->setFullResolutionRenderRunning (false);

    startHeldRender();
    ASSERT_FALSE (HasFatalFailure());
    renderer->renderRect (region, false);
    EXPECT_EQ (layer->renders.load(), 2);
    layer->held = false;
    settle();
    EXPECT_EQ (owner.events, juce::StringArray ({ "shown region", "start overlay", "shown", "ended", "finished" }));
}

TEST_F (PreviewRendererTest, NothingRendersWithoutAPreviewOrAStack)
{
    auto preview = owner.preview;
    owner.preview = nullptr;
    renderer->requestRender (true, nullptr);
    EXPECT_FALSE (renderer->isRenderRunning());
    owner.preview = preview;

    renderer->setStack (nullptr);
    renderer->requestRender (true, nullptr);
    renderer->renderRect ({ 0.0f, 0.0f, 4.0f, 4.0f }, false);
    renderer->showRenderedPreview (nullptr);
    EXPECT_FALSE (renderer->isRenderRunning());
    EXPECT_TRUE (owner.events.isEmpty());
    EXPECT_EQ (layer->renders.load(), 0);
}

TEST_F (PreviewRendererTest, TheCompletionIsSafeWhenTheRendererHasGone)
{
    startHeldRender();
    ASSERT_FALSE (HasFatalFailure());
    layer->held = false;
    // The render finishes and posts its message; the renderer goes first.
    ASSERT_TRUE (renderer->getRenderThread()->waitForThreadToExit (5000));
    renderer.reset();
    pump (50);
    EXPECT_EQ (owner.events, juce::StringArray ({ "start overlay" }));
}

// The stack's listener in the main window: the requests reach the renderer
// without the window, which hears only what stays its own.
struct WindowStandIn : LayerManagerCallback
{
    void renderRequested (bool, const SxFloatRect*) override { ADD_FAILURE() << "a render request entered the window"; }
    void autoRenderRequested (bool, const SxFloatRect*) override { events.add ("auto"); }
    void activateDefaultTool() override { events.add ("default tool"); }
    void layersAboutToChange() override { ADD_FAILURE() << "an edit of the stack entered the window"; }
    juce::StringArray events;
};

struct PreviewRequestsTest : PreviewRendererTest
{
    void SetUp() override
    {
        PreviewRendererTest::SetUp();
        requests = std::make_unique<lumetra::app::PreviewRequests> (window, *renderer, suppressed,
                                                                    [this] { ++presetLoadsCancelled; });
        stack.setListener (requests.get());
    }
    void TearDown() override
    {
        stack.setListener (nullptr);
        PreviewRendererTest::TearDown();
    }

    WindowStandIn window;
    bool suppressed = false;
    int presetLoadsCancelled = 0;
    std::unique_ptr<lumetra::app::PreviewRequests> requests;
};

TEST_F (PreviewRequestsTest, ALayersRequestRendersWithoutTheWindow)
{
    layer->requestRender (nullptr);
    EXPECT_EQ (presetLoadsCancelled, 1);
    ASSERT_TRUE (renderer->isRenderRunning());
    settle();
    EXPECT_EQ (owner.events, juce::StringArray ({ "start overlay", "shown", "ended", "finished" }));
    EXPECT_TRUE (window.events.isEmpty());
}

TEST_F (PreviewRequestsTest, AQuietRequestHidesTheOverlayOnceAndSuppressedOnesRenderNothing)
{
    requests->quietNextRequest();
    requests->renderRequested (true, nullptr);
    settle();
    requests->renderRequested (true, nullptr);
    settle();
    EXPECT_EQ (owner.events, juce::StringArray ({ "start quiet", "shown", "ended", "finished", //
                                                  "start overlay", "shown", "ended", "finished" }));

    owner.events.clear();
    suppressed = true;
    layer->requestRender (nullptr);
    EXPECT_FALSE (renderer->isRenderRunning());
    EXPECT_TRUE (owner.events.isEmpty());
    EXPECT_EQ (presetLoadsCancelled, 3) << "every request cancels a waiting preset load";
}

TEST_F (PreviewRequestsTest, AnEditOfTheStackStopsTheRenderAndTheRestGoesToTheWindow)
{
    startHeldRender();
    requests->layersAboutToChange();
    EXPECT_FALSE (renderer->isRenderRunning());
    EXPECT_EQ (renderer->getRendersStoppedByEdits(), 1);

    requests->autoRenderRequested (true, nullptr);
    requests->activateDefaultTool();
    EXPECT_EQ (window.events, juce::StringArray ({ "auto", "default tool" }));
}
} // namespace

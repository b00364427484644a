// Edits while a preview render runs, in the real main component: the render
// thread is held inside its render (a test hook) while the canvas tools and
// the paper layer's controls add and remove torn paths and creases, move the
// sheet, and a layer is deleted and another added. Every edit must first stop
// the render in flight: the held render records the document as it sees it
// when it is told to stop, which must be the document before the edit. At
// the end the shown picture equals a clean render of the final document.

#include "CanvasSessionSupport.h"

#include "app/GenericAppComponent.h"
#include "app/flows/LayerControlsFlow.h"
#include "app/preview/PreviewRenderer.h"
#include "app/preview/RenderThread.h"
#include "canvas/GenericAppDocument.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"
#include "panels/layers/LayerControls.h"
#include "panels/paper/RipifyTools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
using canvassession::Product;
using canvassession::makeEvent;
using canvassession::writePhoto;
using documenttest::Folder;

// What the render reads that the edits below change.
struct DocumentState
{
    int layers = 0;
    size_t tornPaths = 0, creases = 0;
    SxFloatPoint sheetCentre;

    bool operator== (const DocumentState& o) const
    {
        return layers == o.layers && tornPaths == o.tornPaths && creases == o.creases
               && sheetCentre.x == o.sheetCentre.x && sheetCentre.y == o.sheetCentre.y;
    }
};

std::ostream& operator<< (std::ostream& os, const DocumentState& s)
{
    return os << "{layers " << s.layers << ", torn paths " << s.tornPaths << ", creases " << s.creases << ", sheet at "
              << s.sheetCentre.x << "," << s.sheetCentre.y << "}";
}

DocumentState readState (LayerManager& stack)
{
    DocumentState s;
    s.layers = stack.getNumLayers();
    // The topmost paper sheet.
    for (int i = stack.getNumLayers() - 1; i > 0; --i)
        if (auto* paper = dynamic_cast<Ripify*> (stack.getLayer (i)))
        {
            s.tornPaths = paper->pointMasks.size();
            s.creases = paper->manualSegments.size();
            s.sheetCentre = paper->getRipItem().center;
            break;
        }
    return s;
}

struct EditsDuringRender : ::testing::Test
{
    void SetUp() override
    {
        previousWarning = RipifyToolClient::showWarning;
        RipifyToolClient::showWarning = [] (const juce::String&, const juce::String&) {};
        component = std::make_unique<Product>();
        component->buildUserInterface();
        component->setSize (1280, 900);
    }

    void TearDown() override
    {
        holdRenders = false;
        component.reset();
        RenderThread::beforeComposeForTests = nullptr;
        RenderThread::cancelQueryForTests = nullptr;
        RipifyToolClient::showWarning = previousWarning;
    }

    GenericAppDocument& canvas() { return *component->getCanvas(); }
    LayerManager& stack() { return *component->getLayerManager(); }

    // Holds every preview render inside its thread, before it reads the
    // layers, until it is told to stop (recording the document it would have
    // read then) or the hold is released.
    void installHold()
    {
        holdRenders = true;
        RenderThread::beforeComposeForTests = [this] (RenderThread& thread)
        {
            ++rendersHeld;
            while (holdRenders && ! thread.threadShouldExit())
                thread.wait (1);
            if (thread.threadShouldExit())
            {
                // The message thread is waiting for this thread: the stack
                // holds still while it is read.
                const std::lock_guard<std::mutex> lock (statesMutex);
                statesAtStop.push_back (readState (stack()));
            }
        };
    }

    // A render is running and held before the next step.
    void expectRenderHeld()
    {
        for (int i = 0; i < 500 && ! (component->getObjects().previewRenderer().isRenderRunning() && rendersHeld > heldBefore); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        ASSERT_TRUE (component->getObjects().previewRenderer().isRenderRunning());
        ASSERT_GT (rendersHeld.load(), heldBefore) << "no render entered the hold";
        heldBefore = rendersHeld.load();
    }

    void settle()
    {
        for (int i = 0; i < 1000; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            if (! component->getObjects().previewRenderer().isRenderRunning())
                return;
        }
        FAIL() << "the preview render did not end";
    }

    SxTool* layerTool (const juce::String& name) { return canvassession::selectedLayerTool (*component, name); }

    // Opens a photo of that size fitted to the window, lets its first
    // render end and adds a paper layer; null when either fails.
    Ripify* openPhotoAndAddPaper (const Folder& folder, const char* name, int width, int height)
    {
        component->openImage (writePhoto (folder.file (name), width, height), false);
        if (component->getPreviewImage() == nullptr)
            return nullptr;
        canvas().fitToWindow (false);
        settle();
        return dynamic_cast<Ripify*> (component->addLayerFromPrototypeIndex (0));
    }

    void drawOnCanvas (const std::vector<SxFloatPoint>& documentPoints)
    {
        canvassession::drawOnCanvas (canvas(), documentPoints);
    }

    // The picture shown equals a render of every layer afresh.
    void expectShownPictureIsACleanRender()
    {
        auto* shown = component->getObjects().composedPreview();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (canvas().getDocumentImage(), shown);
        const SxImageRgbaBytes shownCopy (*shown);

        stack().invalidateAll();
        auto clean = stack().renderComposite (component->previewRequest().withOwnership (true));
        ASSERT_NE (clean, nullptr);
        ASSERT_EQ (clean->width, shownCopy.width);
        ASSERT_EQ (clean->height, shownCopy.height);
        EXPECT_EQ (std::memcmp (clean->data, shownCopy.data,
                                (size_t) clean->width * (size_t) clean->height * sizeof (SxPixel)),
                   0);
    }

    std::unique_ptr<Product> component;
    RecordedAlerts alerts;
    std::function<void (const juce::String&, const juce::String&)> previousWarning;

    std::atomic<bool> holdRenders { false };
    std::atomic<int> rendersHeld { 0 };
    int heldBefore = 0;
    std::mutex statesMutex;
    std::vector<DocumentState> statesAtStop;
};

TEST_F (EditsDuringRender, EveryEditStopsTheRenderFirstAndTheLastPictureIsAFullRender)
{
    Folder folder;
    auto* paper = openPhotoAndAddPaper (folder, "photo.png", 440, 330);
    ASSERT_NE (paper, nullptr);
    const float w = (float) component->getPreviewImage()->width, h = (float) component->getPreviewImage()->height;
    // The test edits the sheet itself, as no control does: the render the
    // new layer started is stopped first.
    component->getObjects().previewRenderer().stopRenderBeforeEdit();
    for (auto* placement : { (SxTransform*) &paper->getRipItem(), (SxTransform*) &paper->getBackgroundItem() })
    {
        placement->scale = { w * 0.3f, h * 0.3f };
        placement->center = { w * 0.4f, h * 0.4f };
        placement->update();
    }
    paper->invalidate();
    settle();
    ASSERT_NE (component->getObjects().layerControls().getControls(), nullptr);

    installHold();
    component->requestRender();

    // Each step: the edit, and a check of what the document must be after it.
    struct Step
    {
        const char* label;
        std::function<void()> edit;
        std::function<bool (const DocumentState& before, const DocumentState& after)> changed;
    };
    const auto loop = [&]
    {
        std::vector<SxFloatPoint> points;
        const auto c = paper->getRipItem().center;
        for (int i = 0; i <= 36; ++i)
        {
            const float a = (float) i * juce::MathConstants<float>::twoPi / 36.0f;
            points.push_back ({ c.x + w * 0.08f * std::cos (a), c.y + h * 0.08f * std::sin (a) });
        }
        return points;
    };
    const auto line = [&]
    {
        std::vector<SxFloatPoint> points;
        const auto c = paper->getRipItem().center;
        for (int i = 0; i <= 8; ++i)
            points.push_back ({ c.x - w * 0.1f + w * 0.2f * (float) i / 8.0f, c.y - h * 0.04f + h * 0.01f * (float) i });
        return points;
    };
    const auto withTool = [&] (const char* name, std::vector<SxFloatPoint> points)
    {
        auto* tool = layerTool (name);
        ASSERT_NE (tool, nullptr) << name;
        component->setActiveTool (tool);
        drawOnCanvas (points);
    };
    const auto pressControl = [&] (const char* name)
    {
        auto* controls = component->getObjects().layerControls().getControls();
        ASSERT_NE (controls, nullptr);
        juce::Component control;
        control.setName (name);
        controls->controlChanged (&control);
    };

    const Step steps[] = {
        { "a torn path drawn", [&] { withTool ("ripTool", loop()); },
          [] (auto& b, auto& a) { return a.tornPaths == b.tornPaths + 1; } },
        { "a crease drawn", [&] { withTool ("creaseTool", line()); },
          [] (auto& b, auto& a) { return a.creases == b.creases + 1; } },
        { "a second torn path", [&] { withTool ("ripTool", loop()); },
          [] (auto& b, auto& a) { return a.tornPaths == b.tornPaths + 1; } },
        { "the sheet moved",
          [&]
          {
              component->setActiveTool (component->getMainPlacementTool());
              const auto c = paper->getRipItem().center;
              std::vector<SxFloatPoint> path;
              for (int i = 0; i <= 8; ++i)
                  path.push_back ({ c.x + w * 0.02f * (float) i, c.y + h * 0.01f * (float) i });
              drawOnCanvas (path);
          },
          [] (auto& b, auto& a) { return a.sheetCentre.x > b.sheetCentre.x; } },
        { "the torn paths cleared in the panel", [&] { pressControl ("resetToolButton"); },
          [] (auto&, auto& a) { return a.tornPaths == 0; } },
        { "the creases cleared in the panel", [&] { pressControl ("creaseResetButton"); },
          [] (auto&, auto& a) { return a.creases == 0; } },
        { "a torn path after the clearing", [&] { withTool ("ripTool", loop()); },
          [] (auto& b, auto& a) { return a.tornPaths == b.tornPaths + 1; } },
        { "another sheet added", [&] { ASSERT_NE (component->addLayerFromPrototypeIndex (0), nullptr); },
          [] (auto& b, auto& a) { return a.layers == b.layers + 1; } },
        { "the new sheet deleted",
          [&]
          {
              auto* top = stack().getLayer (stack().getNumLayers() - 1);
              ASSERT_NE (top, paper);
              component->deleteLayerRow (top);
          },
          [] (auto& b, auto& a) { return a.layers == b.layers - 1; } },
    };

    for (auto& step : steps)
    {
        SCOPED_TRACE (step.label);
        expectRenderHeld();
        if (HasFatalFailure())
            return;
        const auto before = readState (stack());
        const int stoppedBefore = component->getObjects().previewRenderer().getRendersStoppedByEdits();
        size_t recordedBefore;
        {
            const std::lock_guard<std::mutex> lock (statesMutex);
            recordedBefore = statesAtStop.size();
        }

        step.edit();
        if (HasFatalFailure())
            return;

        const auto after = readState (stack());
        EXPECT_TRUE (step.changed (before, after)) << before << " -> " << after;
        EXPECT_GT (component->getObjects().previewRenderer().getRendersStoppedByEdits(), stoppedBefore);
        // The render in flight saw the document as it was before the edit.
        const std::lock_guard<std::mutex> lock (statesMutex);
        ASSERT_GT (statesAtStop.size(), recordedBefore);
        EXPECT_EQ (statesAtStop[recordedBefore], before);
    }

    // Renders run to the end again: the last one leaves the picture shown.
    expectRenderHeld();
    holdRenders = false;
    settle();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    settle();
    EXPECT_EQ (paper->pointMasks.size(), 1u);
    EXPECT_EQ (stack().getNumLayers(), 3);

    expectShownPictureIsACleanRender();
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
}

// The same kinds of edit while real renders of a large photo run: no render
// is held, every gesture follows the last at once.
TEST_F (EditsDuringRender, GesturesDuringRealRendersOfALargePhoto)
{
    Folder folder;
    auto* paper = openPhotoAndAddPaper (folder, "large.png", 2400, 1800);
    ASSERT_NE (paper, nullptr);
    const float w = (float) component->getPreviewImage()->width, h = (float) component->getPreviewImage()->height;
    ASSERT_NE (component->getObjects().layerControls().getControls(), nullptr);
    const auto centre = paper->getRipItem().center;
    const auto stroke = [&] (const char* toolName, float size)
    {
        auto* tool = layerTool (toolName);
        ASSERT_NE (tool, nullptr) << toolName;
        component->setActiveTool (tool);
        std::vector<SxFloatPoint> points;
        for (int i = 0; i <= 24; ++i)
        {
            const float a = (float) i * juce::MathConstants<float>::twoPi / 24.0f;
            points.push_back ({ centre.x + w * size * std::cos (a), centre.y + h * size * std::sin (a) });
        }
        drawOnCanvas (points);
    };
    const auto pressControl = [&] (const char* name)
    {
        juce::Component control;
        control.setName (name);
        component->getObjects().layerControls().getControls()->controlChanged (&control);
    };

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        stroke ("ripTool", 0.08f);
        stroke ("creaseTool", 0.05f);
        stroke ("ripTool", 0.05f);
        pressControl ("creaseResetButton");
        auto* added = component->addLayerFromPrototypeIndex (0);
        ASSERT_NE (added, nullptr);
        component->deleteLayerRow (added);
        component->selectLayerRow (paper, false);
        ASSERT_NE (component->getObjects().layerControls().getControls(), nullptr);
        if (round < 2)
            pressControl ("resetToolButton");
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT (component->getObjects().previewRenderer().getRendersStoppedByEdits(), 0) << "no edit met a running render";

    settle();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    settle();
    EXPECT_EQ (paper->pointMasks.size(), 2u);
    EXPECT_EQ (paper->manualSegments.size(), 0u);
    expectShownPictureIsACleanRender();
}

// A render stopped by an edit that asks for no render of its own is asked
// for again, and what it was to show is shown.
TEST_F (EditsDuringRender, AStoppedRenderIsAskedForAgain)
{
    Folder folder;
    component->openImage (writePhoto (folder.file ("photo.png"), 300, 200), false);
    settle();
    auto* paper = dynamic_cast<Ripify*> (component->addLayerFromPrototypeIndex (0));
    ASSERT_NE (paper, nullptr);
    settle();

    installHold();
    paper->invalidate();
    component->requestRender();
    expectRenderHeld();
    ASSERT_FALSE (HasFatalFailure());

    component->getObjects().previewRenderer().stopRenderBeforeEdit();
    EXPECT_FALSE (component->getObjects().previewRenderer().isRenderRunning());
    EXPECT_EQ (component->getObjects().previewRenderer().getRendersStoppedByEdits(), 1);
    EXPECT_FALSE (component->isBusy());

    // Nothing asked for a render; the stopped one starts again at once.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (component->getObjects().previewRenderer().isRenderRunning());
    expectRenderHeld();
    ASSERT_FALSE (HasFatalFailure());
    holdRenders = false;
    settle();
    EXPECT_FALSE (paper->needsRender());
    expectShownPictureIsACleanRender();
}
// An edit in the middle of a real render stops it within a few steps of
// rows (the render asks whether to stop between its steps, and no step
// starts after a yes); the stopped picture is never shown, and the render
// asked for again shows what a render of the document afresh shows.
TEST_F (EditsDuringRender, AnEditStopsARealRenderWithinAFewStepsAndItsPictureIsNeverShown)
{
    Folder folder;
    auto* paper = openPhotoAndAddPaper (folder, "photo.png", 1600, 1200);
    ASSERT_NE (paper, nullptr);
    paper->manualSegments.push_back (SxSegment ({ 100, 80 }, { 500, 400 }));
    paper->manualSegmentData.push_back (SxCreaseData());
    paper->invalidate();
    settle();

    // The questions a whole preview render asks.
    std::atomic<int> asked { 0 }, askedWhileStopping { 0 };
    RenderThread::cancelQueryForTests = [&] (RenderThread& thread)
    {
        ++asked;
        if (thread.threadShouldExit())
            ++askedWhileStopping;
    };
    paper->invalidate();
    component->requestRender();
    settle();
    const int whole = asked.load();
    ASSERT_GT (whole, 40);
    EXPECT_EQ (askedWhileStopping.load(), 0);
    ASSERT_NE (component->getObjects().composedPreview(), nullptr);
    const SxImageRgbaBytes shownBefore (*component->getObjects().composedPreview());

    // The same render, held at its middle question until it is told to stop.
    asked = 0;
    std::atomic<bool> inTheMiddle { false };
    RenderThread::cancelQueryForTests = [&] (RenderThread& thread)
    {
        if (++asked == whole / 2)
        {
            inTheMiddle = true;
            while (! thread.threadShouldExit())
                juce::Thread::sleep (1);
        }
        if (thread.threadShouldExit())
            ++askedWhileStopping;
    };
    paper->seed = paper->seed < 0.5f ? paper->seed + 0.25f : paper->seed - 0.25f;
    paper->invalidate();
    component->requestRender();
    for (int i = 0; i < 2000 && ! inTheMiddle; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    ASSERT_TRUE (inTheMiddle.load());

    component->getObjects().previewRenderer().stopRenderBeforeEdit();
    EXPECT_FALSE (component->getObjects().previewRenderer().isRenderRunning());
    EXPECT_EQ (component->getObjects().previewRenderer().getRendersStoppedByEdits(), 1);
    const int askedInAll = asked.load();
    EXPECT_LT (askedInAll, whole) << "the render ran to its end";
    EXPECT_LE (askedWhileStopping.load(), 12) << "the render went on after it was told to stop";

    // The canvas still shows the last finished picture, pixel for pixel.
    auto* shown = canvas().getDocumentImage();
    ASSERT_NE (shown, nullptr);
    ASSERT_EQ (shown->width, shownBefore.width);
    ASSERT_EQ (shown->height, shownBefore.height);
    EXPECT_EQ (std::memcmp (shown->data, shownBefore.data, (size_t) shown->width * (size_t) shown->height * sizeof (SxPixel)),
               0);

    RenderThread::cancelQueryForTests = nullptr;
    settle();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    settle();
    EXPECT_FALSE (paper->needsRender());
    expectShownPictureIsACleanRender();
}
} // namespace

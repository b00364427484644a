#pragma once

// Synthetic events for the canvas tools: a canvas of known size, zoom and
// pan whose pressed pointers the test sets, fake clients that record what
// the tools report, and a clock the test moves.

#include "canvas/GenericAppDocument.h"
#include "canvas/SxToolCallbacks.h"
#include "core/images/SxSmartPtr.h"
#include "layers/paper/SxFunItem.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxClock.h"
#include "widgets/SxClockTimer.h"

#include <memory>
#include <vector>

namespace tooltest
{
// A canvas of 1000 x 800 view pixels showing a picture of the given size at
// zoom 1 with its corner at (100, 50), unless the test changes them.
class TestCanvas : public GenericAppDocument
{
public:
    explicit TestCanvas (int pictureWidth = 800, int pictureHeight = 600)
        : picture (sxMakeRef<SxImageRgbaBytes> (pictureWidth, pictureHeight))
    {
        setSize (1000, 800);
        setDocumentImage (picture.get());
        setPan (100.0f, 50.0f);
    }

    ~TestCanvas() override { setDocumentImage (nullptr); }

    // Zoom 2 (the step above 1) with the same pan.
    void zoomTwo()
    {
        const float x = getPanX(), y = getPanY();
        setZoom (1.0f, false);
        setPan (x, y);
    }

    SxPointerList getActivePointers() const override { return pointers; }

    SxPointerList pointers;
    SxRef<SxImageRgbaBytes> picture;
};

inline juce::MouseEvent makeEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> down,
                                   juce::ModifierKeys mods = {}, int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, now, down, now, clicks, dragged);
}

// One pointer pressed, dragged and released through the tool's own
// operations, as the canvas hands them on.
template <typename Tool>
struct Gesture
{
    Gesture (Tool& t, TestCanvas& c) : tool (t), canvas (c) { tool.canvas = &canvas; }

    void press (float x, float y, juce::ModifierKeys m = {})
    {
        down = { x, y };
        mods = m;
        dragged = false;
        const auto e = makeEvent (canvas, down, down, mods);
        canvas.pointers.clear();
        canvas.pointers.push_back (e);
        tool.mouseDown (e);
    }
    void drag (float x, float y)
    {
        dragged = true;
        const auto e = makeEvent (canvas, { x, y }, down, mods, 1, true);
        canvas.pointers.clear();
        canvas.pointers.push_back (e);
        tool.mouseDrag (e);
    }
    void release (float x, float y, int clicks = 1)
    {
        const auto e = makeEvent (canvas, { x, y }, down, mods, clicks, dragged || juce::Point<float> (x, y) != down);
        canvas.pointers.clear();
        tool.mouseUp (e);
    }
    void click (float x, float y, juce::ModifierKeys m = {})
    {
        press (x, y, m);
        release (x, y);
    }

    Tool& tool;
    TestCanvas& canvas;
    juce::Point<float> down;
    juce::ModifierKeys mods;
    bool dragged = false;
};

struct RecordingRenderHost : SxToolRenderHost
{
    void renderRect (const SxFloatRect& r, bool overlay) override { renders.push_back ({ r, overlay }); }
    void layerChanged() override { ++undoSteps; }
    bool isRenderingFullSize() const override { return fullSize; }

    struct Render
    {
        SxFloatRect rect;
        bool overlay;
    };
    std::vector<Render> renders;
    int undoSteps = 0;
    bool fullSize = false;
};

// The main component stand-in that call-outs open in; the canvas sits in it.
struct ToolTestHost : juce::Component, SxAppHost
{
    explicit ToolTestHost (juce::Component& canvas)
    {
        setSize (1200, 900);
        addChildComponent (canvas);
        SxAppHost::setInstance (this);
    }
    ~ToolTestHost() override
    {
        SxAppHost::setInstance (nullptr);
        removeAllChildren();
    }
    juce::Component& getHostComponent() override { return *this; }
    juce::PropertiesFile* getSettingsFile() override { return nullptr; }
    void controlChanged (juce::Component*) override {}
    void setOverlayControlsEnabled (bool) override {}
};

// The toolkit's clock under the test's control while it lives.
struct ManualClock
{
    ManualClock() { SxClock::setSource ([this] { return now; }); }
    ~ManualClock() { SxClock::setSource ({}); }
    void advance (int ms)
    {
        now += ms;
        SxClockMultiTimer::fireDueTimers();
    }
    juce::int64 now = 1000000;
};

// The placed items a stand-in client owns, handed out in the order added.
struct OwnedFunItems
{
    SxFunItem& add (SxFloatPoint centre, SxFloatPoint size)
    {
        items.push_back (std::make_unique<SxFunItem>());
        auto& item = *items.back();
        item.center = centre;
        item.scale = size;
        item.update();
        return item;
    }

    std::vector<SxFunItem*> list() const
    {
        std::vector<SxFunItem*> all;
        for (auto& i : items)
            all.push_back (i.get());
        return all;
    }

    std::vector<std::unique_ptr<SxFunItem>> items;
};
} // namespace tooltest

/*
 * Serves a canvas tool on two input paths. In the strip, a child laid over the whole button turns
 * mouse events into button states and passes a click to buttonClicked, which asks the host to
 * activate or drop the tool. On the canvas, mouseDown records two fingers' midpoint and distance,
 * mouseDrag turns their change into zoom and pan, and mouseUp clears them. setSelected updates the
 * pictures, tells the listeners and releases the canvas.
 */
#include "widgets/SxTool.h"

#include "widgets/SxAppHost.h"

#include <cmath>

// Covers the tool's button: the press, the hover picture and the click of a
// button, and the tool's own tooltip.
class SxTool::StripButton : public juce::Component,
                            public juce::TooltipClient
{
public:
    explicit StripButton (SxTool& t) : juce::Component ("toolStripButton"), tool (t) {}

    juce::String getTooltip() override { return tool.getTooltip(); }

    void mouseEnter (const juce::MouseEvent&) override { show (false); }
    void mouseExit (const juce::MouseEvent&) override { tool.setState (juce::Button::buttonNormal); }
    void mouseDown (const juce::MouseEvent&) override { show (true); }
    void mouseUp (const juce::MouseEvent& e) override
    {
        // JUCE keeps sending events to the component that was pressed, so the release may lie
        // outside it; that cancels the click.
        const bool inside = getLocalBounds().contains (e.getPosition());
        if (inside)
            show (false);
        else
            tool.setState (juce::Button::buttonNormal);
        // The click is taken at once, as a button takes its own: handed
        // over later, a render starting in between would disable the strip
        // and the click would be lost.
        if (inside && tool.isEnabled())
            tool.buttonClicked (&tool);
    }

private:
    void show (bool down)
    {
        if (tool.isEnabled())
            tool.setState (down ? juce::Button::buttonDown : juce::Button::buttonOver);
    }

    SxTool& tool;
};

SxTool::SxTool (const juce::String& componentName) : SxTool (componentName, {}, {}, {}) {}

SxTool::SxTool (const juce::String& componentName, const juce::Image& normal, const juce::Image& over,
                const juce::Image& down)
    : juce::ImageButton (juce::String()),
      normalImage (normal),
      overImage (over),
      downImage (down)
{
    setName (componentName);
    toolUIComponent = std::make_unique<SxComponent> ("toolUIComponent");
    toolUIComponent->setBounds ("0, 0, left + parent.width, top + parent.height");
    applyImages();
    // The tool never takes the mouse itself (its mouse operations belong to
    // the canvas); its strip button does.
    setInterceptsMouseClicks (false, true);
    stripButton = std::make_unique<StripButton> (*this);
    addAndMakeVisible (*stripButton);
    addListener (this);
}

SxTool::~SxTool()
{
    removeListener (this);

    // The canvas does not own its current tool and would be left with a dangling pointer.
    if (canvas != nullptr && canvas->getCurrentTool() == this)
        canvas->setCurrentTool (nullptr);

    // The unique_ptr owns this child; left in place, deleteAllChildren below would delete it a
    // second time.
    removeChildComponent (stripButton.get());

    // The options may still sit in a tool strip's container.
    if (toolUIComponent != nullptr)
        if (auto* parent = toolUIComponent->getParentComponent())
            parent->removeChildComponent (toolUIComponent.get());

    deleteAllChildren();
}

void SxTool::applyImages()
{
    const auto& normal = selected ? downImage : normalImage;
    const auto& over = selected ? downImage : overImage;
    setImages (false, true, true,
               normal, 1.0f, juce::Colours::transparentBlack,
               over, 1.0f, juce::Colours::transparentBlack,
               downImage, 1.0f, juce::Colours::transparentBlack,
               0.0f);
}

void SxTool::setSelected (bool shouldBeSelected)
{
    // The old value limits the canvas release below to a real change from selected to unselected;
    // a nested setSelected (false) during that release finds the flag already cleared and does not
    // release again.
    const bool wasSelected = selected;
    selected = shouldBeSelected;

    if (toolCallback != nullptr)
        toolCallback->toolSelectionChanged (this, selected);

    if (secondToolCallback != nullptr)
        secondToolCallback->toolSelectionChanged (this, selected);

    applyImages();

    if (canvas != nullptr && canvas->getCurrentTool() == this && wasSelected && ! selected)
        canvas->setCurrentTool (nullptr);

    if (! selected && canvas != nullptr)
        canvas->getCanvasComponent().setMouseCursor (juce::MouseCursor::NormalCursor);
}

void SxTool::resized()
{
    juce::ImageButton::resized();
    if (stripButton != nullptr)
        stripButton->setBounds (getLocalBounds());
}

void SxTool::refreshOptions()
{
    if (toolUIComponent == nullptr)
        return;

    for (auto* child : toolUIComponent->getChildren())
        if (auto* updatable = dynamic_cast<SxUpdateComponent*> (child))
            updatable->update();
}

void SxTool::repaintDocument()
{
    if (canvas != nullptr)
        canvas->getCanvasComponent().repaint();
}

void SxTool::buttonClicked (juce::Button* button)
{
    if (button != this)
        return;

    if (auto* host = SxAppHost::getToolHostInstance())
        host->setActiveTool (selected ? nullptr : this);
}

//==============================================================================
// The two-finger pinch: zoom by the change of the fingers' distance, pan by
// the move of their midpoint.

void SxTool::mouseDown (const juce::MouseEvent&)
{
    if (canvas == nullptr || ! canvas->isPinchEnabled())
        return;

    // Zero marks no pinch, so a press with one or three fingers down leaves mouseDrag idle.
    pinchMidX = pinchMidY = 0.0f;
    const auto pointers = canvas->getActivePointers();

    if (pointers.size() == 2)
    {
        const auto& first = pointers.front();
        const auto& second = pointers.back();
        const auto a = first.position, b = second.position;
        pinchMidX = (a.x + b.x) * 0.5f;
        pinchMidY = (a.y + b.y) * 0.5f;
        pinchDistance = first.mouseDownPosition.getDistanceFrom (second.mouseDownPosition);
    }
}

void SxTool::mouseDrag (const juce::MouseEvent& e)
{
    if (canvas == nullptr || ! canvas->isPinchEnabled())
        return;

    const auto pointers = canvas->getActivePointers();

    // Only the source with index 0 drives the pinch, so a move of both fingers is not applied once
    // per finger. The distance check also guards the division below.
    if (pointers.size() != 2 || e.source.getIndex() != 0 || pinchMidX == 0.0f || pinchMidY == 0.0f
        || pinchDistance <= 0.0f)
        return;

    const auto a = pointers.front().position, b = pointers.back().position;
    const float d = a.getDistanceFrom (b);
    // The ratio is relative to the last drag, not to the press: fingers going from 200 to 220
    // apart at zoom 1.0 ask for 1.1, and 220 becomes the next base.
    float z = d / pinchDistance * canvas->getZoom();
    pinchDistance = d;

    const auto& view = canvas->getCanvasComponent();
    const auto size = canvas->getImageSize();

    if (size.x > 0.0f && size.y > 0.0f)
    {
        // The zoom that shows the whole picture: 1600 x 600 in an 800 x 600 view gives min (0.5,
        // 1.0) = 0.5, so the floor is 0.25. The floor is applied last and wins over 3.0 for tiny
        // pictures: 10 x 10 in that view gives 30.
        const float fit = juce::jmin ((float) view.getWidth() / size.x, (float) view.getHeight() / size.y);
        z = juce::jmax (fit * 0.5f, juce::jmin (z, 3.0f));
    }
    else
    {
        z = juce::jmin (z, 3.0f);
    }

    canvas->setZoomToNearestStep (z);

    // Whole pixels: x values 101.7 and 200.2 give (101 + 200) / 2 = 150.
    const float mx = (float) (((int) a.x + (int) b.x) / 2);
    const float my = (float) (((int) a.y + (int) b.y) / 2);
    SxFloatPoint delta (mx - pinchMidX, my - pinchMidY);
    canvas->panBy (delta);
    // Stored even if panBy clamped the delta, so movement beyond the limit is not made up on a
    // later drag.
    pinchMidX = mx;
    pinchMidY = my;
}

void SxTool::mouseUp (const juce::MouseEvent&)
{
    pinchMidX = pinchMidY = 0.0f;
    pinchDistance = 0.0f;
}

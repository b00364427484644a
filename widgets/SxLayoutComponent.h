#pragma once

// The panel body: a column of control rows in a stacking layout, inside an
// inner component that a kinetic scroller shows. It forwards the row
// operations to the layout, remembers every row that can refresh itself (so
// one update() refreshes the panel) and keeps the inner component exactly as
// tall as the stack.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxComponent.h"
#include "widgets/SxLayoutController.h"
#include "widgets/SxScroller.h"

class SxLayoutComponent : public SxComponent
{
public:
    SxLayoutComponent (bool fullWidth, bool scrollable);
    ~SxLayoutComponent() override;

    virtual void sizeContent();
    virtual void relayout (int duration, bool force);
    // Starts over: deletes the scroller, the layout and every row.
    virtual void build (int gap, int topMargin);
    virtual void layoutItems();
    virtual void updateSize();
    virtual void addItem (juce::Component* component, bool ownPosition);
    virtual void removeItem (juce::Component* component);
    virtual void addFullWidthItem (SxComponent* component, bool ownPosition);
    virtual void addTwoItemRow (juce::Component* a, juce::Component* b, bool ownPosition);
    virtual void insertItemAfter (juce::Component* component, juce::Component* reference, bool ownPosition);
    virtual void insertItemBefore (juce::Component* component, juce::Component* reference, bool ownPosition);
    virtual void insertItemAtTop (juce::Component* component, bool ownPosition);
    virtual void clearItems();
    virtual void setSpaceBefore (juce::Component* component, int pixels);
    virtual void setSpaceAfter (juce::Component* component, int pixels);

    using SxComponent::addAndMakeVisible;
    void addAndMakeVisible (juce::Component* child, int zOrder = -1) override;

    void update() override;

    void paint (juce::Graphics&) override {}
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    SxScroller* getScroller() const { return scroller; }
    SxComponent* getInnerComponent() const { return inner; }
    SxLayoutController* getLayout() const { return layout; }
    EaseComponentAnimator& getAnimator() { return animator; }
    const juce::Array<SxUpdateComponent*>& getRememberedRows() const { return rows; }

    const bool fullWidth;
    const bool scrollable;

protected:
    // Keeps the component when it can refresh itself (update() reaches it).
    void remember (juce::Component* component);

private:

    juce::Array<SxUpdateComponent*> rows;
    SxScroller* scroller = nullptr;
    SxComponent* inner = nullptr;
    SxLayoutController* layout = nullptr;
    EaseComponentAnimator animator;
};

#pragma once

// Stacks a panel's rows from top to bottom and animates showing and hiding
// rows: rows that go fade out, the rest glide to their places, rows that come
// fade in. Items are not owned by the list; while laid out they are children
// of the controller, which deletes them with itself.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxComponent.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The row that holds two or three items side by side.
class SxLayoutControllerCombinedComponent : public SxComponent
{
public:
    SxLayoutControllerCombinedComponent() : SxComponent (juce::String()) {}
};

class SxLayoutController : public juce::Component,
                           public juce::MultiTimer
{
public:
    enum TimerIds
    {
        moveShownTimer = 105,
        fadeInTimer = 106,
        moveTimer = 110,
        clearTimer = 120
    };

    explicit SxLayoutController (int gap);
    ~SxLayoutController() override;

    virtual void addMarkedItem (juce::Component* component);
    virtual void addItem (juce::Component* component, bool ownPosition);
    virtual void removeItem (juce::Component* component);
    virtual void addFullWidthItem (juce::Component* component, bool ownPosition);
    virtual void addTwoItemRow (juce::Component* a, juce::Component* b, bool ownPosition);
    virtual void addThreeItemRow (juce::Component* a, juce::Component* b, juce::Component* c, bool ownPosition);
    virtual void insertItemAfter (juce::Component* component, juce::Component* reference, bool ownPosition);
    virtual void insertItemBefore (juce::Component* component, juce::Component* reference, bool ownPosition);
    virtual void insertItemAtTop (juce::Component* component, bool ownPosition);
    virtual void clearItems();
    virtual void setSpaceBefore (juce::Component* component, int pixels);
    virtual void setSpaceAfter (juce::Component* component, int pixels);
    virtual juce::Component* findSlider (const juce::String& text);
    virtual juce::Component* findItem (const juce::String& text);
    virtual void layoutItems();
    virtual void measureHeight (bool skipHidden);

    // Queues a row to be shown or hidden by the next animateLayout.
    void queueVisibilityChange (juce::Component* component, bool show);
    void clearVisibilityChanges();
    void animateLayout (int duration, bool force);

    void paint (juce::Graphics&) override {}
    void timerCallback (int timerID) override;

    const juce::Array<juce::Component*>& getItems() const { return items; }
    int getSpaceBefore (juce::Component* c) const;
    int getSpaceAfter (juce::Component* c) const;
    bool hasOwnPosition (juce::Component* c) const;
    bool isQueuedForHiding (juce::Component* c) const { return hiddenList.contains (c); }
    int getNumQueuedChanges() const { return queue.size(); }
    EaseComponentAnimator& getAnimator() { return animator; }

    // The key of an item in the tables: its address, low 32 bits, "%x".
    static juce::String keyFor (const juce::Component* c);

    // A component is shown when it is visible and its alpha is above 0.
    static bool isShown (const juce::Component* c) { return c->isVisible() && c->getAlpha() > 0.0f; }

    int gap;
    int topMargin = 0;
    int totalHeight = 0;
    int animationDuration = 300;

private:
    struct QueuedChange
    {
        juce::Component* component;
        bool show;
    };

    // Inserts at the reference's index plus `offset` (never before the
    // first item), or at the end when the reference is not in the list.
    void insertItemNear (juce::Component* component, juce::Component* reference, int offset, bool ownPosition);
    void fadeOutHiddenItems (int duration);
    void fadeInShownItems (int duration);
    void moveItemsAnimated (int duration, int easingType);

    juce::Array<juce::Component*> items;
    juce::PropertySet spaceBefore, spaceAfter, ownPosition;
    EaseComponentAnimator animator;

    juce::OwnedArray<QueuedChange> queue;
    juce::Array<juce::Component*> hiddenList;
    juce::Array<juce::Component*> itemsToShow, itemsToHide;

    JUCE_DECLARE_NON_COPYABLE (SxLayoutController)
};

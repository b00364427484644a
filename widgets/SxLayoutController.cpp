/*
 * Keeps an ordered list of components and stacks them from top to bottom, either at once or with
 * animation. Spacing and own-position flags sit in tables keyed by a component's address, apart
 * from the list, and every placing pass reads them. For an animated change, rows are first queued
 * with queueVisibilityChange, then animateLayout starts a chain of one-shot timers: fade out,
 * move, fade in, clear the queue. The queue must outlive the fades, because they read it. Each
 * pass leaves the height of the stack in totalHeight, which an enclosing controller reads when it
 * measures its own rows.
 */
#include "widgets/SxLayoutController.h"

#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSlider.h"

namespace
{
// Splits at every comma, keeping the blanks of each part.
juce::StringArray splitAtCommas (const juce::String& text)
{
    // The text after the last comma is a part too, so n commas give n + 1 parts: "0, 10, left + 5,
    // top + 34" yields four, the later ones with their leading blank.
    juce::StringArray parts;
    int start = 0;

    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] == ',')
        {
            parts.add (text.substring (start, i));
            start = i + 1;
        }
    }

    parts.add (text.substring (start));
    return parts;
}
} // namespace

SxLayoutController::SxLayoutController (int gapPixels)
    : gap (gapPixels)
{
}

// The timers and the animator work on the rows, so both are stopped before the rows are deleted.
// Only children are deleted here, and a component becomes one in layoutItems.
SxLayoutController::~SxLayoutController()
{
    for (auto id : { moveShownTimer, fadeInTimer, moveTimer, clearTimer })
        stopTimer (id);

    animator.cancelAllAnimations (true);
    deleteAllChildren();
}

juce::String SxLayoutController::keyFor (const juce::Component* c)
{
    return juce::String::toHexString ((juce::uint32) (juce::pointer_sized_uint) c);
}

// A component with no entry has no extra space, so rows need no set-up before they are measured.
int SxLayoutController::getSpaceBefore (juce::Component* c) const
{
    return spaceBefore.getIntValue (keyFor (c), 0);
}

int SxLayoutController::getSpaceAfter (juce::Component* c) const
{
    return spaceAfter.getIntValue (keyFor (c), 0);
}

bool SxLayoutController::hasOwnPosition (juce::Component* c) const
{
    return ownPosition.getBoolValue (keyFor (c), false);
}

//==============================================================================
void SxLayoutController::addMarkedItem (juce::Component* component)
{
    if (component != nullptr)
        items.add (component);
}

void SxLayoutController::addItem (juce::Component* component, bool own)
{
    if (component == nullptr)
        return;

    items.add (component);

    if (own)
        ownPosition.setValue (keyFor (component), true);
}

// Only the list entry goes. The component stays a child, and so on screen, until the next
// layoutItems detaches all children.
void SxLayoutController::removeItem (juce::Component* component)
{
    items.removeAllInstancesOf (component);
}

// The controller needs its width before this call, because the row takes it over at once. The
// positioner is dropped first so that no bounds expression competes with the plain size; a row
// without height gets 45 pixels.
void SxLayoutController::addFullWidthItem (juce::Component* component, bool own)
{
    if (component == nullptr)
        return;

    sxSetPositioner (*component, nullptr);

    if (component->getHeight() == 0)
        sxSetSize (*component, getWidth(), 45);

    sxSetSize (*component, getWidth(), component->getHeight());
    addItem (component, own);
}

// Both children get half the row less 5 pixels, so a gap of 10 stays in the middle: in a row 300
// wide they span 0 to 145 and 155 to 300. The initial width of 253 lasts until the row is laid
// out. A null child leaves its half empty.
void SxLayoutController::addTwoItemRow (juce::Component* a, juce::Component* b, bool own)
{
    auto* row = new SxLayoutControllerCombinedComponent();
    const int ha = a != nullptr ? a->getHeight() : 0;
    const int hb = b != nullptr ? b->getHeight() : 0;
    row->setSize (253, juce::jmax (ha, hb));

    if (a != nullptr)
    {
        // The child is added before its bounds are set, because the expression refers to its
        // parent's width.
        row->addAndMakeVisible (a);
        sxSetBounds (*a, "0, 0, left + (parent.width/2) - 5, top + " + juce::String (ha));
    }

    if (b != nullptr)
    {
        row->addAndMakeVisible (b);
        sxSetBounds (*b, "(parent.width/2) + 5, 0, left + parent.width - left, top + " + juce::String (hb));
    }

    addItem (row, own);
}

void SxLayoutController::addThreeItemRow (juce::Component* a, juce::Component* b, juce::Component* c, bool own)
{
    auto* row = new SxLayoutControllerCombinedComponent();
    int height = 0;

    // The heights are read before the expressions below are applied, since those make each child
    // 34 pixels high.
    for (auto* item : { a, b, c })
        if (item != nullptr)
            height = juce::jmax (height, item->getHeight());

    row->setSize (253, height);

    // In a row 300 wide the children span 0 to 105, 105 to 200 and 200 to 300, each from y 10 to
    // 44. A null child leaves its third empty and does not shift the others.
    const char* expressions[] = { "0, 10, left + parent.width - (parent.width / 3 * 2) + 5, top + 34",
                                  "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34",
                                  "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34" };
    juce::Component* children[] = { a, b, c };

    for (auto* child : children)
        if (child != nullptr)
            row->addAndMakeVisible (child);

    for (int i = 0; i < 3; ++i)
        if (children[i] != nullptr)
            sxSetBounds (*children[i], expressions[i]);

    addItem (row, own);
}

void SxLayoutController::insertItemAfter (juce::Component* component, juce::Component* reference, bool own)
{
    insertItemNear (component, reference, 1, own);
}

void SxLayoutController::insertItemBefore (juce::Component* component, juce::Component* reference, bool own)
{
    insertItemNear (component, reference, -1, own);
}

void SxLayoutController::insertItemNear (juce::Component* component, juce::Component* reference, int offset,
                                         bool own)
{
    if (component == nullptr)
        return;

    const int index = items.indexOf (reference);

    // Array::insert appends when the index is negative, so without the lower limit a reference at
    // index 0 with offset -1 would send the component to the end.
    if (index < 0)
        items.add (component);
    else
        items.insert (juce::jmax (0, index + offset), component);

    if (own)
        ownPosition.setValue (keyFor (component), true);
}

void SxLayoutController::insertItemAtTop (juce::Component* component, bool own)
{
    if (component == nullptr)
        return;

    if (own)
        ownPosition.setValue (keyFor (component), true);

    items.insert (0, component);
}

void SxLayoutController::clearItems()
{
    items.clear();
    spaceBefore.clear();
    spaceAfter.clear();
}

void SxLayoutController::setSpaceBefore (juce::Component* component, int pixels)
{
    spaceBefore.setValue (keyFor (component), pixels);
}

void SxLayoutController::setSpaceAfter (juce::Component* component, int pixels)
{
    spaceAfter.setValue (keyFor (component), pixels);
}

// Returns the first match in list order; the match is case-sensitive. Children inside a combined
// row are not searched.
juce::Component* SxLayoutController::findItem (const juce::String& text)
{
    for (auto* item : items)
        if (item->getName().contains (text))
            return item;

    return nullptr;
}

juce::Component* SxLayoutController::findSlider (const juce::String& text)
{
    // A match that is no slider is passed over and the search goes on, so a label with the same
    // text does not hide the slider behind it.
    for (auto* item : items)
        if (item->getName().contains (text) && dynamic_cast<SxSlider*> (item) != nullptr)
            return item;

    return nullptr;
}

//==============================================================================
void SxLayoutController::measureHeight (bool skipHidden)
{
    // Each row adds its space before, height, space after and the gap, the last row included. With
    // topMargin 4, gap 2 and rows of 20 and 30 the total is 4 + 22 + 32 = 58.
    int y = topMargin;

    for (auto* item : items)
    {
        // hiddenList holds rows queued for hiding, so the result is already the height without
        // them while they are still on screen.
        if (skipHidden && hiddenList.contains (item))
            continue;

        y += getSpaceBefore (item);

        if (auto* panel = dynamic_cast<SxLayoutComponent*> (item))
        {
            auto* nested = panel->getLayout();

            // A panel with rows is brought up to date before its stack height is read; one without
            // a layout or rows counts with its own height.
            if (nested != nullptr && nested->getItems().size() > 0)
            {
                panel->updateSize();
                y += nested->totalHeight;
            }
            else
            {
                y += panel->getHeight();
            }
        }
        else if (auto* nested = dynamic_cast<SxLayoutController*> (item))
        {
            nested->measureHeight (true);
            y += nested->totalHeight;
        }
        else
        {
            y += item->getHeight();
        }

        y += gap + getSpaceAfter (item);
    }

    totalHeight = y;
}

void SxLayoutController::layoutItems()
{
    // This detaches the children without deleting them. Adding them again below makes the child
    // order follow the list and leaves out rows that were removed from it.
    removeAllChildren();
    measureHeight (true);
    int y = topMargin;

    for (auto* item : items)
    {
        const int rememberedY = y;
        addAndMakeVisible (item);

        y += getSpaceBefore (item);
        item->setTopLeftPosition (0, y);

        const auto expression = sxGetBoundsExpression (*item);

        // With y at 60, "10, 5, left + 80, top + 20" keeps its left and right edges and gets 60 as
        // top. Its bottom is relative to the top, so the height stays 20.
        if (hasOwnPosition (item) && expression.isNotEmpty())
        {
            const auto parts = splitAtCommas (expression);

            // Only the top changes; an expression that does not split into
            // four parts leaves the item where it is.
            if (parts.size() == 4)
                sxSetBounds (*item, parts[0] + ", " + juce::String (y) + ", " + parts[2] + ", " + parts[3]);
        }
        else
        {
            sxSetPositioner (*item, nullptr);

            if (item->getHeight() == 0)
                sxSetSize (*item, item->getWidth(), 45);

            // From here the width follows the parent, while the height is fixed at its present
            // value.
            sxSetBounds (*item, "0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (item->getHeight()));
        }

        y += item->getHeight() + getSpaceAfter (item) + gap;

        // A fully transparent row is placed but takes no room: y falls back to its value before
        // the row, and the next row starts there.
        if (item->getAlpha() == 0.0f)
            y = rememberedY;
    }

    // This replaces the measured height, because the loop may have given rows a height of 45 or
    // passed over transparent ones.
    totalHeight = y;
}

//==============================================================================
void SxLayoutController::queueVisibilityChange (juce::Component* component, bool show)
{
    if (component == nullptr)
        return;

    // The row joins hiddenList even when it is already hidden, so measuring skips it; the queue
    // only takes real changes of state.
    if (! show)
        hiddenList.add (component);

    if (isShown (component) != show)
        queue.add (new QueuedChange { component, show });
}

void SxLayoutController::clearVisibilityChanges()
{
    // The queue owns its change records, so clearing deletes those but not the components they
    // point to.
    queue.clear();
    hiddenList.clear();
}

void SxLayoutController::animateLayout (int duration, bool force)
{
    // From 300 ms upwards the stages overlap, each next one starting 250 ms before the full
    // duration is over: 400 gives a delay of 150, while 200 stays 200.
    const int b = duration < 300 ? duration : duration - 250;

    // A new call replaces the stages of a run still in progress; the queue is kept, so its changes
    // take part again.
    for (auto id : { moveShownTimer, fadeInTimer, moveTimer, clearTimer })
        stopTimer (id);

    animationDuration = duration;

    if (queue.isEmpty())
    {
        if (force)
            startTimer (moveTimer, b);

        return;
    }

    itemsToShow.clear();
    itemsToHide.clear();

    for (auto* change : queue)
    {
        // The state may have changed since the row was queued, so it is compared again here.
        if (isShown (change->component) == change->show)
            continue;

        if (change->show)
        {
            itemsToShow.add (change->component);
            change->component->setAlpha (0.0f);
        }
        else
        {
            itemsToHide.add (change->component);
        }
    }

    // Too short to animate: alpha and bounds are set directly. The limit of 5 matches the one in
    // moveItemsAnimated.
    if (duration <= 5)
    {
        for (auto* change : queue)
            change->component->setAlpha (change->show ? 1.0f : 0.0f);

        moveItemsAnimated (0, 9);
        return;
    }

    if (! itemsToHide.isEmpty())
        fadeOutHiddenItems (duration);

    // Room for new rows is made 50 ms before the fade-out ends, or at once when nothing fades out.
    // With duration 400 and rows going both ways, moving starts at 350, fading in at 500 and
    // clearing at 650.
    if (! itemsToShow.isEmpty())
        startTimer (moveShownTimer, itemsToHide.isEmpty() ? 1 : duration - 50);
    else
        startTimer (moveTimer, b + 5);
}

void SxLayoutController::timerCallback (int timerID)
{
    // Timers repeat until stopped, so this makes each stage run once. The case below then starts
    // the next stage.
    stopTimer (timerID);
    const int d = animationDuration;
    const int b = d < 300 ? d : d - 250;

    switch (timerID)
    {
        case moveShownTimer:
            moveItemsAnimated (d, 10);
            startTimer (fadeInTimer, b);
            break;

        case fadeInTimer:
            fadeInShownItems (d);
            startTimer (clearTimer, b);
            break;

        case moveTimer:
            moveItemsAnimated (d, 9);
            startTimer (clearTimer, b);
            break;

        case clearTimer:
            clearVisibilityChanges();
            break;

        default:
            break;
    }
}

void SxLayoutController::fadeOutHiddenItems (int duration)
{
    for (auto* change : queue)
        if (! change->show)
            animator.fadeOut (change->component, duration);
}

void SxLayoutController::fadeInShownItems (int duration)
{
    for (auto* change : queue)
    {
        if (! change->show)
            continue;

        if (duration <= 0)
            change->component->setAlpha (1.0f);
        else
            animator.fadeIn (change->component, duration);
    }
}

// Rows that are hidden or about to be are skipped: they keep their bounds and take no room, so the
// others glide into their place.
void SxLayoutController::moveItemsAnimated (int duration, int easingType)
{
    measureHeight (true);
    int y = topMargin;

    for (auto* item : items)
    {
        if (dynamic_cast<SxLayoutControllerCombinedComponent*> (item) != nullptr)
        {
            bool anyShown = false, anyToHide = false, anyToShow = false;

            for (auto* child : item->getChildren())
            {
                anyShown = anyShown || isShown (child);
                anyToHide = anyToHide || itemsToHide.contains (child);
                anyToShow = anyToShow || itemsToShow.contains (child);
            }

            // A combined row counts when a child is shown and none is about to hide, or when any
            // child is about to appear. It must then still pass the test for single rows below.
            if (! ((anyShown && ! anyToHide) || anyToShow))
                continue;
        }

        if (! ((isShown (item) && ! itemsToHide.contains (item)) || itemsToShow.contains (item)))
            continue;

        y += getSpaceBefore (item);
        juce::Rectangle<int> target;

        if (hasOwnPosition (item) && sxGetBoundsExpression (*item).isNotEmpty())
        {
            target = { item->getX(), y, item->getWidth(), item->getHeight() };
        }
        else
        {
            sxSetPositioner (*item, nullptr);

            if (item->getHeight() == 0)
                sxSetSize (*item, item->getWidth(), 45);

            auto* parent = item->getParentComponent();
            target = { 0, y, parent != nullptr ? parent->getWidth() : getWidth(), item->getHeight() };
        }

        // Passing the present alpha keeps a row that waits for its fade-in transparent while it
        // moves.
        if (duration > 5)
            animator.animateComponent (item, target, item->getAlpha(), duration, false, 1.0, 1.0, easingType);
        else
            item->setBounds (target);

        y += item->getHeight() + getSpaceAfter (item) + gap;
    }

    totalHeight = y;
}

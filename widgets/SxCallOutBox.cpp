/*
 * Shows a framed box with an arrow that points at a target, and a scrolling list of picture
 * buttons that opens inside such a box. The list lays out its rows, hands its scroller to a new
 * box over the main window and has the host make that box the modal overlay. A box ends in one of
 * two ways: dismissed, it hides, queues its own deletion and tells its listener; closed by the
 * list, it is deleted at once and the listener hears nothing. The list owns the scroller, buttons
 * and labels throughout, so they outlive each box and serve the next showing.
 */
#include "widgets/SxCallOutBox.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"
#include "widgets/SxWidgetImages.h"

//==============================================================================
SxCallOutBox::SxCallOutBox (juce::Component& contentToShow, juce::Rectangle<int> targetArea, juce::Component* parent,
                            bool verticalOnly)
    : juce::ComponentMovementWatcher (this), content (&contentToShow), target (targetArea)
{
    setWantsKeyboardFocus (true);
    addAndMakeVisible (contentToShow);

    const juce::Point<int> boxSize (contentToShow.getWidth() + 2 * borderSize,
                                    contentToShow.getHeight() + 2 * borderSize);
    juce::Rectangle<int> area;

    if (parent != nullptr)
    {
        parent->addAndMakeVisible (this);
        area = parent->getLocalBounds();
    }
    else
    {
        // Without a parent the target is in screen coordinates, and the box has to fit the usable
        // area of the display that holds it.
        area = juce::Desktop::getInstance().getDisplays().getDisplayForRect (targetArea)->userArea;
    }

    // Setting the bounds runs resized, which places the content and builds the outline, so content
    // and target must be set before this.
    setBounds (placeBox (boxSize, targetArea, area, verticalOnly));

    if (parent == nullptr)
        addToDesktop (juce::ComponentPeer::windowIsTemporary);

    setVisible (true);
}

SxCallOutBox::~SxCallOutBox()
{
    // The content belongs to whoever gave it.
    if (auto* c = content.getComponent(); c != nullptr && c->getParentComponent() == this)
        removeChildComponent (c);
}

// Tries the places in the order they are added, pushes each one into the area and keeps the one
// that had to move least. An equal shift keeps the earlier place, so below wins over the others
// when several fit.
juce::Rectangle<int> SxCallOutBox::placeBox (juce::Point<int> boxSize, juce::Rectangle<int> t,
                                             juce::Rectangle<int> area, bool verticalOnly)
{
    const int w = boxSize.x, h = boxSize.y;
    const auto centre = t.getCentre();

    juce::Array<juce::Rectangle<int>> places;
    places.add ({ centre.x - w / 2, t.getBottom(), w, h }); // below

    if (! verticalOnly)
    {
        places.add ({ t.getRight(), centre.y - h / 2, w, h }); // right
        places.add ({ t.getX() - w, centre.y - h / 2, w, h }); // left
    }

    places.add ({ centre.x - w / 2, t.getY() - h, w, h }); // above

    juce::Rectangle<int> best;
    juce::int64 bestShift = -1;

    // Example: a 200 x 100 box, a target at (10, 50) sized 40 x 20 and an area of 800 x 600 from
    // the origin. Below starts at x -70 and shifts by 70 (4900), right starts at (50, 10) and fits
    // (0), left shifts by 190 (36100), above by 70 and 50 (7400). Right wins; with verticalOnly it
    // would be below.
    for (auto& place : places)
    {
        // A box larger than the area is also cut down to it; that loss of size does not count in
        // the shift.
        const auto fitted = place.constrainedWithin (area);
        const auto dx = (juce::int64) (fitted.getX() - place.getX());
        const auto dy = (juce::int64) (fitted.getY() - place.getY());
        const auto shift = dx * dx + dy * dy;

        if (bestShift < 0 || shift < bestShift)
        {
            best = fitted;
            bestShift = shift;
        }
    }

    return best;
}

void SxCallOutBox::resized()
{
    if (auto* c = content.getComponent())
        c->setTopLeftPosition (borderSize, borderSize);

    rebuildOutline();
}

// The outline is in the box's own coordinates. The body leaves a margin of arrowSize on each side,
// and the arrow's tip reaches through it to the box's edge.
void SxCallOutBox::rebuildOutline()
{
    outline.clear();
    const auto body = getLocalBounds().toFloat().reduced ((float) arrowSize);

    if (body.isEmpty())
        return;

    outline.addRoundedRectangle (body, 6.0f);

    // The arrow: from the side of the body that faces the target, to the
    // nearest point of the target (clamped onto the box's own edge).
    const auto targetHere = (target - getPosition()).toFloat();
    const auto bounds = getLocalBounds().toFloat();
    const auto targetCentre = targetHere.getCentre();
    const float half = (float) arrowSize * 0.8f;
    juce::Point<float> tip, a, b;

    // Above and below are tested before the sides, so a target lying diagonally off a corner gets
    // its arrow on the top or bottom edge.
    if (targetHere.getBottom() <= body.getY())
    {
        // The tip stays two half-widths from the body's ends, which keeps the arrow's base clear
        // of the rounded corners. With a half of 8 and a body from x 10 to 210, a target centred
        // at x 5 puts the tip at 26.
        tip = { juce::jlimit (body.getX() + 2 * half, body.getRight() - 2 * half, targetCentre.x), bounds.getY() };
        a = { tip.x - half, body.getY() + 1 };
        b = { tip.x + half, body.getY() + 1 };
    }
    else if (targetHere.getY() >= body.getBottom())
    {
        tip = { juce::jlimit (body.getX() + 2 * half, body.getRight() - 2 * half, targetCentre.x), bounds.getBottom() };
        a = { tip.x - half, body.getBottom() - 1 };
        b = { tip.x + half, body.getBottom() - 1 };
    }
    else if (targetHere.getRight() <= body.getX())
    {
        tip = { bounds.getX(), juce::jlimit (body.getY() + 2 * half, body.getBottom() - 2 * half, targetCentre.y) };
        a = { body.getX() + 1, tip.y - half };
        b = { body.getX() + 1, tip.y + half };
    }
    else if (targetHere.getX() >= body.getRight())
    {
        tip = { bounds.getRight(), juce::jlimit (body.getY() + 2 * half, body.getBottom() - 2 * half, targetCentre.y) };
        a = { body.getRight() - 1, tip.y - half };
        b = { body.getRight() - 1, tip.y + half };
    }
    else
    {
        arrowTip = {};
        return; // the box covers its target: no arrow
    }

    juce::Path arrow;
    arrow.addTriangle (a, tip, b);
    outline.addPath (arrow);
    // The arrow's base lies one pixel inside the body; even-odd filling would leave that overlap
    // unpainted.
    outline.setUsingNonZeroWinding (true);
    // Stored in the same coordinates as the target, not in the box's own.
    arrowTip = tip + getPosition().toFloat();
}

void SxCallOutBox::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour::greyLevel (0.23f).withAlpha (fillAlpha));
    g.fillPath (outline);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (outline, juce::PathStrokeType (2.0f));
}

bool SxCallOutBox::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        dismiss(); // may free nothing yet: freeing waits for the next message
        return true;
    }

    return false;
}

// Also called when a parent is hidden, so the box does not stay modal while it is out of sight.
void SxCallOutBox::componentVisibilityChanged()
{
    if (! dismissed && ! isShowing())
        dismiss();
}

void SxCallOutBox::dismiss()
{
    if (dismissed)
        return;

    // Set before anything else, because hiding the box below leads back here through
    // componentVisibilityChanged.
    dismissed = true;
    auto* host = SxAppHost::getInstance();

    // During a quit the box is neither hidden nor freed and the listener is not told, so the
    // owner's pointer stays set and closeBoxNow can still delete the box.
    if (host != nullptr && host->quitStarted)
        return;

    if (host != nullptr)
        host->hideOverlay (this);
    else if (isCurrentlyModal())
        exitModalState (1);

    setVisible (false);

    // Freed once, after whoever dismissed it is done with it.
    juce::Component::SafePointer<SxCallOutBox> self (this);
    // If the box is deleted before this message arrives, the safe pointer is null and nothing is
    // freed twice.
    juce::MessageManager::callAsync ([self]
                                     {
                                         if (auto* b = self.getComponent())
                                             delete b;
                                     });

    // The listener is taken out before the call, so it hears of the closing at most once. The box
    // still exists during the call.
    if (auto* listener = std::exchange (closeListener, nullptr))
        listener->controlChanged (this);
}

//==============================================================================
SxPopoverComboBox::SxPopoverComboBox (const juce::String& name, int width, int maximumHeight, bool vertical)
    : SxComponent (name), listWidth (width), maximumListHeight (maximumHeight), verticalOnly (vertical)
{
}

SxPopoverComboBox::~SxPopoverComboBox()
{
    closeBox();

    // The entry buttons, labels and separators are ours, not the list's.
    if (inner != nullptr)
        inner->removeAllChildren();

    if (scroller != nullptr && scroller->getParentComponent() != nullptr)
        scroller->getParentComponent()->removeChildComponent (scroller.get());

    // Frees inner too, since the scroller owns it.
    scroller.reset();
}

void SxPopoverComboBox::setRowHeight (int height)
{
    rowHeight = juce::jmax (0, height);
}

void SxPopoverComboBox::addButton (const juce::String& text, const juce::Image& picture, float normalOpacity)
{
    Entry entry;
    entry.text = text;
    // The button's name is its index in entries; buttonClicked reads it back, so entries must keep
    // their order.
    entry.button = std::make_unique<SxImageButton> (juce::String ((int) entries.size()));
    entry.button->setImages (false, true, false, picture, normalOpacity, {}, picture, 1.0f, {}, picture, 1.0f, {});
    entry.button->addListener (this);
    entry.button->setEnabled (true);
    entries.push_back (std::move (entry));
}

void SxPopoverComboBox::addEntry (const juce::String& text)
{
    // With a normal opacity of 0 the picture appears only while the pointer is over the button or
    // it is pressed.
    addButton (text, SxWidgetImages::get ("ShareTableButton_Down"), 0.0f);
}

void SxPopoverComboBox::addImageEntry (const juce::String& text, const juce::Image& picture)
{
    addButton (text, picture, 0.9f);
}

SxImageButton* SxPopoverComboBox::getEntryButton (int index) const
{
    return juce::isPositiveAndBelow (index, (int) entries.size()) ? entries[(size_t) index].button.get() : nullptr;
}

void SxPopoverComboBox::showList (juce::Component* anchor)
{
    const int n = (int) entries.size();
    // Each row takes its height plus 3 pixels for the separator. Five rows of 30 make 165; with a
    // maximum of 120 the list shows 120 and scrolls.
    const int fullHeight = (rowHeight + 3) * n;
    const int visibleHeight = juce::jmin (fullHeight, maximumListHeight);

    if (scroller == nullptr)
        scroller = makeListScroller (inner);

    // An earlier showing's box goes first (it holds the scroller).
    closeBox();
    // This parent is temporary: the box's constructor makes the scroller its own child.
    addAndMakeVisible (scroller.get());
    scroller->setBounds (0, 0, listWidth, visibleHeight);

    // Only what this list made for an earlier showing is thrown away; the
    // entry buttons stay.
    inner->removeAllChildren();
    separators.clear();
    inner->setSize (listWidth, fullHeight);

    const auto breaker = SxWidgetImages::get ("breaker-bar_share");
    int y = 0;

    for (int i = 0; i < n; ++i)
    {
        auto& entry = entries[(size_t) i];
        inner->addAndMakeVisible (*entry.button);
        entry.button->setBounds (0, y, inner->getWidth(), rowHeight);

        // Replacing the label deletes the one from an earlier showing, which also takes it off the
        // button.
        entry.label = addEntryLabel (*entry.button, i, entry.text);

        auto separator = std::make_unique<SxImageComponent> (juce::String());
        separator->setImage (breaker, juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks (false, false);
        inner->addAndMakeVisible (*separator);
        separator->setBounds (3, y + rowHeight + 1, inner->getWidth() - 6, breaker.getHeight() / 2);
        separators.push_back (std::move (separator));

        y += rowHeight + 3;
    }

    // The box takes the keyboard focus (Escape closes it) once it is on the
    // screen; a window not shown yet has no focus to give.
    if (openBox (box, *scroller, anchor, verticalOnly) && box->isShowing())
        box->grabKeyboardFocus();
}

void SxPopoverComboBox::setEntryEnabled (const juce::String& text, bool enabled)
{
    for (auto& entry : entries)
        if (entry.text == text)
            entry.button->setEnabled (enabled);
}

void SxPopoverComboBox::closeBox()
{
    closeBoxNow (box);
}

std::unique_ptr<SxScroller> SxPopoverComboBox::makeListScroller (juce::Component*& inner)
{
    auto scroller = std::make_unique<SxScroller> ("SxPopoverComponentScroller");
    scroller->horizontal = false;
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    inner = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    scroller->setViewedComponent (inner, true);
    // Listening to nested children as well lets the scroller receive mouse events that land on the
    // entry buttons covering it.
    inner->addMouseListener (scroller.get(), true);
    return scroller;
}

std::unique_ptr<juce::Label> SxPopoverComboBox::addEntryLabel (SxImageButton& button, int index,
                                                               const juce::String& text)
{
    auto label = std::make_unique<juce::Label> ("popovercomboBoxLabel" + juce::String (index), text);
    label->setFont (juce::Font (14.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    button.addAndMakeVisible (*label);
    sxSetBounds (*label, "0, 0, left + parent.width, top + parent.height");
    return label;
}

bool SxPopoverComboBox::openBox (SxCallOutBox*& opened, juce::Component& content, juce::Component* anchor,
                                 bool vertical)
{
    auto* host = SxAppHost::getInstance();

    if (host == nullptr || anchor == nullptr)
        return false;

    auto& window = host->getMainWindow();
    // The box becomes a child of the main window, so the anchor's area is converted to that
    // window's coordinates.
    const auto targetArea = window.getLocalArea (anchor, anchor->getLocalBounds());
    opened = new SxCallOutBox (content, targetArea, &window, vertical);
    opened->closeListener = this;
    host->showOverlay (opened, false);
    return true;
}

void SxPopoverComboBox::closeBoxNow (SxCallOutBox*& boxToClose)
{
    if (boxToClose == nullptr)
        return;

    // The caller's pointer is cleared first and the listener next, so nothing that hiding the
    // overlay sets off can reach this box through the list or report it as dismissed.
    auto* closing = std::exchange (boxToClose, nullptr);
    closing->closeListener = nullptr;

    if (auto* host = SxAppHost::getInstance())
        host->hideOverlay (closing);
    else if (closing->isCurrentlyModal())
        closing->exitModalState (1);

    // The box's destructor only detaches the content, so the scroller survives for the next
    // showing.
    delete closing;
}

void SxPopoverComboBox::buttonClicked (juce::Button* button)
{
    const int index = button->getName().getIntValue();

    // The box goes first, without being dismissed (the entry buttons are
    // ours and stay): what the entry does may hold the message loop in a
    // dialog of its own, over the window without the list.
    closeBox();

    if (callback != nullptr)
        callback->popoverItemSelected (this, index);
}

// Reached only when a box is dismissed, not when an entry is chosen, because closeBoxNow removes
// the listener. Forgetting the box here keeps a later closeBox from deleting it a second time.
void SxPopoverComboBox::controlChanged (juce::Component* closedBox)
{
    // A dismissed box frees itself.
    if (closedBox == box)
        box = nullptr;

    if (callback != nullptr)
        callback->popoverChanged (this);
}

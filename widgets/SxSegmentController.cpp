/*
 * Builds rows of picture buttons from a list of titles and keeps one of them selected. Titles are
 * collected first; rebuild() then throws away the old buttons and makes new ones, each named after
 * its index. A click reads that index back from the name, moves the selection through the shared
 * selectSegment helper and then tells the callback. The selection lives both in each button's flag
 * and in the controller's selectedButton pointer, so the two must change together. Size, segment
 * width and font height are read during rebuild(), so they have to be set before it.
 */
#include "widgets/SxSegmentController.h"

#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

//==============================================================================
SxSegmentButton::SxSegmentButton (const juce::String& componentName) : juce::Button (componentName)
{
    setName (componentName);
}

SxSegmentButton::~SxSegmentButton() = default;

// Call after the button has its bounds: the label is centred on the current size and nothing moves
// it later. Calling it again replaces the previous label.
void SxSegmentButton::setCaption (const juce::String& title, int fontHeight, int width)
{
    caption = std::make_unique<juce::Label> ("SxSegmentButtonsLabel", title);
    caption->setFont (juce::Font ((float) fontHeight, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setJustificationType (juce::Justification::centred);
    // Clicks on the text must reach the button beneath.
    caption->setInterceptsMouseClicks (false, false);
    caption->setSize (width - 5, 23);
    caption->setCentrePosition (getWidth() / 2, getHeight() / 2);
    addAndMakeVisible (caption.get());
}

float SxSegmentButton::getDrawOpacity() const
{
    return (owner != nullptr && ! owner->isEnabled()) ? 0.4f : 1.0f;
}

void SxSegmentButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    // A segment held down already shows the selected pictures, before the click is reported.
    const auto names = getSliceNames (isButtonDown || selected, h);

    g.setOpacity (getDrawOpacity());

    const auto draw = [&g] (const juce::String& name, int x, int y, int dw, int dh)
    {
        // A name without a picture leaves its slice undrawn.
        const auto image = SxWidgetImages::get (name);
        if (image.isValid())
            g.drawImage (image, x, y, dw, dh, 0, 0, image.getWidth(), image.getHeight());
    };

    // The caps keep a width of 6 pixels and only the middle stretches: a segment 50 wide is drawn
    // as 6, 38 and 6.
    draw (names.left, 0, 0, 6, h);
    draw (names.middle, 6, 0, w - 12, h);
    draw (names.right, w - 6, 0, 6, h);
}

namespace
{
SxSegmentButton::SliceNames sliceNames (const char* cap, bool active, int height, bool dashedActive)
{
    // For "L", active, with a height of 23 and dashes, the names are seg_small_L_left-active,
    // seg_small_center_active and seg_small_L_right-active. The middle name carries no cap letter,
    // so all three kinds of segment share it.
    const juce::String set = height < 27 ? "seg_small_" : "seg_phone_";
    const juce::String c (cap);

    if (! active)
        return { set + c + "_left", set + "center", set + c + "_right" };

    const juce::String suffix = dashedActive ? "-active" : "_active";
    return { set + c + "_left" + suffix, set + "center_active", set + c + "_right" + suffix };
}

// Moves the selection of a row to the given segment (nothing when it is
// already selected), repainting the segments that change.
void selectSegment (SxSegmentButton* button, SxSegmentButton*& selectedButton)
{
    if (button->selected)
        return;

    // The old segment is cleared through this pointer, so it must be null or point to a living
    // button; whoever deletes the buttons has to reset it.
    if (selectedButton != nullptr)
    {
        selectedButton->selected = false;
        selectedButton->repaint();
    }

    button->selected = true;
    button->repaint();
    selectedButton = button;
}

// The index of the selected segment of a row, or -1.
template <typename Segments>
int selectedSegmentIndex (const Segments& buttons)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->selected)
            return i;

    return -1;
}
} // namespace

SxSegmentButton::SliceNames SxSegmentLeftButton::getSliceNames (bool active, int height) const
{
    return sliceNames ("L", active, height, true);
}

SxSegmentButton::SliceNames SxSegmentCenterButton::getSliceNames (bool active, int height) const
{
    return sliceNames ("C", active, height, false);
}

SxSegmentButton::SliceNames SxSegmentRightButton::getSliceNames (bool active, int height) const
{
    return sliceNames ("R", active, height, false);
}

float SxSegmentRightButton::getDrawOpacity() const
{
    return selected ? 1.0f : SxSegmentButton::getDrawOpacity();
}

//==============================================================================
SegmentController::SegmentController (bool shouldUseEqualWidths) : equalWidths (shouldUseEqualWidths) {}

SegmentController::~SegmentController()
{
    deleteSegments();
}

void SegmentController::deleteSegments()
{
    // Reset along with the buttons, as the next selection would otherwise write to a deleted one.
    // The array owns the buttons; the row is only their parent and does not delete them.
    selectedButton = nullptr;
    buttons.clear();
    row.reset();
}

void SegmentController::addSegments (const juce::String& title, int count)
{
    // The number follows the titles already present: after two titles, an empty one becomes "3".
    // Nothing shows until rebuild().
    for (int i = 0; i < count; ++i)
        titles.add (title.isEmpty() ? juce::String (titles.size() + 1) : title);
}

void SegmentController::addTooltip (const juce::String& text)
{
    tooltips.add (text);
}

void SegmentController::rebuild()
{
    deleteSegments();

    const int n = titles.size();
    if (n == 0)
        return;

    const int W = getWidth();
    const int H = getHeight();
    // Whole pixels per segment. With a width of 200 and three segments this is 66, or 63 when 10
    // pixels are held back for the last one.
    int d = equalWidths ? W / n : (W - 10) / n;

    row = std::make_unique<juce::Component>();
    addAndMakeVisible (row.get());
    sxSetBounds (*row, "0, 0, parent.width, parent.height");

    int x = 0;

    for (int i = 0; i < n; ++i)
    {
        // A lone segment counts as the first, not the last, so it is drawn with the left button
        // and is not widened below.
        const bool last = (i == n - 1 && i > 0);
        SxSegmentButton* button = nullptr;

        if (i == 0)
            button = new SxSegmentLeftButton (juce::String (i));
        else if (last)
            button = new SxSegmentRightButton (juce::String (i));
        else
            button = new SxSegmentCenterButton (juce::String (i));

        // The last segment takes what the division left over: at 200 pixels it starts at 132 and
        // gets 68 instead of 66, or starts at 126 and gets 74 instead of 63.
        if (last && x + d < W)
            d = W - x;

        button->owner = row.get();
        buttons.add (button);
        row->addAndMakeVisible (button);
        // Segments beyond the given tooltips fall back to the default text.
        button->setTooltip (i < tooltips.size() ? tooltips[i] : defaultTooltip);
        button->setBounds (x, 0, d, H);
        button->addListener (this);
        button->toFront (false);
        button->setCaption (titles[i], fontHeight, d);

        x += d;
    }

    setSelectedIndex (0);
}

void SegmentController::setSelectedIndex (int index)
{
    // An empty row has no valid index to clamp to. Otherwise a negative index selects the first
    // segment.
    if (buttons.isEmpty())
        return;

    selectSegment (buttons[juce::jlimit (0, buttons.size() - 1, index)], selectedButton);
}

int SegmentController::getSelectedIndex() const
{
    return selectedSegmentIndex (buttons);
}

void SegmentController::setTitle (int index, const juce::String& title)
{
    if (! juce::isPositiveAndBelow (index, titles.size()))
        return;

    titles.set (index, title);
    // Every button is made anew, so the selection returns to segment 0 and pointers from
    // getSegment() no longer hold.
    rebuild();
}

void SegmentController::clearSegments()
{
    deleteSegments();
    titles.clear();
    tooltips.clear();
}

void SegmentController::buttonClicked (juce::Button* button)
{
    // Clicking the selected segment again reports nothing.
    if (! enabled || button == selectedButton)
        return;

    const int index = button->getName().getIntValue();
    // The selection moves before the callback runs, so getSelectedIndex() already gives the new
    // value there.
    setSelectedIndex (index);

    if (callback != nullptr)
        callback->segmentChanged (index, this);
}

//==============================================================================
namespace
{
// A component that deletes its children when it goes.
class OwningComponent : public juce::Component
{
public:
    // Children given to this component must be made with new and have no other owner, or they
    // would be deleted twice.
    ~OwningComponent() override { deleteAllChildren(); }
};

// The parent takes over the picture and has to delete its children. The picture lets clicks
// through and is added before its bounds are set, since the bounds text refers to the parent.
juce::ImageComponent* decoration (juce::Component& parent, const juce::String& pictureName,
                                  const juce::String& bounds)
{
    auto* picture = new juce::ImageComponent();
    picture->setImage (SxWidgetImages::get (pictureName), juce::RectanglePlacement::stretchToFit);
    picture->setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (picture);
    sxSetBounds (*picture, bounds);
    return picture;
}

// Expects three pictures: the plain name and the same name with "-hover" and "-down". The button
// starts hidden, and resized() decides whether it shows.
SxImageButton* arrowButton (juce::Component& parent, const juce::String& name, const juce::String& picture,
                            const juce::String& bounds, juce::Button::Listener* listener)
{
    auto* button = new SxImageButton (name);
    button->setImages (false, true, true, SxWidgetImages::get (picture), 1.0f, juce::Colours::transparentBlack,
                       SxWidgetImages::get (picture + "-hover"), 1.0f, juce::Colours::transparentBlack,
                       SxWidgetImages::get (picture + "-down"), 1.0f, juce::Colours::transparentBlack);
    parent.addChildComponent (button);
    sxSetBounds (*button, bounds);
    button->setVisible (false);
    button->addListener (listener);
    return button;
}
} // namespace

SxScrollingSegmentController::SxScrollingSegmentController (bool shouldCentre) : centred (shouldCentre) {}

SxScrollingSegmentController::~SxScrollingSegmentController()
{
    delete container; // the scroller, the arrows, the decorations, the row and its segments
}

void SxScrollingSegmentController::addSegment (const juce::String& title)
{
    titles.add (title);
}

void SxScrollingSegmentController::clearSegments()
{
    // Deleting the container takes the scroller, row, arrows and segments with it, so every
    // pointer into that tree is cleared too. resized() and buttonClicked() rely on a null scroller
    // to do nothing.
    delete container;
    container = nullptr;
    scroller = nullptr;
    row = nullptr;
    leftArrow = rightArrow = nullptr;
    buttons.clear();
    selectedButton = nullptr;
    titles.clear();
}

void SxScrollingSegmentController::rebuild()
{
    const int H = getHeight();
    const int n = titles.size();

    delete container;
    // This array does not own its buttons; they went with the container, so only the stale
    // pointers are dropped.
    buttons.clear();
    selectedButton = nullptr;

    container = new OwningComponent();
    addAndMakeVisible (container);
    sxSetBounds (*container, "0, 0, left + parent.width, top + parent.height");

    scroller = new SxScroller ("SxScrollingSegementControllerScroller");
    scroller->setComponentID ("PresetScrollerComponent");
    container->addAndMakeVisible (scroller);
    scroller->addMouseListener (this, true);
    scroller->setInterceptsMouseClicks (true, true);
    sxSetBounds (*scroller, "40, 0, left + parent.width-80, top + parent.height");
    scroller->setScrollBarsShown (false, true);
    // With no thickness, the horizontal bar takes no space from the segments.
    scroller->setScrollBarThickness (0);
    scroller->horizontal = true;
    scroller->scrollerCallback = this;
    // The decorations and arrows are added later and would otherwise lie over the scroller.
    scroller->setAlwaysOnTop (true);

    row = new OwningComponent();
    // The scroller owns the row and deletes it.
    scroller->setViewedComponent (row, true);
    // The row is as wide as all its segments together: 8 of 50 make 400.
    sxSetBounds (*row, "0, 0, left + " + juce::String (n * segmentWidth) + ", top + parent.height");
    // The scroller moves the row: it must not stay pinned to its expression.
    row->setPositioner (nullptr);
    // Passing true includes nested children, so buttons added further down also report their drags
    // to the scroller.
    row->addMouseListener (scroller, true);
    row->setVisible (true);

    const juce::String h (H);
    decoration (*container, "ui_butn-bar_shadowtop", "1, 0, left + parent.width - 2, top + 2");
    decoration (*container, "ui_butn-bar_shadowbottom", "1, 0 + " + h + ", left + parent.width - 2, top + 2");
    decoration (*container, "ui_butn-bar_preset", "1, 0, left + parent.width - 2, top + " + h);

    leftArrow = arrowButton (*container, "leftArrowButton", "tool_arrowL", "0, 0, left + 30, top + " + h, this);
    rightArrow = arrowButton (*container, "rightArrowButton", "tool_arrowR",
                              "parent.width-30, 0, left + 30, top + " + h, this);

    for (int i = 0; i < n; ++i)
    {
        SxSegmentButton* button = nullptr;

        // The first test wins when there is only one segment, which gets the left button.
        if (i == 0)
            button = new SxSegmentLeftButton (juce::String (i));
        else if (i == n - 1)
            button = new SxSegmentRightButton (juce::String (i));
        else
            button = new SxSegmentCenterButton (juce::String (i));

        button->owner = this;
        row->addAndMakeVisible (button);
        button->setBounds (i * segmentWidth, 0, segmentWidth, H);
        button->addListener (this);
        button->toFront (false);
        buttons.add (button);
        button->setCaption (titles[i], 12, segmentWidth);
    }

    // Makes the scroller exactly as wide as the row and centres it: four segments of 50 start 100
    // pixels left of the middle. A later resized() replaces these bounds.
    if (centred)
    {
        const float L = (float) (n * segmentWidth);
        sxSetBounds (*scroller, juce::String::formatted ("(parent.width / 2) - %f, 0, left + %f, top + parent.height",
                                                         L / 2.0f, L));
    }

    setSelectedIndex (0);
}

void SxScrollingSegmentController::resized()
{
    // The component can be given a size before rebuild() has made anything.
    if (scroller == nullptr || row == nullptr)
        return;

    const int R = row->getWidth();
    const int W = getWidth();
    const juce::String scrollerHeight (scroller->getHeight());

    // The row fits between the two 30 pixel arrow strips, so it is centred and needs no arrows. At
    // a width of 300 this holds for rows below 240.
    if (R < W - 60)
    {
        leftArrow->setVisible (false);
        rightArrow->setVisible (false);
        sxSetBounds (*scroller, "(parent.width / 2) - (" + juce::String (R) + " / 2), 0, left + " + juce::String (R)
                                    + ", top + " + scrollerHeight);
        return;
    }

    sxSetBounds (*scroller, "30, 0, left + parent.width-60, top + " + scrollerHeight);

    // Read after the new bounds are set, as they change the visible width. With a 400 pixel row
    // seen through 240, position 0 shows just the right arrow and position 160 just the left one;
    // a row of exactly 240 shows neither.
    const auto visible = scroller->getViewArea();
    rightArrow->setVisible (visible.getRight() < R);
    leftArrow->setVisible (visible.getX() != 0);
}

void SxScrollingSegmentController::setSelectedIndex (int index)
{
    if (! juce::isPositiveAndBelow (index, buttons.size()))
        return;

    selectSegment (buttons[index], selectedButton);
}

int SxScrollingSegmentController::getSelectedIndex() const
{
    return selectedSegmentIndex (buttons);
}

void SxScrollingSegmentController::buttonClicked (juce::Button* button)
{
    if (! enabled || scroller == nullptr)
        return;

    // The arrows scroll; they are never a segment.
    if (button == leftArrow || button == rightArrow)
    {
        const int step = button == leftArrow ? -segmentWidth : segmentWidth;
        // The furthest position still filled by the row, or 0 if the row is narrower than the
        // view. For 400 seen through 240 it is 160, so a step of 50 from 150 stops at 160.
        const int maxX = juce::jmax (0, row->getWidth() - scroller->getViewWidth());
        const int target = juce::jlimit (0, maxX, scroller->getViewPositionX() + step);
        scroller->setViewPosition (target, scroller->getViewPositionY());
        // Brings the arrows up to date with the new position.
        resized();
        return;
    }

    // Only buttons of the current row pass, which makes the number in the name a valid index.
    auto* segment = dynamic_cast<SxSegmentButton*> (button);
    if (segment == nullptr || ! buttons.contains (segment))
        return;

    const int index = button->getName().getIntValue();
    setSelectedIndex (index);

    if (callback != nullptr)
        callback->segmentChanged (index, nullptr);
}

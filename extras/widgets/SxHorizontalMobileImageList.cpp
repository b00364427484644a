/*
 * Composes one row of thumbnail buttons inside a scroller and shows it as an overlay when the
 * opener is clicked. buildPanel does the work once and leaves the strip detached in
 * panelContainer; buttonClicked attaches it, records the chosen index and triggers the follow-up,
 * and closePanel detaches it again. With useCallOut the scroller goes into an inline panel
 * instead, and without an opener it sits directly in the list. savedViewPosition carries the
 * scroll position from one opening to the next.
 */
#include "extras/widgets/SxHorizontalMobileImageList.h"

#include "widgets/SxActivityContainer.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"
#include "widgets/SxScroller.h"
#include "widgets/SxWidgetImages.h"

#include <memory>

namespace
{
// The inner row of thumbnails: deletes its buttons with itself.
class StripInside : public juce::Component
{
public:
    StripInside() : juce::Component ("insideComponent") {}
    // A juce::Component only detaches its children when it is destroyed, so they are deleted here.
    // The selection frame goes with them if it was added; a hidden one belongs to
    // hiddenSelectionFrame.
    ~StripInside() override { deleteAllChildren(); }
};

// The caller owns the result. Clicks pass through it, so it can lie above a button.
juce::ImageComponent* stretched (const juce::String& name, const juce::String& picture)
{
    auto* component = new juce::ImageComponent (name);
    component->setImage (SxWidgetImages::get (picture), juce::RectanglePlacement::stretchToFit);
    component->setInterceptsMouseClicks (false, false);
    return component;
}

// The tile gets its parent before its bounds, because the bounds text refers to the parent's size.
void addTiles (juce::Component& parent, const char* l, const char* m, const char* r, const juce::String& bounds)
{
    auto* tile = new HorizontalTileComponent (SxWidgetImages::get (l), SxWidgetImages::get (m), SxWidgetImages::get (r));
    parent.addAndMakeVisible (tile);
    sxSetBounds (*tile, bounds);
}
} // namespace

SxHorizontalMobileImageList::SxHorizontalMobileImageList (const juce::String&)
    : GenericImageList (false, false, "0, 0, left + parent.width, top + parent.height", false)
{
}

juce::Component* SxHorizontalMobileImageList::getInsideComponent() const
{
    return scroller != nullptr ? scroller->getViewedComponent() : nullptr;
}

void SxHorizontalMobileImageList::buildPanel (bool)
{
    // While the scroller exists, a call skips to step 10, so items or sizes changed after the
    // first build do not reach the strip this way.
    if (scroller == nullptr && itemButtons.isEmpty())
    {
        // 1.
        setInterceptsMouseClicks (false, true);
        scroller = new SxScroller ("ImageListScroller");
        scroller->setComponentID ("scrollerComponent");
        scroller->setInterceptsMouseClicks (true, true);
        // Passing true lets the list hear the mouse events of everything nested in the scroller,
        // thumbnails included.
        scroller->addMouseListener (this, true);

        if (hasOpener)
        {
            // 2.1-2.2. The opener shows the first item (none without items).
            if (opener == nullptr)
            {
                const auto first = embeddedPicture (0, true);
                opener = new SxImageButton ("ImageButtonClosed");
                opener->setImages (false, true, false, first, 0.8f, juce::Colours::transparentBlack, first, 0.9f,
                                   juce::Colours::transparentBlack, first, 1.0f, juce::Colours::transparentBlack);
                opener->setBounds (2, 2, getWidth() - 4, getHeight() - 4);
                opener->addListener (this);
                addAndMakeVisible (opener);

                // Shadow and border are added after the opener and so lie above it; the opener
                // still gets its clicks because both let them through.
                auto* shadow = stretched ({}, "shadow-image-list");
                shadow->setBounds (2, 2, getWidth() - 4, getHeight() - 4);
                addAndMakeVisible (shadow);

                auto* border = stretched ("TempImageComp", "ImageListBorder");
                border->setBounds (0, 0, getWidth(), getHeight());
                addAndMakeVisible (border);
            }

            // 2.3.
            if (panelContainer != nullptr)
                panelContainer->deleteAllChildren();

            // The component that receives the scroller and the tiles: the inline panel or the
            // slide container. The container is decorated in either case of insetFrame; the inline
            // panel follows that flag.
            juce::Component* frame = nullptr;
            bool decorate = true;

            if (useCallOut)
            {
                // 2.4. The inline panel.
                auto* panel = new SxPanelComponent (true, false);
                callOutContent = panel;
                panel->setBounds (panelBounds);
                panel->setPositioner (nullptr);
                // The scroller takes its height from the panel and the thumbnails take theirs from
                // the scroller, so an empty panel gets a usable size first.
                if (panel->getWidth() <= 0 || panel->getHeight() <= 0)
                    panel->setSize (256, 120);
                panel->setTitle ({});
                panel->buildFrame();
                panel->addAndMakeVisible (scroller);
                sxSetBounds (*scroller, "0, 27, left + parent.width, top + parent.height");
                frame = panel;
                decorate = insetFrame;
            }
            else
            {
                // 2.5. The slide container, just beyond the right edge.
                if (panelContainer == nullptr)
                    panelContainer = new ImageListModalContainer ("slideComponent", this);

                auto* parent = fillsMainComponent ? mainComponent() : effectPanel();
                if (parent == nullptr)
                    parent = mainComponent();

                if (parent != nullptr)
                {
                    // Attached here so that the bounds text has a parent to refer to, since the
                    // layout below needs a real size. Step 10 detaches the container again. With
                    // no parent at all, a fixed 256 x 120 stands in.
                    parent->addAndMakeVisible (panelContainer);
                    panelContainer->toFront (false);
                    sxSetBounds (*panelContainer, "parent.width + 1, 0, left + parent.width, top+120");
                }
                else
                {
                    panelContainer->setBounds (0, 0, 256, 120);
                }
                frame = panelContainer;
            }

            // 2.6. Decoration.
            if (decorate)
            {
                // Three bands cover the frame: 27 pixels at the top, 27 at the bottom and the rest
                // between them, which is 66 in a frame 120 high.
                addTiles (*frame, "ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right",
                          "0, 0, left+parent.width, top+27");
                addTiles (*frame, "ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right",
                          "0, 27, left + parent.width, top + parent.height - 27 - 27");
                addTiles (*frame, "ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right",
                          "0, parent.height - 27, left + parent.width, top+27");

                auto* inset = stretched ("topInsetImgComp", "ui_inset-rpanel-top");
                inset->setOpaque (true);
                frame->addAndMakeVisible (inset);
                sxSetBounds (*inset, "3, 30, left+parent.width - 6, top+27");

                auto* fill = new ColorComponent();
                fill->colour = juce::Colour (32, 32, 32);
                fill->setOpaque (true);
                frame->addAndMakeVisible (fill);
                fill->setBounds ("3, 27, left+parent.width - 6, top + parent.height - 5");

                frame->addAndMakeVisible (scroller);

                auto* titleLabel = new juce::Label ("presetEffectTitleLabel", title);
                titleLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
                titleLabel->setFont (juce::Font (14.0f));
                titleLabel->setJustificationType (juce::Justification::centred);
                frame->addAndMakeVisible (titleLabel);
                sxSetBounds (*titleLabel, "0, 3, left + parent.width-5, top + 23");

                sxSetBounds (*scroller, "3, 27, left+parent.width - 6, top + parent.height - 27 - 5");
                // The title was added after the scroller; this puts the scroller back on top
                // without taking the focus.
                scroller->toFront (false);
            }
        }
        else
        {
            // 3.
            addAndMakeVisible (scroller);
            sxSetBounds (*scroller, "0,0, parent.width, parent.height");
        }

        // 4-5.
        rowCount = 1;
        if (columnCount == 0)
            columnCount = 1;

        // The thumbnail side follows from the scroller's height, so the scroller must have its
        // bounds by now. In a decorated frame 120 high the scroller gets 120 - 27 - 5 = 88, and s
        // is 68. The lower limit of 1 keeps the side positive in a very low frame.
        const int s = juce::jmax (1, scroller->getHeight() - 20);
        // Replaces a cell size set earlier, such as the 65 from sxSetUpRowImageList.
        cellSize = s;
        spacing = 15;

        // 6.
        auto* inside = new StripInside();
        // Wide enough for all items in one line: five items with s = 68 give 5 * 83 + 15 = 430.
        // The height is provisional and is replaced in step 8. The wrap test in the loop reads
        // this width, so it must be set before the loop runs.
        inside->setBounds (0, 0, (itemCount / rowCount) * (s + 15) + 15, itemCount * s * 2);
        inside->setVisible (true);

        // 7.
        int x = 15, y = 5;
        for (int i = 0; i < itemCount; ++i)
        {
            const auto picture = embeddedPicture (i, true);

            juce::Image snapshot;
            {
                // Shadow, picture and badge are put together from components on the stack, and
                // only the snapshot outlives this block. Each item then needs a single button in
                // the strip.
                juce::Component container ("ThumbContainer");
                container.setBounds (x, y, s + 8, s + 8);
                container.setBufferedToImage (true);
                container.setVisible (true);

                juce::ImageComponent shadow;
                shadow.setImage (SxWidgetImages::get ("shadow-preset"), juce::RectanglePlacement::fillDestination);
                shadow.setBounds (0, 0, s + 8, s + 8);
                shadow.setInterceptsMouseClicks (false, false);
                container.addAndMakeVisible (shadow);

                SxImageButton button { juce::String (i) };
                button.setVisible (true);
                button.setImages (true, true, true, picture, 1.0f, juce::Colours::transparentBlack, picture, 0.7f,
                                  juce::Colours::transparentBlack, picture, 0.7f, juce::Colours::transparentBlack);
                // An inset of 4 centres the picture, s wide, in the container, s + 8 wide, and
                // leaves the shadow visible around it.
                button.setBounds (insetItems ? 4 : 0, insetItems ? 4 : 0, s, s);
                container.addAndMakeVisible (button);

                // For s = 68 the badge is 20 pixels across and the number label 24 wide. The
                // number shown is i + 1, while the button names count from 0.
                const int circle = (int) (0.3 * s);
                juce::ImageComponent badge;
                juce::Label number ("numberLabel", juce::String (i + 1));
                if (showItemNumbers)
                {
                    badge.setImage (SxWidgetImages::get ("Thumbnail_Number-Circle"),
                                    juce::RectanglePlacement::stretchToFit);
                    badge.setSize (circle, circle);
                    badge.setInterceptsMouseClicks (false, false);
                    button.addAndMakeVisible (badge);
                    badge.setCentrePosition (button.getWidth() / 2, button.getHeight() / 2);

                    number.setFont (juce::Font (9.0f));
                    number.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
                    // Only the size counts here, as the centre position set below replaces the -2
                    // and 3.
                    number.setBounds (-2, 3, (int) (0.3 * s + 4), circle);
                    number.setMinimumHorizontalScale (0.65f);
                    number.setJustificationType (juce::Justification::centred);
                    number.setInterceptsMouseClicks (false, false);
                    button.addAndMakeVisible (number);
                    number.setCentrePosition (button.getWidth() / 2, button.getHeight() / 2);
                }

                // Scale 2 renders twice the pixels per side: with s = 68, a 152 x 152 picture for
                // a button 76 x 76.
                snapshot = container.createComponentSnapshot ({ 0, 0, s + 8, s + 8 }, true, 2.0f);
                // Detaches the children before they go out of scope. They live on the stack, so no
                // parent may delete them.
                button.removeAllChildren();
                container.removeAllChildren();
            }

            // The name is the zero-based index; buttonClicked reads it back with getIntValue, so
            // it must stay a plain number.
            auto* item = new SxImageButton (juce::String (i));
            item->setVisible (true);
            item->setImages (true, true, true, snapshot, 1.0f, juce::Colours::transparentBlack, snapshot, 0.7f,
                             juce::Colours::transparentBlack, snapshot, 0.7f, juce::Colours::transparentBlack);
            item->setBounds (x, y, s + 8, s + 8);
            item->addListener (this);
            itemButtons.add (item);
            inside->addAndMakeVisible (item);

            if (i == 0)
            {
                // One frame serves the whole strip and starts around the first item;
                // moveSelectionFrameTo is called for later choices. selectionFrame points at it
                // either way, but the owner differs: the inner row deletes a shown frame,
                // hiddenSelectionFrame keeps a hidden one alive.
                std::unique_ptr<juce::ImageComponent> frame (stretched ({}, "ImageListBorder"));
                frame->setBounds (x - 3, y - 3, s + 6, s + 6);
                selectionFrame = frame.get();
                if (showSelectionFrame)
                    inside->addAndMakeVisible (frame.release());
                else
                    hiddenSelectionFrame = std::move (frame);
            }

            x += s + 15;
            // With one row this wraps only after the last item. For five items and s = 68, x is
            // 347 after the fourth and 347 + 68 fits in 430; after the fifth x is 430, so y goes
            // from 5 to 88. Step 8 uses that y as the row's height. Without items y stays 5.
            if (inside->getWidth() < x + s)
            {
                x = 15;
                y += s + 15;
            }
        }

        // 8.
        inside->setBounds (0, 0, (itemCount / rowCount) * (s + 15) + 15, y);

        // 9.
        scroller->setScrollBarsShown (false, true);
        scroller->setPositioner (nullptr); // the explicit height holds from now on
        scroller->setSize (scroller->getWidth(), (s + 15) * rowCount + 30);
        scroller->horizontal = true;
        scroller->setScrollBarThickness (10);
        // Passing true makes the scroller the owner of the inner row.
        scroller->setViewedComponent (inside, true);
        // Gives the first opening a valid position to restore.
        savedViewPosition = scroller->getViewPosition();
        // Presses on a thumbnail go to its button, so the scroller listens to the row and its
        // children to hear drags that begin there.
        inside->addMouseListener (scroller, true);
    }

    // 10. The container waits, detached, for the opener.
    if (panelContainer != nullptr)
    {
        // Drops the bounds tied to the parent used while building; buttonClicked sets new ones
        // against the main component.
        panelContainer->setPositioner (nullptr);
        panelContainer->toFront (true);
        if (auto* parent = panelContainer->getParentComponent())
            parent->removeChildComponent (panelContainer);
    }
}

void SxHorizontalMobileImageList::closePanel()
{
    if (panelContainer == nullptr)
        return;

    // The overlay is hidden while the container is still attached. The parent is looked up
    // afterwards, so a container that is already detached is left alone. The container is not
    // deleted and can be shown again with its thumbnails.
    if (auto* host = SxAppHost::getInstance())
        host->hideOverlay (panelContainer);

    if (auto* parent = panelContainer->getParentComponent())
        parent->removeChildComponent (panelContainer);
}

void SxHorizontalMobileImageList::buttonClicked (juce::Button* button)
{
    // 1.
    animator.removeChangeListener (this);

    if (button == nullptr)
        return;

    const auto name = button->getName();
    auto* main = mainComponent();

    // 2. The opener.
    if (button == opener && name == "ImageButtonClosed")
    {
        // The overlay needs both the container and a main component; in the other cases the base
        // class handles the click.
        if (useCallOut || panelContainer == nullptr || main == nullptr)
        {
            GenericImageList::buttonClicked (button);
            return;
        }

        // A click during a running animation is ignored.
        if (animator.isAnimating (panelContainer))
            return;

        const int h = panelContainer->getHeight();
        if (scroller != nullptr)
            scroller->setViewPosition (savedViewPosition);

        main->addAndMakeVisible (panelContainer);
        // The strip keeps the height it was built with. In a main component 800 high, h = 120 puts
        // its top at 670, which leaves 10 pixels below it.
        sxSetBounds (*panelContainer, juce::String::formatted ("0, %d, left + %d, top + %d",
                                                               main->getHeight() - h - 10, main->getWidth(), h));
        if (auto* host = SxAppHost::getInstance())
            host->showOverlay (panelContainer, false);

        panelOpen = true;
        return;
    }

    // 3.
    if (name == "ImageListCancel")
    {
        closePanel();
        return;
    }

    // 4. An item.
    auto* item = dynamic_cast<SxImageButton*> (button);
    // Only buttons that buildPanel put into itemButtons count as items; a click from another
    // button changes nothing.
    if (item == nullptr || ! itemButtons.contains (item))
        return;

    // Kept so that the next opening shows the same part of the row.
    if (scroller != nullptr)
        savedViewPosition = scroller->getViewPosition();

    selectedIndex = name.getIntValue();
    moveSelectionFrameTo (item);

    if (opener == nullptr)
    {
        // The async update runs later on the message thread, after this method has returned.
        // Without an opener there is nothing to close or repaint first.
        triggerAsyncUpdate();
        return;
    }

    setOpenerPictures (openerPicture (selectedIndex));

    if (useCallOut)
    {
        triggerAsyncUpdate();
        panelOpen = false;
        sxRequestClose (getCallOut());
    }
    else if (shouldCloseAfterChoice())
    {
        // The strip closes at once, and a 350 ms timer takes the place of the async update used in
        // the other branches.
        closePanel();
        startTimer (autoCloseNoticeTimer, 350);
        panelOpen = false;
    }
    else
    {
        triggerAsyncUpdate();
    }
}

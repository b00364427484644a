/*
 * Shows a set of pictures as a scrolling grid of buttons and tells the owner which one was picked.
 * The pictures come from embedded data or, once a pack group is set, from the resource pack.
 * buildPanel lays the grid out inline, in a call-out box or in a panel that waits detached until
 * the opener is clicked, and destroyPanel must run before it can build again. slideIn and
 * closePanel only start a movement; one-shot timers then pin, detach or delete the panel. A
 * clicked item updates selectedIndex, the selection frame and any opener picture at once, while
 * the owner hears of it later through the async update.
 */
#include "widgets/GenericImageList.h"

#include "core/content/SxImageCache.h"
#include "core/content/SxResourcePack.h"
#include "core/properties/SxPropertySet.h"
#include "widgets/SxActivityContainer.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"
#include "widgets/SxScroller.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

#include <utility>

namespace
{
// The part of the sliding panel that shows when it is open. It also serves as the height when
// there is no effect control panel to measure.
constexpr int panelWidth = 256;
constexpr int panelTop = 33;
// Extra width that stays beyond the host's right edge when the panel is open: 256 + 50 makes a
// panel 306 wide, of which 256 show.
constexpr int overshoot = 50;
// In milliseconds. The timers that finish a slide are started with the same value.
constexpr int slideTime = 300;

// Null while there is no app host, so callers have to check before they lay out or animate against
// it.
juce::Component* hostComponent()
{
    if (auto* host = SxAppHost::getInstance())
        return &host->getHostComponent();

    return nullptr;
}

// A plain component that deletes its children when it goes (the grid).
class InsideComponent : public juce::Component
{
public:
    InsideComponent() : juce::Component ("insideComponent") {}
    // Deletes direct children only. Number badges and labels are children of the item buttons and
    // belong to the list's own vectors, so they are not deleted twice.
    ~InsideComponent() override { deleteAllChildren(); }
};

// The caller owns the result until a parent that deletes its children takes it.
juce::ImageComponent* stretchedPicture (const juce::String& name, const juce::Image& picture)
{
    auto* component = new juce::ImageComponent (name);
    component->setImage (picture, juce::RectanglePlacement::stretchToFit);
    return component;
}

// One picture serves all three button states; only the opacity tells them apart, and the
// transparent overlay colours add no tint.
void setButtonPictures (SxImageButton& button, const juce::Image& picture, float normal, float over, float down,
                        bool resize, bool keepProportions)
{
    button.setImages (resize, true, keepProportions, picture, normal, juce::Colours::transparentBlack, picture, over,
                      juce::Colours::transparentBlack, picture, down, juce::Colours::transparentBlack);
}

SxColorComponent* bar (juce::Colour colour)
{
    auto* component = new SxColorComponent();
    component->setName ("titleBar");
    component->setColour (SxPixel (255, colour.getRed(), colour.getGreen(), colour.getBlue()));
    // Holds because the colour above is set with full alpha, 255.
    component->setOpaque (true);
    return component;
}
} // namespace

//==============================================================================
ImageListModalContainer::ImageListModalContainer (const juce::String& name, GenericImageList* owningPicker)
    : picker (owningPicker)
{
    setName (name);
}

// The grid panel's parts are plain pointers in the list, so whoever deletes this container must
// also drop those pointers, as destroyPanel does.
ImageListModalContainer::~ImageListModalContainer()
{
    deleteAllChildren();
}

// Passes a close request made to the container on to the list, which knows how to close the panel.
// The list is not owned here.
void ImageListModalContainer::closeRequested()
{
    if (picker != nullptr)
        picker->requestClose();
}

SxDeleteChildrenComponent::SxDeleteChildrenComponent (const juce::String& name)
{
    setName (name);
}

SxDeleteChildrenComponent::~SxDeleteChildrenComponent()
{
    deleteAllChildren();
}

//==============================================================================
GenericImageList::GenericImageList (bool fills, bool callOutMode, const juce::String& bounds, bool inset)
    : SxComponent ("ImageListMainComponent"),
      fillsMainComponent (fills),
      useCallOut (callOutMode),
      panelBounds (bounds),
      insetFrame (inset)
{
    // A call-out without bounds asks for its parent's whole size. buildPanel evaluates this before
    // the content has a parent and falls back to a fixed size when nothing comes of it.
    if (useCallOut && panelBounds.isEmpty())
        panelBounds = "0, 0, left + parent.width, top + parent.height";
}

GenericImageList::~GenericImageList()
{
    // Timers, the pending update and animations go first, so that none of them calls back into a
    // list whose panels are already deleted.
    for (int id : { 100, 101, 102, 103 })
        stopTimer (id);

    cancelPendingUpdate();
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);

    // The box was built around callOutContent, so it goes before the content that
    // deleteOpenerPanels deletes.
    deleteCallOut();

    if (hasOpener)
        deleteOpenerPanels();
}

// Deletes the sliding panel and the call-out content with all they hold, but leaves the opener.
// The scroller, close button and checkbox may die here too, and their pointers are not reset:
// destroyPanel does that after this call.
void GenericImageList::deleteOpenerPanels()
{
    // These are owned by the list but sit inside buttons that are about to be deleted. Freed
    // first, they take themselves off their parents while those still exist.
    numberLabels.clear();
    numberBadges.clear();
    closeLabel.reset();
    if (panelContainer != nullptr)
    {
        releaseOverlay();
        panelContainer->removeKeyListener (this);
        // The animator must let go of the panel before it is deleted; false leaves it where it is
        // instead of jumping to its destination.
        animator.cancelAnimation (panelContainer, false);
        if (auto* parent = panelContainer->getParentComponent())
            parent->removeChildComponent (panelContainer);
        panelContainer->deleteAllChildren();
        delete panelContainer;
        panelContainer = nullptr;
    }

    if (callOutContent != nullptr)
    {
        deleteCallOut();
        callOutContent->deleteAllChildren();
        delete callOutContent;
        callOutContent = nullptr;
    }
}

void GenericImageList::releaseOverlay()
{
    // A panel that goes while it is the overlay gives the controls back.
    if (panelContainer != nullptr && panelContainer->isCurrentlyModal())
        if (auto* appHost = SxAppHost::getInstance())
            appHost->hideOverlay (panelContainer);
}

// Keeps only the pointers, so both arrays must stay alive as long as pictures may be read from
// them. Nothing is rebuilt: call refreshPanel afterwards.
void GenericImageList::setEmbeddedImages (const void* const* data, const int* sizes, int count)
{
    embeddedData = data;
    embeddedSizes = sizes;
    itemCount = count;
}

// A non-empty group makes the grid and opener read the pack instead of the embedded data. The grid
// is not rebuilt here.
void GenericImageList::setPackGroup (const juce::String& group)
{
    itemNames = getPackGroupItemNames (group, false);
    itemCount = getPackGroupItemCount (group);
    packGroup = group;
}

void GenericImageList::setColumnCount (int n)
{
    columnCount = n;
    // buildPanel returns at once while a scroller or item buttons exist, so the old panel has to
    // go first for the new count to take effect.
    destroyPanel();
    refreshPanel();
}

// With buildGridOnOpen the panel is built without its grid and thrown away again. What remains is
// the opener, with its picture brought up to date; the real grid is built when the opener is
// clicked.
void GenericImageList::refreshPanel()
{
    buildPanel (buildGridOnOpen);

    if (buildGridOnOpen)
        destroyPanel();
}

// Takes the same path as a real click, so it opens or closes depending on the opener's current
// name.
void GenericImageList::clickOpener()
{
    if (opener != nullptr)
        buttonClicked (opener);
}

// A relative name is resolved against the current working directory, and subfolders are searched
// too. Only the extension .jpg counts, so a .jpeg file is left out. A missing folder gives an
// empty list.
juce::Array<juce::File> GenericImageList::listJpegFilesIn (const juce::String& folderName)
{
    const juce::File folder (juce::File::isAbsolutePath (folderName)
                                 ? folderName
                                 : juce::File::getCurrentWorkingDirectory().getChildFile (folderName).getFullPathName());

    if (! folder.isDirectory())
        return {};

    // Matched as the name "*.JPG" is on the program's own platform: in any letter case.
    juce::Array<juce::File> found;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
        if (file.getFileExtension().equalsIgnoreCase (".jpg"))
            found.add (file);

    return found;
}

// Drops everything up to the last backslash and then the last extension: "Set\Blue.v2.png" becomes
// "Blue.v2". Forward slashes are not treated as separators.
juce::String GenericImageList::shortItemName (const juce::String& name)
{
    auto rest = name.fromLastOccurrenceOf ("\\", false, false);
    if (rest.contains ("."))
        rest = rest.upToLastOccurrenceOf (".", false, false);
    return rest;
}

// Reads the stored setting afresh at each call; without a host or a settings file the answer is
// true.
bool GenericImageList::shouldCloseAfterChoice()
{
    if (auto* host = SxAppHost::getInstance())
        if (auto* settings = host->getSettingsFile())
            return readStoredBool (*settings, "shouldCloseImageList", true);

    return true;
}

//==============================================================================
juce::Image GenericImageList::embeddedPicture (int index, bool cached)
{
    // Missing data or an index outside 0 to itemCount - 1 gives a null image instead of reading
    // past the arrays.
    if (embeddedData == nullptr || embeddedSizes == nullptr || ! juce::isPositiveAndBelow (index, itemCount))
        return {};

    // The cached form shares one decoded image through JUCE's image cache; the other decodes the
    // data anew at each call.
    if (cached)
        return juce::ImageCache::getFromMemory (embeddedData[index], embeddedSizes[index]);

    return juce::ImageFileFormat::loadFrom (embeddedData[index], (size_t) embeddedSizes[index]);
}

// Looks in the cache under key and loads item from the current pack group only on a miss. The two
// differ because callers choose their own keys.
juce::Image GenericImageList::packPicture (const juce::String& key, const juce::String& item)
{
    auto& cache = SxKeyedImageCache::getInstance();
    auto picture = cache.getFromKey (key);

    if (picture.isNull())
    {
        picture = loadPackImage (packGroup, item);
        cache.addImageToCache (picture, key);
    }

    return picture;
}

juce::Image GenericImageList::gridPicture (int index)
{
    if (packGroup.isEmpty())
        return embeddedPicture (index, true);

    // The group is part of the key, so items with the same name in different groups keep separate
    // pictures.
    const auto name = itemNames[index];
    return packPicture (packGroup + name, name);
}

juce::Image GenericImageList::openerPicture (int index)
{
    if (packGroup.isEmpty())
        return embeddedPicture (index, false);

    const auto name = itemNames[index];
    return packPicture (name, name);
}

juce::Image GenericImageList::firstOpenerPicture()
{
    // Without embedded data the opener starts with the placeholder, even when a pack group is set.
    // The selectIndex call at the end of buildPanel replaces it when selectedIndex is a valid
    // item.
    if (embeddedData == nullptr)
        return SxWidgetImages::get ("drag-image-here_smaller");

    if (packGroup.isEmpty())
        return embeddedPicture (0, true);

    return packPicture (itemNames[0], itemNames[0]);
}

void GenericImageList::setOpenerPictures (const juce::Image& picture)
{
    // In its own proportions, centred: the box need not be square (the shape
    // list's spans its row).
    if (opener != nullptr)
        setButtonPictures (*opener, picture, 0.8f, 0.9f, 1.0f, false, true);
}

juce::Component* GenericImageList::mainComponent()
{
    return hostComponent();
}

void GenericImageList::deleteAutoCloseCheckbox()
{
    if (autoCloseCheckbox == nullptr)
        return;

    if (auto* parent = autoCloseCheckbox->getParentComponent())
        parent->removeChildComponent (autoCloseCheckbox);

    // The member is already null when the delete runs, so nothing can reach the dying checkbox
    // through it and a second call does nothing.
    delete std::exchange (autoCloseCheckbox, nullptr);
}

// Finds the panel by component ID among the host's direct children. It is looked up at each call
// because it may not exist yet; callers handle null.
juce::Component* GenericImageList::effectPanel() const
{
    if (auto* host = hostComponent())
        for (auto* child : host->getChildren())
            if (child->getComponentID() == "effectControlComponent")
                return child;

    return nullptr;
}

int GenericImageList::effectPanelHeight() const
{
    if (auto* panel = effectPanel())
        return panel->getHeight();

    return panelWidth;
}

//==============================================================================
void GenericImageList::buildPanel (bool withoutGrid)
{
    // A built panel is left as it is; changes to the layout settings show only after destroyPanel.
    // With withoutGrid, the frame, scroller and an empty content are made, but no item buttons,
    // close button or checkbox.
    if (scroller != nullptr || ! itemButtons.isEmpty())
        return;

    // 1-2.
    setInterceptsMouseClicks (false, true);

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->addMouseListener (this, true);
    scroller->setInterceptsMouseClicks (true, true);

    // A panel that fills the host has no spare strip, so R is 0 there and drops out of the bounds
    // expressions below.
    const int R = fillsMainComponent ? 0 : overshoot;
    juce::Component* closeParent = nullptr;

    // 3. The opener and the panel it opens.
    if (hasOpener)
    {
        const auto first = firstOpenerPicture();

        // The opener outlives destroyPanel, so it is made only once and keeps its picture and name
        // over rebuilds.
        if (opener == nullptr)
        {
            // The name is also the open or closed state: buttonClicked reads it to choose between
            // opening and closing.
            opener = new SxImageButton ("ImageButtonClosed");
            setButtonPictures (*opener, first, 0.8f, 0.9f, 1.0f, false, true);
            sxSetBounds (*opener, "2, 2, left + parent.width - 4, top + parent.height - 4");
            opener->addListener (this);

            auto* shadow = stretchedPicture ({}, SxWidgetImages::get ("shadow-image-list"));
            shadow->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (shadow);
            sxSetBounds (*shadow, "2, 2, left + parent.width - 2, top + parent.height - 2");

            auto* frame = new WhiteTurquoiseBorderComponent();
            frame->setName ("TempImageComp");
            frame->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (frame);
            frame->setBounds ("0, 0, left + parent.width, top + parent.height");

            // Added last so that it lies above the shadow and the frame.
            addAndMakeVisible (opener);
        }

        if (panelContainer != nullptr)
            panelContainer->deleteAllChildren();

        if (useCallOut)
        {
            // This is a lasting change: with insetFrame off, closeButtonClicked calls closePanel
            // rather than the cancel listener. closeParent stays null in this branch, so a
            // call-out gets no close button or checkbox.
            insetFrame = false;
            callOutContent = new SxPanelComponent (true, false);
            callOutContent->setTitle (title);
            callOutContent->setBounds (panelBounds);
            // Without a parent yet, an expression on the parent's size gives
            // nothing: the content then takes the sliding panel's size. The
            // call-out box sizes itself to its content, never the other way.
            callOutContent->setPositioner (nullptr);
            if (callOutContent->getWidth() <= 0 || callOutContent->getHeight() <= 0)
                callOutContent->setSize (panelWidth, 320);
            callOutContent->buildFrame();
            callOutContent->addAndMakeVisible (scroller);
            // The third and fourth parts are the right and bottom edges. With a content height of
            // 320 the scroller runs from 27 to 27 + 320 - 41 = 306, which leaves 14 pixels below
            // it.
            sxSetBounds (*scroller, "0, 27, left + parent.width, top + parent.height - 41");
        }
        else
        {
            if (panelContainer == nullptr)
            {
                if (fillsMainComponent)
                    panelContainer = new SxDeleteChildrenComponent ("slideComponent");
                else
                    panelContainer = new ImageListModalContainer ("slideComponent", this);
            }

            // Built in place so that its children can be laid out; detached below.
            juce::Component* parent = fillsMainComponent ? hostComponent() : effectPanel();

            if (parent != nullptr)
            {
                parent->addAndMakeVisible (panelContainer);
                panelContainer->toFront (false);
                sxSetBounds (*panelContainer, juce::String::formatted (
                                                  "parent.width + 1, 0, left + parent.width + %d, top+parent.height", R));
            }
            else
            {
                // No effect control panel (yet): the size it would give.
                panelContainer->setBounds (0, 0, panelWidth + R, panelWidth);
            }

            const juce::String r (R);
            auto* darkBody = bar ({ 34, 34, 34 });
            panelContainer->addAndMakeVisible (darkBody);
            sxSetBounds (*darkBody, "0, 29, left+parent.width + " + r + ", top+parent.height");

            auto* bottomBar = bar ({ 65, 65, 65 });
            panelContainer->addAndMakeVisible (bottomBar);
            sxSetBounds (*bottomBar, "0, parent.height - 70, left+parent.width + " + r + ", top+parent.height");

            auto* topBar = bar ({ 65, 65, 65 });
            panelContainer->addAndMakeVisible (topBar);
            sxSetBounds (*topBar, "0, 0, left+parent.width + " + r + ", top+30");

            auto* shadow = stretchedPicture ({}, SxWidgetImages::get ("bar_top-shadow"));
            panelContainer->addAndMakeVisible (shadow);
            sxSetBounds (*shadow, "0, 0, left + parent.width, top+8");

            panelContainer->addAndMakeVisible (scroller);
            // Subtracting r keeps the scroller in the part that will be visible: in a panel 306
            // wide its right edge is 2 + 306 - 50 - 2 = 256. Its bottom ends one pixel above the
            // bottom bar.
            sxSetBounds (*scroller, "2, 35, left + parent.width - " + r + " - 2, parent.height - 71");

            auto* titleLabel = new juce::Label ("presetEffectTitleLabel", title);
            titleLabel->setFont (juce::Font (14.0f));
            titleLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
            titleLabel->setJustificationType (juce::Justification::centred);
            panelContainer->addAndMakeVisible (titleLabel);
            sxSetBounds (*titleLabel, "0, 3, left + parent.width-" + r + "-5, top + 23");

            closeParent = panelContainer;
        }
    }
    // 4. Inline with the inset frame.
    else if (insetFrame)
    {
        const juce::String r (R);
        const auto tile = [this] (const char* l, const char* m, const char* rt, const juce::String& bounds)
        {
            auto* strip = new HorizontalTileComponent (SxWidgetImages::get (l), SxWidgetImages::get (m),
                                                       SxWidgetImages::get (rt));
            addAndMakeVisible (strip);
            sxSetBounds (*strip, bounds);
        };

        // Top and bottom strips are 27 high each, and the middle one takes the remaining height
        // between them.
        tile ("ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right",
              "0, 0, left+parent.width + " + r + ", top+27");
        tile ("ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right",
              "0, 27, left + parent.width + " + r + ", top + parent.height - 27 - 27");
        tile ("ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right",
              "0, parent.height - 27, left + parent.width + " + r + ", top+27");

        const auto inset = [this] (const char* name, const char* picture, const juce::String& bounds, bool opaque)
        {
            auto* component = stretchedPicture (name, SxWidgetImages::get (picture));
            component->setOpaque (opaque);
            addAndMakeVisible (component);
            sxSetBounds (*component, bounds);
        };

        inset ("topInsetImgComp", "ui_inset-rpanel-top", "3, 30, left+parent.width - 6, top+27", true);
        inset ("centerInsetImgComp", "ui_inset-rpanel-center",
               "3, 27, left+parent.width - 6, parent.height - 27 - 71", true);

        // Added after the top and centre insets, so it covers them. It starts at 4 where they
        // start at 3 and shares their right edge, which leaves one pixel of inset showing on the
        // left.
        auto* fill = new ColorComponent();
        fill->colour = juce::Colour (32, 32, 32);
        fill->setOpaque (true);
        addAndMakeVisible (fill);
        fill->setBounds ("4, 27, left+parent.width - 7, parent.height - 27 - 71");

        // Begins at the height where the fill ends, parent.height - 98, and is not opaque, so what
        // lies behind can show through.
        inset ("bottomInsetImgComp", "ui_inset-rpanel-bottom",
               "3, parent.height - 27 - 71, left+parent.width - 6, top+27", false);

        auto* titleLabel = new juce::Label ("presetEffectTitleLabel", title);
        titleLabel->setFont (juce::Font (14.0f));
        titleLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        titleLabel->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (titleLabel);
        sxSetBounds (*titleLabel, "0, 3, left + parent.width, top + 23");

        addAndMakeVisible (scroller);
        sxSetBounds (*scroller, "0, 30, left + parent.width-2, parent.height - 73");

        // The close button and checkbox become direct children of the list. destroyPanel
        // recognises them by that parent.
        closeParent = this;
    }
    // 5. Plain.
    else
    {
        addAndMakeVisible (scroller);
        sxSetBounds (*scroller, "0, 0, left + parent.width, top +parent.height");
    }

    // 6. Grid geometry.
    const bool strip = columnCount == 1 && rowCount != 0;
    // The cell size below divides by the column count, so 0 is treated as one column.
    if (columnCount == 0)
        columnCount = 1;

    const int sw = scroller->getWidth();
    const int sh = scroller->getHeight();
    // A strip takes its cell size from the scroller's height, a grid from its width. For a
    // scroller 254 wide with 3 columns, the cell is 238 / 3 - 12 = 67 and the gap (254 - 201) / 4
    // = 13, in whole pixels.
    cellSize = strip ? sh - 12 : (sw - 16) / columnCount - 12;
    spacing = strip ? 15 : (sw - columnCount * cellSize) / (columnCount + 1);

    // Inset buttons are placed 4 pixels inside their background, so starting 4 further left puts
    // the button itself at the normal spacing.
    const int startX = insetItems ? spacing - 4 : spacing;
    int x = startX, y = 5;

    // 7.
    auto* content = new InsideComponent();
    // With 12 items in 2 rows, a cell of 60 and a gap of 15, the strip is 15 + 6 * 75 = 465 wide.
    // The wrap test in the loop then breaks the row after the sixth item.
    const int stripWidth = strip ? spacing + (itemCount / rowCount) * (spacing + cellSize) : 0;
    // The height is only provisional when the grid is built; it is replaced once the last row is
    // known.
    content->setBounds (0, 0, strip ? stripWidth : sw, itemCount * cellSize * 2);
    content->setVisible (true);

    // 8.
    if (! withoutGrid)
    {
        for (int i = 0; i < itemCount; ++i)
        {
            const auto picture = gridPicture (i);

            if (showItemBackgrounds)
            {
                auto* background = stretchedPicture ({}, SxWidgetImages::get ("shadow-preset"));
                // Eight pixels larger than the button, which leaves a rim of 4 on each side when
                // the items are inset. Added before the button, it stays behind it.
                background->setBounds (x, y, cellSize + 8, cellSize + 8);
                background->setInterceptsMouseClicks (false, false);
                content->addAndMakeVisible (background);
            }

            // The name is the zero-based index as text. buttonClicked turns it back into
            // selectedIndex, so it must not be changed to something more readable.
            auto* button = new SxImageButton (juce::String (i));
            button->setVisible (true);
            setButtonPictures (*button, picture, 1.0f, 1.0f, 0.7f, true, true);
            if (insetItems)
                button->setBounds (x + 4, y + 4, cellSize, cellSize);
            else
                button->setBounds (x, y, cellSize, cellSize);
            button->addListener (this);
            content->addAndMakeVisible (button);
            itemButtons.add (button);

            if (showItemNumbers)
            {
                // For a cell of 67 the circle is 20 across and the label 24 wide, giving two-digit
                // numbers a little more room. Both ignore the mouse, so a click on them still
                // reaches the button.
                const int circle = (int) (0.3 * cellSize);
                numberBadges.emplace_back (stretchedPicture ({}, SxWidgetImages::get ("Thumbnail_Number-Circle")));
                auto* badge = numberBadges.back().get();
                badge->setInterceptsMouseClicks (false, false);
                badge->setSize (circle, circle);
                button->addAndMakeVisible (badge);
                badge->setCentrePosition (button->getWidth() / 2, button->getHeight() / 2);

                // The number shown counts from 1, while the button's name counts from 0.
                numberLabels.push_back (std::make_unique<juce::Label> ("numberLabel", juce::String (i + 1)));
                auto* number = numberLabels.back().get();
                number->setFont (juce::Font (9.0f));
                number->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
                number->setMinimumHorizontalScale (0.65f);
                number->setJustificationType (juce::Justification::centred);
                number->setInterceptsMouseClicks (false, false);
                number->setSize ((int) (0.3 * cellSize + 4), circle);
                button->addAndMakeVisible (number);
                number->setCentrePosition (button->getWidth() / 2, button->getHeight() / 2);
            }

            if (i == 0)
            {
                std::unique_ptr<juce::ImageComponent> frame (stretchedPicture ({}, SxWidgetImages::get ("ImageListBorder")));
                // Made along with the first item, so an empty grid has no frame and
                // moveSelectionFrameTo must cope with null. The place set here is provisional:
                // selectIndex moves the frame at the end of the build.
                selectionFrame = frame.get();
                selectionFrame->setBounds (x - 3, y - 3, cellSize + 6, cellSize + 6);
                selectionFrame->setInterceptsMouseClicks (false, false);

                // Shown, the grid owns the frame; hidden, the list does.
                if (showSelectionFrame)
                    content->addAndMakeVisible (frame.release());
                else
                    hiddenSelectionFrame = std::move (frame);
            }

            // Wraps as soon as the next cell would not fit. With a content width of 254, a cell of
            // 67 and a gap of 13, items sit at 13, 93 and 173; the next would start at 253, so x
            // goes back to 13 and y from 5 to 85.
            x += spacing + cellSize;
            if (content->getWidth() < x + cellSize)
            {
                x = startX;
                y += cellSize + spacing;
            }
        }

        // 9. Close button and auto-close checkbox.
        if (closeParent != nullptr)
        {
            const auto up = SxWidgetImages::get ("butn_iphone-dialog");
            const auto down = SxWidgetImages::get ("butn_iphone-dialog-down");

            closeButton = new SxImageButton ("ImageListCancel");
            closeButton->setImages (true, true, true, up, 1.0f, juce::Colours::transparentBlack, up, 1.0f,
                                    juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack);
            closeButton->addListener (this);
            closeParent->addAndMakeVisible (closeButton);

            // When the panel fills the host, the button is centred and drawn at half its picture's
            // pixel size.
            if (fillsMainComponent)
                sxSetBounds (*closeButton,
                             juce::String::formatted ("(parent.width / 2) - (%d / 2), parent.height - 31 - 17, "
                                                      "left + %d, top + %d",
                                                      up.getWidth() / 2, up.getWidth() / 2, up.getHeight() / 2));
            else
                sxSetBounds (*closeButton, "(parent.width / 2) - (92 / 2) - 25, parent.height - 31 - 30 + 1, "
                                           "left + 92, top + 31");

            // Owned by the list although it sits on the close button, which is why it is reset
            // before that button is deleted.
            closeLabel = std::make_unique<juce::Label> ("cancelImageListLabel", "Close");
            closeLabel->setFont (juce::Font (12.0f));
            closeLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
            closeLabel->setJustificationType (juce::Justification::centred);
            closeLabel->setInterceptsMouseClicks (false, false);
            closeLabel->setSize (190, 23);
            closeButton->addAndMakeVisible (closeLabel.get());
            closeLabel->setCentrePosition (closeButton->getWidth() / 2, closeButton->getHeight() / 2);

            // The panel that fills the host gets no checkbox, yet shouldCloseAfterChoice still
            // applies to it. Code that uses the pointer has to allow for null.
            if (! fillsMainComponent)
            {
                autoCloseCheckbox = new SxCheckbox ("shouldCloseImageListCheckbox", "Check to Auto-Close", this);
                closeParent->addAndMakeVisible (autoCloseCheckbox);
                autoCloseCheckbox->setBounds ("(parent.width / 2) - (160 / 2) + 4, parent.height - 31 + 7, "
                                              "left + 160, top + 14");
                autoCloseCheckbox->getCaption().setColour (juce::Label::textColourId, juce::Colour (154, 155, 157));
                autoCloseCheckbox->getToggle().setTooltip (
                    "Checking this box turns auto-close off and keeps the content panel open. When you are done "
                    "choosing content, use the 'Close' button or click outside the panel.");
                autoCloseCheckbox->setChecked (shouldCloseAfterChoice());
            }
        }

        // The content's height.
        int contentHeight = y;
        if (auto* last = itemButtons.getLast(); last != nullptr && last->getY() >= contentHeight)
            contentHeight = y + spacing + cellSize;
        content->setSize (strip ? stripWidth : content->getWidth(), contentHeight);
    }

    // 10. The scroller.
    scroller->setViewedComponent (content, true);

    if (strip)
    {
        scroller->setScrollBarsShown (false, true);
        // The strip's height now follows from its rows rather than from the bounds set earlier: 2
        // rows of 60 with a gap of 15 give 15 * 4 + 120 = 180.
        scroller->setSize (scroller->getWidth(), spacing * (rowCount + 2) + rowCount * cellSize);
        scroller->horizontal = true;
        scroller->setScrollBarThickness (5);
    }
    else
    {
        scroller->setScrollBarsShown (true, false);
        scroller->horizontal = false;
        scroller->setScrollBarThickness (10);
    }

    savedViewPosition = scroller->getViewPosition();
    // The scroller also hears mouse events that land on the item buttons, which cover much of the
    // content.
    content->addMouseListener (scroller, true);

    // 11. The sliding panel waits, detached, until the opener is clicked.
    if (panelContainer != nullptr)
        if (auto* parent = panelContainer->getParentComponent())
            parent->removeChildComponent (panelContainer);

    // Puts the frame and the opener's picture on the current item after a rebuild. Without a grid
    // there are no buttons, so only the opener's picture can change.
    selectIndex (selectedIndex);
}

// Leaves the list ready for another buildPanel. The opener stays, as do selectedIndex and
// savedViewPosition, so a later build can show the same item again.
void GenericImageList::destroyPanel()
{
    if (hasOpener)
    {
        deleteOpenerPanels();
    }
    else
    {
        // Freed before the scroller, because the buttons that hold them go with it.
        numberLabels.clear();
        numberBadges.clear();
        delete scroller;

        closeLabel.reset();
        if (closeButton != nullptr && closeButton->getParentComponent() == this)
            delete closeButton;
        if (autoCloseCheckbox != nullptr && autoCloseCheckbox->getParentComponent() == this)
            delete autoCloseCheckbox;
    }

    // The selection frame was not shown: nobody else owns it.
    hiddenSelectionFrame.reset();

    // A null scroller and an empty button list are what buildPanel tests before it builds. The
    // other pointers refer to components deleted above and must not be used again.
    scroller = nullptr;
    itemButtons.clear();
    selectionFrame = nullptr;
    closeButton = nullptr;
    autoCloseCheckbox = nullptr;
}

//==============================================================================
void GenericImageList::moveSelectionFrameTo (SxImageButton* button)
{
    if (selectionFrame == nullptr || button == nullptr)
        return;

    // The frame is 6 pixels larger than a cell, so an offset of 3 centres it on the button.
    // Buttons added after it would otherwise cover it.
    selectionFrame->setTopLeftPosition (button->getX() - 3, button->getY() - 3);
    selectionFrame->toFront (false);
}

// Selects without telling the owner. The index is stored even when no such button exists, which
// lets it be set before the grid is built; the frame and scroll position then wait for the next
// build.
void GenericImageList::selectIndex (int index)
{
    selectedIndex = index;
    auto* button = itemButtons[index];

    moveSelectionFrameTo (button);

    if (opener != nullptr && juce::isPositiveAndBelow (index, itemCount))
        setOpenerPictures (openerPicture (index));

    if (button != nullptr)
    {
        // Places the chosen row one and a half cells below the top, so that earlier rows stay in
        // view. With a cell of 67, a row at 165 gives 165 - 67 - 33 = 65, a row at 85 stays 85,
        // and the first row at 5 becomes 0. The value is only saved here; slideIn applies it.
        const int by = button->getY();
        int v = (cellSize + cellSize / 2 < by) ? by - cellSize - cellSize / 2 : by;
        if (v < 10)
            v = 0;
        savedViewPosition = { 0, v };
    }
}

void GenericImageList::selectItemByName (const juce::String& name)
{
    const auto wanted = shortItemName (name);
    // An unknown name selects the first item. If a name occurs twice, the last one wins, as the
    // loop does not stop at a match.
    int index = 0;

    for (int i = 0; i < itemNames.size(); ++i)
        if (itemNames[i] == wanted)
            index = i;

    selectIndex (index);
}

//==============================================================================
void GenericImageList::slideIn()
{
    auto* host = hostComponent();

    // A click during a slide is ignored, so a movement finishes before another can start.
    if (panelContainer == nullptr || host == nullptr || animator.isAnimating (panelContainer))
        return;

    const int W = fillsMainComponent ? host->getWidth() : panelWidth;
    const int H = fillsMainComponent ? host->getHeight() : effectPanelHeight();
    const int T = fillsMainComponent ? 0 : panelTop;
    const int time = fillsMainComponent ? 0 : slideTime;
    const int R = fillsMainComponent ? 0 : overshoot;

    // 1. Just beyond the right edge.
    host->addAndMakeVisible (panelContainer);
    panelContainer->toFront (false);
    sxSetBounds (*panelContainer, juce::String::formatted ("%d + 1, %d, left + %d + %d, top + %d", host->getWidth(), T,
                                                           W, R, H));

    // 2.
    panelContainer->removeKeyListener (this);
    // Removed first and then added, so reopening the panel does not depend on whether the listener
    // was still attached.
    panelContainer->addKeyListener (this);
    panelContainer->setWantsKeyboardFocus (true);
    panelContainer->grabKeyboardFocus();
    // From here the animation sets plain bounds; the expression must not pull the panel back
    // meanwhile. slideInDoneTimer puts an expression back when the slide is over.
    panelContainer->setPositioner (nullptr);

    // 3.
    const auto b = panelContainer->getBounds();
    // In a host 1000 wide the panel starts at 1001 with width 306 and ends at 1001 + 50 - 306 - 1
    // = 744, so 256 pixels show. When it fills the host, the same sum gives 0.
    animator.animateComponent (panelContainer, { b.getX() + R - b.getWidth() - 1, b.getY(), b.getWidth(), b.getHeight() },
                               1.0f, time, false, 0.5, 0.5, 10);

    // 4-6.
    if (scroller != nullptr)
        scroller->setViewPosition (savedViewPosition);

    // The fill mode has a duration of 0, but the finishing step still has to run, hence at least 1
    // ms.
    startTimer (slideInDoneTimer, juce::jmax (1, time));
    // A leftover slide-out step would park and detach the panel that has just been opened.
    stopTimer (slideOutDoneTimer);

    if (opener != nullptr)
        opener->setName ("ImageButtonOpened");

    // 7-9.
    if (! fillsMainComponent)
        if (auto* appHost = SxAppHost::getInstance())
            appHost->showOverlay (panelContainer, false);

    if (autoCloseCheckbox != nullptr)
        autoCloseCheckbox->setChecked (shouldCloseAfterChoice());

    // Set as soon as the slide begins, not when it ends.
    panelOpen = true;
}

void GenericImageList::deleteCallOut()
{
    // A dismissed box frees itself; only one still showing is ours to delete.
    if (auto* box = dynamic_cast<SxCallOutBox*> (callOut.getComponent()))
        if (! box->isDismissed())
        {
            if (auto* appHost = SxAppHost::getInstance())
                appHost->hideOverlay (box);
            delete box;
        }

    // Clears the pointer in every case, including that of a dismissed box that is still about to
    // free itself.
    callOut = nullptr;
}

void GenericImageList::openCallOut()
{
    auto* host = hostComponent();

    if (callOutContent == nullptr || host == nullptr || opener == nullptr)
        return;

    // A box left from an earlier opening must go before the same content is given to a new one.
    deleteCallOut();

    // The opener's bounds are relative to its own parent, while the box is placed in the host, so
    // they are converted first.
    const auto target = host->getLocalArea (opener->getParentComponent(), opener->getBounds());
    auto* box = new SxCallOutBox (*callOutContent, target, host, true);
    box->closeListener = this;
    callOut = box;

    if (auto* appHost = SxAppHost::getInstance())
        appHost->showOverlay (box, false);

    // The opener keeps the name ImageButtonClosed in this mode, so its next click opens a fresh
    // box instead of calling closePanel.
    panelOpen = true;
}

void GenericImageList::closePanel()
{
    auto* host = hostComponent();

    // Nothing to close while the panel waits detached, or while it moves.
    if (panelContainer == nullptr || panelContainer->getParentComponent() == nullptr
        || animator.isAnimating (panelContainer))
        return;

    // Together with the extra pixel in the target this undoes slideIn: in a host 1000 wide the
    // panel goes from 744 to 744 + 1 + 256 = 1001, just out of sight.
    const int D = fillsMainComponent && host != nullptr ? host->getWidth() : panelWidth;
    const int time = fillsMainComponent ? 0 : slideTime;

    panelContainer->setPositioner (nullptr);
    const auto b = panelContainer->getBounds();
    animator.animateComponent (panelContainer, { b.getX() + 1 + D, b.getY(), b.getWidth(), b.getHeight() }, 1.0f, time,
                               false, 0.5, 0.5, 9);

    // Both steps wait for the end of the slide: one detaches the panel, the other releases the
    // overlay and may delete the panel. The first checks for null, so it can also run after the
    // second.
    startTimer (slideOutDoneTimer, juce::jmax (1, time));
    startTimer (overlayDoneTimer, juce::jmax (1, time));
    // Otherwise a late slide-in step would pin the panel back in its open position.
    stopTimer (slideInDoneTimer);

    if (opener != nullptr)
        opener->setName ("ImageButtonClosed");

    panelOpen = false;
}

void GenericImageList::closeButtonClicked()
{
    // With the inset frame, nothing is closed here: the cancel listener decides what happens.
    // Escape takes this route as well.
    if (insetFrame)
    {
        if (cancelListener != nullptr)
            cancelListener->controlChanged (closeButton);
        return;
    }

    closePanel();
}

void GenericImageList::buttonClicked (juce::Button* button)
{
    // Registered at the first click; JUCE ignores adding the same listener again. From then on, a
    // change message from the animator also reaches the owner through changeListenerCallback.
    animator.addChangeListener (this);

    if (button == nullptr)
        return;

    const auto name = button->getName();

    if (button == opener && name == "ImageButtonClosed")
    {
        // The grid was left out until now. If it is still there from the last opening, buildPanel
        // returns at once.
        if (buildGridOnOpen)
            buildPanel (false);

        if (useCallOut)
            openCallOut();
        else
            slideIn();
        return;
    }

    if (button == opener && name == "ImageButtonOpened")
    {
        closePanel();
        return;
    }

    if (button == closeButton)
    {
        closeButtonClicked();
        return;
    }

    auto* item = dynamic_cast<SxImageButton*> (button);
    // Only buttons of the grid go further, because the name is read as an index below and any
    // other text would give 0.
    if (item == nullptr || ! itemButtons.contains (item))
        return;

    // 5. An item.
    if (scroller != nullptr)
        savedViewPosition = scroller->getViewPosition();

    selectedIndex = name.getIntValue();
    moveSelectionFrameTo (item);

    if (opener == nullptr)
    {
        // The owner is told after this click has been handled, not from inside the button's
        // callback. Several triggers before delivery become one call.
        triggerAsyncUpdate();
        return;
    }

    setOpenerPictures (openerPicture (selectedIndex));

    if (useCallOut)
    {
        triggerAsyncUpdate();
        panelOpen = false;
        sxRequestClose (callOut.getComponent());
        return;
    }

    if (shouldCloseAfterChoice())
    {
        closePanel();
        // The slide takes 300 ms, so the owner hears of the choice about 50 ms after the panel has
        // gone and its work does not disturb the movement.
        startTimer (autoCloseNoticeTimer, 350);
        panelOpen = false;
    }
    else
    {
        // The panel stays open for further choices, so there is no slide to wait for.
        triggerAsyncUpdate();
    }
}

void GenericImageList::timerCallback (int timerID)
{
    auto* host = hostComponent();

    switch (timerID)
    {
        case slideInDoneTimer:
            if (panelContainer != nullptr && panelContainer->getParentComponent() != nullptr)
            {
                // Replaces the animation's fixed bounds with an expression for the same place, so
                // the open panel follows later size changes of the host or of the effect control
                // panel.
                if (fillsMainComponent)
                    sxSetBounds (*panelContainer, "0, 0, left + parent.width, top + parent.height");
                else if (effectPanel() != nullptr)
                    sxSetBounds (*panelContainer,
                                 juce::String::formatted ("parent.width - %d, %d, left + %d + %d, "
                                                          "top + effectControlComponent.height",
                                                          panelWidth, panelTop, panelWidth, overshoot));
                else
                    sxSetBounds (*panelContainer, juce::String::formatted (
                                                      "parent.width - %d, %d, left + %d + %d, top + %d", panelWidth,
                                                      panelTop, panelWidth, overshoot, panelWidth));
            }
            break;

        case slideOutDoneTimer:
            if (panelContainer != nullptr && host != nullptr)
            {
                if (fillsMainComponent)
                    sxSetBounds (*panelContainer, juce::String::formatted ("%d+1, %d, left + %d + %d, top + %d",
                                                                           host->getWidth(), 0, host->getWidth(), 0,
                                                                           host->getHeight()));
                else
                    sxSetBounds (*panelContainer, juce::String::formatted (
                                                      "%d+1, %d, left + %d + %d, top + %d", host->getWidth(),
                                                      panelTop, panelWidth, overshoot, effectPanelHeight()));

                // Checked because the panel may already have been detached, or may sit in another
                // parent, by the time the timer fires.
                if (panelContainer->getParentComponent() == host)
                    host->removeChildComponent (panelContainer);
            }
            break;

        case autoCloseNoticeTimer:
            triggerAsyncUpdate();
            break;

        case overlayDoneTimer:
            if (auto* appHost = SxAppHost::getInstance())
                appHost->hideOverlay (panelContainer);

            // Comes after hideOverlay, since destroyPanel deletes the panel that call is given.
            if (buildGridOnOpen)
                destroyPanel();
            break;

        default:
            break;
    }

    // JUCE timers repeat, so each is stopped after its first call to make it a single step.
    stopTimer (timerID);
}

// Reports the current selection again, which need not be a new choice. The owner should expect the
// same index more than once.
void GenericImageList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (owner != nullptr)
        owner->itemChosen (this, selectedIndex);
}

void GenericImageList::handleAsyncUpdate()
{
    if (owner != nullptr)
        owner->itemChosen (this, selectedIndex);
}

void GenericImageList::controlChanged (juce::Component* control)
{
    // Only the list's own checkbox is handled; the null test comes first because a list without a
    // checkbox has a null pointer there.
    if (control == nullptr || control != autoCloseCheckbox)
        return;

    if (auto* host = SxAppHost::getInstance())
        if (auto* settings = host->getSettingsFile())
        {
            settings->setValue ("shouldCloseImageList", autoCloseCheckbox->isChecked());
            // Written at once, so another list that reads the same key sees the new choice when it
            // next asks.
            settings->saveIfNeeded();
        }
}

bool GenericImageList::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Other keys are passed on unhandled. Escape does what the close button does and counts as
    // handled, so it goes no further.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    closeButtonClicked();
    return true;
}

/*
 * Handles the browser's clickable tiles: thumbnails that open an enlarged preview under the
 * pointer, and rows of tabs with one selected tile. All thumbnails share a single preview box, so
 * entering one closes the box of another, while each keeps its own preview content. A row is
 * filled with addSegment and then placed by layoutSegments, which also selects the first tile.
 * Later clicks go through buttonClicked, which changes the selection before it tells the callback.
 */
#include "panels/presets/PresetTiles.h"

#include "panels/presets/PresetBrowserHost.h"
#include "panels/presets/PresetImageList.h"
#include "widgets/SxActivityContainer.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxCallOutBox.h"

namespace
{
// The one hover preview open in the program (the box frees itself once
// dismissed).
juce::Component::SafePointer<SxCallOutBox> openPreviewBox;

// labelOf finds a tile's label among its children by this name, so layoutSegments must create the
// labels with it.
const char* const tileLabelName = "SxTiledButtonsLabel";
} // namespace

//==============================================================================
PresetImageButtonHoverOverComponent::PresetImageButtonHoverOverComponent (const juce::String& componentName,
                                                                          PresetImageListButton& previewed)
    : button (previewed)
{
    setName (componentName);
    setSize (300, 300);

    auto* fill = new ColorComponent();
    fill->colour = juce::Colour (52, 52, 52);
    fill->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (fill);
    fill->setBounds ("0, 0, left + parent.width, top + parent.height");

    auto* picture = new SxImageComponent (juce::String());
    // The picture and the name below are taken from the button once, here. A change to the button
    // shows only after closePreview has dropped this component and a later hover has made a new
    // one.
    picture->setImage (button.getNormalImage(), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (picture);
    sxSetBounds (*picture, "0, 22, parent.width, parent.height");

    auto* label = new juce::Label ("presetHoverOverLabel",
                                   button.nameLabel != nullptr ? button.nameLabel->getText() : juce::String());
    label->setFont (juce::Font (17.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setMinimumHorizontalScale (1.0f);
    label->setJustificationType (juce::Justification::centredTop);
    addAndMakeVisible (label);
    sxSetBounds (*label, "(parent.width / 2) - (250 / 2), 3, left + 250, top + 45");
}

//==============================================================================
PresetImageListButton::PresetImageListButton (const juce::String& componentName, const juce::File& file,
                                              PresetImageList* owner)
    : SxScaleToFillImageButton (componentName, nullptr, false), presetFile (file), list (owner)
{
}

PresetImageListButton::~PresetImageListButton()
{
    auto* appHost = SxAppHost::getInstance();

    if (appHost == nullptr || ! appHost->quitStarted)
    {
        // Only the box that shows this button's preview is ours to close.
        if (hoverContent != nullptr && openPreviewBox != nullptr
            && hoverContent->getParentComponent() == openPreviewBox.getComponent())
            closeOpenBox();
    }

    hoverContent.reset();
}

SxCallOutBox* PresetImageListButton::getOpenBox()
{
    return openPreviewBox.getComponent();
}

void PresetImageListButton::closeOpenBox()
{
    // The shared pointer is cleared before the box is dismissed, so code that runs during the
    // dismissal already finds no open box.
    if (auto* box = openPreviewBox.getComponent())
    {
        openPreviewBox = nullptr;
        box->dismiss();
    }
}

void PresetImageListButton::closePreview()
{
    // The box was given the content by reference, so it has to be dismissed before the content is
    // destroyed.
    closeOpenBox();
    hoverContent.reset();
}

void PresetImageListButton::mouseEnter (const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseEnter (e);

    auto* appHost = SxAppHost::getInstance();
    if (list == nullptr || ! list->hoverPreviewsEnabled || appHost == nullptr)
        return;

    closeOpenBox();
    // The preview opens in front of everything in the main component: not
    // while a box stands there in front of the browser.
    if (list->host != nullptr && list->host->boxInFrontOfBrowser())
        return;

    if (hoverContent == nullptr)
        hoverContent = std::make_unique<PresetImageButtonHoverOverComponent> ("hoverOverComponent", *this);

    auto& main = appHost->getHostComponent();
    // The tile's bounds are relative to its parent, but the box is placed in the main component,
    // so they are converted to that component's coordinates.
    const auto target = main.getLocalArea (getParentComponent(), getBounds());
    openPreviewBox = new SxCallOutBox (*hoverContent, target, &main, false);
    // Only a picture: the pointer goes through it to what lies under it.
    // (Leaving the tile for a control under the preview closes the preview;
    // had the preview taken the pointer, the framework would find nothing
    // under it then, and the click on that control would be lost.)
    openPreviewBox->setInterceptsMouseClicks (false, false);
    // Closes the preview after a while even when the pointer stays on the tile.
    startTimer (previewTimer, previewTimeoutMs);
}

void PresetImageListButton::mouseExit (const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseExit (e);

    if (openPreviewBox != nullptr)
    {
        stopTimer (previewTimer);
        closePreview();
    }
}

void PresetImageListButton::timerCallback (int timerID)
{
    // Stopped first, so that the timeout acts once for each start.
    stopTimer (timerID);

    if (timerID == previewTimer && openPreviewBox != nullptr)
        closePreview();
}

void PresetImageListButton::mouseDown (const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseDown (e);
}

void PresetImageListButton::mouseUp (const juce::MouseEvent& e)
{
    if (list != nullptr && list->isPressConsumed())
    {
        // A drag or a long press: no click, but the button does not stay
        // drawn pressed either.
        setState (juce::Button::buttonNormal);
        return;
    }

    // The base call delivers the click, so the preview is already gone when the click's listeners
    // run.
    closePreview();
    SxScaleToFillImageButton::mouseUp (e);
}

//==============================================================================
PresetSegmentController::PresetSegmentController (bool centredRow)
    : centred (centredRow)
{
}

// Without a layout the holder is null and deleting it does nothing; the tiles are then still owned
// by unplacedTiles.
PresetSegmentController::~PresetSegmentController()
{
    // The holder deletes the tiles; the labels go after them.
    delete background.getComponent();
}

void PresetSegmentController::setTilePictures (SxImageButton& tile, const juce::Image& normal, const juce::Image& over,
                                               const juce::Image& down)
{
    tile.setImages (false, true, false, normal, 1.0f, juce::Colours::transparentBlack, over, 1.0f,
                    juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack, 0.5f);
}

void PresetSegmentController::addSegment (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                                          const juce::String& text)
{
    auto tile = std::make_unique<SxImageButton> ("newButton");
    setTilePictures (*tile, normal, over, down);
    // tiles only refers to the buttons, for lookup by index. Ownership stays with unplacedTiles
    // until layoutSegments passes it to the holder.
    tiles.push_back (tile.get());
    unplacedTiles.push_back (std::move (tile));
    texts.add (text);

    // Tiles are shown at half their picture's size: a 214-pixel tab picture gives a width of 107.
    // The first tile sets the width for the whole row.
    tileWidth = tiles.front()->getNormalImage().getWidth() / 2;
    // Read at this moment, so the row needs its final height before segments are added.
    tileHeight = getHeight();
}

SxImageButton* PresetSegmentController::getTile (int index) const
{
    return juce::isPositiveAndBelow (index, (int) tiles.size()) ? tiles[(size_t) index] : nullptr;
}

int PresetSegmentController::getSelectedIndex() const
{
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i] == selected)
            return (int) i;
    return -1;
}

juce::Component* PresetSegmentController::getBackground() const
{
    return background.getComponent();
}

juce::Label* PresetSegmentController::labelOf (SxImageButton& tile) const
{
    for (auto* child : tile.getChildren())
        if (child->getName() == tileLabelName)
            return dynamic_cast<juce::Label*> (child);
    return nullptr;
}

void PresetSegmentController::layoutSegments()
{
    const int count = (int) tiles.size();
    const auto rowWidth = juce::String (tileWidth * count);

    // A row is laid out once; laying it out again moves the tiles to a new
    // holder.
    auto* holder = new ColorComponent();
    if (auto* old = background.getComponent())
    {
        // The tiles must leave the old holder first, because deleting it would delete its children
        // as well.
        old->removeAllChildren();
        delete old;
    }
    background = holder;
    background->colour = juce::Colours::transparentBlack;
    addAndMakeVisible (*background);
    background->setBounds ("0, 0, left + " + rowWidth + ", top + parent.height");

    int x = 0;
    for (int i = 0; i < count; ++i)
    {
        auto& tile = *tiles[(size_t) i];
        // Gives up the ownership held since addSegment, as the holder owns the tile from here on.
        // On a repeated layout, tiles placed before are no longer in this list and nothing is
        // released for them.
        for (auto& owned : unplacedTiles)
            if (owned.get() == &tile)
                owned.release();
        // The name carries the tile's index; buttonClicked reads it back from there.
        tile.setName (juce::String (i));
        tile.setBounds (x, 0, tileWidth, tileHeight);
        tile.addListener (this);
        background->addAndMakeVisible (tile);
        tile.toFront (false);

        auto label = std::make_unique<juce::Label> (tileLabelName, texts[i]);
        label->setComponentID (tileLabelName);
        label->setFont (juce::Font (13.0f));
        label->setColour (juce::Label::textColourId, normalLabelColour);
        label->setSize (190, 23);
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        tile.addAndMakeVisible (*label);
        label->setCentreRelative (0.5f, 0.5f);
        labels.add (label.release());

        x += tileWidth;
    }

    unplacedTiles.clear();

    // Replaces the left-aligned bounds set above; the width stays the tile width times the count.
    if (centred)
        background->setBounds ("(parent.width / 2) - (width / 2), 0, left + " + rowWidth + ", top + parent.height");

    // Goes straight to selectSegment, so the initial choice does not reach the callback.
    if (count > 0)
        selectSegment (0);
}

// Shows a tile as selected by using its pressed picture for all three states, and keeps the real
// pictures aside for when the selection moves on. An index without a tile changes nothing, and the
// callback is not called from here.
void PresetSegmentController::selectSegment (int index)
{
    auto* tile = getTile (index);
    if (tile == nullptr)
        return;

    // The old tile is restored before the new one's pictures are saved. This matters when the same
    // tile is selected again, as PresetManagerCategory does after a click: otherwise the pressed
    // picture would be saved as the normal one and the tile would look selected from then on.
    if (selected != nullptr)
    {
        setTilePictures (*selected, savedNormal, savedOver, savedDown);
        selected->addListener (this);
        if (auto* label = labelOf (*selected))
            label->setColour (juce::Label::textColourId, normalLabelColour);
    }

    savedNormal = tile->getNormalImage();
    savedOver = tile->getOverImage();
    savedDown = tile->getDownImage();
    setTilePictures (*tile, savedDown, savedDown, savedDown);
    if (auto* label = labelOf (*tile))
        label->setColour (juce::Label::textColourId, selectedLabelColour);
    // The selected tile is not listened to, so clicking it again does nothing; the restoring step
    // above adds the listener back once another tile is chosen.
    tile->removeListener (this);

    selected = tile;
}

void PresetSegmentController::buttonClicked (juce::Button* tile)
{
    if (! enabled)
        return;

    const int index = tile->getName().getIntValue();
    // A name that is not a number reads as 0, so the tile found is compared with the one clicked
    // before the index is used.
    if (getTile (index) != tile)
        return;

    // Selected first, so a callback that asks for getSelectedIndex gets the new tile.
    selectSegment (index);

    if (callback != nullptr)
        callback->tabChosen (index, this, tile);
}

void PresetSegmentController::setEnabled (bool flag)
{
    // The qualified name calls the base version; without it this method would call itself. The
    // separate flag is what buttonClicked checks.
    juce::Component::setEnabled (flag);
    enabled = flag;
}

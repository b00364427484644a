/*
 * Builds the "Adjust" page of the paper layer and turns what the user does there into changes of
 * the layer. Most controls are bound straight to the layer's fields, so controlChanged mainly
 * handles the cases that need more work and then runs finishChange, which refreshes the panel,
 * reports the change and asks for a render. The edge style decides which sliders are shown, and
 * the background style decides which chooser is shown and whether the sheet follows the background
 * or the other way round. Tools come from a separate client, which has to outlive them.
 */
#include "panels/paper/RipifyControls.h"

#include "core/content/SxResourcePack.h"
#include "layers/stack/LayerCallback.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxCustomImageComponent.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxSlider.h"
#include "widgets/SxTabs.h"
#include "widgets/SxWidgetImages.h"


#if __has_include("panels/paper/RipifyTools.h")
 #include "panels/paper/RipifyTools.h"
 // The rest of the file tests this flag, so it builds with or without the tools header.
 #define LUMETRA_HAS_RIPIFY_TOOLS 1
#else
 // The empty class still has to be complete, because the destructor resets a unique_ptr to it.
 #define LUMETRA_HAS_RIPIFY_TOOLS 0
// Until the paper layer's tool client exists the layer has no tools.
class RipifyToolClient
{
};
#endif

namespace
{
// Controls are told apart by name in controlChanged, so the name given at creation and the one
// compared there have to be the same string.
constexpr const char* imageStyleName = "imageStyleSegmentController";
constexpr const char* ripStyleName = "ripStyleSegmentController";

// Searches depth first and returns the first match. A child is tested before its own children, and
// the root itself is not tested.
juce::Component* findDescendant (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findDescendant (*child, name))
            return found;
    }
    return nullptr;
}

void setSliderTooltip (SxSlider& slider, const juce::String& text)
{
    slider.slider->setTooltip (text);
}
} // namespace

// The order is part of the contract: itemChosen uses the index of the picked thumbnail to read
// this list, so index 2 stores "grey_t". Adding or moving a name shifts what the later thumbnails
// stand for.
const juce::StringArray& RipifyControls::surfaceTextureNames()
{
    static const juce::StringArray names { "canvas_t",     "fleks_t",     "grey_t",      "limestone_t",
                                           "parchment_2_t", "parchment_t", "Plaster_1_t", "recycled_paper_t",
                                           "rigid_t",      "Texture02_t", "Texture03_t", "Texture04_t",
                                           "Texture06_t",  "Texture07_t", "Texture08_t", "Texture09_t",
                                           "Texture10_t",  "wild_paper_t" };
    return names;
}

// The tips follow the values of imageStyleMode: 0 image, 1 colour, 2 paper, 3 the document's
// photo. Without a photo only the first three are used.
const juce::StringArray& RipifyControls::backgroundStyleTooltips()
{
    static const juce::StringArray tips {
        "Imports an image. Select the icon then use the openwindow to retrieve the image; or replace an image by "
        "dragging the new one into the box on the right.",
        "Changes the background to a solid color. Select the box to bring up the color picker.",
        "Changes the background to paper. Select the box to bring up a library of papers to choose from.",
        "Flags the image to play back when using an action, preset or template. A flagged image will not save in a "
        "preset, but will instead replace it with the one used to create a new project the next time you use the "
        "preset."
    };
    return tips;
}

RipifyControls::RipifyControls (Ripify& layer, LayerControlsHost& h) : LayerControls (layer, h), paper (layer)
{
#if LUMETRA_HAS_RIPIFY_TOOLS
    toolClient = std::make_unique<RipifyToolClient> (paper, *this);
#endif
}

RipifyControls::~RipifyControls()
{
    // The tools may call back into the client: they go first.
    stopAllTimers();
    // Called from a destructor, this runs this class's own version, while the members it clears
    // still exist.
    destroyControls();
    deleteTools();
    toolClient.reset();
}

//==============================================================================
// Tools and keys

int RipifyControls::createTools()
{
    // The base result is dropped; the caller gets the tool client's result, or 0 when there is no
    // client.
    LayerControls::createTools();
#if LUMETRA_HAS_RIPIFY_TOOLS
    if (toolClient != nullptr)
        return toolClient->createTools();
#endif
    return 0;
}

bool RipifyControls::canUseTool (SxTool* tool)
{
#if LUMETRA_HAS_RIPIFY_TOOLS
    if (toolClient != nullptr)
        return toolClient->canUseTool (tool);
#endif
    return true;
}

bool RipifyControls::keyPressed (const juce::KeyPress& key)
{
#if LUMETRA_HAS_RIPIFY_TOOLS
    // The tool keys switch tools but never consume the key.
    if (toolClient != nullptr)
        toolClient->keyPressed (key);
#endif
    return false;
}

//==============================================================================
// The panel

SxLabelSlider* RipifyControls::makeSlider (const juce::String& name, const juce::String& caption, float* target,
                                           const juce::String& tooltip)
{
    // The slider is bound to a field of the layer through the target pointer, so that field has to
    // outlive it. The caller has to put the returned slider on a page, which then takes care of
    // deleting it.
    auto* slider = new SxLabelSlider (name, nullptr, caption, false);
    slider->setFloatTarget (target);
    slider->addListener (this);
    setSliderTooltip (*slider, tooltip);
    return slider;
}

void RipifyControls::createControls()
{
    LayerControls::createControls();
    host.setControlsTitle (getPanelTitle());

    const auto& pages = getTabPages();
    for (int i = 0; i < (int) pages.size(); ++i)
    {
        auto* page = pages[(size_t) i];
        page->build (5, 3);
        page->setHomeButton ({}, {}, {});
        buildPage (i, *page);
        page->layoutItems();
    }
    // The edge style's segments take their widths from the row, which has
    // its width only once the page has laid it out.
    if (ripStyleController != nullptr)
        ripStyleController->rebuildSegments();
    updateControls();
}

void RipifyControls::buildPage (int index, SxMainTabComponent& page)
{
    // Only the first page has content; a page with another index stays empty.
    if (index != 0)
        return;
    page.setName ("Adjust");
    buildAdjustPage (page);
}

void RipifyControls::buildAdjustPage (SxMainTabComponent& page)
{
    addEdgeControls (page);
    addBackgroundControls (page);
    addSurfaceControls (page);
    addExtraControls (page);
}

void RipifyControls::addEdgeControls (SxMainTabComponent& page)
{
    // The position of a segment is the value stored in ripStyleMode: 0 Rip, 1 Border, 2 Cut, 3
    // None. updateControlStates tests for 0 and for less than 3, so a new or moved segment has to
    // be matched there.
    ripStyleController = new SxLabelSegmentController (ripStyleName, "Edge Style", &paper.ripStyleMode, false, false);
    ripStyleController->owner = this;
    for (auto* title : { "Rip", "Border", "Cut", "None" })
        ripStyleController->addSegments (title, 1);
    // The empty fourth tip keeps one tip for each segment.
    for (auto* tip : { "Changes edge to a rip", "Changes edge to a solid border", "Changes edge to a rough scissor cut", "" })
        ripStyleController->addSegmentTooltip (tip);
    ripStyleController->rebuildSegments();
    page.addItem (ripStyleController, false);

    // One row edits two fields: the chip is bound to ripColor and the slider to ripWidth.
    edgeWidthSlider = new SxColorChipSelectionSlider ("ripColorSlider", nullptr, "Edge Width", &paper.ripColor, false, false);
    edgeWidthSlider->setFloatTarget (&paper.ripWidth);
    edgeWidthSlider->addListener (this);
    edgeWidthSlider->owner = this;
    setSliderTooltip (*edgeWidthSlider, "Increases the width of the edge.");
    page.addFullWidthItem (edgeWidthSlider, false);

    variationSlider = makeSlider ("variationSlider", "Edge Variation", &paper.seed, "Changes the look of the edge.");
    roughnessSlider = makeSlider ("ripRoughnessSlider", "Edge Roughness", &paper.ripSmoothing, "Smoothes out the edge.");
    page.addTwoItemRow (variationSlider, roughnessSlider, false);

    fibersSlider = makeSlider ("ripFibersSlider", "Edge Fibers", &paper.ripFiberAmount,
                               "Adds more fiber filament to the edge.");
    fiberLengthSlider = makeSlider ("fiberLengthSlider", "Fiber Length", &paper.ripFiberLength,
                                    "Increases the length of the fiber.");
    page.addTwoItemRow (fibersSlider, fiberLengthSlider, false);

    curlSlider = makeSlider ("curlSlider", "Edge Curl", &paper.curl, "Adds a horizontal curl to the image or paper.");
    wrinkleSlider = makeSlider ("wrinkleSlider", "Wrinkle", &paper.wrinkle, "Adds wrinkle to the surface.");
    page.addTwoItemRow (curlSlider, wrinkleSlider, false);
}

void RipifyControls::addBackgroundControls (SxMainTabComponent& page)
{
    backgroundRow = new SxComponent (juce::String());
    backgroundRow->setBounds ("0, 0, left + parent.width, top + 60");
    backgroundRow->setSize (253, 60);

    imageStyleController = new SxLabelSegmentController (imageStyleName, "Background Style", &paper.imageStyleMode,
                                                         false, false);
    imageStyleController->owner = this;
    imageStyleController->setBounds (0, 0, 180, 60);
    backgroundRow->addAndMakeVisible (imageStyleController);
    rebuildImageStyleSegments();

    // The four parts are left, top, right and bottom. In a row 253 wide the holder starts at x 203
    // and ends at 253, and runs from y 8 to 57, clear of the segments that end at x 180.
    const juce::String holderBounds = "parent.width - 50, 8, left + 50, top + 49";
    const juce::String fill = "0, 0, left + parent.width, top + parent.height";

    // The image box, the colour chip and the paper list each get a holder at this same spot. They
    // overlap, and updateControls shows just the one that fits the background style.
    auto makeHolder = [&] {
        auto* holder = new SxComponent (juce::String());
        backgroundRow->addAndMakeVisible (holder);
        holder->setBounds (holderBounds);
        return holder;
    };

    customImageBox = new SxCustomImageComponent ("customImageComponent", "Custom Paper");
    customImageBox->setName ("customImageComponent");
    // This brings the box's picture events to imageChosen, imageSelectionCancelled and
    // imageRemoved.
    customImageBox->callbacks.add (this);
    auto* imageHolder = makeHolder();
    imageHolder->addAndMakeVisible (customImageBox);
    sxSetBounds (*customImageBox, fill);

    backgroundColorChip = new SxLabelColorPicker ("backgroundColorChip", "Background Color", &paper.backgroundColor,
                                                  false, false);
    backgroundColorChip->owner = this;
    auto* chipHolder = makeHolder();
    chipHolder->addAndMakeVisible (backgroundColorChip);
    sxSetBounds (*backgroundColorChip, fill);
    // The holder is only 50 pixels wide, too narrow for the caption beside
    // the chip: it goes under the chip on two lines, read whole.
    if (auto* caption = backgroundColorChip->caption)
    {
        caption->setFont (juce::Font (10.5f));
        caption->setJustificationType (juce::Justification::centredTop);
        caption->setMinimumHorizontalScale (0.8f);
        caption->setBorderSize ({});
        sxSetBounds (*caption, "0, 25, left + parent.width, top + 24");
    }

    backgroundTextureList = new SxLabelImageList ("backgroundTextureImageList", "Background Textures",
                                                  "Thumbnail_ScrapbookPapers", "Background", 1, 0, {}, false, true);
    backgroundTextureList->setName ("backgroundTextureImageList");
    if (auto* list = backgroundTextureList->getImageList())
    {
        list->owner = this;
        list->columnCount = 2;
        if (auto* opener = list->getOpener())
            opener->setTooltip ("Select an Overlay.");
    }
    auto* listHolder = makeHolder();
    listHolder->addAndMakeVisible (backgroundTextureList);
    sxSetBounds (*backgroundTextureList, fill);

    page.addItem (backgroundRow, false);

    // The chip holds the tint colour and the slider its strength. updateControlStates shows the
    // row only for background style 2, the paper.
    paperTintSlider = new SxColorChipSelectionSlider ("paperTintSlider", nullptr, "Paper Tint", &paper.paperTintColor,
                                                      false, false);
    paperTintSlider->setFloatTarget (&paper.paperTintStrength);
    paperTintSlider->addListener (this);
    paperTintSlider->owner = this;
    setSliderTooltip (*paperTintSlider, "Replaces the paper color with a new one.");
    if (auto* chip = paperTintSlider->getChip())
        chip->setTooltip ("The color that will replace the paper color.");
    page.addFullWidthItem (paperTintSlider, false);
}

void RipifyControls::addSurfaceControls (SxMainTabComponent& page)
{
    surfaceTextureSlider = new SxLabelImageListSlider ("ripBumpMaskImageListSlider", nullptr, "Surface Texture",
                                                       "Thumbnail_Paper_Texture_Maps", "Texture", true, false, {},
                                                       false, true, false);
    surfaceTextureSlider->setFloatTarget (&paper.ripBumpMaskStrength);
    surfaceTextureSlider->addSliderListener (this);
    // The list is tied to the same field that itemChosen writes when a texture is picked.
    surfaceTextureSlider->selectedNameTarget = &paper.ripBumpMaskFileName;
    setSliderTooltip (*surfaceTextureSlider, "Applies texture and changes the strength.");
    if (auto* list = surfaceTextureSlider->getImageList())
    {
        list->owner = this;
        list->columnCount = 2;
        if (auto* opener = list->getOpener())
            opener->setTooltip ("Select the box to bring a library of textures.");
    }
    page.addFullWidthItem (surfaceTextureSlider, false);
}

void RipifyControls::rebuildImageStyleSegments()
{
    if (imageStyleController == nullptr)
        return;

    // The photo segment is offered only while the document has an original image, so both the
    // callback and its image are tested.
    const bool withPhoto = paper.getCallback() != nullptr && paper.getCallback()->getOriginalImage() != nullptr;
    const int count = withPhoto ? 4 : 3;

    imageStyleController->clearSegments();
    // One call adds all the segments. Their captions are blank because the icons placed below
    // stand in for them.
    imageStyleController->addSegments (" ", count);
    for (int i = 0; i < count; ++i)
        imageStyleController->addSegmentTooltip (backgroundStyleTooltips()[i]);
    imageStyleController->rebuildSegments();
    // New segments select none: the layer's style again.
    imageStyleController->update();

    // The style icons over the segments.
    styleIcons.clear();
    // Left edges of the icons for four and for three segments. The third icon, for example, sits
    // at x 101 when there is a photo and at 134 when there is none.
    static const int fourX[] = { 15, 56, 101, 143 };
    static const int threeX[] = { 22, 78, 134 };
    for (int i = 0; i < count; ++i)
    {
        auto* icon = styleIcons.add (new SxImageComponent ("imageStyleIcon" + juce::String (i)));
        // The icons lie on top of the segments, so they let clicks through; otherwise they would
        // block the choice beneath them.
        icon->setInterceptsMouseClicks (false, false);
        const int x = withPhoto ? fourX[i] : threeX[i];
        const int y = (withPhoto && i == 3) ? 20 : 18;
        icon->setBounds (x, y, 30, 30);
        imageStyleController->addAndMakeVisible (icon);
    }
    showImageStyleIcons();
}

void RipifyControls::showImageStyleIcons()
{
    // Image, colour, paper and the document's photo; the chosen style's
    // icon in its highlighted form.
    static const char* const names[] = { "icon_segment_image", "icon_segment_color", "icon_segment_paper",
                                         "icon_segment_embed" };
    // The loop ends at whichever is shorter, the icons or the names. It handles three icons
    // without a photo and does nothing once the icons are cleared.
    for (int i = 0; i < styleIcons.size() && i < 4; ++i)
    {
        const juce::String name (names[i]);
        // The highlighted picture has the same name with a 2 added: in style 1 the second icon
        // loads "icon_segment_color2" and the others keep their plain names.
        const auto picture = SxWidgetImages::get (i == paper.imageStyleMode ? name + "2" : name);
        styleIcons[i]->setImage (picture, juce::RectanglePlacement::centred);
    }
}

// Passing false to clear empties the icon array without deleting the icons, which would otherwise
// be deleted twice. The pointers are set to null after the base call because updateControls,
// itemChosen and imageRemoved use null to tell that the panel is gone.
void RipifyControls::destroyControls()
{
    // Every control lives on the pages, which the base deletes.
    styleIcons.clear (false);
    LayerControls::destroyControls();
    ripStyleController = nullptr;
    edgeWidthSlider = nullptr;
    variationSlider = roughnessSlider = fibersSlider = fiberLengthSlider = curlSlider = wrinkleSlider = nullptr;
    backgroundRow = nullptr;
    imageStyleController = nullptr;
    customImageBox = nullptr;
    backgroundColorChip = nullptr;
    backgroundTextureList = nullptr;
    paperTintSlider = nullptr;
    surfaceTextureSlider = nullptr;
}

juce::Component* RipifyControls::findToolControl (const juce::String& name) const
{
    // Some controls, such as the shadows checkbox, sit inside a tool and not on the page, so the
    // tools are searched. The result is null when no tool holds that name.
    for (auto& tool : tools)
        if (auto* found = findDescendant (*tool, name))
            return found;
    return nullptr;
}

int RipifyControls::updateControls()
{
    const int result = LayerControls::updateControls();
    // Without pages there is nothing to refresh, and the layer's aspect flags are left as they
    // are.
    if (getTabPages().empty())
        return result;

    const int style = paper.imageStyleMode;
    // Colour and paper have no picture whose proportions must be kept, so both items may be
    // stretched freely. Styles 0 and 3 show a picture and keep its shape.
    const bool freeForm = style == 1 || style == 2;
    paper.getBackgroundItem().isFreeFormAspect = freeForm;
    paper.getRipItem().isFreeFormAspect = freeForm;

    // Moving the picture inside the sheet needs a picture of its own.
    for (auto& tool : tools)
        if (tool->getName() == "moveImageTool")
            tool->setEnabled (style == 0 || style == 3);

    // The cast also takes the null that comes back when the checkbox does not exist.
    if (auto* box = dynamic_cast<SxCheckbox*> (findToolControl ("lightToolShadowsCheckbox")))
        box->setChecked (paper.getShading().shadowsEnabled);

    if (imageStyleController != nullptr)
        imageStyleController->update();
    showImageStyleIcons();

    if (customImageBox != nullptr)
    {
        // The holder is hidden along with its control, because an empty but visible holder could
        // cover the one in use at the same spot.
        if (auto* holder = customImageBox->getParentComponent())
            holder->setVisible (style == 0);
        customImageBox->setVisible (style == 0);
    }
    if (backgroundColorChip != nullptr)
    {
        if (auto* holder = backgroundColorChip->getParentComponent())
            holder->setVisible (style == 1);
        backgroundColorChip->setVisible (style == 1);
    }
    if (backgroundTextureList != nullptr)
    {
        if (auto* holder = backgroundTextureList->getParentComponent())
            holder->setVisible (style == 2);
        backgroundTextureList->setVisible (style == 2);
        // The list is matched to the layer's stored paper name only while it is shown.
        if (style == 2)
            backgroundTextureList->selectItemByName (paper.paperTextureImagePath);
    }
    return result;
}

void RipifyControls::updateControlStates()
{
    auto* page = getTabPages().empty() ? nullptr : getTabPages().front();
    auto* layout = page != nullptr ? page->getLayout() : nullptr;
    if (layout == nullptr)
        return;

    // In mode 1 the four rip sliders hide and the width slider stays; in mode 3 all five hide.
    // Curl and wrinkle are not touched here, so they stay in each mode. The changes are only
    // queued until animateLayout applies them together.
    const bool rip = paper.ripStyleMode == 0;
    layout->queueVisibilityChange (fibersSlider, rip);
    layout->queueVisibilityChange (fiberLengthSlider, rip);
    layout->queueVisibilityChange (variationSlider, rip);
    layout->queueVisibilityChange (roughnessSlider, rip);
    layout->queueVisibilityChange (edgeWidthSlider, paper.ripStyleMode < 3);
    layout->queueVisibilityChange (paperTintSlider, paper.imageStyleMode == 2);
    layout->animateLayout (visibilityAnimationMs, true);
}

//==============================================================================
// Reports

void RipifyControls::finishChange()
{
    // The panel is brought up to date before the callback and the render request, so anything that
    // reads it in response finds the new state. A layer without a callback is still rendered.
    updateControlStates();
    updateControls();
    if (auto* callback = paper.getCallback())
        callback->layerChanged();
    paper.requestRender();
}

void RipifyControls::applyBackgroundStyle()
{
    auto& background = paper.getBackgroundItem();
    auto& sheet = paper.getRipItem();
    const int style = paper.imageStyleMode;

    if (style == 1 || style == 2)
    {
        // For colour and paper the sheet leads: the background takes over its centre, scale and
        // orientation, and the sheet stays where it is. The picture styles below work the other
        // way round.
        background.center = sheet.center;
        background.scale = sheet.scale;
        background.orientation = sheet.orientation;
        background.isFreeFormAspect = sheet.isFreeFormAspect = true;
        background.update();
        return;
    }

    background.isFreeFormAspect = sheet.isFreeFormAspect = false;

    const SxImageRgbaBytes* picture = nullptr;
    if (style == 3)
    {
        picture = paper.getCallback() != nullptr ? paper.getCallback()->getOriginalImage() : nullptr;
    }
    else
    {
        if (customImageBox != nullptr && ! customImageBox->hasImage && paper.getBackgroundImage() == nullptr)
            customImageBox->setImage (nullptr);
        picture = paper.getBackgroundImage();
        // With no picture of its own the layer falls back on the document's preview image. If that
        // is missing too, the background keeps its present proportions.
        if (picture == nullptr && paper.getCallback() != nullptr)
            picture = paper.getCallback()->getPreviewImage();
    }

    // The size test keeps the division from meeting a zero height. The cast comes before the
    // division, so 400 by 300 gives 1.333 and not 1.
    if (picture != nullptr && picture->width > 0 && picture->height > 0)
        Ripify::fitAspectKeepingDiagonal (background, (float) picture->width / (float) picture->height);
    background.update();

    // The sheet copies the background only after the new proportions are set and updated, so the
    // two end up at the same place and size.
    sheet.center = background.center;
    sheet.scale = background.scale;
    sheet.orientation = background.orientation;
    sheet.update();
}

void RipifyControls::controlChanged (juce::Component* control)
{
    beginLayerEdit();
    if (control == nullptr)
        return;

    bool skipEnding = false;
    // handleControl sees each control first. When it returns true the names below are not tried,
    // and through skipEnding it can also leave out the refresh, report and render.
    if (handleControl (*control, skipEnding))
    {
        if (! skipEnding)
            finishChange();
        return;
    }

    // A name that matches none of the cases, such as that of a bound slider, goes straight to
    // finishChange, since the control works on the layer's field itself.
    const auto name = control->getName();

    if (name == "lightToolShadowsCheckbox")
    {
        // The layer has to take the box's state before finishChange, because updateControls sets
        // the box from the layer and would undo the click.
        if (auto* box = dynamic_cast<SxCheckbox*> (control))
            paper.getShading().shadowsEnabled = box->isChecked();
    }
    else if (name == "ripControlSegmentController")
    {
        // The bound edge mode already holds the choice.
        return;
    }
    else if (name == "resetToolButton")
    {
        paper.clearTornPaths();
    }
    else if (name == imageStyleName)
    {
        applyBackgroundStyle();
    }
    else if (name == "resetLightButton")
    {
        auto& shading = paper.getShading();
        // The reset leaves exactly one light with default settings. It is marked as selected
        // before it is handed over, because the local pointer is empty after the move.
        shading.removeAllLights();
        auto light = std::make_unique<SxLight>();
        light->selected = true;
        shading.addLight (std::move (light));
    }
    else if (name == "creaseResetButton")
    {
        // Both lists are emptied together so that neither keeps entries for lines the other has
        // lost.
        paper.manualSegmentData.clear();
        paper.manualSegments.clear();
    }

    finishChange();
}

void RipifyControls::itemChosen (GenericImageList* list, int index)
{
    beginLayerEdit();
    if (list == nullptr)
        return;

    if (backgroundTextureList != nullptr && list == backgroundTextureList->getImageList())
    {
        const auto names = getPackGroupItemNames (Ripify::paperGroup(), false);
        // An index that is negative or past the end is dropped, so an empty paper group accepts no
        // pick at all.
        if (! juce::isPositiveAndBelow (index, names.size()))
            return;
        paper.paperTextureImagePath = names[index];
    }
    else if (surfaceTextureSlider != nullptr && list == surfaceTextureSlider->getImageList())
    {
        if (! juce::isPositiveAndBelow (index, surfaceTextureNames().size()))
            return;
        paper.ripBumpMaskFileName = surfaceTextureNames()[index];
    }
    else
    {
        return;
    }

    // A pick does not alter which controls are shown, so it is reported and rendered without the
    // layout work of finishChange.
    if (auto* callback = paper.getCallback())
        callback->layerChanged();
    paper.requestRender();
}

void RipifyControls::imageChosen (SxImageRgbaBytes* picture, juce::File file)
{
    beginLayerEdit();
    paper.setBackgroundImage (picture, file.getFullPathName());
    if (auto* callback = paper.getCallback())
        callback->layerChanged();
    paper.requestRender();
}

void RipifyControls::imageSelectionCancelled()
{
    // Cancelling keeps a picture that is already there. With none, the image style would have
    // nothing to show, so the layer is switched to a plain colour.
    if (paper.getBackgroundImage() != nullptr)
        return;
    imageRemoved();
}

void RipifyControls::imageRemoved()
{
    beginLayerEdit();
    paper.imageStyleMode = 1;
    if (imageStyleController != nullptr)
    {
        imageStyleController->setSelectedIndex (1);
        // Passing the controller on by hand takes the same path as a click on the colour segment:
        // applyBackgroundStyle and then finishChange. Without a controller the other branch takes
        // those two steps directly.
        controlChanged (imageStyleController);
    }
    else
    {
        applyBackgroundStyle();
        finishChange();
    }
}

//==============================================================================
void registerPaperControls()
{
    LayerControlsRegistry::add (LayerClassNames::paper, [] (Layer& layer, LayerControlsHost& host) -> std::unique_ptr<LayerControls> {
        // Only a Ripify layer, or one derived from it, gets these controls; for others the entry
        // returns null.
        if (auto* paper = dynamic_cast<Ripify*> (&layer))
            return std::make_unique<RipifyControls> (*paper, host);
        return nullptr;
    });
}

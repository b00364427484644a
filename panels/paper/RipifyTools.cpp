/*
 * Builds the four canvas tools of the paper layer and turns their reports into edits of that
 * layer. The client hands the tools pointers to itself and to the layer's own data; finished
 * gestures come back through the callbacks, which change the layer, record the change and request
 * a render, while unfinished ones only repaint part of the document. Option buttons and check
 * boxes go through controlChanged to the layer's controls. Moving the whole sheet is passed to a
 * separate helper that remembers state between reports. The tools are owned by the controls, so
 * their links back are cut on destruction.
 */
#include "panels/paper/RipifyTools.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/tools/SxCenterResizePlacementTool.h"
#include "canvas/tools/SxCreaseTool.h"
#include "canvas/tools/SxLightTool.h"
#include "canvas/tools/SxPlacementTool.h"
#include "canvas/tools/SxPointListLineTool.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerCallback.h"
#include "panels/layers/LayerControls.h"
#include "panels/layers/ToolOptions.h"
#include "rendering/lighting/SxShading.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"

// Replaceable, and may be emptied: canUseTool tests it before calling. The default box is
// asynchronous, so the refusal returns at once without waiting for the user to close it.
std::function<void (const juce::String&, const juce::String&)> RipifyToolClient::showWarning =
    [] (const juce::String& title, const juce::String& message)
{ juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message); };

// Only references are kept, so the layer and the controls must outlive this client.
RipifyToolClient::RipifyToolClient (Ripify& l, LayerControls& c) : layer (l), controls (c) {}

RipifyToolClient::~RipifyToolClient()
{
    // The tools belong to the controls and may outlive this client: they must
    // not call back into it.
    if (auto* t = getRipTool()) t->callback = nullptr;
    // This tool holds the client in three places, callback, renderHost and secondToolCallback; the
    // first two are cleared here, the last in the loop below.
    if (auto* t = getMoveImageTool()) { t->callback = nullptr; t->renderHost = nullptr; }
    if (auto* t = getCreaseTool()) { t->renderHost = nullptr; t->detachClient(); }
    if (auto* t = getLightTool()) t->detachClient();
    // The link is cleared only where it still points here, so a listener that someone else has
    // installed since stays in place.
    for (auto* t : { ripTool.getComponent(), moveImageTool.getComponent(), lightTool.getComponent(), creaseTool.getComponent() })
        if (t != nullptr && t->secondToolCallback == this)
            t->secondToolCallback = nullptr;
}

// The four typed getters give null when the stored pointer is empty or the tool is of another
// class, so callers test the result before each use.
SxPointListLineTool* RipifyToolClient::getRipTool() const { return dynamic_cast<SxPointListLineTool*> (ripTool.getComponent()); }
SxCenterResizePlacementTool* RipifyToolClient::getMoveImageTool() const
{
    return dynamic_cast<SxCenterResizePlacementTool*> (moveImageTool.getComponent());
}
SxLightTool* RipifyToolClient::getLightTool() const { return dynamic_cast<SxLightTool*> (lightTool.getComponent()); }
SxCreaseTool* RipifyToolClient::getCreaseTool() const { return dynamic_cast<SxCreaseTool*> (creaseTool.getComponent()); }

// The size of the preview picture, in its pixels. Without a callback or a preview the result is a
// default-made point, which addTornPath then receives as it is.
SxFloatPoint RipifyToolClient::getDocumentSize() const
{
    if (auto* cb = layer.getCallback())
        if (auto* preview = cb->getPreviewImage())
            return { (float) preview->width, (float) preview->height };
    return {};
}

// The ending shared by finished edits: the change is reported first, then the render is requested.
// A layer without a callback still gets its render.
void RipifyToolClient::recordAndRender()
{
    if (auto* cb = layer.getCallback())
        cb->layerChanged();
    layer.requestRender();
}

void RipifyToolClient::updateControls()
{
    controls.updateControls();
}

//==============================================================================
// Building the tools

int RipifyToolClient::createTools()
{
    auto* canvas = controls.getHost().getDocumentCanvas();
    int added = 0;

    {
        const auto p = ToolOptions::pictures ("tool_rip");
        // Each tool is made the same way: it is set up while the unique_ptr still owns it, its raw
        // pointer is kept for the getters, and only then does addTool take it over. Reading the
        // pointer after the move would store null.
        auto tool = std::make_unique<SxPointListLineTool> ("ripTool", p.normal, p.over, p.down, (juce::uint8) 1);
        tool->callback = this;
        tool->secondToolCallback = this;
        tool->canvas = canvas;
        tool->setBounds (0, 0, 50, 27);
        tool->setTooltip ("Creates a ripped shaped by circling around on the background : keyboard ( L ) ");
        auto& options = *tool->getToolUIComponent();
        ToolOptions::addResetButton (options, "resetToolButton", "Clears the selected rip", this);
        // The row is bound to the address of the layer's edge mode and writes it directly;
        // applyControlChange wraps that write so that it belongs to the recorded change.
        auto* edge = new SxLabelSegmentController ("ripControlSegmentController", "", &layer.edgeMode, true, true);
        edge->addSegments ("Add Edge", 1);
        edge->addSegments ("Remove Edge", 1);
        // The segments share the row's width: it is placed first.
        edge->setBounds (25, 4, 165, 26);
        edge->rebuildSegments();
        edge->setDefaultTooltip ("Add/Remove Edge area to the ripped shape ");
        // Makes the row report to this client instead of straight to the controls.
        edge->owner = this;
        edge->update();
        options.addAndMakeVisible (edge);
        ripTool = tool.get();
        controls.addTool (std::move (tool));
        ++added;
    }

    {
        const auto p = ToolOptions::pictures ("tool_move_image");
        auto tool = std::make_unique<SxCenterResizePlacementTool> ("moveImageTool", p.normal, p.over, p.down);
        tool->canvas = canvas;
        tool->callback = this;
        tool->renderHost = this;
        tool->secondToolCallback = this;
        // Reports during the drag arrive with final false, and transformChanged answers those with
        // a partial repaint only.
        tool->liveReports = true;
        tool->setBounds (0, 0, 50, 27);
        tool->setTooltip ("Moves and transforms the image within a rip or shape : keyboard ( P )");
        // Starts disabled for image styles 1 and 2; any other value, such as 0 or 3, leaves the
        // picture movable.
        tool->setEnabled (layer.imageStyleMode != 1 && layer.imageStyleMode != 2);
        moveImageTool = tool.get();
        controls.addTool (std::move (tool));
        ++added;
    }

    {
        const auto p = ToolOptions::pictures ("tool_light");
        // The tool works on the layer's own shading object, so a change of the lights needs no
        // copying back.
        auto tool = std::make_unique<SxLightTool> ("lightTool", p.normal, p.over, p.down, this, &layer.getShading());
        tool->canvas = canvas;
        tool->secondToolCallback = this;
        tool->setTooltip ("Loads the on-document light source with options to edit lighting and shadows : keyboard ( S )");
        auto& options = *tool->getToolUIComponent();
        ToolOptions::addResetButton (options, "resetLightButton", "Resets the light source to the default settings", this);
        auto* shadows = new SxCheckbox ("lightToolShadowsCheckbox", "Render Shadows", this);
        shadows->setBounds (45, 7, 180, 15);
        shadows->setChecked (layer.getShading().shadowsEnabled);
        options.addAndMakeVisible (shadows);
        lightTool = tool.get();
        controls.addTool (std::move (tool));
        ++added;
    }

    {
        const auto p = ToolOptions::pictures ("tool_crease");
        auto tool = std::make_unique<SxCreaseTool> ("creaseTool", p.normal, p.over, p.down, this);
        tool->canvas = canvas;
        tool->renderHost = this;
        tool->secondToolCallback = this;
        tool->showEditButton = true;
        tool->showDuringFullRender = false;
        tool->setBounds (320, 1, 24, 24);
        tool->setTooltip ("Adds a crease or fold by drawing a line across the area : keyboard ( \\ ) ");
        ToolOptions::addResetButton (*tool->getToolUIComponent(), "creaseResetButton",
                                     "Removes all creases and folds from the project.", this);
        creaseTool = tool.get();
        controls.addTool (std::move (tool));
        ++added;
    }

    // Runs after all four tools are handed over, so that the refresh can find every one of them.
    updateControls();
    return added;
}

bool RipifyToolClient::canUseTool (SxTool* tool)
{
    // Comes before any test of the tool: if this call reports true, the switch is refused
    // whichever tool was asked for, even a null one.
    if (ToolOptions::closeOpenLightSettings (getLightTool()))
        return false;

    // The picture can be moved only once the layer has at least one point mask.
    if (tool != nullptr && tool == moveImageTool.getComponent() && layer.pointMasks.empty())
    {
        if (showWarning)
            showWarning ("Image Resize & Move Tool is Not Active",
                         "To use this tool you must first rip the edges of the paper");
        return false;
    }
    return true;
}

bool RipifyToolClient::keyPressed (const juce::KeyPress& key)
{
    // A tool key is the plain key (Shift allowed): with Ctrl, Alt or the
    // command modifier it belongs to the menus' shortcuts (Ctrl+S saves, it
    // does not pick the light tool).
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    const int code = key.getKeyCode();
    // Choosing the tool that is already selected does nothing, so a repeated key does not select
    // it again.
    const auto activate = [this] (SxTool* tool)
    {
        if (tool != nullptr && ! tool->isSelected())
            controls.setCurrentTool (tool);
    };

    if (code == 'L' || code == 'l') activate (ripTool.getComponent());
    else if (code == 'S' || code == 's') activate (lightTool.getComponent());
    else if (code == 'P' || code == 'p') activate (moveImageTool.getComponent());
    else if (code == '\\')
    {
        // The key has two uses: it selects the crease tool, or, when that is already selected with
        // its overlay hidden, brings the overlay back. With the overlay visible it does nothing.
        if (auto* crease = getCreaseTool())
        {
            if (! crease->isSelected())
                activate (crease);
            else if (crease->overlayHidden)
            {
                crease->overlayHidden = false;
                crease->repaintDocument();
            }
        }
    }
    // False even after a tool was picked, so the caller sees the key as not consumed.
    return false;
}

//==============================================================================
// Torn paths

void RipifyToolClient::pointListFinished (SxPointList points, juce::uint8)
{
    // Paths of fewer than 15 points are dropped by the layer.
    if (! layer.addTornPath (points, getDocumentSize()))
        return;
    // Reached only for an accepted path; a rejected one records no change and asks for no render.
    recordAndRender();
}

//==============================================================================
// The picture inside the sheet

std::vector<SxTransform*> RipifyToolClient::getPlacementItems (SxTool* tool)
{
    // The tool gets a pointer to the layer's own background item and transforms it in place. Other
    // tools get an empty list.
    if (tool != nullptr && tool == moveImageTool.getComponent())
        return { &layer.getBackgroundItem() };
    return {};
}

void RipifyToolClient::transformChanged (SxTool* tool, SxTransform*, const SxPlacement&, bool final)
{
    // A final report is recorded and rendered for whichever tool sent it; the live repaint below
    // is for the move tool alone.
    if (final)
    {
        recordAndRender();
        return;
    }
    if (tool != nullptr && tool == moveImageTool.getComponent())
    {
        auto box = layer.getBackgroundItem().getBoundingBox();
        // The casts cut toward zero, giving whole coordinates: a box from 10.7 to 20.9 becomes 10
        // to 20, and -3.5 becomes -3.
        box = { (float) (int) box.left, (float) (int) box.top, (float) (int) box.right, (float) (int) box.bottom };
        layer.repaintDocumentRect (box, true);
    }
}

//==============================================================================
// The sheet, for the main placement tool

std::vector<SxFunItem*> RipifyToolClient::getItems (SxTool* tool) { return sheet.getItems (tool); }

// This overload is for the sheet itself; the one above is for the picture inside it. The state
// carried between reports lives in the helper.
void RipifyToolClient::transformChanged (SxTool* tool, SxFunItem* item, const SxPlacement& before,
                                         const SxFloatRect& area, bool final)
{
    sheet.transformChanged (tool, item, before, area, final);
}

void RipifyToolClient::resetItem (SxFunItem* item) { sheet.resetItem (item); }

std::vector<SxFunItem*> RipifySheetItems::getItems (SxTool*)
{
    return layer.getPlacementItems();
}

void RipifySheetItems::transformChanged (SxTool*, SxFunItem*, const SxPlacement& before, const SxFloatRect&, bool final)
{
    // Exact comparison is intended: a continuing gesture repeats the very same starting placement,
    // not one that is merely close.
    const auto same = [] (const SxTransform& a, const SxTransform& b)
    { return a.center == b.center && a.scale == b.scale && a.orientation == b.orientation; };

    // Turns reports measured from the start of a gesture into steps. With a start at x = 100, a
    // first report at 110 calls sheetMoved with 100; a second at 130 still brings 100 as before,
    // but sheetMoved gets 110, so the first 10 are not applied twice.
    const bool continuing = carrying && same (before, gestureStart);
    layer.sheetMoved (continuing ? carriedTo : before);

    gestureStart = before;
    // Read after sheetMoved, so that anything the layer did to the rip item there is part of the
    // next step's start.
    carriedTo = sxPlacementOf (layer.getRipItem());
    // Cleared by the final report; otherwise a new gesture starting from the same placement would
    // be taken for a continuation.
    carrying = ! final;
    if (final)
        layer.requestRender();
}

void RipifySheetItems::resetItem (SxFunItem*)
{
    layer.resetPlacement();
    if (auto* cb = layer.getCallback())
        cb->layerChanged();
    layer.requestRender();
}

//==============================================================================
// Creases

std::vector<SxSegment>* RipifyToolClient::getSegments() { return &layer.manualSegments; }
// Both lists are the layer's own, edited in place by the tool. The same index must mean the same
// crease in each, as makeDefaultCreaseData relies on it.
std::vector<SxCreaseData>* RipifyToolClient::getCreaseData() { return &layer.manualSegmentData; }

SxCreaseData RipifyToolClient::makeDefaultCreaseData()
{
    // A new line looks like the selected one.
    if (auto* crease = getCreaseTool())
    {
        const int index = crease->getSelectedIndex();
        // With no selection, or an index past the end of the list, the new line gets random data
        // instead.
        if (index >= 0 && index < (int) layer.manualSegmentData.size())
            return layer.manualSegmentData[(size_t) index];
    }
    return Ripify::makeRandomCreaseData();
}

// The open editor and the panel are refreshed before the change is recorded.
void RipifyToolClient::segmentsChanged (int)
{
    if (auto* crease = getCreaseTool())
        crease->refreshEditorControls();
    updateControls();
    recordAndRender();
}

// Selecting changes nothing in the layer, so unlike segmentsChanged this records nothing and
// requests no render.
void RipifyToolClient::segmentSelected (int)
{
    if (auto* crease = getCreaseTool())
        crease->refreshEditorControls();
    updateControls();
}

void RipifyToolClient::runCreaseChange (const std::function<void()>& change)
{
    controls.runLayerChange (change);
}

//==============================================================================
// Lights

void RipifyToolClient::lightChanged (SxLight*)
{
    updateControls();
    recordAndRender();
}

void RipifyToolClient::lightSelected (SxLight* light)
{
    if (auto* tool = getLightTool())
        tool->showLightSettings (light);
    updateControls();
}

// Only refreshes the panel; the edit itself runs through runLightChange.
void RipifyToolClient::lightSettingsChanged (SxLight*)
{
    updateControls();
}

// A change of a light's settings is one change of the layer.
void RipifyToolClient::runLightChange (const std::function<void()>& change)
{
    controls.runLayerChange (change);
}

//==============================================================================
// Any tool

void RipifyToolClient::toolStateChanged (SxTool* tool)
{
    // The tool is passed on as an ordinary control, so the layer's controls handle its state with
    // their other reports.
    controls.controlChanged (tool);
}

void RipifyToolClient::toolSelectionChanged (SxTool* tool, bool selected)
{
    // Editing previews show the raw picture inside the sheet while the move
    // tool is the selected one.
    if (tool != nullptr && tool == moveImageTool.getComponent())
        layer.moveToolSelected = selected;
}

void RipifyToolClient::renderRect (const SxFloatRect& documentRect, bool editingOverlay)
{
    layer.repaintDocumentRect (documentRect, editingOverlay);
}

// Records the change without requesting a render, unlike recordAndRender.
void RipifyToolClient::layerChanged()
{
    if (auto* cb = layer.getCallback())
        cb->layerChanged();
}

// The body captures by reference, so runLayerChange must run it before returning. After closing
// the crease editor, the reset goes on to the controls like any other control.
void RipifyToolClient::controlChanged (juce::Component* component)
{
    if (component == nullptr)
        return;
    // The tools' options change the sheet (the light tool's reset below
    // does so without the controls): one change of the layer.
    controls.runLayerChange ([&]
                             {
                                 const auto name = component->getName();
                                 if (name == "creaseResetButton")
                                 {
                                     // The crease lists are about to be emptied.
                                     if (auto* crease = getCreaseTool())
                                         crease->closeEditor();
                                 }
                                 else if (name == "resetLightButton")
                                 {
                                     // The light tool resets the lights itself, closing
                                     // their settings first, and reports the change.
                                     if (auto* light = getLightTool())
                                     {
                                         // The return below leaves only the lambda, and skips the
                                         // controls' handler because the tool has already reported
                                         // the change. Without a light tool the button falls
                                         // through to the controls.
                                         light->controlChanged (component);
                                         return;
                                     }
                                 }

                                 controls.controlChanged (component);
                             });
}

void RipifyToolClient::applyControlChange (juce::Component* component, const std::function<void()>& write)
{
    // The edge mode row writes the layer's edge mode.
    controls.runLayerChange ([&]
                             {
                                 // The value is written first so that the handler sees the new
                                 // one. controlChanged opens runLayerChange again inside this one,
                                 // so that function must allow nesting.
                                 write();
                                 controlChanged (component);
                             });
}

void RipifyToolClient::buttonClicked (juce::Button* button)
{
    // Clicks take the same route as other option controls, which is how the reset buttons reach
    // the name tests above.
    controlChanged (button);
}

/*
 * Builds the shape layer's panel on top of the paper layer's panel and answers its events.
 * createControls lets the base fill the pages and then puts a list of shapes on the first one,
 * which updateControls keeps in line with the layer's current shape. Changes come in through
 * controlChanged and itemChosen: the background style and a pick in the shape list are handled
 * here, and the rest goes to RipifyControls. registerShapeControls hands the registry a factory
 * for this panel.
 */
#include "panels/shape/ShapeControls.h"

#include "canvas/tools/SxCenterResizePlacementTool.h"
#include "canvas/tools/SxLightTool.h"
#include "panels/layers/ToolOptions.h"
#include "layers/shape/RipShapeLayer.h"
#include "panels/paper/RipifyTools.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxComponent.h"
#include "widgets/SxImageButton.h"

ShapeControls::ShapeControls (RipShapeLayer& l, LayerControlsHost& h) : RipifyControls (l, h), shape (l) {}

ShapeControls::~ShapeControls()
{
    // A virtual call in a destructor runs this class's version anyway; the qualified name says so
    // openly.
    ShapeControls::destroyControls();
}

void ShapeControls::createControls()
{
    // The paper layer's panel (it titles the panel "Shape Layer").
    RipifyControls::createControls();
    // Page 0 is indexed below, so a panel without pages has to stop here.
    if (getTabPages().empty())
        return;

    createShapeControls (*getTabPages()[0]);
    updateControls();
}

bool ShapeControls::canUseTool (SxTool* tool)
{
    // A true answer from closeOpenLightSettings refuses the move-image tool. Other tools, a null
    // tool and a missing client take the paper layer's rule.
    if (auto* client = getToolClient(); client != nullptr && tool != nullptr && tool == client->getMoveImageTool())
        return ! ToolOptions::closeOpenLightSettings (client->getLightTool());
    return RipifyControls::canUseTool (tool);
}

void ShapeControls::createShapeControls (SxMainTabComponent& page)
{
    shapeEditorContainer = new SxComponent ("funStuffUIContainer");
    page.addItem (shapeEditorContainer, true);
    shapeEditorContainer->setBounds ("0, 0, left + 247, top + 70");

    // The shape item's editor: the list of shapes.
    shapeList = new GenericImageList (false, false, {}, false);
    shapeList->setName ("imageList");
    shapeList->owner = this;
    shapeList->hasOpener = true;
    shapeList->title = "Shapes";
    shapeList->setPackGroup (RipShapeLayer::shapeThumbnailGroup());
    shapeEditorContainer->addAndMakeVisible (shapeList);
    shapeList->setBounds ("0, 0, left + parent.width + 4, top + 60");
    shapeList->refreshPanel();
    if (auto* opener = shapeList->getOpener())
        opener->setTooltip ("Changes the shape. Select the box to bring up a library of shapes to choose from. Use the "
                            "Background Style to load an image inside the shape.");

    page.layoutItems();
}

void ShapeControls::destroyControls()
{
    // The container was given to the page, so the pointers are dropped and not deleted. Clearing
    // them before the base's teardown keeps updateControls, which tests shapeList, away from a
    // list that is gone.
    shapeEditorContainer = nullptr;
    shapeList = nullptr;
    RipifyControls::destroyControls();
}

int ShapeControls::updateControls()
{
    const int result = RipifyControls::updateControls();

    // The list selects the layer's shape: its box shows that shape's picture.
    if (shapeList != nullptr)
    {
        // indexOf gives -1 for a path that is not in the list, and the list then keeps its
        // selection. An index that is already selected is not selected again.
        const int index = shapeList->itemNames.indexOf (shape.shapeImagePath);
        if (index >= 0 && index != shapeList->selectedIndex)
            shapeList->selectIndex (index);
    }

    // A shape and its picture keep their aspects.
    shape.getRipItem().isFreeFormAspect = false;
    shape.getBackgroundItem().isFreeFormAspect = false;
    return result;
}

void ShapeControls::imageStyleChanged()
{
    beginLayerEdit();
    // The layer takes the new style before the panel is refreshed from it.
    shape.applyImageStyle();
    updateControls();
    updateControlStates();
    layer.notifyLayerChanged();
    layer.requestRender();
}

void ShapeControls::controlChanged (juce::Component* control)
{
    beginLayerEdit();
    // The row is recognised by its component name; a null control goes on to the base.
    if (control != nullptr && control->getName() == "imageStyleSegmentController")
    {
        imageStyleChanged();
        return;
    }

    RipifyControls::controlChanged (control);
}

void ShapeControls::itemChosen (GenericImageList* list, int index)
{
    beginLayerEdit();
    if (list == nullptr)
        return;
    // The paper panel's lists arrive through this same callback and are told apart by pointer.
    if (list != shapeList)
    {
        RipifyControls::itemChosen (list, index);
        return;
    }

    // When the layer answers false, the panel is not refreshed and no render is requested.
    if (! shape.imageListItemSelected (index))
        return;

    updateControls();
    layer.notifyLayerChanged();
    layer.requestRender();
}

void registerShapeControls()
{
    LayerControlsRegistry::add (LayerClassNames::shape, [] (Layer& layer, LayerControlsHost& host) -> std::unique_ptr<LayerControls> {
        // A layer of another type gives an empty pointer and so no panel.
        if (auto* shape = dynamic_cast<RipShapeLayer*> (&layer))
            return std::make_unique<ShapeControls> (*shape, host);
        return {};
    });
}

/*
 * Builds the panel of an object layer: a row with two sliders bound to the layer's depth and
 * radius strengths, above a list of object pictures. Slider changes reach controlChanged and list
 * picks reach itemChosen; both warn the host, then notify the layer and request a render.
 * updateControls carries the state the other way, marking the layer's current object in the list.
 * The registration at the end makes these controls available by class name.
 */
#include "panels/object/ObjectControls.h"

#include "layers/object/RipObjectLayer.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxImageChooser.h"
#include "widgets/SxSlider.h"

ObjectControls::ObjectControls (RipObjectLayer& l, LayerControlsHost& h)
    : LayerControls (l, h), choosePhoto ([this] { return chooseAndLoadImage (getHost().getMaxPlacedImageSize()); }), object (l)
{
}

ObjectControls::~ObjectControls()
{
    // Runs this class's version while its members still exist. The base destructor calls
    // destroyControls again, but by then controlsBuilt is false and the add-ons are not told
    // twice.
    ObjectControls::destroyControls();
}

void ObjectControls::createControls()
{
    LayerControls::createControls();
    getHost().setControlsTitle ("Object Layer");
    if (getTabPages().empty())
        return;

    auto* page = getTabPages()[0];
    page->build (5, 3);
    page->setName ("Adjust");

    depthSlider = new SxLabelSlider ("depthStrengthSlider", nullptr, "Depth", false);
    depthSlider->setFloatTarget (&object.depthStrength);
    depthSlider->slider->setTooltip ("Changes how deep the impression appears.");
    depthSlider->addListener (this);

    radiusSlider = new SxLabelSlider ("radiusStrengthSlider", nullptr, "Radius", false);
    radiusSlider->setFloatTarget (&object.radiusStrength);
    radiusSlider->slider->setTooltip ("Softens the ridge around the impression.");
    radiusSlider->addListener (this);

    page->addTwoItemRow (depthSlider, radiusSlider, false);
    addUpdatedControl (depthSlider);
    addUpdatedControl (radiusSlider);

    objectList = new GenericImageList (false, false, {}, false);
    objectList->setName ("objectList");
    objectList->owner = this;
    objectList->setPackGroup (RipObjectLayer::objectThumbnailGroup());
    objectList->title = "Fun Stuff";
    // A row of its own under the sliders, as wide as the page and 200
    // pixels tall: the page's stack is only as tall as its rows, so a list
    // reaching down to the page's bottom would be squeezed to nothing.
    objectList->setSize (256, 200);
    page->addItem (objectList, false);

    page->layoutItems();
    // The grid's cells follow the list's size: it is built once the list
    // has its place.
    objectList->setColumnCount (3);
    // Comes last, when the sliders are registered and the list is in place, so the first refresh
    // covers them all.
    updateControls();
}

void ObjectControls::destroyControls()
{
    // The pointers are forgotten before the base class deletes the pages, so an updateControls
    // call during or after that skips the list.
    depthSlider = nullptr;
    radiusSlider = nullptr;
    objectList = nullptr;
    LayerControls::destroyControls();
}

int ObjectControls::updateControls()
{
    const int result = LayerControls::updateControls();

    if (objectList != nullptr)
    {
        const int index = objectList->itemNames.indexOf (object.objectFileName);
        // indexOf gives -1 when the layer's file name is not in the list; the list then keeps the
        // selection it had.
        if (index >= 0)
            objectList->selectedIndex = index;
    }

    return result;
}

void ObjectControls::controlChanged (juce::Component*)
{
    // Stops nothing more when the change came through runLayerChange, but still covers a direct
    // call.
    beginLayerEdit();
    layer.notifyLayerChanged();
    layer.requestRender();
}

void ObjectControls::itemChosen (GenericImageList* list, int index)
{
    beginLayerEdit();
    // A null list is accepted as this panel's own; only a different list is turned away.
    if (list != nullptr && list != objectList)
        return;

    // The layer may refuse the pick, and then nothing is refreshed, notified or rendered.
    // choosePhoto is handed over as a function, so the image chooser opens only if the layer calls
    // it.
    if (! object.imageListItemSelected (index, choosePhoto))
        return;

    updateControls();
    layer.notifyLayerChanged();
    layer.requestRender();
}

void registerObjectControls()
{
    LayerControlsRegistry::add (LayerClassNames::object, [] (Layer& layer, LayerControlsHost& host) -> std::unique_ptr<LayerControls> {
        if (auto* object = dynamic_cast<RipObjectLayer*> (&layer))
            return std::make_unique<ObjectControls> (*object, host);
        // A layer of another type under this class name yields null, and the registry falls back
        // to generic controls.
        return {};
    });
}

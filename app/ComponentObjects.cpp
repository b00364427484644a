/*
 * Looks up the composed picture and the product's two panels afresh on each call; a panel of
 * another class comes back as null.
 */
#include "app/ComponentObjects.h"

#include "app/window/MainWindowParts.h"
#include "panels/layerlist/LayerController.h"
#include "panels/presets/PresetManager.h"

SxImageRgbaBytes* ComponentObjects::composedPreview() const { return composed->get(); }

LayerController* ComponentObjects::layerController() const { return dynamic_cast<LayerController*> (parts->layersPanel); }

PresetManager* ComponentObjects::presetManager() const { return dynamic_cast<PresetManager*> (parts->presetBrowser); }

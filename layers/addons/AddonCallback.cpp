/*
 * Keeps the add-on on its layer's list for the add-on's own lifetime.
 */
#include "layers/addons/AddonCallback.h"

#include "layers/stack/Layer.h"

AddonCallback::AddonCallback (Layer& layerToAttachTo)
    : layer (layerToAttachTo)
{
    layer.addAddon (this);
}

AddonCallback::~AddonCallback()
{
    layer.removeAddon (this);
}

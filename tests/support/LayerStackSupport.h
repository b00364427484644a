#pragma once

// The set-up the layer tests share, whatever the layer type: a stack whose
// bottom layer shows a photo, and layers of a given type made for the
// stand-in of the main component and put on top of the stack.

#include "core/images/SxImageRgbaBytes.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"

#include <memory>
#include <utility>

namespace lumetra::test
{
// Makes `listener` the stack's listener and puts a photo layer showing
// `photo` on top of the stack (at its bottom when it is empty).
inline StaticImageLayer& startPhotoStack (LayerManager& manager, LayerManagerCallback& listener,
                                          SxRef<SxImageRgbaBytes> photo)
{
    manager.setListener (&listener);
    auto layer = std::make_unique<StaticImageLayer>();
    layer->setPhoto (std::move (photo));
    return *static_cast<StaticImageLayer*> (manager.appendLayer (std::move (layer)));
}

// A new layer of the type, built from `args`, that answers to `callback`
// from the start (before any of its settings change).
template <typename LayerType, typename... Args>
std::unique_ptr<LayerType> makeLayer (LayerCallback& callback, Args&&... args)
{
    auto layer = std::make_unique<LayerType> (std::forward<Args> (args)...);
    layer->setCallback (&callback);
    return layer;
}

// Puts the layer on top of the stack; the layer as the stack now holds it.
template <typename LayerType>
LayerType& appendToStack (LayerManager& manager, std::unique_ptr<LayerType> layer)
{
    return *static_cast<LayerType*> (manager.appendLayer (std::move (layer)));
}
} // namespace lumetra::test

/*
 * Gives a layer inside another one its base behaviour, passing render requests to the parent.
 */
#include "layers/stack/SubLayer.h"

SubLayer::SubLayer()
{
    parent = nullptr;
}

SubLayer::~SubLayer() = default;

void SubLayer::requestParentRender()
{
    if (parent != nullptr)
        parent->requestRender (nullptr);
}

void SubLayer::remapSegments (const SxTransform&, const SxTransform&) {}

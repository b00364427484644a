#pragma once

#include "layers/stack/Layer.h"

class SxTransform;

// A layer that lives in another layer's sub-layer list instead of the stack.
// It renders into its parent's work and asks the parent for renders.
class SubLayer : public Layer
{
public:
    // No parent until the owner sets one.
    SubLayer();
    ~SubLayer() override;

    // Asks the parent to render the whole picture again; nothing without a
    // parent.
    virtual void requestParentRender();

    // Carries the layer's geometry from the old frame into the new one
    // (each point through the old frame's unit square into the new frame);
    // nothing here.
    virtual void remapSegments (const SxTransform& newTransform, const SxTransform& oldTransform);
};

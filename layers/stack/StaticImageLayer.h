#pragma once

#include "layers/stack/Layer.h"

// The photo layer at the bottom of every stack. It shows the document's
// working picture, which the main component owns and swaps in (the preview
// or the full-size photo); the layer holds a reference to it. It is never
// registered as a prototype and never stored in a project or preset.
class StaticImageLayer : public Layer
{
public:
    StaticImageLayer();
    ~StaticImageLayer() override;

    Layer* createNewInstance() const override;
    juce::String getClassName() const override;

    // Clears its coverage mask inside the render bounds (clipped to the
    // photo, the whole photo when empty, written back into the parameters),
    // hands the mask on in the parameters and returns the photo itself.
    SxImageRgbaBytes* renderIfNeeded (LayerRenderParams& params) override;

    void setPhoto (SxRef<SxImageRgbaBytes> newPhoto) { photo = std::move (newPhoto); }
    SxImageRgbaBytes* getPhoto() const noexcept { return photo.get(); }
    SxImageAlphaByte* getCoverageMask() const noexcept { return coverageMask.get(); }

private:
    SxRef<SxImageRgbaBytes> photo;
    SxRef<SxImageAlphaByte> coverageMask;
};

#pragma once

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSmartPtr.h"
#include "panels/layers/LayerControls.h"

#include <functional>

class RipObjectLayer;
class SxLabelSlider;

// The object layer's panel: one page "Adjust" with the Depth and Radius
// sliders side by side and the picture list of the pack's objects ("Fun
// Stuff"). Picking "00_GetPhoto" asks the user for a photo. The layer
// builds no tools of its own.
class ObjectControls : public LayerControls
{
public:
    ObjectControls (RipObjectLayer& layer, LayerControlsHost& host);
    ~ObjectControls() override;

    int getNumTabPages() const override { return 1; }
    void createControls() override;
    void destroyControls() override;
    int updateControls() override;

    // Sliders: an undo state and a render.
    void controlChanged (juce::Component* control) override;

    // A pick in the picture list.
    void itemChosen (GenericImageList* list, int index) override;

    // Asks the user for the photo of "00_GetPhoto" (by default the picture
    // chooser, the picture fitted into the host's placed-picture box; tests
    // put their answer here).
    std::function<SxRef<SxImageRgbaBytes>()> choosePhoto;

    SxLabelSlider* getDepthSlider() const noexcept { return depthSlider; }
    SxLabelSlider* getRadiusSlider() const noexcept { return radiusSlider; }
    GenericImageList* getObjectList() const noexcept { return objectList; }

private:
    RipObjectLayer& object;
    SxLabelSlider* depthSlider = nullptr;
    SxLabelSlider* radiusSlider = nullptr;
    GenericImageList* objectList = nullptr;
};

// Registers the object layer's controls under "RipObjectLayer".
void registerObjectControls();

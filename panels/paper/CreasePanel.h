#pragma once

#include <memory>
#include <vector>

// The panel and tool of a crease sub-layer: one "Adjust" page with the
// crease tool and its remove and reset buttons in a picture strip, the
// "Variation" slider, the paper texture list and slider, and the container
// in which the crease tool shows the settings of the selected line. The
// controls answer the crease tool for the layer.

#include "canvas/SxToolCallbacks.h"
#include "panels/layers/LayerControls.h"

class CreaseSubLayer;
class SxCreaseTool;
class SxLabelImageListSlider;
class SxLayoutComponent;

class CreaseControls : public LayerControls,
                       public SxCreaseToolCallback
{
public:
    CreaseControls (CreaseSubLayer& layer, LayerControlsHost& host);
    ~CreaseControls() override;

    // The tool is made with the panel.
    int createTools() override { return LayerControls::createTools(); }
    void createControls() override;
    void destroyControls() override;
    int getNumTabPages() const override { return 0; }
    bool keyPressed (const juce::KeyPress&) override { return false; }

    void controlChanged (juce::Component* component) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void itemChosen (GenericImageList* list, int index) override;

    // The crease tool's client
    std::vector<SxSegment>* getSegments() override;
    std::vector<SxCreaseData>* getCreaseData() override;
    SxCreaseData makeDefaultCreaseData() override;
    void segmentsChanged (int selectedIndex) override;
    void segmentSelected (int index) override;
    // A change of a crease line's settings is one change of the layer.
    void runCreaseChange (const std::function<void()>& change) override { runLayerChange (change); }

    SxCreaseTool* getCreaseTool() const;
    SxLayoutComponent* getSegmentOptions() const { return segmentOptions; }

private:
    // The strip's buttons: the strip (a plain picture) does not delete its
    // children.
    std::vector<std::unique_ptr<juce::Component>> stripButtons;
    CreaseSubLayer& crease;
    juce::Component::SafePointer<SxTool> creaseTool;
    SxLabelImageListSlider* paperTextureList = nullptr;
    SxLayoutComponent* segmentOptions = nullptr;
};

// Registers the controls for "CreaseSubLayer".
void registerCreaseControls();

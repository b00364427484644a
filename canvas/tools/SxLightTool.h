#pragma once

// The tool that places and edits the lights of the selected layer. Every
// light shows as a handle over the canvas: its distance from the picture's
// centre sets the light's elevation, its angle the azimuth. The selected
// light carries buttons to delete it, add a copy and open its settings.
// A click away from every handle hides or shows the handles.

#include "canvas/SxToolCallbacks.h"
#include "widgets/SxCallbacks.h"
#include "widgets/SxTool.h"

#include <vector>

class SxShading;
class SxLight;
class SxCallOutBox;
class SxComponent;
class SxLayoutComponent;

class SxLightTool : public SxTool,
                    public SxControlChangedCallback,
                    public juce::Slider::Listener
{
public:
    SxLightTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                 const juce::Image& down, SxLightToolCallback* client, SxShading* lights);
    ~SxLightTool() override;

    enum DragMode
    {
        dragNone = 0,
        dragMove = 1,
        dragDelete = 2,
        dragCopy = 3,
        dragEdit = 4
    };

    // Handle hit radius and the move a press needs before it moves a light,
    // view pixels.
    static constexpr float handleRadius = 25.0f;
    static constexpr float moveThreshold = 5.0f;
    // Elevation 0 sits this many half-widths from the centre.
    static constexpr float horizonReach = 1.4142133f;

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}

    virtual void addResetButton (juce::Component& parent);
    virtual SxLight* getSelectedLight() const;
    virtual void addLight();
    virtual void removeSelectedLight();
    virtual void setLightList (SxShading* lights);
    virtual void openLightCallout (SxLight* light);
    virtual void showLightSettings (SxLight* light);
    virtual void setSettingsPanel (SxLayoutComponent* panel);
    virtual void refreshSettingsControls();
    // A 22 x 22 button near the handle: 0 delete, 1 edit, 3 copy.
    virtual SxFloatRect getButtonRect (SxFloatPoint handle, int kind) const;
    virtual bool showsButtonsFor (const SxLight* light) const;
    virtual SxFloatPoint lightToView (const SxLight& light) const;
    virtual void setLightFromView (SxLight& light, SxFloatPoint viewPoint) const;

    // The client goes before the tool: nothing is reported any more.
    void detachClient() { callback = nullptr; }

    // Closes the settings call-out (it reports its closing, which drops it).
    void closeCallout();
    bool isCalloutOpen() const { return calloutBox != nullptr; }

    // The settings' sliders leave their values to the tool and the colour
    // chips hand their writes over: the tool writes them inside the
    // client's runLightChange.
    void controlChanged (juce::Component* component) override;
    void applyControlChange (juce::Component* control, const std::function<void()>& write) override;
    bool writesBoundSliders() const override { return true; }
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    int getDragMode() const { return dragMode; }
    bool areLightsHidden() const { return lightsHidden; }
    SxShading* getLightList() const { return lightList; }
    const std::vector<juce::Component*>& getSettingsControls() const { return settingsControls; }

    bool showEditButton = true;
    bool hideLightButtons = false;
    bool showLightControls = true;
    bool showShadowControls = true;
    bool showSoftnessControl = true;
    bool alternateHandles = false;

private:
    void dropCallout (bool deleteBox);
    SxFloatRect pictureRect() const;

    SxShading* lightList = nullptr;
    bool multiTouchActive = false;
    bool embeddedPanel = false;
    SxCallOutBox* calloutBox = nullptr;
    SxLayoutComponent* settingsPanel = nullptr;
    bool ownsPanel = false;
    juce::Component::SafePointer<juce::Component> panelGuard;
    std::vector<juce::Component*> settingsControls;
    SxLightToolCallback* callback = nullptr;
    bool lightsHidden = false;
    int dragMode = dragNone;
    SxLight* lightAtMouseDown = nullptr;
    SxFloatPoint mouseDownPoint, dragPosition, dragOffset;
};

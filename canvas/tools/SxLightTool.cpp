/*
 * Puts a handle on the picture for each light in a shared list and lets the user select, drag,
 * copy, delete and edit lights there. Positions pass between a light's two angles and view pixels
 * through lightToView and its inverse setLightFromView. A press picks a drag mode, a drag moves
 * just the drawn handle, and the release changes the light or the list and then tells the
 * callback. The settings rows, shown in a call-out or in a panel given to the tool, are bound to a
 * light's own fields, so they are taken down before that light is removed or the list is swapped.
 */
#include "canvas/tools/SxLightTool.h"

#include "canvas/tools/SxToolSupport.h"
#include "rendering/SxRandom.h"
#include "rendering/lighting/SxShading.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSlider.h"
#include "widgets/SxWidgetImages.h"

#include <cmath>

using namespace SxToolSupport;

namespace
{
constexpr double pi = 3.14159265358979323846;

// All four edges count as inside, so a rectangle from 114 to 135 accepts 22 whole pixel positions,
// the width at which the button pictures are drawn.
bool insideRect (const SxFloatRect& r, SxFloatPoint p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}
} // namespace

SxLightTool::SxLightTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                          const juce::Image& down, SxLightToolCallback* client, SxShading* lights)
    : SxTool (name, normal, over, down), lightList (lights), callback (client)
{
}

SxLightTool::~SxLightTool()
{
    // The box holds this tool as its close listener and shows a panel the tool owns, so neither
    // may outlive the tool.
    dropCallout (true);
}

// Without a document this gives a default rectangle, so callers that divide by its size must guard
// against a tiny one.
SxFloatRect SxLightTool::pictureRect() const
{
    if (auto* doc = documentOf (*this))
        return doc->getImageBoundsInView();
    return {};
}

//==============================================================================
// Lights

SxLight* SxLightTool::getSelectedLight() const
{
    // The result is null when there is no list or no light is selected. If several were marked
    // selected, the first in list order would win, which is why the code that changes the
    // selection clears the other flags.
    if (lightList == nullptr)
        return nullptr;
    for (auto* light : lightList->lights)
        if (light->selected)
            return light;
    return nullptr;
}

void SxLightTool::setLightList (SxShading* lights)
{
    // The open settings rows point into lights of the old list, so they go before the pointer is
    // swapped.
    closeCallout();
    lightList = lights;
}

// Copies the selected light with all its settings and makes the copy the new selection. With
// nothing selected there is nothing to copy and the list stays as it is.
void SxLightTool::addLight()
{
    auto* source = getSelectedLight();
    if (source == nullptr)
        return;

    auto light = std::make_unique<SxLight> (*source);
    light->selected = false;
    // The small shift keeps the copy from lying exactly on its source. A draw of 0.5 adds 0.0225
    // to each angle: about 8 degrees of azimuth, which counts full turns, and about 2 degrees of
    // elevation, which counts quarter turns.
    light->azimuth = (float) ((double) light->azimuth + (double) systemRandom() * 0.05 - 0.0025);
    light->elevation = (float) ((double) light->elevation + (double) systemRandom() * 0.05 - 0.0025);

    for (auto* each : lightList->lights)
        each->selected = false;
    light->selected = true;
    // The plain pointer is taken before the move empties the unique_ptr; the callbacks below need
    // it.
    auto* added = light.get();
    lightList->addLight (std::move (light));
    repaintDocument();

    if (callback != nullptr)
    {
        callback->lightChanged (added);
        callback->lightSelected (added);
    }
}

void SxLightTool::removeSelectedLight()
{
    auto* selected = getSelectedLight();
    // The last light cannot be removed, so getFirst below still finds a light to select.
    if (selected == nullptr || lightList->lights.size() == 1)
        return;

    // The settings call-out is bound to a light: it goes before any light does.
    closeCallout();
    // An embedded panel stays open but is rebuilt without rows, because its rows write straight
    // into the light about to go.
    if (embeddedPanel)
        showLightSettings (nullptr);
    lightList->lights.remove (selected);
    // A stale pointer here could match wrongly in the edit case of mouseUp. The comparison uses
    // the address alone and does not read the removed light.
    if (lightAtMouseDown == selected)
        lightAtMouseDown = nullptr;

    auto* first = lightList->lights.getFirst();
    for (auto* each : lightList->lights)
        each->selected = each == first;
    repaintDocument();

    if (callback != nullptr)
    {
        callback->lightChanged (first);
        callback->lightSelected (first);
    }
}

// Gives the hit and drawing area of a button beside a handle at h: 0 is delete, 1 is edit, 3 is
// copy. For h at (100, 100), kind 3 centres on (125, 88) and spans 114 to 135 across and 77 to 98
// down.
SxFloatRect SxLightTool::getButtonRect (SxFloatPoint h, int kind) const
{
    SxFloatPoint c = h;
    switch (kind)
    {
        // Delete and edit share the spot at the upper left. When the edit button is shown it takes
        // that spot and delete moves straight above the handle.
        case 0: c = showEditButton ? SxFloatPoint (h.x, h.y - 28.0f) : SxFloatPoint (h.x - 25.0f, h.y - 12.0f); break;
        case 1: c = { h.x - 25.0f, h.y - 12.0f }; break;
        case 3: c = { h.x + 25.0f, h.y - 12.0f }; break;
        default: break;
    }
    return { c.x - 11.0f, c.y - 11.0f, c.x + 10.0f, c.y + 10.0f };
}

bool SxLightTool::showsButtonsFor (const SxLight* light) const
{
    return light != nullptr && light->selected && ! hideLightButtons;
}

// Azimuth is a fraction of a full turn and elevation a fraction of a quarter turn. Elevation 1
// lands on the picture's centre, and elevation 0 on an ellipse through about its corners. Azimuth
// -0.375 with elevation 0.5 gives -0.707 on both axes, so in a picture spanning 0 to 399 across, x
// is 200 * -0.707 + 199.5, about 58.
SxFloatPoint SxLightTool::lightToView (const SxLight& light) const
{
    const double b = std::cos (light.elevation * pi / 2.0);
    const double a = light.azimuth * 2.0 * pi;
    const double h = juce::jlimit (-1.4142133, 1.4142133, std::cos (a) * b * 1.4142133);
    const double m = juce::jlimit (-1.4142133, 1.4142133, std::sin (a) * b * 1.4142133);
    const auto r = pictureRect();
    const float x = (float) ((double) (int) (r.right - r.left + 1.0f) * 0.5 * h + (r.right + r.left) * 0.5);
    const float y = (float) ((double) (int) (r.bottom - r.top + 1.0f) * 0.5 * m + (r.bottom + r.top) * 0.5);
    return { x, y };
}

// Inverse of lightToView. A point 0.707 half-widths left of and half-heights above the centre
// gives dx = dy = -0.5 and d = 0.707, hence elevation 0.5 and azimuth -0.375. Exactly at the
// centre the direction is lost and azimuth becomes 0.
void SxLightTool::setLightFromView (SxLight& light, SxFloatPoint p) const
{
    const auto r = pictureRect();
    // At least 1, so an empty or one-pixel picture does not cause a division by zero.
    const int halfW = juce::jmax (1, (int) (r.right - r.left + 1.0f) / 2);
    const int halfH = juce::jmax (1, (int) (r.bottom - r.top + 1.0f) / 2);
    const double dx = (p.x - (r.right + r.left) * 0.5) / halfW / 1.4142133;
    const double dy = (p.y - (r.bottom + r.top) * 0.5) / halfH / 1.4142133;
    const double d = std::sqrt (dx * dx + dy * dy);
    // Points beyond the ellipse keep their direction, but the distance is capped, so elevation
    // stops at about 0.0028 and does not reach 0 or leave the range of acos.
    light.elevation = (float) (std::acos (juce::jlimit (0.0, 0.99999, d)) / (pi / 2.0));
    light.azimuth = (float) (std::atan2 (dy, dx) / (2.0 * pi));
}

//==============================================================================
// Selection and overlay

void SxLightTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    if (shouldBeSelected)
    {
        // Choosing the tool again brings back handles that a click on empty picture had hidden.
        // The callback may receive null here if no light is selected.
        lightsHidden = false;
        if (callback != nullptr)
            callback->lightSelected (getSelectedLight());
    }
}

void SxLightTool::paintOverlay (juce::Graphics& g, const SxFloatRect&)
{
    if (lightsHidden || lightList == nullptr || lightList->lights.isEmpty())
        return;

    // The pictures are fetched once, at the first paint that gets this far, and kept for later
    // paints.
    static const juce::Image normalHandle = SxWidgetImages::get ("light_handle");
    static const juce::Image selectedHandle = SxWidgetImages::get ("light_handle_selected");
    static const juce::Image normalHandle2 = SxWidgetImages::get ("light_handle2");
    static const juce::Image selectedHandle2 = SxWidgetImages::get ("light_handle2_selected");
    static const juce::Image deletePicture = SxWidgetImages::get ("butn_close");
    static const juce::Image copyPicture = SxWidgetImages::get ("butn_clone");
    static const juce::Image editPicture = SxWidgetImages::get ("butn_edit");

    auto* selected = getSelectedLight();
    SxFloatPoint selectedAt;

    for (auto* light : lightList->lights)
    {
        const bool isSelected = light == selected;
        // During a drag the light still holds its old angles, so the handle is drawn from the
        // pointer instead. mouseDown sets dragOffset to handle minus pointer, so the handle does
        // not jump when the drag begins.
        const auto at = isSelected && dragMode == dragMove ? dragPosition + dragOffset : lightToView (*light);
        if (isSelected)
            selectedAt = at;

        const auto& picture = isSelected ? (alternateHandles ? selectedHandle2 : selectedHandle)
                                         : (alternateHandles ? normalHandle2 : normalHandle);
        g.setOpacity (isSelected ? 0.85f : 1.0f);
        if (picture.isValid())
            g.drawImage (picture, juce::Rectangle<float> (at.x - 55.0f, at.y - 58.0f, 110.0f, 116.0f));
        else
        {
            // Without the handle pictures: a ring.
            g.setColour (juce::Colours::white.withAlpha (isSelected ? 0.85f : 1.0f));
            g.drawEllipse (at.x - 12.0f, at.y - 12.0f, 24.0f, 24.0f, isSelected ? 3.0f : 2.0f);
        }
    }

    if (selected == nullptr || hideLightButtons)
        return;

    // The handles leave a changed opacity behind; the buttons need full opacity, and the saved
    // state limits that change to this block.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    const auto draw = [&g] (const juce::Image& picture, const SxFloatRect& r)
    {
        if (picture.isValid())
            g.drawImage (picture, juce::Rectangle<float> (r.left, r.top, 22.0f, 22.0f));
    };
    // These conditions match the tests in mouseDown. Change both together, or a button could be
    // visible but dead, or clickable but unseen.
    if (lightList->lights.size() > 1)
        draw (deletePicture, getButtonRect (selectedAt, 0));
    draw (copyPicture, getButtonRect (selectedAt, 3));
    if (showEditButton)
        draw (editPicture, getButtonRect (selectedAt, 1));
}

//==============================================================================
// Mouse

void SxLightTool::mouseDown (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    if (count == 2)
    {
        // Stays set until the last pointer lifts, so the finger left over after a two-finger
        // gesture cannot grab or move a light.
        multiTouchActive = true;
        SxTool::mouseDown (e);
        return;
    }
    if (count != 1 || multiTouchActive)
        return;

    dragMode = dragNone;
    // Remembered before the press can change the selection; mouseUp compares it before opening the
    // settings.
    lightAtMouseDown = getSelectedLight();
    if (lightList == nullptr || lightList->lights.isEmpty())
        return;

    const auto p = viewPoint (e);
    mouseDownPoint = dragPosition = p;

    if (auto* selected = getSelectedLight())
    {
        // The selected light's buttons are tested before its handle, and both before the other
        // lights, so they win wherever areas overlap.
        const auto h = lightToView (*selected);
        if (lightList->lights.size() > 1 && ! hideLightButtons && insideRect (getButtonRect (h, 0), p))
            dragMode = dragDelete;
        else if (! hideLightButtons && insideRect (getButtonRect (h, 3), p))
            dragMode = dragCopy;
        else if (showEditButton && ! hideLightButtons && insideRect (getButtonRect (h, 1), p))
            dragMode = dragEdit;
        else if (distance (h, p) < handleRadius)
        {
            dragOffset = h - p;
            dragMode = dragMove;
        }
    }

    if (dragMode == dragNone)
    {
        // Reached when the press missed the selected light and its buttons. The first light in
        // list order within reach is selected at once and can be dragged in the same press; if
        // none is hit, dragMode stays dragNone.
        for (auto* light : lightList->lights)
        {
            const auto h = lightToView (*light);
            if (distance (h, p) < handleRadius)
            {
                dragOffset = h - p;
                dragMode = dragMove;
                for (auto* each : lightList->lights)
                    each->selected = each == light;
                if (callback != nullptr)
                    callback->lightSelected (light);
                break;
            }
        }
    }

    repaintDocument();
}

void SxLightTool::mouseDrag (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    if (count == 2)
    {
        SxTool::mouseDrag (e);
        return;
    }
    if (count != 1 || multiTouchActive || lightList == nullptr || lightList->lights.isEmpty() || dragMode != dragMove)
        return;

    // Only the preview position changes here; the light itself is written in mouseUp, so a drag
    // sends no lightChanged calls.
    const auto oldAt = dragPosition + dragOffset;
    dragPosition = viewPoint (e);
    const auto newAt = dragPosition + dragOffset;

    if (canvas != nullptr)
    {
        // Covers the 110 by 116 handle picture plus 5 pixels on each side. Joining the old and new
        // areas erases the handle where it was and draws it where it is now.
        const auto area = [] (SxFloatPoint at)
        { return juce::Rectangle<int> ((int) at.x - 55 - 5, (int) at.y - 58 - 5, 110 + 10, 116 + 10); };
        canvas->getCanvasComponent().repaint (area (oldAt).getUnion (area (newAt)));
    }
}

void SxLightTool::mouseUp (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    // The count is of pointers still down after this release. One left means a two-finger gesture
    // is ending, which the base class handles.
    if (count == 1)
    {
        SxTool::mouseUp (e);
        return;
    }
    if (count != 0)
        return;

    if (multiTouchActive)
    {
        multiTouchActive = false;
        return;
    }

    const auto p = viewPoint (e);

    switch (dragMode)
    {
        case dragNone:
            // A click that hit no light or button shows or hides the handles.
            lightsHidden = ! lightsHidden;
            break;

        case dragMove:
            // A shorter movement counts as a plain click to select. The light then keeps its exact
            // angles and no change is reported.
            if (distance (p, mouseDownPoint) >= moveThreshold)
                if (auto* light = getSelectedLight())
                {
                    setLightFromView (*light, p + dragOffset);
                    if (callback != nullptr)
                        callback->lightChanged (light);
                }
            break;

        case dragDelete: removeSelectedLight(); break;
        case dragCopy: addLight(); break;

        case dragEdit:
            // Opens the settings only if the light selected at the press is still the selected
            // one.
            if (auto* light = getSelectedLight(); light != nullptr && light == lightAtMouseDown)
                openLightCallout (light);
            break;

        default: break;
    }

    // Cleared after the switch has used it; otherwise paintOverlay would keep drawing the selected
    // handle at the last pointer position.
    dragMode = dragNone;
    lightAtMouseDown = nullptr;
    repaintDocument();
}

//==============================================================================
// Settings

void SxLightTool::setSettingsPanel (SxLayoutComponent* panel)
{
    dropCallout (true);
    settingsPanel = panel;
    panelGuard = panel;
    ownsPanel = false;
    embeddedPanel = true;
}

// Builds a new panel owned by the tool, fills it for the light and shows it in a box near the
// handle. Any earlier box goes first. This also turns embedded mode off, so later settings go to
// the call-out's panel.
void SxLightTool::openLightCallout (SxLight* light)
{
    dropCallout (true);

    auto* host = SxAppHost::getInstance();
    auto* doc = documentOf (*this);
    if (host == nullptr || doc == nullptr || light == nullptr)
        return;

    auto& main = host->getHostComponent();
    const auto h = lightToView (*light);
    const auto at = main.getLocalPoint (doc, juce::Point<int> ((int) h.x, (int) h.y));
    const auto lower = main.getLocalPoint (doc, juce::Point<int> ((int) h.x, (int) h.y + 25));

    // The first match decides: with the light row hidden the height is 135, whatever the other two
    // flags say.
    int height = 165;
    if (! showLightControls) height = 135;
    else if (! showShadowControls) height = 65;
    else if (! showSoftnessControl) height = 125;

    settingsPanel = new SxLayoutComponent (false, false);
    settingsPanel->setBounds (0, 0, 250, height);
    ownsPanel = true;
    embeddedPanel = false;
    // Needs settingsPanel and both flags set above, since they decide which panel is filled and
    // how it is laid out.
    showLightSettings (light);

    // Below the light if the box fits, otherwise above it. With lower.y 525 and height 165 the sum
    // is 700: a host 720 high puts the anchor at 535, one 690 high puts it at 465.
    const int y = lower.y + 10 + height < main.getHeight() ? lower.y + 10 : lower.y - 60;
    auto* box = new SxCallOutBox (*settingsPanel, { at.x, y, 5, 5 }, &main, false);
    box->fillAlpha = 0.75f;
    // When the box closes it reports to controlChanged, which recognises it by comparing with
    // calloutBox.
    box->closeListener = this;
    box->setName ("LightEditCalloutBox");
    calloutBox = box;
    host->showOverlay (box, true);
}

// Rebuilds the current panel for one light, or leaves it without rows for null. Each row gets the
// address of a field in the light, so the light must outlive the rows.
void SxLightTool::showLightSettings (SxLight* light)
{
    if (! ownsPanel && panelGuard == nullptr)
        settingsPanel = nullptr; // a panel given to the tool went away
    if (settingsPanel == nullptr)
        return;

    // The list holds plain pointers to the old rows, so it is emptied before the panel is rebuilt.
    settingsControls.clear();
    if (embeddedPanel)
        settingsPanel->build (5, 5);
    else
        settingsPanel->build (-5, 0);

    if (light == nullptr)
    {
        settingsPanel->layoutItems();
        return;
    }

    // Chooses the layout of an embedded panel: from 400 pixels up each row gets the full width,
    // below that the four rows are paired two by two.
    const bool tall = embeddedPanel && settingsPanel->getHeight() >= 400;

    auto* lightRow = new SxColorChipSelectionSlider ("lightColorSlider", settingsPanel, "Light Strength",
                                                     &light->lightColor, false, false);
    lightRow->setFloatTarget (&light->lightStrength);
    lightRow->owner = this;
    lightRow->addListener (this);
    lightRow->slider->setTooltip (tall ? "Adjusts the overall strength of the light."
                                       : "The overall strength of the light. Moving the slider right will show more details and left will show less details.");
    lightRow->getChip()->setTooltip (tall ? "Changes light temperature and colorcast." : "Change light color.");

    auto* shadowRow = new SxColorChipSelectionSlider ("shadowColorStrengthSlider", settingsPanel, "Shadow Strength",
                                                      &light->shadowColor, false, false);
    shadowRow->setFloatTarget (&light->shadowStrength);
    shadowRow->owner = this;
    shadowRow->addListener (this);
    shadowRow->slider->setTooltip (tall ? "Adjusts the shadow darkness." : "Controls the overall strength of the shadow.");
    shadowRow->getChip()->setTooltip ("Change shadow color.");

    auto* heightRow = new SxLabelSlider ("shadowHeightSlider", settingsPanel, "Shadow Height", false);
    heightRow->slider->setRange (0.0, 15.0, 1.0);
    heightRow->setFloatTarget (&light->shadowHeight);
    heightRow->addListener (this);
    heightRow->slider->setTooltip (tall ? "Increases the distance of the shadow off the paper." : "Change how high the shadow is.");

    auto* softRow = new SxLabelSlider ("shadowRadiusSlider", settingsPanel, "Shadow Softness", false);
    softRow->slider->setRange (0.0, 25.0, 1.0);
    softRow->setFloatTarget (&light->shadowRadius);
    softRow->addListener (this);
    softRow->slider->setTooltip (tall ? "Softens the edge of the shadow making it translucent." : "Change the softness of the shadow.");

    // Takes the rows whose flags are off and deletes them on return. They must not enter
    // settingsControls, or refreshSettingsControls would use deleted rows.
    std::vector<std::unique_ptr<juce::Component>> unused;

    if (! embeddedPanel)
    {
        if (showLightControls) { settingsPanel->addFullWidthItem (lightRow, false); settingsControls.push_back (lightRow); }
        else unused.emplace_back (lightRow);

        if (showShadowControls)
        {
            settingsPanel->addFullWidthItem (shadowRow, false);
            settingsPanel->addItem (heightRow, false);
            settingsControls.push_back (shadowRow);
            settingsControls.push_back (heightRow);
            if (showSoftnessControl) { settingsPanel->addItem (softRow, false); settingsControls.push_back (softRow); }
            else unused.emplace_back (softRow);
        }
        else
        {
            unused.emplace_back (shadowRow);
            unused.emplace_back (heightRow);
            unused.emplace_back (softRow);
        }
    }
    else if (! tall)
    {
        settingsPanel->addTwoItemRow (lightRow, shadowRow, false);
        settingsPanel->addTwoItemRow (heightRow, softRow, false);
        settingsControls = { lightRow, shadowRow, heightRow, softRow };
    }
    else
    {
        for (auto* row : std::initializer_list<SxComponent*> { lightRow, shadowRow, heightRow, softRow })
            settingsPanel->addFullWidthItem (row, false);
        settingsControls = { lightRow, shadowRow, heightRow, softRow };
    }

    settingsPanel->layoutItems();
    refreshSettingsControls();
}

// Makes the rows show the light's present values. If a panel given to the tool has been destroyed,
// the row pointers are dropped first and the loop has nothing to visit.
void SxLightTool::refreshSettingsControls()
{
    if (! ownsPanel && panelGuard == nullptr)
    {
        settingsControls.clear();
        settingsPanel = nullptr;
    }
    for (auto* control : settingsControls)
        if (auto* updatable = dynamic_cast<SxUpdateComponent*> (control))
            updatable->update();
}

void SxLightTool::addResetButton (juce::Component& parent)
{
    // buttonClicked and controlChanged recognise this button by its name, so the string must stay
    // the same in all three places.
    auto* button = new SxImageButton ("resetLightButton");
    const auto normal = SxWidgetImages::get ("butn_tool-clear");
    button->setImages (false, true, true, normal, 0.9f, juce::Colours::transparentBlack, normal, 1.0f,
                       juce::Colours::transparentBlack, normal, 1.0f, juce::Colours::transparentBlack);
    button->setTooltip ("Resets the light source to the default settings");
    parent.addAndMakeVisible (button);
    button->setBounds (0, 3, 38, 21);
    button->addListener (this);
}

// Forgets the call-out and frees the panel if the tool owns it; an embedded panel survives. Pass
// false when the box is already closing and will free itself. Calling it again with nothing open
// does no harm.
void SxLightTool::dropCallout (bool deleteBox)
{
    // The box goes before the panel, because it was built around a reference to that panel.
    if (calloutBox != nullptr && deleteBox && ! calloutBox->isDismissed())
        delete calloutBox;
    calloutBox = nullptr;
    settingsControls.clear();
    if (ownsPanel)
        delete settingsPanel;
    if (ownsPanel)
        settingsPanel = nullptr;
    ownsPanel = false;
}

void SxLightTool::closeCallout()
{
    // If the dismissal reports back at once through controlChanged, the pointers are already
    // cleared and the call below finds nothing left to drop.
    if (calloutBox != nullptr)
        calloutBox->dismiss();
    dropCallout (false);
}

void SxLightTool::controlChanged (juce::Component* component)
{
    // Closing the box changes no light, so this branch returns without calling lightChanged.
    if (component != nullptr && component == calloutBox)
    {
        dropCallout (false); // the dismissed box frees itself
        return;
    }

    if (component != nullptr && component->getName() == "resetLightButton" && lightList != nullptr)
    {
        // Every light goes: the settings bound to one go first.
        closeCallout();
        if (embeddedPanel)
            showLightSettings (nullptr);
        lightAtMouseDown = nullptr;
        lightList->removeAllLights();
        // The single light after a reset sits to the upper left of the centre, about 0.7 of the
        // way to the picture's edge on both axes.
        auto light = std::make_unique<SxLight> (-0.375f, 0.5f, SxPixel { 127, 255, 255, 255 });
        light->selected = true;
        lightList->addLight (std::move (light));
        // The embedded rows were removed above; this builds new ones bound to the new light.
        if (embeddedPanel)
            showLightSettings (getSelectedLight());
    }

    if (callback != nullptr)
        callback->lightChanged (getSelectedLight());
}

// Writes the value first and then reports it, both inside the callback's runLightChange when there
// is one. The lambda captures locals by reference, so it must run before this method returns and
// must not be stored for later.
void SxLightTool::applyControlChange (juce::Component* control, const std::function<void()>& write)
{
    const auto change = [&]
    {
        write();
        controlChanged (control);
    };
    if (callback != nullptr)
        callback->runLightChange (change);
    else
        change();
}

void SxLightTool::sliderValueChanged (juce::Slider* slider)
{
    const auto change = [&]
    {
        // The slider kept its value for this moment.
        if (auto* bound = dynamic_cast<SxSliderBase*> (slider))
            bound->writeCommittedValue();
        if (callback != nullptr)
            callback->lightChanged (getSelectedLight());
    };
    if (callback != nullptr)
        callback->runLightChange (change);
    else
        change();
}

void SxLightTool::buttonClicked (juce::Button* button)
{
    // Reset goes through controlChanged, which also reports the change, so it must return here to
    // avoid a second report.
    if (button != nullptr && button->getName() == "resetLightButton")
    {
        controlChanged (button);
        return;
    }
    SxTool::buttonClicked (button);
    // The tool is itself a button, and a click on it changes no light, so that case is not
    // reported.
    if (button != this && callback != nullptr)
        callback->lightChanged (getSelectedLight());
}

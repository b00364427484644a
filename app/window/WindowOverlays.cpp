#include "app/window/WindowOverlays.h"

#include "app/ProgramVersion.h"
#include "core/properties/SxPropertySet.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxNewsController.h"
#include "platform/gui/WindowManagerState.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxMainMenuButton.h"
#include "widgets/SxPreferenceComponent.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

WindowOverlays::WindowOverlays (MainWindowParts& p, juce::Component& w, Hooks h)
    : parts (p), window (w), hooks (std::move (h))
{
}

//==============================================================================
namespace
{
// The tips' window, which the pointer goes through: a tip still showing
// over the place the user moves to and clicks (the tip of the control the
// pointer left) takes no click from it.
// - The server hands the pointer's moves and presses there to the window
//   under the tip (the framework would have it send them to the desktop).
// - The tip goes the moment the pointer leaves the control it tells of, not
//   at the framework's next look a tenth of a second later: while a window
//   of the program's own lies over a place, the framework finds no control
//   there for a press.
// (The framework shows a tip as a window of its own each time, anew.)
class TipWindow final : public juce::TooltipWindow
{
public:
    using juce::TooltipWindow::TooltipWindow;

    void addToDesktop (int styleFlags, void* nativeWindowToAttachTo) override
    {
        juce::TooltipWindow::addToDesktop (styleFlags, nativeWindowToAttachTo);
        if (auto* peer = getPeer())
            lumetra::platform::letPointerThrough (*peer);
    }

    // Heard of every component (the tips listen to the whole desktop).
    void mouseExit (const juce::MouseEvent& e) override
    {
        if (isVisible() && e.eventComponent != this)
            hideTip();
    }
};
} // namespace

void WindowOverlays::showTooltips()
{
    if (auto* settings = hooks.settings(); settings != nullptr && ! readStoredBool (*settings, "showToolTips", true))
        return;
    if (parts.tooltipWindow != nullptr)
        return;

    parts.tooltipWindow = std::make_unique<TipWindow> (nullptr, 800);
    parts.tooltipWindow->setLookAndFeel (hooks.lookAndFeel());
}

void WindowOverlays::hideTooltips()
{
    if (parts.tooltipWindow != nullptr)
        parts.tooltipWindow->setLookAndFeel (nullptr);
    parts.tooltipWindow.reset();
}

//==============================================================================
void WindowOverlays::showAboutBox()
{
    // A full click catcher over the canvas area that closes itself.
    auto* box = new SxInputCloseComponent ("aboutBox");
    window.addAndMakeVisible (box);
    box->setBounds ("((effectControlComponent.left) / 2) - 200, ((presetControlComponent.top) / 2) - 98, left + 400, top + 266");

    auto* rounded = new SxRoundedComponent ("aboutBoxRounded", 4.5f, false, false, false, false);
    box->addAndMakeVisible (rounded);
    rounded->setBounds ("0, 0, left + parent.width, top + parent.height");

    auto* icon = new SxImageComponent (juce::String());
    icon->setImage (SxWidgetImages::get ("icon_png"), juce::RectanglePlacement::stretchToFit);
    rounded->addAndMakeVisible (icon);
    sxSetBounds (*icon, "34, 33, left + 130, top + 130");

    auto addLabel = [box] (const juce::String& name, const juce::String& text, const juce::String& bounds)
    {
        auto* label = new SxLabel (name, text);
        label->setFont (juce::Font (15.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centredLeft);
        box->addAndMakeVisible (label);
        sxSetBounds (*label, bounds);
    };
    addLabel ("AboutBoxNameLabel", hooks.productName() + " - x64", "174, 33, left + 190, top + 20");
    addLabel ("AboutBoxCompanyLabel", "Quorlan Software", "174, 61, left + 190, top + 20");
    addLabel ("AboutBoxVersionLabel", juce::String ("Version : ") + lumetra::app::programVersionText, "174, 89, left + 190, top + 20");
}

//==============================================================================
void WindowOverlays::showPreferences()
{
    if (parts.preferencesPanel != nullptr)
        return;

    auto* panel = new SxPreferenceComponent();
    panel->setName ("preferenceDialog");
    window.addAndMakeVisible (panel);
    parts.preferencesPanel = panel;
    // Centred (450 wide) above the top edge.
    sxSetBounds (*panel, "(parent.width / 2) - 225, -236, left+450, top+235");

    // It slides down to hang from the top edge, 25 pixels still hidden.
    const auto target = panel->getBounds().withY (panel->getY() + panel->getHeight() - 25);
    parts.preferencesAnimator.animateComponent (panel, target, 1.0f, 300, false, 0.5, 0.5, 10);
    hooks.showOverlay (panel);
}

void WindowOverlays::closePreferences()
{
    auto* panel = parts.preferencesPanel;
    if (panel == nullptr || parts.preferencesAnimator.isAnimating (panel))
        return;

    sxSetPositioner (*panel, nullptr);
    const auto target = panel->getBounds().translated (0, -(panel->getHeight() + 47));
    parts.preferencesAnimator.animateComponent (panel, target, 1.0f, 300, false, 0.5, 0.5, 9);
    hooks.startTimer (timerHideFirstOverlay, 300);
}

bool WindowOverlays::timerFired (int timerId)
{
    if (timerId != timerHideFirstOverlay)
        return false;

    if (auto* panel = parts.preferencesPanel)
    {
        parts.preferencesPanel = nullptr;
        hooks.hideOverlay (panel);
        window.removeChildComponent (panel);
        delete panel;
    }
    return true;
}

//==============================================================================
void WindowOverlays::startNotificationCheck()
{
    if (parts.notificationPanel != nullptr)
        parts.notificationPanel->checkForNotification();
}

void WindowOverlays::startNewsCheck()
{
    if (parts.newsController != nullptr)
        parts.newsController->startNewsCheck();
}

void WindowOverlays::newsCountChanged (int show, int count)
{
    if (parts.newsButton == nullptr)
        return;
    parts.newsButton->setVisible (show != 0);
    parts.newsButton->setCount (count);
}

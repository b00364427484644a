// The main component's window members: each hands its work to one of the
// window's objects (app/window/MainWindowObjects.h).

#include "app/GenericAppComponent.h"

#include "app/window/MainWindowObjects.h"
#include "app/window/WebPages.h"
#include "platform/gui/XEventDispatch.h"

// The window's parts. What the X server tells the program's windows (a place
// to draw again) reaches them at once, not when the pointer next moves.
void GenericAppComponent::buildUserInterface()
{
    lumetra::platform::dispatchHeldXEventsPromptly();
    windowObjects->builder.build();
}

// The controls
void GenericAppComponent::buttonClicked (juce::Button* button) { controlChanged (button); }
void GenericAppComponent::controlChanged (juce::Component* component) { windowObjects->controls.controlChanged (component); }
void GenericAppComponent::enableControls() { windowObjects->controls.enable(); }
void GenericAppComponent::disableControls() { windowObjects->controls.disable(); }
void GenericAppComponent::firstImageShown() { windowObjects->controls.firstImageShown(); }
void GenericAppComponent::beginExclusiveMode (juce::Component* owner) { windowObjects->controls.beginExclusiveMode (owner); }
void GenericAppComponent::endExclusiveMode() { windowObjects->controls.endExclusiveMode(); }

// The keys
bool GenericAppComponent::keyPressed (const juce::KeyPress& key) { return windowObjects->keys.keyPressed (key); }
bool GenericAppComponent::keyStateChanged (bool isKeyDown) { return windowObjects->keys.keyStateChanged (isKeyDown); }
// The shortcuts are heard by the window the component is in.
void GenericAppComponent::parentHierarchyChanged() { windowObjects->commands.listenForKeysAtTopLevel (*this); }

// The window's objects, for whoever drives the panels directly.

// Overlays, web pages and notices
void GenericAppComponent::showTooltips() { windowObjects->overlays.showTooltips(); }
void GenericAppComponent::hideTooltips() { windowObjects->overlays.hideTooltips(); }
void GenericAppComponent::showAboutBox() { windowObjects->overlays.showAboutBox(); }
void GenericAppComponent::showPreferences() { windowObjects->overlays.showPreferences(); }
void GenericAppComponent::startNotificationCheck() { windowObjects->overlays.startNotificationCheck(); }
void GenericAppComponent::startNewsCheck() { windowObjects->overlays.startNewsCheck(); }
void GenericAppComponent::newsCountChanged (int show, int count) { windowObjects->overlays.newsCountChanged (show, count); }
void GenericAppComponent::openProductsPage() { openAdvertisementUrl (lumetra::app::getProductsPageUrl()); }
void GenericAppComponent::openAdvertisementUrl (const juce::String& url) { lumetra::app::openWebPage (url); }

void GenericAppComponent::requestQuit()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

// Commands and menus
juce::ApplicationCommandTarget* GenericAppComponent::getNextCommandTarget() { return findFirstTargetParentComponent(); }
void GenericAppComponent::getAllCommands (juce::Array<juce::CommandID>& commands) { windowObjects->commands.getAllCommands (commands); }
void GenericAppComponent::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result) { windowObjects->commands.getCommandInfo (id, result); }
bool GenericAppComponent::perform (const InvocationInfo& info) { return windowObjects->commands.perform (info.commandID); }
juce::StringArray GenericAppComponent::getMenuBarNames() { return MainCommands::getMenuBarNames(); }
juce::PopupMenu GenericAppComponent::getMenuForIndex (int index, const juce::String&) { return windowObjects->commands.getMenu (index); }

#include "widgets/SxAlertSound.h"
#include "widgets/SxMenuPlacement.h"

#include "platform/gui/WindowManagerState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <typeinfo>

void sxPlayAlertSound()
{
#if JUCE_WINDOWS || JUCE_MAC
    juce::LookAndFeel::getDefaultLookAndFeel().juce::LookAndFeel::playAlertSound();
#endif
}

namespace
{
class QuietDefaultLookAndFeel final : public juce::LookAndFeel_V4,
                                      private juce::DeletedAtShutdown
{
public:
    ~QuietDefaultLookAndFeel() override
    {
        // Created after the desktop, so deleted before it at shutdown.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        instance = nullptr;
    }

    void playAlertSound() override { sxPlayAlertSound(); }
    // Every question and notice box, the framework's own included, stands
    // where and as large as it was laid out, however busy the desktop.
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override
    {
        auto* box = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                            numButtons, associatedComponent);
        if (box != nullptr)
            lumetra::platform::keepWindowWhereItIsPut (*box);
        return box;
    }
    // Menus open inside the window (widgets/SxMenuPlacement.h).
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override
    {
        return sxWindowForMenu (options);
    }

    static QuietDefaultLookAndFeel* instance;
};

QuietDefaultLookAndFeel* QuietDefaultLookAndFeel::instance = nullptr;
} // namespace

void sxInstallQuietDefaultLookAndFeel()
{
    // Already the default, or someone else chose the default look: leave it.
    auto& current = juce::LookAndFeel::getDefaultLookAndFeel();
    if (&current == QuietDefaultLookAndFeel::instance || typeid (current) != typeid (juce::LookAndFeel_V4))
        return;

    // Made once; the default again whenever the framework's own plain look
    // has taken its place.
    if (QuietDefaultLookAndFeel::instance == nullptr)
        QuietDefaultLookAndFeel::instance = new QuietDefaultLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (QuietDefaultLookAndFeel::instance);
}

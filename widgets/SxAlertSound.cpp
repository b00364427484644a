#include "widgets/SxAlertSound.h"
#include "widgets/SxMenuPlacement.h"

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
    if (QuietDefaultLookAndFeel::instance != nullptr)
        return;

    // Someone else chose the default look: leave it to them.
    auto& current = juce::LookAndFeel::getDefaultLookAndFeel();
    if (typeid (current) != typeid (juce::LookAndFeel_V4))
        return;

    QuietDefaultLookAndFeel::instance = new QuietDefaultLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (QuietDefaultLookAndFeel::instance);
}

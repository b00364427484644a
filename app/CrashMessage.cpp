/*
 * Runs a minimal framework application whose one job is a warning box. runCrashMessage checks for
 * a display and sets the factory, the framework's main then creates the application, initialise
 * posts the box, and closing the box quits the message loop.
 */
#include "app/CrashMessage.h"

#include "app/ProgramVersion.h"
#include "platform/CrashHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace lumetra::app
{
namespace
{
// A framework application, so the message box gets the framework's window
// and X error handling of a real program.
class CrashMessageApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Lumetra"; }
    const juce::String getApplicationVersion() override { return programVersionText; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        // DISPLAY can be set and still give no usable screen; the return value must be set before
        // quitting, or the run would end with 0.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            setApplicationReturnValue (1);
            quit();
            return;
        }

        auto options = juce::MessageBoxOptions()
                           .withIconType (juce::MessageBoxIconType::WarningIcon)
                           .withTitle (platform::crashMessageCaption)
                           .withMessage (platform::crashMessageText)
                           .withButton ("OK");
        // Returns at once, so the message loop must keep running; the callback ignores which
        // button was pressed, and any closing quits.
        juce::NativeMessageBox::showAsync (options, [] (int) { quit(); });
    }

    void shutdown() override {}
};

juce::JUCEApplicationBase* createCrashMessageApp()
{
    return new CrashMessageApp();
}
} // namespace

int runCrashMessage (int argc, const char* argv[])
{
    auto* display = std::getenv ("DISPLAY");
    // An empty DISPLAY counts as unset.
    if (display == nullptr || *display == 0)
        return 1; // nowhere to show it

    juce::JUCEApplicationBase::createInstance = &createCrashMessageApp;
    return juce::JUCEApplicationBase::main (argc, argv);
}
} // namespace lumetra::app

// The program's entry.

#include "app/CrashMessage.h"
#include "app/GenericApplication.h"
#include "app/window/FileDialogFilters.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "platform/CommandLine.h"
#include "resources/LumetraResources.h"
#include "widgets/SxWidgetImages.h"

#include <cstring>
#include <map>
#include <memory>

namespace
{
// The widgets' pictures come from the embedded registry, each decoded once.
void installProgramPictures()
{
    lumetra::resources::initialise();

    auto cache = std::make_shared<std::map<juce::String, juce::Image>>();
    SxWidgetImages::setLookup ([cache] (const juce::String& name)
    {
        auto found = cache->find (name);
        if (found != cache->end())
            return found->second;

        juce::Image image;
        if (auto picture = getImageNamed (name))
            picture->toJuceImage (image);
        (*cache)[name] = image;
        return image;
    });
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc > 1 && std::strcmp (argv[1], lumetra::platform::crashMessageArgument) == 0)
        return lumetra::app::runCrashMessage (argc, const_cast<const char**> (argv));

    GenericApplication::setProgramCommandLine (lumetra::platform::buildCommandLine (argc, argv));
    installProgramPictures();

    // The picture dialogs offer the program's file types.
    static lumetra::app::ProgramFileDialogs programFileDialogs;
    lumetra::platform::FileDialogs::install (&programFileDialogs);

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}

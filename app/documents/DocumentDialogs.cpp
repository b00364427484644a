#include "app/documents/DocumentDialogs.h"

#include <atomic>

namespace lumetra::app
{
namespace
{
std::atomic<DocumentDialogs*> installed { nullptr };

template <typename T>
T takeFirst (std::vector<T>& script, T whenEmpty)
{
    if (script.empty())
        return whenEmpty;

    T answer = script.front();
    script.erase (script.begin());
    return answer;
}
} // namespace

// Whether the framework can show a window here (beside the framework's
// dialogs, the only code here that needs the window system).
bool canShowDocumentDialogs();

juce::String DocumentDialogs::replacePresetText (const juce::String& name)
{
    return "You already have a preset named \"" + name + "\". Would you like to replace it?";
}

DocumentDialogs& DocumentDialogs::get()
{
    if (auto* d = installed.load())
        return *d;

    static HeadlessDocumentDialogs headless;
    static FrameworkDocumentDialogs framework;
    return canShowDocumentDialogs() ? static_cast<DocumentDialogs&> (framework) : headless;
}

DocumentDialogs* DocumentDialogs::install (DocumentDialogs* dialogs)
{
    return installed.exchange (dialogs);
}

ScriptedDocumentDialogs::ScriptedDocumentDialogs()
{
    previous = install (this);
}

ScriptedDocumentDialogs::~ScriptedDocumentDialogs()
{
    install (previous);
}

DocumentDialogs::SaveChangesAnswer ScriptedDocumentDialogs::askToSaveChanges()
{
    ++saveChangesQuestions;
    return takeFirst (saveChangesAnswers, SaveChangesAnswer::cancel);
}

bool ScriptedDocumentDialogs::askToReplacePreset (const juce::String& presetName)
{
    replaceQuestions.add (presetName);
    return takeFirst (replaceAnswers, false);
}

juce::File ScriptedDocumentDialogs::chooseProjectToSave (const ProjectSaveRequest& request)
{
    saveRequests.push_back (request);
    return takeFirst (saveFiles, juce::File());
}

juce::File ScriptedDocumentDialogs::chooseProjectToOpen (const ProjectOpenRequest& request)
{
    openRequests.push_back (request);
    return takeFirst (openFiles, juce::File());
}
} // namespace lumetra::app

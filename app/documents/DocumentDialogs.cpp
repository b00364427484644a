/*
 * Decides which set of dialogs answers the program's questions, and implements the scripted set.
 * get() looks at two process-wide atomics in turn, the installed pointer and then the provider,
 * and falls back to a headless set. A scripted object puts itself in the installed slot when
 * constructed and puts back the pointer it displaced when destroyed, so nested ones must end in
 * reverse order.
 */
#include "app/documents/DocumentDialogs.h"

#include <atomic>

namespace lumetra::app
{
namespace
{
std::atomic<DocumentDialogs*> installed { nullptr };
std::atomic<DocumentDialogs::Provider> windowProvider { nullptr };

// Answers leave from the front: a script of yes, no gives yes, then no, then whenEmpty on each
// later call.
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

juce::String DocumentDialogs::replacePresetText (const juce::String& name)
{
    return "You already have a preset named \"" + name + "\". Would you like to replace it?";
}

DocumentDialogs& DocumentDialogs::get()
{
    if (auto* d = installed.load())
        return *d;

    // Static, so the reference returned below outlives the call.
    static HeadlessDocumentDialogs headless;
    if (auto provider = windowProvider.load())
        if (auto* d = provider())
            return *d;
    return headless;
}

void DocumentDialogs::setWindowProvider (Provider provider)
{
    windowProvider.store (provider);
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
    // Counted before the script is consulted, so a question that finds it empty is recorded too.
    ++saveChangesQuestions;
    return takeFirst (saveChangesAnswers, SaveChangesAnswer::cancel);
}

bool ScriptedDocumentDialogs::askToReplacePreset (const juce::String& presetName)
{
    replaceQuestions.add (presetName);
    return takeFirst (replaceAnswers, false);
}

bool ScriptedDocumentDialogs::askToResetLayers (const juce::String& title, const juce::String& text)
{
    resetLayersQuestions.add (title + ": " + text);
    return takeFirst (resetLayersAnswers, false);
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

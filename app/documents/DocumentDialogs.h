#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The questions and file dialogs of opening and saving projects and presets,
// behind one small interface: the program asks through the framework, tests
// answer from a script, and a run without a display always cancels.
namespace lumetra::app
{
struct ProjectSaveRequest
{
    juce::String title;        // "Save Project Location"
    juce::File initialFile;    // "project.qrp" in the user's documents folder
    juce::String filter;       // "*.qrp;"
    bool warnAboutOverwriting = true;
};

struct ProjectOpenRequest
{
    juce::String title;  // "Image Selection"
    juce::String filter; // "*qrp;"
};

class DocumentDialogs
{
public:
    enum class SaveChangesAnswer
    {
        yes,
        no,
        cancel
    };

    static constexpr const char* saveChangesTitle = "Save Image?";
    static constexpr const char* saveChangesText = "You have unsaved changes. Would you like to save?";
    static constexpr const char* replacePresetTitle = "Replace Preset?";

    // "You already have a preset named "<name>". Would you like to replace it?"
    static juce::String replacePresetText (const juce::String& name);

    virtual ~DocumentDialogs() = default;

    // Yes / No / Cancel with saveChangesTitle and saveChangesText.
    virtual SaveChangesAnswer askToSaveChanges() = 0;

    // OK / Cancel with replacePresetTitle; true for OK.
    virtual bool askToReplacePreset (const juce::String& presetName) = 0;

    // OK / Cancel with the layers panel's "Reset Layers?" title and text;
    // true for OK.
    virtual bool askToResetLayers (const juce::String& title, const juce::String& text) = 0;

    // The file to save a project to; a default-constructed File on cancel.
    virtual juce::File chooseProjectToSave (const ProjectSaveRequest& request) = 0;

    // The project to open; a default-constructed File on cancel.
    virtual juce::File chooseProjectToOpen (const ProjectOpenRequest& request) = 0;

    // The dialogs in use: the installed ones, otherwise the framework's when
    // a display exists and the headless ones without one.
    static DocumentDialogs& get();

    // Installs dialogs (borrowed; null goes back to the default). Returns the
    // previous ones.
    static DocumentDialogs* install (DocumentDialogs* dialogs);

    // The default when nothing is installed: the provider's dialogs (null when
    // no window can be shown right now), else headless ones that cancel. The
    // program sets the framework's provider (useFrameworkDocumentDialogs);
    // the document files themselves need no window system.
    using Provider = DocumentDialogs* (*)();
    static void setWindowProvider (Provider provider);
};

// Cancels everything: a run without a window never blocks.
class HeadlessDocumentDialogs final : public DocumentDialogs
{
public:
    SaveChangesAnswer askToSaveChanges() override { return SaveChangesAnswer::cancel; }
    bool askToReplacePreset (const juce::String&) override { return false; }
    bool askToResetLayers (const juce::String&, const juce::String&) override { return false; }
    juce::File chooseProjectToSave (const ProjectSaveRequest&) override { return {}; }
    juce::File chooseProjectToOpen (const ProjectOpenRequest&) override { return {}; }
};

// The framework's native message boxes and file choosers, modal.
class FrameworkDocumentDialogs final : public DocumentDialogs
{
public:
    SaveChangesAnswer askToSaveChanges() override;
    bool askToReplacePreset (const juce::String& presetName) override;
    bool askToResetLayers (const juce::String& title, const juce::String& text) override;
    juce::File chooseProjectToSave (const ProjectSaveRequest& request) override;
    juce::File chooseProjectToOpen (const ProjectOpenRequest& request) override;
};

// Makes the framework's dialogs the default while a window can be shown.
void useFrameworkDocumentDialogs();

// Answers from scripts and records what was asked; once a script is used up
// it cancels. Installs itself for its lifetime.
class ScriptedDocumentDialogs final : public DocumentDialogs
{
public:
    ScriptedDocumentDialogs();
    ~ScriptedDocumentDialogs() override;
    ScriptedDocumentDialogs (const ScriptedDocumentDialogs&) = delete;
    ScriptedDocumentDialogs& operator= (const ScriptedDocumentDialogs&) = delete;

    SaveChangesAnswer askToSaveChanges() override;
    bool askToReplacePreset (const juce::String& presetName) override;
    bool askToResetLayers (const juce::String& title, const juce::String& text) override;
    juce::File chooseProjectToSave (const ProjectSaveRequest& request) override;
    juce::File chooseProjectToOpen (const ProjectOpenRequest& request) override;

    std::vector<SaveChangesAnswer> saveChangesAnswers;
    std::vector<bool> replaceAnswers;
    std::vector<bool> resetLayersAnswers;
    juce::StringArray resetLayersQuestions; // "title: text"
    std::vector<juce::File> saveFiles;
    std::vector<juce::File> openFiles;

    int saveChangesQuestions = 0;
    juce::StringArray replaceQuestions;
    std::vector<ProjectSaveRequest> saveRequests;
    std::vector<ProjectOpenRequest> openRequests;

private:
    DocumentDialogs* previous = nullptr;
};
} // namespace lumetra::app

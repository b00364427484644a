#include "platform/gui/FileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace lumetra::platform
{
namespace
{
std::atomic<FileDialogs*> installed { nullptr };
} // namespace

FileDialogs& FileDialogs::get()
{
    if (auto* d = installed.load())
        return *d;

    static HeadlessFileDialogs headless;
    static JuceFileDialogs framework;

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return framework;
    return headless;
}

FileDialogs* FileDialogs::install (FileDialogs* dialogs)
{
    return installed.exchange (dialogs);
}

namespace
{
// The framework's own file dialog box, as its file chooser shows it when the
// desktop has no dialog program of its own. The box takes the keyboard focus
// for itself when it comes up (and again whenever its window is given the
// focus), which left typing nowhere: it hands the focus on to the file name
// box, so that a name can be typed at once, as in every file dialog.
class NameFirstDialogBox final : public juce::FileChooserDialogBox
{
public:
    NameFirstDialogBox (const juce::String& title, juce::FileBrowserComponent& browser, bool warnBeforeReplacing)
        : juce::FileChooserDialogBox (title, {}, browser, warnBeforeReplacing,
                                      browser.findColour (juce::AlertWindow::backgroundColourId), nullptr),
          typing (browser)
    {
        // The browser's one text box of its own is its file name box.
        for (auto* child : browser.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                nameBox = editor;
        if (nameBox != nullptr)
            nameBox->addKeyListener (&typing);
    }

    ~NameFirstDialogBox() override
    {
        if (nameBox != nullptr)
            nameBox->removeKeyListener (&typing);
    }

    void focusGained (FocusChangeType) override
    {
        if (nameBox != nullptr && nameBox->isShowing())
            nameBox->grabKeyboardFocus();
    }

private:
    // A name typed into a save dialog while its folder is still being
    // listed is the user's: the list would otherwise select the starting
    // file once it finds it and put that file's name back over what was
    // typed (and Return would then offer to replace that file). A key in the
    // name box lets the starting file go before the box takes the key.
    struct Typing final : juce::KeyListener
    {
        explicit Typing (juce::FileBrowserComponent& b) : browser (b) {}
        bool keyPressed (const juce::KeyPress&, juce::Component*) override
        {
            if (browser.isSaveMode())
                if (auto* list = browser.getDisplayComponent())
                    list->setSelectedFile ({});
            return false;
        }
        juce::FileBrowserComponent& browser;
    };

    Typing typing;
    juce::Component::SafePointer<juce::TextEditor> nameBox;
};

juce::File runFrameworkDialog (const juce::String& title, const juce::File& start, const juce::String& patterns,
                               int flags)
{
    // As the framework's chooser does: no patterns shows every file.
    juce::WildcardFileFilter filter (patterns.containsNonWhitespaceChars() ? patterns : "*", {}, {});
    juce::FileBrowserComponent browser (flags, start, &filter, nullptr);
    NameFirstDialogBox box (title, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0);
    box.centreWithDefaultSize (nullptr);
    if (! box.show())
        return {};
    return browser.getSelectedFile (0);
}
} // namespace

juce::File JuceFileDialogs::browseForFileToOpen (const FileOpenRequest& request)
{
    if (! juce::FileChooser::isPlatformDialogAvailable())
        return runFrameworkDialog (request.title, {}, request.patterns,
                                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

    juce::FileChooser chooser (request.title, juce::File(), request.patterns, true);
    if (chooser.browseForFileToOpen (nullptr))
        return chooser.getResult();
    return {};
}

juce::File JuceFileDialogs::browseForFileToSave (const FileSaveRequest& request)
{
    if (! juce::FileChooser::isPlatformDialogAvailable())
        return runFrameworkDialog (request.title, request.startFile, request.patterns,
                                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                       | juce::FileBrowserComponent::warnAboutOverwriting);

    juce::FileChooser chooser (request.title, request.startFile, request.patterns, true);
    if (chooser.browseForFileToSave (true))
        return chooser.getResult();
    return {};
}

ScriptedFileDialogs::ScriptedFileDialogs (std::initializer_list<juce::File> answersInOrder)
    : answers (answersInOrder)
{
    previous = install (this);
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    install (previous);
}

juce::File ScriptedFileDialogs::browseForFileToOpen (const FileOpenRequest& request)
{
    requests.push_back (request);
    if (answers.isEmpty())
        return {};
    return answers.removeAndReturn (0);
}
juce::File ScriptedFileDialogs::browseForFileToSave (const FileSaveRequest& request)
{
    saveRequests.push_back (request);
    if (answers.isEmpty())
        return {};
    return answers.removeAndReturn (0);
}
} // namespace lumetra::platform

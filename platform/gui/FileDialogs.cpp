#include "platform/gui/FileDialogs.h"

#include "platform/gui/WindowManagerState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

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
// desktop has no dialog program of its own, with the keyboard focus in its
// file name box whenever it is up, so that a name can be typed at once, as
// in every file dialog.
//
// The framework gives the focus to the box itself when it comes up and when
// its window gets the keyboard's input, which left typing nowhere: the box
// hands the focus on to the name box. Under a window manager the box comes
// up before its window is mapped, when the framework cannot give the window
// the input yet, so the name box gets the focus only when the framework
// learns of the window's input, and that may never happen: the window below
// keeps the focus on the component it had (a rename's text box, say), or
// gets it back when the input goes there (under a window manager whose input
// follows the pointer), the dialog over it being modal or not; and under
// such a window manager the dialog's window gets the input only when the
// program asks for it. So while the box is the modal component of the
// program in front, a focus found outside it goes to the name box, which
// asks for its window's input. Escape in the name box cancels the dialog, as
// the Cancel button's key does elsewhere, and when the dialog closes with
// the input, the window it came up over gets the input back.
//
// The box stands where it was put, however busy the desktop
// (keepWindowWhereItIsPut).
class NameFirstDialogBox final : public juce::FileChooserDialogBox,
                                 private juce::Timer
{
public:
    NameFirstDialogBox (const juce::String& title, juce::FileBrowserComponent& browser, bool warnBeforeReplacing)
        : juce::FileChooserDialogBox (title, {}, browser, warnBeforeReplacing,
                                      browser.findColour (juce::AlertWindow::backgroundColourId), nullptr),
          typing (browser, [this] { return takeTypedPath(); })
    {
        // The browser's one text box of its own is its file name box.
        for (auto* child : browser.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                nameBox = editor;
        if (nameBox != nullptr)
        {
            nameBox->addKeyListener (&typing);
            // The text box takes Escape (it only moves the caret) before the
            // Cancel button's key would see it.
            nameBox->onEscapeKey = [this] { exitModalState (0); };
        }
    }

    ~NameFirstDialogBox() override
    {
        if (nameBox != nullptr)
            nameBox->removeKeyListener (&typing);
    }

    void focusGained (FocusChangeType) override
    {
        focusNameBox();
    }

    void visibilityChanged() override
    {
        juce::FileChooserDialogBox::visibilityChanged();
        if (isVisible())
            startTimer (50);
        else
        {
            stopTimer();
            // Still mapped: whether the user was in it as it goes.
            closedWithInput = getPeer() != nullptr && getPeer()->isFocused();
        }
    }

    // Whether its window had the keyboard's input when it closed.
    bool closedWithTheInput() const { return closedWithInput; }

private:
    // Return in the name box with a path typed into it: a path to a file in
    // a folder that is there is chosen at once, as a name alone is (the
    // framework's box only went to its folder, and wanted Return again); a
    // path to a folder still goes there. False leaves the key to the box.
    bool takeTypedPath()
    {
        auto& browser = typing.browser;
        const auto text = nameBox != nullptr ? nameBox->getText() : juce::String();
        if (! text.containsChar (juce::File::getSeparatorChar()))
            return false;
        const auto file = browser.getRoot().getChildFile (text);
        if (file.isDirectory() || ! file.getParentDirectory().isDirectory())
            return false;
        // As a double click on the file: the box's OK button is clicked,
        // which asks before replacing a file where the dialog says so.
        browser.fileDoubleClicked (file);
        return true;
    }

    // Whether the keyboard focus is outside the box's parts while the box is
    // the dialog the user faces.
    bool focusIsElsewhere() const
    {
        return getCurrentlyModalComponent() == this && isShowing() && ! isParentOf (getCurrentlyFocusedComponent());
    }

    void focusNameBox()
    {
        if (nameBox != nullptr && nameBox->isShowing())
            nameBox->grabKeyboardFocus();
    }

    void timerCallback() override
    {
        // Only while the program is the one in front: a user who went to
        // another program keeps the focus there.
        if (focusIsElsewhere() && juce::Process::isForegroundProcess())
            focusNameBox();
    }

    // A name typed into a save dialog while its folder is still being
    // listed is the user's: the list would otherwise select the starting
    // file once it finds it and put that file's name back over what was
    // typed (and Return would then offer to replace that file). A key in the
    // name box lets the starting file go before the box takes the key.
    struct Typing final : juce::KeyListener
    {
        Typing (juce::FileBrowserComponent& b, std::function<bool()> returnPressed)
            : browser (b), onReturn (std::move (returnPressed))
        {
        }
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            if (key == juce::KeyPress::returnKey && onReturn())
                return true;
            if (browser.isSaveMode())
                if (auto* list = browser.getDisplayComponent())
                    list->setSelectedFile ({});
            return false;
        }
        juce::FileBrowserComponent& browser;
        std::function<bool()> onReturn;
    };

    Typing typing;
    juce::Component::SafePointer<juce::TextEditor> nameBox;
    bool closedWithInput = false;
};

juce::File runFrameworkDialog (const juce::String& title, const juce::File& start, const juce::String& patterns,
                               int flags)
{
    // As the framework's chooser does: no patterns shows every file.
    juce::WildcardFileFilter filter (patterns.containsNonWhitespaceChars() ? patterns : "*", {}, {});
    juce::FileBrowserComponent browser (flags, start, &filter, nullptr);
    NameFirstDialogBox box (title, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0);
    box.centreWithDefaultSize (nullptr);
    keepWindowWhereItIsPut (box);

    // The window the dialog comes up over gets the keyboard back when it
    // closes, as it had it before.
    juce::Component::SafePointer<juce::Component> below (juce::TopLevelWindow::getActiveTopLevelWindow());
    if (below == nullptr)
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            below = focused->getTopLevelComponent();

    const bool chosen = box.show();
    if (box.closedWithTheInput() && below != nullptr && below->isShowing())
        if (auto* peer = below->getPeer())
            giveWindowTheFocus (*peer);

    if (! chosen)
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
                                       | (request.warnBeforeReplacing ? juce::FileBrowserComponent::warnAboutOverwriting : 0));

    juce::FileChooser chooser (request.title, request.startFile, request.patterns, true);
    if (chooser.browseForFileToSave (request.warnBeforeReplacing))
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

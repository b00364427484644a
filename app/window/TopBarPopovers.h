#pragma once

// The choices of the top bar's get-photo and save buttons: a short list
// under the button, "Open Image", "Open Project" (and "New Project" where
// the program offers it) or "Save Image", "Save Project". The chosen entry's
// index goes to the callback (the main component), which tells the lists
// apart by their names. Each opening makes a new list; the one before goes
// then.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxPopoverComboBox;
class SxPopoverComboBoxCallback;

class TopBarPopovers
{
public:
    // The callback is borrowed and outlives the lists.
    explicit TopBarPopovers (SxPopoverComboBoxCallback& callback);
    ~TopBarPopovers();

    static constexpr const char* openListName = "openProjectImageComboBox";
    static constexpr const char* saveListName = "saveProjectImageComboBox";

    // Shown at the button, in the main window.
    void showOpenChoices (juce::Component& button, bool withNewProject);
    void showSaveChoices (juce::Component& button);

    // The list shown last (null before the first).
    SxPopoverComboBox* getList() const { return list.get(); }

private:
    void show (const juce::String& name, const juce::StringArray& entries, juce::Component& button);

    SxPopoverComboBoxCallback& callback;
    std::unique_ptr<SxPopoverComboBox> list;
};

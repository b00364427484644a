/*
 * Builds both lists through one helper, which sets the name, entries and callback before the list
 * is shown.
 */
#include "app/window/TopBarPopovers.h"

#include "widgets/SxCallOutBox.h"

TopBarPopovers::TopBarPopovers (SxPopoverComboBoxCallback& c) : callback (c)
{
}

TopBarPopovers::~TopBarPopovers() = default;

void TopBarPopovers::showOpenChoices (juce::Component& button, bool withNewProject)
{
    juce::StringArray entries { "Open Image", "Open Project" };
    // Added last, so the other two entries keep their indexes whether or not it is offered.
    if (withNewProject)
        entries.add ("New Project");
    show (openListName, entries, button);
}

void TopBarPopovers::showSaveChoices (juce::Component& button)
{
    show (saveListName, { "Save Image", "Save Project" }, button);
}

void TopBarPopovers::show (const juce::String& name, const juce::StringArray& entries, juce::Component& button)
{
    // 100 wide, at most 150 high, only below or above the button.
    auto next = std::make_unique<SxPopoverComboBox> (name, 100, 150, true);
    next->callback = &callback;
    for (const auto& entry : entries)
        next->addEntry (entry);

    // This destroys the list before, so a pointer taken earlier from getList() is no longer valid.
    list = std::move (next);
    list->showList (&button);
}

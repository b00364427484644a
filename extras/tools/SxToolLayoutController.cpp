/*
 * Builds and runs a row of tool buttons with an area beside it for the current entry's options.
 * After buildLayout, toolButtons runs parallel to entries, and each button's name holds its index
 * so that buttonClicked can find the entry. A click on another entry's button goes to selectEntry,
 * a click on the current one to toggleCurrentTool. Options belong to their entries but are shown
 * as children of currentToolComponent, so they must be detached before that component is deleted.
 */
#include "extras/tools/SxToolLayoutController.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxTool.h"
#include "widgets/SxWidgetImages.h"

SxToolLayoutComponent::SxToolLayoutComponent (const juce::String& entryName, const juce::Image& normal,
                                              const juce::Image& over, const juce::Image& down,
                                              juce::Component* options, SxTool* entryTool)
    : tool (entryTool), optionsComponent (options), name (entryName),
      normalImage (normal), overImage (over), downImage (down)
{
}

SxToolLayoutComponent::~SxToolLayoutComponent()
{
    // Shown options belong to the entry, not to the area that shows them.
    if (optionsComponent != nullptr)
        if (auto* parent = optionsComponent->getParentComponent())
            parent->removeChildComponent (optionsComponent.get());
}

//==============================================================================
SxToolLayoutController::SxToolLayoutController() = default;

SxToolLayoutController::~SxToolLayoutController()
{
    releaseShownOptions();
    // SxComponent's destructor deletes the child components; the entries (and
    // their options, no longer children) go with `entries`.
}

// Has to run before currentToolComponent is deleted: an options component still attached would be
// deleted with it, and then a second time by its entry.
void SxToolLayoutController::releaseShownOptions()
{
    for (auto& entry : entries)
        if (entry->optionsComponent != nullptr)
            if (auto* parent = entry->optionsComponent->getParentComponent())
                parent->removeChildComponent (entry->optionsComponent.get());
}

void SxToolLayoutController::addEntry (SxToolLayoutComponent* entry)
{
    if (entry != nullptr)
        entries.emplace_back (entry);
}

void SxToolLayoutController::addTool (const juce::String& toolName, juce::Component* options, SxTool* tool)
{
    // Without a tool the entry has empty images, so its button comes out zero pixels wide and only
    // the 5 pixel gap remains.
    if (tool == nullptr)
    {
        addEntry (new SxToolLayoutComponent (toolName, {}, {}, {}, options, nullptr));
        return;
    }

    addEntry (new SxToolLayoutComponent (toolName, tool->getNormalImage(), tool->getOverImage(),
                                         tool->getDownImage(), options, tool));
}

// Gives null for an entry added since the last buildLayout, which has no button yet; setLook
// accepts that.
SxImageButton* SxToolLayoutController::buttonFor (SxToolLayoutComponent* entry) const
{
    // The last position counts when an entry occurs more than once.
    for (int i = (int) entries.size(); --i >= 0;)
        if (entries[(size_t) i].get() == entry)
            return (size_t) i < toolButtons.size() ? toolButtons[(size_t) i] : nullptr;
    return nullptr;
}

void SxToolLayoutController::setLook (SxImageButton* button, SxToolLayoutComponent& entry, bool selectedLook)
{
    if (button == nullptr)
        return;

    // The selected look swaps the two pictures: the button rests on the down image and shows the
    // normal one while pressed.
    const auto& normal = selectedLook ? entry.downImage : entry.normalImage;
    const auto& down = selectedLook ? entry.normalImage : entry.downImage;
    button->setImages (false, true, true, normal, 0.9f, {}, entry.overImage, 1.0f, {}, down, 1.0f, {}, 0.0f);
}

void SxToolLayoutController::activate (SxTool* tool)
{
    if (auto* host = SxAppHost::getToolHostInstance())
        host->setActiveTool (tool);
}

void SxToolLayoutController::selectEntry (SxToolLayoutComponent* entry)
{
    if (entry == nullptr || entry == currentEntry)
        return;

    if (currentEntry != nullptr)
    {
        setLook (buttonFor (currentEntry), *currentEntry, false);
        currentEntry->selected = false;
    }

    currentEntry = entry;
    entry->selected = true;

    // While there is no options area only the choice is recorded and no tool is activated.
    // buildLayout relies on this to preselect the first entry; a click on its button then
    // activates the tool through toggleCurrentTool.
    if (currentToolComponent != nullptr)
    {
        // removeAllChildren detaches without deleting, so the previous entry keeps its options for
        // the next time it is chosen.
        currentToolComponent->removeAllChildren();
        if (entry->optionsComponent != nullptr)
        {
            currentToolComponent->addAndMakeVisible (entry->optionsComponent.get());
            entry->optionsComponent->setTopLeftPosition (0, 0);
        }
        activate (entry->tool);
        setLook (buttonFor (entry), *entry, true);
        currentToolComponent->setVisible (true);
    }
}

void SxToolLayoutController::toggleCurrentTool()
{
    if (currentEntry == nullptr || currentToolComponent == nullptr)
        return;

    auto* button = buttonFor (currentEntry);
    // The tool's own state decides, not the entry's flag, so a tool switched off elsewhere is
    // turned on again by the click. An entry without a tool takes the other branch.
    if (currentEntry->tool != nullptr && currentEntry->tool->isSelected())
    {
        setLook (button, *currentEntry, false);
        activate (nullptr);
        currentToolComponent->setVisible (false);
    }
    else
    {
        setLook (button, *currentEntry, true);
        activate (currentEntry->tool);
        currentToolComponent->setVisible (true);
    }
}

void SxToolLayoutController::buildLayout()
{
    if (entries.empty())
        return;

    if (innerComponent != nullptr)
    {
        releaseShownOptions();
        removeChildComponent (innerComponent);
        delete innerComponent;
        innerComponent = nullptr;
        currentToolComponent = nullptr;
    }
    // The old buttons went with innerComponent, so pointers kept here would dangle.
    toolButtons.clear();

    if (currentEntry == nullptr)
        selectEntry (entries.front().get());

    innerComponent = new SxComponent ("insideComponent");
    addAndMakeVisible (innerComponent);
    auto* mainTools = new SxComponent ("mainToolsComponent");
    innerComponent->addAndMakeVisible (mainTools);
    mainTools->setSize (1000, 50);

    int x = 0, widestOptions = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto& entry = *entries[i];
        auto* button = new SxImageButton (juce::String ((int) i));
        mainTools->addAndMakeVisible (button);
        // Buttons are half the picture's size: a 60 by 40 image gives 30 by 20. Two of these sit
        // at x 0 and 35, and x ends at 70.
        button->setBounds (x, 0, entry.normalImage.getWidth() / 2, entry.normalImage.getHeight() / 2);
        if (entry.tool != nullptr)
            button->setTooltip (entry.tool->getTooltip());
        setLook (button, entry, &entry == currentEntry);
        button->addListener (this);
        toolButtons.push_back (button);
        x += button->getWidth() + 5;
        if (entry.optionsComponent != nullptr)
            widestOptions = std::max (widestOptions, entry.optionsComponent->getWidth());
    }

    mainTools->setBounds (0, 0, x, getHeight());

    auto* divider = new SxImageComponent ("tool_divider-line");
    divider->setImage (SxWidgetImages::get ("tool_divider-line"), juce::RectanglePlacement::stretchToFit);
    innerComponent->addAndMakeVisible (divider);
    divider->setBounds (mainTools->getWidth() + 5, 4, 2, 19);

    currentToolComponent = new SxComponent ("currentToolComponent");
    innerComponent->addAndMakeVisible (currentToolComponent);
    // With a row 70 wide and options up to 200 wide, the area starts at 85 and is 200 wide
    // whichever entry is current, so the row stays put when the selection changes.
    currentToolComponent->setBounds (juce::String::formatted ("%d, 0, left + %d, top + parent.height",
                                                              mainTools->getWidth() + 15, widestOptions));
    if (currentEntry != nullptr && currentEntry->optionsComponent != nullptr)
    {
        currentToolComponent->addAndMakeVisible (currentEntry->optionsComponent.get());
        currentEntry->optionsComponent->setTopLeftPosition (0, 0);
    }

    const int toolWidth = widestOptions;
    // Centres the row and options together: with the same numbers the width is 200 + 70 + 15 = 285
    // and the left edge is 400 - 135 = 265 in a parent 800 wide.
    innerComponent->setBounds (juce::String::formatted ("(parent.width / 2) - %d, 0, left + %d, top + parent.height",
                                                        toolWidth / 2 + mainTools->getWidth() / 2,
                                                        toolWidth + mainTools->getWidth() + 15));
}

void SxToolLayoutController::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    const int index = button->getName().getIntValue();
    // getIntValue yields 0 for text that is not a number, so the index is written back and
    // compared; otherwise a button named "abc" would pick entry 0.
    if (index < 0 || (size_t) index >= entries.size() || button->getName() != juce::String (index))
        return;

    auto* entry = entries[(size_t) index].get();
    if (entry == currentEntry)
        toggleCurrentTool();
    else
        selectEntry (entry);
}

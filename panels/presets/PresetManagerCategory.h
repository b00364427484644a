#pragma once

// A variant of the preset browser whose tabs are the sub-folders of the
// effect-presets folder, so that presets can be sorted into folders; its
// list always looks into the sub-folder of the selected tab.

#include "panels/presets/PresetManager.h"

class PresetImageListCategory : public PresetImageList
{
public:
    using PresetImageList::PresetImageList;

    // The effect-presets folder, the family name (the tab's sub-folder), then
    // the name when not empty; the same in every mode.
    juce::File getEffectFolder (const juce::String& name) override;
};

class PresetManagerCategory : public PresetManager
{
public:
    PresetManagerCategory() = default;

    // The names of the direct sub-folders of the effect-presets folder, in
    // file-name order.
    juce::StringArray listCategoryFolders();

    juce::StringArray getTabNames() override;
    juce::File getCurrentPresetFolder() override;
    void selectTabByName (const juce::String&) override {}
    void selectTab (int index) override;
    void buildOrRefresh() override;
    void tabChosen (int index, PresetSegmentController* row, juce::Component* tile) override;

    static constexpr const char* defaultTabText = "User Presets";

protected:
    // The sub-folder names, or "User Presets" when there is none.
    juce::StringArray getTabTexts() override;
};

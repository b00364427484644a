/*
 * Ties the browser's tabs to directories on disk. A tab index is looked up in a freshly read and
 * sorted folder listing, the name found goes into the list's familyName, and both preset-folder
 * lookups here build their paths from that field. The listing is read again at each use, so an
 * index means the same folder only while the directories match the tiles.
 */
#include "panels/presets/PresetManagerCategory.h"

#include "core/support/SxAppServices.h"

#include <algorithm>

juce::File PresetImageListCategory::getEffectFolder (const juce::String& name)
{
    auto folder = getSxProductDataFolder().getChildFile ("EffectPresets").getChildFile (familyName);
    return name.isNotEmpty() ? folder.getChildFile (name) : folder;
}

//==============================================================================
juce::StringArray PresetManagerCategory::listCategoryFolders()
{
    auto folders = getEffectPresetsFolder().findChildFiles (juce::File::findDirectories, false, "*");
    std::stable_sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
                      { return comparePresetFileNames (a.getFileName(), b.getFileName()) < 0; });

    juce::StringArray names;
    for (const auto& folder : folders)
        names.add (folder.getFileNameWithoutExtension());
    return names;
}

juce::StringArray PresetManagerCategory::getTabNames()
{
    return listCategoryFolders();
}

juce::StringArray PresetManagerCategory::getTabTexts()
{
    auto texts = getTabNames();
    if (texts.isEmpty())
        texts.add (defaultTabText);
    return texts;
}

juce::File PresetManagerCategory::getCurrentPresetFolder()
{
    const auto folder = getEffectPresetsFolder();
    return list != nullptr ? folder.getChildFile (list->familyName) : folder;
}

void PresetManagerCategory::selectTab (int index)
{
    if (! isBuilt())
        buildOrRefresh();

    if (tabRow == nullptr || list == nullptr || tabRow->getTile (index) == nullptr)
        return;

    tabRow->selectSegment (index);

    const auto folders = listCategoryFolders();
    // With no sub-folders the row still has its one default tile, so index 0 gets past the tile
    // check above and stops here; familyName then keeps the value it had.
    if (juce::isPositiveAndBelow (index, folders.size()))
        list->familyName = folders[index];

    list->rebuild();
}

void PresetManagerCategory::buildOrRefresh()
{
    if (isBuilt())
    {
        list->rebuild();
        return;
    }

    BuildOptions options;
    options.tabTexts = getTabTexts();
    options.list = std::make_unique<PresetImageListCategory> ("presetImageList", false);
    options.categoryVariant = true;
    buildPanel (std::move (options));
}

void PresetManagerCategory::tabChosen (int index, PresetSegmentController* row, juce::Component* tile)
{
    // Clicks from another row, such as the category row, are ignored: their index does not refer
    // to a sub-folder.
    if (owner == nullptr || row == nullptr || tile == nullptr || row != tabRow)
        return;

    centreTile (*row, *tile);
    selectTab (index);
    owner->presetsChanged();
}

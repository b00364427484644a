// The main component's layer categories as the preset browser sees them, and
// the start-up tips.

#include "DocumentFlowTestSupport.h"

#include "app/flows/LayerPanelFlow.h"
#include "layers/stack/LayerManager.h"
#include "online/SxInfoWizardController.h"

using namespace documenttest;

TEST (DocumentCategories, OneCategoryNamedAfterTheProductAndSelectionByIndexOrName)
{
    Component<LumetraAppComponent> c;
    startColourDocument (c, 100, 100);
    const int layers = c.getLayerManager()->getNumLayers();

    EXPECT_EQ (c.getCategoryNames(), juce::StringArray ("Lumetra"));
    EXPECT_EQ (c.getCategoryIcons().size(), 1);
    const auto types = c.getObjects().layerRows().listLayerPrototypes();
    ASSERT_FALSE (types.isEmpty());
    EXPECT_EQ (types[0], "Paper");

    // The current category again selects no effect; an unknown name and an
    // index past the end both end on an existing category.
    c.selectCategoryByIndex (0, 0, false);
    EXPECT_EQ (c.getLayerManager()->getNumLayers(), layers);
    c.selectCategoryByName ("no such category", 0, false);
    EXPECT_EQ (c.getObjects().effects().getCurrentIndex(), 0);
    c.getObjects().effects().addCategory ("Second", {});
    c.selectCategoryByIndex (7, 0, false);
    EXPECT_EQ (c.getObjects().effects().getCurrentIndex(), 1);
    EXPECT_EQ (c.getSettingsFile()->getIntValue ("LastCategory", -1), 1);
}

TEST (DocumentCategories, StartupTipsOpenEveryTimeTheyAreAskedFor)
{
    Component<LumetraAppComponent> c;
    c.setSize (1200, 900);

    auto countTours = [&c] {
        int n = 0;
        for (auto* child : c.getChildren())
            if (auto* tour = dynamic_cast<SxInfoWizardController*> (child))
            {
                ++n;
                EXPECT_EQ (tour->getNumPages(), 9);
            }
        return n;
    };

    c.showStartupTips();
    EXPECT_EQ (countTours(), 1);
    c.showStartupTips();
    EXPECT_EQ (countTours(), 2);
}

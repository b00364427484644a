// Every picture the program asks for while a user goes through it exists in
// the compiled-in content: the real main component with the program's
// picture lookup builds its window, opens a photo, adds every kind of layer
// and shows each one's panel and tools. A name the content lacks would be a
// blank button, so the test fails on it. It also checks that every tool of
// the strip shows a picture and a tooltip, and that the paper panel's
// background-style segments each show their icon.

#include "DocumentFlowTestSupport.h"
#include "tests/support/FindComponent.h"

#include "app/flows/LayerControlsFlow.h"
#include "app/window/MainWindowParts.h"
#include "app/window/MainWindowObjects.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/layers/LayerControls.h"
#include "resources/LumetraResources.h"
#include "widgets/SxTool.h"
#include "widgets/SxWidgetImages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// The program's lookup, recording every name it was asked for and the
// names it had no picture for.
struct RecordingContent
{
    RecordingContent()
    {
        lumetra::resources::initialise();
        SxWidgetImages::setLookup ([this] (const juce::String& name)
        {
            asked.insert (name);
            if (auto it = cache.find (name); it != cache.end())
                return it->second;
            juce::Image image;
            if (auto picture = getImageNamed (name))
                picture->toJuceImage (image);
            if (! image.isValid())
                missing.insert (name);
            cache[name] = image;
            return image;
        });
    }
    ~RecordingContent() { SxWidgetImages::setLookup ({}); }

    std::map<juce::String, juce::Image> cache;
    std::set<juce::String> asked, missing;
};

using lumetra::test::findByName;

juce::String joined (const std::set<juce::String>& names)
{
    juce::StringArray list;
    for (auto& n : names)
        list.add (n);
    return list.joinIntoString (", ");
}
} // namespace

TEST (PicturesTheProgramAsksFor, AllExistAndEveryToolAndStyleSegmentShowsOne)
{
    RecordingContent content;
    documenttest::Folder folder;
    RecordedAlerts alerts;
    documenttest::Component<LumetraAppComponent> c;
    c.buildUserInterface();
    c.setUpTooltips();
    c.setSize (1280, 900);
    c.openImage (documenttest::writePng (folder.file ("photo.png"), 200, 150), false);
    ASSERT_NE (c.getPreviewImage(), nullptr);

    // Every kind of layer, its panel and tools built as the user selects it.
    const auto prototypes = c.getCurrentCategoryPrototypes();
    ASSERT_GT (prototypes.size(), 0);
    for (int i = 0; i < prototypes.size(); ++i)
    {
        auto* layer = c.addLayerFromPrototypeIndex (i);
        ASSERT_NE (layer, nullptr) << i;
        SCOPED_TRACE (layer->getClassName().toStdString());
        auto* controls = c.getObjects().layerControls().getControls();
        ASSERT_NE (controls, nullptr);
        for (auto* tool : controls->getTools())
        {
            EXPECT_TRUE (tool->getNormalImage().isValid()) << tool->getName();
            EXPECT_TRUE (tool->getOverImage().isValid()) << tool->getName();
            EXPECT_TRUE (tool->getDownImage().isValid()) << tool->getName();
            EXPECT_TRUE (tool->getTooltip().isNotEmpty()) << tool->getName();
        }

        // The paper panel's background styles: an icon over every segment.
        int styleIcons = 0;
        if (auto* style = findByName (c, "imageStyleSegmentController"))
            for (auto* child : style->getChildren())
                if (auto* icon = dynamic_cast<juce::ImageComponent*> (child))
                    if (child->getName().startsWith ("imageStyleIcon"))
                    {
                        ++styleIcons;
                        EXPECT_TRUE (icon->getImage().isValid()) << child->getName();
                    }
        if (layer->getClassName() == "Ripify")
            EXPECT_EQ (styleIcons, 4);
    }

    EXPECT_GT (content.asked.size(), 50u);
    EXPECT_TRUE (content.missing.empty()) << "no picture for: " << joined (content.missing);
}

namespace
{
using documenttest::pumpFor;

// Waits for the render a change asks for (a new layer's starts a little
// later) to end.
void pumpUntilRendered (LumetraAppComponent& c)
{
    pumpFor (700);
    const auto end = juce::Time::getMillisecondCounter() + 60000u;
    while ((c.getObjects().previewRenderer().isRenderRunning() || c.isBusy()) && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

void writeSnapshot (juce::Component& c, const juce::String& name)
{
    const auto snapshot = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory()
                          .getParentDirectory()
                          .getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (snapshot, out));
}
} // namespace

// Pictures of the window with the paper panel and with the object panel,
// for looking at by eye.
TEST (PicturesTheProgramAsksFor, PicturesOfThePaperAndObjectPanels)
{
    RecordingContent content;
    documenttest::Folder folder;
    RecordedAlerts alerts;
    documenttest::Component<LumetraAppComponent> c;
    c.suppressPreviewRender = false;
    c.buildUserInterface();
    c.setUpTooltips();
    c.setSize (1400, 900);
    c.openImage (documenttest::writePng (folder.file ("photo.png"), 600, 400), false);
    ASSERT_NE (c.getPreviewImage(), nullptr);
    pumpUntilRendered (c);

    c.getObjects().window().panel.restoreAtStart();
    auto& parts = c.getObjects().windowParts();
    parts.panelAnimator.cancelAllAnimations (true);
    for (int id : { (int) timerPanelClosed, (int) timerPanelOpened })
        if (c.isTimerRunning (id))
            c.timerCallback (id);
    pumpFor (600);

    // A paper sheet with a colour background: the colour chip beside the
    // background styles.
    auto* paper = dynamic_cast<Ripify*> (c.addLayerFromPrototypeIndex (0));
    ASSERT_NE (paper, nullptr);
    paper->imageStyleMode = 1;
    ASSERT_NE (c.getObjects().layerControls().getControls(), nullptr);
    c.getObjects().layerControls().getControls()->updateControls();
    pumpUntilRendered (c);
    writeSnapshot (c, "first-hour-paper-panel.png");

    // The torn-path tool chosen: the strip shows its options.
    for (auto* tool : c.getObjects().layerControls().getControls()->getTools())
        if (tool->getName() == "ripTool")
            c.setActiveTool (tool);
    pumpFor (300);
    writeSnapshot (c, "first-hour-tool-strip.png");

    const auto prototypes = c.getCurrentCategoryPrototypes();
    for (int i = 0; i < prototypes.size(); ++i)
        if (prototypes[i]->getTypeName() == "Object")
        {
            c.addLayerFromPrototypeIndex (i);
            pumpUntilRendered (c);
            writeSnapshot (c, "first-hour-object-panel.png");
        }
}

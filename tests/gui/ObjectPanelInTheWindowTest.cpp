// The Object layer's panel in the real window: its list of objects is shown
// inside the adjust panel, one picture button per object of the pack, and a
// click on one changes the layer's object.

#include "DocumentFlowTestSupport.h"
#include "tests/support/FindComponent.h"

#include "app/window/MainWindowParts.h"
#include "app/window/MainWindowObjects.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/stack/LayerManager.h"
#include "resources/LumetraResources.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"

#include <gtest/gtest.h>

namespace
{
using lumetra::test::findByName;

// The part of the component that can be seen on the window: its bounds cut
// by every parent's.
juce::Rectangle<int> visibleArea (juce::Component& c, juce::Component& top)
{
    auto area = top.getLocalArea (&c, c.getLocalBounds());
    for (auto* p = c.getParentComponent(); p != nullptr && p != &top; p = p->getParentComponent())
        area = area.getIntersection (top.getLocalArea (p, p->getLocalBounds()));
    return area;
}

bool showing (juce::Component& c, juce::Component& top)
{
    for (auto* p = &c; p != nullptr && p != &top; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return true;
}

using documenttest::pumpFor;
} // namespace

TEST (ObjectPanelInTheWindow, ShowsEveryObjectAsAPictureAndAClickChoosesIt)
{
    lumetra::resources::initialise();
    documenttest::Folder folder;
    RecordedAlerts alerts;
    documenttest::Component<LumetraAppComponent> c;
    c.buildUserInterface();
    c.setSize (1400, 900);
    c.openImage (documenttest::writePng (folder.file ("photo.png"), 300, 200), false);
    ASSERT_NE (c.getPreviewImage(), nullptr);
    c.getObjects().window().panel.restoreAtStart();
    auto& parts = c.getObjects().windowParts();
    parts.panelAnimator.cancelAllAnimations (true);
    for (int id : { (int) timerPanelClosed, (int) timerPanelOpened })
        if (c.isTimerRunning (id))
            c.timerCallback (id);

    RipObjectLayer* object = nullptr;
    const auto prototypes = c.getCurrentCategoryPrototypes();
    for (int i = 0; i < prototypes.size() && object == nullptr; ++i)
        if (prototypes[i]->getTypeName() == "Object")
            object = dynamic_cast<RipObjectLayer*> (c.addLayerFromPrototypeIndex (i));
    ASSERT_NE (object, nullptr);
    pumpFor (500);

    auto* list = dynamic_cast<GenericImageList*> (findByName (c, "objectList"));
    ASSERT_NE (list, nullptr);
    ASSERT_NE (parts.adjustPanel, nullptr);
    const auto panelArea = c.getLocalArea (parts.adjustPanel, parts.adjustPanel->getLocalBounds());
    const auto listArea = visibleArea (*list, c);
    juce::String chain;
    for (auto* p = (juce::Component*) list; p != nullptr && p != &c; p = p->getParentComponent())
        chain << p->getName() << (p->isVisible() ? "" : "(hidden)") << " " << p->getBounds().toString() << " < ";
    EXPECT_TRUE (showing (*list, c)) << chain;
    // Most of the panel's free height below the sliders.
    EXPECT_GE (listArea.getWidth(), panelArea.getWidth() * 3 / 4) << listArea.toString() << " in " << panelArea.toString();
    EXPECT_GE (listArea.getHeight(), 150) << listArea.toString() << " in " << panelArea.toString();

    // One picture button per object of the pack, the first rows in sight.
    const auto& buttons = list->getItemButtons();
    ASSERT_EQ (buttons.size(), list->itemNames.size());
    ASSERT_GT (buttons.size(), 3);
    int seen = 0;
    for (auto* button : buttons)
    {
        EXPECT_TRUE (button->getNormalImage().isValid()) << button->getName();
        if (showing (*button, c) && ! visibleArea (*button, c).isEmpty())
            ++seen;
    }
    EXPECT_GE (seen, 3);

    // A click on another object chooses it.
    const int other = list->itemNames.indexOf (object->objectFileName) == 1 ? 2 : 1;
    buttons[other]->triggerClick();
    pumpFor (300);
    EXPECT_EQ (object->objectFileName, list->itemNames[other]);
}

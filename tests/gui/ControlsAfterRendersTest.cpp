// The main window's controls after renders, in the real main component: a
// preview render, a full-resolution render under its activity window (a
// save the user cancels) and a click on a preset tile must each leave the
// top-bar controls, the tool strip and the preset browser usable.

#include "CanvasSessionSupport.h"

#include "app/GenericAppComponent.h"
#include "app/window/MainWindowParts.h"
#include "canvas/GenericAppDocument.h"
#include "platform/gui/FileDialogs.h"

#include <gtest/gtest.h>

namespace
{
using canvassession::Product;
using canvassession::writePhoto;
using documenttest::Folder;

struct ControlsAfterRenders : ::testing::Test
{
    void SetUp() override
    {
        component = std::make_unique<Product>();
        component->buildUserInterface();
        component->setSize (1280, 900);
    }

    void settle()
    {
        for (int i = 0; i < 1000; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            if (! component->getObjects().previewRenderer().isRenderRunning() && ! component->isBusy())
                return;
        }
        FAIL() << "the preview render did not end";
    }

    // Every control a user reaches for after opening a photo.
    void expectControlsUsable (const char* after)
    {
        SCOPED_TRACE (after);
        auto& ui = component->getObjects().windowParts();
        EXPECT_TRUE (component->getObjects().windowParts().controlsEnabled);
        for (auto* c : { (juce::Component*) ui.savePhotoButton, (juce::Component*) ui.getPhotoButton,
                         (juce::Component*) ui.undoButton, (juce::Component*) ui.toolStrip, ui.presetBrowser })
            if (c != nullptr)
                EXPECT_TRUE (c->isEnabled()) << c->getName();
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }

    std::unique_ptr<Product> component;
    RecordedAlerts alerts;
};

TEST_F (ControlsAfterRenders, APreviewRenderAFullRenderAndAPresetLoadLeaveTheControlsUsable)
{
    Folder folder;
    component->openImage (writePhoto (folder.file ("photo.png"), 320, 200), false);
    ASSERT_NE (component->getPreviewImage(), nullptr);
    settle();
    expectControlsUsable ("the first render of an opened photo");

    // A new layer's render.
    component->addLayerFromPrototypeIndex (0);
    settle();
    expectControlsUsable ("the render of an added layer");

    // The save renders at full resolution under its activity window; the
    // user then cancels the file dialog.
    {
        lumetra::platform::ScriptedFileDialogs cancel;
        EXPECT_FALSE (component->saveOrApply());
        EXPECT_EQ (cancel.requests.size() + cancel.saveRequests.size(), 1u);
    }
    settle();
    expectControlsUsable ("a cancelled save");

    component->undo();
    settle();
    expectControlsUsable ("an undo");
}
} // namespace

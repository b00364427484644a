// Saving an unchanged document again from the program's window: a photo
// opened with Ctrl+O, then Ctrl+S to one PNG file and again to another, the
// file dialog answered each time; the two files hold the same pixels. With
// the "Background" sheet alone, then with a tape strip added from the layers
// panel's add menu.

#include "ProductOnTheDesktop.h"

#include "app/window/MainWindowParts.h"
#include "core/files/SxPictureFiles.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/stack/LayerManager.h"
#include "layers/tape/TapeEffect.h"
#include "panels/layerlist/LayerController.h"
#include "platform/gui/FileDialogs.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"

#include <gtest/gtest.h>

namespace
{
using Desk = canvassession::ProductOnTheDesktop;

using canvassession::pumpMessages;

juce::KeyPress ctrlKey (int code) { return juce::KeyPress (code, juce::ModifierKeys::commandModifier, 0); }

// Ctrl+S with the file dialog answered by `file`; the picture the program
// wrote there, decoded (null when it wrote none).
SxRef<SxImageRgbaBytes> saveWithCtrlS (Desk& desk, const juce::File& file)
{
    lumetra::platform::ScriptedFileDialogs dialogs { file };
    desk.press (ctrlKey ('s'));
    for (int i = 0; i < 300 && ! file.existsAsFile(); ++i)
        pumpMessages();
    desk.settle();
    SxOpenedPicture saved;
    if (! readPictureFile (file, saved))
        return {};
    return saved.picture;
}

int differingPixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            count += a.getRow (y)[x].toWord() != b.getRow (y)[x].toWord() ? 1 : 0;
    return count;
}
} // namespace

TEST (RepeatedSaves, TwoSavesOfAnUnchangedDocumentHaveTheSamePixels)
{
    documenttest::Folder folder;
    RecordedAlerts alerts;
    const auto photo = canvassession::writePhoto (folder.file ("photo.png"), 160, 120);
    Desk desk { Desk::Holder::programWindow };
    auto& c = desk.c;

    {
        lumetra::platform::ScriptedFileDialogs dialogs { photo };
        desk.press (ctrlKey ('o'));
        for (int i = 0; i < 300 && c.getObjects().session().getNewDocuments().isWizardShowing(); ++i)
            pumpMessages();
    }
    desk.settle();
    ASSERT_EQ (c.getLayerManager()->getNumLayers(), 2) << "the photo did not open";

    auto savesAgree = [&] (const juce::String& label)
    {
        SCOPED_TRACE (label);
        const auto first = saveWithCtrlS (desk, folder.file (label + " first.png"));
        const auto second = saveWithCtrlS (desk, folder.file (label + " second.png"));
        ASSERT_NE (first, nullptr) << alerts.shown.joinIntoString ("; ");
        ASSERT_NE (second, nullptr) << alerts.shown.joinIntoString ("; ");
        ASSERT_EQ (first->width, 160);
        ASSERT_EQ (first->height, 120);
        ASSERT_EQ (second->width, first->width);
        ASSERT_EQ (second->height, first->height);
        EXPECT_EQ (differingPixels (*first, *second), 0) << "pixels differ between the two saves";
    };

    savesAgree ("background");

    // A tape strip from the add menu, once its first render is over.
    auto* panel = c.getObjects().layerController();
    ASSERT_NE (panel, nullptr);
    auto* add = panel->getButton ("addLayerButton");
    ASSERT_NE (add, nullptr);
    desk.click (*add);
    auto* menu = panel->getOpenPopover();
    ASSERT_NE (menu, nullptr) << "the add menu did not open";
    desk.click (*menu->getEntryButton (3));
    for (int i = 0; i < 200 && c.getFlowTimers().isTimerRunning (timerFirstLayerRender); ++i)
        pumpMessages();
    desk.settle();
    ASSERT_NE (dynamic_cast<TapeEffect*> (c.getLayerManager()->getLayers().back()), nullptr) << "no tape strip";

    savesAgree ("tape");
    lumetra::test::keepShot (desk.top(), "repeated-saves-tape");
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("; ");
}

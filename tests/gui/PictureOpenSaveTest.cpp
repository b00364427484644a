// Opening photos and saving pictures from the window: the product's
// "Background" document, dropped pictures, the base class's open road that
// keeps the document when a file cannot be read, and saves through the
// dialog seam with failures reported through the alert seam.

#include "tests/gui/TestSettings.h"
#include "tests/support/TestSupport.h"
#include "app/program/LumetraAppComponent.h"
#include "app/preview/RenderThread.h"
#include "app/window/UserAlerts.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxRenderMemory.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "platform/gui/FileDialogs.h"
#include "tests/support/DamagedPictures.h"
#include "tests/support/RecordedAlerts.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
template <class Base>
class WithTempSettings : public Base
{
public:
    ~WithTempSettings() override { settingsFileOnDisk.deleteFile(); }
    juce::File settingsFileOnDisk { lumetra::test::temporaryHomeFile (".plist") };

protected:
    juce::PropertiesFile* createSettings() override
    {
        return lumetra::test::testSettingsAt (settingsFileOnDisk);
    }
};

struct Folder
{
    Folder() { root.createDirectory(); }
    ~Folder() { root.deleteRecursively(); }
    juce::File root { juce::File::createTempFile ("lumetra-open") };
    juce::File file (const juce::String& name) const { return root.getChildFile (name); }
};

juce::File writePng (const juce::File& file, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::FileOutputStream out (file);
    SxPngImageFormat().writeImageToStream (image, out);
    return file;
}

TEST (PictureOpenSave, APhotoStartsADocumentDrawnByTheBackgroundPaperLayer)
{
    Folder folder;
    WithTempSettings<LumetraAppComponent> component;
    component.initialise();
    // The window as the program builds it: its layers panel takes the rows.
    component.buildUserInterface();

    ASSERT_EQ (component.getObjects().effects().getCategories().size(), 1u);
    EXPECT_EQ (component.getCategoryNames(), juce::StringArray ("Lumetra"));
    // The five layer types in the add menu's order.
    juce::StringArray classes;
    for (auto* prototype : component.getObjects().effects().getCategories()[0].categoryPrototypes)
        classes.add (prototype->getClassName());
    EXPECT_EQ (classes, juce::StringArray ({ "Ripify", "RipTextLayer", "RipShapeLayer", "TapeEffect", "RipObjectLayer" }));

    component.openImage (writePng (folder.file ("wide.png"), 500, 300), false);

    auto& stack = *component.getLayerManager();
    ASSERT_EQ (stack.getNumLayers(), 2);
    auto* base = dynamic_cast<StaticImageLayer*> (stack.getLayer (0));
    ASSERT_NE (base, nullptr);
    ASSERT_NE (component.getPreviewImage(), nullptr);
    EXPECT_EQ (component.getPreviewImage()->width, 1101);
    EXPECT_EQ (component.getPreviewImage()->height, 660);

    // The base picture is transparent; the photo is the background.
    auto* original = component.getObjects().session().getDocument().getBaseImage().get();
    ASSERT_NE (original, nullptr);
    EXPECT_EQ (original->width, 500);
    EXPECT_EQ (original->data[0].a, 0);
    ASSERT_NE (component.getBackgroundImage(), nullptr);
    EXPECT_EQ (component.getBackgroundImage()->width, 500);
    EXPECT_EQ (component.getOriginalImage(), component.getBackgroundImage());

    auto* paper = dynamic_cast<Ripify*> (stack.getLayer (1));
    ASSERT_NE (paper, nullptr);
    EXPECT_EQ (paper->name, "Background");
    EXPECT_EQ (paper->imageStyleMode, 3);
    EXPECT_EQ (paper->ripStyleMode, 3);
    EXPECT_FLOAT_EQ (paper->getRipItem().scale.x, 1101.0f);
    EXPECT_FLOAT_EQ (paper->getRipItem().center.y, 330.0f);
    EXPECT_EQ (component.getSettingsFile()->getValue ("ImagePath"), folder.file ("wide.png").getFullPathName());

    // Dropped pictures join the document as paper layers.
    component.filesDropped ({ writePng (folder.file ("a.png"), 40, 40).getFullPathName(),
                              writePng (folder.file ("b.png"), 40, 40).getFullPathName() },
                            0, 0);
    ASSERT_EQ (stack.getNumLayers(), 4);
    juce::StringArray names;
    for (int i = 2; i < 4; ++i)
        names.add (stack.getLayer (i)->name);
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "a", "b" }));

    EXPECT_FALSE (component.isInterestedInFileDrag ({ "/tmp/notes.txt" }));
    EXPECT_TRUE (component.isInterestedInFileDrag ({ "/tmp/notes.txt", "/tmp/Photo.JPG" }));
}

TEST (PictureOpenSave, APhotoThatCannotBeReadLeavesTheDocumentAsItWas)
{
    Folder folder;
    RecordedAlerts alerts;
    WithTempSettings<GenericAppComponentLayers> component;
    component.initialise();

    component.openImage (writePng (folder.file ("first.png"), 64, 32), false);
    auto* preview = component.getPreviewImage();
    ASSERT_NE (preview, nullptr);
    EXPECT_EQ (preview->width, 1025);

    // Unreadable, or a document its render could not finish in the memory
    // free: the user is told why, and the document stays as it was.
    struct Restore
    {
        ~Restore() { setAvailableMemoryForTesting (-1); }
    } restore;
    folder.file ("broken.png").replaceWithText ("no picture here");
    const struct
    {
        juce::File file;
        juce::int64 availableMemory;
        const char* reason;
    } cases[] = {
        { folder.file ("broken.png"), -1, "not a picture this program can open" },
        { writePng (folder.file ("large.png"), 300, 200), fullRenderMemoryNeeded (300, 200) - 1,
          "too large to render in the memory available" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        alerts.shown.clear();
        setAvailableMemoryForTesting (c.availableMemory);
        component.openImage (c.file, false);
        setAvailableMemoryForTesting (-1);
        EXPECT_EQ (component.getPreviewImage(), preview);
        EXPECT_EQ (component.getObjects().session().getPictureFile(), folder.file ("first.png"));
        auto* base = dynamic_cast<StaticImageLayer*> (component.getLayerManager()->getLayer (0));
        ASSERT_NE (base, nullptr);
        EXPECT_EQ (base->getPhoto(), preview);
        ASSERT_EQ (alerts.shown.size(), 1);
        EXPECT_TRUE (alerts.shown[0].startsWith ("Photo Not Opened: Cannot ")) << alerts.shown[0];
        EXPECT_TRUE (alerts.shown[0].contains (c.reason)) << alerts.shown[0];
        EXPECT_TRUE (alerts.shown[0].endsWith ("Nothing was changed.")) << alerts.shown[0];
    }
}

TEST (PictureOpenSave, ADamagedPictureIsRefusedAndOneReadWholeOpensWithoutANotice)
{
    Folder folder;
    RecordedAlerts alerts;
    WithTempSettings<GenericAppComponentLayers> component;
    component.initialise();

    component.openImage (writePng (folder.file ("sound.png"), 64, 32), false);
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("|");

    // Pixels the decoder would guess: refused, with the reason, and the
    // document stays.
    for (const auto& damaged : lumetra::test::makeDamagedPictures())
    {
        SCOPED_TRACE (damaged.name);
        alerts.shown.clear();
        const auto file = folder.file (damaged.name);
        ASSERT_TRUE (file.replaceWithData (damaged.bytes.getData(), damaged.bytes.getSize()));
        component.openImage (file, false);
        EXPECT_EQ (component.getObjects().session().getPictureFile(), folder.file ("sound.png"));
        ASSERT_EQ (alerts.shown.size(), 1);
        EXPECT_TRUE (alerts.shown[0].startsWith ("Photo Not Opened: Cannot read ")) << alerts.shown[0];
        EXPECT_TRUE (alerts.shown[0].contains ("damaged data: ")) << alerts.shown[0];
        EXPECT_TRUE (alerts.shown[0].contains (damaged.reasonWord)) << alerts.shown[0];
    }

    // Every pixel read, whatever the decoder said: opened, nothing told.
    for (const auto& warned : lumetra::test::makeWarnedPictures())
    {
        SCOPED_TRACE (warned.name);
        alerts.shown.clear();
        const auto file = folder.file (warned.name);
        ASSERT_TRUE (file.replaceWithData (warned.bytes.getData(), warned.bytes.getSize()));
        component.openImage (file, false);
        EXPECT_EQ (component.getObjects().session().getPictureFile(), file);
        EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("|");
    }
}

// A preview render in flight reads the photo layer's picture: opening
// another photo ends it before that picture goes (the picture the render
// sees when it is told to stop is still the one it started with).
TEST (PictureOpenSave, AnotherPhotoEndsThePreviewRenderBeforeItsPictureGoes)
{
    Folder folder;
    RecordedAlerts alerts;
    WithTempSettings<GenericAppComponentLayers> component;
    component.initialise();
    component.openImage (writePng (folder.file ("first.png"), 90, 60), false);
    auto* photoLayer = dynamic_cast<StaticImageLayer*> (component.getLayerManager()->getLayer (0));
    ASSERT_NE (photoLayer, nullptr);

    // A request while a render runs is dropped: the opening's own render
    // ends first.
    const auto settle = [&]
    {
        for (int i = 0; i < 2000 && component.getObjects().previewRenderer().isRenderRunning(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    };
    settle();
    ASSERT_FALSE (component.getObjects().previewRenderer().isRenderRunning());

    // Only the next render is held; the ones the opening starts run freely.
    std::atomic<bool> armed { true }, held { false };
    std::atomic<const SxImageRgbaBytes*> seenAtStop { nullptr };
    struct Hook
    {
        ~Hook() { RenderThread::beforeComposeForTests = nullptr; }
    } hook;
    RenderThread::beforeComposeForTests = [&] (RenderThread& thread)
    {
        if (! armed.exchange (false))
            return;
        held = true;
        while (! thread.threadShouldExit())
            thread.wait (1);
        // The message thread waits for this thread: the stack holds still.
        if (auto* layer = dynamic_cast<StaticImageLayer*> (component.getLayerManager()->getLayer (0)))
            seenAtStop = layer->getPhoto();
    };
    component.requestRender();
    for (int i = 0; i < 2000 && ! held; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_TRUE (held.load());
    const auto* before = photoLayer->getPhoto();
    ASSERT_NE (before, nullptr);

    component.openImage (writePng (folder.file ("second.png"), 70, 50), false);
    RenderThread::beforeComposeForTests = nullptr;

    EXPECT_EQ (seenAtStop.load(), before);
    EXPECT_EQ (component.getObjects().session().getPictureFile(), folder.file ("second.png"));
    settle();
}

TEST (PictureOpenSave, SavingWritesWhereTheDialogSaysAndReportsAFailedWrite)
{
    Folder folder;
    RecordedAlerts alerts;
    WithTempSettings<LumetraAppComponent> component;
    component.initialise();
    component.openImage (writePng (folder.file ("photo.png"), 120, 80), false);

    {
        lumetra::platform::ScriptedFileDialogs dialogs { folder.file ("saved") };
        EXPECT_TRUE (component.saveOrApply());
        ASSERT_EQ (dialogs.saveRequests.size(), 1u);
        EXPECT_EQ (dialogs.saveRequests[0].title, "Save Image Location");
    }
    // No extension: the one of the remembered photo.
    const auto image = SxImageFormats::loadFrom (folder.file ("saved.png"));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 120);
    EXPECT_EQ (image.getHeight(), 80);
    EXPECT_TRUE (alerts.shown.isEmpty());

    {
        lumetra::platform::ScriptedFileDialogs dialogs { folder.file ("missing/out.jpg") };
        EXPECT_FALSE (component.saveOrApply());
    }
    EXPECT_EQ (alerts.shown.size(), 1);
    EXPECT_FALSE (folder.file ("missing").exists());

    {
        // Cancelled: nothing written, nothing reported.
        lumetra::platform::ScriptedFileDialogs dialogs;
        EXPECT_FALSE (component.saveOrApply());
    }
    EXPECT_EQ (alerts.shown.size(), 1);
}
} // namespace

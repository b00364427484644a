// Projects opened with File > Open Project and saved with File > Save Project
// in the real main component on the desktop, the file dialogs answered
// through the document dialogs' seam: a paper layer's stored crease keeps
// its line save after save; a project holding a layer or a sub-layer of a
// kind this version does not know leaves the window's controls on once its
// notice is answered, and gives those layers' stored blocks back byte for
// byte, as does a layer preset clicked in the preset browser when the
// project is saved and when the layer is saved as a preset again. A
// document made from a photo is the same after its project is reopened:
// the file keeps every value and Save Photo the same picture.

#include "ProductOnTheDesktop.h"

#include "app/documents/DocumentDialogs.h"
#include "app/documents/PresetFile.h"
#include "app/documents/ProjectFile.h"
#include "app/window/MainWindowObjects.h"
#include "app/window/MainWindowParts.h"
#include "app/window/PresetSaving.h"
#include "core/geometry/SxSegment.h"
#include "platform/gui/FileDialogs.h"
#include "layers/paper/CreaseSubLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerStorage.h"
#include "panels/layerlist/LayerController.h"
#include "panels/presets/PresetImageList.h"
#include "panels/presets/PresetManager.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxNamingDialog.h"
#include "rendering/paper/SxCrease.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
using canvassession::Product;
using Entries = std::vector<std::pair<juce::String, juce::String>>; // class name, stored block

// The program's own form of a set's block.
juce::String blockOf (const SxPropertySet& settings)
{
    SxPropertySet holder;
    settings.storeAsXmlValue (holder, "block");
    return holder.getValue ("block");
}

juce::String paperBlock()
{
    SxPropertySet paper;
    setPropertyString (paper, "layerName", "Sheet");
    setPropertyInt (paper, "imageStyleMode", 1);
    setColourKeys (paper, "backgroundColor", SxPixel (255, 200, 30, 40));
    return blockOf (paper);
}

// A crease with one line from (10, 20) to (900, 950) of the 1000 x 1000
// reference the lines are stored in.
juce::String creaseBlock()
{
    SxPropertySet crease;
    setPropertyString (crease, "layerName", "Crease 1");
    setPropertyFloat (crease, "perspective", 0.5f);
    setPropertyFloat (crease, "seed", 0.37f);
    setPropertyString (crease, "paperTextureFileName", "limestone_t");
    setPropertyFloat (crease, "paperTextureStrength", 0.3f);
    setPropertyInt (crease, "manualSegments.size", 1);
    SxSegment ({ 10.0f, 20.0f }, { 900.0f, 950.0f }).saveToPropertySet (crease, "segment0");
    setPropertyInt (crease, "manualSegmentData.size", 1);
    SxCreaseData().saveToPropertySet (crease, "segmentData0");
    return blockOf (crease);
}

// Blocks of kinds this version does not know, in forms that files of other
// programs hold: raw UTF-8 text, a line break after the declaration, no
// count keys, and a picture whose keys come last (as a paper layer writes
// its picture).
const juce::String words = juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9f\x98\x80");
const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

juce::String unknownSubLayerBlock()
{
    return declaration + "<plist><dict><key>layerName</key><string>Fold " + words
           + "</string><key>foldAngle</key><string>37.5</string><key>note</key><string>a &amp; b &lt;c&gt;</string>"
             "</dict></plist>";
}

juce::String unknownLayerBlock()
{
    SxPropertySet picture;
    SxImageRgbaBytes (2, 1).saveToPropertySet (picture, "propertyImage0", false);
    return declaration + "<plist><dict><key>layerName</key><string>Glitter " + words
           + "</string><key>sparkle</key><string>0.75</string><key>propertyImageCount</key><string>1</string>"
             "<key>propertyImage0_data</key><string>"
           + picture.getValue ("propertyImage0_data")
           + "</string><key>propertyPath0</key><string>sparkleMap</string>"
             "<key>propertyAlphaImageCount</key><string>0</string></dict></plist>";
}

// A project of a paper layer holding these sub-layers, then these layers,
// with a 64 x 48 photo: "VER2" and the stream form.
juce::File writeProject (const juce::File& file, const Entries& subLayers, const Entries& layers = {})
{
    SxPropertySet set;
    setPropertyInt (set, "LayerCount", 1 + (int) layers.size());
    setPropertyInt (set, "SelectedLayer", 1);
    setPropertyString (set, "ClassName1", "Ripify");
    setPropertyString (set, "EffectDictionary1", paperBlock());
    setPropertyInt (set, "SubLayerCount1", (int) subLayers.size());
    for (size_t j = 0; j < subLayers.size(); ++j)
    {
        const auto suffix = "1Sub" + juce::String ((int) j);
        setPropertyString (set, "SubLayerClassName" + suffix, subLayers[j].first);
        setPropertyString (set, "SubLayerEffectDictionary" + suffix, subLayers[j].second);
    }
    for (size_t i = 0; i < layers.size(); ++i)
    {
        const juce::String n ((int) i + 2);
        setPropertyString (set, "ClassName" + n, layers[i].first);
        setPropertyString (set, "EffectDictionary" + n, layers[i].second);
        setPropertyInt (set, "SubLayerCount" + n, 0);
    }

    SxImageRgbaBytes photo (64, 48);
    for (int p = 0; p < photo.width * photo.height; ++p)
        photo.data[p] = SxPixel (255, (uint8_t) (p % 64 * 4), (uint8_t) (p / 64 * 5), 90);
    photo.saveToPropertySet (set, "ORIG_IMAGE", false);
    set.setValue ("doc_WidthDPI", 72.0);
    set.setValue ("doc_HeightDPI", 72.0);

    file.deleteFile();
    juce::FileOutputStream out (file);
    lumetra::app::writeProjectData (set, out);
    return file;
}

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes.isEmpty() ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

// Whether the file holds the pair exactly as these bytes: the key, a 0 byte,
// the value as UTF-8, a 0 byte.
bool holdsPair (const juce::File& file, const juce::String& key, const juce::String& value)
{
    const std::string pair = key.toStdString() + '\0' + value.toStdString() + '\0';
    return bytesOf (file).find (pair) != std::string::npos;
}

SxSegment storedLine (const juce::File& project)
{
    lumetra::app::ProjectContents saved;
    EXPECT_EQ (lumetra::app::readProjectFile (project, saved), lumetra::app::DocumentFileStatus::ok);
    auto crease = createPropertySetFromXmlValue (saved.set, "SubLayerEffectDictionary1Sub0");
    SxSegment line;
    line.loadFromPropertySet (crease, "segment0");
    return line;
}

// Where two saved pictures differ: empty when they are the same, else their
// sizes or the number of differing pixels and the first of them. A few
// steps in a channel are the same picture: the stored numbers keep six
// digits, so the sheet's random settings (its curl, its surface) read back
// within a millionth, which moves a pixel here and there by a step or two.
juce::String pictureDifference (const juce::File& a, const juce::File& b)
{
    const auto first = juce::ImageFileFormat::loadFrom (a), second = juce::ImageFileFormat::loadFrom (b);
    if (! first.isValid() || ! second.isValid() || first.getBounds() != second.getBounds())
        return "sizes " + first.getBounds().toString() + " and " + second.getBounds().toString();
    const auto apart = [] (juce::Colour p, juce::Colour q)
    {
        return std::abs (p.getAlpha() - q.getAlpha()) > 3 || std::abs (p.getRed() - q.getRed()) > 3
               || std::abs (p.getGreen() - q.getGreen()) > 3 || std::abs (p.getBlue() - q.getBlue()) > 3;
    };
    int count = 0;
    juce::String firstOne;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (apart (first.getPixelAt (x, y), second.getPixelAt (x, y)) && count++ == 0)
                firstOne = "(" + juce::String (x) + ", " + juce::String (y) + "): " + first.getPixelAt (x, y).toDisplayString (true)
                           + " and " + second.getPixelAt (x, y).toDisplayString (true);
    return count == 0 ? juce::String() : juce::String (count) + " pixels differ, the first at " + firstOne;
}

struct ProjectsInTheWindow : ::testing::Test
{
    // A message box that a failed step left up goes with the test.
    void TearDown() override { lumetra::test::exitModalComponents(); }

    bool offered (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        c.getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    void menu (juce::CommandID id)
    {
        ASSERT_TRUE (offered (id)) << id;
        c.perform (juce::ApplicationCommandTarget::InvocationInfo (id));
        desk.settle();
    }

    // File > Open Project, its dialog answered with the file.
    void openProject (const juce::File& file)
    {
        lumetra::app::ScriptedDocumentDialogs dialogs;
        dialogs.openFiles = { file };
        menu (commandOpenProject);
        EXPECT_EQ (dialogs.openRequests.size(), 1u);
    }

    // File > Save Project: a document from a project is saved in place,
    // without a dialog.
    void saveProject()
    {
        lumetra::app::ScriptedDocumentDialogs dialogs;
        menu (commandSaveProject);
        EXPECT_TRUE (dialogs.saveRequests.empty());
    }

    // File > Save Photo, its dialog answered with the file.
    void savePhoto (const juce::File& file)
    {
        lumetra::platform::ScriptedFileDialogs dialogs { file };
        menu (commandSaveOrApply);
        EXPECT_EQ (dialogs.saveRequests.size(), 1u);
        EXPECT_TRUE (file.existsAsFile());
    }

    documenttest::Folder folder;
    canvassession::ProductOnTheDesktop desk;
    Product& c = desk.c;
};
} // namespace

TEST_F (ProjectsInTheWindow, ACreaseKeepsItsStoredLineSaveAfterSave)
{
    RecordedAlerts alerts;
    const auto project = writeProject (folder.file ("crease.qrp"), { { "CreaseSubLayer", creaseBlock() } });
    std::string secondSave;

    for (int save = 1; save <= 3; ++save)
    {
        SCOPED_TRACE ("save " + juce::String (save));
        openProject (project);
        ASSERT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
        auto* preview = c.getPreviewImage();
        ASSERT_NE (preview, nullptr);
        auto& stack = *c.getLayerManager();
        ASSERT_EQ (stack.getNumLayers(), 2);
        ASSERT_EQ (stack.getLayer (1)->getNumSubLayers(), 1);
        auto* crease = dynamic_cast<CreaseSubLayer*> (stack.getLayer (1)->getSubLayers()[0]);
        ASSERT_NE (crease, nullptr);
        ASSERT_EQ (crease->getSegments().size(), 1u);

        // On the preview the line lies where the reference puts it.
        const float w = (float) preview->width / 1000.0f, h = (float) preview->height / 1000.0f;
        const auto& line = crease->getSegments()[0];
        EXPECT_NEAR (line.mPt1.x, 10.0f * w, 1e-3f);
        EXPECT_NEAR (line.mPt1.y, 20.0f * h, 1e-3f);
        EXPECT_NEAR (line.mPt2.x, 900.0f * w, 1e-2f);
        EXPECT_NEAR (line.mPt2.y, 950.0f * h, 1e-2f);

        saveProject();
        const auto stored = storedLine (project);
        EXPECT_NEAR (stored.mPt1.x, 10.0f, 1e-3f);
        EXPECT_NEAR (stored.mPt1.y, 20.0f, 1e-3f);
        EXPECT_NEAR (stored.mPt2.x, 900.0f, 1e-2f);
        EXPECT_NEAR (stored.mPt2.y, 950.0f, 1e-2f);

        if (save == 2)
        {
            secondSave = bytesOf (project);
        }
        else if (save > 2)
        {
            EXPECT_TRUE (bytesOf (project) == secondSave) << "the file changed at save " << save;
        }
    }
}

// The notice is the program's own message box (no alert handler installed),
// answered with a click on its button.
TEST_F (ProjectsInTheWindow, TheControlsAreOnOnceTheNoticeOfALayerOfAnUnknownKindIsAnswered)
{
    struct Case
    {
        const char* what;
        Entries subLayers, layers;
        bool notice;
    };
    const Case cases[] = {
        { "known kinds only", { { "CreaseSubLayer", creaseBlock() } }, {}, false },
        { "an unknown sub-layer", { { "CreaseSubLayer", creaseBlock() }, { "FoldSubLayerX", unknownSubLayerBlock() } }, {}, true },
        { "an unknown layer", {}, { { "FutureLayerX", unknownLayerBlock() } }, true },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        openProject (writeProject (folder.file (juce::String (k.what) + ".qrp"), k.subLayers, k.layers));
        EXPECT_EQ (desk.answerMessageBox(), k.notice ? "Layer Not Shown" : "");
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

        auto& ui = c.getObjects().windowParts();
        EXPECT_TRUE (ui.controlsEnabled);
        ASSERT_NE (ui.toolStrip, nullptr);
        EXPECT_TRUE (ui.toolStrip->isEnabled());
        ASSERT_NE (c.getObjects().presetManager(), nullptr);
        EXPECT_TRUE (c.getObjects().presetManager()->isPanelEnabled());
        for (auto id : { commandGetPhoto, commandSaveOrApply, commandSaveProject, commandSavePreset })
            EXPECT_TRUE (offered (id)) << "command " << id << " is greyed";
    }
}

TEST_F (ProjectsInTheWindow, BlocksOfUnknownKindsAreWrittenBackByteForByte)
{
    RecordedAlerts alerts;
    const auto project = writeProject (folder.file ("unknown.qrp"),
                                       { { "FoldSubLayerX", unknownSubLayerBlock() } },
                                       { { "FutureLayerX", unknownLayerBlock() } });

    for (int save = 1; save <= 2; ++save)
    {
        SCOPED_TRACE ("save " + juce::String (save));
        openProject (project);
        ASSERT_EQ (alerts.titles, juce::StringArray ("Layer Not Shown"));
        alerts.titles.clear();
        saveProject();
        EXPECT_TRUE (holdsPair (project, "SubLayerEffectDictionary1Sub0", unknownSubLayerBlock()));
        EXPECT_TRUE (holdsPair (project, "EffectDictionary2", unknownLayerBlock()));
    }
}

// Photos whose preview (fitted into the preview box in whole pixels) is not
// exactly their aspect: the "Background" sheet spans the preview.
TEST_F (ProjectsInTheWindow, ADocumentFromAPhotoIsTheSameAfterItsProjectIsReopened)
{
    RecordedAlerts alerts;
    const juce::Point<int> sizes[] = { { 640, 480 }, { 64, 48 } };
    for (auto size : sizes)
    {
        const auto name = juce::String (size.x) + "x" + juce::String (size.y);
        SCOPED_TRACE (name);

        // The document before was saved: New Project clears it at once.
        menu (commandNewProject);
        {
            lumetra::platform::ScriptedFileDialogs dialogs { canvassession::writePhoto (folder.file (name + ".png"), size.x, size.y) };
            menu (commandGetPhoto);
        }
        ASSERT_NE (c.getPreviewImage(), nullptr);
        ASSERT_EQ (c.getLayerManager()->getNumLayers(), 2);

        const auto project = folder.file (name + ".qrp");
        {
            lumetra::app::ScriptedDocumentDialogs dialogs;
            dialogs.saveFiles = { project };
            menu (commandSaveProject);
            EXPECT_EQ (dialogs.saveRequests.size(), 1u);
        }
        const auto firstSave = bytesOf (project);
        ASSERT_FALSE (firstSave.empty());
        savePhoto (folder.file (name + " before.png"));

        openProject (project);
        saveProject();
        savePhoto (folder.file (name + " after.png"));

        EXPECT_TRUE (bytesOf (project) == firstSave) << "the reopened project stores other values";
        EXPECT_EQ (pictureDifference (folder.file (name + " before.png"), folder.file (name + " after.png")), "")
            << "the reopened project gives another picture";
        EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
    }
}

namespace
{
// The preset folder, while it lives, holding only "Future.prel": a layer
// preset ("VER3", its settings then its thumbnail) of these layers. Made
// before the window starts, as a user's presets are there when it does.
struct FolderWithALayerPreset
{
    explicit FolderWithALayerPreset (const Entries& layers)
    {
        folder.deleteRecursively();
        EXPECT_TRUE (folder.createDirectory());
        SxPropertySet set;
        setPropertyInt (set, "LayerCount", (int) layers.size());
        for (size_t i = 0; i < layers.size(); ++i)
        {
            const juce::String n ((int) i);
            setPropertyString (set, "ClassName" + n, layers[i].first);
            setPropertyString (set, "EffectDictionary" + n, layers[i].second);
            setPropertyInt (set, "SubLayerCount" + n, 0);
        }
        juce::MemoryBlock bytes;
        EXPECT_TRUE (lumetra::app::createPresetFileData (set, SxImageRgbaBytes (32, 32), bytes));
        EXPECT_TRUE (preset.replaceWithData (bytes.getData(), bytes.getSize()));
    }
    ~FolderWithALayerPreset() { folder.deleteRecursively(); }

    juce::File folder { lumetra::app::getPresetFolder() };
    juce::File preset { folder.getChildFile ("Future.prel") };
};

// The preset is written before the window starts (a base made first).
struct WithAFutureLayerPreset
{
    FolderWithALayerPreset presets { { { "FutureLayerX", unknownLayerBlock() } } };
};

struct LayerPresetInTheWindow : WithAFutureLayerPreset, ProjectsInTheWindow
{
};

// Until `done` holds, at most about ten seconds.
template <typename Condition>
bool pumpUntil (Condition done)
{
    for (int i = 0; i < 1000 && ! done(); ++i)
        canvassession::pumpMessages();
    return done();
}
} // namespace

TEST_F (LayerPresetInTheWindow, AnUnknownLayerFromALayerPresetIsWrittenBackByteForByte)
{
    // The preset's tile clicked in the browser over a project adds the
    // layer; File > Save Project, and the layers panel's "Save Layer
    // Preset" with a name typed into its dialog, write its block as the
    // preset held it.
    RecordedAlerts alerts;
    c.getObjects().window().panel.restoreAtStart();
    desk.settle();
    const auto project = writeProject (folder.file ("base.qrp"), {});
    openProject (project);
    auto& stack = *c.getLayerManager();
    ASSERT_EQ (stack.getNumLayers(), 2);

    auto* list = dynamic_cast<PresetManager&> (*c.getObjects().windowParts().presetBrowser).getList();
    ASSERT_NE (list, nullptr);
    const int index = list->getPresetFiles().indexOf (presets.preset);
    ASSERT_GE (index, 0);
    auto* tile = list->getTileButtons()[(size_t) index];
    desk.clickAt (c.getLocalPoint (tile, tile->getLocalBounds().getCentre()));
    ASSERT_TRUE (pumpUntil ([&stack] { return stack.getNumLayers() == 3; }));
    desk.settle();
    EXPECT_EQ (alerts.titles, juce::StringArray ("Layer Not Shown"));

    saveProject();
    EXPECT_TRUE (holdsPair (project, "EffectDictionary2", unknownLayerBlock()));

    // The added layer is the selected one: the panel's menu saves it.
    auto* layers = c.getObjects().layerController();
    ASSERT_NE (layers, nullptr);
    auto* duplicate = canvassession::findNamed (*layers, "duplicateLayerButton");
    ASSERT_NE (duplicate, nullptr);
    desk.click (*duplicate);
    auto* menu = layers->getOpenPopover();
    ASSERT_NE (menu, nullptr);
    auto* entry = menu->getEntryButton (2);
    ASSERT_NE (entry, nullptr);
    ASSERT_TRUE (pumpUntil ([entry] { return entry->isShowing(); }));
    desk.click (*entry);
    auto& saving = c.getObjects().presetSaving();
    ASSERT_TRUE (pumpUntil ([&saving] { return saving.getNamingDialog() != nullptr; }));
    // Typed once the dialog has slid into place (it takes no keys before).
    auto* dialog = saving.getNamingDialog();
    auto* box = dialog->getNameBox();
    ASSERT_TRUE (pumpUntil ([dialog] { return ! dialog->getAnimator().isAnimating (dialog); }));
    // A click in the name box, as a user makes sure the typing goes there.
    if (! box->hasKeyboardFocus (true))
        desk.click (*box);
    ASSERT_TRUE (pumpUntil ([box] { return box->hasKeyboardFocus (true); }));
    for (auto letter : juce::String ("Again"))
        desk.press (juce::KeyPress ((int) letter, 0, letter));
    desk.press (juce::KeyPress (juce::KeyPress::returnKey));
    const auto saved = presets.folder.getChildFile ("Again.prel");
    ASSERT_TRUE (pumpUntil ([&saved] { return saved.existsAsFile(); }));
    desk.settle();
    EXPECT_TRUE (holdsPair (saved, "EffectDictionary0", unknownLayerBlock()));
}

/*
 * Exercises the controls of an object layer from building to dropping them, checking what reaches
 * the layer, the document's change count and the layer's add-ons. The fixture loads a layer from
 * properties, puts it on the stack and has the registry build its controls. Values travel both
 * ways: updateControls copies the layer's values into the sliders, while slider moves and list
 * picks write to the layer and count as changes. The list and sliders exist only between
 * createControls and destroyControls, so each test builds them before using them.
 */
#include "layers/addons/AddonCallback.h"
#include "layers/object/RipObjectLayer.h"
#include "panels/object/ObjectControls.h"
#include "platform/gui/FileDialogs.h"
#include "tests/support/LayerStackSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/panels/ShapeControlsSupport.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxSlider.h"

#include <gtest/gtest.h>

using namespace shapecontrolstest;

namespace
{
// A document with one object layer ("Ribbon Natural") and its controls.
struct ObjectFixture
{
    ObjectFixture()
    {
        // The preview has to be set first, because the photo layer is started from it on the next
        // line.
        main.setPreview (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (200, 100)));
        main.startPhotoLayer (main.getPreview());
        auto layer = lumetra::test::makeLayer<RipObjectLayer> (main);
        SxPropertySet set;
        set.setValue ("objectFileName", "Ribbon Natural");
        layer->loadFromPropertySet (set, LayerSaveOptions::text());
        // The stack takes the layer over here, so the fixture keeps only a plain pointer, valid as
        // long as the stack holds the layer.
        object = &lumetra::test::appendToStack (manager, std::move (layer));
        // The registry can only create controls for a kind of layer that has been registered, so
        // this must come before create.
        registerObjectControls();
        controls = LayerControlsRegistry::create (*object, host);
    }

    // Valid only if the registry made ObjectControls. The first test asserts that before it calls
    // this.
    ObjectControls& objectControls() { return *dynamic_cast<ObjectControls*> (controls.get()); }

    // Member order matters: members are destroyed in reverse, so the controls go first, while the
    // host and the document with its layer still exist.
    Main main;
    LayerManager& manager = main.getLayerManager();
    Host host;
    RipObjectLayer* object = nullptr;
    std::unique_ptr<LayerControls> controls;
};
} // namespace

TEST (ObjectControls, PanelAndSliders)
{
    ObjectFixture f;
    ASSERT_NE (dynamic_cast<ObjectControls*> (f.controls.get()), nullptr);
    auto& controls = f.objectControls();
    EXPECT_EQ (controls.createTools(), 0);
    EXPECT_TRUE (controls.canUseTool (nullptr));

    controls.createControls();
    ASSERT_EQ (controls.getTabPages().size(), 1u);
    EXPECT_EQ (controls.getTabPages()[0]->title, "Adjust");
    EXPECT_EQ (f.host.title, "Object Layer");
    ASSERT_NE (controls.getDepthSlider(), nullptr);
    ASSERT_NE (controls.getRadiusSlider(), nullptr);
    ASSERT_NE (controls.getObjectList(), nullptr);
    EXPECT_EQ (controls.getObjectList()->packGroup, "Thumbnail_Rip_Objects");
    EXPECT_EQ (controls.getObjectList()->columnCount, 3);
    EXPECT_EQ (controls.getObjectList()->title, "Fun Stuff");

    // The sliders show the layer's values and write them back; a move is
    // an undo state and a render.
    f.object->depthStrength = 0.3f;
    controls.updateControls();
    // The layer holds a float and the slider a double. 0.3f is about 0.30000001, so the comparison
    // needs a tolerance.
    EXPECT_NEAR (controls.getDepthSlider()->slider->getValue(), 0.3, 1e-6);
    controls.getRadiusSlider()->slider->setValue (0.8, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (f.object->radiusStrength, 0.8f);
    // A slider move may report more than once, so only a lower bound is checked here; the list
    // picks below are counted exactly.
    EXPECT_GE (f.main.changes, 1);
    EXPECT_GE (f.main.renders, 1);

    controls.destroyControls();
    EXPECT_EQ (controls.getDepthSlider(), nullptr);
    EXPECT_TRUE (controls.getTabPages().empty());
}

TEST (ObjectControls, PicturePicksAndTheOwnPhoto)
{
    ObjectFixture f;
    auto& controls = f.objectControls();
    controls.createControls();
    auto* list = controls.getObjectList();
    // A copy of the names, so the later checks compare with the list as it was before any pick.
    const auto names = list->itemNames;
    ASSERT_GT (names.size(), 2) << "the build's pack is missing beside the tests";

    // A pack object.
    controls.itemChosen (list, 2);
    EXPECT_EQ (f.object->objectFileName, names[2]);
    EXPECT_EQ (f.main.changes, 1);
    EXPECT_EQ (list->selectedIndex, 2);

    // The own photo, cancelled: nothing changes and no undo state.
    controls.choosePhoto = [] { return SxRef<SxImageRgbaBytes>(); };
    controls.itemChosen (list, 0);
    EXPECT_EQ (f.object->objectFileName, names[2]);
    EXPECT_EQ (f.main.changes, 1);

    // Chosen: the photo is the object.
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (20, 10));
    controls.choosePhoto = [&] { return photo; };
    controls.itemChosen (list, 0);
    EXPECT_EQ (f.object->objectFileName, "00_GetPhoto");
    // The pointers are equal: a photo from this hook becomes the object's image itself, with no
    // copy made.
    EXPECT_EQ (f.object->getObjectImage(), photo.get());
    EXPECT_EQ (f.main.changes, 2);
}

TEST (ObjectControls, TheOwnPhotoIsFittedIntoTheHostsPlacedPictureBox)
{
    lumetra::test::TemporaryFolder folder;
    const auto file = folder.getChildFile ("photo.png");
    {
        juce::Image image (juce::Image::ARGB, 120, 80, true);
        image.clear (image.getBounds(), juce::Colours::red);
        // The stream lives in this inner block so that it is flushed and closed before the
        // controls read the file.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    struct SmallBoxHost : Host
    {
        SxFloatRect getMaxPlacedImageSize() const override { return box; }
        SxFloatRect box { 0.0f, 0.0f, 60.0f, 60.0f };
    };
    struct Case { SxFloatRect box; int width, height; };
    const Case cases[] = {
        { { 0, 0, 60, 60 }, 60, 40 },      // shrunk with its aspect
        { { 0, 0, 3199, 3199 }, 120, 80 }, // never enlarged
    };
    for (const auto& c : cases)
    {
        ObjectFixture f;
        SmallBoxHost host;
        host.box = c.box;
        // The fixture's own controls are tied to its plain host, so a second set is built on the
        // host with the small box. It is declared after that host and therefore destroyed before
        // it.
        ObjectControls controls (*f.object, host);
        controls.createControls();
        // The entry is looked up by name, so this test does not depend on its place in the list.
        const int own = controls.getObjectList()->itemNames.indexOf ("00_GetPhoto");
        ASSERT_GE (own, 0);

        // choosePhoto keeps its default here, so the pick goes through the file dialogs, which are
        // scripted to answer with the test file while this object lives.
        lumetra::platform::ScriptedFileDialogs dialogs { file };
        controls.itemChosen (controls.getObjectList(), own);
        ASSERT_EQ (f.object->objectFileName, "00_GetPhoto");
        ASSERT_NE (f.object->getObjectImage(), nullptr);
        // With a box of 60 the scale is the smaller of 60/120 and 60/80, which is 0.5, so 120 x 80
        // becomes 60 x 40. With 3199 the scale would exceed 1 and the photo keeps its size.
        EXPECT_EQ (f.object->getObjectImage()->width, c.width) << c.box.right;
        EXPECT_EQ (f.object->getObjectImage()->height, c.height) << c.box.right;
        controls.destroyControls();
    }
}

namespace
{
// Notes the three control hooks it hears.
struct NotingAddon : AddonCallback
{
    // All add-ons write to one log held by reference, so the log shows the order between add-ons
    // as well as within each.
    NotingAddon (Layer& l, juce::String n, juce::StringArray& sharedLog) : AddonCallback (l), name (n), log (sharedLog) {}
    void ownOperation() override {}
    void createTools (Layer&) override { log.add (name + " tools"); }
    void controlsUpdated() override { log.add (name + " updated"); }
    void destroyControls() override { log.add (name + " destroyed"); }
    void loadFromPropertySet (const SxPropertySet&, LayerSaveOptions) override {}
    void saveToPropertySet (SxPropertySet&, LayerSaveOptions) override {}
    void documentChanged (bool) override {}
    void remapToDocumentSize (SxFloatPoint, SxFloatPoint) override {}
    void remapFromDocumentSize (SxFloatPoint, SxFloatPoint) override {}

    juce::String name;
    juce::StringArray& log;
};
} // namespace

TEST (ObjectControls, BuildingRefreshingAndDroppingTheControlsReachEveryAddonInOrder)
{
    ObjectFixture f;
    juce::StringArray log;
    new NotingAddon (*f.object, "A", log); // the layer owns its add-ons
    auto* second = new NotingAddon (*f.object, "B", log);

    auto& controls = f.objectControls();
    controls.createControls();
    // The result is 0 although both add-ons are told, so it is no count of add-ons, unlike the
    // result of updateControls below.
    EXPECT_EQ (controls.createTools(), 0);
    EXPECT_EQ (controls.updateControls(), 2);
    controls.destroyControls();
    controls.destroyControls(); // nothing built any more: not told again
    // (Building the panel refreshes it once.)
    EXPECT_EQ (log.joinIntoString (", "),
               "A updated, B updated, A tools, B tools, A updated, B updated, A destroyed, B destroyed");

    // A deleted add-on is no longer told.
    delete second;
    log.clear();
    // Controls can be built again after they were dropped. The log repeats the earlier sequence
    // for A alone, without the tools entry because createTools is not called this time.
    controls.createControls();
    EXPECT_EQ (controls.updateControls(), 1);
    controls.destroyControls();
    EXPECT_EQ (log.joinIntoString (", "), "A updated, A updated, A destroyed");
}

/*
 * Runs the shape layer's controls without a window: a fixture puts a shape layer over a photo and
 * gets its controls from the registry, then the tests call the handlers directly and read back the
 * layer, the widgets and the document's counts. createControls has to come before the shape list
 * or the tools are asked for. Picks need the thumbnail pack, so the tests that pick stop early
 * when it holds fewer than three shapes.
 */
#include "layers/shape/RipShapeLayer.h"
#include "panels/shape/ShapeControls.h"
#include "tests/panels/ShapeControlsSupport.h"
#include "tests/support/LayerStackSupport.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxComponent.h"
#include "widgets/SxImageButton.h"

#include <gtest/gtest.h>

using namespace shapecontrolstest;

namespace
{
// A shape layer over a 200 x 100 photo, with its controls found by class name.
struct ShapeFixture
{
    ShapeFixture()
    {
        main.setPreview (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (200, 100)));
        main.startPhotoLayer (main.getPreview());
        auto layer = lumetra::test::makeLayer<RipShapeLayer> (main, SxFloatPoint (200, 100));
        shape = &lumetra::test::appendToStack (manager, std::move (layer));

        // create finds the controls through the registry, so the registration has to run first.
        registerShapeControls();
        controls = LayerControlsRegistry::create (*shape, host);
    }

    // The order matters: members are destroyed last to first, so the controls go while their host
    // and layer still exist. shape is a plain pointer to the layer moved into the stack.
    Main main;
    LayerManager& manager = main.getLayerManager();
    RipShapeLayer* shape = nullptr;
    Host host;
    std::unique_ptr<LayerControls> controls;
};
} // namespace

TEST (ShapeControls, ShapeListAndBackgroundStyle)
{
    ShapeFixture f;
    auto& main = f.main;
    auto* shape = f.shape;
    auto& host = f.host;
    auto& controls = f.controls;
    auto* shapeControls = dynamic_cast<ShapeControls*> (controls.get());
    ASSERT_NE (shapeControls, nullptr);

    controls->createControls();
    // The paper layer's panel under the shape's title, the shape list added.
    EXPECT_EQ (host.title, "Shape Layer");
    EXPECT_NE (shapeControls->imageStyleController, nullptr);
    EXPECT_NE (shapeControls->ripStyleController, nullptr);
    auto* container = shapeControls->getShapeEditorContainer();
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container->getName(), "funStuffUIContainer");
    auto* list = shapeControls->getShapeList();
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getName(), "imageList");
    EXPECT_EQ (list->getParentComponent(), container);
    EXPECT_EQ (list->packGroup, "Thumbnail_Rip_Shapes");
    EXPECT_EQ (list->title, "Shapes");
    ASSERT_GT (list->itemNames.size(), 2) << "the build's pack is missing beside the tests";

    // A pick changes the shape: an undo state and a render.
    controls->itemChosen (list, 2);
    EXPECT_EQ (shape->shapeImagePath, list->itemNames[2]);
    EXPECT_EQ (list->selectedIndex, 2);
    // The count runs on through the test, 1, 2, then 3, so building the fixture and the controls
    // must not record a change.
    EXPECT_EQ (main.changes, 1);

    // Colour style: the picture's placement follows the shape.
    shape->imageStyleMode = 1;
    // A scale of its own, or the comparison after the call could hold without anything being
    // copied.
    shape->getBackgroundItem().scale = { 3, 3 };
    // A bare component with a name is enough: the handler has nothing else to know the control by.
    juce::Component style ("imageStyleSegmentController");
    controls->controlChanged (&style);
    EXPECT_EQ (shape->getBackgroundItem().scale, shape->getRipItem().scale);
    EXPECT_FALSE (shape->getBackgroundItem().isFreeFormAspect);
    EXPECT_EQ (main.changes, 2);

    // A paper control goes to the paper layer's handler.
    shape->pointMasks.emplace_back();
    juce::Component reset ("resetToolButton");
    controls->controlChanged (&reset);
    EXPECT_TRUE (shape->pointMasks.empty());
    EXPECT_EQ (main.changes, 3);

    controls->destroyControls();
    EXPECT_EQ (shapeControls->getShapeList(), nullptr);
}

TEST (ShapeControls, HaveThePaperLayersToolsAndMoveThePictureWithoutTornPaths)
{
    ShapeFixture f;
    auto* shape = f.shape;
    auto& controls = f.controls;
    controls->createControls();
    ASSERT_EQ (controls->createTools(), 4);
    juce::StringArray names;
    SxTool* move = nullptr;
    for (auto* tool : controls->getTools())
    {
        names.add (tool->getName());
        if (tool->getName() == "moveImageTool")
            move = tool;
    }
    EXPECT_EQ (names, juce::StringArray ({ "ripTool", "moveImageTool", "lightTool", "creaseTool" }));
    ASSERT_NE (move, nullptr);
    // The case under test: with no mask on the shape, the move tool must still be usable.
    ASSERT_TRUE (shape->pointMasks.empty());
    EXPECT_TRUE (controls->canUseTool (move));
    controls->destroyControls();
}

// The box of the shape list shows the chosen shape in its own proportions,
// however wide the box is: a circle stays round.
TEST (ShapeControls, TheShapeBoxKeepsTheShapesProportions)
{
    ShapeFixture f;
    f.controls->createControls();
    auto* list = dynamic_cast<ShapeControls*> (f.controls.get())->getShapeList();
    ASSERT_NE (list, nullptr);
    ASSERT_GT (list->itemNames.size(), 2) << "the build's pack is missing beside the tests";
    auto* box = list->getOpener();
    ASSERT_NE (box, nullptr);
    // In a square box, a square picture stretched to fill it would keep its proportions and the
    // test would pass for nothing.
    ASSERT_NE (box->getWidth(), box->getHeight()) << "the box is square here: it shows nothing about proportions";

    // The drawn part of a picture: its pixels that are not transparent.
    auto drawnArea = [] (const juce::Image& picture)
    {
        // Grows from the first pixel with alpha over 128 to the bounds of them all: pixels at (3,
        // 5) and (7, 6) give x 3, y 5, width 5, height 2. A fully transparent picture leaves it
        // empty.
        juce::Rectangle<int> area;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y).getAlpha() > 128)
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : area.getUnion (juce::Rectangle<int> (x, y, 1, 1));
        return area;
    };

    for (int index : { 0, 2 })
    {
        f.controls->itemChosen (list, index);
        const auto thumbnail = box->getNormalImage();
        ASSERT_TRUE (thumbnail.isValid());
        const auto own = drawnArea (thumbnail);
        // Anything the box itself paints with alpha over 128 would count as drawing here too.
        const auto shown = drawnArea (box->createComponentSnapshot (box->getLocalBounds(), false, 1.0f));
        ASSERT_FALSE (own.isEmpty() || shown.isEmpty());
        const double ownAspect = (double) own.getWidth() / own.getHeight();
        const double shownAspect = (double) shown.getWidth() / shown.getHeight();
        // The sizes differ, so the aspects are compared as a ratio: a 40 x 40 shape shown at 20 x
        // 21 gives 0.95 and passes, at 40 x 20 it gives 2 and fails.
        EXPECT_NEAR (shownAspect / ownAspect, 1.0, 0.1)
            << list->itemNames[index] << ": drawn " << shown.toString() << " in a box of " << box->getBounds().toString()
            << ", the picture's own drawing " << own.toString();
    }
    f.controls->destroyControls();
}

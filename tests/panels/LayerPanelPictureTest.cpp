// The layers panel drawn with the program's own interface pictures and the
// DejaVu fonts, saved as a PNG for a person to look at:
// $LUMETRA_TEST_OUTPUT/layers-panel.png, or layers-panel.png in the build
// folder. The test checks that the picture was drawn and written, and that
// the selected row's band was given the selected picture.

#include "tests/panels/LayerPanelTestSupport.h"
#include "tests/support/ProgramPictures.h"

using namespace lumetra::test;

namespace
{
class LayerPanelPicture : public LayerPanelFixture
{
protected:
    // The program's pictures replace the fixture's stand-ins, which stand in
    // for a name it does not have.
    PanelPictures standIns;
    ProgramPictures programPictures { [this] (const juce::String& name) { return standIns.get (name); } };
};

TEST_F (LayerPanelPicture, DrawsTheRowsAndSavesAPicture)
{
    ASSERT_TRUE (programPictures.folder.isDirectory())
        << "no generated pictures at " << programPictures.folder.getFullPathName();

    panel.setSize (300, 330);
    manager.appendLayer (makeNamedLayer ("", "Paper"));
    manager.appendLayer (makeNamedLayer ("Headline", "Text"));
    manager.appendLayer (makeNamedLayer ("", "Shape"));
    manager.appendLayer (makeNamedLayer ("Masking tape", "Tape"));
    manager.appendLayer (makeNamedLayer ("", "Object"));
    layerNamed ("Headline")->setVisible (false);
    manager.getLayer (3)->setSelected (true); // the shape
    panel.update();
    settle();

    const auto picture = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    ASSERT_EQ (picture.getWidth(), 300);
    ASSERT_EQ (picture.getHeight(), 330);

    EXPECT_GT (writeTestPicture (picture, "layers-panel.png"), 1000);
    std::cout << "layers panel picture: " << testPictureOutputFile ("layers-panel.png").getFullPathName() << std::endl;

    // The selected row's band is the selected picture, the others the
    // inactive one (in this tree the two pictures may hold the same pixels,
    // so the test compares the pictures the rows were given).
    for (auto* row : panel.getRows())
        EXPECT_EQ (row->getBackground()->getImage().getPixelData(),
                   programPictures.get (row->getLayer().isSelected() ? "layer_layer_selected" : "layer_layer_inactive")
                       .getPixelData());
}
} // namespace

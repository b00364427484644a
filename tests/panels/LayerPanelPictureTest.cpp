// The layers panel drawn with the program's own interface pictures and the
// DejaVu fonts, saved as a PNG for a person to look at:
// $LUMETRA_TEST_OUTPUT/layers-panel.png, or layers-panel.png in the build
// folder. The test checks that the picture was drawn and written, and that
// the selected row's band was given the selected picture.

#include "tests/panels/LayerPanelTestSupport.h"

#include <map>

using namespace lumetra::test;

namespace
{
juce::File findEmbeddedPictureFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    for (int i = 0; i < 6 && folder.exists(); ++i, folder = folder.getParentDirectory())
    {
        const auto candidate = folder.getChildFile ("resources/generated/embedded");
        if (candidate.isDirectory())
            return candidate;
    }

    return {};
}

// The program's pictures by name, a stand-in for a name it does not have.
struct ProgramPictures
{
    ProgramPictures()
    {
        folder = findEmbeddedPictureFolder();
        SxWidgetImages::setLookup ([this] (const juce::String& name) { return get (name); });
    }

    ~ProgramPictures() { SxWidgetImages::setLookup ({}); }

    juce::Image get (const juce::String& name)
    {
        if (auto it = loaded.find (name); it != loaded.end())
            return it->second;

        juce::Image picture;
        const auto file = folder.getChildFile (name + ".png");
        if (folder.isDirectory() && file.existsAsFile())
            picture = juce::ImageFileFormat::loadFrom (file);
        if (! picture.isValid())
            picture = standIns.get (name);

        loaded[name] = picture;
        return picture;
    }

    juce::File folder;
    std::map<juce::String, juce::Image> loaded;
    PanelPictures standIns;
};

juce::File pictureFile()
{
    if (auto* env = std::getenv ("LUMETRA_TEST_OUTPUT"))
        return juce::File (juce::String::fromUTF8 (env)).getChildFile ("layers-panel.png");

    // build/tests/lumetra_panels_tests -> build/layers-panel.png
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getParentDirectory()
        .getChildFile ("layers-panel.png");
}

class LayerPanelPicture : public LayerPanelFixture
{
protected:
    ProgramPictures programPictures; // replaces the fixture's stand-ins
};

TEST_F (LayerPanelPicture, DrawsTheRowsAndSavesAPicture)
{
    if (! programPictures.folder.isDirectory())
        GTEST_SKIP() << "the program's interface pictures are not in this tree";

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

    const auto file = pictureFile();
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }
    EXPECT_GT (file.getSize(), 1000);
    std::cout << "layers panel picture: " << file.getFullPathName() << std::endl;

    // The selected row's band is the selected picture, the others the
    // inactive one (in this tree the two pictures may hold the same pixels,
    // so the test compares the pictures the rows were given).
    for (auto* row : panel.getRows())
        EXPECT_EQ (row->getBackground()->getImage().getPixelData(),
                   programPictures.get (row->getLayer().isSelected() ? "layer_layer_selected" : "layer_layer_inactive")
                       .getPixelData());
}
} // namespace

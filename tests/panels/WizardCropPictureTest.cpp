// Pictures of the start screen and the two crop panels, drawn with the
// program's own interface pictures, saved as PNG files for a person to look
// at: $LUMETRA_TEST_OUTPUT/<name>.png, or the build folder. The test checks
// only that each panel was drawn and written.

#include "panels/crop/CropController.h"
#include "panels/crop/CropWithAspectController.h"
#include "panels/wizard/SxNewProjectWizard.h"
#include "tests/panels/WizardCropTestSupport.h"
#include "tests/support/ProgramPictures.h"
#include "widgets/SxCallOutBox.h"

#include <map>

using namespace lumetra::test;

namespace
{
juce::Image programPicture (const juce::String& name)
{
    static std::map<juce::String, juce::Image> loaded;

    if (auto it = loaded.find (name); it != loaded.end())
        return it->second;

    juce::Image picture;
    // The loop does not stop at a hit: with both a .png and a .jpg of one name, the .jpg is read
    // last and is the one kept.
    for (auto* ending : { ".png", ".jpg" })
        if (auto file = lumetra::test::generatedPictureFolder().getChildFile (name + ending); file.existsAsFile())
            picture = juce::ImageFileFormat::loadFrom (file);

    // Reached when neither file exists or the one read last could not be decoded, so a test still
    // gets something to draw without the program's pictures.
    if (! picture.isValid())
        picture = standInPicture (name);

    return loaded[name] = picture;
}

juce::File outputFile (const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("LUMETRA_TEST_OUTPUT", {});
    const auto base = folder.isNotEmpty()
                        ? juce::File (folder)
                        : juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    return base.getChildFile (name + ".png");
}

// Writes a snapshot of the component; false when nothing was drawn.
bool savePicture (juce::Component& c, const juce::String& name)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds());
    const auto file = outputFile (name);
    // A juce::FileOutputStream on an existing file starts writing at its end, so a PNG from an
    // earlier run must go first or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // The checks run left to right, so nothing is encoded for an empty snapshot or into a stream
    // that did not open.
    return image.isValid() && out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

class WizardCropPictureTest : public PanelWindowTest
{
protected:
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        // Set after the base set-up and before a test builds its panel, so the panel's pictures
        // come from programPicture().
        SxWidgetImages::setLookup ([] (const juce::String& name) { return programPicture (name); });
    }

    void TearDown() override
    {
        // Modal components are ended and the pending messages handled while the window and the
        // picture lookup are still in place.
        exitModalComponents();
        pump();
        SxWidgetImages::setLookup ({});
        PanelWindowTest::TearDown();
    }

    static SxRef<SxImageRgbaBytes> photo()
    {
        return sxMakeRef<SxImageRgbaBytes> (programPicture ("Rip_ProjectWizard_05"));
    }
};
} // namespace

TEST_F (WizardCropPictureTest, StartScreen)
{
    juce::Array<juce::Image> tips;
    juce::StringArray texts;
    for (int i = 1; i <= 13; ++i)
    {
        tips.add (programPicture (juce::String::formatted ("Rip_ProjectWizard_%02d", i)));
        texts.add ("Tip " + juce::String (i) + ": objects placed will automatically create a depth impression.");
    }

    SxNewProjectWizardCallback owner;
    auto* wizard = new SxNewProjectWizard (&owner, tips, "infoPage", texts);
    host.addAndMakeVisible (wizard);
    wizard->setBounds (20, 20, 868, 544);
    wizard->buildPage();
    wizard->controlChanged (wizard->getSizeTile (3));
    // Runs 50 steps of 10 ms, so the move to the custom size layout has ended before the snapshot
    // is taken.
    advance (&wizard->getAnimator(), 500);
    pump();

    EXPECT_TRUE (savePicture (*wizard, "start-screen"));
    // A JUCE parent does not own its children, so the test deletes the wizard itself, while the
    // owner it points to still exists.
    delete wizard;
}

TEST_F (WizardCropPictureTest, CropPanel)
{
    struct : SxControlChangedCallback {} owner;
    // This reference holds the picture until the end of the test; setPicture() is handed just the
    // bare pointer.
    auto picture = photo();
    auto* panel = new CropController();
    panel->setPicture (picture.get());
    panel->owner = &owner;
    panel->setSize (420, 420);
    host.addAndMakeVisible (panel);
    panel->buildUI();
    panel->setCrop ({ 0.2f, 0.15f, 0.8f, 0.85f }, 1);
    panel->setCrop ({ 0.2f, 0.15f, 0.7f, 0.85f }, 0);
    pump();

    EXPECT_TRUE (savePicture (*panel, "crop-panel"));
    delete panel;
}

TEST_F (WizardCropPictureTest, FixedAspectCropPanel)
{
    CropWithAspectDelegate delegate;
    juce::Component anchor;
    host.addAndMakeVisible (anchor);
    anchor.setBounds (20, 20, 30, 30);

    auto reference = sxMakeRef<SxImageRgbaBytes> (2000, 1000);
    auto picture = photo();
    juce::Component::SafePointer<CropWithAspectController> panel (new CropWithAspectController (&delegate));
    ASSERT_TRUE (panel->open (picture, { 0.0f, 0.0f, (float) picture->width, (float) picture->height },
                              reference.get(), &anchor));
    pump();

    EXPECT_TRUE (savePicture (*panel, "crop-fixed-aspect-panel"));
    // The SafePointer turns null if the panel was already deleted elsewhere, and deleting null
    // does nothing, so there is no double delete.
    delete panel.getComponent();
    host.removeChildComponent (&anchor);
}

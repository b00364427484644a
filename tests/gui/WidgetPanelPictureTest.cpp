// Renders one panel built from the toolkit's widgets, with the program's own
// interface pictures and the DejaVu fonts, into widget-panel.png beside the
// test binary, for a look by eye.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "tests/support/ProgramPictures.h"
#include "widgets/SxActivityContainer.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxMainMenuButton.h"
#include "widgets/SxPanelComponent.h"

using namespace lumetra::test;

namespace
{
// The picture is not compared with anything: the test fails when the picture folder is missing or
// the PNG cannot be written, while a widget drawn wrongly still passes.
TEST (WidgetPanelPicture, RendersOneOfEachKind)
{
    const auto folder = generatedPictureFolder();
    ASSERT_TRUE (folder.isDirectory()) << "no generated pictures at " << folder.getFullPathName();

    std::map<juce::String, juce::Image> cache;
    SxWidgetImages::setLookup ([&cache, folder] (const juce::String& name)
    {
        // Looking up a new name puts a null image into the map, so the check below covers the
        // first request and also a name whose file gave no picture; the second kind is read from
        // disk again at its next request. The name gets its extension here, so "icon_png" is read
        // from icon_png.png.
        auto& image = cache[name];
        if (image.isNull())
            image = juce::ImageFileFormat::loadFrom (folder.getChildFile (name + ".png"));
        return image;
    });

    TestHost host;
    host.setSize (640, 480);

    auto* panel = new SxPanelComponent (false, false);
    host.addAndMakeVisible (panel);
    panel->setBounds (0, 0, 640, 480);
    panel->setTitle ("Widgets");
    panel->buildFrame();

    auto* first = new SxCheckbox ("useImageLocationCheckbox", "Use Image Location", nullptr);
    panel->addAndMakeVisible (first);
    first->setBounds (25, 45, 180, 15);
    first->setChecked (true);
    auto* second = new SxCheckbox ("useSaveLocationCheckbox", "Last Saved Location", nullptr);
    panel->addAndMakeVisible (second);
    second->setBounds (25, 63, 180, 15);

    // The row is given the address of this colour, so the variable stays in the test's own scope
    // until after the snapshot.
    SxPixel colour (255, 135, 206, 250);
    auto* chipRow = new SxLabelColorPicker ("paperColorChip", "Paper Color", &colour, false, false);
    panel->addAndMakeVisible (chipRow);
    sxSetPositioner (*chipRow, nullptr);
    chipRow->setBounds (230, 45, 250, 35);

    auto* done = new SxThreeImageButton ("doneButton", "Done", true);
    panel->addAndMakeVisible (done);
    done->setBounds (25, 100, 92, 23);

    auto* plain = new SxThreeImageButton ("otherButton", "Disabled", true);
    panel->addAndMakeVisible (plain);
    plain->setBounds (130, 100, 92, 23);
    plain->setEnabled (false);

    auto* ok = new SxRoundRectangleButton ("savePresetDoneButton", "Ok", {}, 3.0f, { 255, 79, 195, 212 },
                                           { 255, 79, 195, 212 }, { 255, 81, 196, 212 }, { 255, 61, 176, 192 });
    panel->addAndMakeVisible (ok);
    ok->setBounds (240, 100, 71, 22);
    auto* cancel = new SxRoundRectangleButton ("cancelPresetDoneButton", "Cancel", {}, 3.0f, { 255, 75, 75, 75 },
                                               { 255, 75, 75, 75 }, { 255, 79, 195, 212 }, { 255, 59, 59, 59 });
    panel->addAndMakeVisible (cancel);
    cancel->setBounds (320, 100, 71, 22);

    auto* menu = new SxMainMenuButton ("openButton", SxWidgetImages::get ("icon_png").rescaled (40, 40), "Open");
    panel->addAndMakeVisible (menu);
    // Sets a position without a size, so the button keeps the size it has; the notify button and
    // the activity card below are placed the same way.
    menu->setTopLeftPosition (410, 96);
    menu->setHighlighted (true);
    auto* notify = new SxNotifyButton ("newsButton", SxWidgetImages::get ("icon_png").rescaled (40, 40), "News");
    panel->addAndMakeVisible (notify);
    notify->setTopLeftPosition (470, 96);
    notify->setCount (3);

    auto* thumb = new SxScaleToFillImageButton ("presetThumb", nullptr, false);
    const auto thumbPicture = SxWidgetImages::get ("icon_png");
    thumb->setImages (false, true, true, thumbPicture, 1.0f, {}, thumbPicture, 1.0f, {}, thumbPicture, 1.0f, {});
    panel->addAndMakeVisible (thumb);
    thumb->setBounds (25, 150, 120, 80);
    auto* frame = new WhiteTurquoiseThickBorderComponent();
    panel->addAndMakeVisible (frame);
    // Two pixels outside the thumb on each side: 25 - 2 = 23 and 150 - 2 = 148, with 120 + 4 = 124
    // and 80 + 4 = 84 for the size.
    frame->setBounds (23, 148, 124, 84);

    auto* card = new SxActivityContainer();
    panel->addAndMakeVisible (card);
    card->setTopLeftPosition (170, 150);
    card->setTitle ("Rendering...");

    juce::Label listContent ("content", "Open Image");
    listContent.setColour (juce::Label::textColourId, juce::Colours::white);
    listContent.setJustificationType (juce::Justification::centred);
    listContent.setSize (140, 40);
    auto* box = new SxCallOutBox (listContent, { 470, 140, 40, 30 }, panel, true);

    auto* tile = new HorizontalTileComponent (SxWidgetImages::get ("ui_rpanel-top-left"),
                                              SxWidgetImages::get ("ui_rpanel-top-center"),
                                              SxWidgetImages::get ("ui_rpanel-top-right"));
    panel->addAndMakeVisible (tile);
    tile->setBounds (25, 340, 380, 27);

    const auto picture = host.createComponentSnapshot (host.getLocalBounds());
    const auto out = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                         .getSiblingFile ("widget-panel.png");
    // A juce::FileOutputStream appends to a file that already exists, so an old picture left in
    // place would stay at the front of the file and would also satisfy the check for existence.
    out.deleteFile();
    {
        // The inner block closes the stream, which writes out what it still buffers, before the
        // file is checked.
        juce::FileOutputStream stream (out);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat().writeImageToStream (picture, stream);
    }
    EXPECT_TRUE (out.existsAsFile());

    // The box was given listContent, a local of this test, by reference, so it goes first, while
    // the label still exists.
    delete box;
    // The lookup holds a reference to the local cache, so it is replaced before the cache goes out
    // of scope.
    SxWidgetImages::setLookup ({});
}
} // namespace

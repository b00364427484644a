/*
 * Renders the browser strip filled with the program's built-in presets and checks that real
 * pictures come out. The presets and the favourite are written before the panel is built; the
 * strip is then slid up and pictured in its normal state, in delete mode and with a hover preview.
 * Only the first picture is measured, by its distinct colours, and keep saves all three when the
 * environment names a file.
 */
#include "tests/panels/PresetTestSupport.h"

#include "app/documents/BuiltInPresets.h"
#include "panels/presets/PresetManager.h"
#include "widgets/SxCallOutBox.h"

using namespace presettest;
using lumetra::test::ManualClock;

namespace
{
// Writes the picture when LUMETRA_PRESET_SNAPSHOT names a PNG file (the
// second picture gets "-delete" added to its name).
void keep (const juce::Image& picture, const juce::String& suffix)
{
    const auto target = juce::SystemStats::getEnvironmentVariable ("LUMETRA_PRESET_SNAPSHOT", {});
    if (target.isEmpty())
        return;

    juce::File file (target);
    // The suffix goes before the extension, which becomes .png: shot.png with -hover gives
    // shot-hover.png in the same folder.
    if (suffix.isNotEmpty())
        file = file.getSiblingFile (file.getFileNameWithoutExtension() + suffix + ".png");

    // A JUCE file stream opens an existing file at its end, so an old picture would stay in front
    // of the new one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat png;
    EXPECT_TRUE (png.writeImageToStream (picture, out));
}

// How many distinct colours a picture holds (a blank panel has a handful).
int countColours (const juce::Image& picture)
{
    std::set<juce::uint32> colours;
    // Samples every second pixel in both directions, a quarter of the picture, so the count can be
    // too low but not too high.
    for (int y = 0; y < picture.getHeight(); y += 2)
        for (int x = 0; x < picture.getWidth(); x += 2)
            colours.insert (picture.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}

TEST (PresetBrowserSnapshot, BuiltInPresetsInTheOpenBrowser)
{
    ManualClock clock;
    BrowserHost host;
    host.setSize (1200, 520);
    // Makes this preset the first tile, which the check on front() below expects.
    host.settings->setValue ("presetFavString", "Template 05;");
    // The presets made on a smaller document under the sanitizers, where
    // their renders take most of the test's time.
    ASSERT_TRUE (lumetra::app::writeBuiltInPresets (host.effectFolder(), lumetra::test::underSanitizers
                                                                               ? 160
                                                                               : lumetra::app::builtInPresetDocumentSize));

    auto* panel = new PresetManager();
    host.addAndMakeVisible (panel);
    panel->owner = &host;
    panel->host = &host;
    panel->setBounds ("0, parent.height, left + parent.width, top + 140");
    panel->setComponentID ("presetControlComponent");
    panel->buildOrRefresh();

    panel->buttonClicked (panel->getShowArrow());
    // Outlasts the 150 ms slide, which ends at 520 - 140 = 380.
    advance (clock, 200, &panel->getAnimator());
    ASSERT_EQ (panel->getY(), 380);

    auto* list = panel->getList();
    // Stops the test before tiles 2 and 3 are indexed if the list came up short.
    ASSERT_EQ ((int) list->getTileButtons().size(), lumetra::app::builtInPresetCount);
    EXPECT_EQ (list->getTileButtons().front()->getPresetFile().getFileNameWithoutExtension(), "Template 05");
    for (auto* tile : list->getTileButtons())
        EXPECT_TRUE (tile->getNormalImage().isValid()) << tile->getPresetFile().getFileName();

    Pointer pointer (clock);
    pointer.click (*list->getTileButtons()[2], *list);
    advance (clock, 400, &list->getAnimator());

    // Begins 40 pixels above the strip's top at 380 and ends at the host's bottom edge, 340 + 180
    // = 520.
    const auto area = juce::Rectangle<int> (0, 340, 1200, 180);
    const auto picture = host.createComponentSnapshot (area, true, 1.0f);
    EXPECT_GT (countColours (picture), 200);
    keep (picture, {});

    list->toggleDeleteMode();
    advance (clock, 400, &list->getAnimator());
    keep (host.createComponentSnapshot (area, true, 1.0f), "-delete");
    list->toggleDeleteMode();
    advance (clock, 400, &list->getAnimator());

    // The hover preview of the fourth tile, above the strip.
    auto* tile = list->getTileButtons()[3];
    tile->mouseEnter (lumetra::test::makeMouseEvent (*tile, { 5, 5 }, clock.now, { 5, 5 }, {}));
    ASSERT_NE (PresetImageListButton::getOpenBox(), nullptr);
    // A tile's bounds are relative to its parent, so they are converted to the host's coordinates
    // before the two edges are compared.
    EXPECT_LE (PresetImageListButton::getOpenBox()->getBottom(),
               host.getLocalArea (tile->getParentComponent(), tile->getBounds()).getY());
    keep (host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f), "-hover");
    PresetImageListButton::closeOpenBox();
}
} // namespace

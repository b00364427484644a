// "Rebuild Default Presets" in the program's own window, clicked as a user
// clicks it in the preferences: the presets it writes back into the preset
// folder show in the preset strip at once, without a new start.
//
// The program's own rebuild renders the thirteen built-in presets for
// seconds; here a stand-in writes one of them back ("Delta", which the user
// had deleted) into a folder of three presets of the program's own making.

#include "CanvasSessionSupport.h"
#include "ProgramWindowStarts.h"

#include "app/documents/BuiltInPresets.h"
#include "app/window/MainWindowParts.h"
#include "core/support/SxAppServices.h"
#include "panels/presets/PresetImageList.h"
#include "panels/presets/PresetManager.h"
#include "panels/presets/PresetTiles.h"
#include "tests/support/ProgramPictures.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPreferenceComponent.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Starts = lumetra::test::ProgramWindowStarts;

bool holdsInTime (const std::function<bool()>& condition, int ms = 3000)
{
    for (int waited = 0; waited < ms && ! condition(); waited += 10)
        Starts::pump (10);
    return condition();
}

// Writes the preset files (preset and picture) of built-in preset `index`
// under `name`.
void writePreset (const juce::File& folder, int index, const juce::String& name)
{
    lumetra::app::BuiltInPresetFiles files;
    ASSERT_TRUE (lumetra::app::makeBuiltInPresetFiles (index, files, 96));
    folder.createDirectory();
    folder.getChildFile (name + ".pre").replaceWithData (files.preset.getData(), files.preset.getSize());
    folder.getChildFile (name + ".jpg").replaceWithData (files.thumbnail.getData(), files.thumbnail.getSize());
}

juce::StringArray presetsInTheStrip (PresetImageList& list)
{
    juce::StringArray names;
    for (auto* tile : list.getTileButtons())
        names.add (tile->getPresetFile().getFileNameWithoutExtension());
    names.sort (true);
    return names;
}
} // namespace

TEST (RebuildDefaultPresetsInTheWindow, ThePresetsWrittenBackShowInTheStripAtOnce)
{
    lumetra::test::TemporaryHome home;
    const auto presets = getSxProductDataFolder().getChildFile ("EffectPresets");
    writePreset (presets, 0, "Alpha");
    writePreset (presets, 1, "Beta");
    writePreset (presets, 2, "Gamma");
    lumetra::test::TemporaryFolder pictures;
    const auto photo = canvassession::writePhoto (pictures.getFolder().getChildFile ("photo.png"), 160, 120);
    RecordedAlerts alerts;
    lumetra::test::ProgramPictures programPictures;
    lumetra::test::StandInWindowManager windowManager { {} };
    ASSERT_TRUE (windowManager.isManaging());

    Starts starts;
    int rebuilds = 0;
    starts.presetFolderSetUp = [&] (bool refresh)
    {
        if (! refresh)
            return;
        ++rebuilds;
        writePreset (presets, 3, "Delta");
    };
    auto& window = starts.start (windowManager);
    auto& c = starts.component();
    c.openImage (photo, false);
    holdsInTime ([&c] { return ! c.isBusy(); }, 5000);

    // The strip slides up with a click on its arrow.
    auto& browser = *c.getObjects().presetManager();
    auto* arrow = browser.getShowArrow();
    ASSERT_NE (arrow, nullptr);
    auto click = [&window] (juce::Component& target)
    {
        const auto at = window.getLocalPoint (&target, target.getLocalBounds().getCentre());
        lumetra::test::sendMouse (window, at, false);
        lumetra::test::sendMouse (window, at, true);
        lumetra::test::sendMouse (window, at, false);
    };
    click (*arrow);
    ASSERT_TRUE (holdsInTime ([&] { return browser.getList() != nullptr && browser.getBottom() == c.getHeight(); }))
        << "the preset strip did not slide up";
    ASSERT_EQ (presetsInTheStrip (*browser.getList()), juce::StringArray ({ "Alpha", "Beta", "Gamma" }));

    // File > Preferences, then a click on "Rebuild Default Presets".
    c.perform (juce::ApplicationCommandTarget::InvocationInfo (commandPreferences));
    auto* preferences = c.getObjects().windowParts().preferencesPanel;
    ASSERT_NE (preferences, nullptr);
    auto& rebuild = preferences->getRebuildButton();
    // The button takes its size from its picture.
    ASSERT_FALSE (rebuild.getLocalBounds().isEmpty()) << "the rebuild button has no picture";
    ASSERT_TRUE (holdsInTime ([&rebuild] { return rebuild.isShowing(); })) << "the preferences did not come down";
    // Until the panel has slid down: the button stands still where the
    // click goes (a click on a panel still sliding misses the button on a
    // slower build).
    ASSERT_TRUE (holdsInTime ([&]
    {
        const auto before = rebuild.getScreenBounds();
        for (int look = 0; look < 3; ++look)
        {
            Starts::pump (40);
            if (rebuild.getScreenBounds() != before)
                return false;
        }
        return true;
    })) << "the preferences did not come to rest";
    click (rebuild);
    ASSERT_EQ (rebuilds, 1) << "the click did not rebuild the presets";

    EXPECT_TRUE (holdsInTime ([&] { return presetsInTheStrip (*browser.getList()).contains ("Delta"); }))
        << "the strip shows " << presetsInTheStrip (*browser.getList()).joinIntoString (", ")
        << " after the rebuild";
    EXPECT_EQ (presetsInTheStrip (*browser.getList()), juce::StringArray ({ "Alpha", "Beta", "Delta", "Gamma" }));
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
}

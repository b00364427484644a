// The preset browser's delete mode in the program's own window, clicked as a
// user clicks it: the "-" button shows the delete crosses, a cross deletes
// its preset's file and picture at once and the mode stays, and a click on
// a tile then leaves the mode and loads that preset; a long press on a tile
// shows the hearts too, and a heart makes a favourite that the next start of
// the program still shows, first in the strip.
//
// Three presets of the program's own making ("Alpha", "Beta", "Gamma", each
// with its picture) in a home folder of the test's own.
//
// With LUMETRA_SHOTS set, pictures of the window in delete mode are written
// there.

#include "CanvasSessionSupport.h"
#include "ProgramWindowStarts.h"

#include "app/documents/BuiltInPresets.h"
#include "app/documents/PresetFile.h"
#include "app/preview/PreviewRenderer.h"
#include "app/window/WindowActivity.h"
#include "core/support/SxAppServices.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/presets/PresetImageList.h"
#include "panels/presets/PresetManager.h"
#include "panels/presets/PresetTiles.h"
#include "tests/support/ProgramPictures.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using lumetra::test::keepShot;
using Starts = lumetra::test::ProgramWindowStarts;

// Whether the condition holds within about `ms` milliseconds.
bool holdsWithin (const std::function<bool()>& condition, int ms = 2000)
{
    for (int waited = 0; waited < ms && ! condition(); waited += 10)
        Starts::pump (10);
    return condition();
}

using documenttest::describeLayers;

struct BrowserWindow
{
    BrowserWindow()
    {
        const juce::StringArray names { "Alpha", "Beta", "Gamma" };
        for (int i = 0; i < names.size(); ++i)
        {
            lumetra::app::BuiltInPresetFiles files;
            EXPECT_TRUE (lumetra::app::makeBuiltInPresetFiles (i, files, 96));
            presets.createDirectory();
            presets.getChildFile (names[i] + ".pre").replaceWithData (files.preset.getData(), files.preset.getSize());
            presets.getChildFile (names[i] + ".jpg").replaceWithData (files.thumbnail.getData(), files.thumbnail.getSize());
        }
    }

    LumetraAppComponent& c() { return starts.component(); }
    PresetManager& browser() { return *c().getObjects().presetManager(); }
    PresetImageList& list() { return *browser().getList(); }

    // A start of the program with the photo open and the preset browser
    // slid up with a click on its arrow.
    void start()
    {
        window = &starts.start (windowManager);
        c().openImage (photo, false);
        settle();
        auto* arrow = browser().getShowArrow();
        ASSERT_NE (arrow, nullptr);
        click (*arrow);
        ASSERT_TRUE (holdsWithin ([this] { return browser().getBottom() == c().getHeight(); })) << "the browser did not slide up";
        settle();
    }

    // Until no preview render runs and nothing keeps the program busy.
    void settle()
    {
        holdsWithin ([this] { return ! c().getObjects().previewRenderer().isRenderRunning() && ! c().isBusy(); }, 5000);
        Starts::pump (20);
    }

    // A press in the middle of the component and its release, through the
    // window; with `heldUntil`, the button stays down until that holds.
    void click (juce::Component& target, const std::function<bool()>& heldUntil = {})
    {
        const auto at = window->getLocalPoint (&target, target.getLocalBounds().getCentre());
        lumetra::test::sendMouse (*window, at, false);
        lumetra::test::sendMouse (*window, at, true);
        if (heldUntil)
            EXPECT_TRUE (holdsWithin (heldUntil, 3000)) << "held, and nothing came of it";
        lumetra::test::sendMouse (*window, at, false);
        settle();
    }

    // The tile of the preset of that name, and its cross and heart (all
    // named by the preset's place among the files).
    PresetImageListButton* tile (const juce::String& preset)
    {
        for (auto* button : list().getTileButtons())
            if (button->getPresetFile().getFileNameWithoutExtension() == preset)
                return button;
        return nullptr;
    }
    static SxImageButton* partOf (const std::vector<SxImageButton*>& parts, juce::Component* tile)
    {
        for (auto* part : parts)
            if (tile != nullptr && part->getName() == tile->getName())
                return part;
        return nullptr;
    }
    SxImageButton* cross (const juce::String& preset) { return partOf (list().getDeleteIcons(), tile (preset)); }
    SxImageButton* heart (const juce::String& preset) { return partOf (list().getFavoriteButtons(), tile (preset)); }

    lumetra::test::TemporaryHome home; // the preset folders and the settings
    const juce::File presets = getSxProductDataFolder().getChildFile ("EffectPresets");
    lumetra::test::TemporaryFolder pictures;
    const juce::File photo = canvassession::writePhoto (pictures.getFolder().getChildFile ("photo.png"), 160, 120);
    RecordedAlerts alerts;
    lumetra::test::ProgramPictures programPictures;
    lumetra::test::StandInWindowManager windowManager { {} };
    Starts starts;
    juce::Component* window = nullptr;
};
} // namespace

TEST (PresetDeleteModeInTheWindow, TheCrossDeletesThePresetAndATileThenLoadsItsPreset)
{
    BrowserWindow w;
    ASSERT_TRUE (w.windowManager.isManaging());
    w.start();
    ASSERT_EQ (w.list().getTileButtons().size(), 3u);

    auto* remove = dynamic_cast<juce::Button*> (canvassession::findNamed (w.browser(), "removePresetButton"));
    ASSERT_NE (remove, nullptr);
    w.click (*remove);
    ASSERT_TRUE (w.list().isInDeleteMode());
    EXPECT_TRUE (w.list().isEnabled()) << "the overlay switched the thumbnails off";
    EXPECT_FALSE (remove->isEnabled()) << "the browser's own switch left its buttons on";
    ASSERT_NE (w.cross ("Alpha"), nullptr);
    if (holdsWithin ([&w] { return w.cross ("Alpha")->getAlpha() == 1.0f; }))
        keepShot (*w.window, "preset-delete-mode-remove-button");

    // The cross: the preset and its picture are gone at once; the mode stays.
    w.click (*w.cross ("Alpha"));
    EXPECT_FALSE (w.presets.getChildFile ("Alpha.pre").exists()) << "the cross left the preset on disk";
    EXPECT_FALSE (w.presets.getChildFile ("Alpha.jpg").exists());
    EXPECT_EQ (w.list().getTileButtons().size(), 2u);
    EXPECT_TRUE (w.list().isInDeleteMode());

    // A tile: the mode ends and the preset loads.
    lumetra::app::PresetContents contents;
    ASSERT_EQ (lumetra::app::readPresetFile (w.presets.getChildFile ("Beta.pre"), contents),
               lumetra::app::DocumentFileStatus::ok);
    LayerManager expected;
    lumetra::app::applyPresetToStack (contents, expected, nullptr);
    auto& stack = *w.c().getLayerManager();
    auto abovePhoto = [&stack]
    {
        auto all = stack.getLayers();
        all.erase (all.begin());
        return describeLayers (all).joinIntoString (", ");
    };
    ASSERT_NE (abovePhoto(), describeLayers (expected.getLayers()).joinIntoString (", "));
    ASSERT_NE (w.tile ("Beta"), nullptr);
    w.click (*w.tile ("Beta"));
    EXPECT_FALSE (w.list().isInDeleteMode());
    EXPECT_TRUE (holdsWithin ([&] { return abovePhoto() == describeLayers (expected.getLayers()).joinIntoString (", "); }))
        << "the tile did not load its preset: " << abovePhoto();
    w.settle();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (remove->isEnabled());
    EXPECT_TRUE (w.alerts.shown.isEmpty()) << w.alerts.shown.joinIntoString ("\n");
}

TEST (PresetDeleteModeInTheWindow, AHeartAfterALongPressKeepsTheFavouriteAtTheNextStart)
{
    BrowserWindow w;
    ASSERT_TRUE (w.windowManager.isManaging());
    w.start();

    // Held on Gamma's tile until the mode comes: the crosses and the hearts.
    ASSERT_NE (w.tile ("Gamma"), nullptr);
    w.click (*w.tile ("Gamma"), [&w] { return w.list().isInDeleteMode(); });
    ASSERT_TRUE (w.list().isInDeleteMode());
    ASSERT_NE (w.heart ("Gamma"), nullptr);
    ASSERT_TRUE (holdsWithin ([&w] { return w.heart ("Gamma")->getAlpha() == 1.0f; }));
    keepShot (*w.window, "preset-delete-mode-long-press");

    w.click (*w.heart ("Gamma"));
    EXPECT_EQ (w.starts.stored ("presetFavString"), "Gamma;") << "the heart kept no favourite";
    keepShot (*w.window, "preset-delete-mode-heart");
    w.starts.close();

    // The next start: Gamma first, with its red heart.
    w.window = &w.starts.start (w.windowManager);
    ASSERT_EQ (w.list().getTileButtons().size(), 3u);
    EXPECT_EQ (w.list().getTileButtons().front(), w.tile ("Gamma"));
    auto* heart = w.heart ("Gamma");
    ASSERT_NE (heart, nullptr);
    EXPECT_TRUE ((bool) heart->getProperties()["presetFavorite"]);
    EXPECT_EQ (heart->getAlpha(), 1.0f);
    EXPECT_EQ (w.heart ("Beta")->getAlpha(), 0.0f) << "only the favourite wears its heart";
}

// An effect preset of many paper layers clicked in the preset browser of the
// real main component, in a child process whose address space ends 512 MB
// past what it had mapped before its photo was opened: each preset is
// applied and rendered, or refused in words; the window never runs out of
// memory in its render or its paint. The child is this test program again,
// running only its part below.

#include "ProductOnTheDesktop.h"
#include "tests/support/ProgramLauncher.h"

#include "app/documents/BuiltInPresets.h"
#include "app/flows/FlowTimers.h"
#include "app/documents/PresetFile.h"
#include "app/window/MainWindowObjects.h"
#include "app/window/MainWindowParts.h"
#include "core/support/SxRenderMemory.h"
#include "layers/stack/LayerManager.h"
#include "panels/presets/PresetImageList.h"
#include "panels/presets/PresetManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace
{
// The child's part reads its table here: the photo's width and height, the
// address space it may take past what it has mapped (0: no limit), from when
// ("photo": before its photo is opened; "document": once the photo's
// document is open and rendered), the file its report goes into, then the
// layer counts of the presets to click.
constexpr const char* childVariable = "LUMETRA_TEST_PRESET_MEMORY_CHILD";

// The stored class and settings of a built-in preset's "Background" paper
// layer.
struct StoredLayer
{
    juce::String className, settings;
};

StoredLayer backgroundLayerOf (const juce::MemoryBlock& builtIn)
{
    lumetra::app::PresetContents contents;
    EXPECT_EQ (lumetra::app::readPresetData (builtIn.getData(), builtIn.getSize(), lumetra::app::PresetKind::effect, contents),
               lumetra::app::DocumentFileStatus::ok);
    for (int i = 1; i <= contents.set.getIntValue ("LayerCount", 0); ++i)
    {
        const auto settings = contents.set.getValue ("EffectDictionary" + juce::String (i), {});
        if (settings.contains ("<key>layerName</key><string>Background</string>"))
            return { contents.set.getValue ("ClassName" + juce::String (i), {}), settings };
    }
    ADD_FAILURE() << "no Background layer in the built-in preset";
    return {};
}

// An effect preset ("VER2") of `count` copies of that layer.
juce::MemoryBlock presetOf (const StoredLayer& layer, int count)
{
    SxPropertySet set;
    setPropertyInt (set, "LayerCount", count);
    setPropertyInt (set, "SelectedLayer", count);
    for (int i = 1; i <= count; ++i)
    {
        setPropertyString (set, "ClassName" + juce::String (i), layer.className);
        setPropertyString (set, "EffectDictionary" + juce::String (i), layer.settings);
    }
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    out.write ("VER2", 4);
    set.writeToStream (out);
    out.flush();
    return bytes;
}
} // namespace

// The child's part: the preset folder holds only the first built-in preset
// (the program writes all of them only into a folder that is not there,
// which takes seconds), the panels are opened as at the program's start,
// the photo opened, then for each count a preset of that many layers is
// written in place of "Template 01" and its tile clicked. The report gets a
// line when a click starts ("clicking N") and one when it is over ("N layers
// M" and the alert, if any), then the address space mapped before the photo
// and at the peak (kilobytes).
TEST (PresetMemoryChild, DISABLED_ClickPresetsOfManyLayers)
{
    const auto arguments = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable (childVariable, {}), ",", {});
    ASSERT_GE (arguments.size(), 6) << "width,height,room,from,report,counts...";
    const int width = arguments[0].getIntValue(), height = arguments[1].getIntValue();
    const auto room = arguments[2].getLargeIntValue();
    const bool roomPastTheDocument = arguments[3] == "document";
    const juce::File report (arguments[4]);

    lumetra::app::BuiltInPresetFiles builtIn;
    ASSERT_TRUE (lumetra::app::makeBuiltInPresetFiles (0, builtIn));
    const auto template01 = lumetra::app::getPresetFolder().getChildFile ("Template 01.pre");
    ASSERT_TRUE (template01.getParentDirectory().createDirectory());
    ASSERT_TRUE (template01.replaceWithData (builtIn.preset.getData(), builtIn.preset.getSize()));
    ASSERT_TRUE (template01.withFileExtension ("jpg").replaceWithData (builtIn.thumbnail.getData(), builtIn.thumbnail.getSize()));
    const auto background = backgroundLayerOf (builtIn.preset);

    documenttest::Folder folder;
    RecordedAlerts alerts;
    canvassession::ProductOnTheDesktop desk;
    auto& c = desk.c;
    c.getObjects().window().panel.restoreAtStart();
    desk.settle();
    auto* list = dynamic_cast<PresetManager&> (*c.getObjects().windowParts().presetBrowser).getList();
    const int index = list->getPresetFiles().indexOf (template01);
    ASSERT_GE (index, 0);
    const auto photo = canvassession::writePhoto (folder.file ("photo.png"), width, height);

    // The limit is there before the photo opens, as for a program started
    // under it: the program notes what it holds without a document then,
    // with the room it keeps for its window. Counted from the open
    // document, it is lowered to its place once the document has rendered.
    const long sizeBefore = lumetra::test::processStatusKilobytes ("VmSize:");
    const auto limitPastWhatIsMapped = [] (juce::int64 bytes)
    {
        const rlim_t limit = (rlim_t) lumetra::test::processStatusKilobytes ("VmSize:") * 1024 + (rlim_t) bytes;
        const rlimit space { limit, limit };
        return setrlimit (RLIMIT_AS, &space) == 0;
    };
    if (room > 0)
        ASSERT_TRUE (limitPastWhatIsMapped (roomPastTheDocument ? room + ((juce::int64) 1 << 30) : room));
    c.openImage (photo, false);
    desk.settle();
    for (int wait = 0; wait < 1000 && (c.getObjects().previewRenderer().isRenderRunning() || c.isBusy()); ++wait)
        canvassession::pumpMessages();
    desk.settle();
    if (room > 0 && roomPastTheDocument)
        ASSERT_TRUE (limitPastWhatIsMapped (room));

    auto& stack = *c.getLayerManager();
    auto* tile = list->getTileButtons()[(size_t) index];
    for (int i = 5; i < arguments.size(); ++i)
    {
        const int count = arguments[i].getIntValue();
        const auto preset = presetOf (background, count);
        ASSERT_TRUE (template01.replaceWithData (preset.getData(), preset.getSize()));
        report.appendText ("clicking " + juce::String (count) + "\n");
        const int alertsBefore = alerts.shown.size();
        desk.clickAt (c.getLocalPoint (tile, tile->getLocalBounds().getCentre()));
        // Loaded on a timer: until it has fired.
        for (int wait = 0; wait < 1000 && c.getFlowTimers().isTimerRunning (timerLoadPreset); ++wait)
            canvassession::pumpMessages();
        desk.settle();
        // The canvas paints what was rendered.
        c.getCanvas()->repaint();
        desk.settle();
        report.appendText (juce::String (count) + " layers " + juce::String (stack.getNumLayers() - 1)
                           + (alerts.shown.size() > alertsBefore ? " alert " + alerts.shown.getReference (alertsBefore) : juce::String())
                           + "\n");
    }
    report.appendText ("size-before " + juce::String (sizeBefore) + "\npeak " + juce::String (lumetra::test::processStatusKilobytes ("VmPeak:")) + "\n");
}

namespace
{
struct ChildRun
{
    lumetra::test::ProgramEnd end;
    juce::StringArray lines;
    juce::String stderrTail;

    // The value of the report's line that starts with `key` and a blank.
    juce::String value (const juce::String& key) const
    {
        for (const auto& line : lines)
            if (line.startsWith (key + " "))
                return line.substring (key.length() + 1);
        return {};
    }
};

// The room counts from before the photo is opened, or from the open
// document when `roomPastTheDocument`.
ChildRun runChild (const documenttest::Folder& folder, int width, int height, juce::int64 room, const std::vector<int>& counts,
                   bool roomPastTheDocument = false)
{
    char self[PATH_MAX] = {};
    EXPECT_NE (realpath ("/proc/self/exe", self), nullptr);
    const auto report = folder.file ("report.txt");
    report.deleteFile();
    juce::StringArray table { juce::String (width), juce::String (height), juce::String (room),
                              roomPastTheDocument ? "document" : "photo", report.getFullPathName() };
    for (const int count : counts)
        table.add (juce::String (count));

    lumetra::test::ProgramLaunch launch;
    launch.program = self;
    launch.arguments = { "--gtest_also_run_disabled_tests", "--gtest_filter=PresetMemoryChild.*" };
    launch.removedVariables.add ("GTEST_*");
    launch.setVariables.set (childVariable, table.joinIntoString (","));
    launch.standardOutput = folder.file ("child-out.txt");
    launch.standardError = folder.file ("child-err.txt");
    ChildRun run;
    {
        lumetra::test::LaunchedProgram child (launch);
        run.end = child.waitForEnd (std::chrono::seconds (120));
    }
    run.lines = lumetra::test::nonEmptyLines (report);
    const auto err = lumetra::test::nonEmptyLines (launch.standardError);
    run.stderrTail = err.joinIntoString ("\n", juce::jmax (0, err.size() - 10));
    return run;
}
} // namespace

// Before the estimate counted what a layer maps (not only what it touches)
// and what the document maps beside its layers, a preset of 12 layers was
// let through here and the window ended by a failed allocation in its
// paint. A preset of one layer is applied; one of too many is refused with
// the figures, and the document stays as it was.
TEST (PresetMemoryInTheWindow, APresetOfManyLayersIsAppliedOrRefusedInWordsUnderAnAddressSpaceLimit)
{
    documenttest::Folder folder;
    const std::vector<int> counts { 40, 12, 1 };
    const auto run = runChild (folder, 640, 480, (juce::int64) 512 << 20, counts);
    ASSERT_TRUE (run.end.ended && run.end.exitCode == 0)
        << "the child " << (run.end.signal != 0 ? "ended by signal " + juce::String (run.end.signal) : juce::String ("failed"))
        << " after: " << run.lines.joinIntoString (" | ") << "\n" << run.stderrTail;

    int layersBefore = 1; // the photo's "Background"
    for (const int count : counts)
    {
        SCOPED_TRACE (count);
        const auto outcome = run.value (juce::String (count));
        const int layers = outcome.fromFirstOccurrenceOf ("layers ", false, false).getIntValue();
        ASSERT_TRUE (outcome.startsWith ("layers ")) << run.lines.joinIntoString (" | ");
        const auto alert = outcome.fromFirstOccurrenceOf (" alert ", false, false);
        if (alert.isEmpty())
        {
            EXPECT_EQ (layers, count);
            layersBefore = layers;
            continue;
        }
        EXPECT_TRUE (alert.startsWith ("Preset Not Loaded: The preset \"Template 01\" was not applied: the document is too large "
                                       "to render in the memory available (640 x 480 pixels and "
                                       + juce::String (count) + " layers need about "))
            << alert;
        EXPECT_EQ (layers, layersBefore);
    }
    // One layer fits, the 40 of the preset met in the window do not.
    EXPECT_FALSE (run.value ("1").contains ("alert")) << run.value ("1");
    EXPECT_TRUE (run.value ("40").contains ("alert")) << run.value ("40");
    RecordProperty ("child_peak_over_start_kb",
                    (int) (run.value ("peak").getLargeIntValue() - run.value ("size-before").getLargeIntValue()));
}

// The memory a preset may have counts back the layers it replaces and what
// the program let go of since: the same preset clicked again in the same
// document applies again, and so it does after a smaller one. (It was
// refused the second time: the layers of the first apply counted as used.)
// The room past the open one-layer document is the six layers' estimate and
// a little more, so that the first click fits even where the document held
// counts as used; the six layers it leaves then take more than that little.
TEST (PresetMemoryInTheWindow, APresetThatFittedOnceFitsAgainInTheSameDocument)
{
    documenttest::Folder folder;
    const std::vector<int> counts { 6, 6, 2, 6 };
    // A low photo, whose layers render quickly.
    const auto room = documentMemoryNeeded (1000, 100, 6) + ((juce::int64) 16 << 20);
    const auto run = runChild (folder, 1000, 100, room, counts, true);
    ASSERT_TRUE (run.end.ended && run.end.exitCode == 0)
        << "the child " << (run.end.signal != 0 ? "ended by signal " + juce::String (run.end.signal) : juce::String ("failed"))
        << " after: " << run.lines.joinIntoString (" | ") << "\n" << run.stderrTail;
    int clicked = 0;
    for (const auto& line : run.lines)
        if (line.startsWith ("clicking "))
            ++clicked;
    EXPECT_EQ (clicked, 4);
    int click = 0;
    for (const auto& line : run.lines)
        if (line.contains (" layers "))
        {
            ++click;
            EXPECT_FALSE (line.contains ("alert")) << "click " << click << ": " << line;
            EXPECT_EQ (line.fromFirstOccurrenceOf (" layers ", false, false).getIntValue(), line.getIntValue())
                << "click " << click << ": " << line;
        }
}

// A measurement, run by hand: the address space the open of a photo, the
// apply of a preset of n layers and their first render take, over photo
// sizes and layer counts, beside the estimate. Sizes and counts can be given
// as "WxH ..." in LUMETRA_MEASURE_SIZES and "n ..." in LUMETRA_MEASURE_LAYERS.
//   build/tests/lumetra_gui_tests --gtest_also_run_disabled_tests \
//     --gtest_filter=PresetMemoryMeasure.* (under tests/support/with-own-display)
TEST (PresetMemoryMeasure, DISABLED_AddressSpaceOverLayersAndPhotoSizes)
{
    documenttest::Folder folder;
    const auto sizes = juce::StringArray::fromTokens (
        juce::SystemStats::getEnvironmentVariable ("LUMETRA_MEASURE_SIZES", "64x48 640x480 3000x2000"), " ", {});
    const auto counts = juce::StringArray::fromTokens (
        juce::SystemStats::getEnvironmentVariable ("LUMETRA_MEASURE_LAYERS", "1 5 10 20 30 40"), " ", {});
    for (const auto& size : sizes)
        for (const auto& countText : counts)
        {
            const int w = size.upToFirstOccurrenceOf ("x", false, false).getIntValue();
            const int h = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
            const int count = countText.getIntValue();
            const auto run = runChild (folder, w, h, 0, { count });
            const auto peak = (run.value ("peak").getLargeIntValue() - run.value ("size-before").getLargeIntValue()) * 1024;
            const auto estimate = documentMemoryNeeded (w, h, count);
            std::printf ("%5d x %4d, %2d layers (%s): peak %5lld MB over the start, estimate %5lld MB (%+.0f%%)\n", w, h,
                         count, run.value (countText).toRawUTF8(), (long long) (peak >> 20), (long long) (estimate >> 20),
                         peak > 0 ? 100.0 * ((double) estimate / (double) peak - 1.0) : 0.0);
            std::fflush (stdout);
        }
}

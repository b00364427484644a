// Layers added by hand at the memory's end, in the real main component in a
// child process whose address space ends a fixed room past what it had
// mapped before its photo was opened: layers added through the layers
// panel's add menu, a photo added with Get Photo, copies made with
// "Duplicate Layer" and a removed layer brought back by Undo are each refused
// in words once the document would not fit, the document, its selection and its undo steps as they were; the
// window lives on and the picture saves. The child is this test program
// again, running only its part below.

#include "ProductOnTheDesktop.h"
#include "tests/support/ProgramLauncher.h"

#include "app/documents/DocumentDialogs.h"
#include "app/flows/FlowTimers.h"
#include "app/preview/PreviewRenderer.h"
#include "app/window/MainWindowObjects.h"
#include "app/window/MainWindowParts.h"
#include "app/window/TopBarPopovers.h"
#include "core/files/SxImageFormats.h"
#include "core/support/SxRenderMemory.h"
#include "layers/stack/LayerManager.h"
#include "panels/layerlist/LayerController.h"
#include "platform/gui/FileDialogs.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxMainMenuButton.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/resource.h>

namespace
{
// The child's part reads its table here: the photo's width and height, the
// address space it may take past what it had mapped before the photo, and
// the folder its report, its photo and what it saves go into.
constexpr const char* childVariable = "LUMETRA_TEST_LAYER_MEMORY_CHILD";

// The add menu's entry the child picks: "Tape", whose strips the estimate
// charges the same wherever they lie (a sheet's charge grows with the share
// of the document it covers, which the add menu draws at random).
constexpr int addedKind = 3;

// A photo with structure everywhere, written a row at a time.
juce::File writeLargePhoto (const juce::File& file, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    {
        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits.setPixelColour (x, y, juce::Colour ((juce::uint8) (x * 255 / width), (juce::uint8) (y * 255 / height),
                                                         (juce::uint8) ((x / 8 + y / 8) % 2 == 0 ? 60 : 190)));
    }
    juce::FileOutputStream out (file);
    SxPngImageFormat().writeImageToStream (image, out);
    return file;
}

// Address space taken from the child as something else of the process would
// take it: all but 24 MB of what its limit leaves, less than a layer needs.
struct Ballast
{
    void take()
    {
        rlimit limit {};
        getrlimit (RLIMIT_AS, &limit);
        const auto mapped = (juce::int64) lumetra::test::processStatusKilobytes ("VmSize:") * 1024;
        size = (size_t) juce::jmax<juce::int64> (0, (juce::int64) limit.rlim_cur - mapped - ((juce::int64) 24 << 20));
        block = size > 0 ? mmap (nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) : MAP_FAILED;
    }
    void release()
    {
        if (block != MAP_FAILED)
            munmap (block, size);
        block = MAP_FAILED;
    }
    void* block = MAP_FAILED;
    size_t size = 0;
};
} // namespace

// The child's part: the panels opened as at the program's start, the
// address-space limit set, the photo opened; then, each step as a user
// clicks it, a line of the report ("step", the layers above the photo, the
// undo position, the selected layer's index and the alert it brought, tab
// separated):
// - the photo opened ("opened");
// - layers added from the add menu until one is refused ("add");
// - a photo added with File > Get Photo ("get-photo");
// - two layers removed, then the selected layer duplicated until a copy is
//   refused ("remove", "duplicate");
// - a layer removed and brought back by Undo ("remove", "undo");
// - a layer removed, the rest of the address space taken, Undo ("remove",
//   "undo-taken"), the space given back;
// - the picture saved with the top bar's save button and its list's "Save
//   Image" ("saved" and the file's size);
// - the project saved ("project-saved") and opened again in the window
//   ("project-opened").
TEST (LayerMemoryChild, DISABLED_AddLayersUntilTheMemoryEnds)
{
    const auto arguments = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable (childVariable, {}), ",", {});
    ASSERT_EQ (arguments.size(), 4) << "width,height,room,folder";
    const int width = arguments[0].getIntValue(), height = arguments[1].getIntValue();
    const auto room = arguments[2].getLargeIntValue();
    const juce::File folder (arguments[3]);
    const auto report = folder.getChildFile ("report.txt");

    RecordedAlerts alerts;
    canvassession::ProductOnTheDesktop desk;
    auto& c = desk.c;
    c.getObjects().window().panel.restoreAtStart();
    desk.settle();
    auto* panel = c.getObjects().layerController();
    ASSERT_NE (panel, nullptr);
    const auto photo = writeLargePhoto (folder.getChildFile ("photo.png"), width, height);

    const long sizeBefore = lumetra::test::processStatusKilobytes ("VmSize:");
    const rlim_t limit = (rlim_t) sizeBefore * 1024 + (rlim_t) room;
    const rlimit space { limit, limit };
    ASSERT_EQ (setrlimit (RLIMIT_AS, &space), 0);
    c.openImage (photo, false);
    desk.settle();
    auto& stack = *c.getLayerManager();

    const auto undoPosition = [&c] { return c.getObjects().undoStore().getPosition(); };
    const auto line = [&] (const juce::String& step, int alertsBefore)
    {
        report.appendText (step + "\t" + juce::String (stack.getNumLayers() - 1) + "\t" + juce::String (undoPosition()) + "\t"
                           + juce::String (stack.getSelectedLayerIndex()) + "\t"
                           + (alerts.shown.size() > alertsBefore ? alerts.shown[alertsBefore] : juce::String()) + "\n");
    };
    // Until the click's change or its alert is there, then its renders
    // (a new layer's first comes from a timer).
    const auto waitForChange = [&] (int layersBefore, int alertsBefore)
    {
        for (int i = 0; i < 400 && stack.getNumLayers() == layersBefore && alerts.shown.size() == alertsBefore; ++i)
            canvassession::pumpMessages();
        for (int i = 0; i < 100 && c.getFlowTimers().isTimerRunning (timerFirstLayerRender); ++i)
            canvassession::pumpMessages();
        desk.settle();
        c.getCanvas()->repaint();
        desk.settle();
    };
    const auto chooseFromMenu = [&] (const char* button, int entry)
    {
        desk.click (*panel->getButton (button));
        auto* menu = panel->getOpenPopover();
        ASSERT_NE (menu, nullptr) << button;
        ASSERT_NE (menu->getEntryButton (entry), nullptr);
        desk.click (*menu->getEntryButton (entry));
    };
    const auto step = [&] (const juce::String& name, const std::function<void()>& click)
    {
        const int layersBefore = stack.getNumLayers(), alertsBefore = alerts.shown.size();
        click();
        waitForChange (layersBefore, alertsBefore);
        line (name, alertsBefore);
        // Goes on while it added a layer.
        return alerts.shown.size() == alertsBefore && stack.getNumLayers() > layersBefore;
    };
    const auto remove = [&] { step ("remove", [&] { desk.click (*panel->getButton ("removeLayerButton")); }); };
    const auto undo = [&] (const juce::String& name) { step (name, [&] { desk.click (*c.getObjects().windowParts().undoButton); }); };

    line ("opened", alerts.shown.size());
    for (int i = 0; i < 40; ++i)
        if (! step ("add", [&] { chooseFromMenu ("addLayerButton", addedKind); }))
            break;

    // A photo added to the document with File > Get Photo.
    {
        lumetra::platform::ScriptedFileDialogs dialogs { canvassession::writePhoto (folder.getChildFile ("added.png"), 300, 200) };
        step ("get-photo", [&] { c.perform (juce::ApplicationCommandTarget::InvocationInfo (commandGetPhoto)); });
    }

    remove();
    remove();
    for (int i = 0; i < 40; ++i)
        if (! step ("duplicate", [&] { chooseFromMenu ("duplicateLayerButton", 0); }))
            break;

    remove();
    undo ("undo");

    remove();
    Ballast ballast;
    ballast.take();
    undo ("undo-taken");
    ballast.release();

    const auto saved = folder.getChildFile ("saved.png");
    {
        lumetra::platform::ScriptedFileDialogs dialogs { saved };
        const int alertsBefore = alerts.shown.size();
        // The save button's list, and its "Save Image".
        desk.click (*c.getObjects().windowParts().savePhotoButton);
        if (auto* list = c.getTopBarPopovers().getList())
            for (int i = 0; i < list->getNumEntries(); ++i)
                if (auto* label = dynamic_cast<juce::Label*> (
                        canvassession::findNamed (*list->getEntryButton (i), "popovercomboBoxLabel" + juce::String (i)));
                    label != nullptr && label->getText() == "Save Image")
                {
                    desk.click (*list->getEntryButton (i));
                    break;
                }
        // The save starts a moment after the choice.
        for (int i = 0; i < 300 && ! saved.existsAsFile() && alerts.shown.size() == alertsBefore; ++i)
            canvassession::pumpMessages();
        desk.settle();
        line ("saved " + juce::String (saved.getSize()), alertsBefore);
    }

    // The project, saved and opened again in the same window: in place of
    // the document it holds.
    const auto project = folder.getChildFile ("saved.qrp");
    {
        lumetra::app::ScriptedDocumentDialogs dialogs;
        dialogs.saveFiles = { project };
        const int alertsBefore = alerts.shown.size();
        c.saveProject (false);
        desk.settle();
        line (project.existsAsFile() ? "project-saved" : "project-not-saved", alertsBefore);
    }
    {
        const int alertsBefore = alerts.shown.size();
        c.openProject (project);
        desk.settle();
        for (int i = 0; i < 1000 && (c.getObjects().previewRenderer().isRenderRunning() || c.isBusy()); ++i)
            canvassession::pumpMessages();
        desk.settle();
        line ("project-opened", alertsBefore);
    }
    report.appendText ("size-before\t" + juce::String (sizeBefore) + "\npeak\t"
                       + juce::String (lumetra::test::processStatusKilobytes ("VmPeak:")) + "\n");
}

namespace
{
// One line of the child's report.
struct Step
{
    juce::String name, alert;
    int layers = -1, undo = -1, selected = -1;
};

struct ChildRun
{
    lumetra::test::ProgramEnd end;
    std::vector<Step> steps;
    juce::String stderrTail, reportText;
};

ChildRun runChild (const documenttest::Folder& folder, int width, int height, juce::int64 room)
{
    char self[PATH_MAX] = {};
    EXPECT_NE (realpath ("/proc/self/exe", self), nullptr);
    const auto report = folder.file ("report.txt");
    report.deleteFile();

    lumetra::test::ProgramLaunch launch;
    launch.program = self;
    launch.arguments = { "--gtest_also_run_disabled_tests", "--gtest_filter=LayerMemoryChild.*" };
    launch.removedVariables.add ("GTEST_*");
    launch.setVariables.set (childVariable, juce::StringArray { juce::String (width), juce::String (height), juce::String (room),
                                                                folder.root.getFullPathName() }
                                                .joinIntoString (","));
    launch.standardOutput = folder.file ("child-out.txt");
    launch.standardError = folder.file ("child-err.txt");
    ChildRun run;
    {
        lumetra::test::LaunchedProgram child (launch);
        run.end = child.waitForEnd (std::chrono::seconds (120));
    }
    for (const auto& text : lumetra::test::nonEmptyLines (report))
    {
        const auto fields = juce::StringArray::fromTokens (text, "\t", {});
        Step s;
        s.name = fields[0];
        if (fields.size() >= 4)
        {
            s.layers = fields[1].getIntValue();
            s.undo = fields[2].getIntValue();
            s.selected = fields[3].getIntValue();
            s.alert = fields[4];
        }
        run.steps.push_back (s);
    }
    run.reportText = lumetra::test::nonEmptyLines (report).joinIntoString (" | ");
    const auto err = lumetra::test::nonEmptyLines (launch.standardError);
    run.stderrTail = err.joinIntoString ("\n", juce::jmax (0, err.size() - 10));
    return run;
}
} // namespace

// Before the layers added by hand were held to the memory estimate, the adds
// went on until an allocation failed, and the window ended in its paint.
// Each way of giving the document a layer goes on while the document fits;
// the first that would not is refused with the figures, and nothing of the
// document changes. Undo brings a removed layer back while the memory is
// there (the layer it takes was the document's), and refuses when something
// else has taken it. The picture saves at its full size afterwards, and the
// project saved there opens again in the same window, in place of the
// document (before, the document it replaces was weighed as if it took
// nothing back, and the project was refused).
TEST (LayerMemoryInTheWindow, LayersAddedCopiedOrBroughtBackAtTheMemorysEndAreRefusedInWordsAndTheDocumentSaves)
{
    documenttest::Folder folder;
    constexpr int width = 2400, height = 1600;
    // The estimate of the document with its photo's "Background" sheet over
    // the whole document, `strips` tape strips and one more strip about to
    // be added (an add counts its layer by its kind, a strip wherever it
    // lies).
    const auto withOneToCome = [&] (int strips)
    {
        SxDocumentMemory document;
        document.width = width;
        document.height = height;
        document.layers = 1 + strips + 1;
        document.layerCostsGiven = true;
        document.layerCosts = sxSheetLayerMemory.anywhere();
        document.layerCosts += sxTapeLayerMemory.anywhere().times (strips + 1);
        return document.needed();
    };
    // Room for the fourth add (three strips held), for the 32 MB the
    // program keeps for its window, and for half a strip: the fifth add, the
    // sixth layer above the photo, fits only where the window's room is taken
    // for it.
    const auto strip = withOneToCome (4) - withOneToCome (3);
    const auto room = withOneToCome (3) + ((juce::int64) 32 << 20) + strip / 2;
    const auto run = runChild (folder, width, height, room);
    ASSERT_TRUE (run.end.ended && run.end.exitCode == 0)
        << "the child " << (run.end.signal != 0 ? "ended by signal " + juce::String (run.end.signal) : juce::String ("failed"))
        << " after: " << run.reportText << "\n" << run.stderrTail;

    const juce::String tooLarge = "the document is too large to render in the memory available (2400 x 1600 pixels and ";
    // The runs of steps of one name from `from` on: the ones that went
    // through, then the refused one, each compared with the step before.
    size_t at = 0;
    const auto expectRun = [&] (const juce::String& name, const juce::String& refusal, bool throughOnes)
    {
        SCOPED_TRACE (name.toStdString());
        ASSERT_GT (at, 0u);
        int through = 0;
        for (; at < run.steps.size() && run.steps[at].name == name; ++at)
        {
            const auto& before = run.steps[at - 1];
            const auto& s = run.steps[at];
            if (s.alert.isEmpty())
            {
                ++through;
                EXPECT_EQ (s.layers, before.layers + 1);
                EXPECT_EQ (s.selected, s.layers) << "the new layer is the selected one";
                continue;
            }
            EXPECT_TRUE (s.alert.startsWith (refusal + tooLarge)) << s.alert;
            EXPECT_TRUE (s.alert.contains ((before.layers + 1 == 1 ? "1 layer" : juce::String (before.layers + 1) + " layers")
                                           + " need about "))
                << s.alert;
            EXPECT_EQ (s.layers, before.layers);
            EXPECT_EQ (s.undo, before.undo) << "no undo step for what was refused";
            EXPECT_EQ (s.selected, before.selected);
            ++at;
            if (throughOnes)
                EXPECT_GE (through, 1);
            return;
        }
        ADD_FAILURE() << "no refusal in " << run.reportText;
    };
    const auto expectStep = [&] (const juce::String& name)
    {
        ASSERT_LT (at, run.steps.size()) << run.reportText;
        EXPECT_EQ (run.steps[at].name, name) << run.reportText;
        EXPECT_TRUE (run.steps[at].alert.isEmpty()) << run.steps[at].alert;
        ++at;
    };

    // The photo opened: its "Background" sheet.
    ASSERT_FALSE (run.steps.empty());
    EXPECT_EQ (run.steps[0].name, "opened");
    EXPECT_EQ (run.steps[0].layers, 1);
    at = 1;
    expectRun ("add", "Layer Not Added: The layer was not added: ", true);
    ASSERT_GT (at, 0u);
    EXPECT_EQ (run.steps[at - 1].layers, 5) << "the add refused first is not the sixth layer: " << run.reportText;
    ASSERT_LT (at, run.steps.size());
    {
        const auto& added = run.steps[at];
        EXPECT_EQ (added.name, "get-photo");
        EXPECT_TRUE (added.alert.startsWith ("Picture Not Added: The picture was not added: " + tooLarge)) << added.alert;
        EXPECT_EQ (added.layers, run.steps[at - 1].layers);
        EXPECT_EQ (added.undo, run.steps[at - 1].undo);
        EXPECT_EQ (added.selected, run.steps[at - 1].selected);
        ++at;
    }
    expectStep ("remove");
    expectStep ("remove");
    expectRun ("duplicate", "Layer Not Duplicated: The copy was not made: ", true);
    // A copy of a strip asks what a strip takes, as the strip added did.
    EXPECT_EQ (run.steps[at - 1].layers, 5) << "the copy refused first is not the sixth layer: " << run.reportText;

    expectStep ("remove");
    ASSERT_LT (at, run.steps.size());
    EXPECT_EQ (run.steps[at].name, "undo");
    EXPECT_TRUE (run.steps[at].alert.isEmpty()) << run.steps[at].alert;
    EXPECT_EQ (run.steps[at].layers, run.steps[at - 1].layers + 1) << "the removed layer is back";
    ++at;

    expectStep ("remove");
    ASSERT_LT (at, run.steps.size());
    const auto& taken = run.steps[at];
    EXPECT_EQ (taken.name, "undo-taken");
    EXPECT_TRUE (taken.alert.startsWith ("Not Undone: The step was not undone: " + tooLarge)) << taken.alert;
    EXPECT_EQ (taken.layers, run.steps[at - 1].layers);
    EXPECT_EQ (taken.undo, run.steps[at - 1].undo);
    EXPECT_EQ (taken.selected, run.steps[at - 1].selected);
    ++at;

    // The picture, saved afterwards at its full size.
    ASSERT_LT (at, run.steps.size());
    EXPECT_TRUE (run.steps[at].name.startsWith ("saved ")) << run.reportText;
    EXPECT_TRUE (run.steps[at].alert.isEmpty()) << run.steps[at].alert;
    const auto picture = SxImageFormats::loadFrom (folder.file ("saved.png"));
    EXPECT_EQ (picture.getWidth(), width);
    EXPECT_EQ (picture.getHeight(), height);

    // The project of the document the window held opens in its place.
    const int layers = run.steps[at].layers;
    for (const auto* name : { "project-saved", "project-opened" })
    {
        ++at;
        ASSERT_LT (at, run.steps.size()) << run.reportText;
        EXPECT_EQ (run.steps[at].name, name) << run.reportText;
        EXPECT_TRUE (run.steps[at].alert.isEmpty()) << run.steps[at].alert;
        EXPECT_EQ (run.steps[at].layers, layers);
    }
}

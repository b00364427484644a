// The first hour in the program's window, driven as a user drives it: the
// main component started in a window as the program starts it (the menu bar
// above it, the keys arriving at the window), mouse clicks at the controls'
// places and key presses delivered to the window.
//
// - "Apply Text" applies the typed words with one click, while the text box
//   still has the keyboard focus.
// - The shortcuts the menus show reach their commands wherever the keyboard
//   focus is: on a panel control, in the layer list, on the canvas, after a
//   menu command, and after an undo took the focused control away.
// - A photo opened on the start screen by any way, and the host's picture
//   of a start by the plug-in, show the "Background" sheet's real settings
//   in the adjust panel from the start.
// - Ctrl+S while a layer's name is being edited: after the save dialog the
//   window's controls and commands are as they were before.
// - A layer's tool keys are the plain keys; with Ctrl or Alt a key only runs
//   its menu command.
// - Tab, hiding and showing the panels, puts every part of the window and
//   the picture back where they were.
// - The shape panel's box shows the selected layer's own shape.
//
// With LUMETRA_SHOTS set, pictures of the window at the telling moments are
// written there.

#include "HandoffRequest.h"
#include "ProductOnTheDesktop.h"
#include "ProgramWindowStarts.h"

#include "app/documents/DocumentDialogs.h"
#include "app/preview/PreviewRenderer.h"
#include "app/window/MainWindowObjects.h"
#include "app/window/MainWindowParts.h"
#include "core/content/SxResourcePack.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "panels/layerlist/LayerController.h"
#include "panels/layerlist/LayerItem.h"
#include "panels/paper/RipifyTools.h"
#include "panels/shape/ShapeControls.h"
#include "panels/wizard/SxNewProjectWizard.h"
#include "platform/gui/FileDialogs.h"
#include "tests/support/ProgramPictures.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxMainMenuButton.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace
{
using canvassession::findNamed;
using canvassession::findSegments;
using Desk = canvassession::ProductOnTheDesktop;
using lumetra::test::keepShot;

using canvassession::pumpMessages;

const int ctrl = juce::ModifierKeys::commandModifier;
const int shift = juce::ModifierKeys::shiftModifier;

// Whether the condition holds within about a second (slides take their
// time).
bool holdsWithinASecond (const std::function<bool()>& condition)
{
    for (int i = 0; i < 100 && ! condition(); ++i)
        pumpMessages();
    return condition();
}

juce::KeyPress keyWith (int code, int modifiers) { return juce::KeyPress (code, juce::ModifierKeys (modifiers), 0); }

// The control of that name on the selected layer's pages of the adjust panel.
juce::Component* panelControl (LumetraAppComponent& c, const juce::String& name)
{
    if (auto* shown = c.getObjects().layerControls().getControls())
        for (auto* page : shown->getTabPages())
            if (auto* found = findNamed (*page, name))
                return found;
    return nullptr;
}

// The adjust panel shows the selected "Background" sheet's own settings: its
// edge style None (so no edge controls) and the document's photo.
void expectPanelShowsTheBackgroundSheet (LumetraAppComponent& c)
{
    auto* sheet = dynamic_cast<Ripify*> (c.getLayerManager()->getSelectedLayer());
    ASSERT_NE (sheet, nullptr) << "no document";
    ASSERT_EQ (sheet->name, "Background");
    EXPECT_EQ (sheet->ripStyleMode, 3);
    EXPECT_EQ (sheet->imageStyleMode, 3);

    auto* edge = panelControl (c, "ripStyleSegmentController");
    auto* background = panelControl (c, "imageStyleSegmentController");
    auto* width = panelControl (c, "ripColorSlider");
    ASSERT_NE (edge, nullptr);
    ASSERT_NE (background, nullptr);
    ASSERT_NE (width, nullptr);
    EXPECT_EQ (findSegments (*edge)->getSelectedIndex(), sheet->ripStyleMode) << "Edge Style shows another style";
    EXPECT_EQ (findSegments (*background)->getSelectedIndex(), sheet->imageStyleMode)
        << "Background Style shows another style";
    EXPECT_FALSE (width->isVisible()) << "an edge of style None shows its width";
    for (auto* name : { "variationSlider", "ripFibersSlider" })
    {
        if (auto* slider = panelControl (c, name))
        {
            EXPECT_FALSE (slider->isVisible()) << name;
        }
    }
}

// The program started in its window, with the program's own pictures when
// the build has them (for the pictures of the window).
struct Window
{
    explicit Window (const juce::File& photoFolder) : photo (canvassession::writePhoto (photoFolder.getChildFile ("photo.png"), 160, 120)) {}

    LumetraAppComponent& c() { return desk.c; }

    LayerControls* controls() { return desk.c.getObjects().layerControls().getControls(); }

    // The control of that name on the selected layer's pages.
    juce::Component* panelControl (const juce::String& name) { return ::panelControl (c(), name); }

    // A new layer of the first prototype of that class, once its first
    // render (started by a timer) is over: keys and clicks meanwhile would
    // meet the render's overlay.
    template <typename Kind>
    Kind* addLayer()
    {
        const auto prototypes = c().getCurrentCategoryPrototypes();
        for (int i = 0; i < prototypes.size(); ++i)
            if (dynamic_cast<Kind*> (prototypes[i]) != nullptr)
            {
                auto* layer = dynamic_cast<Kind*> (c().addLayerFromPrototypeIndex (i));
                for (int wait = 0; wait < 200 && c().getFlowTimers().isTimerRunning (timerFirstLayerRender); ++wait)
                    pumpMessages();
                desk.settle();
                return layer;
            }
        return nullptr;
    }

    void openPhoto()
    {
        c().openImage (photo, false);
        desk.settle();
    }

    // A menu of the menu bar opened with a click on its title, and an entry
    // chosen with the keys: down that many times (through the entries that
    // can be chosen), then return.
    void chooseFromMenu (const juce::String& menuName, int downs)
    {
        auto* bar = desk.window->getMenuBarComponent();
        ASSERT_NE (bar, nullptr);
        auto* title = bar->getChildComponent (c().getMenuBarNames().indexOf (menuName));
        ASSERT_NE (title, nullptr) << menuName;
        const auto at = desk.window->getLocalPoint (title, title->getLocalBounds().getCentre());
        lumetra::test::sendMouse (*desk.window, at, false);
        lumetra::test::sendMouse (*desk.window, at, true);
        lumetra::test::sendMouse (*desk.window, at, false);
        juce::Component* menu = nullptr;
        for (int i = 0; i < 100 && (menu = lumetra::test::findMenuWindow()) == nullptr; ++i)
            pumpMessages();
        ASSERT_NE (menu, nullptr) << menuName << " did not open";
        for (int i = 0; i < downs; ++i)
            menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        for (int i = 0; i < 100 && lumetra::test::findMenuWindow() != nullptr; ++i)
            pumpMessages();
        desk.settle();
    }

    const juce::File photo;
    lumetra::test::ProgramPictures pictures;
    RecordedAlerts alerts;
    Desk desk { Desk::Holder::programWindow };
};
} // namespace

//==============================================================================
TEST (FirstHourInTheWindow, OneClickOnApplyTextAppliesTheWordsTypedInTheTextBox)
{
    documenttest::Folder folder;
    Window w (folder.root);
    w.openPhoto();
    auto* text = w.addLayer<RipTextLayer>();
    ASSERT_NE (text, nullptr);

    auto* editor = dynamic_cast<juce::TextEditor*> (w.panelControl ("SxRipTextItemTextEditor"));
    auto* apply = dynamic_cast<juce::Button*> (w.panelControl ("ripTextItemApplyButton"));
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (apply, nullptr);

    // The panel scrolled (the wheel over its left margin) until the button
    // shows.
    auto* page = w.controls()->getTabPages().front();
    const auto shows = [&w, apply]
    {
        auto* hit = w.c().getComponentAt (w.c().getLocalPoint (apply, apply->getLocalBounds().getCentre()));
        return hit == apply || apply->isParentOf (hit);
    };
    for (int turn = 0; turn < 20 && ! shows(); ++turn)
    {
        const auto over = w.desk.top().getLocalPoint (page, juce::Point<int> (2, page->getHeight() / 2));
        w.desk.top().getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, over.toFloat(),
                                                  juce::Time::currentTimeMillis(), { 0.0f, -0.5f, false, false, false });
        w.desk.settle();
    }
    ASSERT_TRUE (shows()) << "the panel does not scroll to the button";

    // New words typed into the box: selected all, then typed over.
    w.desk.click (*editor);
    ASSERT_TRUE (editor->hasKeyboardFocus (true));
    w.desk.press (keyWith ('a', ctrl));
    for (auto letter : juce::String ("Winter"))
        w.desk.press (juce::KeyPress ((int) letter, 0, letter));
    ASSERT_EQ (text->getTextItem().text, "Winter");
    ASSERT_TRUE (apply->isEnabled());
    const auto before = w.c().getCanvas()->createComponentSnapshot (w.c().getCanvas()->getLocalBounds(), true, 1.0f);

    // One click, held as a user holds it.
    w.desk.click (*apply, 80);
    keepShot (w.desk.top(), "firsthour-apply-text");
    EXPECT_FALSE (text->getTextItem().needsApply) << "the click did not apply the words";
    EXPECT_FALSE (apply->isEnabled()) << "nothing left to apply";
    EXPECT_TRUE (editor->hasKeyboardFocus (true)) << "the text box lost the keyboard focus to the button";
    const auto after = w.c().getCanvas()->createComponentSnapshot (w.c().getCanvas()->getLocalBounds(), true, 1.0f);
    bool changed = false;
    for (int y = 0; y < after.getHeight() && ! changed; y += 2)
        for (int x = 0; x < after.getWidth() && ! changed; x += 2)
            changed = after.getPixelAt (x, y) != before.getPixelAt (x, y);
    EXPECT_TRUE (changed) << "the canvas still shows the old words";

    // The text box losing the focus still greys the button while the words
    // wait: new words, then a click on the canvas.
    w.desk.click (*editor);
    w.desk.press (juce::KeyPress ('s', 0, 's'));
    ASSERT_TRUE (apply->isEnabled());
    w.desk.clickAt (w.c().getLocalPoint (w.c().getCanvas(), w.c().getCanvas()->getLocalBounds().getCentre()));
    EXPECT_FALSE (editor->hasKeyboardFocus (true));
    EXPECT_FALSE (apply->isEnabled());
}

//==============================================================================
namespace
{
// Where the keyboard focus is before a shortcut; each place is reached with
// clicks that change nothing of the document.
enum class Place
{
    panelControl,  // the selected segment of the tape's "Tape Style" row
    layerList,     // the tape's row in the layers panel, beside its name
    canvas,        // the canvas, clicked with the pan tool
    afterMenu,     // Edit > Undo from the menu bar, after a click on that control
};

const char* placeName (Place place)
{
    switch (place)
    {
        case Place::panelControl: return "a panel control";
        case Place::layerList: return "the layer list";
        case Place::canvas: return "the canvas";
        case Place::afterMenu: return "after a menu command";
    }
    return "";
}

struct ShortcutRun : Window, private juce::ApplicationCommandManagerListener
{
    explicit ShortcutRun (const juce::File& photoFolder) : Window (photoFolder)
    {
        if (auto* manager = commandManager())
            manager->addListener (this);
    }

    ~ShortcutRun() override
    {
        if (auto* manager = commandManager())
            manager->removeListener (this);
    }

    juce::ApplicationCommandManager* commandManager() { return c().getObjects().window().commands.getManager(); }

    // The commands run since the start, in order.
    juce::Array<juce::CommandID> invoked;

    // What the document holds: the undo step, the layers with their names
    // and selection, the tape's style.
    juce::String documentState()
    {
        juce::String state;
        state << "undo step " << undoPosition();
        for (auto* layer : c().getLayerManager()->getLayers())
            state << ", " << layer->getDisplayName() << (layer->isSelected() ? " (selected)" : "");
        if (auto* t = tape())
            state << ", tape style " << t->tapeStyle;
        return state;
    }

    TapeEffect* tape()
    {
        for (auto* layer : c().getLayerManager()->getLayers())
            if (auto* t = dynamic_cast<TapeEffect*> (layer))
                return t;
        return nullptr;
    }

    int undoPosition() { return c().getObjects().undoStore().getPosition(); }
    float zoom() { return c().getCanvas()->getZoom(); }
    auto& parts() { return c().getObjects().windowParts(); }
    bool panelsHidden() { return c().getObjects().window().panel.isHidden(); }

    SegmentController* tapeStyles()
    {
        auto* row = panelControl ("tapeStyleSegmentController");
        return row != nullptr ? findSegments (*row) : nullptr;
    }

    void reach (Place place)
    {
        switch (place)
        {
            case Place::panelControl:
            case Place::afterMenu:
            {
                auto* styles = tapeStyles();
                ASSERT_NE (styles, nullptr);
                desk.click (*styles->getSegment (styles->getSelectedIndex()));
                if (place == Place::afterMenu)
                    chooseFromMenu ("Edit", 1); // Undo
                break;
            }
            case Place::layerList:
            {
                // Between the visibility box and the name (a click on the
                // selected layer's name edits it).
                auto* row = c().getObjects().layerController()->findRowForLayer (tape());
                ASSERT_NE (row, nullptr);
                desk.clickAt (c().getLocalPoint (row, juce::Point<int> (50, 22)));
                break;
            }
            case Place::canvas:
            {
                // With the pan tool (an undo puts the tools away), so that
                // the click picks no layer.
                auto* pan = findNamed (*parts().toolStrip, "panTool");
                ASSERT_NE (pan, nullptr);
                desk.click (*pan);
                desk.click (*c().getCanvas());
                break;
            }
        }
    }

    // Ends what a shortcut left open: the tape alone selected, the panels
    // shown, no box over the window.
    void tidy()
    {
        // The about box goes with a click beside it.
        if (findNamed (c(), "aboutBox") != nullptr)
            desk.clickAt (c().getLocalPoint (c().getCanvas(), juce::Point<int> (10, 10)));
        // The naming dialog takes Escape once it has slid in.
        if (findNamed (c(), "PresetSaveDialog") != nullptr)
            for (int i = 0; i < 40 && juce::Component::getNumCurrentlyModalComponents() > 0; ++i)
                desk.press (juce::KeyPress (juce::KeyPress::escapeKey));
        if (panelsHidden())
        {
            desk.press (juce::KeyPress (juce::KeyPress::tabKey));
            holdsWithinASecond ([this] { return ! panelsHidden(); });
        }
        if (c().getLayerManager()->getSelectedLayers().size() != 1)
            c().selectLayerRow (tape(), false);
    }

private:
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo& info) override
    {
        invoked.add (info.commandID);
    }
    void applicationCommandListChanged() override {}
};

// A shortcut and what it does, told from what the window shows: the undo
// step it starts at (that many below the newest: redo needs steps to redo),
// the presses, and `arm`, which runs before the key and returns the check of
// the state after.
struct Shortcut
{
    const char* label;
    juce::KeyPress key;
    int undoneFirst, presses;
    std::function<std::function<bool()> (ShortcutRun&)> arm;
};
} // namespace

TEST (FirstHourInTheWindow, TheMenusShortcutsReachTheirCommandsWhereverTheFocusIs)
{
    documenttest::Folder folder;
    ShortcutRun w (folder.root);
    w.openPhoto();
    ASSERT_NE (w.addLayer<TapeEffect>(), nullptr);

    // "Masking", then "Duct": two steps to undo.
    for (int style : { 1, 2 })
    {
        auto* styles = w.tapeStyles();
        ASSERT_NE (styles, nullptr);
        w.desk.click (*styles->getSegment (style));
        ASSERT_EQ (w.tape()->tapeStyle, style);
    }
    const int top = w.undoPosition();
    ASSERT_GE (top, 3);

    lumetra::platform::ScriptedFileDialogs files;
    lumetra::app::ScriptedDocumentDialogs questions;
    auto counts = [] (const std::function<size_t()>& count)
    {
        return [count] (ShortcutRun&) { return [count, before = count()] { return count() == before + 1; }; };
    };
    // The program's own command ran (the one the key stands for, not a text
    // box's nor the framework's) and, as it does, left the document as it was.
    auto runsAndChangesNothing = [] (juce::CommandID command)
    {
        return [command] (ShortcutRun& r)
        {
            return [&r, command, from = r.invoked.size(), before = r.documentState()]
            {
                const bool ran = r.invoked.size() == from + 1 && r.invoked.getLast() == command;
                return ran && r.documentState() == before;
            };
        };
    };
    const Shortcut shortcuts[] = {
        { "Undo (twice)", keyWith ('z', ctrl), 0, 2,
          [] (ShortcutRun& r) { return [&r, before = r.undoPosition()] { return r.undoPosition() == before - 2; }; } },
        { "Redo (twice)", keyWith ('z', ctrl | shift), 2, 2,
          [] (ShortcutRun& r) { return [&r, before = r.undoPosition()] { return r.undoPosition() == before + 2; }; } },
        { "Zoom In", keyWith ('=', ctrl), 0, 1,
          [] (ShortcutRun& r) { return [&r, before = r.zoom()] { return r.zoom() > before; }; } },
        { "Zoom Out", keyWith ('-', ctrl), 0, 1,
          [] (ShortcutRun& r) { return [&r, before = r.zoom()] { return r.zoom() < before; }; } },
        { "Actual Size", keyWith ('1', ctrl), 0, 1,
          [] (ShortcutRun& r) { return [&r, before = r.zoom()] { return r.zoom() != before; }; } },
        { "Fit In Window", keyWith ('0', ctrl), 0, 1,
          [] (ShortcutRun& r) { return [&r, before = r.zoom()] { return r.zoom() != before; }; } },
        { "Hide Panels", juce::KeyPress (juce::KeyPress::tabKey), 0, 1,
          [] (ShortcutRun& r) { return [&r] { return holdsWithinASecond ([&r] { return r.panelsHidden(); }); }; } },
        { "Select All", keyWith ('a', ctrl), 0, 1,
          [] (ShortcutRun& r) { return [&r] { return r.c().getLayerManager()->getSelectedLayers().size() == 2; }; } },
        { "About", juce::KeyPress (juce::KeyPress::F1Key), 0, 1,
          [] (ShortcutRun& r) { return [&r] { return findNamed (r.c(), "aboutBox") != nullptr; }; } },
        { "Save Preset", keyWith ('s', ctrl | shift), 0, 1,
          [] (ShortcutRun& r) { return [&r] { return findNamed (r.c(), "PresetSaveDialog") != nullptr; }; } },
        { "Get Photo", keyWith ('o', ctrl), 0, 1, counts ([&files] { return files.requests.size(); }) },
        { "Save Photo", keyWith ('s', ctrl), 0, 1, counts ([&files] { return files.saveRequests.size(); }) },
        { "New Project", keyWith ('n', ctrl), 0, 1, counts ([&questions] { return (size_t) questions.saveChangesQuestions; }) },
        { "Cut", keyWith ('x', ctrl), 0, 1, runsAndChangesNothing (commandCut) },
        { "Copy", keyWith ('c', ctrl), 0, 1, runsAndChangesNothing (commandCopy) },
        { "Paste", keyWith ('v', ctrl), 0, 1, runsAndChangesNothing (commandPaste) },
    };

    bool shot = false;
    juce::Component::SafePointer<juce::Component> placed;
    bool placedNowhere = false;
    std::optional<Place> placedAt;
    for (auto place : { Place::panelControl, Place::layerList, Place::canvas, Place::afterMenu })
        for (const auto& shortcut : shortcuts)
        {
            SCOPED_TRACE (::testing::Message() << shortcut.label << " with the focus " << placeName (place));
            // The case's undo step, reached through the component.
            const int start = top - shortcut.undoneFirst;
            while (w.undoPosition() > start && w.c().canUndo())
                w.c().undo();
            while (w.undoPosition() < start && w.c().canRedo())
                w.c().redo();
            w.desk.settle();
            ASSERT_EQ (w.undoPosition(), start);
            ASSERT_NE (w.tape(), nullptr);
            // The focus is put in its place again when something before took
            // it away.
            auto* focus = juce::Component::getCurrentlyFocusedComponent();
            if (placedAt != place || focus != placed.getComponent() || (focus == nullptr && ! placedNowhere))
            {
                w.reach (place);
                placed = juce::Component::getCurrentlyFocusedComponent();
                placedNowhere = placed == nullptr;
                placedAt = place;
            }
            auto acted = shortcut.arm (w);
            bool taken = true;
            for (int i = 0; i < shortcut.presses; ++i)
                taken = w.desk.press (shortcut.key) && taken;
            if (place == Place::afterMenu && ! shot)
            {
                keepShot (w.desk.top(), "firsthour-undo-after-menu");
                shot = true;
            }
            EXPECT_TRUE (taken) << "a press went nowhere";
            EXPECT_TRUE (acted()) << "the command did not run";
            w.tidy();
        }
}

//==============================================================================
TEST (FirstHourInTheWindow, APhotoOpenedOnTheStartScreenShowsTheBackgroundSheetsSettings)
{
    enum class Way { ctrlO, fileMenu, imageButton, drop };
    struct Case
    {
        const char* label;
        Way way;
    };
    const Case cases[] = {
        { "Ctrl+O", Way::ctrlO },
        { "File > Get Photo...", Way::fileMenu },
        { "the start screen's Image button", Way::imageButton },
        { "a photo dropped on the window", Way::drop },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        documenttest::Folder folder;
        Window w (folder.root);
        ASSERT_TRUE (w.c().getObjects().session().getNewDocuments().isWizardShowing());
        {
            lumetra::platform::ScriptedFileDialogs dialogs { w.photo };
            switch (c.way)
            {
                case Way::ctrlO: w.desk.press (keyWith ('o', ctrl)); break;
                case Way::fileMenu: w.chooseFromMenu ("File", 1); break; // Get Photo...
                case Way::imageButton:
                {
                    auto* page = dynamic_cast<SxNewProjectWizard*> (w.c().getObjects().session().getNewDocuments().getWizard());
                    ASSERT_NE (page, nullptr);
                    auto* styles = findSegments (*page->getBackgroundSegments());
                    ASSERT_NE (styles, nullptr);
                    w.desk.click (*styles->getSegment (styles->getTitles().indexOf ("Image")));
                    break;
                }
                case Way::drop:
                {
                    juce::ComponentPeer::DragInfo drop;
                    drop.files.add (w.photo.getFullPathName());
                    drop.position = w.desk.top().getLocalPoint (w.c().getCanvas(), w.c().getCanvas()->getLocalBounds().getCentre());
                    w.desk.top().getPeer()->handleDragMove (drop);
                    w.desk.top().getPeer()->handleDragDrop (drop);
                    break;
                }
            }
            for (int i = 0; i < 300 && w.c().getObjects().session().getNewDocuments().isWizardShowing(); ++i)
                pumpMessages (10);
        }
        w.desk.settle();
        pumpMessages (500); // the panel's animated layout
        if (c.way == Way::ctrlO)
            keepShot (w.desk.top(), "firsthour-photo-by-ctrl-o");

        expectPanelShowsTheBackgroundSheet (w.c());
    }
}

// Started as the plug-in starts the program: its request in the hand-off
// folder and the command line "photoshop ".
TEST (FirstHourInTheWindow, TheHostsPictureShowsTheBackgroundSheetsSettings)
{
    lumetra::test::TemporaryHome home;
    const juce::File handoffFolder (juce::String::fromUTF8 (std::getenv ("XDG_DATA_HOME")));
    ASSERT_TRUE (handoffFolder.createDirectory());
    ASSERT_TRUE (lumetra::test::writeHandoffRequest (handoffFolder, 64, 48));

    lumetra::test::StandInWindowManager windowManager ({});
    ASSERT_TRUE (windowManager.isManaging());
    lumetra::test::ProgramWindowStarts starts;
    starts.start (windowManager, lumetra::platform::pluginCommandLine);
    auto& c = starts.component();

    // The host's picture is read a moment after start-up.
    for (int i = 0; i < 300 && c.getPreviewImage() == nullptr; ++i)
        pumpMessages (10);
    ASSERT_NE (c.getPreviewImage(), nullptr) << "the host's picture did not open";
    for (int i = 0; i < 250 && (c.getObjects().previewRenderer().isRenderRunning() || c.isBusy()); ++i)
        pumpMessages (20);
    pumpMessages (500); // the panel's animated layout
    expectPanelShowsTheBackgroundSheet (c);
}

//==============================================================================
namespace
{
// Whether each control the window switches as a group, and each command that
// follows them, can be used: named, in a fixed order.
std::vector<std::pair<juce::String, bool>> groupStates (Window& w)
{
    auto& parts = w.c().getObjects().windowParts();
    std::vector<std::pair<juce::String, bool>> states;
    const std::pair<const char*, juce::Component*> controls[] = {
        { "the tool strip", parts.toolStrip },      { "the presets", parts.presetBrowser },
        { "the save button", parts.savePhotoButton }, { "the get-photo button", parts.getPhotoButton },
        { "the undo button", parts.undoButton },    { "the zoom-in button", parts.zoomInButton },
    };
    for (const auto& [name, control] : controls)
        states.emplace_back (name, control != nullptr && control->isEnabled());

    auto* manager = w.c().getObjects().window().commands.getManager();
    const std::pair<const char*, juce::CommandID> commands[] = {
        { "File > Get Photo", commandGetPhoto },   { "File > Save Photo", commandSaveOrApply },
        { "File > Save Project", commandSaveProject }, { "File > Save Preset", commandSavePreset },
        { "Edit > Undo", commandUndo },            { "Window > Zoom In", commandZoomIn },
    };
    for (const auto& [name, id] : commands)
    {
        juce::ApplicationCommandInfo info (id);
        const bool usable = manager != nullptr && manager->getTargetForCommand (id, info) != nullptr
                            && (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        states.emplace_back (name, usable);
    }
    return states;
}

juce::String describe (const std::vector<std::pair<juce::String, bool>>& states)
{
    juce::StringArray off;
    for (const auto& [name, on] : states)
        if (! on)
            off.add (name);
    return off.isEmpty() ? juce::String ("everything on") : "off: " + off.joinIntoString (", ");
}
} // namespace

TEST (FirstHourInTheWindow, TheSaveDialogOfCtrlSWhileALayerIsRenamedLeavesTheControlsAsTheyWere)
{
    documenttest::Folder folder;
    Window w (folder.root);
    w.openPhoto();
    auto* text = w.addLayer<RipTextLayer>();
    ASSERT_NE (text, nullptr);
    auto* row = w.c().getObjects().layerController()->findRowForLayer (text);
    ASSERT_NE (row, nullptr);
    auto* name = row->getNameItem()->getLabel();
    ASSERT_NE (name, nullptr);

    const auto before = groupStates (w);
    ASSERT_EQ (describe (before), "everything on");

    struct Case
    {
        const char* label;
        juce::String answer; // empty: Cancel
        juce::String typed;  // the new name, finished with Return
    };
    const Case cases[] = {
        { "cancelled", {}, "Title" },
        { "saved", "saved.png", "Words" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A click on the selected layer's name opens its editor.
        w.desk.click (*name);
        ASSERT_TRUE (name->isBeingEdited());

        {
            lumetra::platform::ScriptedFileDialogs files;
            if (c.answer.isNotEmpty())
                files.answers.add (folder.file (c.answer));
            w.desk.press (keyWith ('s', ctrl));
            EXPECT_EQ (files.saveRequests.size(), 1u) << "Ctrl+S did not ask where to save";
        }
        if (c.answer.isNotEmpty())
        {
            EXPECT_TRUE (folder.file (c.answer).existsAsFile());
        }
        else
            keepShot (w.desk.top(), "windowui-after-cancelled-save-while-renaming");

        EXPECT_EQ (describe (groupStates (w)), describe (before)) << "after the dialog";
        EXPECT_TRUE (name->isBeingEdited()) << "the name's editor went with the dialog";

        // The rename finished as a user finishes it.
        for (auto letter : c.typed)
            w.desk.press (juce::KeyPress ((int) letter, 0, letter));
        w.desk.press (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_FALSE (name->isBeingEdited());
        EXPECT_EQ (text->name, c.typed);
        EXPECT_EQ (describe (groupStates (w)), describe (before)) << "after the rename";
    }
}

//==============================================================================
TEST (FirstHourInTheWindow, ToolKeysArePlainKeysAndShortcutsOnlyRunTheirCommands)
{
    documenttest::Folder folder;
    Window w (folder.root);
    w.openPhoto();
    auto* paper = w.addLayer<Ripify>();
    ASSERT_NE (paper, nullptr);

    // The move-image tool of a sheet without torn paths warns; recorded
    // here instead of the system's message box.
    juce::StringArray warnings;
    const auto previousWarning = RipifyToolClient::showWarning;
    RipifyToolClient::showWarning = [&warnings] (const juce::String& title, const juce::String&) { warnings.add (title); };

    auto& parts = w.c().getObjects().windowParts();
    auto* placement = findNamed (*parts.toolStrip, "placementTool");
    auto* row = w.c().getObjects().layerController()->findRowForLayer (paper);
    ASSERT_NE (placement, nullptr);
    ASSERT_NE (row, nullptr);
    const auto selectedTool = [&w]() -> juce::String
    {
        juce::Array<SxTool*> tools = w.c().getGlobalTools();
        if (auto* controls = w.controls())
            tools.addArray (controls->getTools());
        for (auto* tool : tools)
            if (tool->isSelected())
                return tool->getName();
        return {};
    };

    const int alt = juce::ModifierKeys::altModifier;
    struct Case
    {
        const char* label;
        juce::KeyPress key;
        const char* toolAfter; // null: the placement tool stays
        size_t saveRequests;   // what Ctrl+S asks
    };
    const Case cases[] = {
        { "Ctrl+S", keyWith ('s', ctrl), nullptr, 1 },
        { "Ctrl+L", keyWith ('l', ctrl), nullptr, 0 },
        { "Ctrl+P", keyWith ('p', ctrl), nullptr, 0 },
        { "Ctrl+\\", keyWith ('\\', ctrl), nullptr, 0 },
        { "Alt+S", keyWith ('s', alt), nullptr, 0 },
        { "S", juce::KeyPress ('s', 0, 's'), "lightTool", 0 },
        { "L", juce::KeyPress ('l', 0, 'l'), "ripTool", 0 },
        { "\\", juce::KeyPress ('\\', 0, '\\'), "creaseTool", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // From the placement tool, with the focus in the layer list (beside
        // the sheet's name).
        if (selectedTool() != "placementTool")
            w.desk.click (*placement); // a click on the selected tool's button puts it away
        w.desk.clickAt (w.c().getLocalPoint (row, juce::Point<int> (50, 22)));
        ASSERT_EQ (selectedTool(), "placementTool");

        lumetra::platform::ScriptedFileDialogs files;
        w.desk.press (c.key);
        EXPECT_EQ (selectedTool(), juce::String (c.toolAfter != nullptr ? c.toolAfter : "placementTool"));
        EXPECT_EQ (files.saveRequests.size(), c.saveRequests);
        if (c.saveRequests > 0)
            keepShot (w.desk.top(), "windowui-after-ctrl-s-on-a-sheet");
    }
    EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString (", ");
    RipifyToolClient::showWarning = previousWarning;
}

//==============================================================================
TEST (FirstHourInTheWindow, HidingAndShowingThePanelsWithTabPutsEveryPartBack)
{
    documenttest::Folder folder;
    Window w (folder.root);
    w.openPhoto();
    auto& panels = w.c().getObjects().window().panel;
    auto* canvas = w.c().getCanvas();

    // Where everything is and whether it shows: the window's parts, the zoom
    // and the picture on the canvas.
    const auto layout = [&w, canvas]
    {
        juce::StringArray places;
        for (auto* child : w.c().getChildren())
            places.add (child->getName() + child->getComponentID() + " " + child->getBounds().toString()
                        + (child->isVisible() ? ", alpha " + juce::String (child->getAlpha(), 2) : ", hidden"));
        const auto corner = canvas->imageToView ({ 0.0f, 0.0f });
        places.add ("zoom " + juce::String (canvas->getZoom(), 5) + ", picture at " + juce::String (corner.x, 2) + " "
                    + juce::String (corner.y, 2));
        return places;
    };
    const auto bothAre = [&panels] (bool hidden)
    {
        return holdsWithinASecond ([&] { return panels.isHidden() == hidden && panels.isPresetBrowserHidden() == hidden; });
    };
    // Until the slides and what follows them are over.
    const auto settle = [&w, &layout]
    {
        for (auto last = layout(), now = last;; last = now)
        {
            pumpMessages (200);
            now = layout();
            if (now == last)
                break;
        }
        w.desk.settle();
    };
    pumpMessages (500); // the adjust panel's animated layout
    settle();
    const auto before = layout();
    keepShot (w.desk.top(), "windowui-panels-before-tab");

    // Once with a pause between the presses, once showing the panels again
    // as soon as the arrows that show them begin to fade in.
    auto& parts = w.c().getObjects().windowParts();
    auto* showBrowser = findNamed (w.c(), "upArrowButton");
    ASSERT_NE (showBrowser, nullptr);
    const auto fading = [] (juce::Component* arrow) { return arrow->getAlpha() > 0.0f && arrow->getAlpha() < 1.0f; };
    for (bool pause : { true, false })
    {
        w.desk.press (juce::KeyPress (juce::KeyPress::tabKey));
        ASSERT_TRUE (bothAre (true));
        if (pause)
            settle();
        else
            holdsWithinASecond ([&] { return fading (showBrowser) && fading (parts.leftArrowButton); });
        w.desk.press (juce::KeyPress (juce::KeyPress::tabKey));
        ASSERT_TRUE (bothAre (false));
        settle();
    }
    keepShot (w.desk.top(), "windowui-panels-after-two-tab-cycles");
    EXPECT_EQ (layout().joinIntoString ("\n"), before.joinIntoString ("\n"));
}

//==============================================================================
namespace
{
bool samePicture (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (FirstHourInTheWindow, TheShapePanelShowsTheSelectedLayersShape)
{
    documenttest::Folder folder;
    Window w (folder.root);
    w.openPhoto();

    const auto shapeList = [&w]
    {
        auto* controls = dynamic_cast<ShapeControls*> (w.controls());
        return controls != nullptr ? controls->getShapeList() : nullptr;
    };
    // The picture on the panel's shape box is the thumbnail of that shape.
    const auto showsShape = [&shapeList] (const juce::String& shapeName)
    {
        auto* list = shapeList();
        if (list == nullptr || list->getOpener() == nullptr)
            return false;
        return samePicture (list->getOpener()->getNormalImage(), loadPackImage (RipShapeLayer::shapeThumbnailGroup(), shapeName));
    };

    auto* first = w.addLayer<RipShapeLayer>();
    ASSERT_NE (first, nullptr);
    ASSERT_EQ (w.c().getLayerManager()->getLayer (1)->name, "Background");
    auto* list = shapeList();
    ASSERT_NE (list, nullptr);
    ASSERT_GT (list->itemNames.size(), 3);
    EXPECT_TRUE (showsShape (first->shapeImagePath)) << "a new layer's own shape, " << first->shapeImagePath;

    // Another shape than the layer's own and the list's first (which the
    // box shows by default), chosen in the list as a user chooses it: the
    // list slides in, and a click on a shape it shows.
    w.desk.click (*list->getOpener());
    auto* panel = list->getPanelContainer();
    ASSERT_NE (panel, nullptr);
    // Until it has slid in over the adjust panel (it overshoots on the way)
    // and settled there.
    auto* adjust = w.c().getObjects().windowParts().effectControlPanel;
    ASSERT_TRUE (holdsWithinASecond ([&] { return panel->getPositioner() != nullptr && panel->getX() == adjust->getX(); }));
    ASSERT_TRUE (list->isPanelOpen());
    ASSERT_NE (list->getScroller(), nullptr);
    w.desk.settle(); // no render's overlay over the list
    const int own = list->itemNames.indexOf (first->shapeImagePath);
    int wanted = -1;
    const auto shown = w.c().getLocalArea (list->getScroller(), list->getScroller()->getLocalBounds());
    for (int i = 0; i < list->getItemButtons().size() && wanted < 0; ++i)
    {
        auto* item = list->getItemButtons()[i];
        if (i != own && i != 0 && shown.contains (w.c().getLocalPoint (item, item->getLocalBounds().getCentre())))
            wanted = i;
    }
    ASSERT_GE (wanted, 0) << "the list shows no other shape";
    w.desk.click (*list->getItemButtons()[wanted]);
    ASSERT_TRUE (holdsWithinASecond ([&] { return first->shapeImagePath == list->itemNames[wanted] && ! list->isPanelOpen(); }));
    // The new shape's render, and the list, which holds the window until it
    // has slid out.
    w.desk.settle();
    ASSERT_TRUE (holdsWithinASecond ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));
    EXPECT_TRUE (showsShape (first->shapeImagePath));

    // The "Background" sheet's row clicked, then the shape's again.
    auto& rows = *w.c().getObjects().layerController();
    for (auto* layer : { w.c().getLayerManager()->getLayer (1), (Layer*) first })
    {
        auto* row = rows.findRowForLayer (layer);
        ASSERT_NE (row, nullptr);
        w.desk.clickAt (w.c().getLocalPoint (row, juce::Point<int> (50, 22)));
        ASSERT_TRUE (layer->isSelected());
    }
    EXPECT_TRUE (showsShape (first->shapeImagePath)) << "back on the shape layer, " << first->shapeImagePath;
}

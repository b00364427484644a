// Every control on the panel of every kind of layer, driven as a user does in
// the real main component: each edit is exactly one undo step (the state
// before it is the previous step) and marks a saved document as changed.

#include "CanvasSessionSupport.h"
#include "GuiWidgetTestSupport.h"

#include "app/flows/LayerControlsFlow.h"
#include "app/window/MainWindowParts.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerStorage.h"
#include "panels/layers/LayerControls.h"
#include "platform/gui/FileDialogs.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxSlider.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace
{
using documenttest::AppComponent;
using canvassession::findNamed;

using documenttest::pumpFiveTurns;

// Until the renders an edit or an undo started are over and the panel shows
// the stack again: on a slow machine a short pump leaves a list showing the
// choice before the undo, and its next item is then the stack's own.
void settle (AppComponent& c)
{
    pumpFiveTurns();
    for (int i = 0; i < 500 && (c.getObjects().previewRenderer().isRenderRunning() || c.isBusy()); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    pumpFiveTurns();
}

// The stack as an undo step stores it.
SxPropertySet stackState (AppComponent& c)
{
    SxPropertySet set;
    auto& stack = *c.getLayerManager();
    stack.writeToPropertySet (set, LayerSaveOptions::memory());
    if (stack.getSelectedLayers().size() == 1)
        setPropertyInt (set, "ActiveUndoLayer", stack.getSelectedLayerIndex());
    return set;
}

// What a user can change on a panel, and how a user changes it.
enum class Kind
{
    segments,
    scrollingSegments,
    checkbox,
    colourChip,
    imageList,
    comboBox,
    textEditor,
    slider,
    button
};

const char* kindName (Kind k)
{
    static const char* names[] = { "segments", "scrolling segments", "check box", "colour chip", "image list",
                                   "combo box", "text editor", "slider", "button" };
    return names[(int) k];
}

// The first kind the component is, or none. The composite controls come
// first: their inner buttons are theirs.
bool kindOf (juce::Component& c, Kind& kind)
{
    const std::pair<Kind, std::function<bool (juce::Component&)>> kinds[] = {
        { Kind::segments, [] (juce::Component& x) { return dynamic_cast<SegmentController*> (&x) != nullptr; } },
        { Kind::scrollingSegments, [] (juce::Component& x) { return dynamic_cast<SxScrollingSegmentController*> (&x) != nullptr; } },
        { Kind::checkbox, [] (juce::Component& x) { return dynamic_cast<SxCheckbox*> (&x) != nullptr; } },
        { Kind::colourChip, [] (juce::Component& x) { return dynamic_cast<SxColorPicker*> (&x) != nullptr; } },
        { Kind::imageList, [] (juce::Component& x) { return dynamic_cast<GenericImageList*> (&x) != nullptr; } },
        { Kind::comboBox, [] (juce::Component& x) { return dynamic_cast<juce::ComboBox*> (&x) != nullptr; } },
        { Kind::textEditor, [] (juce::Component& x) { return dynamic_cast<juce::TextEditor*> (&x) != nullptr; } },
        { Kind::slider, [] (juce::Component& x) { return dynamic_cast<juce::Slider*> (&x) != nullptr; } },
        { Kind::button, [] (juce::Component& x) { return dynamic_cast<juce::Button*> (&x) != nullptr; } },
    };
    for (auto& k : kinds)
        if (k.second (c))
        {
            kind = k.first;
            return true;
        }
    return false;
}

// A control found on the panel: its kind and its path of child indices from
// the controls' tab pages, which finds it again after an undo rebuilt them.
struct Found
{
    Kind kind;
    juce::String name, label;
    std::vector<int> path;
};

// Buttons that change nothing in the document: they open pickers or apply
// what another control already holds.
bool isPassiveButton (const juce::String& name)
{
    return name == "ripTextItemApplyButton" || name.isEmpty();
}

void collect (juce::Component& parent, std::vector<int>& path, std::vector<Found>& found)
{
    for (int i = 0; i < parent.getNumChildComponents(); ++i)
    {
        auto& child = *parent.getChildComponent (i);
        path.push_back (i);
        Kind kind;
        if (kindOf (child, kind))
        {
            if (! (kind == Kind::button && isPassiveButton (child.getName())))
                found.push_back ({ kind, child.getName(), parent.getName() + "/" + child.getName(), path });
        }
        else
        {
            collect (child, path, found);
        }
        path.pop_back();
    }
}

std::vector<Found> panelControls (LayerControls& controls)
{
    std::vector<Found> found;
    const auto& pages = controls.getTabPages();
    for (int p = 0; p < (int) pages.size(); ++p)
    {
        std::vector<int> path { p };
        collect (*pages[(size_t) p], path, found);
    }
    return found;
}

// The control again after an undo rebuilt the panel: the first of its kind
// and name inside the first component of its parent's name.
juce::Component* findKind (juce::Component& root, const Found& control)
{
    Kind kind;
    if (root.getName() == control.name && kindOf (root, kind) && kind == control.kind)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findKind (*child, control))
            return found;
    return nullptr;
}

juce::Component* findAgain (LayerControls& controls, const Found& control)
{
    const auto parentName = control.label.upToFirstOccurrenceOf ("/", false, false);
    for (auto* page : controls.getTabPages())
        if (auto* parent = parentName.isEmpty() ? page : findNamed (*page, parentName))
            if (auto* found = findKind (*parent, control))
                return found;
    return nullptr;
}

// One user edit of the control, by its kind.
void drive (Kind kind, juce::Component& control, LayerControls& controls, int step = 1)
{
    switch (kind)
    {
        case Kind::segments:
        {
            auto& s = dynamic_cast<SegmentController&> (control);
            ASSERT_GT (s.getNumSegments(), 1);
            s.getSegment ((s.getSelectedIndex() + 1) % s.getNumSegments())->triggerClick();
            break;
        }
        case Kind::scrollingSegments:
        {
            auto& s = dynamic_cast<SxScrollingSegmentController&> (control);
            ASSERT_GT (s.getNumSegments(), 1);
            s.getSegment ((s.getSelectedIndex() + 1) % s.getNumSegments())->triggerClick();
            break;
        }
        case Kind::checkbox:
            dynamic_cast<SxCheckbox&> (control).getToggle().triggerClick();
            break;
        case Kind::colourChip:
        {
            // What the chip reports while its selector moves to a new colour.
            auto& chip = dynamic_cast<SxColorPicker&> (control);
            ASSERT_NE (chip.callback, nullptr);
            const auto old = chip.getPixelColour();
            chip.callback->colourPicked (&chip, SxPixel (255, (uint8_t) (old.r ^ 0x5a), (uint8_t) (old.g ^ 0x33), 40));
            break;
        }
        case Kind::imageList:
        {
            // What the list reports when one of its cells is clicked.
            auto& list = dynamic_cast<GenericImageList&> (control);
            ASSERT_NE (list.owner, nullptr);
            const int count = std::max (list.itemCount, list.itemNames.size());
            ASSERT_GT (count, 1);
            list.owner->itemChosen (&list, (std::max (-1, list.selectedIndex) + step) % count);
            break;
        }
        case Kind::comboBox:
        {
            auto& box = dynamic_cast<juce::ComboBox&> (control);
            ASSERT_GT (box.getNumItems(), 1);
            const int next = (box.getSelectedItemIndex() + 1) % box.getNumItems();
            box.setSelectedItemIndex (next, juce::sendNotificationSync);
            break;
        }
        case Kind::textEditor:
        {
            // New words, then "Apply Text".
            auto& editor = dynamic_cast<juce::TextEditor&> (control);
            editor.setText (editor.getText() + " Winter", true);
            pumpFiveTurns();
            juce::Component* apply = nullptr;
            for (auto* page : controls.getTabPages())
                if (apply == nullptr)
                    apply = findNamed (*page, "ripTextItemApplyButton");
            ASSERT_NE (apply, nullptr);
            dynamic_cast<juce::Button&> (*apply).triggerClick();
            break;
        }
        case Kind::slider:
        {
            // A press, a move and the release (the slider commits on release).
            auto& slider = dynamic_cast<juce::Slider&> (control);
            const double middle = (slider.getMinimum() + slider.getMaximum()) / 2;
            const double to = std::abs (slider.getValue() - middle) < (slider.getMaximum() - slider.getMinimum()) / 10
                                ? slider.getMinimum() + (slider.getMaximum() - slider.getMinimum()) * 0.9
                                : middle;
            slider.setValue (to, juce::sendNotificationSync);
            break;
        }
        case Kind::button:
            dynamic_cast<juce::Button&> (control).triggerClick();
            break;
    }
}
} // namespace

TEST (PanelEditsCount, EveryControlOfEveryLayerPanelIsOneUndoStepAndAChange)
{
    documenttest::Folder folder;
    RecordedAlerts alerts;
    const auto photo = documenttest::writePng (folder.file ("photo.png"), 160, 120);
    // Every picture a control asks for (the "Image" background) is this one.
    lumetra::platform::ScriptedFileDialogs dialogs;
    const auto picture = documenttest::writePng (folder.file ("picture.png"), 40, 30);
    for (int i = 0; i < 100; ++i)
        dialogs.answers.add (picture);

    int types = 0;
    std::map<Kind, int> driven;
    // The style rows (edge, background, tape style) by their names.
    std::set<juce::String> styleRows;
    for (int index = 0;; ++index)
    {
        AppComponent c;
        c.buildUserInterface();
        c.setSize (1280, 900);
        c.openImage (photo, false);
        ASSERT_NE (c.getPreviewImage(), nullptr);
        if (index >= c.getCurrentCategoryPrototypes().size())
            break;
        ++types;

        auto* layer = c.addLayerFromPrototypeIndex (index);
        ASSERT_NE (layer, nullptr);
        const auto className = layer->getClassName();
        SCOPED_TRACE (className.toStdString());
        settle (c);

        auto* controls = c.getObjects().layerControls().getControls();
        ASSERT_NE (controls, nullptr);
        const auto found = panelControls (*controls);
        EXPECT_FALSE (found.empty());

        auto& store = c.getObjects().undoStore();
        for (const auto& control : found)
        {
             SCOPED_TRACE ((control.label + " (" + kindName (control.kind) + ")").toStdString());

            // The document as just saved, its state the current undo step
            // (once what the last undo started has settled).
            settle (c);
            c.layerChanged();
            c.getSettingsFile()->setValue ("freshProject", true);
            c.getSettingsFile()->setValue ("freshProjectUndoCount", 1);
            const auto before = stackState (c);
            const int position = store.getPosition();

            controls = c.getObjects().layerControls().getControls();
            ASSERT_NE (controls, nullptr);
            auto* target = findAgain (*controls, control);
            if (target == nullptr || target->getName() != control.name)
            {
                ADD_FAILURE() << "the panel is not built the same way again";
                continue;
            }
            drive (control.kind, *target, *controls);
            settle (c);
            if (control.kind == Kind::imageList && haveSameContent (before, stackState (c)) && store.getPosition() == position)
            {
                // The cell named what the layer already had (a new paper
                // takes a random texture, and a list that is not shown marks
                // no choice): a click there is rightly no edit, so the next
                // cell is clicked.
                drive (control.kind, *target, *controls, 2);
                settle (c);
            }
            ++driven[control.kind];
            if (control.label.upToFirstOccurrenceOf ("/", false, false).endsWith ("StyleSegmentController"))
                styleRows.insert (control.label.upToFirstOccurrenceOf ("/", false, false));

            const auto after = stackState (c);
            EXPECT_FALSE (haveSameContent (before, after)) << "the edit changed nothing";
            EXPECT_FALSE (c.isFresh()) << "the edit did not mark the document changed";

            const auto snapshots = store.getSnapshots();
            const int expected = std::min (position + 1, SxUndo::capacity - 1);
            EXPECT_EQ (store.getPosition(), expected) << "not exactly one undo step";
            EXPECT_EQ (store.getTop(), store.getPosition());
            if (store.getPosition() == expected && expected >= 1)
            {
                EXPECT_TRUE (haveSameContent (*snapshots[(size_t) expected], after)) << "the step is not the edit";
                EXPECT_TRUE (haveSameContent (*snapshots[(size_t) expected - 1], before)) << "the step before is not the state before";
            }

            // Back to the state before, for the next control.
            c.undo();
            settle (c);
        }
    }
    EXPECT_GE (types, 5);
    for (auto kind : { Kind::segments, Kind::checkbox, Kind::colourChip, Kind::imageList, Kind::comboBox,
                       Kind::textEditor, Kind::slider })
        EXPECT_GT (driven[kind], 0) << kindName (kind) << " never driven";
    EXPECT_EQ (styleRows, (std::set<juce::String> { "imageStyleSegmentController", "ripStyleSegmentController",
                                                     "tapeStyleSegmentController" }));
}

// A colour chip dragged across the colours of its selector, with the real
// mouse in the window on the desktop: the selector reports every colour the
// pointer crosses, and the whole drag is one undo step that marks the
// document changed; undoing it brings back the colour before the drag.
TEST (PanelEditsCount, AColourDragIsOneUndoStep)
{
    lumetra::test::DisplayTurn::takeForThisTest();
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));

    documenttest::Folder folder;
    RecordedAlerts alerts;
    AppComponent c;
    c.buildUserInterface();
    c.setBounds (0, 0, 1280, 900);
    c.addToDesktop (0);
    c.setVisible (true);
    c.openImage (documenttest::writePng (folder.file ("photo.png"), 160, 120), false);
    ASSERT_NE (c.getPreviewImage(), nullptr);
    ASSERT_NE (c.addLayerFromPrototypeIndex (0), nullptr);
    settle (c);

    // The first colour chip the paper layer's panel shows.
    auto* controls = c.getObjects().layerControls().getControls();
    ASSERT_NE (controls, nullptr);
    SxColorPicker* chip = nullptr;
    std::function<void (juce::Component&)> findChip = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (chip != nullptr)
                return;
            if (auto* picker = dynamic_cast<SxColorPicker*> (child); picker != nullptr && picker->isShowing())
                chip = picker;
            else
                findChip (*child);
        }
    };
    for (auto* page : controls->getTabPages())
        findChip (*page);
    ASSERT_NE (chip, nullptr);

    auto& store = c.getObjects().undoStore();
    for (int drag = 0; drag < 2; ++drag)
    {
        SCOPED_TRACE ("drag " + std::to_string (drag));
        c.layerChanged();
        c.getSettingsFile()->setValue ("freshProject", true);
        c.getSettingsFile()->setValue ("freshProjectUndoCount", 1);
        const auto before = stackState (c);
        const int position = store.getPosition();

        chip->triggerClick();
        pumpFiveTurns();
        ASSERT_TRUE (chip->isOpen());

        // The colour space: the selector's largest part that is no slider.
        auto& selector = chip->getSelector();
        juce::Component* space = nullptr;
        for (auto* child : selector.getChildren())
            if (dynamic_cast<juce::Slider*> (child) == nullptr && child->isVisible()
                && (space == nullptr || child->getWidth() * child->getHeight() > space->getWidth() * space->getHeight()))
                space = child;
        ASSERT_NE (space, nullptr);
        ASSERT_TRUE (space->isShowing());

        const auto at = [&] (float fx, float fy)
        {
            return c.getLocalPoint (space, juce::Point<int> ((int) (space->getWidth() * fx), (int) (space->getHeight() * fy)));
        };
        std::set<uint32_t> colours;
        const float from = drag == 0 ? 0.2f : 0.8f, to = drag == 0 ? 0.8f : 0.3f;
        lumetra::test::sendMouse (c, at (from, from), true);
        pumpFiveTurns();
        for (int i = 1; i <= 6; ++i)
        {
            const float t = from + (to - from) * (float) i / 6.0f;
            lumetra::test::sendMouse (c, at (t, 1.0f - t), true);
            pumpFiveTurns();
            colours.insert (chip->getPixelColour().toWord());
        }
        lumetra::test::sendMouse (c, at (to, 1.0f - to), false);
        pumpFiveTurns();
        EXPECT_GE (colours.size(), 3u) << "the drag crossed too few colours to tell";

        chip->triggerClick(); // closes the bubble
        juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));
        lumetra::test::exitModalComponents();
        settle (c);

        const auto after = stackState (c);
        EXPECT_FALSE (haveSameContent (before, after)) << "the drag changed nothing";
        EXPECT_FALSE (c.isFresh()) << "the drag did not mark the document changed";
        const int expected = std::min (position + 1, SxUndo::capacity - 1);
        EXPECT_EQ (store.getPosition(), expected) << "not exactly one undo step";
        const auto snapshots = store.getSnapshots();
        if (store.getPosition() == expected && expected >= 1)
        {
            EXPECT_TRUE (haveSameContent (*snapshots[(size_t) expected], after)) << "the step is not the drag's end";
            EXPECT_TRUE (haveSameContent (*snapshots[(size_t) expected - 1], before)) << "the step before is not the state before";
        }
    }

    c.removeFromDesktop();
}

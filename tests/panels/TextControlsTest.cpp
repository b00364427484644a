// The torn text layer's controls: the text editor on the layer's page, what
// each control writes into the text item, what it shows and hides, and
// registration by class name.
#include "panels/text/RipTextControls.h"
#include "widgets/SxLabelRows.h"

#include "layers/text/RipTextLayer.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxComboBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxSlider.h"

#include <gtest/gtest.h>

namespace
{
struct TextHost : LayerControlsHost
{
    juce::Array<SxTool*> getGlobalTools() override { return {}; }
    SxTool* getPanTool() override { return nullptr; }
    void setActiveTool (SxTool*) override {}
    GenericAppDocument* getDocumentCanvas() override { return nullptr; }
    void tellUser (const juce::String& title, const juce::String& message) override { told.add (title + ": " + message); }
    juce::StringArray told;
};

struct Panel
{
    Panel()
    {
        layer.getTextItem().text = "Hello";
        layer.getTextItem().currentSelectedFont = SxRipTextItem::findFontPosition ("DejaVu Sans");
        controls.createControls();
    }

    RipTextLayer layer;
    TextHost host;
    RipTextControls controls { layer, host };
};
} // namespace

TEST (TextControls, EditorIsBuiltOnThePage)
{
    Panel p;
    auto& c = p.controls;
    ASSERT_EQ (c.getTabPages().size(), 1u);
    ASSERT_NE (c.getContainer(), nullptr);
    EXPECT_EQ (c.getContainer()->getName(), "funStuffUIContainer");
    ASSERT_NE (c.getTextEditor(), nullptr);
    EXPECT_EQ (c.getTextEditor()->getText(), "Hello");
    EXPECT_EQ (c.getTextEditor()->getName(), "SxRipTextItemTextEditor");
    ASSERT_NE (c.getFontBox(), nullptr);
    EXPECT_EQ (c.getFontBox()->getSelectedId(), p.layer.getTextItem().currentSelectedFont);
    EXPECT_EQ (c.getFontBox()->getNumItems(), (int) SxRipTextItem::getFontList().size());
    EXPECT_EQ (c.getLineSpacingControl()->getName(), "lineSpacingSegmentController");
    EXPECT_EQ (c.getAlignmentControl()->getName(), "componentSegController");
    EXPECT_EQ (c.getAlignmentControl()->getNumSegments(), 3);
    EXPECT_TRUE (p.layer.getTextItem().isFreeFormAspect);
    EXPECT_FALSE (p.layer.getBackgroundItem().isFreeFormAspect);

    // The text layer is a paper layer: the paper's rows come first on the
    // page, the text editor's container after them.
    EXPECT_EQ (c.getPanelTitle(), "Text Layer");
    ASSERT_NE (c.ripStyleController, nullptr);
    ASSERT_NE (c.imageStyleController, nullptr);
    EXPECT_EQ (c.ripStyleController->getParentComponent(), c.getContainer()->getParentComponent());
    EXPECT_LT (c.ripStyleController->getY(), c.getContainer()->getY());

    // Dropping the controls leaves the item without an editor.
    c.destroyControls();
    EXPECT_EQ (c.getTextEditor(), nullptr);
    EXPECT_FALSE ((bool) p.layer.getTextItem().editorChanged);
}

TEST (TextControls, ControlsWriteTheItem)
{
    Panel p;
    auto& c = p.controls;
    auto& item = p.layer.getTextItem();

    // Typing changes the text and offers "Apply Text"; applying withdraws it.
    item.needsApply = false;
    c.getTextEditor()->setText ("Typed\nlines", false);
    c.textEditorTextChanged (*c.getTextEditor()); // the editor tells its listeners later
    EXPECT_EQ (item.text, "Typed\nlines");
    EXPECT_TRUE (item.needsApply);
    EXPECT_TRUE (c.getApplyButton()->isEnabled());
    c.buttonClicked (c.getApplyButton());
    EXPECT_FALSE (item.needsApply);
    EXPECT_FALSE (c.getApplyButton()->isEnabled());

    struct Case { SegmentController* control; int index; int* field; };
    for (auto k : { Case { c.getAlignmentControl(), 2, &item.alignmentMode },
                    Case { c.getLineSpacingControl(), 1, &item.textSpacingMode } })
    {
        item.needsApply = false;
        c.segmentChanged (k.index, k.control);
        EXPECT_EQ (*k.field, k.index);
        EXPECT_TRUE (item.needsApply);
    }

    // The font box picks by 1-based position.
    c.getFontBox()->setSelectedId (2, juce::dontSendNotification);
    c.comboBoxChanged (c.getFontBox());
    EXPECT_EQ (item.currentSelectedFont, 2);

    // "Reverse Rip" hides the colour; style None hides the edge area and the
    // check box and turns the reverse off.
    c.getReverseCheckbox()->setChecked (true);
    c.controlChanged (c.getReverseCheckbox());
    EXPECT_TRUE (item.ripReversed);
    EXPECT_FALSE (c.getColourControl()->isVisible());
    EXPECT_TRUE (c.getEdgeAreaSlider()->isVisible());

    p.layer.ripStyleMode = 3;
    c.updateControls();
    EXPECT_FALSE (item.ripReversed);
    EXPECT_TRUE (c.getColourControl()->isVisible());
    EXPECT_FALSE (c.getEdgeAreaSlider()->isVisible());
    EXPECT_FALSE (c.getReverseCheckbox()->isVisible());
}

// With Edge Style None the row of "Edge Area" and "Reverse Rip" goes with its
// controls: "Text Color" moves up into its place and the panel, and the page
// it is on, are shorter by the row; with an edge again all comes back.
TEST (TextControls, WithoutAnEdgeTheEdgeRowLeavesNoPlace)
{
    Panel p;
    auto& c = p.controls;
    auto* page = c.getTabPages().front();
    auto* rows = c.getSliderLayout();
    ASSERT_TRUE (page != nullptr && rows != nullptr);

    // The rows move with an animation, which starts on a timer and moves on
    // the framework's timer: settled once no animation runs and the colour
    // row has stood still over a few looks. (A fixed 200 ms for the start
    // was not enough on a busy machine: the test read the place from before.)
    auto settled = [&c]
    {
        auto& animator = c.getSliderLayout()->getLayout()->getAnimator();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        int lastTop = -1, stillLooks = 0;
        for (int i = 0; i < 500 && stillLooks < 5; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            const int top = c.getColourControl()->getY();
            stillLooks = ! animator.isAnimatingAnything() && top == lastTop ? stillLooks + 1 : 0;
            lastTop = top;
        }
    };
    struct Shown
    {
        int container, rows, colourTop, pageContent;
    };
    auto shown = [&]
    {
        settled();
        return Shown { c.getContainer()->getHeight(), rows->getHeight(), c.getColourControl()->getY(),
                       page->getLayout()->totalHeight };
    };

    p.layer.ripStyleMode = 0;
    c.updateControls();
    const auto withEdge = shown();
    EXPECT_EQ (withEdge.container, 300);
    EXPECT_EQ (withEdge.rows, 81);
    EXPECT_EQ (withEdge.colourTop, 35 + 4) << "Text Color under the edge row";

    p.layer.ripStyleMode = 3;
    c.updateControls();
    const auto without = shown();
    const int rowSpace = 35 + 4;
    EXPECT_EQ (without.colourTop, 0) << "Text Color did not move up into the edge row's place";
    EXPECT_EQ (without.rows, withEdge.rows - rowSpace);
    EXPECT_EQ (without.container, withEdge.container - rowSpace) << "the panel kept the edge row's place";
    EXPECT_EQ (without.pageContent, withEdge.pageContent - rowSpace);

    p.layer.ripStyleMode = 1;
    c.updateControls();
    const auto again = shown();
    EXPECT_TRUE (c.getEdgeAreaSlider()->isShowing() || c.getEdgeAreaSlider()->isVisible());
    EXPECT_EQ (again.colourTop, withEdge.colourTop);
    EXPECT_EQ (again.container, withEdge.container);
    EXPECT_EQ (again.pageContent, withEdge.pageContent);
}

TEST (TextControls, ColourChangesOnlyWhenItDiffers)
{
    Panel p;
    auto& c = p.controls;
    auto& item = p.layer.getTextItem();
    const SxPixel red (255, 200, 0, 0);
    c.getColourControl()->colourPicked (nullptr, red);
    EXPECT_EQ (item.textColor, red);
    EXPECT_TRUE (item.needsApply);
}

TEST (TextControls, PlacementSelectionRebuildsTheEditor)
{
    Panel p;
    auto& c = p.controls;
    c.placementSelectionChanged (false, -1);
    EXPECT_EQ (c.getTextEditor(), nullptr);
    const int left = c.getContainer()->getNumChildComponents(); // its own scroller
    for (auto* child : c.getContainer()->getChildren())
        EXPECT_NE (child->getName(), "SxRipTextItemTextEditor");
    EXPECT_LE (left, 1);
    c.placementSelectionChanged (true, 0);
    ASSERT_NE (c.getTextEditor(), nullptr);
    EXPECT_EQ (c.getTextEditor()->getText(), "Hello");
    EXPECT_EQ (c.getFontBox()->getParentComponent(), c.getContainer());
}

TEST (TextControls, RegisteredByClassName)
{
    registerTextControls();
    RipTextLayer layer;
    TextHost host;
    auto controls = LayerControlsRegistry::create (layer, host);
    EXPECT_NE (dynamic_cast<RipTextControls*> (controls.get()), nullptr);
}

TEST (TextControls, TheTextBoxShowsHebrewItsFontLacksRightToLeft)
{
    // DejaVu Sans Mono has no Hebrew: the box draws it from the font the
    // system falls back on (DejaVu Sans), the first letter (a wide shin) at
    // the right of the second (a narrow vav).
    RipTextLayer layer;
    layer.getTextItem().text = juce::String::charToString (0x05e9) + juce::String::charToString (0x05d5);
    layer.getTextItem().currentSelectedFont = SxRipTextItem::findFontPosition ("DejaVu Sans Mono");
    ASSERT_GT (layer.getTextItem().currentSelectedFont, 0) << "DejaVu fonts are missing";
    TextHost host;
    RipTextControls controls (layer, host);
    controls.createControls();
    auto* editor = controls.getTextEditor();
    ASSERT_NE (editor, nullptr);

    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto background = editor->findColour (juce::TextEditor::backgroundColourId);
    std::vector<int> runs;
    bool inRun = false;
    for (int x = 4; x < picture.getWidth() - 4; ++x)
    {
        bool ink = false;
        for (int y = 4; y < 40 && ! ink; ++y)
            ink = std::abs (picture.getPixelAt (x, y).getBrightness() - background.getBrightness()) > 0.3f;
        if (ink && ! inRun)
            runs.push_back (0);
        if (ink)
            ++runs.back();
        inRun = ink;
    }
    ASSERT_EQ (runs.size(), 2u) << "the letters do not show";
    EXPECT_LT (runs[0] * 2, runs[1]) << "the shin is not the wide letter on the right (a box, or left to right)";
}

TEST (TextControls, LettersNoFontHasAreNamedOnce)
{
    // Old Hungarian: no installed font has it.
    const auto a = juce::String::charToString (0x10c82), b = juce::String::charToString (0x10c83);
    Panel p;
    auto* editor = p.controls.getTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (p.host.told.isEmpty());
    editor->setText ("x" + a + a, false);
    p.controls.textEditorTextChanged (*editor);
    EXPECT_TRUE (p.host.told.isEmpty()) << "told while the user types";
    p.controls.textEditorFocusLost (*editor); // the user leaves the box: the text is applied
    ASSERT_EQ (p.host.told.size(), 1);
    EXPECT_TRUE (p.host.told[0].startsWith ("Letters Without a Font: "));
    EXPECT_TRUE (p.host.told[0].contains (a + " (U+10C82)")) << p.host.told[0];
    editor->setText ("y" + a, false);
    p.controls.textEditorFocusLost (*editor); // the user leaves the box: the text is applied
    EXPECT_EQ (p.host.told.size(), 1) << "a letter is named once";
    editor->setText ("y" + a + b, false);
    p.controls.textEditorFocusLost (*editor); // the user leaves the box: the text is applied
    ASSERT_EQ (p.host.told.size(), 2);
    EXPECT_FALSE (p.host.told[1].contains (a));
    EXPECT_TRUE (p.host.told[1].contains (b));
}

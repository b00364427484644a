// The selected segment of the paper layer's segment rows, in the real main
// component with the program's own pictures: "Edge Style" on the adjust panel
// and "Add Edge | Remove Edge" under the torn-path tool. The selected segment
// must be told from the others at a glance. The window is also written to
// selected-segments.png beside the build's tests, for a look by eye.

#include "CanvasSessionSupport.h"
#include "GuiWidgetTestSupport.h"

#include "app/flows/FlowTimers.h"
#include "app/window/MainWindowObjects.h"
#include "app/window/MainWindowParts.h"
#include "layers/paper/Ripify.h"
#include "resources/LumetraResources.h"
#include "tests/support/ProgramPictures.h"

#include <gtest/gtest.h>

namespace
{
using canvassession::Product;
using canvassession::findNamed;
using canvassession::findSegments;

using canvassession::pumpMessages;

int difference (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
           + std::abs (a.getBlue() - b.getBlue());
}

// The colour of a segment in the snapshot, just inside its left slice and
// clear of its centred title.
juce::Colour segmentColour (const juce::Image& snapshot, juce::Component& window, juce::Component& segment)
{
    const auto at = window.getLocalPoint (&segment, juce::Point<int> (8, segment.getHeight() / 2));
    return snapshot.getPixelAt (at.x, at.y);
}
} // namespace

TEST (SelectedSegmentInTheWindow, StandsOutInBothRowsOfThePaperLayer)
{
    lumetra::test::DisplayTurn::takeForThisTest();
    lumetra::resources::initialise();
    lumetra::test::ProgramPictures pictures;
    ASSERT_TRUE (pictures.folder.isDirectory()) << "no generated pictures at " << pictures.folder.getFullPathName();
    documenttest::Folder folder;
    Product c;
    c.buildUserInterface();
    c.setBounds (0, 0, 1280, 900);
    c.addToDesktop (0);
    c.setVisible (true);
    pumpMessages (50);

    c.openImage (canvassession::writePhoto (folder.file ("photo.png"), 400, 300), false);
    ASSERT_NE (c.getPreviewImage(), nullptr);
    // The adjust panel in view.
    c.getObjects().window().panel.restoreAtStart();
    auto& parts = c.getObjects().windowParts();
    parts.panelAnimator.cancelAllAnimations (true);
    for (int id : { (int) timerPanelClosed, (int) timerPanelOpened })
        if (c.isTimerRunning (id))
            c.timerCallback (id);
    ASSERT_NE (dynamic_cast<Ripify*> (c.addLayerFromPrototypeIndex (0)), nullptr);
    // Until the new layer's first render (due from a timer) is over: its
    // overlay would lie over the rows in the picture.
    for (int i = 0; i < 300; ++i)
    {
        pumpMessages();
        if (! c.getObjects().previewRenderer().isRenderRunning() && ! c.isBusy()
            && ! c.getFlowTimers().isTimerRunning (timerFirstLayerRender))
            break;
    }
    pumpMessages (300);
    auto* controls = c.getObjects().layerControls().getControls();
    ASSERT_NE (controls, nullptr);

    // The torn-path tool picked, so that its options show in the strip.
    auto& strip = *parts.toolStrip;
    auto* ripTool = dynamic_cast<SxTool*> (findNamed (strip, "ripTool"));
    ASSERT_NE (ripTool, nullptr);
    c.setActiveTool (ripTool);
    pumpMessages (50);

    SegmentController* rows[2] = {};
    for (auto* page : controls->getTabPages())
        if (auto* row = findNamed (*page, "ripStyleSegmentController"))
            rows[0] = findSegments (*row);
    if (auto* row = findNamed (strip, "ripControlSegmentController"))
        rows[1] = findSegments (*row);
    ASSERT_NE (rows[0], nullptr) << "no Edge Style row";
    ASSERT_NE (rows[1], nullptr) << "no Add Edge | Remove Edge row";

    const auto snapshot = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    {
        const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getParentDirectory()
                              .getParentDirectory()
                              .getChildFile ("selected-segments.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (snapshot, out));
    }

    for (auto* row : rows)
    {
        SCOPED_TRACE (row->getParentComponent()->getName());
        ASSERT_GE (row->getNumSegments(), 2);
        const int selected = row->getSelectedIndex();
        ASSERT_GE (selected, 0);
        ASSERT_TRUE (row->getSegment (selected)->isShowing());
        const auto chosen = segmentColour (snapshot, c, *row->getSegment (selected));
        for (int i = 0; i < row->getNumSegments(); ++i)
        {
            if (i == selected || ! row->getSegment (i)->isShowing())
                continue;
            const auto other = segmentColour (snapshot, c, *row->getSegment (i));
            EXPECT_GE (difference (chosen, other), 150)
                << "segment " << i << " " << other.toDisplayString (false) << " beside the selected "
                << chosen.toDisplayString (false);
        }
    }
    c.removeFromDesktop();
}

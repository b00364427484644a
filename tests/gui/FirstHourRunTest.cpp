// A new user's first hour as one scripted run of the real main component on
// the desktop, with the mouse where a user uses it: a photo opened from the
// start screen, the torn-path tool picked in the tool strip, a tear and some
// sheet added back, a text layer's words changed, undone and redone through
// the Edit menu, the project saved, the words changed again, and Quit: the
// question comes, and the project reopened holds the words last saved.

#include "ProductOnTheDesktop.h"

#include "app/documents/DocumentDialogs.h"
#include "app/flows/LayerControlsFlow.h"
#include "app/window/MainWindowParts.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"
#include "layers/text/RipTextLayer.h"
#include "panels/wizard/SxNewProjectWizard.h"
#include "platform/gui/FileDialogs.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using canvassession::Product;
using canvassession::findNamed;
using canvassession::findSegments;
using Answer = lumetra::app::DocumentDialogs::SaveChangesAnswer;

using canvassession::pumpMessages;

// A closed loop of 40 points around the centre, in document pixels.
std::vector<SxFloatPoint> loop (SxFloatPoint centre, float radius)
{
    std::vector<SxFloatPoint> points;
    for (int i = 0; i <= 40; ++i)
    {
        const float a = (float) i / 40.0f * 6.2831853f;
        points.push_back ({ centre.x + radius * std::cos (a), centre.y + radius * std::sin (a) });
    }
    return points;
}

struct Session
{
    void settle() { desk.settle(); }

    void click (juce::Component& target)
    {
        const auto p = c.getLocalPoint (&target, target.getLocalBounds().getCentre());
        ASSERT_TRUE (c.getLocalBounds().contains (p)) << target.getName() << " is off the window";
        ASSERT_EQ (c.getComponentAt (p) != nullptr, true);
        desk.clickAt (p);
    }

    bool offered (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        c.getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    // The menu once the command is offered: a render that a timer starts
    // after the last edit holds the commands off until it is over.
    void menu (juce::CommandID id)
    {
        for (int attempt = 0; attempt < 20 && ! offered (id); ++attempt)
            settle();
        ASSERT_TRUE (offered (id)) << id;
        c.perform (juce::ApplicationCommandTarget::InvocationInfo (id));
        settle();
    }

    canvassession::ProductOnTheDesktop desk;
    Product& c = desk.c;
};

RipTextLayer* findText (LayerManager& stack)
{
    for (auto* layer : stack.getLayers())
        if (auto* text = dynamic_cast<RipTextLayer*> (layer))
            return text;
    return nullptr;
}

// New words through the selected text layer's panel: typed into its editor,
// then its "Apply Text" button clicked.
void applyWords (Session& run, const juce::String& words)
{
    auto* controls = run.c.getObjects().layerControls().getControls();
    ASSERT_NE (controls, nullptr);
    juce::TextEditor* editor = nullptr;
    juce::Component* apply = nullptr;
    for (auto* page : controls->getTabPages())
    {
        if (editor == nullptr)
            editor = dynamic_cast<juce::TextEditor*> (findNamed (*page, "SxRipTextItemTextEditor"));
        if (apply == nullptr)
            apply = findNamed (*page, "ripTextItemApplyButton");
    }
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (apply, nullptr);
    editor->setText (words, true);
    pumpMessages();
    ASSERT_TRUE (apply->isEnabled());
    // The panel scrolls: the button may be below the window's edge.
    dynamic_cast<juce::Button&> (*apply).triggerClick();
    run.settle();
}
} // namespace

TEST (FirstHourRun, StartScreenTearTextUndoSaveQuitAndReopen)
{
    documenttest::Folder folder;
    RecordedAlerts alerts;
    const auto photo = canvassession::writePhoto (folder.file ("photo.png"), 400, 300);
    const auto project = folder.file ("first hour.qrp");

    {
        Session run;
        auto& c = run.c;

        // The start screen: its "Image" background, then the photo in the
        // file dialog.
        c.showNewProjectWizard();
        run.settle();
        auto* page = dynamic_cast<SxNewProjectWizard*> (c.getObjects().session().getNewDocuments().getWizard());
        ASSERT_NE (page, nullptr);
        auto* styles = findSegments (*page->getBackgroundSegments());
        ASSERT_NE (styles, nullptr);
        const int image = styles->getTitles().indexOf ("Image");
        ASSERT_GE (image, 0);
        {
            lumetra::platform::ScriptedFileDialogs dialogs { photo };
            run.click (*styles->getSegment (image));
            for (int i = 0; i < 300 && c.getObjects().session().getNewDocuments().isWizardShowing(); ++i)
                pumpMessages (20);
            EXPECT_EQ (dialogs.requests.size(), 1u);
        }
        run.settle();
        ASSERT_FALSE (c.getObjects().session().getNewDocuments().isWizardShowing());
        ASSERT_NE (c.getPreviewImage(), nullptr);

        // A sheet of paper; its torn-path tool picked in the tool strip.
        auto* paper = dynamic_cast<Ripify*> (c.addLayerFromPrototypeIndex (0));
        ASSERT_NE (paper, nullptr);
        run.settle();
        auto& strip = *c.getObjects().windowParts().toolStrip;
        auto* ripTool = dynamic_cast<SxTool*> (findNamed (strip, "ripTool"));
        ASSERT_NE (ripTool, nullptr);
        run.click (*ripTool);
        ASSERT_TRUE (ripTool->isSelected());
        ASSERT_EQ (c.getCanvas()->currentTool, ripTool);

        // A tear, then sheet added back with "Remove Edge".
        const auto middle = SxFloatPoint { c.getPreviewImage()->width / 2.0f, c.getPreviewImage()->height / 2.0f };
        canvassession::drawOnCanvas (*c.getCanvas(), loop (middle, 60.0f));
        run.settle();
        ASSERT_EQ (paper->pointMasks.size(), 1u);
        EXPECT_TRUE (paper->pointMasks[0].subtract);

        auto* edgeRow = findNamed (strip, "ripControlSegmentController");
        ASSERT_NE (edgeRow, nullptr);
        auto* edge = findSegments (*edgeRow);
        ASSERT_NE (edge, nullptr);
        run.click (*edge->getSegment (1));
        EXPECT_EQ (paper->edgeMode, 1);
        canvassession::drawOnCanvas (*c.getCanvas(), loop ({ middle.x + 40.0f, middle.y }, 50.0f));
        run.settle();
        ASSERT_EQ (paper->pointMasks.size(), 2u);
        EXPECT_FALSE (paper->pointMasks[1].subtract) << "the second path does not add sheet back";

        // A text layer's words: changed, undone, redone.
        int textIndex = -1;
        const auto prototypes = c.getCurrentCategoryPrototypes();
        for (int i = 0; i < prototypes.size(); ++i)
            if (dynamic_cast<RipTextLayer*> (prototypes[i]) != nullptr)
                textIndex = i;
        ASSERT_GE (textIndex, 0);
        ASSERT_NE (c.addLayerFromPrototypeIndex (textIndex), nullptr);
        run.settle();
        auto* text = findText (*c.getLayerManager());
        ASSERT_NE (text, nullptr);
        const auto firstWords = text->getTextItem().text;

        applyWords (run, "Winter");
        text = findText (*c.getLayerManager());
        EXPECT_EQ (text->getTextItem().text, "Winter");
        run.menu (commandUndo);
        text = findText (*c.getLayerManager());
        ASSERT_NE (text, nullptr);
        EXPECT_EQ (text->getTextItem().text, firstWords) << "Undo did not take the words back";
        run.menu (commandRedo);
        text = findText (*c.getLayerManager());
        ASSERT_NE (text, nullptr);
        EXPECT_EQ (text->getTextItem().text, "Winter") << "Redo did not bring the words again";

        // Saved; the words changed once more; Quit asks.
        {
            lumetra::app::ScriptedDocumentDialogs save;
            save.saveFiles = { project };
            ASSERT_TRUE (c.saveProject (false));
        }
        ASSERT_TRUE (c.isFresh());
        ASSERT_EQ (c.getLayerManager()->getSelectedLayer(), text);
        applyWords (run, "Spring");
        EXPECT_FALSE (c.isFresh()) << "new words are not a change";

        lumetra::app::ScriptedDocumentDialogs quit;
        quit.saveChangesAnswers = { Answer::no };
        EXPECT_TRUE (c.quitRequested());
        EXPECT_EQ (quit.saveChangesQuestions, 1) << "Quit did not ask";
    }

    // The project reopened holds the words saved.
    Session again;
    ASSERT_TRUE (again.c.getObjects().session().getProjects().openProject (project));
    again.settle();
    auto* text = findText (*again.c.getLayerManager());
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getTextItem().text, "Winter");
}

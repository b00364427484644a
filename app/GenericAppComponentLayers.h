#pragma once

// The layers edition of the main component: projects and undo snapshots
// through the document session (app/session/), the open and save pop-overs,
// the flows' timers and the share flow (app/share/).

#include "app/GenericAppComponent.h"

#include "app/flows/FlowTimers.h"
#include "online/SxProShareController.h"
#include "online/SxProShareSendToAppController.h"
#include "widgets/SxCallbacks.h"

#include <memory>

class SxCallOutBox;
class ShareFlow;
class TopBarPopovers;

// The layers edition: every main component of this program runs in layers
// mode; its start-up completion waits for its timer.
class GenericAppComponentLayers : public GenericAppComponent,
                                  public SxPopoverComboBoxCallback,
                                  public SxProShareDialogCallback // share panel (app/share/)
{
public:
    GenericAppComponentLayers();

    bool isLayersMode() const override { return true; }
    void initialiseComplete() override;
    void timerCallback (int timerId) override;

    ~GenericAppComponentLayers() override;

    // The top bar's get-photo and save buttons offer a photo or a project
    // in the standalone program with project commands: "Open Image" and
    // "Open Project", or "Save Image" and "Save Project". Other names, and
    // those two in a host, go on to the main window's dispatch.
    void controlChanged (juce::Component* component) override;
    // Whether the top bar's buttons offer projects too.
    bool offersProjectChoices() const;
    TopBarPopovers& getTopBarPopovers() { return *topBarPopovers; }

    // The top bar's pop-overs: "openProjectImageComboBox" (0 get a photo,
    // else the project chooser) and "saveProjectImageComboBox" (0 save the
    // picture, else the project, each 100 ms later on the flow timers).
    virtual void comboItemChosen (const juce::String& boxName, int index);
    void popoverItemSelected (SxPopoverComboBox* box, int index) override;

    // Quitting with unsaved changes asks the unsaved-changes question first:
    // Cancel, or a save that is cancelled or fails, keeps the program
    // running.
    bool quitRequested() override;

    // Projects: the open dialog, opening (with the unsaved question), saving
    // in place or through the dialog. A damaged project changes nothing and
    // the user is told.
    bool openChooser() override;
    bool saveProject (bool openPendingAfterwards) override;
    void resetWorkspace() { session.resetWorkspace(); }
    virtual void showNewProjectWizard() {}
    // The wizard comes first; the window then sets its tooltips.
    void setUpTooltips() override;

    // Undo: every change a layer reports is a whole-stack snapshot; the
    // second snapshot of a document ends its fresh state.
    // After each snapshot the undo image cache lets go of the pictures no
    // stored state refers to any more.
    void layerChanged() override;
    // The placement tool's gesture: one undo step as layerChanged, unless
    // the layers it grew take the document past the memory it may have
    // (documentGrowthMemoryProblem against the state before the gesture):
    // then the user is told ("Layer Not Enlarged"), the layers go back to
    // that state and nothing is recorded.
    void placementChanged();
    // The changes a gesture reports (a colour drag) are one undo step.
    void beginEditGesture() override { session.getUndoHistory().beginGesture(); }
    void endEditGesture() override { session.getUndoHistory().endGesture(); }
    // The pictures of the undo snapshots (the session's, emptied with the store).
    SxUndoImageCache* getUndoImageCache() override { return &session.getUndoHistory().getImageCache(); }
    // The previous or next snapshot becomes the stack (nothing without a
    // document or at either end of the store); the controls are dropped
    // first and shown again for the selected layer afterwards.
    void undo() override;
    void redo() override;
    bool canUndo() const override;
    bool canRedo() const override;

    // The flows' one-shot timers run on the toolkit's clock (made when
    // first asked for).
    FlowTimers& getFlowTimers();

protected:
    std::unique_ptr<FlowTimers> flowTimers;
    std::unique_ptr<TopBarPopovers> topBarPopovers;

public:
    // ==== Share panel and send-to (the share flow, app/share/): begin ====
    // Both share controllers are made once, when start-up completes, and
    // live as long as the component; the panel is filled when it opens and
    // emptied when it closes. Each chosen item runs its action here.
    void shareItemChosen (int item) override;
    void shareDialogClosed() override;
    virtual void shareExtraItem() {}
    // The folder scanned for the maker's other programs.
    virtual juce::File getMakerProgramFolder() const;

private:
    // What the share flow asks of the component.
    struct ShareHooks;
    std::unique_ptr<ShareHooks> shareHooks;
    // Declared last, the first member to go: the call-out closes and the
    // scan is joined while the component is still whole.
    std::unique_ptr<ShareFlow> shareFlow;
    // ==== Share panel and send-to: end ====
};

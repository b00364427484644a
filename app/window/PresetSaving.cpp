// Saving the user's own presets: the naming dialogs of the whole stack and of
// the selected layers, the question before a preset of that name is
// replaced, the writer under its activity window, and the preset browser
// listing the new file.

#include "app/program/LumetraAppComponent.h"

#include "app/ThreadedActivityWindow.h"
#include "app/documents/DocumentDialogs.h"
#include "app/documents/PresetFile.h"
#include "layers/stack/LayerManager.h"
#include "panels/presets/PresetManager.h"
#include "widgets/SxNamingDialog.h"

namespace
{
constexpr const char* effectPresetDialogName = "PresetSaveDialog";
} // namespace

SxNamingDialog* LumetraAppComponent::getNamingDialog() const
{
    return dynamic_cast<SxNamingDialog*> (namingDialog.getComponent());
}

void LumetraAppComponent::openNamingDialog (const juce::String& dialogName, const juce::String& title)
{
    // One naming dialog at a time: a new one replaces the one on screen,
    // whose name then no longer counts.
    if (auto* old = getNamingDialog())
    {
        if (old->isCurrentlyModal (false))
            hideOverlay (old);
        delete old;
    }
    namingDialog = new SxNamingDialog (dialogName, this, title);
}

void LumetraAppComponent::showSavePresetDialog()
{
    openNamingDialog (effectPresetDialogName, "Save Preset");
}

void LumetraAppComponent::showSaveLayersPresetDialog()
{
    openNamingDialog (lumetra::app::layerPresetDialogName, "Save selected Layer(s) as Preset");
}

void LumetraAppComponent::nameEntered (juce::String name, SxNamingDialog* dialog)
{
    nameChosen (dialog, name);
}

void LumetraAppComponent::nameChosen (SxNamingDialog* dialog, const juce::String& name)
{
    using namespace lumetra::app;

    if (dialog == nullptr || dialog != getNamingDialog() || name.isEmpty())
        return;

    const auto kind = presetKindForDialog (dialog->getName());
    const auto folder = getPresetFolder();

    if (canvas != nullptr)
        canvas->setMouseCursor (juce::MouseCursor::NormalCursor);
    const auto decision = decidePresetSave (folder, name, DocumentDialogs::get());
    if (activeTool != nullptr)
        activeTool->prepareTool();

    switch (decision)
    {
        case PresetSaveDecision::ignore: return;
        case PresetSaveDecision::askNameAgain:
            startFlowTimer (kind == PresetKind::layer ? timerSaveLayersPresetDialogAgain : timerSavePresetDialogAgain, 400);
            return;
        case PresetSaveDecision::write: break;
    }

    // A preview render still reading the stack is stopped first: the writer
    // composes the stack on the activity window's thread.
    stopRunningRender();
    lastSavedPreset = juce::File();

    SavePresetActivityWindow window;
    window.presetName = name;
    window.layerPreset = kind == PresetKind::layer;
    window.writePreset = [this] (const juce::String& presetName, bool layerPreset) { writePreset (presetName, layerPreset); };
    window.runThread (juce::Thread::Priority::normal);

    if (lastSavedPreset == juce::File())
        showAlert ("Preset Not Saved", "The preset \"" + name + "\" could not be written to " + folder.getFullPathName() + ".");

    // Whatever went before the save may have left the controls disabled.
    if (juce::Component::getNumCurrentlyModalComponents() == 0)
        setOverlayControlsEnabled (true);

    startFlowTimer (timerPresetPanelRebuild, 400);
    startTimer (timerPresetPreviews, 2000);
}

void LumetraAppComponent::writePreset (const juce::String& name, bool selectedLayersOnly)
{
    using namespace lumetra::app;

    if (layerManager == nullptr)
        return;

    const auto kind = selectedLayersOnly ? PresetKind::layer : PresetKind::effect;
    const auto folder = getPresetFolder();

    // The thumbnail comes from the preview-size composite of the stack.
    auto* composite = layerManager->renderComposite (previewRequest()).get();
    if (writePresetFile (folder, name, kind, *layerManager, composite) == DocumentFileStatus::ok)
        lastSavedPreset = folder.getChildFile (name + presetExtension (kind));
}

bool LumetraAppComponent::presetSaveTimerCallback (int timerId)
{
    switch (timerId)
    {
        case timerSavePresetDialogAgain: showSavePresetDialog(); return true;
        case timerSaveLayersPresetDialogAgain: showSaveLayersPresetDialog(); return true;
        case timerPresetPanelRebuild:
            if (auto* browser = getPresetManager())
            {
                if (lastSavedPreset != juce::File())
                    browser->forgetRenderedPreview (lastSavedPreset);
                browser->buildOrRefresh();
            }
            return true;
        default: return false;
    }
}

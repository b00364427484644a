// Saving the user's own presets: the naming dialogs of the whole stack and of
// the selected layers, the question before a preset of that name is
// replaced, the writer under its activity window, and the preset browser
// listing the new file.

#include "app/window/PresetSaving.h"

#include "app/ThreadedActivityWindow.h"
#include "app/documents/DocumentDialogs.h"
#include "app/documents/PresetFile.h"
#include "panels/presets/PresetManager.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxNamingDialog.h"

namespace
{
constexpr const char* effectPresetDialogName = "PresetSaveDialog";
} // namespace

PresetSaving::PresetSaving (PresetSavingOwner& o) : owner (o) {}

SxNamingDialog* PresetSaving::getNamingDialog() const
{
    return dynamic_cast<SxNamingDialog*> (namingDialog.getComponent());
}

void PresetSaving::openNamingDialog (const juce::String& dialogName, const juce::String& title)
{
    // One naming dialog at a time: a new one replaces the one on screen,
    // whose name then no longer counts.
    if (auto* old = getNamingDialog())
    {
        if (old->isCurrentlyModal (false))
            owner.hideOverlay (old);
        delete old;
    }
    namingDialog = new SxNamingDialog (dialogName, &owner.getNamingCallback(), title);
}

void PresetSaving::showSavePresetDialog()
{
    openNamingDialog (effectPresetDialogName, "Save Preset");
}

void PresetSaving::showSaveLayersPresetDialog()
{
    openNamingDialog (lumetra::app::layerPresetDialogName, "Save selected Layer(s) as Preset");
}

void PresetSaving::nameChosen (SxNamingDialog* dialog, const juce::String& name)
{
    using namespace lumetra::app;

    if (dialog == nullptr || dialog != getNamingDialog() || name.isEmpty())
        return;

    const auto kind = presetKindForDialog (dialog->getName());
    const auto folder = owner.getPresetFolder();

    owner.aboutToAsk();
    const auto decision = decidePresetSave (folder, name, DocumentDialogs::get());
    owner.doneAsking();

    switch (decision)
    {
        case PresetSaveDecision::ignore: return;
        case PresetSaveDecision::askNameAgain: owner.askNameAgainLater (kind == PresetKind::layer); return;
        case PresetSaveDecision::write: break;
    }

    // A preview render still reading the stack is stopped first: the writer
    // composes the stack on the activity window's thread.
    owner.stopRender();
    lastSavedPreset = juce::File();

    const bool layerPreset = kind == PresetKind::layer;
    owner.runPresetWriter (name, layerPreset, [this, name, layerPreset] { writePreset (name, layerPreset); });

    if (lastSavedPreset == juce::File())
        owner.showAlert ("Preset Not Saved", "The preset \"" + name + "\" could not be written to " + folder.getFullPathName() + ".");

    // Whatever went before the save may have left the controls disabled.
    if (! SxAppHost::isAnyOverlayUp())
        owner.enableOverlayControls();

    owner.refreshBrowserLater();
    owner.refreshPreviewsLater();
}

void PresetSaving::writePreset (const juce::String& name, bool selectedLayersOnly)
{
    using namespace lumetra::app;

    auto* stack = owner.getLayerManager();
    if (stack == nullptr)
        return;

    const auto kind = selectedLayersOnly ? PresetKind::layer : PresetKind::effect;
    const auto folder = owner.getPresetFolder();

    // The thumbnail comes from the preview-size composite of the stack (held
    // while the file is written).
    const auto composite = stack->renderComposite (owner.previewRequest());
    if (writePresetFile (folder, name, kind, *stack, composite.get()) == DocumentFileStatus::ok)
        lastSavedPreset = folder.getChildFile (name + presetExtension (kind));
}

void PresetSaving::refreshBrowser()
{
    if (auto* browser = owner.getPresetBrowser())
    {
        if (lastSavedPreset != juce::File())
            browser->forgetRenderedPreview (lastSavedPreset);
        browser->buildOrRefresh();
    }
}

void PresetSaving::runUnderActivityWindow (const juce::String& name, bool layerPreset, std::function<void()> write)
{
    SavePresetActivityWindow window;
    window.presetName = name;
    window.layerPreset = layerPreset;
    window.writePreset = [&write] (const juce::String&, bool) { write(); };
    window.runThread (juce::Thread::Priority::normal);
}

#pragma once

// Saving the user's own presets: the naming dialogs of the whole stack
// ("PresetSaveDialog") and of the selected layers
// ("PresetLayersSaveDialog"), the question before a preset of that name is
// replaced, the writer (run under the activity window) and the preset
// browser listing the new file.

#include "layers/stack/LayerManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetManager;
class SxNamingDialog;
class SxNamingDialogCallback;

// What saving presets asks of the main component.
class PresetSavingOwner
{
public:
    virtual ~PresetSavingOwner() = default;
    // The callback a naming dialog reports the typed name to.
    virtual SxNamingDialogCallback& getNamingCallback() = 0;
    virtual juce::File getPresetFolder() = 0;
    // A modal dialog on screen is taken off its overlay.
    virtual void hideOverlay (juce::Component* overlay) = 0;
    // Before and after the replace question: the canvas shows the normal
    // cursor, then the active tool is made ready again.
    virtual void aboutToAsk() = 0;
    virtual void doneAsking() = 0;
    // The naming dialog of that kind again, 400 ms later.
    virtual void askNameAgainLater (bool layerPreset) = 0;
    // A render still reading the stack stops first.
    virtual void stopRender() = 0;
    // Runs the writer under the activity window (its own thread; waits).
    virtual void runPresetWriter (const juce::String& name, bool layerPreset, std::function<void()> write) = 0;
    virtual LayerManager* getLayerManager() = 0;
    // The preview-size request the thumbnail is composed with.
    virtual CompositeRequest previewRequest() = 0;
    virtual void showAlert (const juce::String& title, const juce::String& text) = 0;
    // Controls that what went before may have left disabled.
    virtual void enableOverlayControls() = 0;
    // The browser rebuilt (400 ms later, refreshBrowser) and its previews
    // (2 s later).
    virtual void refreshBrowserLater() = 0;
    virtual void refreshPreviewsLater() = 0;
    virtual PresetManager* getPresetBrowser() = 0;
};

class PresetSaving
{
public:
    explicit PresetSaving (PresetSavingOwner& owner);

    // The effect preset's dialog (the menu, the preset browser's "+" and the
    // share menu) and the selected layers' one ("Save Layer Preset").
    void showSavePresetDialog();
    void showSaveLayersPresetDialog();
    // The naming dialog on screen, or null.
    SxNamingDialog* getNamingDialog() const;

    // The name typed into a dialog: ignored for an empty name or a dialog
    // that is not the current one. The kind comes from the dialog; before a
    // preset of that name is replaced the user is asked (Cancel opens the
    // dialog again later); the preset is written under the activity window
    // and a failure is told.
    void nameChosen (SxNamingDialog* dialog, const juce::String& name);
    // Writes <name>.prel (selected layers) or <name>.pre into the preset
    // folder, with its thumbnail; runs on the activity window's thread.
    void writePreset (const juce::String& name, bool selectedLayersOnly);
    // The preset the last save wrote (empty before any, or when it failed).
    juce::File getLastSavedPreset() const { return lastSavedPreset; }
    // The browser forgets the new preset's old preview and lists it.
    void refreshBrowser();

    // The activity window's run of a writer.
    static void runUnderActivityWindow (const juce::String& name, bool layerPreset, std::function<void()> write);

private:
    void openNamingDialog (const juce::String& dialogName, const juce::String& title);

    PresetSavingOwner& owner;
    juce::Component::SafePointer<juce::Component> namingDialog;
    juce::File lastSavedPreset;
};

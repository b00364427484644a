#pragma once

// The objects the main component owns, handed out together (the window's
// objects hand out the window's the same way). Each edition fills in what it
// has; what an edition lacks stays null (the layers edition adds the undo
// store and the share flow, the product its panels' flows and presets).

#include "core/images/SxSmartPtr.h"

class ColorHistoryAddon;
class DocumentSizeAddon;
class EffectCatalogue;
class LayerController;
class LayerControlsFlow;
class LayerPanelFlow;
class MainWindowObjects;
class PresetManager;
class PresetSaving;
class PreviewRenderer;
class ShareFlow;
class SxImageRgbaBytes;
class SxUndo;
class WindowActivity;
struct MainWindowParts;
namespace lumetra::app
{
class DocumentSession;
}

struct ComponentObjects
{
    // The open document, its undo history and its project file.
    lumetra::app::DocumentSession& session() const { return *documentSession; }
    // The layer prototypes in categories.
    EffectCatalogue& effects() const { return *effectCatalogue; }
    // The preview renders: the running thread, the renders edits stopped.
    PreviewRenderer& previewRenderer() const { return *renderer; }
    // The busy state, the activity indicator and the render overlay.
    WindowActivity& activity() const { return *windowActivity; }
    // The window's parts and the window's objects (the right-hand panel,
    // the commands, the keys, the controls, the overlays, the build).
    MainWindowParts& windowParts() const { return *parts; }
    MainWindowObjects& window() const { return *windowObjects; }
    // The picture the canvas shows: the last preview composite (the top
    // layer's picture, shared with it).
    SxImageRgbaBytes* composedPreview() const;

    // The layers edition: the undo snapshots' store, the share flow (its
    // controllers and call-out).
    SxUndo& undoStore() const { return *undo; }
    ShareFlow& shareFlow() const { return *share; }

    // The product: the layers panel and the preset browser (null when the
    // window has other ones), the document size and colour history add-ons,
    // the selected layer's controls, the layer rows, the preset saving.
    LayerController* layerController() const;
    PresetManager* presetManager() const;
    DocumentSizeAddon& documentSizeAddon() const { return *documentSize; }
    ColorHistoryAddon& colorHistory() const { return *colours; }
    LayerControlsFlow& layerControls() const { return *controls; }
    LayerPanelFlow& layerRows() const { return *rows; }
    PresetSaving& presetSaving() const { return *presets; }

    lumetra::app::DocumentSession* documentSession = nullptr;
    const SxRef<SxImageRgbaBytes>* composed = nullptr;
    EffectCatalogue* effectCatalogue = nullptr;
    PreviewRenderer* renderer = nullptr;
    WindowActivity* windowActivity = nullptr;
    MainWindowParts* parts = nullptr;
    MainWindowObjects* windowObjects = nullptr;
    SxUndo* undo = nullptr;
    ShareFlow* share = nullptr;
    DocumentSizeAddon* documentSize = nullptr;
    ColorHistoryAddon* colours = nullptr;
    LayerControlsFlow* controls = nullptr;
    LayerPanelFlow* rows = nullptr;
    PresetSaving* presets = nullptr;
};

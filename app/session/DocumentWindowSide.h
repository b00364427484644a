#pragma once

// What follows on the window's side when the document changes: the session
// and its new-document flow tell the window through this, so both run
// without one.

#include "app/documents/PhotoOpening.h"

#include <juce_core/juce_core.h>

class Layer;
class SxImageRgbaBytes;

namespace lumetra::app
{
// What follows on the window's side when the document changes.
class DocumentWindowSide
{
public:
    virtual ~DocumentWindowSide() = default;

    // A running preview render reads the pictures: it stops before they change.
    virtual void stopRenderBeforeEdit() = 0;
    // The window's title names the document; empty for a document without
    // a name (or none), whose window the program's name titles.
    virtual void setWindowName (const juce::String& name) = 0;
    // The selected layer's controls go before the stack is rebuilt, and come
    // back for the selected layer afterwards; refresh shows a layer's
    // settings again.
    virtual void dropLayerControls() = 0;
    virtual void syncLayerControls() = 0;
    virtual void refreshLayerControls (Layer& layer) = 0;
    virtual void putAwayTool() = 0;
    // The layers panel's rows follow the stack; the layer added last is
    // forgotten when the document goes.
    virtual void layerRowsChanged() = 0;
    virtual void forgetLastAddedLayer() = 0;
    // The canvas shows this picture (null: none), fitted to the window when asked.
    virtual void showPicture (SxImageRgbaBytes* picture, bool fit) = 0;
    // A new stack was built over the photo layer: the window's first picture,
    // the first effect and the checks a new document starts.
    virtual void stackStarted() = 0;
    virtual void requestRender() = 0;
    // Dropped pictures become new layers of the open document; true when a
    // picture came in. A file that does not open adds nothing, and is told
    // in one notice with the other files of the same drop that did not open
    // before (`refusedBefore`), which ends with what came in, `before`
    // counted.
    virtual bool addDroppedPictureLayers (const juce::StringArray& files, const juce::StringArray& refusedBefore,
                                          PhotoOpening::Others before) = 0;
    // A plug-in run: the recorded action replayed over the host's picture
    // (false when it cannot be).
    virtual bool replayHostAction() = 0;
};
} // namespace lumetra::app

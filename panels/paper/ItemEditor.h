#pragma once

// The editor of a placed item: a small framed panel (with a title bar when
// the item asks for one) that opens in a call-out beside the item on the
// canvas. Items that have settings of their own derive an editor and add
// their controls in fillEditor; the editor refreshes them together.
//
// The placement tools open editors through installItemEditors (the program
// calls it once at start-up); an editor lives while its call-out is shown.

#include "core/geometry/SxGeometry.h"
#include "widgets/SxCallbacks.h"

#include <functional>
#include <memory>
#include <vector>

class SxFunItem;
class SxComponent;
class SxPanelComponent;
class SxCallOutBox;
class SxUpdateComponent;
class GenericAppDocument;

class SxFunItemEditor : public SxControlChangedCallback
{
public:
    explicit SxFunItemEditor (SxFunItem& item);
    virtual ~SxFunItemEditor();

    // Updates the placement, makes the panel at the item's editor size (with
    // a title bar and close button when the item has a title) and its
    // content area, fills it and refreshes it. Marks the item's editor
    // ready.
    void buildEditor();

    // Derived editors add their controls to the content here.
    virtual void fillEditor (SxComponent& content) {}

    // A control that updateEditor refreshes (it lives in the content).
    void addEditorControl (SxUpdateComponent* control);

    // Refreshes every control; takes the canvas from the caller when the
    // editor has none yet.
    void updateEditor (GenericAppDocument* canvasIfNone = nullptr);

    // True when the main component is at least the editor's height + 150
    // pixels tall.
    bool hasRoomForEditor() const;

    // Shows the panel in a call-out pointing at the item's box on the canvas
    // (nothing before buildEditor or without a main component). The call-out
    // is shown as the main component's overlay; its closing ends in
    // editorClosed.
    void showEditor (GenericAppDocument& canvas);
    bool isShowing() const { return callOut != nullptr; }
    // Closes the call-out (as its own close request would).
    void closeEditor();

    // After the call-out closed.
    virtual void editorClosed() {}
    // Called for the call-out's closing and for the controls' changes.
    void controlChanged (juce::Component* component) override;

    SxFunItem& getItem() const { return item; }
    SxPanelComponent* getPanel() const { return panel.get(); }
    SxComponent* getContent() const { return content; }
    GenericAppDocument* getCanvas() const { return canvas; }

    // Told after the call-out closed (the opener drops the editor then).
    std::function<void()> onClosed;

private:
    SxFunItem& item;
    GenericAppDocument* canvas = nullptr;
    std::unique_ptr<SxPanelComponent> panel;
    SxComponent* content = nullptr;
    SxCallOutBox* callOut = nullptr;
    std::vector<SxUpdateComponent*> controls;
};

namespace ItemEditors
{
// Makes the editor for an item; the generic editor unless a type
// registered its own (by the item's type name).
using Factory = std::function<std::unique_ptr<SxFunItemEditor> (SxFunItem&)>;
void add (const juce::String& itemTypeName, Factory factory);
std::unique_ptr<SxFunItemEditor> create (SxFunItem& item);

// Lets the placement tools open item editors: one at a time, dropped when
// its call-out closes.
void installItemEditors();

// The editor that is open, or null.
SxFunItemEditor* getOpenEditor();
} // namespace ItemEditors

/*
 * Runs the life of the small panel that edits a placed item, from the hook in the placement tool
 * to the closing of its call-out. The hook makes an editor from the registered factories, builds
 * it and then shows it, in that order, because showEditor does nothing until the panel is built.
 * The closing comes back through controlChanged, which calls onClosed, and the editor is freed in
 * a later message. A single static slot owns the open editor, so opening another one destroys the
 * one before.
 */
#include "panels/paper/ItemEditor.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/tools/SxFunStuffPlacementTool.h"
#include "layers/paper/SxFunItem.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxPanelComponent.h"

#include <map>

SxFunItemEditor::SxFunItemEditor (SxFunItem& i) : item (i) {}

SxFunItemEditor::~SxFunItemEditor()
{
    // A box that is still up is deleted here, with its listener cleared first so that it cannot
    // call back into a half-destroyed editor. A dismissed box is left alone.
    if (callOut != nullptr && ! callOut->isDismissed())
    {
        callOut->closeListener = nullptr;
        delete callOut;
    }
    callOut = nullptr;
}

void SxFunItemEditor::buildEditor()
{
    item.update();
    // The old pointers belong to the panel about to be replaced; updateEditor would otherwise
    // follow them after it is gone.
    controls.clear();

    const auto size = item.getEditorSize();
    panel = std::make_unique<SxPanelComponent> (! item.editorHasTitle, false);
    panel->setSize ((int) size.x, (int) size.y);
    if (item.editorHasTitle)
        panel->setTitle ("");
    panel->buildFrame();

    auto* body = new SxComponent ("");
    panel->addAndMakeVisible (body);
    // With a title, a panel of 200 by 150 leaves a body of 180 by 106 below the title bar.
    if (item.editorHasTitle)
        body->setBounds (10, 30, panel->getWidth() - 20, panel->getHeight() - 30 - 14);
    else
        body->setBounds (0, 0, panel->getWidth(), panel->getHeight());
    content = body;

    fillEditor (*body);
    item.editorReady = true;
    updateEditor();
}

void SxFunItemEditor::addEditorControl (SxUpdateComponent* control)
{
    if (control != nullptr)
        controls.push_back (control);
}

void SxFunItemEditor::updateEditor (GenericAppDocument* canvasIfNone)
{
    for (auto* control : controls)
        control->update();
    // The first canvas given is kept; later calls do not replace it.
    if (canvas == nullptr)
        canvas = canvasIfNone;
}

bool SxFunItemEditor::hasRoomForEditor() const
{
    auto* host = SxAppHost::getInstance();
    if (host == nullptr)
        return false;
    return (float) host->getHostComponent().getHeight() >= item.getEditorSize().y + 150.0f;
}

void SxFunItemEditor::showEditor (GenericAppDocument& onCanvas)
{
    if (! item.editorReady || panel == nullptr || callOut != nullptr)
        return;

    updateEditor (&onCanvas);
    auto* host = SxAppHost::getInstance();
    if (host == nullptr)
        return;

    const auto box = onCanvas.imageRectToView (item.getBoundingBox());
    // The added 1 makes up for truncation and keeps an empty box one pixel wide: 10.2 to 50.8
    // becomes x 10, width 41.
    const juce::Rectangle<int> target ((int) box.left, (int) box.top, (int) (box.right - box.left) + 1,
                                       (int) (box.bottom - box.top) + 1);
    callOut = new SxCallOutBox (*panel, target, &onCanvas, false);
    callOut->closeListener = this;
    callOut->setName ("ItemEditorCalloutBox");
    host->showOverlay (callOut, true);
}

void SxFunItemEditor::closeEditor()
{
    if (callOut != nullptr)
        callOut->dismiss();
}

void SxFunItemEditor::controlChanged (juce::Component* component)
{
    // An override has to pass the call-out's message on to here, or callOut stays set and onClosed
    // is not run.
    if (component != nullptr && component == callOut)
    {
        callOut = nullptr; // the dismissed box frees itself
        editorClosed();
        if (onClosed)
            onClosed();
    }
}

//==============================================================================

namespace ItemEditors
{
namespace
{
std::map<juce::String, Factory>& factories()
{
    static std::map<juce::String, Factory> map;
    return map;
}

std::unique_ptr<SxFunItemEditor>& openEditor()
{
    static std::unique_ptr<SxFunItemEditor> editor;
    return editor;
}
} // namespace

void add (const juce::String& itemTypeName, Factory factory)
{
    factories()[itemTypeName] = std::move (factory);
}

std::unique_ptr<SxFunItemEditor> create (SxFunItem& item)
{
    const auto found = factories().find (item.getTypeName());
    // An unknown type, an empty factory and a factory that returns null all end in the generic
    // editor.
    if (found != factories().end() && found->second)
        if (auto editor = found->second (item))
            return editor;
    return std::make_unique<SxFunItemEditor> (item);
}

SxFunItemEditor* getOpenEditor()
{
    return openEditor().get();
}

void installItemEditors()
{
    SxFunStuffPlacementTool::openItemEditor = [] (SxFunItem& item, GenericAppDocument* canvas)
    {
        if (canvas == nullptr)
            return;
        openEditor() = create (item);
        auto* editor = openEditor().get();
        editor->onClosed = [editor]
        {
            // Dropped once the closing message is done with it.
            juce::MessageManager::callAsync ([editor]
                                             {
                                                 // Another editor may have taken the slot before this
                                                 // message runs. The captured pointer is only
                                                 // compared, never followed.
                                                 if (openEditor().get() == editor)
                                                     openEditor().reset();
                                             });
        };
        editor->buildEditor();
        editor->showEditor (*canvas);
    };
}
} // namespace ItemEditors

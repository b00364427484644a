/*
 * Builds the settings panel of a crease layer and carries edits between the crease tool, the panel
 * and the layer. The tool works straight on the layer's line lists through the pointers it gets
 * here and reports each change or selection back. Button clicks arrive in controlChanged instead,
 * which drives the tool and then tells the layer. Both routes call beginLayerEdit before they
 * touch any data. The tool also holds a pointer to a container on the page, so that pointer has to
 * be cleared before the page is torn down.
 */
#include "panels/paper/CreasePanel.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/tools/SxCreaseTool.h"
#include "layers/paper/CreaseSubLayer.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxSlider.h"
#include "widgets/SxTabs.h"
#include "widgets/SxWidgetImages.h"

CreaseControls::CreaseControls (CreaseSubLayer& l, LayerControlsHost& h) : LayerControls (l, h), crease (l) {}

CreaseControls::~CreaseControls()
{
    // The tool may still point at the settings container on the page. It is let go here, while
    // this object's own members are still whole.
    if (auto* tool = getCreaseTool())
        tool->setEditorContent (nullptr);
}

SxCreaseTool* CreaseControls::getCreaseTool() const
{
    // The SafePointer turns null once the tool is deleted, and the cast passes that null on, so
    // callers have to test the result.
    return dynamic_cast<SxCreaseTool*> (creaseTool.getComponent());
}

void CreaseControls::createControls()
{
    // The base call comes first because front() below needs a page list that is not empty.
    LayerControls::createControls();
    auto* page = getTabPages().front();

    page->build (5, 3);
    page->setName ("Adjust");

    auto tool = std::make_unique<SxCreaseTool> ("creaseTool", SxWidgetImages::get ("tool_crease"),
                                                SxWidgetImages::get ("tool_crease_over"),
                                                SxWidgetImages::get ("tool_crease_down"), this);
    tool->canvas = host.getDocumentCanvas();
    tool->setTooltip ("Create manual crease lines by dragging from a start area to an end area. Click anywhere on "
                      "the desktop area to hide and show the existing crease lines.");
    // The plain pointer is taken before addTool, since the unique_ptr is empty after the move.
    // From then on the strip only displays the tool; it does not own it.
    auto* toolPtr = tool.get();
    creaseTool = toolPtr;
    addTool (std::move (tool));

    const auto makeButton = [this] (const char* name, const juce::String& tooltip)
    {
        // The vector owns the button. The returned pointer stays good when later buttons make the
        // vector grow, because only the unique_ptrs move, not the buttons.
        stripButtons.push_back (std::make_unique<SxImageButton> (name));
        auto* button = static_cast<SxImageButton*> (stripButtons.back().get());
        const auto picture = SxWidgetImages::get (name);
        // One picture serves all three states; only the opacity differs, 0.9 at rest against 1.0
        // under the mouse or pressed.
        button->setImages (false, true, true, picture, 0.9f, juce::Colours::transparentBlack, picture, 1.0f,
                           juce::Colours::transparentBlack, picture, 1.0f, juce::Colours::transparentBlack);
        button->setTooltip (tooltip);
        button->addListener (this);
        return button;
    };
    auto* removeButton = makeButton ("removeCreaseButton", "Remove the selected crease line.");
    auto* resetButton = makeButton ("resetCreaseButton",
                                    "Reset the lighting or crease lines (depending on which tool is currently selected).");

    auto* label = new SxLabel ("ripToolControlsLabel", "Crease Tools");
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour ((juce::uint8) 250, 250, 250));
    label->setSize (190, 23);
    page->addItem (label, false);
    page->setSpaceAfter (label, -22);

    auto* strip = new SxImageComponent ("creaseToolStrip");
    strip->setImage (SxWidgetImages::get ("tool_strip"));
    strip->setBounds (5, 15, 251, 47);
    strip->addAndMakeVisible (toolPtr);
    toolPtr->setBounds (52, 3, 24, 24);
    strip->addAndMakeVisible (removeButton);
    removeButton->setBounds (106, 3, 24, 24);
    strip->addAndMakeVisible (resetButton);
    resetButton->setBounds (156, 3, 24, 24);
    page->addItem (strip, true);
    page->setSpaceBefore (strip, 14);

    auto* variation = new SxLabelSlider ("variationSlider", nullptr, "Variation", false);
    // The slider is bound to the layer's own field, so the layer has to outlive the control.
    variation->setFloatTarget (&crease.seed);
    variation->addListener (this);
    variation->slider->setTooltip ("Change the overall look of the effect.");
    page->addFullWidthItem (variation, false);
    addUpdatedControl (variation);

    paperTextureList = new SxLabelImageListSlider ("paperTextureImageListSlider", nullptr, "Paper Texture",
                                                   "Thumbnail_Paper_Texture_Maps", "Paper Texture", false, true,
                                                   "0, 0, left + parent.width, top + parent.height", false, true, false);
    paperTextureList->setFloatTarget (&crease.paperTextureStrength);
    paperTextureList->addSliderListener (this);
    paperTextureList->slider->setTooltip ("Paper Texture Strength");
    // The list may be missing, hence the test. Being its owner is what brings its picks to
    // itemChosen.
    if (auto* list = paperTextureList->getImageList())
        list->owner = this;
    paperTextureList->selectedNameTarget = &crease.paperTextureFileName;
    page->addFullWidthItem (paperTextureList, false);
    addUpdatedControl (paperTextureList);

    segmentOptions = new SxLayoutComponent (true, false);
    segmentOptions->setBounds (0, 0, 256, 300);
    page->addItem (segmentOptions, false);
    // The tool now keeps a plain pointer to the container, which destroyControls and the
    // destructor have to undo.
    toolPtr->setEditorContent (segmentOptions);

    page->layoutItems();
    updateControls();
}

void CreaseControls::destroyControls()
{
    // The container goes with the page in the base call below, so the tool has to drop it first or
    // it would be left with a dangling pointer.
    if (auto* tool = getCreaseTool())
        tool->setEditorContent (nullptr);
    segmentOptions = nullptr;
    paperTextureList = nullptr;
    LayerControls::destroyControls();
    stripButtons.clear();
}

void CreaseControls::controlChanged (juce::Component* component)
{
    beginLayerEdit();
    if (component == nullptr)
        return;
    updateControls();
    const auto name = component->getName();
    auto* tool = getCreaseTool();

    if (name == "resetCreaseButton")
    {
        // The editor is closed before the line list changes beneath it. Afterwards the first line
        // is selected and shown, unless the list is empty.
        if (tool != nullptr)
            tool->closeEditor();
        crease.addRandomCrease();
        if (tool != nullptr && ! crease.segments.empty())
        {
            tool->selectSegment (0);
            tool->showSegmentInPanel (0);
        }
    }
    else if (name == "removeCreaseButton" && tool != nullptr)
    {
        const int index = tool->getSelectedIndex();
        // The test rejects both -1 for no selection and an index past the end of the list.
        if (index >= 0 && index < (int) crease.segments.size())
        {
            tool->deleteSegment (index);
            // The last remaining line becomes the selection. With three lines and one deleted, the
            // size is 2 and index 1 is chosen; after deleting the only line the size is 0 and the
            // index is -1.
            tool->selectSegment ((int) crease.segments.size() - 1);
            tool->showSegmentInPanel (tool->getSelectedIndex());
        }
    }
    // An undo state and a render of the parent.
    crease.segmentsChanged (tool != nullptr ? tool->getSelectedIndex() : -1);
}

void CreaseControls::sliderValueChanged (juce::Slider* slider)
{
    LayerControls::sliderValueChanged (slider);
}

void CreaseControls::itemChosen (GenericImageList* list, int index)
{
    beginLayerEdit();
    // A pick from another list changes nothing here, though the layer edit has already begun.
    if (paperTextureList != nullptr && list == paperTextureList->getImageList())
        crease.paperTextureSelected (index);
}

// The tool gets pointers to the layer's own vectors, not copies, so its edits take effect in the
// layer at once.
std::vector<SxSegment>* CreaseControls::getSegments() { return &crease.segments; }
std::vector<SxCreaseData>* CreaseControls::getCreaseData() { return &crease.creaseData; }
SxCreaseData CreaseControls::makeDefaultCreaseData() { return CreaseSubLayer::makeDefaultCreaseData(); }

void CreaseControls::segmentsChanged (int selectedIndex)
{
    beginLayerEdit();
    // The panel is brought in line with the new selection before the layer hears of the change.
    // segmentSelected takes the same steps but reports a selection rather than a change.
    if (auto* tool = getCreaseTool())
        tool->showSegmentInPanel (selectedIndex);
    updateControls();
    crease.segmentsChanged (selectedIndex);
}

void CreaseControls::segmentSelected (int index)
{
    beginLayerEdit();
    if (auto* tool = getCreaseTool())
        tool->showSegmentInPanel (index);
    updateControls();
    crease.segmentSelected (index);
}

void registerCreaseControls()
{
    LayerControlsRegistry::add ("CreaseSubLayer", [] (Layer& layer, LayerControlsHost& host) -> std::unique_ptr<LayerControls>
                                {
                                    // A layer of another type fails the cast and gets no controls
                                    // from this entry.
                                    if (auto* crease = dynamic_cast<CreaseSubLayer*> (&layer))
                                        return std::make_unique<CreaseControls> (*crease, host);
                                    return nullptr;
                                });
}

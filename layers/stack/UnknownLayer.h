#pragma once

#include "layers/stack/Layer.h"

// A layer whose stored class no prototype knows: a project or preset of a
// newer or another program, or a damaged name. Dropping it would lose it for
// good at the next save; instead it stands in the stack where it was, shows
// nothing of its own (the picture below passes through), has no controls,
// and writes back the set it was read from, unchanged, under its stored
// class name.
class UnknownLayer : public Layer
{
public:
    explicit UnknownLayer (juce::String storedClassName);

    Layer* createNewInstance() const override;
    juce::String getClassName() const override { return storedClassName; }
    juce::String getTypeName() const override { return "Unknown"; }
    bool hasOpacityControl() const override { return false; }

    // The stored set as it was read (its pairs, pictures and child sets).
    // In the in-memory form the text it was read from goes along (as the
    // child set "UnknownLayerStoredText"), so that an undo state gives it
    // back too.
    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const override;

    // Keeps the set; its name and visibility show in the layers panel.
    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) override;

    const SxPropertySet& getStoredSet() const noexcept { return stored; }

    // The XML text the set was read from (a project's, a preset's or a
    // sub-layer's entry). A program's XML writer cannot give that text back
    // (its escapes, the picture keys' order, the count keys it adds), so the
    // text itself is written back, byte for byte, while the layer's name and
    // visibility are still the stored ones.
    void keepStoredText (const juce::String& text) { storedText = text; }
    // That text while the layer is unchanged; empty when there is none or
    // the layer's set must be written anew.
    juce::String getUnchangedStoredText() const;

private:
    // Whether the name or visibility differ from the stored ones.
    bool changedSinceRead() const;

    juce::String storedClassName;
    SxPropertySet stored;
    juce::String storedText;
};

// A sub-layer of an unknown class is kept the same way in its layer's
// sub-layer list.

// How many layers of the stack above the photo, and sub-layers of them,
// stand in for an unknown class, and those classes' names (each once, in
// stack order, a layer's sub-layers after it).
int countUnknownLayers (const class LayerManager& stack, juce::StringArray* classNames = nullptr);

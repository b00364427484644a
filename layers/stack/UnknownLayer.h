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
    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const override;

    // Keeps the set; its name and visibility show in the layers panel.
    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) override;

    const SxPropertySet& getStoredSet() const noexcept { return stored; }

private:
    juce::String storedClassName;
    SxPropertySet stored;
};

// A sub-layer of an unknown class is kept the same way in its layer's
// sub-layer list.

// How many layers of the stack above the photo, and sub-layers of them,
// stand in for an unknown class, and those classes' names (each once, in
// stack order, a layer's sub-layers after it).
int countUnknownLayers (const class LayerManager& stack, juce::StringArray* classNames = nullptr);

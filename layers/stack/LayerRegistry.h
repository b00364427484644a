#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class Layer;

// The program-wide prototype registry: one default object of each layer
// class, registered at start-up and kept until the process ends. Readers
// re-create layers from their stored class name by cloning the first
// prototype whose getClassName() equals it exactly (letter case included).

// Appends a prototype; the registry owns it. Null is ignored.
void registerLayerPrototype (std::unique_ptr<Layer> prototype);
void registerSubLayerPrototype (std::unique_ptr<Layer> prototype);

// A new layer of the named class from the layer prototypes, else from the
// sub-layer prototypes; null when no prototype has that name.
std::unique_ptr<Layer> createLayerByClassName (const juce::String& className);

// The same over the sub-layer prototypes only.
std::unique_ptr<Layer> createSubLayerByClassName (const juce::String& className);

// The registered layer prototype of that class name (owned by the registry,
// alive until the process ends); null when none.
Layer* findLayerPrototype (const juce::String& className);

// Whether a layer prototype of that class name is registered.
bool isLayerClassRegistered (const juce::String& className);

// Whether a sub-layer prototype of that class name is registered.
bool isSubLayerClassRegistered (const juce::String& className);

// Whether createLayerByClassName knows the name (from either list).
bool canCreateLayerByClassName (const juce::String& className);

#pragma once

// The paper layer's two placements and the calls it makes on them, kept in
// one place so that the layer's code does not depend on the item's storage
// details.

#include "core/geometry/SxPlacement.h"
#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerRenderParams.h"

#include "layers/paper/SxFunItem.h"

// The item's own keys in the layer's set, for a document of previewSize.
void saveFunItemKeys (const SxFunItem& item, SxPropertySet& set, LayerSaveOptions options, SxFloatPoint previewSize);
void loadFunItemKeys (SxFunItem& item, const SxPropertySet& set, LayerSaveOptions options, SxFloatPoint previewSize);

// Centre, size and angle of `from`, updated.
void copyPlacement (SxFunItem& to, const SxTransform& from);

// The size of the sheet a paper, text or shape layer stored as `set` has once
// read back onto a document of the working size, whose photo has the aspect
// `photoAspect` (0 when there is none): a text's or a shape's own placement
// ("smallPlacement"), else the placement of the sheet's picture, which a
// paper sheet takes. Nothing else of the layer is read.
SxFloatPoint storedSheetSize (const SxPropertySet& set, LayerSaveOptions options, SxFloatPoint working, float photoAspect);

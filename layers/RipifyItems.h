#pragma once

// The paper layer's two placements and the calls it makes on them, kept in
// one place so that the layer's code does not depend on the item's storage
// details.

#include "core/SxPlacement.h"
#include "core/SxPropertySet.h"
#include "layers/LayerRenderParams.h"

#if __has_include("layers/SxFunItem.h")
#include "layers/SxFunItem.h"
#define LUMETRA_HAVE_FUN_ITEM 1
#else
// Until the placed-item class is in the build: the placement with the one
// flag the paper layer reads.
class SxFunItem : public SxPlacement
{
public:
    bool isFreeFormAspect = false;
};
#endif

// The item's own keys in the layer's set, for a document of previewSize.
void saveFunItemKeys (const SxFunItem& item, SxPropertySet& set, LayerSaveOptions options, SxFloatPoint previewSize);
void loadFunItemKeys (SxFunItem& item, const SxPropertySet& set, LayerSaveOptions options, SxFloatPoint previewSize);

// Centre, size and angle of `from`, updated.
void copyPlacement (SxFunItem& to, const SxTransform& from);

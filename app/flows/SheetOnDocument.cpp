/*
 * Fits a sheet's placement onto a document by measuring the axis-aligned box round its turned
 * corners, working out one shrink factor and one offset from that box, and applying both to the
 * sheet's and the picture's transforms. Nothing is written to either placement until all the
 * figures are known.
 */
#include "app/flows/SheetOnDocument.h"

#include "layers/paper/Ripify.h"

#include <algorithm>
#include <cmath>

namespace lumetra::app
{
namespace
{
// The smallest rectangle holding the placement's four corners.
SxFloatRect cornersBox (const SxTransform& placement)
{
    SxFloatRect box;
    for (int corner = 0; corner < 4; ++corner)
    {
        const auto p = placement.getHandlePosition (corner);
        box = corner == 0 ? SxFloatRect (p.x, p.y, p.x, p.y)
                          : SxFloatRect (std::min (box.left, p.x), std::min (box.top, p.y), std::max (box.right, p.x),
                                         std::max (box.bottom, p.y));
    }
    return box;
}
} // namespace

void keepSheetOnDocument (Ripify& sheet, float documentWidth, float documentHeight)
{
    if (! (documentWidth > 0.0f && documentHeight > 0.0f))
        return;

    auto& sheetItem = sheet.getRipItem();
    auto& pictureItem = sheet.getBackgroundItem();
    sheetItem.update();
    auto box = cornersBox (sheetItem);
    const float width = box.right - box.left, height = box.bottom - box.top;
    // Written as a negated comparison so that NaN fails it too; an infinite box passes it and
    // needs the extra checks.
    if (! (width > 0.0f && height > 0.0f) || ! std::isfinite (width) || ! std::isfinite (height))
        return;

    // Document 100 x 80, box x -10 to 110, y 30 to 90: shrink is 100/120, the half sizes become 50
    // and 25, dx stays 0, and 60 + 25 passes 80, so dy is -5.
    const float shrink = std::min ({ 1.0f, documentWidth / width, documentHeight / height });
    float dx = 0.0f, dy = 0.0f;
    const float cx = (box.left + box.right) * 0.5f, cy = (box.top + box.bottom) * 0.5f;
    const float halfWidth = width * shrink * 0.5f, halfHeight = height * shrink * 0.5f;
    if (cx - halfWidth < 0.0f)
        dx = halfWidth - cx;
    else if (cx + halfWidth > documentWidth)
        dx = documentWidth - halfWidth - cx;
    if (cy - halfHeight < 0.0f)
        dy = halfHeight - cy;
    else if (cy + halfHeight > documentHeight)
        dy = documentHeight - halfHeight - cy;

    if (shrink == 1.0f && dx == 0.0f && dy == 0.0f)
        return;

    // One factor and one offset for both, so the distance between the two centres stays as it was.
    for (auto* placement : { (SxTransform*) &sheetItem, (SxTransform*) &pictureItem })
    {
        placement->scale = placement->scale * shrink;
        placement->center = placement->center + SxFloatPoint (dx, dy);
        placement->update();
    }
}
} // namespace lumetra::app

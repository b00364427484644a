// A sheet added for a picture is kept whole on the document: moved the
// least way inward when part of it is past an edge, shrunk when it is
// larger than the document, left alone when it lies on it; its two
// placements stay alike and it keeps its proportions and its turn.

#include "app/flows/SheetOnDocument.h"
#include "layers/paper/Ripify.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
SxFloatRect cornersOf (const SxTransform& t)
{
    SxFloatRect box;
    for (int corner = 0; corner < 4; ++corner)
    {
        const auto p = t.getHandlePosition (corner);
        box = corner == 0 ? SxFloatRect (p.x, p.y, p.x, p.y)
                          : SxFloatRect (std::min (box.left, p.x), std::min (box.top, p.y), std::max (box.right, p.x),
                                         std::max (box.bottom, p.y));
    }
    return box;
}
} // namespace

TEST (SheetOnDocument, TheWholeSheetEndsOnTheDocument)
{
    struct Case
    {
        const char* label;
        SxFloatPoint centre, size;
        double angle;
        // Where the centre should end (the size only shrinks when it must).
        SxFloatPoint expectedCentre;
        float expectedShrink;
    };
    // A 1100 x 825 document (a 4000 x 3000 one at preview size).
    const float w = 1100, h = 825;
    const Case cases[] = {
        { "on the document: stays", { 550, 400 }, { 400, 225 }, 0.0, { 550, 400 }, 1.0f },
        { "past the right edge: moves left", { 1000, 400 }, { 400, 225 }, 0.0, { 900, 400 }, 1.0f },
        { "past the top left corner: moves down and right", { 100, 50 }, { 400, 225 }, 0.0, { 200, 112.5f }, 1.0f },
        { "past the bottom: moves up", { 550, 800 }, { 400, 225 }, 0.0, { 550, 712.5f }, 1.0f },
        { "wider than the document: shrinks and centres across", { 700, 400 }, { 2200, 1237.5f }, 0.0, { 550, 400 },
          0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Ripify sheet;
        for (auto* t : { (SxTransform*) &sheet.getRipItem(), (SxTransform*) &sheet.getBackgroundItem() })
        {
            t->center = c.centre;
            t->scale = c.size;
            t->orientation = c.angle;
            t->update();
        }

        lumetra::app::keepSheetOnDocument (sheet, w, h);

        auto& item = sheet.getRipItem();
        EXPECT_NEAR (item.center.x, c.expectedCentre.x, 0.01f);
        EXPECT_NEAR (item.center.y, c.expectedCentre.y, 0.01f);
        EXPECT_NEAR (item.scale.x, c.size.x * c.expectedShrink, 0.01f);
        EXPECT_NEAR (item.scale.y, c.size.y * c.expectedShrink, 0.01f);
        EXPECT_EQ (item.orientation, c.angle);
        EXPECT_EQ (sheet.getBackgroundItem().center, item.center);
        EXPECT_EQ (sheet.getBackgroundItem().scale, item.scale);
    }
}

// Turned, a sheet needs more room than its own size: its turned corners end
// on the document.
TEST (SheetOnDocument, ATurnedSheetEndsWithItsCornersOnTheDocument)
{
    const float w = 1100, h = 825;
    for (const double angle : { -0.1, 0.1, 0.7 })
    {
        SCOPED_TRACE (angle);
        Ripify sheet;
        for (auto* t : { (SxTransform*) &sheet.getRipItem(), (SxTransform*) &sheet.getBackgroundItem() })
        {
            t->center = { 1050, 30 };
            t->scale = { 1000, 562.5f };
            t->orientation = angle;
            t->update();
        }
        lumetra::app::keepSheetOnDocument (sheet, w, h);
        const auto box = cornersOf (sheet.getRipItem());
        EXPECT_GE (box.left, -0.01f);
        EXPECT_GE (box.top, -0.01f);
        EXPECT_LE (box.right, w + 0.01f);
        EXPECT_LE (box.bottom, h + 0.01f);
        EXPECT_NEAR (sheet.getRipItem().scale.x / sheet.getRipItem().scale.y, 16.0f / 9.0f, 0.001f);
    }
}

// Placements: saving and loading between document sizes, remapping; the
// saved form of segments.
#include "core/geometry/SxPlacement.h"
#include "core/properties/SxPropertySet.h"
#include "core/geometry/SxSegment.h"

#include <gtest/gtest.h>

namespace
{
// Builds a placement ready for use. update() has to come after the centre, angle and size are set,
// so that what it derives matches them.
SxPlacement makePlacement (SxFloatPoint centre, double angle, SxFloatPoint size, bool selected)
{
    SxPlacement p;
    p.center = centre;
    p.orientation = angle;
    p.scale = size;
    p.isSelected = selected;
    p.update();
    return p;
}
} // namespace

TEST (Placement, SavedFormHoldsTheKeysInOrder)
{
    SxPropertySet parent;
    // Save mode 1 stores thousandths of the document on each axis: x is 500 x 1000 / 2000 = 250
    // and the width 100 becomes 50, while y values stay the same because the document is 1000
    // high.
    makePlacement ({ 500, 250 }, 0.25, { 100, 40 }, true).saveToPropertySet (parent, "item", { 2000, 1000 }, 1);

    SxPropertySet child = createPropertySetFromXmlValue (parent, "item");
    // the XML form may append its own picture counts after the pairs
    juce::StringPairArray pairs;
    // Only the first eight pairs are taken, in stored order, and the second bound keeps a short
    // result from being read past its end.
    for (int i = 0; i < 8 && i < child.getAllProperties().size(); ++i)
        pairs.set (child.getAllProperties().getAllKeys()[i], child.getAllProperties().getAllValues()[i]);
    const juce::StringArray expectedKeys { "origImageSize.x", "origImageSize.y", "transform.center.x",
                                           "transform.center.y", "transform.scale.x", "transform.scale.y",
                                           "transform.orientation", "isSelected" };
    EXPECT_EQ (pairs.getAllKeys().joinIntoString (","), expectedKeys.joinIntoString (","));

    // normalised to 1000 x 1000, the document size kept as it was
    const juce::StringArray expectedValues { "2000", "1000", "250", "250", "50", "40", "0.25", "1" };
    EXPECT_EQ (pairs.getAllValues().joinIntoString (","), expectedValues.joinIntoString (","));
    // The whole child set is stored as one value of the parent, and it has to be written on a
    // single line.
    EXPECT_FALSE (parent.getValue ("item").containsChar ('\n'));
}

TEST (Placement, LoadBetweenDocumentSizes)
{
    // Mode 0 keeps document pixels and mode 1 uses thousandths per axis. The mode is passed
    // separately to saving and loading, so the caller has to give the same one both times for the
    // position to carry over.
    struct Case
    {
        const char* name;
        SxFloatPoint savedDocument;
        int saveMode;
        SxFloatPoint loadDocument;
        int loadMode;
        // At half the width the common factor is min(1000 / 2000, 1000 / 1000) = 0.5, so y is 250
        // x 0.5 = 125 plus half of the 500 left over, 375. In the normalised 4000 x 500 row the
        // stored 250, 250 and 50 x 40 are scaled by 4 and 0.5, giving 1000, 125 and 200 x 20.
        SxFloatPoint centre, size;
    };
    // an item centred at (500, 250), 100 x 40, saved for a 2000 x 1000 document
    const Case cases[] = {
        { "same size, pixels", { 2000, 1000 }, 0, { 2000, 1000 }, 0, { 500, 250 }, { 100, 40 } },
        { "half the width: aspect kept and centred", { 2000, 1000 }, 0, { 1000, 1000 }, 0, { 250, 375 }, { 50, 20 } },
        { "normalised, per axis", { 2000, 1000 }, 1, { 2000, 1000 }, 1, { 500, 250 }, { 100, 40 } },
        { "normalised, into another size", { 2000, 1000 }, 1, { 4000, 500 }, 1, { 1000, 125 }, { 200, 20 } },
        { "pixels loaded with mode 1 read as normalised", { 2000, 1000 }, 0, { 1000, 1000 }, 1, { 500, 250 }, { 100, 40 } },
    };
    for (const auto& c : cases)
    {
        SxPropertySet parent;
        makePlacement ({ 500, 250 }, 0.5, { 100, 40 }, true).saveToPropertySet (parent, "p", c.savedDocument, c.saveMode);

        SxPlacement loaded;
        loaded.loadFromPropertySet (parent, "p", c.loadDocument, c.loadMode);
        EXPECT_NEAR (loaded.center.x, c.centre.x, 1e-2) << c.name;
        EXPECT_NEAR (loaded.center.y, c.centre.y, 1e-2) << c.name;
        EXPECT_NEAR (loaded.scale.x, c.size.x, 1e-2) << c.name;
        EXPECT_NEAR (loaded.scale.y, c.size.y, 1e-2) << c.name;
        // The angle is carried over unchanged, even where the two axes are scaled by different
        // factors.
        EXPECT_NEAR (loaded.orientation, 0.5, 1e-6) << c.name;
        EXPECT_TRUE (loaded.isSelected) << c.name;

        // the corners were brought up to date
        SxFloatPoint middle (0.5f, 0.5f);
        // The middle of the unit square must map to the centre. The test does not call update()
        // itself, so this holds only if loading did.
        loaded.unitToDocument (middle);
        EXPECT_NEAR (middle.x, loaded.center.x, 1e-2) << c.name;
    }
}

TEST (Placement, LoadOfMissingOrDamagedEntries)
{
    struct Case { const char* text; };
    const Case cases[] = {
        { nullptr },                       // no key at all
        { "not xml at all" },
        { "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"transform.center.x\" val=\"nan\"/></PROPERTIES>" },
        { "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"origImageSize.x\" val=\"0\"/></PROPERTIES>" },
    };
    for (const auto& c : cases)
    {
        SxPropertySet parent;
        if (c.text != nullptr)
            parent.setValue ("p", juce::String (c.text));

        // Starts with a nonzero position and a selected state, so that anything loading leaves
        // behind would show.
        SxPlacement p = makePlacement ({ 7, 7 }, 1.0, { 10, 10 }, true);
        p.loadFromPropertySet (parent, "p", { 2000, 1000 }, 1);
        // Exact zeros are required only when the key is absent. For damaged text the test asks
        // just that the item is unselected and covers nothing.
        if (c.text == nullptr)
        {
            EXPECT_EQ (p.center, SxFloatPoint (0, 0));
            EXPECT_EQ (p.scale, SxFloatPoint (0, 0));
            EXPECT_EQ (p.orientation, 0.0);
        }
        EXPECT_FALSE (p.isSelected);
        EXPECT_FALSE (p.contains ({ 0, 0 })); // a zero or broken size covers nothing
    }
}

TEST (Placement, Remap)
{
    SxTransform frame ({ 100, 100 }, 0.0, { 200, 100 });
    frame.update();

    SxPlacement same = makePlacement ({ 80, 90 }, 0.3, { 40, 20 }, false);
    // The new frame is the first argument and the old one the second. Mapping a frame onto itself
    // must give back the item, within floating-point error.
    same.remap (frame, frame);
    EXPECT_NEAR (same.center.x, 80, 1e-3);
    EXPECT_NEAR (same.center.y, 90, 1e-3);
    EXPECT_NEAR (same.scale.x, 40, 1e-4);
    EXPECT_NEAR (same.scale.y, 20, 1e-4);
    EXPECT_NEAR (same.orientation, 0.3, 1e-9);

    SxTransform moved ({ 300, 200 }, 0.1, { 400, 50 });
    moved.update();
    SxPlacement item = makePlacement ({ 100, 100 }, 0.3, { 40, 20 }, false);
    item.remap (moved, frame);
    EXPECT_NEAR (item.center.x, 300, 1e-2);       // the frame's centre goes to the frame's centre
    EXPECT_NEAR (item.center.y, 200, 1e-2);
    // Each side is scaled by the ratio of the frames' sides: 40 x 400 / 200 = 80 and 20 x 50 / 100
    // = 10. The angle gains the frames' difference, 0.3 + 0.1.
    EXPECT_NEAR (item.scale.x, 80, 1e-3);
    EXPECT_NEAR (item.scale.y, 10, 1e-3);
    EXPECT_NEAR (item.orientation, 0.4, 1e-6);
}

TEST (Segment, SaveAndLoad)
{
    SxPropertySet parent;
    // One large value and one with seven significant digits check that the saved text keeps enough
    // precision to read back the same float.
    SxSegment saved ({ 1.5f, -2.25f }, { 1000000, 0.1234567f });
    saved.saveToPropertySet (parent, "seg");

    SxPropertySet child = createPropertySetFromXmlValue (parent, "seg");
    EXPECT_TRUE (child.getAllProperties().getAllKeys().joinIntoString (",").startsWith ("mPt1.x,mPt1.y,mPt2.x,mPt2.y"));
    EXPECT_EQ (child.getValue ("mPt2.y"), "0.1234567");

    SxSegment loaded;
    loaded.loadFromPropertySet (parent, "seg");
    EXPECT_EQ (loaded.mPt1, SxFloatPoint (1.5f, -2.25f));
    EXPECT_EQ (loaded.mPt2, SxFloatPoint (1000000, 0.1234567f)); // as written
    // Code that needs the length has to compute it after loading, whereas a loaded placement is
    // already up to date.
    EXPECT_EQ (loaded.mLength, 0.0); // derived fields are not recomputed

    // A missing key or unreadable text leaves a segment's points as they were, while a placement
    // is reset to zeros by a missing key. The same object goes through both failures, so the last
    // check also shows that neither load changed it.
    SxSegment untouched ({ 3, 4 }, { 5, 6 });
    untouched.loadFromPropertySet (parent, "missing");
    EXPECT_EQ (untouched.mPt1, SxFloatPoint (3, 4));
    parent.setValue ("broken", "<<<");
    untouched.loadFromPropertySet (parent, "broken");
    EXPECT_EQ (untouched.mPt2, SxFloatPoint (5, 6));
}

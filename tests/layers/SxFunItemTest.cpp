/*
 * Exercises how a placed item is stored, reloaded, fitted to another document, copied and
 * measured. Most tests take one path: set the geometry, call update(), save into a property set
 * together with the document size, then load that set into a fresh item with the size of the
 * document that is open now. The two sizes decide whether the load rescales the item. The stored
 * text has to carry floats and doubles without loss, so the round trip compares exactly, while the
 * fitting test allows float rounding. The copy test also watches the picture's reference count,
 * because items either own a clone or share a picture.
 */
#include "core/geometry/SxPlacement.h"
#include "layers/stack/LayerStorage.h"
#include "layers/paper/SxFunItem.h"

#include "tests/layers/LayerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The document size is saved along with the item, and a later load uses it to work out the fit.
// The item is not turned, so the tests can reason about its corners with plain halves of its size.
SxPropertySet storedItem (SxFloatPoint documentSize, SxFloatPoint centre, SxFloatPoint scale)
{
    SxFunItem item;
    item.center = centre;
    item.scale = scale;
    item.update();
    SxPropertySet set;
    item.saveToPropertySet (set, documentSize);
    return set;
}
} // namespace

TEST (SxFunItem, NewItem)
{
    // These defaults matter because a load with missing keys does not fall back to them: a new
    // item has scale 1 and a locked aspect, a loaded one without keys has scale 0 and a free-form
    // aspect.
    SxFunItem item;
    EXPECT_EQ (item.center, SxFloatPoint (0.0f, 0.0f));
    EXPECT_EQ (item.scale, SxFloatPoint (1.0f, 1.0f));
    EXPECT_EQ (item.orientation, 0.0);
    EXPECT_FALSE (item.isFreeFormAspect);
    EXPECT_FALSE (item.isCurrentlyLocked);
    EXPECT_TRUE (item.ownsImage);
    EXPECT_TRUE (item.itemCloseButton);
    EXPECT_FALSE (item.itemEditButton || item.itemLockButton || item.itemCloneButton || item.itemResetButton);
    EXPECT_EQ (item.getTypeName(), "FunItem");
    EXPECT_EQ (item.getEditorSize(), SxFloatPoint (320.0f, 320.0f));
    EXPECT_EQ (item.getItemImage(), nullptr);

    // toggleLocked returns the state after the change, so the first call gives true and the second
    // false.
    EXPECT_TRUE (item.toggleLocked());
    EXPECT_FALSE (item.toggleLocked());
}

TEST (SxFunItem, StoredKeysInOrder)
{
    SxFunItem item;
    item.center = { 12.5f, 40.0f };
    item.scale = { 300.0f, 200.0f };
    item.orientation = 0.25;
    item.isCurrentlyLocked = true;
    item.isFreeFormAspect = true;

    // The item has no picture name yet, and an empty name writes no key at all. That is why the
    // first list has nine keys and the later one has the name in front of the same nine.
    SxPropertySet withoutName;
    item.saveToPropertySet (withoutName, { 640.0f, 480.0f });
    const juce::StringArray keys { "imageSize.x", "imageSize.y", "scaleX", "scaleY", "centerX",
                                   "centerY", "orientation", "isCurrentlyLocked", "isFreeFormAspect" };
    // The string arrays compare in order, so a key that moves fails here just as a missing one
    // does.
    EXPECT_EQ (pairsOf (withoutName).getAllKeys(), keys);
    EXPECT_EQ (withoutName.getValue ("imageSize.x"), "640");
    EXPECT_EQ (withoutName.getValue ("centerX"), "12.5");
    EXPECT_EQ (withoutName.getValue ("orientation"), "0.25");
    EXPECT_EQ (withoutName.getValue ("isCurrentlyLocked"), "1");
    EXPECT_EQ (withoutName.getValue ("isFreeFormAspect"), "1");

    item.placementImageFileName = "Ribbon Natural";
    SxPropertySet withName;
    item.saveToPropertySet (withName, { 640.0f, 480.0f });
    juce::StringArray named (keys);
    named.insert (0, "placementImageFileName");
    EXPECT_EQ (pairsOf (withName).getAllKeys(), named);

    // The load gets the document size the item was saved with, so the fit is 1:1 and the geometry
    // must come back unchanged.
    SxFunItem loaded;
    loaded.loadFromPropertySet (withName, { 640.0f, 480.0f });
    EXPECT_EQ (loaded.placementImageFileName, "Ribbon Natural");
    EXPECT_EQ (loaded.center, item.center);
    EXPECT_EQ (loaded.scale, item.scale);
    EXPECT_EQ (loaded.orientation, 0.25);
    EXPECT_TRUE (loaded.isCurrentlyLocked);
    EXPECT_TRUE (loaded.isFreeFormAspect);
}

// A stored item reads back, in a document of the same size, as exactly the
// placement it was: a reopened project renders what it rendered before.
TEST (SxFunItem, ReadsBackExactlyAsStored)
{
    struct Case
    {
        const char* name;
        SxFloatPoint centre, scale;
        double orientation;
    };
    // The values need more digits than a short text form keeps. A float can need nine significant
    // digits and a double seventeen. The second angle differs from 0.1 by 1e-12, far less than the
    // step of about 7e-9 between neighbouring floats there, so one pass through a float would lose
    // it.
    const Case cases[] = {
        // A tape strip of a 6000 pixel wide document: six digits made its
        // width 2051.31, and its picture otherwise.
        { "width that six digits round", { 3012.4567f, 1999.0001f }, { 2051.3127f, 305.77771f }, -0.40311163663864136 },
        // A turn by the placement tool is a double between two floats.
        { "turned by the tool", { 350.0f, 350.0f }, { 500.0f, 150.0f }, 0.1 + 1.0e-12 },
        { "turned by a group's turn", { 12.5f, 40.0f }, { 300.0f, 200.0f }, 1.0 / 3.0 - 0.7853981633974483 },
        { "tiny and far", { 1.0e-7f, 123456.79f }, { 3.0e-5f, 0.33333334f }, -3.141592653589793 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxFunItem item;
        item.center = c.centre;
        item.scale = c.scale;
        item.orientation = c.orientation;
        item.update();
        SxPropertySet set;
        item.saveToPropertySet (set, { 6000.0f, 4000.0f });

        SxFunItem loaded;
        loaded.loadFromPropertySet (set, { 6000.0f, 4000.0f });
        // Exact comparison is intended here: a nearly equal value would already change the
        // rendered picture.
        EXPECT_EQ (loaded.center, c.centre);
        EXPECT_EQ (loaded.scale, c.scale);
        EXPECT_EQ (loaded.orientation, c.orientation);

        // The same through the XML form of a placement (mode 0: document
        // pixels).
        SxPlacement placement;
        placement.center = c.centre;
        placement.scale = c.scale;
        placement.orientation = c.orientation;
        SxPropertySet parent;
        placement.saveToPropertySet (parent, "p", { 6000.0f, 4000.0f }, 0);
        SxPlacement back;
        back.loadFromPropertySet (parent, "p", { 6000.0f, 4000.0f }, 0);
        EXPECT_EQ (back.center, c.centre);
        EXPECT_EQ (back.scale, c.scale);
        EXPECT_EQ (back.orientation, c.orientation);
    }
}

TEST (SxFunItem, FitsTheStoredDocumentIntoTheCurrentOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        SxFloatPoint savedAt, centre, scale, loadedAt;
        SxFloatPoint expectedCentre, expectedScale;
    };
    // The fit uses the smaller of the two size ratios and centres the rest. For 2000 x 1000 into
    // 1000 x 1000 the ratio is min (0.5, 1) = 0.5, the old document covers 1000 x 500, and 250
    // rows stay free above it, so the centre's y is 500 * 0.5 + 250 = 500. For 100 x 100 into 400
    // x 200 the ratio is 2 and the x offset (400 - 200) / 2 = 100. When either size is zero,
    // negative or not a number, the stored geometry is taken as it stands.
    const Case cases[] = {
        { "same size", { 800, 600 }, { 100, 50 }, { 40, 30 }, { 800, 600 }, { 100, 50 }, { 40, 30 } },
        { "wide into square", { 2000, 1000 }, { 1000, 500 }, { 1, 1 }, { 1000, 1000 }, { 500, 500 }, { 0.5f, 0.5f } },
        { "half size", { 2000, 1000 }, { 400, 100 }, { 200, 100 }, { 1000, 500 }, { 200, 50 }, { 100, 50 } },
        { "square into wide", { 100, 100 }, { 0, 0 }, { 10, 20 }, { 400, 200 }, { 100, 0 }, { 20, 40 } },
        { "no current document", { 800, 600 }, { 100, 50 }, { 40, 30 }, { 0, 0 }, { 100, 50 }, { 40, 30 } },
        { "no stored size", { 0, 0 }, { 100, 50 }, { 40, 30 }, { 400, 300 }, { 100, 50 }, { 40, 30 } },
        { "negative stored size", { -800, 600 }, { 100, 50 }, { 40, 30 }, { 400, 300 }, { 100, 50 }, { 40, 30 } },
        { "stored size not a number", { nan, 600 }, { 100, 50 }, { 40, 30 }, { 400, 300 }, { 100, 50 }, { 40, 30 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const SxPropertySet set = storedItem (c.savedAt, c.centre, c.scale);
        SxFunItem item;
        item.loadFromPropertySet (set, c.loadedAt);
        EXPECT_FLOAT_EQ (item.center.x, c.expectedCentre.x);
        EXPECT_FLOAT_EQ (item.center.y, c.expectedCentre.y);
        EXPECT_FLOAT_EQ (item.scale.x, c.expectedScale.x);
        EXPECT_FLOAT_EQ (item.scale.y, c.expectedScale.y);
        // The corners follow the loaded geometry.
        EXPECT_FLOAT_EQ (item.getHandlePosition (0).x, item.center.x - item.scale.x / 2.0f);
    }
}

TEST (SxFunItem, DamagedNumbersReadAsMissing)
{
    // A damaged file's "nan" scale made the item vanish from every render.
    for (const char* bad : { "nan", "inf", "-inf", "1e39", "1e999" })
    {
        // Three keys are damaged and the rest stay good, which shows that one bad number does not
        // spoil its neighbours: scale.x reads as 0 while scale.y keeps its 30.
        SxPropertySet set = storedItem ({ 800, 600 }, { 100, 50 }, { 40, 30 });
        for (const char* key : { "scaleX", "centerY", "orientation" })
            set.setValue (key, bad);

        SxFunItem item;
        item.loadFromPropertySet (set, { 800.0f, 600.0f });
        // 1e39 is a valid double but lies above the largest float, about 3.4e38, so a float field
        // must treat it as missing too. 1e999 overflows even a double.
        EXPECT_EQ (item.scale.x, 0.0f) << bad;
        EXPECT_EQ (item.scale.y, 30.0f) << bad;
        EXPECT_EQ (item.center.y, 0.0f) << bad;
        EXPECT_TRUE (std::isfinite (item.orientation)) << bad; // a double holds 1e39
    }
}

TEST (SxFunItem, MissingKeys)
{
    SxFunItem item;
    // The item starts with a name and a lock so that the test can tell a load that resets absent
    // fields from one that skips them.
    item.placementImageFileName = "old";
    item.isCurrentlyLocked = true;
    item.loadFromPropertySet (SxPropertySet(), { 100.0f, 100.0f });
    EXPECT_EQ (item.placementImageFileName, "");
    EXPECT_EQ (item.scale, SxFloatPoint (0.0f, 0.0f));
    EXPECT_EQ (item.center, SxFloatPoint (0.0f, 0.0f));
    EXPECT_FALSE (item.isCurrentlyLocked);
    EXPECT_TRUE (item.isFreeFormAspect) << "stored items without the key are free-form";
}

TEST (SxFunItem, CopiesCloneOwnedPicturesAndShareOthers)
{
    // One picture serves both halves of the test: first as an owned picture, which a copy must
    // clone, then as a borrowed one, which a copy must share.
    auto picture = layertest::makePhoto (8, 4);

    SxFunItem owner;
    owner.setImage (picture, true);
    owner.center = { 5.0f, 6.0f };
    owner.scale = { 70.0f, 35.0f };
    owner.placementImageFileName = "a";
    owner.isCurrentlyLocked = true;
    owner.itemCloneButton = true;
    owner.editorHasTitle = false;
    owner.update();

    // createNewInstance hands over a bare pointer, so the unique_ptr takes charge of deleting it.
    // The new item carries nothing of the owner until copyFrom runs.
    std::unique_ptr<SxFunItem> copy (owner.createNewInstance());
    copy->copyFrom (owner);
    ASSERT_NE (copy->getItemImage(), nullptr);
    // A different address with equal pixels proves a clone. The same address would let an edit of
    // one item's picture show in the other.
    EXPECT_NE (copy->getItemImage(), picture.get());
    EXPECT_TRUE (layertest::samePicture (*copy->getItemImage(), *picture));
    EXPECT_EQ (copy->center, owner.center);
    EXPECT_EQ (copy->scale, owner.scale);
    EXPECT_EQ (copy->getHandlePosition (3), owner.getHandlePosition (3));
    EXPECT_EQ (copy->placementImageFileName, "a");
    EXPECT_TRUE (copy->isCurrentlyLocked);
    EXPECT_TRUE (copy->itemCloneButton);
    EXPECT_FALSE (copy->editorHasTitle);
    EXPECT_TRUE (copy->ownsImage);

    SxFunItem borrower;
    borrower.setImage (picture, false);
    SxFunItem second;
    second.copyFrom (borrower);
    EXPECT_EQ (second.getItemImage(), picture.get());
    EXPECT_FALSE (second.ownsImage);

    // The shared picture outlives the items that hold it.
    const int countBefore = picture->getReferenceCount();
    {
        // The inner scope ends the holder's life before the count is read again. One more
        // reference inside and the old count after it show that a sharing item takes exactly one
        // reference and gives it back.
        SxFunItem holder;
        holder.copyFrom (borrower);
        EXPECT_EQ (picture->getReferenceCount(), countBefore + 1);
    }
    EXPECT_EQ (picture->getReferenceCount(), countBefore);

    // Copying from itself changes nothing.
    second.copyFrom (second);
    // A copy that let go of its own picture before taking the source's would lose it when both are
    // the same item.
    EXPECT_EQ (second.getItemImage(), picture.get());
}

TEST (SxFunItem, DefaultDisplaySize)
{
    struct Case
    {
        int width, height;
        float factor;
        SxFloatPoint expected;
    };
    // In both picture cases the shorter side comes out at 150 and the longer at 300, with a factor
    // of 1 as with a factor of 2. The 0 x 0 case stands for an item without a picture, which gets
    // a square of 150.
    for (const Case& c : { Case { 200, 100, 1.0f, { 300, 150 } }, Case { 100, 200, 2.0f, { 150, 300 } },
                           Case { 0, 0, 1.0f, { 150, 150 } } })
    {
        SxFunItem item;
        if (c.width > 0)
            item.setImage (layertest::makePhoto (c.width, c.height), true);
        EXPECT_EQ (item.getDefaultDisplaySize (c.factor), c.expected) << c.width << " x " << c.height;
    }
}

#include "layers/undo/SxUndo.h"
#include "layers/undo/SxUndoImageCache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
SxPropertySet state (int n)
{
    SxPropertySet set;
    setPropertyInt (set, "state", n);
    return set;
}

// The state number of a returned set; -1 for the empty set.
int stateOf (const SxPropertySet& set)
{
    return const_cast<SxPropertySet&> (set).getAllProperties().size() == 0 ? -1 : set.getIntValue ("state", -2);
}

// Runs a sequence: a number pushes that state, 'u' undoes, 'r' redoes; the
// results of the undos and redos, in order.
std::vector<int> run (SxUndo& undo, std::initializer_list<int> steps)
{
    std::vector<int> results;
    for (int step : steps)
    {
        if (step == 'u')
            results.push_back (stateOf (undo.undo()));
        else if (step == 'r')
            results.push_back (stateOf (undo.redo()));
        else
            undo.push (state (step));
    }
    return results;
}
} // namespace

TEST (UndoStore, Sequences)
{
    struct Case
    {
        const char* what;
        std::initializer_list<int> steps;
        std::vector<int> results;
        int position;
    };

    const int u = 'u', r = 'r';
    const Case cases[] = {
        { "three edits, back to the start, no further", { 0, 1, 2, 3, u, u, u, u }, { 2, 1, 0, -1 }, 0 },
        { "six edits keep the last five states", { 0, 1, 2, 3, 4, 5, 6, u, u, u, u, u }, { 5, 4, 3, 2, -1 }, 0 },
        { "a new edit drops the redo states", { 0, 1, 2, u, u, 7, r }, { 1, 0, -1 }, 1 },
        { "undo, redo, redo", { 0, 1, u, r, r }, { 0, 1, -1 }, 1 },
        { "redo after the sixth state", { 0, 1, 2, 3, 4, 5, u, r, r }, { 4, 5, -1 }, 4 },
        { "empty store", { u, r, u }, { -1, -1, -1 }, -1 },
        { "first push after an undo on an empty store", { u, 0, 1, u, u }, { -1, 0, -1 }, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SxUndo undo;
        EXPECT_EQ (run (undo, c.steps), c.results);
        EXPECT_EQ (undo.getPosition(), c.position);
        EXPECT_LE (undo.getPosition(), undo.getTop());
        EXPECT_LE (undo.getTop(), SxUndo::capacity - 1);
    }
}

// A snapshot equal to the current state is not stored: presses that change
// nothing must not push real history out of the five states, nor drop what
// could be redone.
TEST (UndoStore, UnchangedSnapshotIsNotPushed)
{
    SxUndo undo;
    run (undo, { 0, 1, 2, 3, 4 });
    run (undo, { 4, 4, 4, 4, 4, 4 });
    EXPECT_EQ (undo.getPosition(), 4);
    EXPECT_EQ (run (undo, { 'u', 'u', 'u', 'u', 'u' }), (std::vector<int> { 3, 2, 1, 0, -1 }));

    SxUndo withRedo;
    run (withRedo, { 0, 1, 2, 'u' });
    withRedo.push (state (1)); // the current state again
    EXPECT_EQ (stateOf (withRedo.redo()), 2);

    // Child sets count: a snapshot that differs only there is stored.
    SxUndo nested;
    auto a = state (1);
    auto b = state (1);
    b.addChildSet (state (9), "EffectDictionary1");
    nested.push (a);
    nested.push (b);
    EXPECT_EQ (nested.getPosition(), 1);
    nested.push (b);
    EXPECT_EQ (nested.getPosition(), 1);
}

TEST (UndoStore, KeepsCopiesAndResets)
{
    SxUndo undo;
    auto set = state (1);
    undo.push (set);
    set.setValue ("state", "5");
    undo.push (state (2));
    EXPECT_EQ (stateOf (undo.undo()), 1);

    undo.reset();
    EXPECT_EQ (undo.getPosition(), -1);
    EXPECT_EQ (stateOf (undo.undo()), -1);
    EXPECT_EQ (stateOf (undo.redo()), -1);
    undo.push (state (3));
    EXPECT_EQ (undo.getPosition(), 0);
    EXPECT_EQ (stateOf (undo.undo()), -1);
    EXPECT_EQ (stateOf (undo.redo()), -1);
}

//==============================================================================
namespace
{
SxRef<SxImageRgbaBytes> filled (int width, int height, uint8_t red)
{
    auto p = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    for (int i = 0; i < width * height; ++i)
    {
        p->data[i].r = red;
        p->data[i].g = (uint8_t) i;
        p->data[i].a = 255;
    }
    return p;
}

bool undoSamePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
           && std::memcmp (a.data, b.data, (size_t) a.width * (size_t) a.height * sizeof (SxPixel)) == 0;
}
} // namespace

TEST (UndoImageCache, KeepsItsOwnCopyAndHandsOutNewOnes)
{
    SxUndoImageCache cache;
    auto photo = filled (5, 4, 10);
    const auto kept = filled (5, 4, 10);

    EXPECT_EQ (cache.storeUndoImage (photo.get(), "holiday.jpg"), "holiday.jpg");
    // What the layer does to its picture afterwards does not reach the entry.
    photo->data[0].r = 99;
    auto first = cache.findUndoImage ("holiday.jpg");
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (undoSamePixels (*first, *kept));
    EXPECT_NE (first.get(), photo.get());

    // Each reader gets its own copy.
    first->data[1].r = 77;
    auto second = cache.findUndoImage ("holiday.jpg");
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second.get(), first.get());
    EXPECT_TRUE (undoSamePixels (*second, *kept));

    // A key already present keeps its entry unchanged.
    auto other = filled (3, 3, 200);
    EXPECT_EQ (cache.storeUndoImage (other.get(), "holiday.jpg"), "holiday.jpg");
    EXPECT_EQ (cache.size(), 1);
    EXPECT_EQ (cache.findUndoImage ("holiday.jpg")->width, 5);

    EXPECT_EQ (cache.findUndoImage ("nothing.jpg"), nullptr);
    EXPECT_EQ (cache.findUndoImage ({}), nullptr);
}

TEST (UndoImageCache, KeepsNothingItCannotFindAgain)
{
    SxUndoImageCache cache;
    auto photo = filled (2, 2, 1);
    SxImageRgbaBytes empty;

    EXPECT_EQ (cache.storeUndoImage (nullptr, "a"), juce::String());
    EXPECT_EQ (cache.storeUndoImage (photo.get(), {}), juce::String());
    EXPECT_EQ (cache.storeUndoImage (&empty, "b"), juce::String());
    EXPECT_EQ (cache.store (nullptr), juce::String());
    EXPECT_EQ (cache.size(), 0);
}

TEST (UndoImageCache, IdentityKeysSurviveAnUndo)
{
    SxUndoImageCache cache;
    auto a = filled (4, 4, 1);
    auto b = filled (4, 4, 1); // the same pixels, another picture

    const auto keyA = cache.store (a.get());
    const auto keyB = cache.store (b.get());
    EXPECT_EQ (keyA, SxUndoImageCache::keyFor (a.get()));
    EXPECT_TRUE (keyA.startsWith (SxUndoImageCache::keyPrefix()));
    EXPECT_NE (keyA, keyB);
    EXPECT_EQ (cache.store (a.get()), keyA);
    EXPECT_EQ (cache.size(), 2);

    // An undo hands the layer a copy; the snapshot after it stores that copy
    // under the same key and adds nothing.
    auto restored = cache.find (keyA);
    ASSERT_NE (restored, nullptr);
    EXPECT_NE (SxUndoImageCache::keyFor (restored.get()), keyA);
    EXPECT_EQ (cache.store (restored.get()), keyA);
    auto again = cache.find (keyA);
    EXPECT_EQ (cache.store (again.get()), keyA);
    EXPECT_EQ (cache.size(), 2);
}

TEST (UndoImageCache, LetsGoOfWhatNoSnapshotRefersTo)
{
    SxUndoImageCache cache;
    auto a = filled (2, 2, 1);
    auto b = filled (2, 2, 2);
    auto c = filled (2, 2, 3);
    const auto keyA = cache.store (a.get());
    const auto keyB = cache.store (b.get());
    cache.store (c.get());

    // A layer's set sits inside the stack's set.
    SxPropertySet layer, stack, other;
    layer.setValue ("backgroundImageUndoKey", keyA);
    stack.addChildSet (layer, "EffectDictionary1");
    other.setValue ("customObjectUndoKey", keyB);

    cache.dropUnreferenced ({ &stack, nullptr, &other });
    EXPECT_EQ (cache.size(), 2);
    EXPECT_NE (cache.find (keyA), nullptr);
    EXPECT_NE (cache.find (keyB), nullptr);

    cache.dropUnreferenced ({ &other });
    EXPECT_EQ (cache.size(), 1);
    EXPECT_EQ (cache.find (keyA), nullptr);

    cache.clear();
    EXPECT_EQ (cache.size(), 0);
}

#include "layers/undo/SxUndo.h"

#include <gtest/gtest.h>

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

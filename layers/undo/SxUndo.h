#pragma once

#include "core/properties/SxPropertySet.h"

#include <array>
#include <vector>

// The undo store: the last five whole-document states (stack sets in their
// in-memory form). An empty set from undo or redo means there is nothing to
// go back or forward to. Message thread only.
class SxUndo
{
public:
    static constexpr int capacity = 5;

    SxUndo();
    virtual ~SxUndo();

    // Stores a copy of the set as the new current state and drops whatever
    // could have been redone. A sixth state drops the oldest. A set with the
    // same content as the current state is not stored again (a change that
    // changed nothing must not push real history out of the store). True
    // when the set was stored.
    bool push (const SxPropertySet& set);

    // Stores a copy of the set in place of the current state and drops
    // whatever could have been redone; an empty store takes it as its first
    // state.
    void replaceCurrent (const SxPropertySet& set);

    // The previous state, or an empty set.
    SxPropertySet undo();

    // The next state, or an empty set.
    SxPropertySet redo();

    // Empties the store.
    void reset();

    // The stored states, oldest first (borrowed; valid until the next change).
    std::vector<const SxPropertySet*> getSnapshots() const;

    int getPosition() const noexcept { return position; }
    int getTop() const noexcept { return top; }

private:
    std::array<SxPropertySet, capacity> snapshots;
    int position = -1;
    int top = -1;
};

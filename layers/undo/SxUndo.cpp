/*
 * Keeps document states in a fixed array, with position at the current one and top at the newest
 * that redo can reach, both -1 while empty. Pushing or replacing sets top to position, which cuts
 * off the redo states, while undo and redo move position alone.
 */
#include "layers/undo/SxUndo.h"

#include "layers/stack/LayerStorage.h"

SxUndo::SxUndo() = default;
SxUndo::~SxUndo() = default;

bool SxUndo::push (const SxPropertySet& set)
{
    if (position >= 0 && haveSameContent (set, snapshots[(size_t) position]))
        return false;

    ++position;

    // A sixth push takes position from 4 to 5 and back to 4, and slots 1 to 4 move down to 0 to 3.
    if (position > capacity - 1)
    {
        position = capacity - 1;
        for (int i = 0; i < capacity - 1; ++i)
            snapshots[(size_t) i] = snapshots[(size_t) i + 1];
    }

    top = position;
    snapshots[(size_t) position] = set;
    return true;
}

void SxUndo::replaceCurrent (const SxPropertySet& set)
{
    if (position < 0)
    {
        push (set);
        return;
    }
    top = position;
    snapshots[(size_t) position] = set;
}

SxPropertySet SxUndo::undo()
{
    if (position < 0)
        return {}; // an empty store stays empty

    --position;

    if (position < 0)
    {
        // The oldest state stays current, so the next push is still compared with it.
        position = 0;
        return {};
    }

    return snapshots[(size_t) position];
}

SxPropertySet SxUndo::redo()
{
    // At the newest state (the last slot included) there is nothing to redo.
    if (position >= top)
        return {};

    ++position;
    return snapshots[(size_t) position];
}

void SxUndo::reset()
{
    for (auto& s : snapshots)
        s = SxPropertySet();

    position = -1;
    top = -1;
}

std::vector<const SxPropertySet*> SxUndo::getSnapshots() const
{
    std::vector<const SxPropertySet*> list;
    for (int i = 0; i <= top; ++i)
        list.push_back (&snapshots[(size_t) i]);
    return list;
}

#pragma once

// Internal to the property-set code: bulk access to the pairs of a
// juce::PropertySet.
//
// The framework's StringPairArray::set looks every key up linearly, so storing
// n pairs one by one costs n^2 string comparisons: a damaged or hostile file
// with a few hundred thousand short pairs would stall the reader for minutes.
// The readers store their pairs through this class instead, which keeps a hash
// index of the keys and edits the array's key and value lists directly. Those
// lists are ordinary members of the (non-const) array, exposed read-only by
// the framework; writing them through a const_cast is well defined. Both
// lists always change together, so the array stays consistent.

#include <juce_core/juce_core.h>

#include <cstring>
#include <string_view>
#include <functional>
#include <vector>

class SxPropertyPairWriter
{
public:
    // The array must compare keys case-sensitively (every SxPropertySet does).
    explicit SxPropertyPairWriter (juce::StringPairArray& pairs)
        : keys (const_cast<juce::StringArray&> (pairs.getAllKeys())),
          values (const_cast<juce::StringArray&> (pairs.getAllValues()))
    {
        rebuildIndex ((size_t) keys.size());
    }

    // Room for `count` more pairs.
    void reserve (int count)
    {
        keys.ensureStorageAllocated (keys.size() + count);
        values.ensureStorageAllocated (values.size() + count);
        if ((used + (size_t) count) * 2 > slots.size())
            rebuildIndex (used + (size_t) count);
    }

    // Replaces the value of an equal key in its place, or appends the pair.
    // Empty keys are ignored.
    void set (const juce::String& key, const juce::String& value)
    {
        if (key.isEmpty())
            return;

        if ((used + 1) * 2 > slots.size())
            rebuildIndex (used * 2 + 1);

        const auto slot = slotOf (viewOf (key));

        if (slots[slot] >= 0)
        {
            values.set (slots[slot], value);
            return;
        }

        keys.add (key);
        values.add (value);
        slots[slot] = keys.size() - 1;
        ++used;
    }

    // Removes every pair whose key `drop` accepts, keeping the others' order.
    template <typename Predicate>
    void removeIf (Predicate&& drop)
    {
        juce::StringArray keptKeys, keptValues;
        keptKeys.ensureStorageAllocated (keys.size());
        keptValues.ensureStorageAllocated (values.size());

        for (int i = 0; i < keys.size(); ++i)
        {
            if (! drop (keys[i]))
            {
                keptKeys.add (keys[i]);
                keptValues.add (values[i]);
            }
        }

        keys.swapWith (keptKeys);
        values.swapWith (keptValues);

        rebuildIndex ((size_t) keys.size());
    }

    const juce::String* find (const juce::String& key) const
    {
        if (slots.empty())
            return nullptr;

        const int at = slots[slotOf (viewOf (key))];
        return at < 0 ? nullptr : &values.getReference (at);
    }

    int size() const noexcept { return keys.size(); }

private:
    juce::StringArray& keys;
    juce::StringArray& values;
    // Views of the keys' own texts: a String's text never moves while the
    // String lives, wherever the array moves the String itself.
    // An open-addressed table of key positions (-1 for free), never more
    // than half full: one allocation for all keys rather than one per key.
    std::vector<int> slots;
    size_t used = 0;

    static std::string_view viewOf (const juce::String& text)
    {
        auto* raw = text.toRawUTF8();
        return { raw, std::strlen (raw) };
    }

    // The slot holding `key`, or the free slot where it would go.
    size_t slotOf (std::string_view key) const
    {
        const size_t mask = slots.size() - 1;

        for (size_t slot = std::hash<std::string_view>() (key) & mask;; slot = (slot + 1) & mask)
            if (slots[slot] < 0 || viewOf (keys.getReference (slots[slot])) == key)
                return slot;
    }

    // A table with room for `count` keys, holding the first of equal keys.
    void rebuildIndex (size_t count)
    {
        size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;

        slots.assign (capacity, -1);
        used = 0;

        for (int i = 0; i < keys.size(); ++i)
        {
            const auto slot = slotOf (viewOf (keys.getReference (i)));

            if (slots[slot] < 0)
            {
                slots[slot] = i;
                ++used;
            }
        }
    }
};

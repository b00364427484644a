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
#include <unordered_map>

class SxPropertyPairWriter
{
public:
    // The array must compare keys case-sensitively (every SxPropertySet does).
    explicit SxPropertyPairWriter (juce::StringPairArray& pairs)
        : keys (const_cast<juce::StringArray&> (pairs.getAllKeys())),
          values (const_cast<juce::StringArray&> (pairs.getAllValues()))
    {
        rebuildIndex();
    }

    // Room for `count` more pairs.
    void reserve (int count)
    {
        keys.ensureStorageAllocated (keys.size() + count);
        values.ensureStorageAllocated (values.size() + count);
        index.reserve (index.size() + (size_t) count);
    }

    // Replaces the value of an equal key in its place, or appends the pair.
    // Empty keys are ignored.
    void set (const juce::String& key, const juce::String& value)
    {
        if (key.isEmpty())
            return;

        if (auto it = index.find (viewOf (key)); it != index.end())
        {
            values.set (it->second, value);
            return;
        }

        keys.add (key);
        values.add (value);
        index.emplace (viewOf (keys.getReference (keys.size() - 1)), keys.size() - 1);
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

        rebuildIndex();
    }

    const juce::String* find (const juce::String& key) const
    {
        auto it = index.find (viewOf (key));
        return it == index.end() ? nullptr : &values.getReference (it->second);
    }

    int size() const noexcept { return keys.size(); }

private:
    juce::StringArray& keys;
    juce::StringArray& values;
    // Views of the keys' own texts: a String's text never moves while the
    // String lives, wherever the array moves the String itself.
    std::unordered_map<std::string_view, int> index;

    static std::string_view viewOf (const juce::String& text)
    {
        auto* raw = text.toRawUTF8();
        return { raw, std::strlen (raw) };
    }

    void rebuildIndex()
    {
        index.clear();
        index.reserve ((size_t) keys.size());

        for (int i = 0; i < keys.size(); ++i)
            index.emplace (viewOf (keys.getReference (i)), i);
    }
};

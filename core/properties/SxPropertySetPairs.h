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

#include <unordered_map>

class SxPropertyPairWriter
{
public:
    // The array must compare keys case-sensitively (every SxPropertySet does).
    explicit SxPropertyPairWriter (juce::StringPairArray& pairs)
        : keys (const_cast<juce::StringArray&> (pairs.getAllKeys())),
          values (const_cast<juce::StringArray&> (pairs.getAllValues()))
    {
        index.reserve ((size_t) keys.size());

        for (int i = 0; i < keys.size(); ++i)
            index.emplace (keys[i].toStdString(), i);
    }

    // Replaces the value of an equal key in its place, or appends the pair.
    // Empty keys are ignored.
    void set (const juce::String& key, const juce::String& value)
    {
        if (key.isEmpty())
            return;

        auto [it, inserted] = index.emplace (key.toStdString(), keys.size());

        if (inserted)
        {
            keys.add (key);
            values.add (value);
        }
        else
        {
            values.set (it->second, value);
        }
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

        index.clear();
        for (int i = 0; i < keys.size(); ++i)
            index.emplace (keys[i].toStdString(), i);
    }

    const juce::String* find (const juce::String& key) const
    {
        auto it = index.find (key.toStdString());
        return it == index.end() ? nullptr : &values.getReference (it->second);
    }

    int size() const noexcept { return keys.size(); }

private:
    juce::StringArray& keys;
    juce::StringArray& values;
    std::unordered_map<std::string, int> index;
};

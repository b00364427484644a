/*
 * Turns a folder tree into one pack file. readPackFolder loads groups and item bytes into memory
 * in the order orderedChildren gives, and writePack streams them out, noting where each item
 * lands. Those positions go through makeGroupCatalogValue into the catalog that writePairsStream
 * serialises, so the catalog can only follow the items. Failures return false with a message in
 * error.
 */
#include "resources/pack/PackWriter.h"

namespace lumetra::resources
{
// The count comes from keys alone, so both arrays must run in parallel. The + 1 writes the
// terminator, so an empty value still takes one zero byte.
void writePairsStream (juce::OutputStream& out, const juce::StringArray& keys, const juce::StringArray& values)
{
    out.writeInt (keys.size());

    for (int i = 0; i < keys.size(); ++i)
    {
        const auto key = keys[i].toRawUTF8();
        const auto value = values[i].toRawUTF8();
        out.write (key, strlen (key) + 1);
        out.write (value, strlen (value) + 1);
    }
}

juce::String makeGroupCatalogValue (const juce::StringArray& names, const juce::Array<int64_t>& positions,
                                    const juce::Array<int64_t>& sizes)
{
    juce::XmlElement plist ("plist");
    auto* dict = plist.createNewChildElement ("dict");

    auto addPair = [dict] (const juce::String& key, const juce::String& value)
    {
        dict->createNewChildElement ("key")->addTextElement (key);
        dict->createNewChildElement ("string")->addTextElement (value);
    };

    addPair ("Count", juce::String (names.size()));

    // A single item a.jpg of 3 bytes at position 8 gives Count 1, Name0 a.jpg, Location0 8 and
    // Size0 3.
    for (int j = 0; j < names.size(); ++j)
    {
        addPair ("Name" + juce::String (j), names[j]);
        addPair ("Location" + juce::String (j), juce::String (positions[j]));
        addPair ("Size" + juce::String (j), juce::String (sizes[j]));
    }

    return plist.toString (juce::XmlElement::TextFormat().singleLine());
}

bool writePack (const juce::File& target, const std::vector<PackGroupSource>& groups, juce::String& error)
{
    constexpr int64_t limit = 0x7fffffff;

    juce::TemporaryFile temp (target);
    {
        // The inner scope closes this stream before the final rename, which an open handle can
        // block on Windows.
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
        {
            error = "cannot write " + temp.getFile().getFullPathName();
            return false;
        }

        out.writeInt64 (0); // the catalog offset, filled in at the end

        juce::StringArray keys, values;
        // Seeding keys with the version entry also reserves its name: a group called
        // binaryFileVersion is refused as repeated.
        keys.add ("binaryFileVersion");
        values.add ("0");

        for (auto& group : groups)
        {
            if (group.name.isEmpty() || keys.contains (group.name))
            {
                error = "empty or repeated group name \"" + group.name + "\"";
                return false;
            }

            if (group.items.empty() && group.optionText.isNotEmpty())
            {
                keys.add (group.name);
                values.add (group.optionText);
                continue;
            }

            juce::StringArray names;
            juce::Array<int64_t> positions, sizes;

            for (auto& item : group.items)
            {
                const int64_t position = out.getPosition();
                const auto size = (int64_t) item.data.getSize();

                // Checked in 64 bits before writing, so an item's position and end both fit a
                // signed 32-bit value.
                if (position + size > limit)
                {
                    error = "the pack would exceed 2 GiB";
                    return false;
                }

                // An empty item writes nothing but is still listed, with size 0.
                if (size > 0 && ! out.write (item.data.getData(), item.data.getSize()))
                {
                    error = "write failed";
                    return false;
                }

                names.add (item.name);
                positions.add (position);
                sizes.add (size);
            }

            keys.add (group.name);
            values.add (makeGroupCatalogValue (names, positions, sizes));
        }

        juce::MemoryOutputStream catalog;
        writePairsStream (catalog, keys, values);

        // After a single 3-byte item this is 11: the catalog length sits at 11 and the catalog
        // itself starts at 19. The 8 in the check is that length field.
        const int64_t catalogOffset = out.getPosition();
        if (catalogOffset + 8 + (int64_t) catalog.getDataSize() > limit)
        {
            error = "the pack would exceed 2 GiB";
            return false;
        }

        out.writeInt64 ((juce::int64) catalog.getDataSize());
        out.write (catalog.getData(), catalog.getDataSize());

        if (! out.setPosition (0) || ! out.writeInt64 (catalogOffset))
        {
            error = "write failed";
            return false;
        }

        // The catalog writes above ignore their results. Flushing pushes out buffered bytes, so
        // the status can report a failed write before the target is replaced.
        out.flush();
        if (out.getStatus().failed())
        {
            error = out.getStatus().getErrorMessage();
            return false;
        }
    }

    if (! temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + target.getFullPathName();
        return false;
    }

    return true;
}

namespace
{
juce::Array<juce::File> orderedChildren (const juce::File& folder, int whatToFind)
{
    auto children = folder.findChildFiles (whatToFind, false, "*");
    children.removeIf ([] (const juce::File& f) { return f.getFileName() == "order.txt" || f.isHidden(); });

    // Compares by character code, so img10 comes before img2 and B before a.
    struct ByName
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compare (b.getFileName());
        }
    } byName;
    children.sort (byName);

    const auto orderFile = folder.getChildFile ("order.txt");
    if (! orderFile.existsAsFile())
        return children;

    juce::StringArray order;
    orderFile.readLines (order);

    // Listed names come first, in line order, then the rest in name order. With files a, b, c and
    // lines c, x, a the result is c, a, b: x matches nothing, and contains keeps a repeated line
    // from adding a file twice.
    juce::Array<juce::File> result;
    for (auto& line : order)
    {
        const auto name = line.trim();
        for (auto& c : children)
            if (c.getFileName() == name && ! result.contains (c))
                result.add (c);
    }

    for (auto& c : children)
        if (! result.contains (c))
            result.add (c);

    return result;
}
} // namespace

// Appends to groups without clearing it; on failure the groups read so far stay in it.
bool readPackFolder (const juce::File& folder, std::vector<PackGroupSource>& groups, juce::String& error)
{
    if (! folder.isDirectory())
    {
        error = "no such folder: " + folder.getFullPathName();
        return false;
    }

    for (auto& entry : orderedChildren (folder, juce::File::findFilesAndDirectories))
    {
        PackGroupSource group;

        if (entry.isDirectory())
        {
            group.name = entry.getFileName();

            for (auto& file : orderedChildren (entry, juce::File::findFiles))
            {
                PackItemSource item;
                item.name = file.getFileName();

                if (! file.loadFileAsData (item.data))
                {
                    error = "cannot read " + file.getFullPathName();
                    return false;
                }

                group.items.push_back (std::move (item));
            }
        }
        else if (entry.getFileName().endsWith ("_optionData.txt"))
        {
            // Only the extension goes: size_optionData.txt makes a group named size_optionData. If
            // the text is empty, writePack gives the group a property set with Count 0.
            group.name = entry.getFileNameWithoutExtension();
            group.optionText = entry.loadFileAsString();
        }
        else
        {
            continue;
        }

        groups.push_back (std::move (group));
    }

    return true;
}
} // namespace lumetra::resources

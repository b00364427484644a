// lumetra_contentgen --out <folder> [--jobs N] [--small] [--contact-sheet <png>]
//
// Makes every embedded picture and every pack item into <folder>/embedded and
// <folder>/pack/<group>/, then writes <folder>/EmbeddedData.cpp, which links
// the embedded files into the program. Files whose bytes did not change are
// not rewritten, so an unchanged generator leaves the build untouched.
#include "resources/content/ContentGenerator.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>

namespace
{
// Reads the old file back and compares it byte for byte, so an equal file keeps its modification
// time and the build sees nothing new. A missing, unreadable or different file falls through to
// the write. Returns false only when the write fails, so callers treat "already right" and "just
// written" alike.
bool writeIfChanged (const juce::File& file, const juce::MemoryBlock& data)
{
    juce::MemoryBlock existing;
    if (file.existsAsFile() && file.loadFileAsData (existing) && existing == data)
        return true;

    // The folder must exist before the write. The result is not looked at here, since a folder
    // that could not be made shows up as a failed write on the next line.
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (data.getData(), data.getSize());
}

juce::String hexHash (const juce::MemoryBlock& data)
{
    uint64_t h = 1469598103934665603ull;
    // The byte is mixed in before the multiplication, so the same bytes in another order give
    // another value. The unsigned product wraps at 64 bits, which is well defined in C++.
    for (size_t i = 0; i < data.getSize(); ++i)
        h = (h ^ static_cast<const juce::uint8*> (data.getData())[i]) * 1099511628211ull;
    return juce::String::toHexString ((juce::int64) h);
}

juce::String cString (const juce::String& text)
{
    // Backslashes have to be doubled first. In the other order the backslash put before each quote
    // would be doubled too, and the quote would end the literal early. For example, a"b becomes
    // "a\"b".
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

// Assembler source that pulls each file in with .incbin, plus the lookup the
// program's start-up hands to the embedded-resource registry.
juce::String makeEmbedSource (const juce::StringArray& names, const juce::StringArray& files,
                              const juce::StringArray& hashes)
{
    juce::String src;
    src << "// Made by lumetra_contentgen. Links the embedded pictures and texts into the program.\n"
        << "#include \"resources/LumetraResources.h\"\n\n#include <cstring>\n\n";

    src << "// LUMETRA_EMBEDDED_DIR, the folder of the embedded files, comes from the build.\n"
        << "#ifndef LUMETRA_EMBEDDED_DIR\n#error \"LUMETRA_EMBEDDED_DIR must name the folder of the embedded files\"\n#endif\n\n";

    for (int i = 0; i < names.size(); ++i)
    {
        // The file name is read twice, first by the C++ compiler as part of a string literal and
        // then by the assembler. One backslash is therefore written as four, which the compiler
        // turns into two and the assembler into one. The zero byte comes after the _end label, so
        // it follows the data without counting in its size, and .previous puts the assembler back
        // in the section the compiler was using.
        const auto symbol = "lumetra_embedded_" + juce::String (i);
        // The content hash makes the source change whenever the file does, so
        // no compiler cache hands out stale data.
        src << "// " << hashes[i] << "\n"
            << "__asm__ (\".section .rodata\\n.balign 16\\n.globl " << symbol << "\\n" << symbol
            << ":\\n.incbin \\\"\" LUMETRA_EMBEDDED_DIR \"/" << files[i].replace ("\\", "\\\\\\\\").replace ("\"", "\\\\\\\"")
            << "\\\"\\n.globl " << symbol << "_end\\n" << symbol << "_end:\\n.byte 0\\n.previous\\n\");\n"
            << "extern \"C\" const unsigned char " << symbol << "[], " << symbol << "_end[];\n";
    }

    src << "\nnamespace\n{\nstruct Entry\n{\n    const char* name;\n    const unsigned char* begin;\n"
        << "    const unsigned char* end;\n};\n\nconst Entry entries[] = {\n";
    for (int i = 0; i < names.size(); ++i)
    {
        // Must build the same symbol from the same index as the loop above, or the table would
        // name data that was not declared.
        const auto symbol = "lumetra_embedded_" + juce::String (i);
        src << "    { " << cString (names[i]) << ", " << symbol << ", " << symbol << "_end },\n";
    }
    // The generated lookup compares names one by one and takes the size from the distance between
    // the two labels. For an unknown name it returns false and leaves data and size as they were.
    src << "};\n} // namespace\n\n"
        << "namespace lumetra::resources\n{\n"
        << "bool lookupEmbeddedData (const char* name, const unsigned char*& data, int& size)\n{\n"
        << "    for (auto& e : entries)\n    {\n        if (std::strcmp (e.name, name) == 0)\n        {\n"
        << "            data = e.begin;\n            size = (int) (e.end - e.begin);\n            return true;\n"
        << "        }\n    }\n\n    return false;\n}\n\n"
        << "int getNumEmbeddedFiles()\n{\n    return (int) (sizeof (entries) / sizeof (entries[0]));\n}\n"
        << "} // namespace lumetra::resources\n";
    return src;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File out, sheet;
    // hardware_concurrency may return 0 when the count is not known; the thread loop below raises
    // that, and a zero or negative --jobs, to one thread.
    int jobs = (int) std::thread::hardware_concurrency();
    bool small = false;

    for (int i = 1; i < argc; ++i)
    {
        const auto arg = juce::String::fromUTF8 (argv[i]);
        // Moves i on to the value, so the loop does not take it for an option. After the last
        // argument it gives an empty string, which --jobs reads as 0.
        auto next = [&] { return i + 1 < argc ? juce::String::fromUTF8 (argv[++i]) : juce::String(); };

        if (arg == "--out")
            out = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--jobs")
            jobs = next().getIntValue();
        else if (arg == "--small")
            small = true;
        else if (arg == "--contact-sheet")
            sheet = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else
        {
            std::cerr << "usage: lumetra_contentgen --out <folder> [--jobs N] [--small] [--contact-sheet <png>]\n";
            return 2;
        }
    }

    // Made before the --out check, so the contact sheet can be asked for on its own.
    if (sheet != juce::File())
    {
        const auto data = lumetra::content::encodePng (lumetra::content::makeContactSheet());
        if (! writeIfChanged (sheet, data))
        {
            std::cerr << "lumetra_contentgen: cannot write " << sheet.getFullPathName() << "\n";
            return 1;
        }
    }

    if (out == juce::File())
        return 0;

    // Every task makes one file; tasks depend only on their names.
    struct Task
    {
        juce::String group;  // empty for embedded entries
        juce::String name;
    };
    // The order here decides the order of the symbols, the table and the order.txt files. The
    // results are later read by index, so the output does not depend on which thread finishes
    // first.
    std::vector<Task> tasks;

    const auto embeddedNames = lumetra::content::allEmbeddedNames();
    for (auto& name : embeddedNames)
        tasks.push_back ({ {}, name });

    for (auto& group : lumetra::content::packGroupNames())
        for (auto& name : lumetra::content::packGroupItemNames (group, small))
            tasks.push_back ({ group, name });

    // Sized in full before the threads start. Each worker writes only to the slots whose index it
    // drew, and the vector never grows, so no lock is needed.
    std::vector<lumetra::content::GeneratedItem> results (tasks.size());
    std::atomic<size_t> nextTask { 0 };
    std::atomic<bool> failed { false };

    auto worker = [&]
    {
        for (;;)
        {
            // The atomic increment hands each index to one worker. With 3 tasks and 2 workers,
            // indexes 0 to 2 are worked on, and the draws of 3 and 4 end the workers.
            const size_t i = nextTask++;
            if (i >= tasks.size())
                return;

            auto& t = tasks[i];
            results[i] = t.group.isEmpty() ? lumetra::content::makeEmbeddedItem (t.name)
                                           : lumetra::content::makePackItem (t.group, t.name, small);
            if (results[i].data.getSize() == 0)
                failed = true;
        }
    };

    std::vector<std::thread> threads;
    for (int i = 0; i < juce::jmax (1, jobs); ++i)
        threads.emplace_back (worker);
    // The results may be read only after all the threads are joined.
    for (auto& t : threads)
        t.join();

    // Checked before the writing starts, so an empty item leaves the output folder untouched.
    if (failed)
    {
        std::cerr << "lumetra_contentgen: an item came out empty\n";
        return 1;
    }

    // Parallel lists: entry i of each belongs to the same embedded file, so they are added to
    // together.
    juce::StringArray names, files, hashes;
    std::map<juce::String, juce::StringArray> groupOrder;

    for (size_t i = 0; i < tasks.size(); ++i)
    {
        const auto& t = tasks[i];
        const auto& item = results[i];
        juce::File file;

        if (t.group.isEmpty())
        {
            file = out.getChildFile ("embedded").getChildFile (item.fileName);
            names.add (item.name);
            files.add (item.fileName);
            hashes.add (hexHash (item.data));
        }
        else
        {
            file = out.getChildFile ("pack").getChildFile (t.group).getChildFile (item.fileName);
            groupOrder[t.group].add (item.fileName);
        }

        if (! writeIfChanged (file, item.data))
        {
            std::cerr << "lumetra_contentgen: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    juce::StringArray groups;
    // Walks the group names and not the map, whose keys are sorted, so that the groups keep their
    // given order. A group without items still gets an order.txt, holding a single line break.
    for (auto& group : lumetra::content::packGroupNames())
    {
        groups.add (group);
        auto text = groupOrder[group].joinIntoString ("\n") + "\n";
        if (! writeIfChanged (out.getChildFile ("pack").getChildFile (group).getChildFile ("order.txt"),
                              juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())))
            return 1;
    }

    const auto groupText = groups.joinIntoString ("\n") + "\n";
    const auto source = makeEmbedSource (names, files, hashes);

    // The source is written last, when the files it pulls in are already in place. If order.txt
    // fails, the source is not attempted.
    if (! writeIfChanged (out.getChildFile ("pack").getChildFile ("order.txt"),
                          juce::MemoryBlock (groupText.toRawUTF8(), groupText.getNumBytesAsUTF8()))
        || ! writeIfChanged (out.getChildFile ("EmbeddedData.cpp"),
                             juce::MemoryBlock (source.toRawUTF8(), source.getNumBytesAsUTF8())))
    {
        std::cerr << "lumetra_contentgen: cannot write the embedding source\n";
        return 1;
    }

    return 0;
}

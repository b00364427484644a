/*
 * Keeps tables of data embedded in the program, with names given at start-up and data pointers
 * fetched through a lookup callback. initialiseEmbeddedResources has to run before the table
 * searches can find anything: it names the tables, fills them and copies the image entries into a
 * registry. The search functions then return pointers into the embedded data, not copies. Beside
 * these tables it turns paper texture file names into resource names and lists the installed
 * fonts.
 */
#include "core/content/SxEmbeddedResources.h"

#include "core/content/SxImageCache.h"
#include "core/content/SxResourcePack.h"

#include <atomic>
#include <vector>

namespace
{
//==============================================================================
// The tables, named by the start-up from the names it is given and filled
// with the data of its lookup. Empty until then.
struct Tables
{
    std::vector<SxEmbeddedEntry> wizard, interfaceImages, paperTextures, presetTemplates, funItemEditor, binaryResources;
    // Runs parallel to binaryResources: the same index means the same resource.
    std::vector<int> binaryHashes;
    // Two parallel lists that hold bare pointers, so the strings given at start-up must stay alive
    // as long as the tables are used.
    std::vector<const char*> scaleNames, scaleValues;
};

Tables& tables()
{
    static Tables t;
    return t;
}

// Null until start-up stores it; atomic so that findEmbeddedData can read it on any thread without
// a lock.
std::atomic<SxEmbeddedDataLookup> startUpLookup { nullptr };

// Entries begin with size 0 and no data; fillTableData supplies both later.
std::vector<SxEmbeddedEntry> nameTable (const SxEmbeddedNames::List& list)
{
    std::vector<SxEmbeddedEntry> table;
    for (int i = 0; i < list.count; ++i)
        table.push_back ({ list.names[i], 0, nullptr });
    return table;
}

void nameTables (const SxEmbeddedNames& names)
{
    auto& t = tables();
    t.wizard = nameTable (names.wizardImages);
    t.interfaceImages = nameTable (names.interfaceImages);
    t.paperTextures = nameTable (names.paperTextures);
    t.presetTemplates = nameTable (names.presetTemplates);
    t.funItemEditor = nameTable (names.funItemEditorImages);
    t.binaryResources = nameTable (names.binaryResources);
    t.binaryHashes.clear();
    // Hashes supplied with the names are taken as they are, otherwise they are computed here.
    // Either way there is one per name, in the same order, as findBinaryResource relies on.
    for (int i = 0; i < names.binaryResources.count; ++i)
        t.binaryHashes.push_back (names.binaryResourceHashes != nullptr ? names.binaryResourceHashes[i]
                                                                        : hashResourceName (names.binaryResources.names[i]));
    t.scaleNames.clear();
    t.scaleValues.clear();
    for (int i = 0; i < names.paperTextureScales.count; ++i)
    {
        t.scaleNames.push_back (names.paperTextureScales.names[i]);
        // The count comes from the names, so the value list needs at least as many entries.
        t.scaleValues.push_back (names.paperTextureScaleValues[i]);
    }
}

// Start-up step: the data pointers of one table from the lookup.
void fillTableData (std::vector<SxEmbeddedEntry>& table, SxEmbeddedDataLookup lookup)
{
    for (auto& entry : table)
    {
        // The lookup writes to local variables, so a refused result never reaches the table.
        // Afterwards an entry has either a pointer and a positive size, or null and 0.
        const unsigned char* data = nullptr;
        int size = 0;

        if (lookup != nullptr && lookup (entry.name, data, size) && data != nullptr && size > 0)
        {
            entry.data = data;
            entry.size = size;
        }
        else
        {
            entry.data = nullptr;
            entry.size = 0;
        }
    }
}

// Entries without data are added as well, with null and size 0. Running this twice for one table
// would append its names a second time.
void appendToRegistry (const std::vector<SxEmbeddedEntry>& table)
{
    auto* registry = getEmbeddedImageRegistry();

    for (auto& entry : table)
        registry->add (juce::String::fromUTF8 (entry.name), entry.size, entry.data);
}

// Both outputs are written in every case: null and 0 stand for an unknown name as well as for a
// known name without data. With equal names the first entry wins.
void findInTable (const std::vector<SxEmbeddedEntry>& table, const juce::String& name,
                  const unsigned char*& data, int& size)
{
    const auto utf8 = name.toStdString();

    for (auto& entry : table)
    {
        if (utf8 == entry.name)
        {
            data = entry.data;
            size = entry.data != nullptr ? entry.size : 0;
            return;
        }
    }

    data = nullptr;
    size = 0;
}

// Set as the last start-up step, so a thread that reads true also sees the filled tables.
std::atomic<bool> initialised { false };
} // namespace

//==============================================================================
void SxEmbeddedImageRegistry::add (const juce::String& name, int size, const unsigned char* data)
{
    // The three arrays grow together, and one index describes one image. Equal names are not
    // refused; indexOf then returns the earliest.
    names.add (name);
    sizes.add (size);
    dataPointers.add (data);
}

int SxEmbeddedImageRegistry::indexOf (const juce::String& name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names.getReference (i) == name)
            return i;

    return -1;
}

// The registry lives in this function and the pointer is never null; callers must not delete it.
SxEmbeddedImageRegistry* getEmbeddedImageRegistry()
{
    static SxEmbeddedImageRegistry registry;
    return &registry;
}

//==============================================================================
void registerWizardImages()        { appendToRegistry (tables().wizard); }
void registerInterfaceImages()     { appendToRegistry (tables().interfaceImages); }
void registerFunItemEditorImages() { appendToRegistry (tables().funItemEditor); }

// The work runs once per process: later calls return without looking at their arguments, and a
// call made meanwhile on another thread waits for the first to finish. A null lookup is accepted
// and leaves the tables with names but no data.
void initialiseEmbeddedResources (const SxEmbeddedNames& names, SxEmbeddedDataLookup lookup)
{
    static std::once_flag once;

    std::call_once (once, [&names, lookup]
    {
        auto& t = tables();
        // Naming comes first because fillTableData only visits entries that already exist.
        nameTables (names);
        startUpLookup = lookup;

        fillTableData (t.wizard, lookup);          // 1
        // Registering copies each entry's pointer and size, so it has to follow the fill of the
        // same table; the other way round the registry would keep nulls.
        registerWizardImages();                    // 2
        fillTableData (t.interfaceImages, lookup);       // 3
        registerInterfaceImages();                 // 4
        fillTableData (t.paperTextures, lookup);   // 5
        getProgramColorImageCache();               // 6
        getProgramGrayImageCache();
        fillTableData (t.presetTemplates, lookup); // 7
        // Drops any pack catalog parsed so far, so the next pack query reads it from the file.
        resetPackGroupList();                      // 10
        fillTableData (t.funItemEditor, lookup);   // 12
        registerFunItemEditorImages();
        fillTableData (t.binaryResources, lookup);
        installEmbeddedImageLookup();   // getImageNamed asks the registry from here on

        initialised = true;
    });
}

bool areEmbeddedResourcesInitialised()
{
    return initialised;
}

// Asks the lookup directly instead of the tables, so a name that stands in no table can be found
// too.
bool findEmbeddedData (const char* name, const unsigned char*& data, int& size)
{
    data = nullptr;
    size = 0;
    // Loaded once, so the null test and the call use the same pointer.
    const auto lookup = startUpLookup.load();
    if (lookup == nullptr || name == nullptr || ! lookup (name, data, size) || data == nullptr || size <= 0)
    {
        // A failing lookup may have written to the outputs, so they are cleared again.
        data = nullptr;
        size = 0;
        return false;
    }
    return true;
}

//==============================================================================
int hashResourceName (const char* name)
{
    // Unsigned arithmetic lets long names wrap around modulo 2^32 without undefined behaviour. For
    // "ab" the steps are 97, then 31 * 97 + 98 = 3105.
    uint32_t h = 0;

    // The name must not be null. Bytes from 0x80 up count as negative (0xE9 as -23), so the hash
    // is the same whether plain char is signed or not.
    for (auto* p = name; *p != 0; ++p)
        h = 31u * h + (uint32_t) (int32_t) (signed char) *p;

    return (int) (int32_t) h;
}

// Matches by hash alone and does not compare names, so the hashes in the table have to differ:
// "Aa" and "BB", for instance, both give 2112. The size is 0 whenever null is returned.
const unsigned char* findBinaryResource (const char* name, int& size)
{
    size = 0;

    if (name == nullptr || *name == 0)
        return nullptr;

    const int h = hashResourceName (name);
    const auto& t = tables();

    for (size_t i = 0; i < t.binaryResources.size(); ++i)
    {
        if (t.binaryHashes[i] == h)
        {
            if (t.binaryResources[i].data == nullptr)
                return nullptr;

            size = t.binaryResources[i].size;
            return t.binaryResources[i].data;
        }
    }

    return nullptr;
}

void findWizardImageData (const juce::String& name, const unsigned char*& data, int& size)
{
    findInTable (tables().wizard, name, data, size);
}

void findInterfaceImageData (const juce::String& name, const unsigned char*& data, int& size)
{
    findInTable (tables().interfaceImages, name, data, size);
}

void findPaperTextureData (const juce::String& name, const unsigned char*& data, int& size)
{
    findInTable (tables().paperTextures, name, data, size);
}

void findPresetTemplateData (const juce::String& name, const unsigned char*& data, int& size)
{
    findInTable (tables().presetTemplates, name, data, size);
}

void findFunItemEditorImage (const juce::String& name, const unsigned char*& data, int& size)
{
    findInTable (tables().funItemEditor, name, data, size);
}

juce::String getPaperTextureScale (const juce::String& name)
{
    const auto utf8 = name.toStdString();
    const auto& t = tables();

    for (size_t i = 0; i < t.scaleNames.size(); ++i)
        if (utf8 == t.scaleNames[i])
            return t.scaleValues[i];

    return {};
}

// Cuts the last extension, turns spaces and remaining dots into underscores and drops everything
// else outside ASCII letters, digits and underscores: "Old paper-2.v1.jpg" becomes
// "Old_paper2_v1".
juce::String paperTextureNameForFile (const juce::String& fileName)
{
    const int dot = fileName.lastIndexOfChar ('.');
    const auto stem = dot >= 0 ? fileName.substring (0, dot) : fileName;

    juce::String result;
    for (auto p = stem.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;
        if (c == ' ' || c == '.')
            c = '_';

        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            result << juce::String::charToString (c);
    }

    return result;
}

// The block holds its own copy of the texture's bytes, which the caller may change freely. An
// unknown texture or one without data gives a null pointer.
std::unique_ptr<juce::MemoryBlock> loadPaperTextureBlock (const juce::String& fileName)
{
    const unsigned char* data = nullptr;
    int size = 0;
    findPaperTextureData (paperTextureNameForFile (fileName), data, size);

    if (data == nullptr || size <= 0)
        return {};

    return std::make_unique<juce::MemoryBlock> (data, (size_t) size);
}

//==============================================================================
const juce::Array<juce::Font>& getInstalledFonts()
{
    // The list is built on the first call and kept until the program ends, so fonts installed
    // later do not show up in it.
    static const juce::Array<juce::Font> fonts = []
    {
        juce::Array<juce::Font> list;

        for (auto& family : juce::Font::findAllTypefaceNames())
        {
            const auto styles = juce::Font::findAllTypefaceStyles (family);
            // A family without a "Regular" style is represented by its first listed style.
            const auto style = styles.contains ("Regular") ? juce::String ("Regular") : styles[0];
            list.add (juce::Font (family, style, 14.0f));
        }

        return list;
    }();

    return fonts;
}

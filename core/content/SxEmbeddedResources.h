#pragma once

#include "core/images/SxSmartPtr.h"
#include <juce_graphics/juce_graphics.h>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// One picture, texture, preset or text compiled into the program: a name and a
// run of constant bytes (a complete PNG, JPEG or preset file, or plain text).
struct SxEmbeddedEntry
{
    const char* name;
    int size;
    const unsigned char* data;
};

// Where the program's constant bytes come from. The program's resource library
// hands one of these to initialiseEmbeddedResources; tests hand their own.
// Returns false when it holds nothing under that name.
using SxEmbeddedDataLookup = bool (*) (const char* name, const unsigned char*& data, int& size);

//==============================================================================
// The program-wide list of the interface, wizard and text-editor pictures that
// getImageNamed finds by name. Three parallel lists; the registry points at the
// constant data and copies nothing.
class SxEmbeddedImageRegistry
{
public:
    SxEmbeddedImageRegistry() = default;

    void add (const juce::String& name, int size, const unsigned char* data);

    int getNumEntries() const { return names.size(); }
    const juce::String& getName (int index) const { return names.getReference (index); }
    int getSize (int index) const { return sizes[index]; }
    const unsigned char* getData (int index) const { return dataPointers[index]; }

    // Index of the first entry of exactly this name (case counts), or -1.
    int indexOf (const juce::String& name) const;

    // New pictures decoded from the entry of that name, or null when there is
    // no such entry, it holds no bytes or they do not decode.
    SxRef<SxImageRgbaBytes> createColorImage (const juce::String& name) const;
    SxRef<SxImageAlphaByte> createGrayImage (const juce::String& name) const;

private:
    juce::StringArray names;
    juce::Array<int> sizes;
    juce::Array<const unsigned char*> dataPointers;

    JUCE_DECLARE_NON_COPYABLE (SxEmbeddedImageRegistry)
};

// The program-wide registry, created empty on the first call (borrowed).
SxEmbeddedImageRegistry* getEmbeddedImageRegistry();

//==============================================================================
// The names of the content, table by table, in table order: what the start-up
// names its tables with. The program's resource library describes its content
// with one of these (resources/EmbeddedNames.h); the strings are constant and
// outlive the process's use of them.
struct SxEmbeddedNames
{
    struct List
    {
        const char* const* names = nullptr;
        int count = 0;
    };

    List wizardImages, interfaceImages, paperTextures, presetTemplates, funItemEditorImages, binaryResources;
    const int* binaryResourceHashes = nullptr;       // one per binary resource; null: worked out from the names
    List paperTextureScales;                         // texture names
    const char* const* paperTextureScaleValues = nullptr; // their percentage text, one per name
};

//==============================================================================
// Start-up. Names the tables, then runs the core library's steps in their
// fixed order: table data, wizard pictures, interface pictures, paper
// textures, the program-wide image caches, preset templates, the resource
// pack's empty group list, the text-editor pictures. Each step runs once per
// process; calling it again does nothing. Until it has run the tables are
// empty: the lookups below find nothing. Nothing here relies on the order of
// static initialisation.
void initialiseEmbeddedResources (const SxEmbeddedNames& names, SxEmbeddedDataLookup lookup);
bool areEmbeddedResourcesInitialised();

// The bytes of any embedded entry by its name, straight from the lookup the
// start-up was given (outside the tables and the image caches); false, null
// and 0 before the start-up or when the lookup has no such entry.
bool findEmbeddedData (const char* name, const unsigned char*& data, int& size);

// Hands the registry and the binary resources to getImageNamed and
// getGrayImageNamed (part of the start-up steps).
void installEmbeddedImageLookup();

// Steps that append a table to the registry (each creates the registry when
// needed). The initialiser calls them; they append on every call.
void registerWizardImages();
void registerInterfaceImages();
void registerFunItemEditorImages();

// The hash of a name as findBinaryResource computes it: h = 31 h + byte over
// the UTF-8 bytes taken as signed, in wrapping 32-bit arithmetic.
int hashResourceName (const char* name);

// The bytes of a hashed binary resource and their count; null and 0 when the
// name's hash matches none.
const unsigned char* findBinaryResource (const char* name, int& size);

// Per-table lookups: data pointer and byte count of the first entry of exactly
// that name; null and 0 when there is none.
void findWizardImageData (const juce::String& name, const unsigned char*& data, int& size);
void findInterfaceImageData (const juce::String& name, const unsigned char*& data, int& size);
void findPaperTextureData (const juce::String& name, const unsigned char*& data, int& size);
void findPresetTemplateData (const juce::String& name, const unsigned char*& data, int& size);
void findFunItemEditorImage (const juce::String& name, const unsigned char*& data, int& size);

// Per-table decoders: new images, or null.
SxRef<SxImageRgbaBytes> createWizardImage (const juce::String& name);
SxRef<SxImageAlphaByte> createWizardGrayImage (const juce::String& name);
SxRef<SxImageRgbaBytes> createInterfaceImage (const juce::String& name);
SxRef<SxImageAlphaByte> createInterfaceGrayImage (const juce::String& name);
SxRef<SxImageRgbaBytes> createPaperTextureImage (const juce::String& name);
SxRef<SxImageAlphaByte> createPaperTextureGrayImage (const juce::String& name);
SxRef<SxImageRgbaBytes> createPresetTemplateImage (const juce::String& name);
SxRef<SxImageAlphaByte> createPresetTemplateGrayImage (const juce::String& name);
SxRef<SxImageRgbaBytes> createFunItemEditorImage (const juce::String& name);
SxRef<SxImageAlphaByte> createFunItemEditorGrayImage (const juce::String& name);

// Paper textures kept by the program-wide caches, shared with the caller,
// or null when the name is no paper texture.
SxRef<SxImageRgbaBytes> getCachedPaperTexture (const juce::String& name);
SxRef<SxImageAlphaByte> getCachedPaperTextureGray (const juce::String& name);

// The percentage text of a paper texture ("080") from the tables the start-up
// was given, or an empty string.
juce::String getPaperTextureScale (const juce::String& name);

// The name that a texture file name designates: cut before the last dot,
// blanks and dots become underscores, only A-Z, a-z, _ and 0-9 kept.
juce::String paperTextureNameForFile (const juce::String& fileName);

// A new block with a copy of the paper texture's bytes that the file name
// designates, or null.
std::unique_ptr<juce::MemoryBlock> loadPaperTextureBlock (const juce::String& fileName);

// The installed font families, one font each: the family's "Regular" style
// where it has one, else its first style, height 14. Looked up on the first
// call (asking the system for its fonts is slow and needs the framework
// running), then kept for the run.
const juce::Array<juce::Font>& getInstalledFonts();

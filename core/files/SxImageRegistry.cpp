// The parts of the embedded resources and the image caches that decode
// pictures into the program's image types.
#include "core/content/SxEmbeddedResources.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/content/SxImageCache.h"
#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"

namespace
{
// Turns named picture bytes built into the program into colour images and grey masks. A name is
// resolved either by one of the table finder functions or by the registry's index; the bytes found
// go through SxImageFormats::loadFrom to a framework picture, then to the program's own image
// type. A grey mask is made from the colour image, so both kinds share one decode path. Every
// failure on the way comes back as a null reference. Only the two paper texture getters at the end
// go through the program-wide caches; the other create functions decode again on each call.
SxRef<SxImageRgbaBytes> decodeColor (const unsigned char* data, int size)
{
    // The sign has to be tested before the cast below: a size of -1 would become
    // 18446744073709551615 as a 64-bit size_t.
    if (data == nullptr || size <= 0)
        return nullptr;

    return createColorImageFromPicture (SxImageFormats::loadFrom (data, (size_t) size));
}

SxRef<SxImageAlphaByte> decodeGray (const unsigned char* data, int size)
{
    if (data == nullptr || size <= 0)
        return nullptr;

    // The picture is passed on unchecked, because createGrayImageFromPicture returns null for an
    // invalid one.
    return createGrayImageFromPicture (SxImageFormats::loadFrom (data, (size_t) size));
}

using FindFunction = void (*) (const juce::String&, const unsigned char*&, int&);

SxRef<SxImageRgbaBytes> createColorFromTable (FindFunction find, const juce::String& name)
{
    // The finder reports through these two references, so they start as "not found" in case it
    // leaves them untouched.
    const unsigned char* data = nullptr;
    int size = 0;
    find (name, data, size);
    // Only 0 counts as not found here; a negative size or null data is stopped inside decodeColor.
    return size == 0 ? nullptr : decodeColor (data, size);
}

SxRef<SxImageAlphaByte> createGrayFromTable (FindFunction find, const juce::String& name)
{
    const unsigned char* data = nullptr;
    int size = 0;
    find (name, data, size);
    return size == 0 ? nullptr : decodeGray (data, size);
}
} // namespace

//==============================================================================
SxColorImageCache::SxColorImageCache() = default;
SxColorImageCache::~SxColorImageCache() { clear(); }
SxGrayImageCache::SxGrayImageCache() = default;
SxGrayImageCache::~SxGrayImageCache() { clear(); }

SxRef<SxImageRgbaBytes> createColorImageFromPicture (const juce::Image& picture)
{
    if (! picture.isValid())
        return nullptr;

    auto result = sxMakeRef<SxImageRgbaBytes> (picture);
    // A valid picture can still give an image that reports itself null. Returning a null reference
    // instead leaves callers a single test.
    if (result->isNull())
        return nullptr;

    return result;
}

SxRef<SxImageAlphaByte> createGrayImageFromPicture (const juce::Image& picture)
{
    // The colour image lives until this function returns, so at the peak it and the mask are both
    // in memory.
    const auto colour = createColorImageFromPicture (picture);
    if (colour == nullptr)
        return nullptr;

    auto mask = sxMakeRef<SxImageAlphaByte> (*colour);
    if (mask->isNull())
        return nullptr;

    return mask;
}

SxColorImageCache* getProgramColorImageCache()
{
    // Built on the first call, which C++ makes safe between threads, and destroyed at program
    // exit. The caller gets a pointer it must not delete.
    static SxColorImageCache cache;
    return &cache;
}

SxGrayImageCache* getProgramGrayImageCache()
{
    static SxGrayImageCache cache;
    return &cache;
}

//==============================================================================
SxRef<SxImageRgbaBytes> SxEmbeddedImageRegistry::createColorImage (const juce::String& name) const
{
    const int index = indexOf (name);
    if (index < 0)
        return nullptr;

    // One index serves both arrays, so dataPointers and sizes must stay in the same order.
    return decodeColor (dataPointers[index], sizes[index]);
}

SxRef<SxImageAlphaByte> SxEmbeddedImageRegistry::createGrayImage (const juce::String& name) const
{
    const int index = indexOf (name);
    if (index < 0)
        return nullptr;

    return decodeGray (dataPointers[index], sizes[index]);
}

// Each colour and grey pair below uses the same finder, so one name leads to the same bytes in
// both.
SxRef<SxImageRgbaBytes> createWizardImage (const juce::String& name)             { return createColorFromTable (findWizardImageData, name); }
SxRef<SxImageAlphaByte> createWizardGrayImage (const juce::String& name)         { return createGrayFromTable (findWizardImageData, name); }
SxRef<SxImageRgbaBytes> createInterfaceImage (const juce::String& name)          { return createColorFromTable (findInterfaceImageData, name); }
SxRef<SxImageAlphaByte> createInterfaceGrayImage (const juce::String& name)      { return createGrayFromTable (findInterfaceImageData, name); }
SxRef<SxImageRgbaBytes> createPaperTextureImage (const juce::String& name)       { return createColorFromTable (findPaperTextureData, name); }
SxRef<SxImageAlphaByte> createPaperTextureGrayImage (const juce::String& name)   { return createGrayFromTable (findPaperTextureData, name); }
SxRef<SxImageRgbaBytes> createPresetTemplateImage (const juce::String& name)     { return createColorFromTable (findPresetTemplateData, name); }
SxRef<SxImageAlphaByte> createPresetTemplateGrayImage (const juce::String& name) { return createGrayFromTable (findPresetTemplateData, name); }
SxRef<SxImageRgbaBytes> createFunItemEditorImage (const juce::String& name)      { return createColorFromTable (findFunItemEditorImage, name); }
SxRef<SxImageAlphaByte> createFunItemEditorGrayImage (const juce::String& name)  { return createGrayFromTable (findFunItemEditorImage, name); }

//==============================================================================
SxRef<SxImageAlphaByte> getCachedPaperTextureGray (const juce::String& name)
{
    // The key is the bare name, with nothing to say it is a paper texture: anything else stored in
    // this cache under that name would share the entry. The colour version has a cache of its own
    // and cannot clash.
    return getProgramGrayImageCache()->findOrCreate (name, [&] { return createPaperTextureGrayImage (name); });
}

SxRef<SxImageRgbaBytes> getCachedPaperTexture (const juce::String& name)
{
    return getProgramColorImageCache()->findOrCreate (name, [&] { return createPaperTextureImage (name); });
}

//==============================================================================
void installEmbeddedImageLookup()
{
    SxEmbeddedImageLookup lookup;
    // Captures nothing and asks for the registry at each call, so installing the lookup does not
    // touch the registry itself.
    lookup.createColorImage = [] (const juce::String& name) { return getEmbeddedImageRegistry()->createColorImage (name); };
    lookup.createGrayImage = [] (const juce::String& name) { return getEmbeddedImageRegistry()->createGrayImage (name); };
    lookup.findBinaryResource = [] (const char* name, int& size) -> const void* { return findBinaryResource (name, size); };
    setEmbeddedImageLookup (std::move (lookup));
}

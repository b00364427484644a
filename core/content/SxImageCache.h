#pragma once

#include "core/images/SxSmartPtr.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

//==============================================================================
// Decoded pictures by name. The cache holds one reference on each picture it
// keeps and hands out references of the callers' own, so a picture stays
// alive as long as a caller holds it, whatever the cache drops meanwhile.
// Names are compared exactly (case counts) in insertion order. Lookups and
// additions take the cache's lock, since the render thread and the message
// thread both use the program-wide caches.
template <typename ImageType>
class SxNamedImageCache : public juce::MultiTimer
{
public:
    SxNamedImageCache() = default;
    ~SxNamedImageCache() override { clear(); }

    // The cached image of exactly this name; null when absent.
    SxRef<ImageType> find (const juce::String& name)
    {
        const juce::ScopedLock sl (lock);
        const int index = names.indexOf (name);

        if (index < 0)
            return {};

        if (autoClear)
            restartTimer();

        return images[(size_t) index];
    }

    // Keeps `image` under `name` (taking a reference of its own), unless the
    // name is already present: then nothing happens. Returns whether it
    // kept it.
    bool add (const SxRef<ImageType>& image, const juce::String& name)
    {
        if (image == nullptr)
            return false;

        const juce::ScopedLock sl (lock);

        if (names.contains (name))
            return false;

        names.add (name);
        images.push_back (image);

        if (autoClear)
            restartTimer();

        return true;
    }

    // The cached image of `name`, or else the new image `create` returns
    // (null: nothing is cached) added under `name`. Two threads may create
    // the same image at once; the first to add wins and the other's copy is
    // given back, so callers always share one image.
    template <typename Create>
    SxRef<ImageType> findOrCreate (const juce::String& name, Create&& create)
    {
        if (auto cached = find (name))
            return cached;

        SxRef<ImageType> image = create();
        if (image == nullptr)
            return {};

        if (! add (image, name))
            return find (name);

        return image;
    }

    // Stops the timer and gives back the cache's reference on every image;
    // images that callers still hold stay alive with them.
    void clear()
    {
        std::vector<SxRef<ImageType>> dropped;
        {
            const juce::ScopedLock sl (lock);
            stopTimer (0);
            dropped.swap (images);
            names.clearQuick();
        }
    }

    void timerCallback (int) override
    {
        clear();
    }

    int getNumImages() const
    {
        const juce::ScopedLock sl (lock);
        return names.size();
    }

    // Auto-clear empties the cache when it has not been used for the timeout.
    // Nothing in the program turns it on: what the program-wide caches hold
    // stays for the whole run.
    void setAutoClear (bool shouldAutoClear, int timeoutMs)
    {
        const juce::ScopedLock sl (lock);
        autoClear = shouldAutoClear;
        timeout = timeoutMs;

        if (! autoClear)
            stopTimer (0);
    }

    bool isAutoClearOn() const { return autoClear; }
    int getTimeout() const { return timeout; }

private:
    void restartTimer()
    {
        stopTimer (0);
        startTimer (0, timeout);
    }

    juce::CriticalSection lock;
    bool autoClear = false;
    int timeout = 10000;
    juce::StringArray names;
    std::vector<SxRef<ImageType>> images;

    JUCE_DECLARE_NON_COPYABLE (SxNamedImageCache)
};

class SxColorImageCache : public SxNamedImageCache<SxImageRgbaBytes>
{
public:
    SxColorImageCache();
    ~SxColorImageCache() override;
};

class SxGrayImageCache : public SxNamedImageCache<SxImageAlphaByte>
{
public:
    SxGrayImageCache();
    ~SxGrayImageCache() override;
};

// The program-wide caches, created on the first call and kept until the
// program ends (borrowed).
SxColorImageCache* getProgramColorImageCache();
SxGrayImageCache* getProgramGrayImageCache();

// New images (the caller holds their one reference) made from a decoded picture (grey as the
// mean of red, green and blue); null for a null picture or when the image
// cannot be allocated.
SxRef<SxImageRgbaBytes> createColorImageFromPicture (const juce::Image& picture);
SxRef<SxImageAlphaByte> createGrayImageFromPicture (const juce::Image& picture);

//==============================================================================
// The in-memory entries of the keyed caches below: framework images by string
// key, in the order added. A timer (every 2 seconds while entries remain, when
// a message loop exists) releases an entry whose image nobody else holds and
// which has not been used for longer than the timeout; an entry whose image is
// still held elsewhere has its time of last use renewed.
class SxTimedImageEntries : private juce::Timer
{
public:
    explicit SxTimedImageEntries (int timeoutMs) : timeout (timeoutMs) {}
    ~SxTimedImageEntries() override { stopTimer(); }

    // The image added last under `key`, its time of last use renewed; the
    // null image when the key is empty or absent.
    juce::Image find (const juce::String& key);

    // Appends an entry (even when the key is present); a null image is not
    // added.
    void add (const juce::Image& image, const juce::String& key);

    void setTimeout (int milliseconds);

    // Removes the entries whose image nobody else holds.
    void releaseUnused();

    // Runs the timer's release rule once at the given time.
    void releaseExpired (juce::uint32 now);

    int size() const;

    // Taken by every call above; an owner holds it to make a lookup and what
    // follows it one step (it can be taken again by the same thread).
    juce::CriticalSection lock;

private:
    void timerCallback() override;

    struct Entry
    {
        juce::Image image;
        juce::String key;
        juce::uint32 lastUsed;
    };

    std::vector<Entry> entries;
    int timeout;
};

//==============================================================================
// Framework images by string key (the content picker keeps its item pictures
// here). Entries added under one key pile up; a lookup returns the one added
// last. An entry whose image nobody else holds and which has not been used for
// longer than the timeout is released by a timer; an entry whose image is
// still held elsewhere has its time of last use renewed.
class SxKeyedImageCache
{
public:
    SxKeyedImageCache();
    ~SxKeyedImageCache();

    // The program-wide instance.
    static SxKeyedImageCache& getInstance();

    // The null image for an empty key or a key not present.
    juce::Image getFromKey (const juce::String& key);

    // A null image is not added; otherwise a new entry is appended, even when
    // the key is already present.
    void addImageToCache (const juce::Image& image, const juce::String& key);

    void setCacheTimeout (int milliseconds);

    // Removes the entries whose image nobody else holds.
    void releaseUnusedImages();

    // Runs the timer's release rule once at the given time.
    void releaseExpired (juce::uint32 now);

    int getNumEntries() const;

private:
    SxTimedImageEntries entries { 5000 };
};

//==============================================================================
// A disk-backed variant of the keyed cache. Its files live in a folder of its
// own, "ImageCache" inside the program's folder in the user's application-data
// folder, one file per key named key + ".jpg" holding the raw "JRA" format.
// The folder is emptied when the cache is created and when it is destroyed;
// nothing outside it is ever deleted.
class SxImageCacheFile
{
public:
    explicit SxImageCacheFile (const juce::File& folder);
    ~SxImageCacheFile();

    // The folder under the user's application-data folder.
    static juce::File getDefaultFolder();

    juce::Image getFromKey (const juce::String& key);
    void addImageToCache (const juce::Image& image, const juce::String& key);
    void setCacheTimeout (int milliseconds);
    void releaseUnusedImages();

    const juce::File& getFolder() const { return folder; }

    // The file of a key; an invalid file for keys that would leave the folder.
    juce::File getFileForKey (const juce::String& key) const;

    // Raw "JRA" pictures: the signature, width, height (32-bit little-endian)
    // then premultiplied B, G, R, A rows. Reading checks every size.
    static bool writeRawImage (const juce::Image& image, juce::OutputStream& out);
    static juce::Image readRawImage (juce::InputStream& in);

private:
    void emptyFolder();

    juce::File folder;
    SxTimedImageEntries entries { 2000 };
};

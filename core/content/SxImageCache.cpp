/*
 * Keeps pictures in memory under text keys and lets go of idle ones, in one variant with a second
 * copy on disk. Both caches store their pictures in a SxTimedImageEntries list, whose image
 * reference counts show whether a picture is still held outside it. SxKeyedImageCache only
 * forwards to that list, so a released picture is gone from it. SxImageCacheFile asks the list
 * first, then its folder, and puts what it decodes back into the list; a released picture can thus
 * return until the folder is emptied.
 */
#include "core/content/SxImageCache.h"

#include "core/support/SxAppServices.h"
#include "core/files/SxImageFormats.h"
#include "core/support/SxFileReading.h"

//==============================================================================
juce::Image SxTimedImageEntries::find (const juce::String& key)
{
    if (key.isEmpty())
        return {};

    const juce::ScopedLock sl (lock);

    // Newest first, so a later addition hides older ones under the same key. Only the match is
    // renewed; the hidden entries age and expire.
    for (auto i = entries.size(); i-- > 0;)
    {
        if (entries[i].key == key)
        {
            entries[i].lastUsed = juce::Time::getApproximateMillisecondCounter();
            return entries[i].image;
        }
    }

    return {};
}

void SxTimedImageEntries::add (const juce::Image& image, const juce::String& key)
{
    if (! image.isValid())
        return;

    const juce::ScopedLock sl (lock);
    entries.push_back ({ image, key, juce::Time::getApproximateMillisecondCounter() });

    // Without a message manager no timer starts and entries stay until released by a direct call;
    // each later addition tries again.
    if (! isTimerRunning() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (2000);
}

void SxTimedImageEntries::setTimeout (int milliseconds)
{
    const juce::ScopedLock sl (lock);
    // A negative value would turn into a huge unsigned one in releaseExpired, and nothing would
    // expire.
    timeout = juce::jmax (0, milliseconds);
}

void SxTimedImageEntries::releaseUnused()
{
    const juce::ScopedLock sl (lock);
    // A count of 1 is the entry's own reference.
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [] (const Entry& e) { return e.image.getReferenceCount() <= 1; }),
                   entries.end());
}

void SxTimedImageEntries::releaseExpired (juce::uint32 now)
{
    const juce::ScopedLock sl (lock);

    // Backwards, so that erasing an entry does not shift those still to be visited.
    for (auto i = entries.size(); i-- > 0;)
    {
        auto& e = entries[i];

        // The unsigned difference survives the counter's wrap: last used at 4294967000 and now
        // 3000 gives 3296 ms, expired for a timeout of 2000 but not for 5000. A `now` earlier than
        // the last use would wrap to a huge age and drop the entry.
        if (e.image.getReferenceCount() > 1)
            e.lastUsed = now;
        else if (now - e.lastUsed > (juce::uint32) timeout)
            entries.erase (entries.begin() + (std::ptrdiff_t) i);
    }
}

int SxTimedImageEntries::size() const
{
    const juce::ScopedLock sl (lock);
    return (int) entries.size();
}

void SxTimedImageEntries::timerCallback()
{
    // Held from before the clock is read until the timer stops. Otherwise an addition in between
    // could see the timer still running, not start it, and be left without one.
    const juce::ScopedLock sl (lock);
    releaseExpired (juce::Time::getApproximateMillisecondCounter());

    if (entries.empty())
        stopTimer();
}

//==============================================================================
SxKeyedImageCache::SxKeyedImageCache() = default;
SxKeyedImageCache::~SxKeyedImageCache() = default;

SxKeyedImageCache& SxKeyedImageCache::getInstance()
{
    static SxKeyedImageCache cache;
    return cache;
}

juce::Image SxKeyedImageCache::getFromKey (const juce::String& key) { return entries.find (key); }
void SxKeyedImageCache::addImageToCache (const juce::Image& image, const juce::String& key) { entries.add (image, key); }
void SxKeyedImageCache::setCacheTimeout (int milliseconds) { entries.setTimeout (milliseconds); }
void SxKeyedImageCache::releaseUnusedImages() { entries.releaseUnused(); }
void SxKeyedImageCache::releaseExpired (juce::uint32 now) { entries.releaseExpired (now); }
int SxKeyedImageCache::getNumEntries() const { return entries.size(); }

//==============================================================================
SxImageCacheFile::SxImageCacheFile (const juce::File& f) : folder (f)
{
    // Files left by an earlier run must not answer for this cache's keys.
    emptyFolder();
}

SxImageCacheFile::~SxImageCacheFile()
{
    emptyFolder();
}

juce::File SxImageCacheFile::getDefaultFolder()
{
    return getSxProductDataFolder().getChildFile ("ImageCache");
}

void SxImageCacheFile::emptyFolder()
{
    // Only the picture files this cache writes, directly inside its own folder.
    if (! folder.isDirectory())
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.jpg", juce::File::findFiles))
    {
        const auto file = entry.getFile();

        if (file.getParentDirectory() == folder && ! file.isSymbolicLink())
            file.deleteFile();
    }
}

juce::File SxImageCacheFile::getFileForKey (const juce::String& key) const
{
    if (key.isEmpty() || key.containsAnyOf ("/\\") || key == "." || key == ".." || key.containsChar (0))
        return {};

    const auto file = folder.getChildFile (key + ".jpg");
    return file.getParentDirectory() == folder ? file : juce::File();
}

juce::Image SxImageCacheFile::getFromKey (const juce::String& key)
{
    if (key.isEmpty())
        return {};

    // Held across the file read, so a second thread asking for the same key waits and then finds
    // the entry instead of decoding again.
    const juce::ScopedLock sl (entries.lock);

    if (auto image = entries.find (key); image.isValid())
        return image;

    const auto file = getFileForKey (key);
    if (! file.existsAsFile())
        return {};

    SxRegularFileInputStream in (file, SxImageFormats::maxFileBytes);
    if (! in.openedOk())
        return {};

    auto image = readRawImage (in);
    // A failed decode gives a null image, which is not added, so the next request reads the file
    // again.
    entries.add (image, key);
    return image;
}

void SxImageCacheFile::addImageToCache (const juce::Image& image, const juce::String& key)
{
    if (! image.isValid())
        return;

    // A key that has no valid file is not kept in memory either.
    const auto file = getFileForKey (key);
    if (file == juce::File())
        return;

    const juce::ScopedLock sl (entries.lock);

    if (! folder.isDirectory())
        folder.createDirectory();

    // The output stream appends to an existing file, so the old picture would stay in front of the
    // new one.
    file.deleteFile();

    {
        juce::FileOutputStream out (file, 16384);
        if (out.openedOk())
        {
            if (! writeRawImage (image, out))
            {
                out.flush();
                file.deleteFile();
            }
        }
    }

    // Added even when the file could not be written; the picture then lasts only as long as its
    // entry.
    entries.add (image, key);
}

void SxImageCacheFile::setCacheTimeout (int milliseconds) { entries.setTimeout (milliseconds); }
void SxImageCacheFile::releaseUnusedImages() { entries.releaseUnused(); }

bool SxImageCacheFile::writeRawImage (const juce::Image& image, juce::OutputStream& out)
{
    if (! image.isValid())
        return false;

    juce::RAWJuceImageFormat format;
    return format.writeImageToStream (image, out);
}

juce::Image SxImageCacheFile::readRawImage (juce::InputStream& in)
{
    juce::RAWJuceImageFormat format;
    const auto start = in.getPosition();

    // Testing the format reads from the stream, so it goes back to where the picture starts, which
    // need not be position 0, before decoding.
    if (! format.canUnderstand (in) || ! in.setPosition (start))
        return {};

    return format.decodeImage (in);
}

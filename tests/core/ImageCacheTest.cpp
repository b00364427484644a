/*
 * Exercises three picture caches: a named one that shares reference-counted pictures, a keyed one
 * of juce images that lets stale entries go, and a keyed one that also keeps each picture as a
 * file in a folder. Several of the named tests follow ownership through a global count of live
 * masks, compared with its value before the test's own masks were made. The expiry test hands the
 * cache a later time as an argument instead of waiting. The file tests work in temporary folders
 * and drop the memory copies when a lookup has to be answered from disk.
 */
#include "core/images/SxImageAlphaByte.h"
#include "core/content/SxImageCache.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Shared by the tests and never reset, so each test compares it with a value it read itself and
// not with zero.
std::atomic<int> masksAlive { 0 };

// A mask that counts how many of its kind are alive.
struct CountedMask : SxImageAlphaByte
{
    CountedMask() : SxImageAlphaByte (2, 2) { ++masksAlive; }
    // Being an override, this destructor also runs when the last SxRef to the base type lets go,
    // which keeps the count right.
    ~CountedMask() override { --masksAlive; }
};

juce::Image solidImage (juce::Colour colour, int w = 4, int h = 3)
{
    // The software type is named because juce would otherwise pick the platform's native image
    // type.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST (ImageCacheNamed, FindReturnsTheSameObjectEveryTime)
{
    SxGrayImageCache cache;
    // adopt takes over the reference a new object starts with. The raw pointer owns nothing and
    // only serves to compare addresses after the cache has taken the mask.
    auto* mask = new CountedMask();
    EXPECT_TRUE (cache.add (SxRef<SxImageAlphaByte>::adopt (mask), "canvas_t"));
    EXPECT_EQ (cache.find ("canvas_t"), mask);
    EXPECT_EQ (cache.find ("canvas_t"), mask);
    // Names are matched by case, and a name that was never added gives null instead of an empty
    // picture.
    EXPECT_EQ (cache.find ("Canvas_t"), nullptr);
    EXPECT_EQ (cache.find (""), nullptr);
    EXPECT_EQ (cache.getNumImages(), 1);
}

TEST (ImageCacheNamed, SecondImageUnderTakenNameIsNotTaken)
{
    const int before = masksAlive;
    {
        SxGrayImageCache cache;
        auto* first = new CountedMask();
        // Kept in a variable of its own so that its count can be read after the refused add; a
        // reference kept by the cache would show as 2.
        SxRef<SxImageAlphaByte> second = SxRef<SxImageAlphaByte>::adopt (new CountedMask());

        EXPECT_TRUE (cache.add (SxRef<SxImageAlphaByte>::adopt (first), "a"));
        EXPECT_FALSE (cache.add (second, "a"));
        EXPECT_EQ (second->getReferenceCount(), 1); // not taken: still only ours
        EXPECT_EQ (cache.find ("a"), first);
        EXPECT_EQ (cache.getNumImages(), 1);
        // A null picture is refused as well and leaves no entry behind under its name.
        EXPECT_FALSE (cache.add (nullptr, "b"));
        EXPECT_EQ (cache.find ("b"), nullptr);
    }
    // The cache gave back what it held, and only that.
    EXPECT_EQ (masksAlive.load(), before);
}

TEST (ImageCacheNamed, ClearDeletesEverything)
{
    const int before = masksAlive;
    SxGrayImageCache cache;
    cache.add (SxRef<SxImageAlphaByte>::adopt (new CountedMask()), "a");
    cache.add (SxRef<SxImageAlphaByte>::adopt (new CountedMask()), "b");
    // The temporary references ended with the add calls, so the cache alone keeps these two masks
    // alive and clear() must delete both.
    EXPECT_EQ (masksAlive.load(), before + 2);
    cache.clear();
    EXPECT_EQ (masksAlive.load(), before);
    EXPECT_EQ (cache.find ("a"), nullptr);
}

TEST (ImageCacheNamed, AnEntryACallerHoldsOutlivesItsEviction)
{
    const int before = masksAlive;
    SxRef<SxImageAlphaByte> held;
    {
        SxGrayImageCache cache;
        cache.add (SxRef<SxImageAlphaByte>::adopt (new CountedMask()), "paper");
        // Assigning the result takes a second reference, and that one carries the mask through the
        // clear() below.
        held = cache.find ("paper");
        EXPECT_EQ (held->getReferenceCount(), 2); // the cache's and ours

        cache.clear(); // evicted while in use
        EXPECT_EQ (cache.find ("paper"), nullptr);
        EXPECT_EQ (masksAlive.load(), before + 1);
        EXPECT_EQ (held->getReferenceCount(), 1);

        // Made again under the same name: a new picture, ours untouched.
        auto again = cache.findOrCreate ("paper", [] { return SxRef<SxImageAlphaByte>::adopt (new CountedMask()); });
        EXPECT_NE (again, held);
        // Two masks live here: the evicted one, kept by held, and the new one, kept by the cache
        // and again. Both owners of the new one end with this block, which leaves before + 1.
        EXPECT_EQ (masksAlive.load(), before + 2);
    } // the cache goes, with everything only it held
    EXPECT_EQ (masksAlive.load(), before + 1);
    held->data[0] = 7; // still a whole picture (ASan would object otherwise)
    held.reset();
    EXPECT_EQ (masksAlive.load(), before);
}

TEST (ImageCacheNamed, CountsComeBackAfterRoundTrips)
{
    SxGrayImageCache cache;
    auto mask = SxRef<SxImageAlphaByte>::adopt (new CountedMask());
    ASSERT_TRUE (cache.add (mask, "m"));
    EXPECT_EQ (mask->getReferenceCount(), 2);

    for (int i = 0; i < 10; ++i)
    {
        auto found = cache.find ("m");
        // This creator would give a null reference, so made can only equal mask if the stored
        // entry was returned.
        auto made = cache.findOrCreate ("m", [] { return SxRef<SxImageAlphaByte>(); });
        auto copy = found;
        EXPECT_EQ (made, mask);
        // Five owners: the cache, mask, found, made and copy. The last three end with each pass,
        // so the count is back at 2 after the loop.
        EXPECT_EQ (mask->getReferenceCount(), 5);
    }
    EXPECT_EQ (mask->getReferenceCount(), 2);

    // A name already present never calls the creator.
    const int before = masksAlive;
    auto raced = cache.findOrCreate ("m", [] { return SxRef<SxImageAlphaByte>::adopt (new CountedMask()); });
    EXPECT_EQ (raced, mask);
    EXPECT_EQ (masksAlive.load(), before);
    // raced has to let go first, or it would still count beside mask after the clear and the last
    // check would see 2.
    raced.reset();
    cache.clear();
    EXPECT_EQ (mask->getReferenceCount(), 1);
}

TEST (ImageCacheNamed, StartsWithAutoClearOffAndTenSeconds)
{
    SxColorImageCache cache;
    EXPECT_FALSE (cache.isAutoClearOn());
    EXPECT_EQ (cache.getTimeout(), 10000);
    // The program-wide getters must hand out the same cache on every call, or pictures added
    // through one call would be missing from the next.
    EXPECT_EQ (getProgramColorImageCache(), getProgramColorImageCache());
    EXPECT_EQ (getProgramGrayImageCache(), getProgramGrayImageCache());
}

TEST (ImageCacheNamed, ThreadsAddingOneNameShareOneImage)
{
    SxGrayImageCache cache;
    std::atomic<int> taken { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&cache, &taken]
        {
            for (int i = 0; i < 200; ++i)
            {
                // i % 20 gives the names m0 to m19, so each thread comes past every name ten times
                // and the four compete for the same twenty.
                const juce::String name ("m" + juce::String (i % 20));
                if (cache.find (name) == nullptr)
                {
                    // Another thread can add the name between the find and this call. The add
                    // itself therefore decides, and only the one that got its picture in counts,
                    // which makes 20 successes in all and not up to 80.
                    if (cache.add (sxMakeRef<SxImageAlphaByte> (1, 1), name))
                        ++taken;
                }
            }
        });

    // The threads use cache and taken by reference, so they must be finished before the results
    // are read and the locals go.
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (taken.load(), 20);
    EXPECT_EQ (cache.getNumImages(), 20);
}

//==============================================================================
TEST (ImageCacheKeyed, EmptyKeyAndUnknownKeyGiveNullImage)
{
    SxKeyedImageCache cache;
    cache.addImageToCache (solidImage (juce::Colours::red), "x");
    EXPECT_FALSE (cache.getFromKey ("").isValid());
    EXPECT_FALSE (cache.getFromKey ("y").isValid());
    EXPECT_FALSE (cache.getFromKey ("X").isValid());
    EXPECT_TRUE (cache.getFromKey ("x").isValid());
}

TEST (ImageCacheKeyed, LastImageAddedUnderAKeyWins)
{
    SxKeyedImageCache cache;
    const auto first = solidImage (juce::Colours::red);
    const auto second = solidImage (juce::Colours::blue);
    cache.addImageToCache (first, "k");
    cache.addImageToCache (second, "k");
    // The earlier picture is not replaced: both entries stay, and the lookup prefers the newer
    // one.
    EXPECT_EQ (cache.getNumEntries(), 2);
    // juce images compare equal when they share the same pixel data, so this asks for the very
    // picture that was added, not for one of the same colour.
    EXPECT_EQ (cache.getFromKey ("k"), second);
}

TEST (ImageCacheKeyed, NullImageIsNotAdded)
{
    SxKeyedImageCache cache;
    cache.addImageToCache (juce::Image(), "k");
    EXPECT_EQ (cache.getNumEntries(), 0);
}

TEST (ImageCacheKeyed, ReleaseDropsOnlyStaleUnheldImages)
{
    SxKeyedImageCache cache;
    cache.setCacheTimeout (1000);
    auto held = solidImage (juce::Colours::green);
    cache.addImageToCache (held, "held");
    // The temporary image ends with this call and leaves the cache as the only holder, while the
    // local variable still shares the pixels of the other entry.
    cache.addImageToCache (solidImage (juce::Colours::red), "free");

    const auto now = juce::Time::getApproximateMillisecondCounter();
    cache.releaseExpired (now + 10);   // too early: both stay
    EXPECT_EQ (cache.getNumEntries(), 2);

    // 5000 ms is past the timeout of 1000 for both entries, so only the outside reference makes
    // the difference between them.
    cache.releaseExpired (now + 5000); // the unheld one goes, the held one is renewed
    EXPECT_EQ (cache.getNumEntries(), 1);
    EXPECT_TRUE (cache.getFromKey ("held").isValid());
    EXPECT_FALSE (cache.getFromKey ("free").isValid());

    cache.releaseUnusedImages();       // still held
    EXPECT_EQ (cache.getNumEntries(), 1);
}

//==============================================================================
TEST (ImageCacheFile, WritesRawFileNamedAfterTheKey)
{
    lumetra::test::TemporaryFolder temp;
    const auto folder = temp.getChildFile ("ImageCache");
    SxImageCacheFile cache (folder);

    // Unequal sides show up a swapped width and height, and the half-transparent colour shows
    // whether alpha survives the file.
    cache.addImageToCache (solidImage (juce::Colour (0x80ff0000), 5, 4), "abc");
    const auto file = folder.getChildFile ("abc.jpg");
    ASSERT_TRUE (file.existsAsFile());

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // The size is checked first because the next line reads three bytes from the block.
    ASSERT_GE (bytes.getSize(), (size_t) 3);
    EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()), 3), "JRA");

    // After the memory copy is gone the file serves the key.
    cache.releaseUnusedImages();
    const auto back = cache.getFromKey ("abc");
    ASSERT_TRUE (back.isValid());
    EXPECT_EQ (back.getWidth(), 5);
    EXPECT_EQ (back.getHeight(), 4);
    // A real JPEG could not carry this alpha; the raw content under the .jpg name does.
    EXPECT_EQ (back.getPixelAt (2, 2).getAlpha(), 0x80);
}

TEST (ImageCacheFile, KeysThatWouldLeaveTheFolderAreRefused)
{
    lumetra::test::TemporaryFolder temp;
    const auto folder = temp.getChildFile ("ImageCache");
    SxImageCacheFile cache (folder);

    for (auto key : { "../escape", "a/b", "..", ".", "" })
    {
        SCOPED_TRACE (key);
        cache.addImageToCache (solidImage (juce::Colours::red), key);
        // A refused key maps to the default juce::File, which stands for no file at all.
        EXPECT_EQ (cache.getFileForKey (key), juce::File());
    }

    // From inside ImageCache, the key ../escape would have put its file here, one level up.
    EXPECT_FALSE (temp.getChildFile ("escape.jpg").exists());
}

TEST (ImageCacheFile, EmptiesOnlyItsOwnPictureFiles)
{
    lumetra::test::TemporaryFolder temp;
    const auto folder = temp.getChildFile ("ImageCache");
    // The folder is filled before the cache exists, because constructing the cache is what clears
    // out left-over pictures.
    folder.createDirectory();
    folder.getChildFile ("old.jpg").replaceWithText ("JRA");
    folder.getChildFile ("notes.txt").replaceWithText ("keep");
    folder.getChildFile ("sub").createDirectory();
    folder.getChildFile ("sub").getChildFile ("inner.jpg").replaceWithText ("keep");
    temp.getChildFile ("outside.jpg").replaceWithText ("keep");

    {
        SxImageCacheFile cache (folder);
        EXPECT_FALSE (folder.getChildFile ("old.jpg").exists());
        cache.addImageToCache (solidImage (juce::Colours::red), "new");
        EXPECT_TRUE (folder.getChildFile ("new.jpg").exists());
    }

    // The end of the block destroyed the cache, which removes its pictures again. Other file
    // types, subfolders and the parent folder have to stay as they were.
    EXPECT_FALSE (folder.getChildFile ("new.jpg").exists());
    EXPECT_TRUE (folder.getChildFile ("notes.txt").exists());
    EXPECT_TRUE (folder.getChildFile ("sub").getChildFile ("inner.jpg").exists());
    EXPECT_TRUE (temp.getChildFile ("outside.jpg").exists());
}

TEST (ImageCacheFile, DamagedFileGivesNullImage)
{
    lumetra::test::TemporaryFolder temp;
    const auto folder = temp.getChildFile ("ImageCache");
    SxImageCacheFile cache (folder);
    folder.createDirectory();

    struct Case { const char* name; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        { "empty", {} },
        { "magic only", { 'J', 'R', 'A' } },
        { "huge size, no rows", { 'J', 'R', 'A', 0xff, 0xff, 0, 0, 0xff, 0xff, 0, 0, 1, 0, 0, 0 } },
        { "negative width", { 'J', 'R', 'A', 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 1, 0, 0, 0 } },
        { "not raw", { 0x89, 'P', 'N', 'G', 0, 0, 0, 0 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.getChildFile ("bad.jpg").replaceWithData (c.bytes.data(), c.bytes.size());
        // Every case reuses the key, so memory copies are dropped first and the lookup has to read
        // the file just written.
        cache.releaseUnusedImages();
        EXPECT_FALSE (cache.getFromKey ("bad").isValid());
    }
}

/*
 * Checks a reference-counted image of straight-alpha pixels that either owns its memory or borrows
 * the caller's. Pixels come in through the constructors, go out to JUCE images as a premultiplied
 * copy or in place, and can be parked in a swap file and read back. Two pieces of process-wide
 * state link the tests: the counter that supplies swap names, and the installed services object,
 * whose product name also names the swap folder. A test that installs services must therefore put
 * the default back before its object is destroyed.
 */
#include "core/support/SxAppServices.h"
#include "core/images/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace
{
// An image that reports its own deletion, to watch the reference count.
struct WatchedImage : SxImageRgbaBytes
{
    explicit WatchedImage (bool& deletedFlag) : SxImageRgbaBytes (2, 2), deleted (deletedFlag) {}
    // The base destructor is virtual, so a delete made inside the base class still reaches this
    // body. The flag lives outside the image and stays readable afterwards.
    ~WatchedImage() override { deleted = true; }
    bool& deleted;
};

// A framework ARGB image of one pixel holding the given premultiplied bytes.
juce::Image argbPixel (uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    juce::Image image (juce::Image::ARGB, 1, 1, true);
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    // setARGB stores the four values as given, without scaling, so a case can hold a colour above
    // its alpha, such as 200 at alpha 128.
    reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (0, 0))->setARGB (a, r, g, b);
    return image;
}

// The raw bytes B, G, R, A of pixel (x, y) of a framework ARGB image.
std::array<uint8_t, 4> rawBytes (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    const uint8_t* p = bitmap.getPixelPointer (x, y);
    return { p[0], p[1], p[2], p[3] };
}

class TestServices : public SxAppServices
{
public:
    // Only the product name is replaced; the display name is left to the base class, which the
    // last test expects to follow it.
    juce::String getProductName() const override { return "TestProduct"; }
};
} // namespace

TEST (ImageRgbaBytes, ReferenceCountDeletesOnLastRelease)
{
    bool deleted = false;
    // This has to be a heap object, because the last release deletes it. The test makes no delete
    // of its own.
    auto* image = new WatchedImage (deleted);
    EXPECT_EQ (image->getReferenceCount(), 1);

    image->incReferenceCount();
    EXPECT_EQ (image->getReferenceCount(), 2);

    image->decReferenceCount();
    EXPECT_FALSE (deleted);
    EXPECT_EQ (image->getReferenceCount(), 1);

    // The pointer dangles after this release, so only the flag on the stack may be read.
    image->decReferenceCount();
    EXPECT_TRUE (deleted);
}

TEST (ImageRgbaBytes, CopiesStartWithTheirOwnReference)
{
    SxImageRgbaBytes source (3, 2);
    // The count goes from 1 to 3 and is not lowered again: this object is on the stack, and a
    // release down to zero would delete it.
    source.incReferenceCount();
    source.incReferenceCount();

    SxImageRgbaBytes copy (source);
    SxImageRgbaBytes fromPointer (&source);
    // The count belongs to the object, not to its pixels. A copy that took over the 3 would start
    // with references nobody holds.
    EXPECT_EQ (copy.getReferenceCount(), 1);
    EXPECT_EQ (fromPointer.getReferenceCount(), 1);
    EXPECT_EQ (source.getReferenceCount(), 3);
}

TEST (ImageRgbaBytes, SwapNamesCountUpAndCopiesTakeANewName)
{
    // Images made by earlier tests have already moved the counter, so names are compared with its
    // present value. If it reads 7, the three images are named 7, 8 and 9 and the counter ends at
    // 10.
    const int next = SxImageRgbaBytes::imageCounter.load();
    SxImageRgbaBytes first (1, 1);
    SxImageRgbaBytes copy (first);
    SxImageRgbaBytes empty;

    EXPECT_EQ (first.swapName, juce::String (next));
    EXPECT_EQ (copy.swapName, juce::String (next + 1));
    EXPECT_EQ (empty.swapName, juce::String (next + 2));
    EXPECT_EQ (SxImageRgbaBytes::imageCounter.load(), next + 3);
}

TEST (ImageRgbaBytes, Constructors)
{
    SxImageRgbaBytes none;
    EXPECT_EQ (none.width, 0);
    EXPECT_EQ (none.height, 0);
    EXPECT_TRUE (none.isNull());
    EXPECT_FALSE (none.ownsData);
    EXPECT_FALSE (none.swappedToDisk);

    SxImageRgbaBytes sized (3, 2);
    EXPECT_EQ (sized.width, 3);
    EXPECT_EQ (sized.height, 2);
    EXPECT_TRUE (sized.ownsData);
    ASSERT_FALSE (sized.isNull());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (sized.data[i], SxPixel()) << i;

    sized.data[4] = SxPixel (255, 1, 2, 3);
    SxImageRgbaBytes copy (sized);
    EXPECT_TRUE (copy.ownsData);
    EXPECT_NE (copy.data, sized.data);
    EXPECT_EQ (copy.data[4], SxPixel (255, 1, 2, 3));
    // Changing the source after the copy would show up in the copy if both used the same memory.
    sized.data[4] = SxPixel();
    EXPECT_EQ (copy.data[4], SxPixel (255, 1, 2, 3)) << "the copy has its own pixels";

    SxImageRgbaBytes fromPointer (&copy);
    EXPECT_EQ (fromPointer.width, 3);
    EXPECT_EQ (fromPointer.data[4], SxPixel (255, 1, 2, 3));

    SxImageRgbaBytes fromNull (static_cast<const SxImageRgbaBytes*> (nullptr));
    EXPECT_TRUE (fromNull.isNull());
    EXPECT_EQ (fromNull.width, 0);
}

TEST (ImageRgbaBytes, UnallocatableSizesGiveAnEmptyImage)
{
    // -3 x -3 has the positive product 9, so each side must be checked, not just the product.
    // 100000 x 100000 is 10^10 pixels, beyond an int. INT_MAX x 1 fits an int as a pixel count,
    // but needs about 8 GB at four bytes a pixel.
    const struct { int w, h; } cases[] = {
        { -1, 5 }, { 5, -1 }, { -3, -3 }, { 0, 0 }, { 0, 7 }, { 100000, 100000 }, { INT_MAX, INT_MAX }, { INT_MAX, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        SxImageRgbaBytes image (c.w, c.h);
        EXPECT_TRUE (image.isNull());
        // The requested size is not kept, so a loop bounded by width and height does not run over
        // null data.
        EXPECT_EQ (image.width, 0);
        EXPECT_EQ (image.height, 0);
        EXPECT_EQ (image.getPixelCount(), 0);

        SxPixel buffer[4] {};
        // A borrowed buffer gets the same size checks; otherwise INT_MAX x 1 would be recorded
        // over just four pixels.
        SxImageRgbaBytes over (c.w, c.h, buffer);
        EXPECT_TRUE (over.isNull());

        juce::Image framework;
        image.toJuceImage (framework);
        EXPECT_FALSE (framework.isValid());

        SxImageRgbaBytes copy (image);
        EXPECT_TRUE (copy.isNull());
    }
}

TEST (ImageRgbaBytes, ExternalBufferIsUsedInPlaceAndNeverFreed)
{
    std::vector<SxPixel> buffer (6, SxPixel (9, 8, 7, 6));
    {
        // The inner scope destroys the image while the buffer is still alive, so the checks after
        // it show that the destructor left the memory alone.
        SxImageRgbaBytes image (3, 2, buffer.data());
        EXPECT_FALSE (image.ownsData);
        EXPECT_EQ (image.data, buffer.data());
        image.data[5] = SxPixel (1, 2, 3, 4);
        EXPECT_EQ (buffer[5], SxPixel (1, 2, 3, 4));

        SxImageRgbaBytes copy (image);
        // Copying a borrowing image gives an owning one, so the copy does not depend on the
        // lifetime of the caller's buffer.
        EXPECT_TRUE (copy.ownsData);
        EXPECT_NE (copy.data, buffer.data());
    }
    EXPECT_EQ (buffer[0], SxPixel (9, 8, 7, 6));
    EXPECT_EQ (buffer[5], SxPixel (1, 2, 3, 4));
}

TEST (ImageRgbaBytes, FromFrameworkArgbUnpremultiplies)
{
    // Each colour becomes colour * 255 / alpha with the fraction dropped: 64 at alpha 128 is 127.5
    // and gives 127. Alpha 0 has to be handled apart, as there is nothing to divide by.
    const struct { uint8_t a, r, g, b; SxPixel expected; } cases[] = {
        { 0, 200, 200, 200, SxPixel (0, 0, 0, 0) },            // no alpha: all zero whatever the colour
        { 255, 10, 20, 30, SxPixel (255, 10, 20, 30) },        // opaque: copied
        { 128, 200, 100, 1, SxPixel (128, 255, 199, 1) },      // 200 clamps to 255; 100 * 255 / 128 = 199
        { 128, 64, 128, 0, SxPixel (128, 127, 255, 0) },
        { 1, 1, 0, 1, SxPixel (1, 255, 0, 255) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.a);
        // The framework image is a temporary that ends with this statement, so the pixels must be
        // copied out of it.
        SxImageRgbaBytes image (argbPixel (c.a, c.r, c.g, c.b));
        ASSERT_EQ (image.width, 1);
        ASSERT_EQ (image.height, 1);
        EXPECT_TRUE (image.ownsData);
        EXPECT_EQ (image.data[0], c.expected);
    }
}

TEST (ImageRgbaBytes, FromFrameworkRgbAndSingleChannelAreOpaque)
{
    juce::Image rgb (juce::Image::RGB, 2, 1, true);
    rgb.setPixelAt (1, 0, juce::Colour (10, 20, 30));
    SxImageRgbaBytes fromRgb (rgb);
    // RGB has no alpha to read, so 255 is supplied. The untouched pixel was cleared to zero and
    // becomes opaque black, not transparent.
    EXPECT_EQ (fromRgb.data[0], SxPixel (255, 0, 0, 0));
    EXPECT_EQ (fromRgb.data[1], SxPixel (255, 10, 20, 30));

    juce::Image grey (juce::Image::SingleChannel, 2, 1, true);
    {
        juce::Image::BitmapData bitmap (grey, juce::Image::BitmapData::writeOnly);
        *bitmap.getPixelPointer (1, 0) = 77;
    }
    SxImageRgbaBytes fromGrey (grey);
    EXPECT_EQ (fromGrey.data[0], SxPixel (255, 0, 0, 0));
    // The single channel is taken as a grey level and repeated in red, green and blue; it is not
    // used as alpha.
    EXPECT_EQ (fromGrey.data[1], SxPixel (255, 77, 77, 77));

    // The extra parentheses are needed: without them this line would declare a function.
    SxImageRgbaBytes fromNull ((juce::Image()));
    EXPECT_TRUE (fromNull.isNull());
}

TEST (ImageRgbaBytes, ToFrameworkPremultipliesIntoACopy)
{
    SxImageRgbaBytes image (4, 1);
    image.data[0] = SxPixel (255, 255, 255, 255);
    image.data[1] = SxPixel (128, 200, 10, 1);
    image.data[2] = SxPixel (0, 90, 90, 90);
    image.data[3] = SxPixel (255, 1, 2, 3);

    juce::Image framework;
    image.toJuceImage (framework);
    ASSERT_TRUE (framework.isValid());
    EXPECT_EQ (framework.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (framework.getWidth(), 4);
    EXPECT_EQ (framework.getHeight(), 1);

    // Memory order B, G, R, A.
    EXPECT_EQ (rawBytes (framework, 0, 0), (std::array<uint8_t, 4> { 255, 255, 255, 255 }));
    // At alpha 128, 200 becomes 100 and 10 becomes 5. The 1 scales to just over a half and is
    // stored as 0, so the result is not rounded to nearest.
    EXPECT_EQ (rawBytes (framework, 1, 0), (std::array<uint8_t, 4> { 0, 5, 100, 128 }));
    EXPECT_EQ (rawBytes (framework, 2, 0), (std::array<uint8_t, 4> { 0, 0, 0, 0 }));
    EXPECT_EQ (rawBytes (framework, 3, 0), (std::array<uint8_t, 4> { 3, 2, 1, 255 }));
    EXPECT_EQ (framework.getPixelAt (3, 0), juce::Colour (1, 2, 3));

    // Drawing lands in the copy, not in the image.
    {
        juce::Graphics g (framework);
        g.fillAll (juce::Colours::black);
    }
    EXPECT_EQ (rawBytes (framework, 0, 0), (std::array<uint8_t, 4> { 0, 0, 0, 255 }));
    EXPECT_EQ (image.data[0], SxPixel (255, 255, 255, 255));

    // A clone converts the source again: what was drawn is not carried over.
    auto clone = framework.createCopy();
    // White is back because the clone reads image.data, so the source must still hold its pixels
    // when a clone is made.
    EXPECT_EQ (rawBytes (clone, 0, 0), (std::array<uint8_t, 4> { 255, 255, 255, 255 }));
    EXPECT_EQ (rawBytes (clone, 1, 0), (std::array<uint8_t, 4> { 0, 5, 100, 128 }));
}

TEST (ImageRgbaBytes, StraightAlphaRoundTripThroughTheFramework)
{
    SxImageRgbaBytes image (3, 1);
    image.data[0] = SxPixel (0, 50, 60, 70);
    image.data[1] = SxPixel (128, 200, 100, 50);
    image.data[2] = SxPixel (255, 12, 34, 56);

    juce::Image framework;
    image.toJuceImage (framework);
    SxImageRgbaBytes back (framework);

    EXPECT_EQ (back.data[0], SxPixel (0, 0, 0, 0)) << "a transparent pixel loses its colour";
    EXPECT_EQ (back.data[2], SxPixel (255, 12, 34, 56)) << "opaque pixels survive exactly";

    // Half alpha: premultiplied 100, 50, 25 come back within one step.
    EXPECT_EQ (back.data[1].a, 128);
    // 200 is stored as 100 and returns as 100 * 255 / 128 = 199; likewise 100 returns as 99 and 50
    // as 49. The loss comes from the dropped fractions.
    EXPECT_NEAR (back.data[1].r, 200, 2);
    EXPECT_NEAR (back.data[1].g, 100, 2);
    EXPECT_NEAR (back.data[1].b, 50, 2);
}

TEST (ImageRgbaBytes, ToFrameworkInPlaceSharesTheBuffer)
{
    SxImageRgbaBytes image (2, 1);
    image.data[0] = SxPixel (255, 10, 20, 30);
    image.data[1] = SxPixel (128, 200, 10, 1);

    juce::Image framework;
    // This rewrites the image's own pixels as premultiplied B, G, R, A. Code that still read
    // image.data as straight alpha would find 100 where 200 was stored.
    image.toJuceImageInPlace (framework);
    ASSERT_TRUE (framework.isValid());

    const auto* bytes = reinterpret_cast<const uint8_t*> (image.data);
    EXPECT_EQ (std::vector<uint8_t> (bytes, bytes + 8), (std::vector<uint8_t> { 30, 20, 10, 255, 0, 5, 100, 128 }));
    EXPECT_EQ (framework.getPixelAt (0, 0), juce::Colour (10, 20, 30));

    {
        juce::Graphics g (framework);
        g.setColour (juce::Colours::white);
        g.fillRect (0, 0, 1, 1);
    }
    // Read through the image's pointer, not the framework's, which proves that the drawing reached
    // the shared memory.
    EXPECT_EQ (std::vector<uint8_t> (bytes, bytes + 4), (std::vector<uint8_t> { 255, 255, 255, 255 }));

    // A clone of the view shares the same buffer.
    auto clone = framework.createCopy();
    EXPECT_EQ (clone.getPixelAt (0, 0), juce::Colour (255, 255, 255));
}

TEST (ImageRgbaBytes, SwapToDiskAndBack)
{
    SxImageRgbaBytes image (3, 2);
    // No value occurs twice across pixels and channels, so a mix-up of either would show. Pixel 5
    // holds 5, 15, 25, 35.
    for (int i = 0; i < 6; ++i)
        image.data[i] = SxPixel ((uint8_t) i, (uint8_t) (i + 10), (uint8_t) (i + 20), (uint8_t) (i + 30));

    const auto file = image.getSwapFile();
    EXPECT_EQ (file.getFileName(), image.swapName + ".tmp");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Lumetra");

    // The first argument forces a write even if the image is already swapped; the second frees the
    // pixels afterwards, leaving the file as their only copy.
    ASSERT_TRUE (image.swapToDisk (false, true));
    EXPECT_TRUE (image.swappedToDisk);
    EXPECT_TRUE (image.isNull());
    ASSERT_TRUE (file.existsAsFile());

    juce::MemoryBlock stored;
    ASSERT_TRUE (file.loadFileAsData (stored));
    ASSERT_EQ (stored.getSize(), 4u + 24u);
    const auto* b = static_cast<const uint8_t*> (stored.getData());
    // Width 3 and height 2 take two bytes each, low byte first, followed by the pixels as alpha,
    // red, green, blue. Six pixels of four bytes make up the other 24 bytes.
    EXPECT_EQ (std::vector<uint8_t> (b, b + 8), (std::vector<uint8_t> { 3, 0, 2, 0, 0, 10, 20, 30 }));

    // Already swapped and not forced: nothing written.
    EXPECT_FALSE (image.swapToDisk (false, false));

    // Passing true also removes the file once the pixels are back in memory.
    ASSERT_TRUE (image.restoreFromSwap (true));
    EXPECT_FALSE (image.swappedToDisk);
    EXPECT_FALSE (file.exists());
    ASSERT_FALSE (image.isNull());
    EXPECT_EQ (image.width, 3);
    EXPECT_EQ (image.height, 2);
    EXPECT_EQ (image.data[5], SxPixel (5, 15, 25, 35));

    EXPECT_FALSE (image.restoreFromSwap (true)) << "an image with pixels is not restored";
}

TEST (ImageRgbaBytes, SwapRefusals)
{
    SxPixel buffer[4] {};
    SxImageRgbaBytes external (2, 2, buffer);
    // Borrowed pixels are refused even when forced, and the image keeps pointing at the caller's
    // buffer.
    EXPECT_FALSE (external.swapToDisk (true, true));
    EXPECT_EQ (external.data, buffer);

    SxImageRgbaBytes none;
    EXPECT_FALSE (none.swapToDisk (true, false));

    // A swap file that has gone missing restores nothing.
    SxImageRgbaBytes image (2, 2);
    ASSERT_TRUE (image.swapToDisk (false, true));
    image.getSwapFile().deleteFile();
    // A failed restore leaves the image empty, so callers must check the result before touching
    // the pixels.
    EXPECT_FALSE (image.restoreFromSwap (false));
    EXPECT_TRUE (image.isNull());

    // An empty one likewise.
    image.getSwapFile().replaceWithData ("", 0);
    EXPECT_FALSE (image.restoreFromSwap (false));
}

TEST (ImageRgbaBytes, DestructorDeletesTheSwapFile)
{
    // Declared outside the block so that the path can still be checked after the image is gone.
    juce::File file;
    {
        SxImageRgbaBytes image (2, 2);
        ASSERT_TRUE (image.swapToDisk (false, false));
        file = image.getSwapFile();
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_FALSE (image.isNull()) << "not freed unless asked";
    }
    EXPECT_FALSE (file.exists());
}

TEST (AppServices, HeadlessDefaultAndInstalledServices)
{
    // This holds only while no services are installed, so it relies on other tests leaving the
    // default in place.
    EXPECT_EQ (getSxAppServices().getProductName(), "Lumetra");
    EXPECT_EQ (getSxAppServices().getDisplayName(), "Lumetra");

    TestServices services;
    setSxAppServices (&services);
    EXPECT_EQ (getSxAppServices().getDisplayName(), "TestProduct");
    SxImageRgbaBytes image (1, 1);
    EXPECT_EQ (image.getSwapFile().getParentDirectory().getFileName(), "TestProduct");

    // Null brings the default back. It must happen before services leaves scope, or the installed
    // pointer would dangle; the checks above are EXPECT, so a failure there still reaches this
    // line.
    setSxAppServices (nullptr);
    EXPECT_EQ (getSxAppServices().getProductName(), "Lumetra");
    EXPECT_EQ (getSxProductDataFolder().getFileName(), "Lumetra");
}

#include "filters/paint/SxPaintMedia.h"

#include "core/content/SxResourcePack.h"
#include "rendering/SxRandom.h"
#include "resources/pack/PackWriter.h"
#include "tests/filters/FilterTestPictures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumetra::filtertest;

namespace
{
// A grey texture as a PNG pack item.
juce::MemoryBlock pngOf (const SxImageAlphaByte& mask)
{
    juce::Image image (juce::Image::RGB, mask.width, mask.height, false, juce::SoftwareImageType());
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const uint8_t v = mask.data[y * mask.width + x];
            image.setPixelAt (x, y, juce::Colour (v, v, v));
        }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// Texture n of a set: a soft bump in a place of its own on a flat ground, so
// every texture and every mix of two gives a relief of its own.
SxImageAlphaByte bumpTexture (int n, int size)
{
    SxImageAlphaByte m (size, size);
    const float cx = (float) size * (0.2f + 0.15f * (float) n), cy = (float) size * (0.8f - 0.12f * (float) n);
    const float r = (float) size * 0.18f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float d2 = ((float) x - cx) * ((float) x - cx) + ((float) y - cy) * ((float) y - cy);
            m.data[y * size + x] = (uint8_t) (100.0f + 60.0f * std::exp (-d2 / (r * r)));
        }
    return m;
}

// The numbers a seed picks: two draws, the second drawn once more when the
// two are equal.
std::pair<int, int> numbersFor (int seed)
{
    seedSharedRandom (seed);
    const int a = (int) (4.0f * nextSharedRandom() + 1.0f);
    int b = (int) (4.0f * nextSharedRandom() + 1.0f);
    if (b == a)
        b = (int) (4.0f * nextSharedRandom() + 1.0f);
    return { a, b };
}

class TextureReliefs : public ::testing::Test
{
protected:
    void TearDown() override { setResourcePackFile ({}); }

    // A pack of one group holding the numbered sets of the given prefixes,
    // each texture whose number is in `numbers`.
    void writePack (const juce::StringArray& prefixes, std::initializer_list<int> numbers = { 1, 2, 3, 4 },
                    const std::function<SxImageAlphaByte (int)>& texture = [] (int n) { return bumpTexture (n, 40); })
    {
        std::vector<lumetra::resources::PackGroupSource> groups (1);
        groups[0].name = "Paint_Test";
        for (auto& prefix : prefixes)
            for (int n : numbers)
                groups[0].items.push_back ({ prefix + juce::String (n) + ".png", pngOf (texture (n)) });
        const auto file = temp.getChildFile (juce::String (packCount++) + ".bin");
        juce::String error;
        ASSERT_TRUE (lumetra::resources::writePack (file, groups, error)) << error;
        setResourcePackFile (file);
    }

    lumetra::test::TemporaryFolder temp;
    int packCount = 0;
};

const SxImageRgbaBytes& photo()
{
    static const SxImageRgbaBytes p = makeNoise (30, 24, 5, true);
    return p;
}

int meanChange (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    int64_t sum = 0;
    for (int64_t i = 0; i < a.getPixelCount(); ++i)
        sum += std::abs (a.data[i].r - b.data[i].r) + std::abs (a.data[i].g - b.data[i].g)
               + std::abs (a.data[i].b - b.data[i].b);
    return (int) (sum * 100 / a.getPixelCount());
}
} // namespace

// All three reliefs: repeatable for a seed, different for another, alpha
// kept, and nothing at all without their textures.
TEST_F (TextureReliefs, SeedsRepeatAndMissingTexturesLeaveThePicture)
{
    using Relief = std::function<void (SxImageRgbaBytes&, int)>;
    struct Case
    {
        const char* name;
        Relief relief;
    };
    const Case cases[] = {
        { "named", [] (SxImageRgbaBytes& p, int seed) { reliefFromNamedTextures (p, seed, 0.5f, "Paint_Test", "Wash", 1.0f); } },
        { "gouache", [] (SxImageRgbaBytes& p, int seed) { gouacheRelief (p, seed, 0.5f, 1.0f, "Paint_Test", false, 1.0f); } },
        { "realism", [] (SxImageRgbaBytes& p, int seed) { realismRelief (p, seed, 0.5f, 1.0f, "Paint_Test"); } },
    };

    writePack ({ "Wash", "Gouche", "Realism-" });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes a (photo()), b (photo());
        c.relief (a, 7);
        c.relief (b, 7);
        EXPECT_TRUE (picturesEqual (a, b));
        EXPECT_FALSE (picturesEqual (a, photo()));
        for (int64_t i = 0; i < a.getPixelCount(); ++i)
            ASSERT_EQ (a.data[i].a, photo().data[i].a);

        // Seeds picking other textures give another relief.
        int other = 8;
        while (numbersFor (other) == numbersFor (7))
            ++other;
        SxImageRgbaBytes d (photo());
        c.relief (d, other);
        EXPECT_FALSE (picturesEqual (d, a));
    }

    writePack ({ "Unrelated" });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes p (photo());
        c.relief (p, 7);
        EXPECT_TRUE (picturesEqual (p, photo()));
    }
}

// A seed whose numbers come out equal twice uses one texture for both: a pack
// holding only that texture gives the same relief, and one lacking it none.
TEST_F (TextureReliefs, EqualNumbersTwiceUseOneTexture)
{
    int seed = 0;
    int number = 0;
    for (; seed < 1000; ++seed)
    {
        seedSharedRandom (seed);
        const int a = (int) (4.0f * nextSharedRandom() + 1.0f);
        const int b = (int) (4.0f * nextSharedRandom() + 1.0f);
        const int c = (int) (4.0f * nextSharedRandom() + 1.0f);
        if (a == b && b == c)
        {
            number = a;
            break;
        }
    }
    ASSERT_NE (number, 0);

    writePack ({ "Realism-" });
    SxImageRgbaBytes full (photo());
    realismRelief (full, seed, 1.0f, 1.0f, "Paint_Test");
    EXPECT_FALSE (picturesEqual (full, photo()));

    writePack ({ "Realism-" }, { number });
    SxImageRgbaBytes alone (photo());
    realismRelief (alone, seed, 1.0f, 1.0f, "Paint_Test");
    EXPECT_TRUE (picturesEqual (alone, full));

    writePack ({ "Realism-" }, { number % 4 + 1, (number + 1) % 4 + 1, (number + 2) % 4 + 1 });
    SxImageRgbaBytes without (photo());
    realismRelief (without, seed, 1.0f, 1.0f, "Paint_Test");
    EXPECT_TRUE (picturesEqual (without, photo()));
}

// Flat textures press nothing into the picture; deeper settings press more.
TEST_F (TextureReliefs, DepthAndMixFollowTheSettings)
{
    writePack ({ "Wash", "Realism-" }, { 1, 2, 3, 4 }, [] (int n) { return makeFlatMask (16, 16, (uint8_t) (40 * n)); });
    SxImageRgbaBytes flat (photo()), flatRealism (photo());
    reliefFromNamedTextures (flat, 3, 1.0f, "Paint_Test", "Wash", 1.0f);
    realismRelief (flatRealism, 3, 1.0f, 1.0f, "Paint_Test");
    EXPECT_TRUE (picturesEqual (flat, photo()));
    EXPECT_TRUE (picturesEqual (flatRealism, photo()));

    writePack ({ "Wash", "Gouche", "Realism-" });
    const SxImageRgbaBytes grey = makeFlat (30, 24, SxPixel (255, 140, 140, 140));
    auto change = [&] (const std::function<void (SxImageRgbaBytes&)>& relief, const SxImageRgbaBytes& from) {
        SxImageRgbaBytes p (from);
        relief (p);
        return meanChange (p, from);
    };

    // The named relief: depth 45 x depth + 10.
    EXPECT_LT (change ([] (auto& p) { reliefFromNamedTextures (p, 3, 0.0f, "Paint_Test", "Wash", 1.0f); }, grey),
               change ([] (auto& p) { reliefFromNamedTextures (p, 3, 1.0f, "Paint_Test", "Wash", 1.0f); }, grey));
    // Realism: depth 50 x strength x scale; nothing at strength 0.
    EXPECT_EQ (change ([] (auto& p) { realismRelief (p, 3, 0.0f, 1.0f, "Paint_Test"); }, grey), 0);
    EXPECT_LT (change ([] (auto& p) { realismRelief (p, 3, 0.5f, 1.0f, "Paint_Test"); }, grey),
               change ([] (auto& p) { realismRelief (p, 3, 0.5f, 2.0f, "Paint_Test"); }, grey));
    // Gouache on a flat picture: only the texture has relief, 65 percent of
    // it unless the light texture is asked for (35 percent).
    EXPECT_LT (change ([] (auto& p) { gouacheRelief (p, 3, 0.5f, 1.0f, "Paint_Test", true, 1.0f); }, grey),
               change ([] (auto& p) { gouacheRelief (p, 3, 0.5f, 1.0f, "Paint_Test", false, 1.0f); }, grey));
    // Gouache on a photo: the photo's own tones stand as relief too.
    const SxImageRgbaBytes steps = makeSteps (30, 24, 6, SxPixel (255, 30, 30, 30), SxPixel (255, 220, 220, 220));
    EXPECT_GT (change ([] (auto& p) { gouacheRelief (p, 3, 0.5f, 1.0f, "Paint_Test", true, 1.0f); }, steps), 0);

    // The texture scale takes the top-left part of each texture: a tenth of
    // a 40-pixel texture is a patch of its flat ground, so no relief; a scale
    // of 0 or below takes one pixel.
    EXPECT_NE (change ([] (auto& p) { reliefFromNamedTextures (p, 3, 1.0f, "Paint_Test", "Wash", 0.5f); }, grey), 0);
    for (float scale : { 0.1f, 0.0f, -1.0f, NAN })
        EXPECT_EQ (change ([scale] (auto& p) { reliefFromNamedTextures (p, 3, 1.0f, "Paint_Test", "Wash", scale); }, grey), 0)
            << scale;
}

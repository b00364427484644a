#include "core/content/SxEmbeddedResources.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/content/SxImageCache.h"
#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/content/SxResourcePack.h"
#include "platform/SpecialFolders.h"
#include "resources/EmbeddedNames.h"
#include "resources/LumetraResources.h"
#include "resources/content/ContentGenerator.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TipPictureSupport.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

namespace
{
class EmbeddedContent : public ::testing::Test
{
protected:
    void SetUp() override { lumetra::resources::initialise(); }
};

juce::String formatOf (const unsigned char* data, int size)
{
    if (size >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
        return "png";
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
        return "jpg";
    return "other";
}

// The pack groups and items that the program asks for by name.
struct RequiredItem
{
    const char* group;
    const char* item;
};

const RequiredItem requiredPackItems[] = {
    { "Rip_Objects", "00_GetPhoto" },     { "Rip_Objects", "Ribbon Natural" },
    { "Thumbnail_Rip_Objects", "00_GetPhoto" }, { "Thumbnail_Rip_Objects", "Ribbon Natural" },
    { "ScrapbookPapers", "sketch00" },    { "ScrapbookPapers", "sketch01" },
    { "ScrapbookPapers_Preview", "sketch00" }, { "ScrapbookPapers_Preview", "sketch01" },
    { "Thumbnail_ScrapbookPapers", "sketch01" },
    { "Reflection_Maps", "CHROME_2" },
    { "Canvas", "Canvas_Small_t" },       { "Canvas", "Vellum_right_t" }, { "Canvas", "SketchPaper_t" },
    { "Generic_Shared_Content", "Newsprint_t" },
    { "General_Sunbrae_Content", "GenNoise_t" }, { "General_Sunbrae_Content", "GrainF_t" },
    { "Oil_Effect_General", "Canvas" },   { "Oil_Effect_General", "Fibers" },
    { "Oil_Effect_General", "Gouche1" },  { "Oil_Effect_General", "Gouche4" },
    { "Oil_Effect_General", "Realism-1" }, { "Oil_Effect_General", "Realism-4" },
    { "Paper_Texture_Maps", "limestone_t" }, { "Paper_Texture_Maps", "Texture06_t" },
    { "Paper_Texture_Maps", "parchment_3_t" }, { "Paper_Texture_Maps", "Plaster_2_t" },
    { "Paper_Texture_Maps", "white_construction_t" }, { "Paper_Texture_Maps", "white_parchment_t" },
};

// Mean absolute difference between two lines of `count` pixels of a grey
// picture, starting at pixel indices `a` and `b`, `step` pixels apart.
double lineDifference (const SxImageAlphaByte& mask, size_t a, size_t b, size_t step, int count)
{
    double sum = 0.0;
    for (size_t i = 0; i < (size_t) count; ++i)
        sum += std::abs ((int) mask.data[a + i * step] - (int) mask.data[b + i * step]);
    return sum / count;
}

// Between two columns (wrapping) or two rows.
double columnDifference (const SxImageAlphaByte& mask, int a, int b)
{
    return lineDifference (mask, (size_t) a, (size_t) b, (size_t) mask.width, mask.height);
}

double rowDifference (const SxImageAlphaByte& mask, int a, int b)
{
    return lineDifference (mask, (size_t) a * (size_t) mask.width, (size_t) b * (size_t) mask.width, 1, mask.width);
}

//==============================================================================
// Measures of the tape layer's textures, read as the render reads them.

// The power spectrum of a square grey picture whose side is a power of two,
// its mean removed: power[fy * n + fx], frequencies in whole cycles across.
std::vector<double> powerSpectrum (const SxImageAlphaByte& t)
{
    const int n = t.width;
    std::vector<std::complex<double>> f ((size_t) n * (size_t) n);
    double mean = 0.0;
    for (int i = 0; i < n * n; ++i)
        mean += t.data[i];
    mean /= (double) n * n;
    for (int i = 0; i < n * n; ++i)
        f[(size_t) i] = t.data[i] - mean;

    // In-place radix-2 transform of `count` values `stride` apart.
    auto fft = [n] (std::complex<double>* a, size_t stride) {
        for (int i = 1, j = 0; i < n; ++i)
        {
            int bit = n >> 1;
            for (; (j & bit) != 0; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (a[(size_t) i * stride], a[(size_t) j * stride]);
        }
        for (int len = 2; len <= n; len <<= 1)
        {
            const auto w = std::polar (1.0, -2.0 * 3.14159265358979 / len);
            for (int i = 0; i < n; i += len)
            {
                std::complex<double> k (1.0);
                for (int j = 0; j < len / 2; ++j, k *= w)
                {
                    auto& u = a[(size_t) (i + j) * stride];
                    auto& v = a[(size_t) (i + j + len / 2) * stride];
                    const auto t2 = v * k;
                    v = u - t2;
                    u += t2;
                }
            }
        }
    };
    for (int y = 0; y < n; ++y)
        fft (f.data() + (size_t) y * (size_t) n, 1);
    for (int x = 0; x < n; ++x)
        fft (f.data() + x, (size_t) n);

    std::vector<double> power (f.size());
    for (size_t i = 0; i < f.size(); ++i)
        power[i] = std::norm (f[i]);
    return power;
}

// Signed frequency of index i of n.
int frequencyOf (int i, int n) { return i <= n / 2 ? i : i - n; }

// The share of the energy at directions within 22.5 degrees of the
// diagonals (the rest lies near the axes), of an n x n power spectrum.
double diagonalShare (const std::vector<double>& power, int n)
{
    double diagonal = 0.0, total = 0.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const int fx = std::abs (frequencyOf (x, n)), fy = std::abs (frequencyOf (y, n));
            if (fx == 0 && fy == 0)
                continue;
            const double angle = std::atan2 ((double) fy, (double) fx) * 180.0 / 3.14159265358979;
            total += power[(size_t) y * (size_t) n + (size_t) x];
            if (angle > 22.5 && angle < 67.5)
                diagonal += power[(size_t) y * (size_t) n + (size_t) x];
        }
    return total > 0.0 ? diagonal / total : 0.0;
}

// The share of the energy in features shorter than `period` texels.
double fineShare (const std::vector<double>& power, int n, double period)
{
    const double limit = (double) n / period;
    double fine = 0.0, total = 0.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const double fx = frequencyOf (x, n), fy = frequencyOf (y, n);
            total += power[(size_t) y * (size_t) n + (size_t) x];
            if (fx * fx + fy * fy > limit * limit)
                fine += power[(size_t) y * (size_t) n + (size_t) x];
        }
    return total > 0.0 ? fine / total : 0.0;
}

// The deviation of a texture from its 3 x 3 mean: the grain that a light
// across the tape turns into glitter.
double highPassDeviation (const SxImageAlphaByte& t)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 1; y + 1 < t.height; ++y)
        for (int x = 1; x + 1 < t.width; ++x)
        {
            double mean = 0.0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    mean += t.data[(size_t) (y + dy) * (size_t) t.width + (size_t) (x + dx)];
            const double d = t.data[(size_t) y * (size_t) t.width + (size_t) x] - mean / 9.0;
            sum += d * d;
            ++count;
        }
    return std::sqrt (sum / count);
}

// Mean squared steps across (x) and down (y) a texture.
void stepEnergy (const SxImageAlphaByte& t, double& across, double& down)
{
    across = down = 0.0;
    for (int y = 0; y + 1 < t.height; ++y)
        for (int x = 0; x + 1 < t.width; ++x)
        {
            const int v = t.data[(size_t) y * (size_t) t.width + (size_t) x];
            const int dx = t.data[(size_t) y * (size_t) t.width + (size_t) x + 1] - v;
            const int dy = t.data[(size_t) (y + 1) * (size_t) t.width + (size_t) x] - v;
            across += dx * dx;
            down += dy * dy;
        }
}

// The deviation of the luminance of a colour picture.
double luminanceSpread (const SxImageRgbaBytes& p)
{
    double sum = 0.0, sum2 = 0.0;
    const auto count = p.getPixelCount();
    for (int64_t i = 0; i < count; ++i)
    {
        const SxPixel c = p.data[i];
        const double l = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        sum += l;
        sum2 += l * l;
    }
    const double mean = sum / (double) count;
    return std::sqrt (std::max (0.0, sum2 / (double) count - mean * mean));
}

// A tile wraps without a seam: the step from its last column (row) back to
// its first stays within 5 % of the largest step between neighbouring columns
// (rows) inside. Returns that largest column step.
double expectWrapsWithoutSeam (const SxImageAlphaByte& mask)
{
    double inside = 0.0, insideRows = 0.0;
    for (int x = 0; x + 1 < mask.width; ++x)
        inside = std::max (inside, columnDifference (mask, x, x + 1));
    for (int y = 0; y + 1 < mask.height; ++y)
        insideRows = std::max (insideRows, rowDifference (mask, y, y + 1));
    EXPECT_LE (columnDifference (mask, mask.width - 1, 0), inside * 1.05);
    EXPECT_LE (rowDifference (mask, mask.height - 1, 0), insideRows * 1.05);
    return inside;
}
} // namespace

TEST_F (EmbeddedContent, RegistryHoldsTheTablesInOrder)
{
    auto* registry = getEmbeddedImageRegistry();
    ASSERT_NE (registry, nullptr);
    using namespace SxEmbeddedTables;
    const int tableEntries = wizardCount + interfaceCount + funItemEditorCount;
    ASSERT_EQ (registry->getNumEntries(), tableEntries);
    for (int i = 0; i < wizardCount; ++i)
        EXPECT_EQ (registry->getName (i), juce::String::fromUTF8 (wizardNames()[i]));
    for (int i = 0; i < interfaceCount; ++i)
        EXPECT_EQ (registry->getName (wizardCount + i), juce::String::fromUTF8 (interfaceNames()[i]));
    for (int i = 0; i < funItemEditorCount; ++i)
        EXPECT_EQ (registry->getName (wizardCount + interfaceCount + i), juce::String::fromUTF8 (funItemEditorNames()[i]));

    // A second start-up call changes nothing.
    lumetra::resources::initialise();
    EXPECT_EQ (registry->getNumEntries(), tableEntries);
}

TEST_F (EmbeddedContent, EveryRegisteredPictureDecodesAtItsSize)
{
    auto* registry = getEmbeddedImageRegistry();
    ASSERT_NE (registry, nullptr);

    for (int i = 0; i < registry->getNumEntries(); ++i)
    {
        const auto name = registry->getName (i);
        SCOPED_TRACE (name);
        ASSERT_GT (registry->getSize (i), 0);
        EXPECT_EQ (formatOf (registry->getData (i), registry->getSize (i)), SxEmbeddedTables::getEntryFormat (name));

        int w = 0, h = 0;
        ASSERT_TRUE (SxEmbeddedTables::getPictureSize (name, w, h));
        const auto image = SxImageFormats::loadFrom (registry->getData (i), (size_t) registry->getSize (i));
        EXPECT_EQ (image.getWidth(), w);
        EXPECT_EQ (image.getHeight(), h);
    }

    SxRef<SxImageRgbaBytes> info (registry->createColorImage ("tool_info"));
    ASSERT_NE (info, nullptr);
    EXPECT_EQ (info->width, 88);
    EXPECT_EQ (info->height, 68);
    EXPECT_EQ (SxRef<SxImageRgbaBytes> (registry->createColorImage ("Tool_info")), nullptr);
}

// The window tests draw the program's interface pictures from the generated
// files (a button takes its size from its picture). They find them through
// the source tree, also from a build folder outside it, and each is the
// picture the program has compiled in.
TEST_F (EmbeddedContent, TheGeneratedFilesAreTheRegisteredPicturesWhereverTheBuildLies)
{
    auto* registry = getEmbeddedImageRegistry();
    ASSERT_NE (registry, nullptr);
    const auto folder = lumetra::test::sourceTreeFile ("resources/generated/embedded");
    ASSERT_TRUE (folder.isDirectory()) << "no generated pictures at " << folder.getFullPathName();

    for (int i = 0; i < registry->getNumEntries(); ++i)
    {
        const auto name = registry->getName (i);
        SCOPED_TRACE (name);
        juce::MemoryBlock file;
        ASSERT_TRUE (folder.getChildFile (name + "." + SxEmbeddedTables::getEntryFormat (name)).loadFileAsData (file));
        EXPECT_TRUE (file.matches (registry->getData (i), (size_t) registry->getSize (i)));
    }
}

TEST_F (EmbeddedContent, TablesOutsideTheRegistry)
{
    using namespace SxEmbeddedTables;

    for (int i = 0; i < paperTextureCount; ++i)
    {
        const juce::String name (paperTextureNames()[i]);
        SCOPED_TRACE (name);
        SxRef<SxImageRgbaBytes> image (createPaperTextureImage (name));
        ASSERT_NE (image, nullptr);
        int w = 0, h = 0;
        getPictureSize (name, w, h);
        EXPECT_EQ (image->width, w);
        EXPECT_EQ (image->height, h);
    }

    // No preset templates are embedded: the program makes its built-in presets.
    {
        const unsigned char* data = nullptr;
        int size = 0;
        findPresetTemplateData ("Template 01.pre", data, size);
        EXPECT_EQ (data, nullptr);
        EXPECT_EQ (size, 0);
    }

    int size = 0;
    const auto* icon = findBinaryResource ("icon_png", size);
    ASSERT_NE (icon, nullptr);
    const auto iconImage = SxImageFormats::loadFrom (icon, (size_t) size);
    EXPECT_EQ (iconImage.getWidth(), 1024);
    EXPECT_EQ (iconImage.getFormat(), juce::Image::ARGB);

    for (auto name : { "PIGeneral_r", "PIMI_r", "PIPL_r", "Lumetra_entitlements" })
    {
        SCOPED_TRACE (name);
        const auto* text = findBinaryResource (name, size);
        ASSERT_NE (text, nullptr);
        EXPECT_GT (size, 0);
        EXPECT_FALSE (SxImageFormats::loadFrom (text, (size_t) size).isValid());
    }

    auto block = loadPaperTextureBlock ("wild paper.t.jpg");
    ASSERT_NE (block, nullptr);
    const unsigned char* wild = nullptr;
    findPaperTextureData ("wild_paper_t", wild, size);
    EXPECT_EQ (block->getSize(), (size_t) size);
    EXPECT_EQ (loadPaperTextureBlock ("white_parchment_t.jpg"), nullptr);
}

TEST_F (EmbeddedContent, EditorPicturesAreFoundByExactNameInTheirTableAndTheRegistry)
{
    using namespace SxEmbeddedTables;
    auto* registry = getEmbeddedImageRegistry();
    const auto folder = lumetra::test::sourceTreeFile ("resources/generated/embedded");

    for (int i = 0; i < funItemEditorCount; ++i)
    {
        const juce::String name (funItemEditorNames()[i]);
        SCOPED_TRACE (name);
        const unsigned char* data = nullptr;
        int size = 0;
        findFunItemEditorImage (name, data, size);
        ASSERT_NE (data, nullptr);
        // The table holds the generated file's bytes.
        EXPECT_EQ ((juce::int64) size, folder.getChildFile (name + ".png").getSize());

        // The program-wide registry finds it after the start-up.
        const int index = registry->indexOf (name);
        ASSERT_GE (index, 0);
        EXPECT_EQ (registry->getData (index), data);
        EXPECT_EQ (registry->getSize (index), size);

        SxRef<SxImageRgbaBytes> picture (createFunItemEditorImage (name));
        SxRef<SxImageAlphaByte> grey (createFunItemEditorGrayImage (name));
        ASSERT_NE (picture, nullptr);
        ASSERT_NE (grey, nullptr);
        int w = 0, h = 0;
        getPictureSize (name, w, h);
        EXPECT_EQ (picture->width, w);
        EXPECT_EQ (picture->height, h);
        EXPECT_EQ (grey->width, w);

        // PNG colour type: 2 without alpha (the bar and the backdrop), 6 with.
        ASSERT_GT (size, 25);
        const bool opaque = name == "text-bar" || name == "text-editor_bkgnd";
        EXPECT_EQ (data[25], opaque ? 2 : 6);
    }

    SxRef<SxImageRgbaBytes> handle (registry->createColorImage ("funStuffrotate"));
    ASSERT_NE (handle, nullptr);
    EXPECT_EQ (handle->width, 377);

    const unsigned char* data = reinterpret_cast<const unsigned char*> (1);
    int size = 7;
    findFunItemEditorImage ("Align_left", data, size);
    EXPECT_EQ (data, nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (SxRef<SxImageRgbaBytes> (createFunItemEditorImage ("align_left.png")), nullptr);
    EXPECT_EQ (SxRef<SxImageAlphaByte> (createFunItemEditorGrayImage ("tool_info")), nullptr); // another table's
}

TEST_F (EmbeddedContent, CachedPaperTexturesAreShared)
{
    auto first = getCachedPaperTextureGray ("canvas_t");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (getCachedPaperTextureGray ("canvas_t"), first);
    EXPECT_EQ (first->width, 767);
    EXPECT_EQ (first->height, 632);

    const int before = getProgramGrayImageCache()->getNumImages();
    EXPECT_EQ (getCachedPaperTextureGray ("white_parchment_t"), nullptr);
    EXPECT_EQ (getProgramGrayImageCache()->getNumImages(), before);

    auto colour = getCachedPaperTexture ("wild_paper_t");
    ASSERT_NE (colour, nullptr);
    EXPECT_EQ (getCachedPaperTexture ("wild_paper_t"), colour);
}

TEST_F (EmbeddedContent, PaperTexturesTileWithoutSeams)
{
    // Across the wrap the texture must change no more than between
    // neighbouring columns inside it.
    for (int i = 0; i < SxEmbeddedTables::paperTextureCount; ++i)
    {
        const juce::String name (SxEmbeddedTables::paperTextureNames()[i]);
        SCOPED_TRACE (name);
        auto mask = getCachedPaperTextureGray (name);
        ASSERT_NE (mask, nullptr);

        // A seam shows as a jump larger than any step between neighbours
        // inside; two unrelated columns differ far more than that.
        const double inside = expectWrapsWithoutSeam (*mask);
        EXPECT_GT (columnDifference (*mask, 0, mask->width / 2), inside * 1.05) << "the check would see a seam";
    }
}

TEST_F (EmbeddedContent, NamedPicturesComeFromTheRegistryThenResourcesThenFiles)
{
    lumetra::test::TemporaryFolder temp;
    const auto file = temp.getChildFile ("picture.png");
    {
        juce::Image image (juce::Image::RGB, 7, 3, true, juce::SoftwareImageType());
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    struct Case { juce::String name; int width; int grayWidth; };
    const Case cases[] = {
        { "tool_info", 88, 88 },                   // the registry
        { "Rip_ProjectWizard_11", 800, 800 },
        { "text-editor_panel", 640, 640 },
        { "icon_png", 1024, 0 },                   // a binary resource: colour only
        { "PIMI_r", 0, 0 },                        // text: found, never decodes
        { "canvas_t", 0, 0 },                      // paper textures are not named pictures
        { "Tool_info", 0, 0 },
        { file.getFullPathName(), 7, 7 },          // a file
        { temp.getChildFile ("missing.png").getFullPathName(), 0, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxRef<SxImageRgbaBytes> colour (getImageNamed (c.name));
        EXPECT_EQ (colour == nullptr ? 0 : colour->width, c.width);
        SxRef<SxImageAlphaByte> grey (getGrayImageNamed (c.name));
        EXPECT_EQ (grey == nullptr ? 0 : grey->width, c.grayWidth);
    }
}

TEST (InstalledFonts, OneRegularFontPerFamilyAtHeight14)
{
    const auto& fonts = getInstalledFonts();
    ASSERT_FALSE (fonts.isEmpty());
    EXPECT_EQ (&fonts, &getInstalledFonts());

    juce::StringArray families;
    for (auto& font : fonts)
    {
        SCOPED_TRACE (font.getTypefaceName());
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
        EXPECT_FALSE (families.contains (font.getTypefaceName()));
        families.add (font.getTypefaceName());

        if (juce::Font::findAllTypefaceStyles (font.getTypefaceName()).contains ("Regular"))
        {
            EXPECT_EQ (font.getTypefaceStyle(), "Regular");
        }
    }
}

//==============================================================================
TEST (ProgramPack, HoldsEveryItemTheProgramAsksFor)
{
    const auto pack = lumetra::platform::getProgramFolder().getChildFile ("Lumetra.bin");
    ASSERT_TRUE (pack.existsAsFile()) << "the build places Lumetra.bin beside the tests";
    setResourcePackFile (pack);

    for (auto& r : requiredPackItems)
    {
        SCOPED_TRACE (juce::String (r.group) + "/" + r.item);
        EXPECT_TRUE (getPackGroupItemNames (r.group, false).contains (r.item));
    }

    for (int i = 1; i <= 21; ++i)
    {
        SCOPED_TRACE (i);
        SxRef<SxImageAlphaByte> map (loadPackGrayImage ("Crinkle_Maps", "Texture_" + juce::String (i)));
        ASSERT_NE (map, nullptr);
    }

    // Every paper texture name the program knows is a texture map with a
    // thumbnail, in the same order.
    const auto maps = getPackGroupItemNames ("Paper_Texture_Maps", false);
    EXPECT_EQ (maps, getPackGroupItemNames ("Thumbnail_Paper_Texture_Maps", false));
    for (int i = 0; i < SxEmbeddedTables::paperTextureScaleCount; ++i)
        EXPECT_TRUE (maps.contains (SxEmbeddedTables::paperTextureScaleNames()[i]));

    // Papers, shapes and objects come with previews and thumbnails in step.
    EXPECT_EQ (getPackGroupItemNames ("ScrapbookPapers", false), getPackGroupItemNames ("ScrapbookPapers_Preview", false));
    EXPECT_EQ (getPackGroupItemNames ("ScrapbookPapers", false), getPackGroupItemNames ("Thumbnail_ScrapbookPapers", false));
    EXPECT_EQ (getPackGroupItemNames ("Rip_Shapes", false), getPackGroupItemNames ("Thumbnail_Rip_Shapes", false));
    EXPECT_EQ (getPackGroupItemNames ("Rip_Objects", false), getPackGroupItemNames ("Thumbnail_Rip_Objects", false));
    EXPECT_GE (getPackGroupItemCount ("Rip_Shapes"), 8);

    // Every item decodes.
    for (auto& group : getPackGroups())
        for (auto& item : group.itemNames)
        {
            SCOPED_TRACE (group.groupName + "/" + item);
            EXPECT_TRUE (loadPackImage (group.groupName, item).isValid());
        }

    SxRef<SxImageRgbaBytes> object (loadPackColorImage ("Rip_Objects", "Ribbon Natural"));
    ASSERT_NE (object, nullptr);
    EXPECT_EQ (object->data[0].a, 0); // clip art stands free of its corners

    setResourcePackFile ({});
}

// The painterly filters' textures: grey, at their sizes, the canvas
// seamless (the canvas effect tiles it), and all of them smooth at the scale
// of single pixels (they are scaled down and lit, which would show any
// pixel-sized noise as glitter).
TEST (ProgramPack, PaintTexturesAreSmoothAndTheCanvasTiles)
{
    setResourcePackFile (lumetra::platform::getProgramFolder().getChildFile ("Lumetra.bin"));
    for (auto name : { "Canvas", "Fibers", "Gouche1", "Gouche2", "Gouche3", "Gouche4", "Realism-1", "Realism-2",
                       "Realism-3", "Realism-4" })
    {
        SCOPED_TRACE (name);
        SxRef<SxImageAlphaByte> mask (loadPackGrayImage ("Oil_Effect_General", name));
        ASSERT_NE (mask, nullptr);
        const int size = juce::String (name) == "Canvas" ? 512 : 1024;
        EXPECT_EQ (mask->width, size);
        EXPECT_EQ (mask->height, size);

        // Smooth at the scale of single pixels: the second differences along
        // the rows stay well below the 1.73 times the first differences that
        // pixel noise gives. The canvas is only ever enlarged and is measured
        // as it is; the others are shrunk to the picture's size and are
        // measured reduced by 2 x 2 averages (which also takes out most of
        // the rounding to whole bytes of their gentle slopes).
        const bool canvas = juce::String (name) == "Canvas";
        const int step = canvas ? 1 : 2;
        double first = 0.0, second = 0.0;
        const int hw = mask->width / step, hh = mask->height / step;
        auto reduced = [&] (int x, int y) {
            const uint8_t* p = mask->data + (size_t) (step * y) * (size_t) mask->width + (size_t) (step * x);
            return canvas ? (double) p[0] : (double) (p[0] + p[1] + p[mask->width] + p[mask->width + 1]) * 0.25;
        };
        for (int y = 0; y < hh; ++y)
            for (int x = 1; x + 1 < hw; ++x)
            {
                const double a = reduced (x - 1, y), b = reduced (x, y), c = reduced (x + 1, y);
                first += std::abs (b - a);
                second += std::abs (c - 2.0 * b + a);
            }
        EXPECT_GT (first, 0.0);
        EXPECT_LT (second, first * 1.3) << second / first;

        if (canvas)
            expectWrapsWithoutSeam (*mask);
    }
    setResourcePackFile ({});
}

TEST (ProgramPack, TapeTexturesSuitHowTheTapeReadsThem)
{
    const auto pack = lumetra::platform::getProgramFolder().getChildFile ("Lumetra.bin");
    ASSERT_TRUE (pack.existsAsFile()) << "the build places Lumetra.bin beside the tests";
    setResourcePackFile (pack);

    SxRef<SxImageAlphaByte> canvas (loadPackGrayImage ("Canvas", "Canvas_Small_t"));
    SxRef<SxImageAlphaByte> crepe (loadPackGrayImage ("Canvas", "Vellum_right_t"));
    SxRef<SxImageAlphaByte> film (loadPackGrayImage ("Canvas", "SketchPaper_t"));
    SxRef<SxImageRgbaBytes> satin (loadPackColorImage ("Reflection_Maps", "CHROME_2"));
    ASSERT_TRUE (canvas != nullptr && crepe != nullptr && film != nullptr && satin != nullptr);
    for (auto* t : { canvas.get(), crepe.get(), film.get() })
    {
        ASSERT_EQ (t->width, 512);
        ASSERT_EQ (t->height, 512);
    }

    // The cloth and duct tape weave runs along the axes of the texture; a
    // weave finer than the sampling folds into diagonal moire.
    const auto weave = powerSpectrum (*canvas);
    EXPECT_LT (diagonalShare (weave, 512), 0.3);

    // Each texture holds little detail finer than the tape samples it at
    // (a preview reads about 2 texels of the weave, 6 of the crepe and 3
    // of the film per pixel, bilinearly and with no prefilter).
    EXPECT_LT (fineShare (weave, 512, 6.0), 0.1);
    EXPECT_LT (fineShare (powerSpectrum (*crepe), 512, 10.0), 0.1);
    EXPECT_LT (fineShare (powerSpectrum (*film), 512, 16.0), 0.02);

    // Clear tape is a smooth film: no grain to glitter under the light
    // (grain at the level of a paper texture deviates by several levels).
    EXPECT_LT (highPassDeviation (*film), 0.5);

    // Masking tape's crepe runs across the tape: the texture changes far
    // more along the tape (across the picture) than down the crepe lines.
    double across = 0.0, down = 0.0;
    stepEnergy (*crepe, across, down);
    EXPECT_GT (across, 3.0 * down);

    // Duct tape reflects a soft satin, not the hard contrasts of chrome.
    EXPECT_LT (luminanceSpread (*satin), 25.0);

    setResourcePackFile ({});
}

//==============================================================================
TEST_F (EmbeddedContent, EveryTipPictureSaysWhatItsTipIsAbout)
{
    using namespace lumetra::content;
    juce::StringArray names;
    for (int i = 1; i <= 13; ++i)
        names.add (juce::String::formatted ("Rip_ProjectWizard_%02d", i));
    for (int i : { 1, 2, 4, 5, 6, 7, 8, 9, 10 })
        names.add (juce::String::formatted ("Rip_Info-%02d", i));

    juce::StringArray headlines;
    for (auto& name : names)
    {
        SCOPED_TRACE (name);
        const auto headline = wizardPageHeadline (name);
        EXPECT_TRUE (headline.isNotEmpty());
        EXPECT_FALSE (headlines.contains (headline));
        headlines.add (headline);

        // The dark caption bar across the top carries white words, in what
        // the generator makes and in the program's own copy.
        EXPECT_GT (lumetra::test::whiteInTipCaptionBar (makeWizardPage (name, 400, 300), { 0, 0, 400, 300 }), 150);
        juce::Image embedded;
        if (auto picture = getImageNamed (name))
            picture->toJuceImage (embedded);
        ASSERT_TRUE (embedded.isValid());
        EXPECT_GT (lumetra::test::whiteInTipCaptionBar (embedded, embedded.getBounds()), 400);
    }
    EXPECT_TRUE (wizardPageHeadline ("tool_info").isEmpty());
}

TEST (ContentGenerator, SameNameSameBytes)
{
    using namespace lumetra::content;
    for (auto name : { "tool_info", "Rip_ProjectWizard_11", "PIMI_r" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (makeEmbeddedItem (name).data, makeEmbeddedItem (name).data);
    }

    for (auto group : { "Crinkle_Maps", "Rip_Objects", "ScrapbookPapers", "Oil_Effect_General" })
    {
        SCOPED_TRACE (group);
        const auto a = makePackGroup (group, true), b = makePackGroup (group, true);
        ASSERT_EQ (a.items.size(), b.items.size());
        ASSERT_FALSE (a.items.empty());
        for (size_t i = 0; i < a.items.size(); ++i)
            EXPECT_EQ (a.items[i].data, b.items[i].data);
    }

    // Different names make different pictures.
    EXPECT_NE (makePackItem ("Crinkle_Maps", "Texture_1", true).data, makePackItem ("Crinkle_Maps", "Texture_2", true).data);
}

// The selected segment of a segment row is told from the others at a glance,
// as the tool strip's selected tool is: every slice of the selected pictures
// is drawn in the accent blue, the others in the panel's grey.
TEST (ContentGenerator, SelectedSegmentSlicesStandOutFromTheOthers)
{
    using namespace lumetra::content;
    const auto decode = [] (const juce::String& name)
    {
        const auto item = makeEmbeddedItem (name);
        return juce::ImageFileFormat::loadFrom (item.data.getData(), item.data.getSize());
    };
    struct Pair { const char* normal; const char* selected; };
    const Pair pairs[] = {
        { "seg_small_L_left", "seg_small_L_left-active" },   { "seg_small_center", "seg_small_center_active" },
        { "seg_small_L_right", "seg_small_L_right-active" }, { "seg_small_C_left", "seg_small_C_left_active" },
        { "seg_small_C_right", "seg_small_C_right_active" }, { "seg_small_R_left", "seg_small_R_left_active" },
        { "seg_small_R_right", "seg_small_R_right_active" }, { "seg_phone_L_left", "seg_phone_L_left-active" },
        { "seg_phone_center", "seg_phone_center_active" },   { "seg_phone_L_right", "seg_phone_L_right-active" },
        { "seg_phone_C_left", "seg_phone_C_left_active" },   { "seg_phone_C_right", "seg_phone_C_right_active" },
        { "seg_phone_R_left", "seg_phone_R_left_active" },   { "seg_phone_R_right", "seg_phone_R_right_active" },
    };
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE (pair.selected);
        const auto normal = decode (pair.normal), selected = decode (pair.selected);
        ASSERT_TRUE (normal.isValid());
        ASSERT_TRUE (selected.isValid());
        ASSERT_EQ (normal.getBounds(), selected.getBounds());
        // Half way down the slice, where the label sits.
        const auto a = normal.getPixelAt (normal.getWidth() / 2, normal.getHeight() / 2);
        const auto b = selected.getPixelAt (selected.getWidth() / 2, selected.getHeight() / 2);
        const int difference = std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                               + std::abs (a.getBlue() - b.getBlue());
        EXPECT_GE (difference, 150) << a.toDisplayString (false) << " beside " << b.toDisplayString (false);
        EXPECT_GT (b.getBlue(), b.getRed() + 60) << "the selected slice is not in the accent blue";
        // The white label reads on both.
        EXPECT_LT (a.getPerceivedBrightness(), 0.5f);
        EXPECT_LT (b.getPerceivedBrightness(), 0.6f);
    }
}

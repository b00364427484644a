#pragma once

// Small documents for the shape and object layer tests: the paper test
// document, a scripted random sequence and a small pack whose shapes and
// objects have known aspects.

#include "tests/layers/PaperTestSupport.h"
#include "tests/support/TestSupport.h"

#include "layers/object/RipObjectLayer.h"
#include "layers/shape/RipShapeLayer.h"
#include "resources/pack/PackWriter.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace shapetest
{
using namespace papertest;

// Replaces the layers' random draws by a known sequence while it lives.
using ScriptedDraws = papertest::ScriptedDrawsOf<Ripify>;

// The same value at every draw while it lives.
struct ConstantDraws
{
    explicit ConstantDraws (float v)
    {
        value() = v;
        Ripify::randomDraw = [] { return ConstantDraws::value(); };
    }
    ~ConstantDraws() { Ripify::randomDraw = nullptr; }
    static float& value()
    {
        static float v = 0.0f;
        return v;
    }
};

inline juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// A white ellipse on black, w x h.
inline juce::MemoryBlock shapePng (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.fillEllipse (0.0f, 0.0f, (float) w, (float) h);
    return pngOf (image);
}

// An opaque coloured disc on transparent, w x h.
inline juce::MemoryBlock objectPng (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (colour);
    g.fillEllipse (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f);
    return pngOf (image);
}

// While it lives, the pack holds four shapes ("Square" 1:1, "Wide" 2:1,
// "Tall" 1:2, "Round" 1:1) and four objects ("00_GetPhoto", "Disc" 1:1, "Wide Disc" 2:1,
// "Tall Disc" 1:2), each with its thumbnail group.
struct SmallPack
{
    SmallPack()
    {
        using lumetra::resources::PackGroupSource;
        std::vector<PackGroupSource> groups (4);
        groups[0].name = "Rip_Shapes";
        groups[0].items = { { "Square.png", shapePng (40, 40) },
                            { "Wide.png", shapePng (40, 20) },
                            { "Tall.png", shapePng (20, 40) },
                            { "Round.png", shapePng (30, 30) } };
        groups[1] = groups[0];
        groups[1].name = "Thumbnail_Rip_Shapes";
        groups[2].name = "Rip_Objects";
        groups[2].items = { { "00_GetPhoto.png", objectPng (16, 16, juce::Colours::grey) },
                            { "Disc.png", objectPng (16, 16, juce::Colours::red) },
                            { "Wide Disc.png", objectPng (16, 8, juce::Colours::green) },
                            { "Tall Disc.png", objectPng (8, 16, juce::Colours::blue) } };
        groups[3] = groups[2];
        groups[3].name = "Thumbnail_Rip_Objects";
        const auto file = folder.getChildFile ("small.bin");
        juce::String error;
        ok = lumetra::resources::writePack (file, groups, error);
        setResourcePackFile (file);
    }
    ~SmallPack() { setResourcePackFile ({}); }

    lumetra::test::TemporaryFolder folder;
    bool ok = false;
};

// The photo layer, then shape and object layers with fixed settings.
struct ShapeDocument : PaperDocument
{
    using PaperDocument::PaperDocument;

    RipShapeLayer& addShape (const juce::String& shapeName, SxFloatPoint centre, SxFloatPoint size, int imageStyle = 1)
    {
        auto shape = makeLayer<RipShapeLayer>();
        setFixedSettings (*shape, 0, imageStyle);
        shape->shapeImagePath = shapeName;
        for (SxTransform* placement : { (SxTransform*) &shape->getRipItem(), (SxTransform*) &shape->getBackgroundItem() })
        {
            placement->center = centre;
            placement->scale = size;
            placement->orientation = 0.0;
            placement->update();
        }
        return append (std::move (shape));
    }

    RipObjectLayer& addObject (const juce::String& objectName, SxFloatPoint centre, SxFloatPoint size,
                               float depth = 0.8f, float radius = 0.4f)
    {
        auto object = makeLayer<RipObjectLayer>();
        SxPropertySet set;
        set.setValue ("objectFileName", objectName);
        object->loadFromPropertySet (set, LayerSaveOptions::text());
        object->depthStrength = depth;
        object->radiusStrength = radius;
        auto& item = object->getObjectItem();
        item.center = centre;
        item.scale = size;
        item.orientation = 0.0;
        item.update();
        return append (std::move (object));
    }
};

inline bool allTransparent (const SxImageRgbaBytes& p)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.getRow (y)[x].a != 0)
                return false;
    return true;
}

// The pixels of two pictures of one size that differ, counted inside and
// outside a rectangle.
struct DifferenceCount
{
    int inside = 0, outside = 0;
};

inline DifferenceCount countDifferences (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, const SxFloatRect& r)
{
    DifferenceCount d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getRow (y)[x].toWord() != b.getRow (y)[x].toWord())
            {
                const bool in = (float) x >= r.left && (float) x <= r.right && (float) y >= r.top && (float) y <= r.bottom;
                (in ? d.inside : d.outside)++;
            }
    return d;
}

// The picture `render` makes (building its document afresh) on 1, 2 and 8
// processors, expected to be the same bytes each time; the first of them,
// or null (a failure) when one is missing.
inline SxRef<SxImageRgbaBytes> sameOnEveryBandCount (const std::function<SxRef<SxImageRgbaBytes>()>& render)
{
    SxRef<SxImageRgbaBytes> first;
    for (int cpus : { 1, 2, 8 })
    {
        ProcessorCount count (cpus);
        const auto result = render();
        if (result == nullptr)
        {
            ADD_FAILURE() << "no picture on " << cpus << " processors";
            return {};
        }
        if (first == nullptr)
            first = result;
        else
            EXPECT_TRUE (samePixels (*first, *result)) << cpus << " processors";
    }
    return first;
}
} // namespace shapetest

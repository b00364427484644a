/*
 * Checks how point masks and light lists survive being stored in a juce::PropertySet and loaded
 * back. A mask is held either as base-64 text of a binary block or as the XML of a nested property
 * set, and one loader reads both; a light list is a count plus one plist per light. Besides round
 * trips, the tests load damaged values, among them counts far larger than the data behind them.
 * One test also scales a mask's points to a new document size.
 */
#include "core/properties/SxPropertySet.h"
#include "layers/masks/SxLightList.h"
#include "layers/masks/SxPointMask.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed decode
// the block still comes back, so callers compare its size before reading its bytes.
juce::MemoryBlock storedBytes (const juce::PropertySet& set, const juce::String& key)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (block.fromBase64Encoding (set.getValue (key)));
    return block;
}

// JUCE's own base-64 form, which puts the byte count and a dot before the encoded data; standard
// base-64 text would not decode.
juce::String base64Of (std::initializer_list<uint8_t> bytes)
{
    std::vector<uint8_t> v (bytes);
    return juce::MemoryBlock (v.data(), v.size()).toBase64Encoding();
}
} // namespace

TEST (PointMask, PayloadBytes)
{
    struct Case
    {
        std::vector<SxFloatPoint> points;
        SxFloatPoint size;
        size_t bytes;
    };

    // The block is a 4-byte count, 8 bytes per point and 8 more for a usable document size: three
    // points with a size take 4 + 24 + 8 = 36 bytes.
    const Case cases[] = {
        { {}, {}, 4 },
        { { { 1, 2 }, { 3, 4 }, { 5, 6 } }, {}, 4 + 24 },
        { { { 1, 2 }, { 3, 4 }, { 5, 6 } }, { 200, 100 }, 4 + 24 + 8 },
        { { { 1, 2 } }, { 200, 0 }, 4 + 8 }, // both size values must be non-zero
    };

    for (auto& c : cases)
    {
        SxPointMask mask;
        for (auto p : c.points)
            mask.points.add (p);
        mask.documentSize = c.size;

        juce::PropertySet set;
        savePointListToPropertySet (mask, set, "pointMask0");
        EXPECT_EQ (storedBytes (set, "pointMask0").getSize(), c.bytes);

        SxPointMask loaded;
        loadPointListFromPropertySet (loaded, set, "pointMask0");
        EXPECT_EQ (loaded.points.points, c.points);
        // The size is expected back just where its 8 bytes were written. For the last case 12
        // bytes are stored, not 20, so { 200, 0 } loads as the default size.
        EXPECT_EQ (loaded.documentSize, c.bytes == 4 + 8 * c.points.size() + 8 ? c.size : SxFloatPoint());
    }

    // Little-endian count and IEEE floats.
    SxPointMask one;
    one.points.add ({ 1.5f, -2.0f });
    one.documentSize = { 640.0f, 480.0f };
    juce::PropertySet set;
    savePointListToPropertySet (one, set, "pointMask3");
    const auto block = storedBytes (set, "pointMask3");
    // Five groups of four bytes: the count 1, then 1.5 (0x3fc00000), -2 (0xc0000000), 640
    // (0x44200000) and 480 (0x43f00000).
    const uint8_t expected[] = { 1, 0, 0, 0, 0, 0, 0xc0, 0x3f, 0, 0, 0, 0xc0, 0, 0, 0x20, 0x44, 0, 0, 0xf0, 0x43 };
    ASSERT_EQ (block.getSize(), sizeof (expected));
    EXPECT_EQ (std::memcmp (block.getData(), expected, sizeof (expected)), 0);
}

TEST (PointMask, LoadingAppendsAndSurvivesDamage)
{
    struct Case
    {
        const char* what;
        juce::String value;
        size_t pointsAppended;
        bool sizeRead;
    };

    // In the byte cases 0, 0, 0x80, 0x3f is 1.0 and 0, 0, 0, 0x40 is 2.0. The count 0x7fffffff is
    // cut to the one point present, while with -1 the same 8 bytes become neither a point nor a
    // size. After a count of 0 they are the size (1, 2).
    const Case cases[] = {
        { "missing", {}, 0, false },
        { "not base-64", "%%%", 0, false },
        { "too short for a count", base64Of ({ 1, 0 }), 0, false },
        { "count beyond the data", base64Of ({ 0xff, 0xff, 0xff, 0x7f, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40 }), 1, false },
        { "negative count", base64Of ({ 0xff, 0xff, 0xff, 0xff, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40 }), 0, false },
        { "half a size", base64Of ({ 1, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x80, 0x3f }), 1, false },
        { "size", base64Of ({ 0, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40 }), 0, true },
        // The decoder allocates the block size the text declares.
        { "negative block size", "-6.C........9C....P...HAA...ED...ZP...n.A..fPD...+P", 0, false },
        { "block size beyond the text", "99999999.AAAAAAAAAAAAAAAA", 0, false },
        // A size the decoder's own arithmetic wraps into a huge one.
        { "block size that wraps", "+555555555555555551mHandle2.y555555....9C.YYYYYYYYYYYYYYYYYYYY", 0, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SxPointMask mask;
        // A point already in the mask shows that loading appends: it must stay first whatever the
        // stored value holds.
        mask.points.add ({ 9, 9 });
        juce::PropertySet set;
        // The "missing" case leaves the key out of the set altogether.
        if (c.value.isNotEmpty())
            set.setValue ("pointMask0", c.value);

        loadPointListFromPropertySet (mask, set, "pointMask0");
        // Stops here on a wrong count, since the lines below index into the points.
        ASSERT_EQ ((size_t) mask.points.size(), 1 + c.pointsAppended);
        EXPECT_EQ (mask.points[0], SxFloatPoint (9, 9));
        if (c.pointsAppended > 0)
            EXPECT_EQ (mask.points[1], SxFloatPoint (1, 2));
        EXPECT_EQ (mask.documentSize, c.sizeRead ? SxFloatPoint (1, 2) : SxFloatPoint());
    }
}

TEST (PointMask, NestedForm)
{
    SxPropertySet nested;
    setPropertyInt (nested, "Count", 3);
    for (int i = 0; i < 3; ++i)
    {
        setPropertyFloat (nested, "Item=" + juce::String (i) + "ValueX", (float) i + 0.5f);
        setPropertyFloat (nested, "Item=" + juce::String (i) + "ValueY", (float) i * 2);
    }

    juce::PropertySet set;
    ASSERT_TRUE (nested.storeAsXmlValue (set, "pointMask1"));

    SxPointMask mask;
    loadPointListFromPropertySet (mask, set, "pointMask1");
    EXPECT_EQ (mask.points.points, (std::vector<SxFloatPoint> { { 0.5f, 0 }, { 1.5f, 2 }, { 2.5f, 4 } }));

    // A count the nested set cannot hold reads only what is there.
    setPropertyInt (nested, "Count", 1000000000);
    // The stored value is text made from the nested set, so the new count reaches the loader only
    // once it is stored again.
    ASSERT_TRUE (nested.storeAsXmlValue (set, "pointMask1"));
    SxPointMask crafted;
    loadPointListFromPropertySet (crafted, set, "pointMask1");
    // Three points are stored; the bound leaves room for one extra, but the third must still be
    // the stored one.
    EXPECT_LE (crafted.points.size(), 4);
    EXPECT_EQ (crafted.points[2], SxFloatPoint (2.5f, 4));
}

TEST (PointMask, TransformPoints)
{
    SxPointMask mask;
    mask.points.add ({ 10, 20 });
    mask.points.add ({ 999, 499 });
    mask.documentSize = { 1000, 500 };

    // The new size comes first, then the old one. Both axes double, so (999, 499) becomes (1998,
    // 998): a plain scaling, with no shift towards the far corner.
    mask.transformPoints ({ 2000, 1000 }, { 1000, 500 }, 1);
    EXPECT_EQ (mask.points.points, (std::vector<SxFloatPoint> { { 20, 40 }, { 1998, 998 } }));
    EXPECT_EQ (mask.documentSize, SxFloatPoint (2000, 1000));
}

//==============================================================================
namespace
{
// Adds one to the caller's counter when destroyed, so the counter has to outlive the light.
struct CountedLight : SxLight
{
    explicit CountedLight (int& counter) : deaths (counter) {}
    ~CountedLight() override { ++deaths; }
    int& deaths;
};
} // namespace

TEST (LightList, RoundTripReplacesAndFreesTheOldLights)
{
    SxShading source;
    auto* second = new SxLight (0.25f, 0.75f, SxPixel (200, 10, 20, 30));
    second->lightType = 1;
    second->shadowHeight = 3.5f;
    second->selected = true;
    source.addLight (second);

    juce::PropertySet set;
    saveLightList (source, set);
    // One light was added but two are saved, because a new SxShading already holds one. The added
    // light is therefore "light1", at index 1 after loading.
    EXPECT_EQ (set.getValue ("lightCount"), "2");
    EXPECT_TRUE (set.getValue ("light1").contains ("<plist"));

    int deaths = 0;
    SxShading target;
    // Removes the light a new shading starts with, so that the three counted ones are the whole
    // list.
    target.removeAllLights();
    target.addLight (new CountedLight (deaths));
    target.addLight (new CountedLight (deaths));
    target.addLight (new CountedLight (deaths));

    loadLightList (target, set);
    // The shading owns its lights: loading must delete each replaced one exactly once.
    EXPECT_EQ (deaths, 3);
    ASSERT_EQ (target.lights.size(), 2);
    auto* loaded = target.lights[1];
    EXPECT_EQ (loaded->lightType, 1);
    EXPECT_EQ (loaded->azimuth, 0.25f);
    EXPECT_EQ (loaded->elevation, 0.75f);
    EXPECT_EQ (loaded->lightColor, SxPixel (200, 10, 20, 30));
    EXPECT_EQ (loaded->shadowHeight, 3.5f);
    EXPECT_TRUE (loaded->selected);
    // The test never sets direction itself; after loading it must match the saved light's.
    EXPECT_EQ (loaded->direction[2], second->direction[2]);
}

TEST (LightList, DamagedListsGiveDefaultLightsWithinTheSetsSize)
{
    juce::PropertySet set;
    set.setValue ("lightCount", "2000000000");
    set.setValue ("light0", "<plist><dict><key>lightType</key>"); // does not parse

    SxShading shading;
    loadLightList (shading, set);

    const SxLight reference;
    // The two entries are "lightCount" and "light0", so the claimed two billion is cut to 2. The
    // first light's text does not parse and the second has no entry; both keep the default values.
    ASSERT_EQ (shading.lights.size(), 2); // no more than the set's two entries
    for (auto* light : shading.lights)
    {
        EXPECT_EQ (light->azimuth, reference.azimuth);
        EXPECT_EQ (light->lightColor, reference.lightColor);
        EXPECT_FALSE (light->selected);
    }

    set.setValue ("lightCount", "-3");
    loadLightList (shading, set);
    // A negative count loads as an empty list, and the two lights from the previous load are gone.
    EXPECT_EQ (shading.lights.size(), 0);
}

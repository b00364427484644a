/*
 * Checks how lights and shadings are written to an SxPropertySet and read back. A light is stored
 * as one XML document under a single key of the parent set, and a shading nests its lights the
 * same way, beside a light count. The tests save an object with distinctive values, load it into
 * another and compare field by field. They also cover loads that find nothing parsable, which must
 * leave the object alone, and loads that replace lights, which must free the old ones.
 */
#include "core/properties/SxPropertySet.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"

#include <gtest/gtest.h>

namespace
{
// Adds one to the caller's counter when destroyed. SxLight's destructor is virtual, so deleting
// through an SxLight pointer is counted too. The counter is held by reference and must outlive the
// light.
struct CountedLight : SxLight
{
    explicit CountedLight (int& counter) : deaths (counter) {}
    ~CountedLight() override { ++deaths; }
    int& deaths;
};

// Compares floats exactly, so the stored text must carry enough digits to restore the same float.
// The direction is included although it follows from the angles and modifiers; preparedColor is
// not compared.
void expectSameLight (const SxLight& a, const SxLight& b)
{
    EXPECT_EQ (a.lightType, b.lightType);
    EXPECT_EQ (a.azimuth, b.azimuth);
    EXPECT_EQ (a.elevation, b.elevation);
    EXPECT_EQ (a.lightColor, b.lightColor);
    EXPECT_EQ (a.lightStrength, b.lightStrength);
    EXPECT_EQ (a.shadowColor, b.shadowColor);
    EXPECT_EQ (a.shadowStrength, b.shadowStrength);
    EXPECT_EQ (a.shadowHeight, b.shadowHeight);
    EXPECT_EQ (a.shadowRadius, b.shadowRadius);
    EXPECT_EQ (a.featherDistance, b.featherDistance);
    EXPECT_EQ (a.selected, b.selected);
    EXPECT_EQ (a.elevationLowerModifier, b.elevationLowerModifier);
    EXPECT_EQ (a.elevationUpperModifier, b.elevationUpperModifier);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (a.direction[i], b.direction[i]);
}

// Apart from selected, which the caller chooses, each field set here differs from a new light's
// default, so a field forgotten in saving or loading shows up as a mismatch.
SxLight unusualLight (bool selected)
{
    SxLight l (0.125f, 0.75f, SxPixel (1, 2, 3, 254));
    l.lightType = 1;
    l.lightStrength = 1.5f;
    l.shadowColor = SxPixel (128, 255, 0, 7);
    l.shadowStrength = 0.25f;
    l.shadowHeight = 42.0f;
    l.shadowRadius = 3.5f;
    l.featherDistance = 0.5f;
    l.selected = selected;
    l.elevationLowerModifier = 0.25f;
    l.elevationUpperModifier = 0.75f;
    // The constructor ran before the modifiers were set, so the direction must be computed again.
    // Elevation 0.75 between 0.25 and 0.75 gives 0.625 of 90 degrees, 56.25 instead of 67.5; a
    // stale direction would not match the one a loaded light computes.
    l.updateDirection();
    return l;
}
} // namespace

TEST (LightingStorageTest, LightRoundTrip)
{
    for (bool selected : { true, false })
    {
        const SxLight original = unusualLight (selected);
        SxPropertySet parent;
        original.saveToPropertySet (parent, "light0");

        // One XML document under the key, holding the light's own keys.
        const auto xml = parent.getXmlValue ("light0");
        ASSERT_NE (xml, nullptr);
        SxPropertySet inner;
        inner.restoreFromXml (*xml);
        EXPECT_EQ (inner.getValue ("lightType"), "1");
        EXPECT_EQ (inner.getValue ("selected"), selected ? "1" : "0");
        // SxPixel takes alpha, red, green, blue in that order, so blue is the fourth argument,
        // 254.
        EXPECT_EQ (inner.getValue ("lightColor.blue"), "254");
        EXPECT_EQ (inner.getValue ("lightDirection.azimuth"), "0.125");
        EXPECT_TRUE (inner.containsKey ("lightElevationUpperModifier"));

        SxLight loaded;
        loaded.loadFromPropertySet (parent, "light0");
        expectSameLight (loaded, original);
    }
}

TEST (LightingStorageTest, LightLoadKeepsValuesWithoutXmlAndDefaultsMissingNumbers)
{
    const SxLight reference = unusualLight (true);
    SxPropertySet parent;
    parent.setValue ("notXml", "light please");
    parent.setValue ("brokenXml", "<plist><dict>");

    for (const char* key : { "missing", "notXml", "brokenXml" })
    {
        // A fresh light for each key keeps a change made by one failed load from carrying over to
        // the next.
        SxLight l = unusualLight (true);
        l.loadFromPropertySet (parent, key);
        expectSameLight (l, reference);
    }

    // A nested set with almost nothing in it: numbers read 0, the upper modifier 1.
    SxPropertySet sparse;
    sparse.setValue ("lightColor.red", "300"); // truncated into a byte, not clamped
    sparse.setValue ("lightStrength", "0.75");
    sparse.storeAsXmlValue (parent, "sparse");
    // Starting from unusual values separates the outcomes: a field that reads 0 afterwards was
    // reset by the load, not kept from before and not left at the constructor's default.
    SxLight l = unusualLight (true);
    l.loadFromPropertySet (parent, "sparse");
    EXPECT_EQ (l.lightType, 0);
    EXPECT_EQ (l.azimuth, 0.0f);
    EXPECT_EQ (l.elevation, 0.0f);
    // 300 is 256 + 44, so red becomes 44. The three channels without a key read 0, including
    // alpha.
    EXPECT_EQ (l.lightColor, SxPixel (0, 300 & 0xff, 0, 0));
    EXPECT_EQ (l.lightStrength, 0.75f);
    EXPECT_FALSE (l.selected);
    EXPECT_EQ (l.elevationLowerModifier, 0.0f);
    EXPECT_EQ (l.elevationUpperModifier, 1.0f);
    EXPECT_NEAR (l.direction[0], 1.0f, 1e-6f); // recomputed: azimuth 0 on the horizon
    EXPECT_NEAR (l.direction[2], 0.0f, 1e-6f);
}

TEST (LightingStorageTest, ShadingRoundTrip)
{
    SxShading original;
    // A new shading already holds a default light, which would otherwise be saved as the first of
    // four.
    original.removeAllLights();
    original.ambientLight = SxPixel (12, 34, 56, 78);
    original.caustic = 0.5f;
    original.highlightWidth = 0.75f;
    original.edgeIlliminate = true;
    original.illuminateAsTranslucent = true;
    // The shading takes ownership of the pointer and deletes the light itself.
    original.addLight (new SxLight (unusualLight (true)));
    original.addLight (new SxLight (unusualLight (false)));
    original.addLight (new SxLight());

    SxPropertySet parent;
    original.saveToPropertySet (parent, "shading");

    // This shading also starts with its default light, so finding exactly three lights after the
    // load proves that the list was replaced and not extended.
    SxShading loaded;
    loaded.depth = 3.0f;
    loaded.fixedColor = SxPixel (1, 1, 1, 1);
    loaded.useFixedColor = true;
    loaded.loadFromPropertySet (parent, "shading");

    EXPECT_EQ (loaded.ambientLight, original.ambientLight);
    EXPECT_EQ (loaded.caustic, 0.5f);
    EXPECT_EQ (loaded.highlightWidth, 0.75f);
    EXPECT_TRUE (loaded.edgeIlliminate);
    EXPECT_TRUE (loaded.illuminateAsTranslucent);
    // Stops the test on a wrong count, because the loop below indexes three lights in both lists.
    ASSERT_EQ (loaded.lights.size(), 3);
    for (int i = 0; i < 3; ++i)
        expectSameLight (*loaded.lights[i], *original.lights[i]);
    // Not part of the saved form: they keep their current values.
    EXPECT_EQ (loaded.depth, 3.0f);
    EXPECT_EQ (loaded.fixedColor, SxPixel (1, 1, 1, 1));
    EXPECT_TRUE (loaded.useFixedColor);
}

TEST (LightingStorageTest, ShadingLoadFreesReplacedLightsAndBoundsTheCount)
{
    // Declared before the shading, so it is still alive when the shading's destructor deletes any
    // counted lights left.
    int deaths = 0;
    SxShading shading;
    shading.removeAllLights();
    shading.addLight (new CountedLight (deaths));
    shading.addLight (new CountedLight (deaths));
    const auto ambientBefore = shading.ambientLight;

    SxPropertySet parent;
    parent.setValue ("junk", "not a shading");
    shading.loadFromPropertySet (parent, "junk");
    shading.loadFromPropertySet (parent, "missing");
    EXPECT_EQ (shading.lights.size(), 2); // nothing parsable: unchanged
    EXPECT_EQ (deaths, 0);
    EXPECT_EQ (shading.ambientLight, ambientBefore);

    struct Case
    {
        const char* count;
        int expectedLights;
    };
    // -1: a handful at most (the set holds only a few entries), never the count asked for.
    const Case cases[] = { { "2", 2 }, { "0", 0 }, { "-4", 0 }, { "2000000000", -1 }, { "3", 3 } };
    // The cases share one shading, so each load replaces the lights left by the case before it.
    for (const auto& c : cases)
    {
        SxPropertySet stored;
        stored.setValue ("lightCount", c.count);
        stored.setValue ("caustic", "0.25");
        SxLight light = unusualLight (false);
        // Only light0 is stored, whatever the count says. A count of 3 therefore loads one unusual
        // light and two without a stored entry.
        light.saveToPropertySet (stored, "light0");
        stored.storeAsXmlValue (parent, "shading");

        const int before = deaths;
        const int had = shading.lights.size();
        shading.loadFromPropertySet (parent, "shading");
        if (c.expectedLights >= 0)
            EXPECT_EQ (shading.lights.size(), c.expectedLights) << c.count;
        else
            EXPECT_LE (shading.lights.size(), 10) << c.count;
        if (had > 0 && shading.lights.size() > 0)
            expectSameLight (*shading.lights[0], light);
        if (shading.lights.size() > 1)
            expectSameLight (*shading.lights[1], SxLight()); // missing key: a default light
        juce::ignoreUnused (before);
    }
    // Later loads free plain lights only, so the counter stays at 2; a higher value would mean a
    // counted light was deleted twice.
    EXPECT_EQ (deaths, 2); // the counted lights were freed on the first load
}

/*
 * Checks how a stroke is built, stored, rescaled, shuffled and coloured. The storage tests mostly
 * go one way: a child property set is filled key by key, wrapped as XML text under one key of a
 * parent set, and loaded back through that key. Small helpers make the strokes and such parents,
 * so a test states just the values it is about. The later tests use lists of strokes whose point
 * positions tell them apart after a shuffle, or pick the pixel they are coloured from.
 */
#include "strokes/stroke/SxStroke.h"

#include "core/geometry/SxPointListStorage.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "tests/strokes/StrokesTestSupport.h"
#include "tests/support/OutsideBytesCases.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using strokestest::ownKeyCount;

namespace
{
SxStroke strokeThrough (std::initializer_list<SxFloatPoint> points)
{
    // The stroke's constructor empties the list it is given, so it gets a named local that nobody
    // needs afterwards.
    SxPointList line (points);
    return SxStroke (line, SxPixel (255, 10, 20, 30), 1.0f);
}

// A stroke stored as a child set holding only the given keys.
SxPropertySet parentWith (const SxPropertySet& child)
{
    // The key "stroke" is fixed here, so tests must load from the result under that same name.
    SxPropertySet parent;
    child.storeAsXmlValue (parent, "stroke");
    return parent;
}

TEST (Stroke, DefaultsAndTakingOverALine)
{
    const SxStroke plain;
    EXPECT_EQ (plain.mColor, SxPixel (255, 255, 255, 255));
    EXPECT_EQ (plain.mOpacity, 1.0f);
    EXPECT_EQ (plain.mDiameter, 10.0f);
    EXPECT_EQ (plain.mSoftness, 1.0f);
    EXPECT_EQ (plain.strokeStyle, 0);
    EXPECT_TRUE (plain.mLine.isEmpty());
    EXPECT_EQ (plain.mLine.referenceSize, SxFloatPoint (0, 0));

    SxPointList line { { 1, 2 }, { 3, 4 } };
    line.referenceSize = { 640, 480 };
    const SxStroke taken (line, SxPixel (128, 1, 2, 3), 0.25f);
    // The points and the reference size pass into the stroke and the caller's list is left empty.
    // Code that still needs the line must copy it first.
    EXPECT_TRUE (line.isEmpty());
    EXPECT_EQ (taken.mLine.size(), 2);
    EXPECT_EQ (taken.mLine.referenceSize, SxFloatPoint (640, 480));
    EXPECT_EQ (taken.mColor, SxPixel (128, 1, 2, 3));
    EXPECT_EQ (taken.mOpacity, 0.25f);
    EXPECT_EQ (taken.mDiameter, 10.0f);
}

TEST (Stroke, LoadingOnlyTheLineGivesTheStoredDefaults)
{
    SxPropertySet child;
    SxPointList line { { 5, 6 } };
    savePointListToPropertySet (line, child, "mLine");

    // Colour, diameter, softness and style all start away from the stored defaults, so a load that
    // skipped absent keys would leave the old values visible below.
    SxStroke stroke = strokeThrough ({ { 0, 0 } });
    stroke.mDiameter = 3.0f;
    stroke.mSoftness = 0.2f;
    stroke.strokeStyle = 1;
    ASSERT_TRUE (stroke.loadFromPropertySet (parentWith (child), "stroke"));

    EXPECT_EQ (stroke.mColor, SxPixel (255, 255, 255, 255));
    EXPECT_EQ (stroke.mOpacity, 1.0f);
    EXPECT_EQ (stroke.mDiameter, 50.0f); // not the constructor's 10
    EXPECT_EQ (stroke.mSoftness, 1.0f);
    EXPECT_EQ (stroke.strokeStyle, 0);
    ASSERT_EQ (stroke.mLine.size(), 1);
    EXPECT_EQ (stroke.mLine[0], SxFloatPoint (5, 6));
}

TEST (Stroke, SavedStrokeLoadsBackExactly)
{
    SxStroke stroke = strokeThrough ({ { 1.5f, 2.25f }, { -3.0f, 1e6f }, { 0.1f, 0.2f } });
    stroke.mLine.referenceSize = { 1500, 1000 };
    stroke.mColor = SxPixel (7, 200, 0, 255);
    stroke.mOpacity = 0.75f;
    stroke.mDiameter = 12.5f;
    stroke.mSoftness = 0.3f;
    stroke.strokeStyle = 1;

    SxPropertySet parent;
    stroke.saveToPropertySet (parent, "s");

    SxStroke loaded;
    ASSERT_TRUE (loaded.loadFromPropertySet (parent, "s"));
    EXPECT_EQ (loaded.mLine, stroke.mLine);
    EXPECT_EQ (loaded.mLine.referenceSize, SxFloatPoint (1500, 1000));
    EXPECT_EQ (loaded.mColor, stroke.mColor);
    EXPECT_EQ (loaded.mOpacity, 0.75f);
    EXPECT_EQ (loaded.mDiameter, 12.5f);
    EXPECT_EQ (loaded.mSoftness, 0.3f);
    EXPECT_EQ (loaded.strokeStyle, 1);

    // The child set holds exactly the stroke's nine keys.
    SxPropertySet child;
    // The stroke sits in the parent as XML text. Parsing it here looks at the keys themselves,
    // without help from the loader.
    child.restoreFromXml (*juce::parseXML (parent.getValue ("s")));
    // Line, opacity, diameter, softness and style make five, and the colour adds one key for each
    // of its four bytes.
    EXPECT_EQ (ownKeyCount (child), 9);
    // SxPixel takes alpha first, so (7, 200, 0, 255) has alpha 7 and red 200. A slip in that order
    // would show as 7 here.
    EXPECT_EQ (child.getValue ("mColor.red"), "200");
}

TEST (Stroke, MissingOrDamagedStoredStrokeLeavesTheStrokeAlone)
{
    SxStroke stroke = strokeThrough ({ { 1, 1 } });
    stroke.mDiameter = 7.0f;

    SxPropertySet parent;
    parent.setValue ("broken", "<plist><dict><key>mOpacity</key>");
    // One key is not there, the other holds text cut off before its closing tags. After both, the
    // diameter of 7 and the single point are still in place.
    EXPECT_FALSE (stroke.loadFromPropertySet (parent, "absent"));
    EXPECT_FALSE (stroke.loadFromPropertySet (parent, "broken"));
    EXPECT_EQ (stroke.mDiameter, 7.0f);
    EXPECT_EQ (stroke.mLine.size(), 1);

    // A point count larger than the payload reads only the points there.
    SxPropertySet child;
    juce::MemoryBlock block;
    {
        // The stream has its own scope because its destructor trims the block to the 12 bytes
        // written. Encoding the block while the stream is open could take in spare room at its
        // end.
        juce::MemoryOutputStream out (block, false);
        // The count claims 2147483647 points, which would take 16 GiB at two floats each, while
        // the eight bytes after it hold just one.
        out.writeInt (0x7fffffff);
        out.writeFloat (4.0f);
        out.writeFloat (5.0f);
    }
    child.setValue ("mLine", block.toBase64Encoding());
    ASSERT_TRUE (stroke.loadFromPropertySet (parentWith (child), "stroke"));
    ASSERT_EQ (stroke.mLine.size(), 1);
    EXPECT_EQ (stroke.mLine[0], SxFloatPoint (4, 5));
}

TEST (Stroke, ColourBytesAreTheLowBytesOfTheStoredNumbers)
{
    SxPropertySet child;
    // A stored set without this key is refused, so it is set even though the test is about the
    // colour.
    child.setValue ("mLine", "");
    child.setValue ("mColor.red", "257");
    child.setValue ("mColor.alpha", "-1");
    SxStroke stroke;
    ASSERT_TRUE (stroke.loadFromPropertySet (parentWith (child), "stroke"));
    // 257 is 0x101 with a low byte of 1, and the low byte of -1 is 255. Green and blue have no
    // keys and take the default of 255.
    EXPECT_EQ (stroke.mColor, SxPixel (255, 1, 255, 255));
}

// A stored stroke is a stored set with its line: other XML is refused with
// the reason, and numbers beyond the parser's arithmetic (the exponent of
// the first) read as the defaults, or as zero when they are that small.
TEST (Stroke, OtherXmlIsRefusedAndLongExponentsReadAsDefaults)
{
    // This text is refused for its root element, whatever numbers it holds. Long numbers inside a
    // proper stroke follow in the second half of the test.
    const auto found = lumetra::test::testDataFolder().getChildFile ("damaged/stroke-long-exponent.xml").loadFileAsString();
    ASSERT_TRUE (found.contains ("1e6666666666"));

    // Each text is paired with a piece of the reason expected for it. A wrong root, a missing line
    // and unparsable text are worded differently, so a change of wording in the loader has to be
    // made here too.
    const std::pair<juce::String, const char*> refused[] = {
        { found, "its document is <p>" },
        { "<a><b/></a>", "its document is <a>" },
        { "<plist><dict><key>mDiameter</key><string>2</string></dict></plist>", "lacks \"mLine\"" },
        { "<plist><dict>", "is not an XML document" },
        // Markup inside an unknown entity's name, which the framework's
        // parser would read again and step past the end of.
        { lumetra::test::textOfFile (lumetra::test::testDataFolder().getChildFile ("damaged/stroke-markup-in-entity-name.xml")), "is not an XML document" },
    };

    for (const auto& [text, why] : refused)
    {
        SCOPED_TRACE (text);
        SxPropertySet parent;
        parent.setValue ("stroke", text);
        SxStroke stroke = strokeThrough ({ { 1, 1 } });
        // The reason is an optional output, as the loads without it show. It also names the key in
        // quotes.
        juce::String reason;
        EXPECT_FALSE (stroke.loadFromPropertySet (parent, "stroke", &reason));
        EXPECT_TRUE (reason.contains (why)) << reason;
        EXPECT_TRUE (reason.contains ("\"stroke\"")) << reason;
        EXPECT_EQ (stroke.mLine.size(), 1);
    }

    SxPropertySet child;
    savePointListToPropertySet (SxPointList { { 5, 6 } }, child, "mLine");
    child.setValue ("mDiameter", "1e6666666666");
    child.setValue ("mOpacity", "-1e-99999999999");
    // Five thousand nines are far beyond the largest float, about 3.4e38, so the value falls back
    // to the default and is not held at that maximum.
    child.setValue ("mSoftness", juce::String::repeatedString ("9", 5000));
    // This is 0x80000000, whose low byte is 0. Red therefore becomes 0, where a missing key would
    // give 255.
    child.setValue ("mColor.red", "-2147483648");
    // Whole numbers act differently from floats: one that is too large stops at the largest int
    // and does not return to the default of 0.
    child.setValue ("strokeStyle", "99999999999999999999");
    SxStroke stroke;
    ASSERT_TRUE (stroke.loadFromPropertySet (parentWith (child), "stroke"));
    EXPECT_EQ (stroke.mDiameter, 50.0f);
    EXPECT_EQ (stroke.mOpacity, 0.0f);
    EXPECT_EQ (stroke.mSoftness, 1.0f);
    EXPECT_EQ (stroke.mColor.r, 0);
    EXPECT_EQ (stroke.strokeStyle, std::numeric_limits<int>::max());
    ASSERT_EQ (stroke.mLine.size(), 1);
}

// Every long number of the shared table, in each of the stroke's numbers:
// a stored number that is no finite float reads as the key's default.
TEST (Stroke, LongNumbersReadAsTheStoredDefaults)
{
    using lumetra::test::storedFloatFor;

    for (const auto& c : lumetra::test::longNumberCases())
    {
        SCOPED_TRACE (c.text);
        SxPropertySet child;
        savePointListToPropertySet (SxPointList { { 5, 6 } }, child, "mLine");
        for (auto* key : { "mOpacity", "mDiameter", "mSoftness" })
            child.setValue (key, c.text);

        SxStroke stroke;
        ASSERT_TRUE (stroke.loadFromPropertySet (parentWith (child), "stroke"));
        EXPECT_EQ (stroke.mOpacity, storedFloatFor (c.value, 1.0f));
        // The default diameter is 50 while the other two keys have 1, so a fallback taken from the
        // wrong key shows here.
        EXPECT_EQ (stroke.mDiameter, storedFloatFor (c.value, 50.0f));
        EXPECT_EQ (stroke.mSoftness, storedFloatFor (c.value, 1.0f));
    }
}

struct RescaleCase
{
    SxFloatPoint oldSize, newSize;
    SxFloatPoint point;      // (30, 40) becomes this
    float diameter;          // 10 becomes this
};

TEST (Stroke, Rescale)
{
    // Each axis of the point scales by its own ratio: in the second case x doubles to 60 and y
    // stays 40. The diameter is one number for both axes: doubling the width alone takes it to 20,
    // halving the height alone leaves it at 10.
    const RescaleCase cases[] = {
        { { 1500, 1000 }, { 3000, 2000 }, { 60, 80 }, 20 },
        { { 1000, 1000 }, { 2000, 1000 }, { 60, 40 }, 20 },
        { { 1000, 1000 }, { 1000, 500 }, { 30, 20 }, 10 },
        { { 0, 1000 }, { 2000, 1000 }, { 30, 40 }, 10 },   // from no size: unchanged
        { { 1000, 0 }, { 2000, 1000 }, { 30, 40 }, 10 },
    };

    for (const auto& c : cases)
    {
        SxStroke stroke = strokeThrough ({ { 30, 40 } });
        stroke.mLine.referenceSize = c.oldSize;
        // The new size comes first. With the two swapped, the first case would shrink the point to
        // (15, 20).
        stroke.rescale (c.newSize, c.oldSize);
        EXPECT_EQ (stroke.mLine[0], c.point) << c.oldSize.x << " x " << c.oldSize.y;
        EXPECT_EQ (stroke.mDiameter, c.diameter);
        EXPECT_FALSE (std::isnan (stroke.mDiameter));
        // For an old size with a zero side, just the point and the diameter are pinned down; the
        // reference size after such a call is left open.
        if (c.oldSize.x != 0 && c.oldSize.y != 0)
        {
            EXPECT_EQ (stroke.mLine.referenceSize, c.newSize);
        }
    }
}

TEST (Stroke, ShuffleOfTwoStrokesKeepsTheirOrder)
{
    for (int seed : { 0, 1, 7, 12345 })
    {
        SxStrokeList list { strokeThrough ({ { 1, 1 } }), strokeThrough ({ { 2, 2 } }) };
        // The result is the number of strokes less one, 1 here although nothing moves, so it does
        // not tell whether the order changed.
        EXPECT_EQ (shuffleStrokes (list, seed), 1);
        EXPECT_EQ (list[0].mLine[0].x, 1.0f);
        EXPECT_EQ (list[1].mLine[0].x, 2.0f);
    }

    SxStrokeList one { strokeThrough ({ { 1, 1 } }) };
    EXPECT_EQ (shuffleStrokes (one, 3), 0);
    SxStrokeList none;
    // One less than an empty list would be -1; the result stops at 0.
    EXPECT_EQ (shuffleStrokes (none, 3), 0);
}

TEST (Stroke, ShuffleIsRepeatableAndKeepsEveryStroke)
{
    auto make = []
    {
        SxStrokeList list;
        // The x of each stroke is its starting place, which lets the checks below recognise it
        // after the shuffle.
        for (int i = 0; i < 20; ++i)
            list.push_back (strokeThrough ({ { (float) i, 0 } }));
        return list;
    };

    SxStrokeList a = make(), b = make();
    EXPECT_EQ (shuffleStrokes (a, 42), 19);
    shuffleStrokes (b, 42);

    std::vector<int> seen (20, 0);
    bool moved = false;
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ (a[(size_t) i].mLine[0].x, b[(size_t) i].mLine[0].x);
        ++seen[(size_t) a[(size_t) i].mLine[0].x];
        moved = moved || a[(size_t) i].mLine[0].x != (float) i;
    }
    // Without this check, a shuffle that left the list as it was would pass the comparisons around
    // it.
    EXPECT_TRUE (moved);
    for (int count : seen)
        EXPECT_EQ (count, 1);
    // No swap reaches the last place (j never exceeds n - 2).
    EXPECT_EQ (a[19].mLine[0].x, 19.0f);
}

TEST (Stroke, ColouringTakesThePixelUnderTheClampedMiddlePoint)
{
    // Each pixel carries its own place, x in red and y in green, so a stroke's colour tells which
    // pixel was read.
    SxImageRgbaBytes picture (4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel (SxPixel::makeWord (255, (uint8_t) x, (uint8_t) y, 9), x, y);

    SxStrokeList list;
    // On the 4 x 3 picture (-5, 9999) is clamped to x 0 and y 2.
    list.push_back (strokeThrough ({ { 0, 0 }, { -5, 9999 } }));           // middle index 1
    // The middle index is 1 again. Coordinates are cut, not rounded: (2.9, 1.9) reads pixel (2,
    // 1), where rounding would read (3, 2).
    list.push_back (strokeThrough ({ { 0, 0 }, { 2.9f, 1.9f }, { 0, 0 } }));
    // With no middle point to look up, the stroke keeps its white.
    list.push_back (SxStroke());                                           // no points

    colourStrokesFromImage (picture, list);
    EXPECT_EQ (list[0].mColor, SxPixel (255, 0, 2, 9));
    EXPECT_EQ (list[1].mColor, SxPixel (255, 2, 1, 9));
    EXPECT_EQ (list[2].mColor, SxPixel (255, 255, 255, 255));
}
} // namespace

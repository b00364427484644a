// Stored strokes and Bezier curves: any text under the key reads without
// harm as a stroke and as a curve (or is refused whole), and what was read
// stores and reads back with the same number of points.
#include "core/images/SxImageAlphaByte.h"
#include "core/properties/SxPropertySet.h"
#include "strokes/curves/SxBezierCurve.h"
#include "strokes/dabs/SxBrushDabs.h"
#include "strokes/stroke/SxStroke.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto* text = reinterpret_cast<const char*> (data);
    size_t length = 0;
    while (length < size && text[length] != 0)
        ++length;

    juce::PropertySet parent;
    parent.setValue ("item", juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + length)));

    SxStroke stroke;
    if (stroke.loadFromPropertySet (parent, "item"))
    {
        juce::PropertySet stored;
        stroke.saveToPropertySet (stored, "item");
        SxStroke back;
        if (! back.loadFromPropertySet (stored, "item") || back.mLine.size() != stroke.mLine.size())
            std::abort();

        // Draw what was read, any diameter the run can afford: building the
        // brush costs its diameter squared, each point a dab of at most the
        // mask's pixels. The coordinates and opacity may be anything.
        constexpr int side = 64;
        constexpr double budget = 4.0 * 1024.0 * 1024.0;
        const double diameter = std::abs ((double) stroke.mDiameter) + 1.0;
        const double brush = diameter * diameter;
        const double cost = brush + (double) stroke.mLine.size() * std::min (brush, (double) (side * side));
        if (cost <= budget)
        {
            SxImageAlphaByte mask (side, side);
            renderStrokesIntoMask (mask, { stroke });
        }
    }

    SxBezierCurve curve;
    if (curve.loadFromPropertySet (parent, "item"))
    {
        juce::PropertySet stored;
        curve.saveToPropertySet (stored, "item");
        SxBezierCurve back;
        if (! back.loadFromPropertySet (stored, "item") || back.points.size() != curve.points.size()
            || back.Closed != curve.Closed || back.PositivePath != curve.PositivePath)
            std::abort();

        SxPointList samples;
        curve.sampleInto (samples, 4.0f);
        curve.sampleSmoothInto (samples, 4.0f);
        std::vector<SxPointList> pieces;
        curve.sampleInPieces (pieces, 10.0f, 4.0f);
        for (auto* piece : curve.splitByLength (10.0f))
            delete piece;
        curve.relaxAnchors (0.5f);
        curve.simplify (1.0f);
        (void) curve.getCentre();
    }

    return 0;
}

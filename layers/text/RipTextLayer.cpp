/*
 * Renders a layer of text and keeps its geometry together when it is loaded, moved or given a new
 * picture. Two placed items carry that geometry: textItem holds the letters and backgroundItem the
 * picture or paper behind them. Edits change the items' centre, scale or orientation and then call
 * update(), which has to come before positions are converted through them. When rendering, the
 * text item first makes its letter masks; each document pixel is then turned into a unit position
 * of the item and looked up in the middle half of a mask. That lookup feeds the sheet's mask, the
 * coloured letters and the quick overlay shown while editing.
 */
#include "layers/text/RipTextLayer.h"

#include "core/images/SxByteTaps.h"
#include "core/images/SxMaskHelpers.h"
#include "core/images/SxPixelHelpers.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerPixels.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerStorage.h"
#include "rendering/SxRandom.h"
#include "rendering/SxRowBands.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using layerpixels::pixelRange;

// Uses the replaceable draw function when one is set, so a fixed sequence gives a repeatable
// placement; otherwise it uses the system generator.
float draw() { return Ripify::randomDraw != nullptr ? Ripify::randomDraw() : systemRandom(); }

// The range is half open: 0 belongs to the item and 1 does not. A NaN coordinate fails the
// comparisons and counts as outside.
inline bool insideUnit (const SxFloatPoint& p) noexcept
{
    return p.x >= 0.0f && p.x < 1.0f && p.y >= 0.0f && p.y < 1.0f;
}

float finiteOr (float v, float fallback) { return std::isfinite (v) ? v : fallback; }

// Replaces non-finite numbers from a stored placement by 0, before they can reach update() and the
// pixel ranges.
void makeFinite (SxTransform& t)
{
    t.center = { finiteOr (t.center.x, 0.0f), finiteOr (t.center.y, 0.0f) };
    t.scale = { finiteOr (t.scale.x, 0.0f), finiteOr (t.scale.y, 0.0f) };
    // The orientation is also tested as a float because the renderer narrows it: a finite double
    // such as 1e300 becomes infinite there.
    if (! std::isfinite (t.orientation) || ! std::isfinite ((float) t.orientation))
        t.orientation = 0.0;
}

// Keeps the point's relative place in the item: a point at the middle of `from` lands at the
// middle of `to`. Both transforms must be up to date, and `from` must not be degenerate, as it has
// no usable unit frame.
void remapThrough (SxFloatPoint& p, const SxTransform& from, const SxTransform& to)
{
    from.documentToUnit (p);
    to.unitToDocument (p);
}

// A bounding box that is empty or all zero contains nothing.
bool boxContains (const SxFloatRect& outer, const SxFloatRect& inner)
{
    if (outer.isEmpty() || (outer.left == 0.0f && outer.top == 0.0f && outer.right == 0.0f && outer.bottom == 0.0f))
        return false;
    // Touching edges count as contained, so a box contains an equal one.
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right
           && outer.bottom >= inner.bottom;
}

// Where a unit position of the item falls in one of its masks: the item is
// the middle half of the mask in each direction.
inline float maskX (float u, int gw) { return u * (float) gw * 0.5f + (float) gw * 0.25f; }
// With gh = 400, v = 0 gives 100 and v = 1 gives 300, which leaves a margin of 100 rows above and
// below the item.
inline float maskY (float v, int gh) { return v * (float) gh * 0.5f + (float) gh * 0.25f; }

// The pinned truncation clamped to the mask gives what sxTruncToInt clamped
// to it gives, without a call per pixel.
inline uint8_t nearestByte (const SxImageAlphaByte& m, float x, float y)
{
    // The clamp keeps the index inside the buffer. It needs a mask of at least one pixel each way,
    // which usable() checks for the callers.
    const int ix = std::clamp (sxTruncToIntPinned (x), 0, m.width - 1);
    const int iy = std::clamp (sxTruncToIntPinned (y), 0, m.height - 1);
    return m.data[(size_t) iy * (size_t) m.width + (size_t) ix];
}

// t.documentToUnit of the pixels of a row, walked from left to right: the
// unit points are worked out a run of columns at a time (rowToUnit).
struct UnitRow
{
    // The unit point of pixel (x, y); `end` is one past the walk's last
    // column. The calls of one row come with growing x.
    SxFloatPoint at (const SxTransform& t, int x, int y, int end)
    {
        // A new row or a column outside the stored run starts a new run at x; other calls only
        // read the arrays.
        if (y != rowY || x < first || x >= first + count)
        {
            rowY = y;
            first = x;
            // The last run is cut at `end`: a walk over columns 0 to 599 computes 256, 256 and
            // then 88 points.
            count = std::min (run, end - x);
            t.rowToUnit (y, x, count, u, v);
        }
        return { u[x - first], v[x - first] };
    }

    static constexpr int run = 256;
    float u[run], v[run];
    // The zero count makes the first call compute a run whatever its column is.
    int rowY = std::numeric_limits<int>::min(), first = 0, count = 0;
};

// Whether the bilinear sample of the letters' mask at (x, y) reads one of
// its bytes inside `area`. Outside the area the mask is 0, and so is such a
// sample.
inline bool readsLetters (const SxImageAlphaByte& m, const juce::Rectangle<int>& area, float x, float y)
{
    // The sample's taps span x0 to x1 and y0 to y1, and the test is whether that span overlaps the
    // area. getRight() and getBottom() are one past the area's last pixel, hence the strict
    // comparison on that side.
    const SxByteTaps t = sxByteTapsAt (m.width, m.height, x, y);
    return t.y1 >= area.getY() && t.y0 < area.getBottom() && t.x1 >= area.getX() && t.x0 < area.getRight();
}

inline bool usable (const SxRef<SxImageAlphaByte>& m) { return m != nullptr && ! m->isNull() && m->width > 0 && m->height > 0; }
} // namespace

//==============================================================================
RipTextLayer::RipTextLayer (LayerCallback* main)
{
    callback = main;

    // ripItem owns the item; textItem is a second pointer to the same object with its full type.
    // It is taken before the move empties `item`, and it is valid only while ripItem keeps this
    // object.
    auto item = std::make_unique<SxRipTextItem>();
    item->editorHasTitle = false;
    item->isFreeFormAspect = true;
    item->owner = this;
    textItem = item.get();
    ripItem = std::move (item);

    backgroundItem = std::make_unique<SxFunItem>();
    backgroundItem->editorHasTitle = false;
    backgroundItem->isFreeFormAspect = false;

    // Both items start with the default size at a fixed centre. This placement stays when there is
    // no preview picture to place them in.
    const SxFloatPoint size = textItem->getDefaultDisplaySize (1.0f);
    for (SxFunItem* each : { static_cast<SxFunItem*> (textItem), backgroundItem.get() })
    {
        each->scale = size;
        each->center = { 350.0f, 350.0f };
    }

    if (callback != nullptr)
        if (auto* preview = callback->getPreviewImage(); preview != nullptr && preview->width > 0 && preview->height > 0)
            placeForDocument ({ (float) preview->width, (float) preview->height });

    textItem->update();
    backgroundItem->update();
    resetToDefaults();
}

RipTextLayer::~RipTextLayer() = default;

void RipTextLayer::placeForDocument (SxFloatPoint size)
{
    const float W = size.x, H = size.y;
    // Written as a negated test so that a NaN size is refused along with zero and negative ones.
    if (! (W > 0.0f && H > 0.0f))
        return;

    auto randomCentre = [&] {
        // Draws from 0 to 1 give the middle half of the document: 200 to 600 for a width of 800.
        // The separate statements fix the order, x before y, which two draws inside one argument
        // list would not.
        const float x = draw() * W * 0.5f + W * 0.25f;
        const float y = draw() * H * 0.5f + H * 0.25f;
        return SxFloatPoint (x, y);
    };

    // The first centre is drawn and then replaced: the draws are part of
    // the sequence a new document's look comes from.
    const SxFloatPoint first = randomCentre();
    textItem->center = first;
    backgroundItem->center = first;
    const SxFloatPoint second = randomCentre();
    textItem->center = second;
    backgroundItem->center = second;

    // A rectangle with the document's aspect: 1000 x 500 gives 500 x 250, and a square or upright
    // document starts from a height of 150.
    SxFloatRect aspect = H < W ? SxFloatRect (0.0f, 0.0f, 500.0f, 500.0f * H / W)
                               : SxFloatRect (0.0f, 0.0f, 150.0f * W / H, 150.0f);
    enclosingRectWithAspect (aspect, SxFloatRect (0.0f, 0.0f, 499.0f, 149.0f));
    // Adding 1 turns the distance between first and last coordinate into a count of pixels, so 0
    // to 499 gives 500. The cast through int drops any fraction.
    backgroundItem->scale = { (float) (int) (aspect.right - aspect.left + 1.0f),
                              (float) (int) (aspect.bottom - aspect.top + 1.0f) };
    textItem->update();
    backgroundItem->update();
}

Layer* RipTextLayer::createNewInstance() const
{
    // A fresh layer with default settings, not a copy of this one. Nothing here keeps the pointer.
    auto* layer = new RipTextLayer();
    layer->name = "Text";
    return layer;
}

juce::String RipTextLayer::getClassName() const { return LayerClassNames::text; }
juce::String RipTextLayer::getTypeName() const { return "Text"; }

void registerTextLayerPrototype()
{
    // A repeated call leaves the registered prototype in place.
    if (! isLayerClassRegistered (LayerClassNames::text))
        registerLayerPrototype (std::make_unique<RipTextLayer>());
}

//==============================================================================
void RipTextLayer::saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const
{
    Ripify::saveToPropertySet (set, options);

    // The text item is written to a set of its own and stored as one value, so its property names
    // cannot collide with the layer's.
    SxPropertySet item;
    textItem->saveToPropertySet (item, getWorkingSize(), options);
    item.storeAsXmlValue (set, "smallPlacement");
}

void RipTextLayer::loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options)
{
    Ripify::loadFromPropertySet (set, options);

    const SxPropertySet item = createPropertySetFromXmlValue (set, "smallPlacement");
    // Without a stored item, the text item is left as the base class's load made it.
    if (pairsOf (item).size() > 0)
        textItem->loadFromPropertySet (item, getWorkingSize(), options);

    // The numbers are repaired before update() works from them. The lines after it put back the
    // constructor's flags and owner, whatever the load did to them.
    makeFinite (*textItem);
    textItem->update();
    textItem->editorHasTitle = false;
    textItem->isFreeFormAspect = true;
    textItem->owner = this;
    capturedImage.reset();
}

void RipTextLayer::documentChanged (const SxImageRgbaBytes&, bool)
{
    // Both arguments are ignored: a changed picture is handled as a change of size.
    documentChanged (true);
}

namespace
{
// How much larger the new document is, by its larger side (the side the
// render scale follows); 1 for a size that is not a picture's.
float enlargement (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    // From 1000 x 500 to 800 x 2000 the larger sides are 1000 and 2000, which gives 2.
    const float before = std::max (oldSize.x, oldSize.y), after = std::max (newSize.x, newSize.y);
    if (! (std::isfinite (before) && std::isfinite (after) && before > 0.0f && after > 0.0f))
        return 1.0f;
    return after / before;
}
} // namespace

void RipTextLayer::remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    Ripify::remapToDocumentSize (oldSize, newSize);
    // The base class maps the geometry; the text item is told the single factor as well.
    textItem->documentEnlarged (enlargement (oldSize, newSize));
}

void RipTextLayer::remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    Ripify::remapFromDocumentSize (oldSize, newSize);
    // The factor is again new size over old. The different method, not an inverted number, tells
    // the item that this is the way back.
    textItem->documentRestored (enlargement (oldSize, newSize));
}

//==============================================================================
float RipTextLayer::pictureAspect() const
{
    // Finds the picture behind the text: the layer's own in mode 0, the callback's original in
    // mode 3. The result 0 means there is none, and the functions that take an aspect do nothing
    // with it.
    const SxImageRgbaBytes* picture = nullptr;
    if (imageStyleMode == 0)
        picture = backgroundImage.get();
    else if (imageStyleMode == 3 && callback != nullptr)
        picture = callback->getOriginalImage();

    if (picture == nullptr || picture->width <= 0 || picture->height <= 0)
        return 0.0f;
    return (float) picture->width / (float) picture->height;
}

// Gives the background the smallest size of this aspect that covers the text when both share
// centre and angle. For a text of 300 x 100, aspect 2 gives 300 x 150 and aspect 4 gives 400 x
// 100. Only the scale is set, so the caller has to call update().
void RipTextLayer::coverTextWithAspect (float aspect)
{
    const float w = textItem->scale.x, h = textItem->scale.y;
    if (! (aspect > 0.0f) || ! (h > 0.0f))
        return;

    if (aspect < w / h)
        backgroundItem->scale = { w, w / aspect };
    else
        backgroundItem->scale = { h * aspect, h };
}

void RipTextLayer::giveBackgroundTheAspect (float B)
{
    if (! (B > 0.0f) || textItem->scale.y == 0.0f)
        return;

    // Which side changes follows the text's own aspect.
    const float a = textItem->scale.x / textItem->scale.y;
    // One side of the background is kept and the other follows from B. With text and background
    // both 300 x 100, B = 4 widens the background to 400 and B = 2 raises its height to 150.
    // Unlike coverTextWithAspect, the side kept is the background's own.
    if ((a > 1.0f && B > a) || (a <= 1.0f && B >= a))
        backgroundItem->scale.x = B * backgroundItem->scale.y;
    else
        backgroundItem->scale.y = backgroundItem->scale.x / B;
}

void RipTextLayer::imageStyleChanged()
{
    paperImage.reset();

    const float aspect = pictureAspect();
    // Only these two modes show a picture whose aspect must be kept; in the others the background
    // stays where it is.
    if ((imageStyleMode == 0 || imageStyleMode == 3) && aspect > 0.0f)
    {
        backgroundItem->center = textItem->center;
        backgroundItem->orientation = textItem->orientation;
        coverTextWithAspect (aspect);
        backgroundItem->update();
    }

    effectImage.reset();
    setNeedsRender (true);
}

void RipTextLayer::setBackgroundImage (const SxImageRgbaBytes* image, const juce::String& path)
{
    storeBackgroundImage (image, path);

    if (backgroundImage != nullptr)
        giveBackgroundTheAspect ((float) backgroundImage->width / (float) backgroundImage->height);

    textItem->update();
    backgroundItem->update();
    effectImage.reset();
    setNeedsRender (true);
}

// Nothing is captured for this layer: the call only lets go of a picture kept earlier.
void RipTextLayer::captureLayerImage (SxFloatPoint) { capturedImage.reset(); }

SxFloatRect RipTextLayer::getContentBounds()
{
    // The box is worked out from the item's current fields, which may have been changed since the
    // last update().
    textItem->update();
    return textItem->getBoundingBox();
}

//==============================================================================
void RipTextLayer::sheetMoved (const SxTransform& oldPlacement)
{
    // A copy, because the parameter is const and update() writes to the transform.
    SxTransform old = oldPlacement;
    old.update();
    textItem->update();
    const SxTransform& now = *textItem;
    // An item without area has no unit frame to map through, so everything stays put.
    if (old.isDegenerate() || now.isDegenerate())
        return;

    // Taken before the background changes: the point masks below need its old frame as well as its
    // new one.
    SxTransform backgroundBefore = *backgroundItem;
    backgroundBefore.update();

    // The background's centre keeps its relative place in the text's frame, and it turns by the
    // same angle as the text did.
    SxFloatPoint c = backgroundItem->center;
    remapThrough (c, old, now);
    backgroundItem->center = c;
    backgroundItem->orientation += now.orientation - old.orientation;

    if (imageStyleMode == 1 || imageStyleMode == 2)
    {
        // Each axis grows with the text's: when the text goes from 200 to 300 wide, a background
        // 400 wide becomes 600.
        backgroundItem->scale = { backgroundItem->scale.x * now.scale.x / old.scale.x,
                                  backgroundItem->scale.y * now.scale.y / old.scale.y };
    }
    else if (imageStyleMode == 0 || imageStyleMode == 3)
    {
        // A picture keeps its size while it still holds the text.
        backgroundItem->update();
        // The comparison uses bounding boxes, so both items must be up to date. Without a picture
        // the aspect is 0 and the scale stays.
        if (! boxContains (backgroundItem->getBoundingBox(), now.getBoundingBox()))
            coverTextWithAspect (pictureAspect());
    }
    backgroundItem->update();

    // The point masks belong to the background's frame, while the segments below follow the
    // text's. With a degenerate frame on either side the points are left alone.
    if (! backgroundBefore.isDegenerate() && ! backgroundItem->isDegenerate())
        for (auto& m : pointMasks)
            for (auto& p : m.points)
                remapThrough (p, backgroundBefore, *backgroundItem);

    for (auto& s : manualSegments)
    {
        remapThrough (s.mPt1, old, now);
        remapThrough (s.mPt2, old, now);
    }

    setNeedsRender (true);
}

void RipTextLayer::resetPlacement()
{
    if (imageStyleMode != 0 && imageStyleMode != 2)
        return;

    if (backgroundImage != nullptr && backgroundImage->width > 0 && backgroundImage->height > 0)
    {
        textItem->update();
        backgroundItem->center = textItem->center;
        // Starting from the text's exact size makes the next step cover the text: whichever side
        // is changed can only grow or stay the same.
        backgroundItem->scale = textItem->scale;
        backgroundItem->orientation = textItem->orientation;

        giveBackgroundTheAspect ((float) backgroundImage->width / (float) backgroundImage->height);

        textItem->update();
        backgroundItem->update();
    }

    setNeedsRender (true);
}

//==============================================================================
void RipTextLayer::rasterizePointMasks (SxImageAlphaByte& mask, SxFloatPoint offset, const LayerRenderParams& params)
{
    // The letters are part of this layer's mask, so they and the point masks are filled together.
    rasterizeTextMask (mask, offset, params);
}

void RipTextLayer::rasterizeTextMask (SxImageAlphaByte& mask, SxFloatPoint offset, const LayerRenderParams& params)
{
    if (mask.isNull())
        return;

    // Has to come before ripMask is read below; this call makes the mask that the loop samples.
    textItem->renderTextMask (params, false);

    // A moved copy, so that a render with an offset leaves the item's own placement alone.
    SxTransform local (textItem->center + offset, textItem->orientation, textItem->scale);
    local.update();

    // These bounds hold a range only when `inside` is true, so each loop over them tests it first.
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    const bool inside = pixelRange (local.getBoundingBox(), mask.width, mask.height, x0, y0, x1, y1);

    const bool reversed = textItem->ripReversed && ripStyleMode != 3;
    const auto& letters = textItem->ripMask;
    const bool lettersUsable = usable (letters);
    const bool withPoints = ripStyleMode != 3 && ! pointMasks.empty();
    const int width = mask.width;

    // The mask is the letters inside the item and 0 elsewhere; the point
    // masks, when there are any, are filled in the inverted mask before the
    // area outside the item is cleared. Every row is worked on its own, in
    // row bands.
    auto inBands = [&] (const std::function<void (uint8_t*, int)>& row) {
        SxRowBandOptions options;
        options.name = "TextMaskThread";
        runInRowBands (width, mask.height, [&] (int top, int bottom) {
            for (int y = top; y <= bottom; ++y)
                row (mask.data + (size_t) y * (size_t) width, y);
        }, options);
    };

    inBands ([&] (uint8_t* row, int y) {
        std::memset (row, 0, (size_t) width);
        UnitRow units;
        if (inside && y >= y0 && y <= y1)
            for (int x = x0; x <= x1; ++x)
            {
                const SxFloatPoint uv = units.at (local, x, y, x1 + 1);
                if (! insideUnit (uv))
                    continue;
                // Without a usable mask the text counts as blank: 0, or 255 once reversed.
                uint8_t b = lettersUsable ? nearestByte (*letters, maskX (uv.x, letters->width), maskY (uv.y, letters->height))
                                          : 0;
                if (reversed)
                    b = (uint8_t) (255 - b);
                row[x] = b;
            }
        // The inversion lasts until the second pass, so it is made only when that pass will run.
        if (withPoints)
            for (int x = 0; x < width; ++x)
                row[x] = (uint8_t) (255 - row[x]);
    });

    // A full-size render makes the masks once for its sheet; kept, every
    // text layer's would stay beside the sheets of the layers after it.
    // (Without its letters' mask the item makes both anew when next asked.)
    if (params.fullQuality)
    {
        textItem->glyphMask.reset();
        textItem->ripMask.reset();
    }

    // Without point masks the first pass was not inverted and is already the result.
    if (! withPoints)
        return;

    // The layer's own points stay unmoved. The copies are finished before the bands start, so the
    // threads only read them.
    std::vector<SxPointList> paths;
    paths.reserve (pointMasks.size());
    for (const auto& source : pointMasks)
    {
        paths.push_back (source.points);
        paths.back().translate (offset);
    }

    SxRowBandOptions options;
    options.name = "TextMaskThread";
    runInRowBands (width, mask.height, [&] (int top, int bottom) {
        // Each band fills its own rows with all paths in list order, so a later path wins where
        // two overlap, however the rows are split.
        for (size_t i = 0; i < paths.size(); ++i)
            paths[i].fillRowsIntoMask (mask, pointMasks[i].subtract ? 0 : 255, top, bottom);
        UnitRow units;
        for (int y = top; y <= bottom; ++y)
        {
            uint8_t* row = mask.data + (size_t) y * (size_t) width;
            if (inside && y >= y0 && y <= y1)
                for (int x = x0; x <= x1; ++x)
                    if (! insideUnit (units.at (local, x, y, x1 + 1)))
                        row[x] = 255;
            // Undoes the first pass's inversion. Inside the item a letter byte 255 was held as 0
            // and returns to 255; a subtracting path wrote 0 and ends as 255, while another path
            // wrote 255 and ends as 0.
            for (int x = 0; x < width; ++x)
                row[x] = (uint8_t) (255 - row[x]);
        }
    }, options);
}

void RipTextLayer::renderTextIntoMask (SxImageRgbaBytes& picture, SxFloatPoint offset, const LayerRenderParams& params)
{
    // Reversed text draws no coloured letters; its shape shows through the mask alone.
    if (textItem->ripReversed || picture.isNull())
        return;

    // Makes glyphMask, which must exist before its size and the letters' area are read below.
    textItem->renderTextMask (params, true);

    SxTransform local (textItem->center + offset, textItem->orientation, textItem->scale);
    local.update();

    SxFloatRect area = local.getBoundingBox();
    if (area.isEmpty())
        return;
    area.clipTo ({ 0.0f, 0.0f, (float) picture.width - 1.0f, (float) picture.height - 1.0f });

    // NaN would pass through the clamp unchanged, so it is replaced first; such an alpha draws
    // nothing visible.
    const float alpha = std::clamp (finiteOr (textItem->textAlpha, 0.0f), 0.0f, 1.0f);
    const SxPixel colour = textItem->textColor;
    const auto& letters = textItem->glyphMask;
    const bool lettersUsable = usable (letters);
    const auto lettersArea = textItem->getLettersArea();

    // The far edges are left out. Every pixel is worked on its own: the rows
    // run in row bands.
    const int ya = std::max (sxTruncToInt (area.top), 0), xa = std::max (sxTruncToInt (area.left), 0);
    // Counts up to the first row at or past the bottom edge: from 10, a bottom of 20 gives rows 10
    // to 19, and 20.5 also takes row 20.
    int yb = ya;
    while ((float) yb < area.bottom && yb < picture.height)
        ++yb;
    if (yb <= ya)
        return;

    int xb = xa; // the columns xa .. xb - 1
    while ((float) xb < area.right && xb < picture.width)
        ++xb;

    auto rows = [&] (int top, int bottom) {
        UnitRow units;
        // The band's row numbers count from ya, and both of its ends are included.
        for (int y = ya + top; y <= ya + bottom; ++y)
        {
            SxPixel* row = picture.getRow (y);
            for (int x = xa; x < xb; ++x)
            {
                const SxFloatPoint uv = units.at (local, x, y, xb);
                if (! insideUnit (uv))
                    continue;

                if (ripStyleMode == 3)
                {
                    SxPixel p = colour;
                    // This mode fills the whole rectangle and replaces the pixel rather than
                    // blending over it. A colour alpha of 255 at half strength is stored as 127.
                    p.a = (uint8_t) (int) ((float) colour.a * alpha);
                    row[x] = p;
                    continue;
                }

                if (! lettersUsable)
                    continue;
                const float mx = maskX (uv.x, letters->width), my = maskY (uv.y, letters->height);
                // Skips the costlier sampling where the result is known to be 0, which is most of
                // the margin and the space around the letters.
                if (! readsLetters (*letters, lettersArea, mx, my))
                    continue;
                const int g = letters->sampleAt (mx, my, 1);
                // Here the mask byte takes the place of the colour's own alpha: a byte of 200 at
                // half strength gives 100.
                const int a = (int) ((float) g * alpha);
                if (a != 0)
                {
                    SxPixel p = colour;
                    p.a = (uint8_t) a;
                    compositePixelOver (row[x], p.toWord());
                }
            }
        }
    };
    SxRowBandOptions options;
    options.name = "TextLettersThread";
    runInRowBands (picture.width, yb - ya, rows, options);
}

void RipTextLayer::drawEditingOverlay (SxImageRgbaBytes& output, const LayerRenderParams& params)
{
    // The letters' mask is brought up to date before the checks below look at it.
    textItem->renderTextMask (params, true);
    textItem->update();

    const auto& letters = textItem->glyphMask;
    if (! usable (letters) || output.isNull())
        return;

    const SxFloatRect whole (0.0f, 0.0f, (float) output.width - 1.0f, (float) output.height - 1.0f);
    SxFloatRect limit = params.bounds;
    limit.clipTo (whole);

    int x0, y0, x1, y1;
    if (! pixelRange (textItem->getBoundingBox(), output.width, output.height, x0, y0, x1, y1))
        return;
    // Narrows the item's box to the region being rendered. If they do not meet, a start passes its
    // end and the loops do not run.
    x0 = std::max (x0, sxTruncToInt (limit.left));
    y0 = std::max (y0, sxTruncToInt (limit.top));
    x1 = std::min (x1, sxTruncToInt (limit.right));
    y1 = std::min (y1, sxTruncToInt (limit.bottom));

    for (int y = y0; y <= y1; ++y)
    {
        SxPixel* row = output.getRow (y);
        for (int x = x0; x <= x1; ++x)
        {
            SxFloatPoint uv ((float) x, (float) y);
            textItem->documentToUnit (uv);
            if (! insideUnit (uv))
                continue;
            // One nearest byte per pixel instead of a bilinear sample keeps the overlay quick, at
            // the price of rougher edges.
            const uint8_t a = nearestByte (*letters, maskX (uv.x, letters->width), maskY (uv.y, letters->height));
            // The overlay is black with the letter's coverage as its alpha; the text's colour and
            // strength are left out while editing.
            if (a != 0)
                compositePixelOver (row[x], SxPixel::makeWord (a, 0, 0, 0));
        }
    }
}

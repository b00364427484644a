#pragma once

// A lit layer's lighting set-up: the ambient light, the caustic strength, the
// relief depth, a few switches, an optional fixed colour and the owned list
// of lights. prepareLights caches what the pixel shading needs (the lights'
// directions and colours, and in `prepared` the ambient light, the exposure
// and the normal's z term) and must run on the rendering thread before any
// shading of a picture; afterwards shadePixel, lightColor, renderGrayShading
// and illuminate only read the shading and may run on several threads at
// once. A render works on its own copy of the layer's shading, so that the
// layer's panel may edit the original meanwhile.

#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixel.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/SxRowBands.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxHeightMap;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxMaterial;

class SxShading
{
public:
    // One default light (azimuth -0.375, elevation 0.5, white at alpha 127),
    // selected.
    SxShading();

    // Copies every setting and the prepared values and gives the copy its
    // own copy of every light (prepared values included, `selected` cleared).
    // This is how a render takes its snapshot of a layer's lighting.
    SxShading (const SxShading& other);
    SxShading& operator= (const SxShading& other);

    // The lights go with the list.
    virtual ~SxShading();

    // Stores ambient light, caustic, highlightWidth, edgeIlliminate,
    // illuminateAsTranslucent and the lights as one XML value under the key.
    virtual void saveToPropertySet (juce::PropertySet& parent, const juce::String& key) const;

    // Reads back what saveToPropertySet stored; a key without parsable XML
    // changes nothing. The lights of the list are replaced (and freed).
    virtual void loadFromPropertySet (const juce::PropertySet& parent, const juce::String& key);

    // Takes every light out of the list and frees it.
    void removeAllLights();

    // Appends a light; the shading owns it from now on. Null, or a light the
    // list already holds, changes nothing.
    void addLight (std::unique_ptr<SxLight> light);
    void addLight (SxLight* light);

    // Caches the lights' directions and colours, the ambient light, the
    // exposure (when computeExposure is set, so that a flat grey surface keeps
    // its grey), the resolution scale and the normal's z term for `picture`.
    void prepareLights (const SxImageRgbaBytes& picture, bool computeExposure);

    // The ambient and directional diffuse light on a colour, for a unit normal.
    void lightColor (SxPixel& pixel, const float normal[3]) const;

    // Shades one pixel in place. `base` is the picture underneath (refraction
    // source and size reference of the first reflection picture); it may be
    // null when neither refraction nor a reflection picture is in use.
    void shadePixel (const SxImageRgbaBytes* base, SxPixel& pixel, const float normal[3],
                     const SxMaterial& material, float mix, float height, float x, float y) const;

    // Grey relief shading under one default light into `out`; the rectangle
    // is first clipped to `out` in place. `map` may be null (a flat grey).
    void renderGrayShading (SxImageAlphaByte& out, const SxHeightMap* map, const SxMaterial& material,
                            SxFloatRect& rect) const;

    // Lighting by one light of the list in two passes. The first stores, for
    // every position of the map, N . L (the normal as illuminate derives it)
    // and the specular term (0 where N . L <= 0) into two float maps that it
    // makes of the map's size. The second lights the picture (of that size)
    // in place with the ambient light plus those terms; prepareLights must
    // have run for it. An index outside the list does nothing.
    void storeLightTerms (const SxHeightMap& map, const SxMaterial& material, int lightIndex,
                          SxHeightMap& normalDotLight, SxHeightMap& specularTerms) const;
    void applyLightTerms (SxImageRgbaBytes& picture, int lightIndex, const SxHeightMap& normalDotLight,
                          const SxHeightMap& specularTerms) const;

    // Lights `target` in place from the height map (see SxIlluminate.h).
    // Without a rectangle the rows of the target are split into bands on
    // worker threads; with one, it is clipped to the target in place and lit
    // on this thread. A mask byte of 0 leaves its pixel alone and other bytes
    // scale the strength; a mask of another size than the target is not
    // used. A map of another size is read with its positions clamped to it.
    // The cancel check stops the banded form between steps of rows; the
    // result is false when it did (the picture is then partly lit).
    bool illuminate (const SxImageRgbaBytes* base, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                     const SxHeightMap& map, const SxMaterial& material, float opacity, SxFloatRect* rect,
                     const SxCancelCheck& cancel = {}) const;

    // As illuminate without a rectangle, on the rows and columns of `area`
    // alone (inclusive edges, truncated, clipped to the target), split into
    // row bands on worker threads: every pixel there is lit exactly as the
    // whole-picture form lights it, and the pixels outside keep theirs. For
    // callers that know which part of the target can ever show.
    bool illuminateArea (const SxImageRgbaBytes* base, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                         const SxHeightMap& map, const SxMaterial& material, float opacity, const SxFloatRect& area,
                         const SxCancelCheck& cancel = {}) const;

    // Shades every pixel of the band rectangle (edges inclusive, truncated).
    void illuminateRows (const SxImageRgbaBytes* base, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                         const SxHeightMap& map, const SxMaterial& material, float opacity,
                         const SxFloatRect& band) const;

    // Drop shadows of the picture's coverage (the mask, or the picture's
    // alpha) under every light, drawn behind the picture's pixels in place
    // (defined in SxDropShadow.cpp). The map gives the paper's height; a null
    // rectangle means the whole picture.
    void renderDropShadows (SxImageRgbaBytes* picture, const SxImageAlphaByte* mask, const SxHeightMap* map,
                            const SxFloatRect* rect, float scale, float heightFactor, bool quality) const;
    void renderDropShadowsHighQuality (SxImageRgbaBytes* picture, const SxHeightMap* map, const SxFloatRect* rect,
                                       float scale, float heightFactor) const;

    // The rectangle that renderDropShadows with these arguments will touch at
    // most: the rectangle (the whole map when null) limited to the map, grown
    // per light by its cast offset at the map's lowest and highest heights and
    // by the reach of its blur, then limited to the map. The empty value when
    // nothing is drawn (no lights, an empty map, a rectangle outside).
    SxFloatRect estimateDropShadowBounds (const SxHeightMap& map, const SxFloatRect* rect, float scale,
                                          float heightFactor) const;

    // Shadows that raised paper casts on itself under every light, darkening
    // the picture in place where the height map hides a pixel from the light
    // (SxPaperShadows.cpp). The map must have the picture's size. The rows
    // are split in two halves, one on another thread and one here.
    // False when the cancel check stopped it.
    bool renderPaperShadows (SxImageRgbaBytes& picture, const SxHeightMap& map,
                             const SxCancelCheck& cancel = {}) const;

    // One band of renderPaperShadows; `lowest` and `highest` are the map's
    // smallest and largest heights (SxHeightMap::getMinMax).
    void renderPaperShadowsRows (SxImageRgbaBytes& picture, const SxHeightMap& map, float lowest, float highest,
                                 const SxFloatRect& band) const;

    // The settings: what the layer's panel edits and the shading saves.
    SxPixel ambientLight { 127, 255, 255, 255 };
    float caustic = 0.0f;
    float highlightWidth = 0.25f;     // saved and loaded only
    bool edgeIlliminate = false;      // saved and loaded only
    float depth = 1.0f;               // relief depth; the normal's z term is divided by it
    bool illuminateAsTranslucent = false;
    SxPixel fixedColor { 255, 255, 255, 255 };
    bool useFixedColor = false;
    bool shadowsEnabled = true;       // read and stored by the layers
    SxLightList lights;               // owned

    // Where a point light stands and how far it reaches, for the picture
    // prepareLights prepared.
    struct PointLightPlace
    {
        const SxLight* light = nullptr;
        float azimuth = 0.0f, elevation = 0.0f, featherDistance = 0.0f;
        float imageWidth = 0.0f, imageHeight = 0.0f;
        float centreX = 0.0f, centreY = 0.0f, radius = 0.0f;
    };

    // What prepareLights works out for one picture, kept apart from the
    // settings: a render copies the shading (a snapshot, on the thread that
    // owns the layer), prepares the copy and shades from it, while a panel
    // goes on editing the layer's own settings and lights. The lights' own
    // prepared values (direction, preparedColor) travel with the copied
    // lights.
    struct Prepared
    {
        float resolutionScale = 1.0f;
        float imageWidth = 0.0f;
        float imageHeight = 0.0f;
        float normalZ = 0.02f;        // z term of the normal (half of it is used)
        float ambient[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // a, red x a, green x a, blue x a
        float exposure = 1.0f;        // overall gain of the lit colour
        std::vector<PointLightPlace> pointLightPlaces; // per light, in list order
    };
    Prepared prepared;

    // The lights in the flat form the per-pixel shading reads.
    struct PixelLights;
    void gatherPixelLights (PixelLights& out) const;

private:
    void copySettingsFrom (const SxShading& other);
    PointLightPlace placePointLight (const SxLight& light) const;
};

// x to the power y (x >= 0, y >= 0) as the specular and caustic terms compute
// it: the same bits on every machine, about 1e-6 relative to the exact power.
float shadingPower (float x, float y) noexcept;

// shadingPower over an array, computed as the many-pixel paths compute it
// (eight, then four lanes at a time where the processor offers them); the
// results are the same bits as shadingPower's.
void shadingPowerArray (const float* x, float* out, int count, float y) noexcept;

// Moves the point away from `centre` by the height under it, times 2.75 and
// `amount`; the result is limited to the map.
void displacePoint (SxFloatPoint& point, const SxFloatPoint& centre, const SxHeightMap& map, float amount);

// displacePoint with the centre at the middle of the map.
void displacePointFromMapCentre (SxFloatPoint& point, const SxHeightMap& map, float amount);

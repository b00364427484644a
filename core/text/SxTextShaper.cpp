/*
 * Turns text into positioned glyphs that the framework can draw, choosing for a letter the first
 * font file in a fallback chain that has it. Control starts at shapeText, which finds or builds
 * the font's chain, splits the text at line breaks and shapes the paragraphs into clusters kept in
 * text order. showLines or showPart then picks a range of clusters and reorders it for display,
 * and arrangeLines turns the result into framework glyphs. Glyph numbers carry both chain place
 * and file index, so they mean something only with the typeface of that chain. Chains and opened
 * faces are shared process-wide behind one non-recursive lock, which chainFor takes itself, so it
 * must be called before the lock is held.
 */
#include "core/text/SxTextShaper.h"

#include "platform/FontFallback.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

namespace
{
// Glyph numbers of a shaped font: the face's place in the font's chain above
// the glyph's index in its file.
constexpr int glyphIndexBits = 16;
// 32767 with 16 index bits. Slots therefore stay at 32766 or below and a packed glyph number never
// reaches the sign bit, so shifting it right gives the slot back.
constexpr int maxChainLength = (1 << (31 - glyphIndexBits)) - 1;

// Slot 2 and glyph 5 pack to 2 * 65536 + 5 = 131077; shifting right by 16 gives 2 again and
// masking with 0xffff gives 5.
int glyphNumberOf (int slot, uint32_t glyph) { return (slot << glyphIndexBits) | (int) (glyph & 0xffffu); }

// FreeType's faces are not safe to use from two threads at once: every use
// of one, and every change of the lists below, holds this lock.
std::mutex& shapingLock()
{
    static auto* lock = new std::mutex(); // never destroyed: fonts may outlive static data
    return *lock;
}

// Made on first use and kept for the whole run. If initialising fails, the null is kept too: it is
// not tried again, and the faces constructed afterwards are unusable.
FT_Library freeTypeLibrary()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType (&made) != 0)
            made = nullptr;
        return made;
    }();
    return library;
}

//==============================================================================
// One font file's face: FreeType for its outlines, HarfBuzz for its shaping.
struct ShapingFace
{
    // Opens the file twice, once with FreeType and once with HarfBuzz. An early return leaves the
    // HarfBuzz pointers null, which usable() reports and the destructor allows for, so a failed
    // face can still be destroyed normally.
    ShapingFace (const juce::String& fileName, int faceIndex) : file (fileName), index (faceIndex)
    {
        if (freeTypeLibrary() == nullptr
            || FT_New_Face (freeTypeLibrary(), file.toRawUTF8(), (FT_Long) index, &ft) != 0)
        {
            ft = nullptr;
            return;
        }
        if (FT_Select_Charmap (ft, FT_ENCODING_UNICODE) != 0 && ft->num_charmaps > 0)
            FT_Set_Charmap (ft, ft->charmaps[0]);
        // FreeType's descender is normally negative, so subtracting it adds the two. An ascender
        // of 1900 and a descender of -500 give a height of 2400 units, a scale of 1/2400 and an
        // ascent of about 0.79. Lengths in this code are fractions of that height, which is why
        // one face serves all font sizes.
        const int height = (int) ft->ascender - (int) ft->descender;
        // Without scalable outlines there is nothing to turn into paths, and a height of zero
        // would make the divisions below meaningless.
        if ((ft->face_flags & FT_FACE_FLAG_SCALABLE) == 0 || height <= 0)
        {
            FT_Done_Face (ft);
            ft = nullptr;
            return;
        }
        unitsPerHeight = height;
        scale = 1.0f / (float) height;
        ascent = (float) ft->ascender / (float) height;

        // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the
        // face, so the local reference to the blob can be dropped as soon as the face exists.
        hb_blob_t* blob = hb_blob_create_from_file (file.toRawUTF8());
        hbFace = hb_face_create (blob, (unsigned int) index);
        hb_blob_destroy (blob);
        hbFont = hb_font_create (hbFace);

        // Only faces of outlines draw: a face of pictures (colour emoji)
        // would take letters and show nothing.
        for (hb_tag_t tag : { HB_TAG ('g', 'l', 'y', 'f'), HB_TAG ('C', 'F', 'F', ' '), HB_TAG ('C', 'F', 'F', '2') })
        {
            hb_blob_t* table = hb_face_reference_table (hbFace, tag);
            outlines = outlines || hb_blob_get_length (table) > 0;
            hb_blob_destroy (table);
        }
    }

    ~ShapingFace()
    {
        if (hbFont != nullptr)
            hb_font_destroy (hbFont);
        if (hbFace != nullptr)
            hb_face_destroy (hbFace);
        if (ft != nullptr)
            FT_Done_Face (ft);
    }

    bool usable() const { return ft != nullptr && hbFont != nullptr && outlines; }

    // Glyph 0 is the missing-glyph box, so a character mapped to it counts as absent and the
    // search goes on to the next face.
    bool has (juce::juce_wchar c) const
    {
        hb_codepoint_t glyph = 0;
        return usable() && hb_font_get_nominal_glyph (hbFont, (hb_codepoint_t) c, &glyph) && glyph != 0;
    }

    // The glyph's outline in units of the face's height, y down (under the lock).
    const juce::Path& outline (uint32_t glyph)
    {
        if (auto known = paths.find (glyph); known != paths.end())
            return known->second;
        juce::Path path;
        // Loading without scale gives points in the font's own units, which pathOf then multiplies
        // by the face's scale. A glyph that fails to load, or is not an outline, leaves the path
        // empty.
        if (ft != nullptr
            && FT_Load_Glyph (ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) == 0
            && ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            if (! pathOf (ft->glyph->outline, path))
                path.clear();
        // Empty results are stored as well, so a glyph that cannot be loaded is tried once. The
        // returned reference stays valid when later glyphs are added, because unordered_map does
        // not move its elements.
        return paths.emplace (glyph, std::move (path)).first->second;
    }

    // A FreeType outline as a path: on-curve points joined by lines,
    // conic control points by quadratics (two in a row have their midpoint
    // on the curve), cubic pairs by cubics.
    bool pathOf (const FT_Outline& o, juce::Path& path) const
    {
        // Font units grow upwards and the framework's y grows downwards, hence the negative
        // vertical scale.
        const float sx = scale, sy = -scale;
        auto px = [&] (int p) { return sx * (float) o.points[p].x; };
        auto py = [&] (int p) { return sy * (float) o.points[p].y; };
        for (int c = 0; c < o.n_contours; ++c)
        {
            // A contour is stored by its last point, so it begins one after the end of the
            // previous one: ends of 3 and 9 mean points 0 to 3 and 4 to 9. An empty contour or one
            // reaching past the points ends the conversion, and the caller then clears the
            // half-built path.
            const int first = c == 0 ? 0 : o.contours[c - 1] + 1, last = o.contours[c];
            if (first > last || last >= o.n_points)
                return false;
            for (int p = first; p <= last; ++p)
            {
                const float x = px (p), y = py (p);
                const int tag = FT_CURVE_TAG (o.tags[p]);
                if (p == first)
                {
                    // A contour may begin with a control point, which is not on the curve. The
                    // path then starts at the last point if that is on the curve, otherwise at the
                    // midpoint of the two, which is where the closing curve will arrive.
                    if (tag == FT_CURVE_TAG_CONIC)
                    {
                        float x2 = px (last), y2 = py (last);
                        if (FT_CURVE_TAG (o.tags[last]) != FT_CURVE_TAG_ON)
                        {
                            x2 = (x + x2) * 0.5f;
                            y2 = (y + y2) * 0.5f;
                        }
                        path.startNewSubPath (x2, y2);
                    }
                    else
                        path.startNewSubPath (x, y);
                }
                if (tag == FT_CURVE_TAG_ON)
                {
                    if (p != first)
                        path.lineTo (x, y);
                }
                else if (tag == FT_CURVE_TAG_CONIC)
                {
                    // The contour is circular, so after the last point comes the first. When the
                    // next point is on the curve it becomes this curve's end and is skipped by the
                    // extra increment; when it is another control point the curve ends at the
                    // midpoint, and that point is left for the next round.
                    const int next = p == last ? first : p + 1;
                    float x2 = px (next), y2 = py (next);
                    if (FT_CURVE_TAG (o.tags[next]) == FT_CURVE_TAG_CONIC)
                    {
                        x2 = (x + x2) * 0.5f;
                        y2 = (y + y2) * 0.5f;
                    }
                    else
                        ++p;
                    path.quadraticTo (x, y, x2, y2);
                }
                else if (tag == FT_CURVE_TAG_CUBIC)
                {
                    // A cubic needs two control points and then a point on the curve, which may be
                    // the contour's first point. Other patterns end the conversion. Moving on by
                    // two here, plus the loop's own step, consumes all three points.
                    const int next1 = p + 1, next2 = p == last - 1 ? first : p + 2;
                    if (p >= last || FT_CURVE_TAG (o.tags[next1]) != FT_CURVE_TAG_CUBIC
                        || FT_CURVE_TAG (o.tags[next2]) != FT_CURVE_TAG_ON)
                        return false;
                    path.cubicTo (x, y, px (next1), py (next1), px (next2), py (next2));
                    p += 2;
                }
            }
            path.closeSubPath();
        }
        return true;
    }

    const juce::String file;
    const int index;
    FT_Face ft = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    bool outlines = false;
    int unitsPerHeight = 1;
    float scale = 1.0f, ascent = 0.8f;
    std::unordered_map<uint32_t, juce::Path> paths;
};

//==============================================================================
// A font's faces: its own, then those of its family's fallback order,
// opened as a letter needs them.
struct FontChain
{
    std::vector<std::shared_ptr<ShapingFace>> faces; // the own face first (null when it has no file)
    juce::StringArray fallbackFamilies;
    // Index of the next family to look up. It also moves past families that gave no usable face,
    // so they are not looked up again.
    int familiesOpened = 0;
    std::unordered_map<juce::juce_wchar, int> faceOfLetter; // -1: none
    int missingGlyphFace = -1;                                // not yet known
    juce::Typeface::Ptr typeface;
    float ascent = 0.8f;
};

// An empty function means the platform's own fallback order is used.
std::function<juce::StringArray (const juce::String&)>& testOrder()
{
    static std::function<juce::StringArray (const juce::String&)> order;
    return order;
}
// Becomes part of the shaped typefaces' names once it is above zero, so that chains built after a
// change of order get new names.
int& chainGeneration()
{
    static int generation = 0;
    return generation;
}

// Keyed by path and face index and shared between chains, so two fonts falling back to the same
// file use one face and one cache of outlines. Allocated once and never destroyed, like the lock.
std::map<juce::String, std::shared_ptr<ShapingFace>>& openFaces()
{
    static auto* faces = new std::map<juce::String, std::shared_ptr<ShapingFace>>();
    return *faces;
}
std::map<juce::String, std::shared_ptr<FontChain>>& chains()
{
    static auto* made = new std::map<juce::String, std::shared_ptr<FontChain>>();
    return *made;
}

std::shared_ptr<ShapingFace> faceOfFile (const lumetra::platform::FontFile& file)
{
    if (file.path.isEmpty())
        return nullptr;
    // The line break keeps the path and the index apart, and one file may hold several faces.
    const auto key = file.path + "\n" + juce::String (file.index);
    if (auto open = openFaces().find (key); open != openFaces().end())
        return open->second;
    auto face = std::make_shared<ShapingFace> (file.path, file.index);
    if (! face->usable())
        face = nullptr;
    // A null is stored for a file that could not be used, so later chains do not open it again.
    openFaces().emplace (key, face);
    return face;
}

// Translates the framework's generic font names into the platform's generic families and returns
// other names unchanged. chainFor relies on that: a result that differs from the name is how it
// recognises a generic font.
juce::String systemNameOf (const juce::String& name)
{
    if (name == juce::Font::getDefaultSansSerifFontName())
        return "sans-serif";
    if (name == juce::Font::getDefaultSerifFontName())
        return "serif";
    if (name == juce::Font::getDefaultMonospacedFontName())
        return "monospace";
    return name;
}

// The face at a place of the chain, opening the fallback families up to it
// (under the lock); null past the chain's end.
ShapingFace* faceAt (FontChain& chain, size_t slot)
{
    // Families are opened one at a time and only until the wanted place is filled, so text the
    // first faces can show does not open the rest. New faces go at the end and none is removed, so
    // glyph numbers and cached slots stay valid for the life of the chain.
    while (slot >= chain.faces.size() && chain.familiesOpened < chain.fallbackFamilies.size()
           && (int) chain.faces.size() < maxChainLength)
    {
        auto face = faceOfFile (lumetra::platform::findFontFile (chain.fallbackFamilies[chain.familiesOpened++], {}));
        if (face == nullptr)
            continue;
        // Different family names can resolve to the same file. Comparing pointers is enough,
        // because faceOfFile returns the same object for the same path and index.
        const bool known = std::any_of (chain.faces.begin(), chain.faces.end(), [&] (const auto& f) { return f == face; });
        if (! known)
            chain.faces.push_back (face);
    }
    return slot < chain.faces.size() ? chain.faces[slot].get() : nullptr;
}

// The first face of the chain that has the letter; -1 when none has it.
int faceFor (FontChain& chain, juce::juce_wchar c)
{
    // The answer for a letter cannot change later, since faces are only appended, so it is cached,
    // including -1. A letter no face has makes the search open the entire fallback order, and the
    // cache limits that to once per letter.
    if (auto known = chain.faceOfLetter.find (c); known != chain.faceOfLetter.end())
        return known->second;
    int found = -1;
    for (size_t slot = 0;; ++slot)
    {
        auto* face = faceAt (chain, slot);
        // A null alone does not mean the end of the chain: slot 0 is null when the font has no
        // usable file of its own. The size check tells the two cases apart.
        if (face == nullptr && slot >= chain.faces.size())
            break;
        if (face != nullptr && face->has (c))
        {
            found = (int) slot;
            break;
        }
    }
    chain.faceOfLetter.emplace (c, found);
    return found;
}

// The face whose missing-glyph box a letter no face has shows as: the
// font's own, unless its box draws nothing (some fonts' is empty), then the
// first of its fallback faces whose box draws (under the lock).
int missingGlyphFace (FontChain& chain)
{
    if (chain.missingGlyphFace >= 0)
        return chain.missingGlyphFace;
    // Zero stays the answer when no box draws anything. The loop looks only at faces already
    // opened, which is enough because shapeParagraph calls this after a search that found no face
    // and so opened the whole chain.
    chain.missingGlyphFace = 0;
    for (size_t slot = 0; slot < chain.faces.size(); ++slot)
        if (chain.faces[slot] != nullptr && ! chain.faces[slot]->outline (0).isEmpty())
        {
            chain.missingGlyphFace = (int) slot;
            break;
        }
    return chain.missingGlyphFace;
}

class ShapedTypeface;
std::shared_ptr<FontChain> chainFor (const juce::Font& font);

//==============================================================================
// The framework typeface of a chain's glyphs.
class ShapedTypeface final : public juce::Typeface
{
public:
    // Keeps the source font and not the chain. The chain owns this typeface, so holding it in
    // return would make a cycle; the methods look it up again by the source font's name and style.
    ShapedTypeface (const juce::String& name, const juce::String& style, const juce::Font& source, float ascentOfFace)
        : juce::Typeface (name, style), sourceFont (source), faceAscent (ascentOfFace)
    {
    }

    // Ascent and descent add up to 1, since both are fractions of the font's height.
    float getAscent() const override { return faceAscent; }
    float getDescent() const override { return 1.0f - faceAscent; }
    float getHeightToPointsFactor() const override { return faceAscent; }

    float getStringWidth (const juce::String& text) override
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        getGlyphPositions (text, glyphs, offsets);
        return offsets.isEmpty() ? 0.0f : offsets.getLast();
    }

    // Lists the glyphs in the order they show, from left to right, with offsets as fractions of
    // the height. There is one offset more than there are glyphs: the first is 0 and the last is
    // the full width, which getStringWidth returns.
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
        // The pieces below point at clusters inside this object, so it has to live until the loops
        // are done.
        const auto shaped = shapeText (text, sourceFont);
        offsets.add (0.0f);
        float x = 0.0f;
        for (const auto& line : showLines (shaped, 1.0f))
            for (const auto& piece : line.pieces)
            {
                for (size_t i = 0; i < piece.cluster->glyphs.size(); ++i)
                {
                    glyphs.add (piece.cluster->glyphs[i].number);
                    // The whole advance falls on the cluster's last glyph. For a letter and a mark
                    // in a cluster starting at 1.0 with advance 0.5, the offsets added are 1.0 and
                    // 1.5, so the mark also starts at 1.0 and adds no width.
                    offsets.add (i + 1 == piece.cluster->glyphs.size() ? x + piece.cluster->advance : x);
                }
                x += piece.cluster->advance;
            }
    }

    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
    {
        // The chain is fetched before the lock is taken, because chainFor takes the same lock and
        // locking it twice on one thread would hang. The path is copied out while the lock is
        // held.
        auto chain = chainFor (sourceFont);
        const std::lock_guard<std::mutex> hold (shapingLock());
        auto* face = faceAt (*chain, (size_t) (glyphNumber >> glyphIndexBits));
        if (face == nullptr)
            return false;
        path = face->outline ((uint32_t) glyphNumber & 0xffffu);
        return true;
    }

    // The caller owns the returned table. Null means there is nothing to draw, as for a space or a
    // glyph whose outline could not be loaded.
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float) override
    {
        juce::Path path;
        if (getOutlineForGlyph (glyphNumber, path) && ! path.isEmpty())
            return new juce::EdgeTable (path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0),
                                        path, transform);
        return nullptr;
    }

private:
    const juce::Font sourceFont;
    const float faceAscent;
};

// Finds or builds the chain for a font. The height is not part of the key because all measures are
// relative to it. Callers keep the shared pointer while they work, so a chain dropped from the
// list meanwhile stays alive for them.
std::shared_ptr<FontChain> chainFor (const juce::Font& font)
{
    const auto name = font.getTypefaceName(), style = font.getTypefaceStyle();
    const auto key = name + "\n" + style;
    const std::lock_guard<std::mutex> hold (shapingLock());
    if (auto made = chains().find (key); made != chains().end())
        return made->second;

    // The family and style the framework draws the font with: a generic
    // name is the framework's choice of a family.
    juce::String family = name, ownStyle = style;
    const auto systemName = systemNameOf (name);
    // For a generic name, the file looked up has to be that of the family the framework picked,
    // while the fallback order is still asked for by the generic name.
    if (systemName != name)
        if (auto typeface = juce::Font::getDefaultTypefaceForFont (font))
        {
            family = typeface->getName();
            ownStyle = typeface->getStyle();
        }

    // The own face goes in first even when it is null, so slot 0 keeps its meaning and fallback
    // faces begin at slot 1.
    auto chain = std::make_shared<FontChain>();
    chain->faces.push_back (faceOfFile (lumetra::platform::findFontFile (family, ownStyle)));
    const auto order = testOrder() ? testOrder() (systemName) : lumetra::platform::getFallbackFamilies (systemName);
    // The font's own family already has slot 0, so it is left out of the fallback list under
    // either name.
    for (const auto& f : order)
        if (f != family && f != name)
            chain->fallbackFamilies.add (f);
    if (chain->faces.front() != nullptr)
        chain->ascent = chain->faces.front()->ascent;

    // Its own name: the framework keeps drawn glyphs by font name and glyph
    // number, and these numbers are not the framework's.
    const auto shapedName = name + " #shaped" + (chainGeneration() > 0 ? juce::String (chainGeneration()) : juce::String());
    // The source font keeps the original name, so when the typeface shapes text it finds this same
    // chain again. Height 16 is arbitrary here, as chainFor looks only at name and style.
    chain->typeface = new ShapedTypeface (shapedName, style, font.withHeight (16.0f), chain->ascent);
    chains().emplace (key, chain);
    return chain;
}

//==============================================================================
bool isLineBreak (juce::juce_wchar c) { return c == '\n' || c == '\r'; }

bool isSpace (juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == 0xa0 || c == 0x3000 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x202f
           || c == 0x205f || isLineBreak (c);
}

// Characters that draw nothing and that no font needs to have.
bool isIgnorable (juce::juce_wchar c)
{
    return c < 0x20 || c == 0xad || c == 0x34f || (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e)
           || (c >= 0x2060 && c <= 0x206f) || c == 0xfeff || (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0xe0000 && c <= 0xe0fff);
}

// Characters that belong to the letter before them: marks, joiners,
// variation selectors, skin tones.
bool joinsPrevious (juce::juce_wchar c)
{
    switch (hb_unicode_general_category (hb_unicode_funcs_get_default(), (hb_codepoint_t) c))
    {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            break;
    }
    return c == 0x200c || c == 0x200d || (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0x1f3fb && c <= 0x1f3ff)
           || (c >= 0xe0100 && c <= 0xe01ef);
}

hb_script_t scriptOf (juce::juce_wchar c) { return hb_unicode_script (hb_unicode_funcs_get_default(), (hb_codepoint_t) c); }

// Characters of these scripts do not start a new run. Counting unknown ones among them lets an
// unassigned character stay with its neighbours.
bool isCommonScript (hb_script_t s)
{
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// One paragraph shaped into clusters (under the lock).
void shapeParagraph (FontChain& chain, const std::vector<juce::juce_wchar>& codes, int start, int end,
                     SxShapedText::Paragraph& paragraph, juce::Array<juce::juce_wchar>& missing)
{
    const int n = end - start;
    paragraph.start = start;
    paragraph.end = end;
    if (n <= 0)
        return;
    // Both libraries take 32-bit code points, so the codes are handed over without conversion.
    // Indices they return count from the paragraph's start, and `start` has to be added to get a
    // place in the whole text.
    const auto* text = reinterpret_cast<const FriBidiChar*> (codes.data() + start);

    // Levels.
    std::vector<FriBidiCharType> types ((size_t) n);
    std::vector<FriBidiBracketType> brackets ((size_t) n);
    std::vector<FriBidiLevel> levels ((size_t) n, 0);
    fribidi_get_bidi_types (text, n, types.data());
    fribidi_get_bracket_types (text, n, types.data(), brackets.data());
    // Asks for the direction of the first strong letter. The call writes the direction it settled
    // on back into this variable, from which rightToLeft is set below. A result of 0 means
    // failure, and the paragraph is then laid out with all levels at 0.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex (types.data(), brackets.data(), n, &direction, levels.data()) == 0)
        std::fill (levels.begin(), levels.end(), (FriBidiLevel) 0);
    paragraph.rightToLeft = FRIBIDI_IS_RTL (direction);

    // The face of each letter with its marks: the first face that has them
    // all, else the first that has the letter; white space and controls
    // from the own face.
    std::vector<int> faces ((size_t) n, 0);
    // Walks the text a letter at a time, i being the letter and j the place after its marks. They
    // share one face because shaping works on a single font, and a mark taken from another could
    // not be placed on its letter.
    for (int i = 0; i < n;)
    {
        int j = i + 1;
        while (j < n && joinsPrevious (codes[(size_t) (start + j)]))
            ++j;
        const auto base = codes[(size_t) (start + i)];
        int face = 0;
        if (! isSpace (base) && ! isIgnorable (base))
        {
            face = faceFor (chain, base);
            if (face < 0)
            {
                missing.addIfNotAlreadyThere (base);
                face = missingGlyphFace (chain);
            }
            else
                for (int slot = face;; ++slot)
                {
                    // The search starts at the letter's own face, since no earlier one has the
                    // letter. If the letter is first found in slot 1 but its mark is not, and slot
                    // 3 has both, slot 3 wins. If no face has them all, the letter's face is kept.
                    auto* candidate = faceAt (chain, (size_t) slot);
                    if (candidate == nullptr && (size_t) slot >= chain.faces.size())
                        break;
                    bool all = candidate != nullptr;
                    for (int k = i; all && k < j; ++k)
                        all = candidate->has (codes[(size_t) (start + k)]) || isIgnorable (codes[(size_t) (start + k)]);
                    if (all)
                    {
                        face = slot;
                        break;
                    }
                }
        }
        for (int k = i; k < j; ++k)
            faces[(size_t) k] = face;
        i = j;
    }
    if (chain.faces.empty() || chain.faces.front() == nullptr)
    {
        // No file of the font itself that can be shaped: the first face of
        // its fallback order stands in for it.
        int standIn = -1;
        for (size_t slot = 1; standIn < 0; ++slot)
        {
            auto* face = faceAt (chain, slot);
            if (face == nullptr && slot >= chain.faces.size())
                break;
            if (face != nullptr)
                standIn = (int) slot;
        }
        for (auto& f : faces)
            if (f == 0)
                f = standIn;
    }

    // Scripts: common characters take the script around them.
    std::vector<hb_script_t> scripts ((size_t) n, HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (int i = 0; i < n; ++i)
    {
        const auto s = scriptOf (codes[(size_t) (start + i)]);
        if (! isCommonScript (s))
            last = s;
        scripts[(size_t) i] = isCommonScript (s) ? last : s;
    }
    // Leading common characters take the first script.
    {
        // In "(a" the bracket comes before a script is known and is still common after the first
        // pass; here it becomes Latin and joins the run of the letter. A paragraph with no script
        // of its own, such as one of digits, stays common.
        hb_script_t first = HB_SCRIPT_COMMON;
        for (auto s : scripts)
            if (! isCommonScript (s))
            {
                first = s;
                break;
            }
        for (auto& s : scripts)
        {
            if (! isCommonScript (s))
                break;
            s = first;
        }
    }

    hb_buffer_t* buffer = hb_buffer_create();
    for (int runStart = 0; runStart < n;)
    {
        // HarfBuzz shapes with one font, direction and script at a time, so a run ends where the
        // face, the level or the script changes.
        int runEnd = runStart + 1;
        while (runEnd < n && faces[(size_t) runEnd] == faces[(size_t) runStart]
               && levels[(size_t) runEnd] == levels[(size_t) runStart] && scripts[(size_t) runEnd] == scripts[(size_t) runStart])
            ++runEnd;
        const bool rtl = (levels[(size_t) runStart] & 1) != 0;
        const int slot = std::max (faces[(size_t) runStart], 0);
        auto* face = faceAt (chain, (size_t) slot);
        if (face == nullptr)
        {
            // No face at all: the letters take no room and draw nothing.
            for (int i = runStart; i < runEnd; ++i)
            {
                SxShapedCluster cluster;
                cluster.start = start + i;
                cluster.end = start + i + 1;
                cluster.level = levels[(size_t) i];
                cluster.whitespace = isSpace (codes[(size_t) (start + i)]);
                paragraph.clusters.push_back (cluster);
            }
            runStart = runEnd;
            continue;
        }

        hb_buffer_clear_contents (buffer);
        // The whole paragraph is passed and only the run is marked for shaping. The text around it
        // serves as context, so Arabic letters at the run's edges can still take joined forms, and
        // cluster values count from the paragraph's start, not the run's.
        hb_buffer_add_utf32 (buffer, reinterpret_cast<const uint32_t*> (text), n, (unsigned int) runStart, runEnd - runStart);
        hb_buffer_set_direction (buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script (buffer, scripts[(size_t) runStart]);
        hb_buffer_set_language (buffer, hb_language_get_default());
        hb_shape (face->hbFont, buffer, nullptr, 0);

        unsigned int count = 0;
        const auto* infos = hb_buffer_get_glyph_infos (buffer, &count);
        const auto* positions = hb_buffer_get_glyph_positions (buffer, &count);

        // The clusters' first characters in the text's order, to know where each ends.
        std::vector<int> firsts;
        // In a right-to-left run the glyphs come in drawing order, so cluster values fall, as in
        // 4, 4, 2, 0. Sorted without repeats they are 0, 2, 4, from which the cluster at 2 is seen
        // to end at 4 and the one at 4 to end with the run.
        for (unsigned int g = 0; g < count; ++g)
            firsts.push_back ((int) infos[g].cluster);
        std::sort (firsts.begin(), firsts.end());
        firsts.erase (std::unique (firsts.begin(), firsts.end()), firsts.end());

        std::vector<SxShapedCluster> made;
        for (unsigned int g = 0; g < count;)
        {
            unsigned int h = g;
            SxShapedCluster cluster;
            const int first = (int) infos[g].cluster;
            const auto next = std::upper_bound (firsts.begin(), firsts.end(), first);
            cluster.start = start + first;
            cluster.end = start + (next == firsts.end() ? runEnd : *next);
            cluster.level = levels[(size_t) first];
            cluster.whitespace = isSpace (codes[(size_t) (start + first)]);
            float pen = 0.0f;
            for (; h < count && (int) infos[h].cluster == first; ++h)
            {
                // The glyph's own advance and the kerning apart, each in
                // units of the height, as the framework adds them.
                const auto nominal = hb_font_get_glyph_h_advance (face->hbFont, infos[h].codepoint);
                // Advances arrive in font units and are brought to fractions of the height.
                // Splitting off the kerning changes the rounding and not the meaning, and keeps
                // the sums equal to those of the framework.
                float advance = (float) nominal * face->scale;
                if (positions[h].x_advance != nominal)
                    advance += (float) (positions[h].x_advance - nominal) / (float) face->unitsPerHeight;
                SxShapedCluster::Glyph glyph;
                glyph.number = glyphNumberOf (slot, infos[h].codepoint);
                // The offset is measured from the cluster's left edge: the advances of the glyphs
                // before it plus HarfBuzz's own shift.
                glyph.offset = pen + (float) positions[h].x_offset * face->scale;
                glyph.rise = (float) positions[h].y_offset * face->scale;
                cluster.glyphs.push_back (glyph);
                pen += advance;
            }
            cluster.advance = pen;
            if (cluster.whitespace)
                for (auto& glyph : cluster.glyphs)
                    glyph.offset = 0.0f;
            // Clusters are gathered in drawing order. For a right-to-left run the list is reversed
            // below, while the glyphs inside a cluster keep their drawing order, on which their
            // offsets depend.
            made.push_back (std::move (cluster));
            g = h;
        }
        // Clusters in the text's order.
        if (rtl)
            std::reverse (made.begin(), made.end());
        for (auto& c : made)
            paragraph.clusters.push_back (std::move (c));
        runStart = runEnd;
    }
    hb_buffer_destroy (buffer);
}

// The glyph a line break is laid out with: the own face's glyph for it
// (its missing-glyph box when it has none), which draws nothing.
SxShapedCluster lineBreakCluster (FontChain& chain, juce::juce_wchar c, int index)
{
    SxShapedCluster cluster;
    cluster.start = index;
    cluster.end = index + 1;
    cluster.whitespace = true;
    // Slot 0 is used even when the text around the break came from a fallback face. Without an own
    // face the cluster gets no glyph but still covers its character.
    if (auto* face = faceAt (chain, 0))
    {
        hb_codepoint_t glyph = 0;
        if (! hb_font_get_nominal_glyph (face->hbFont, (hb_codepoint_t) c, &glyph))
            glyph = 0;
        cluster.advance = (float) hb_font_get_glyph_h_advance (face->hbFont, glyph) * face->scale;
        cluster.glyphs.push_back ({ glyphNumberOf (0, glyph), 0.0f, 0.0f });
    }
    return cluster;
}
// The clusters [lineStart, end) of a paragraph as one line, in the order
// they show; `offsets` are where the paragraph's clusters start in pixels.
SxShownLine lineOf (const SxShapedText::Paragraph& paragraph, int p, int lineStart, int end, const std::vector<float>& offsets)
{
    const auto& clusters = paragraph.clusters;
    const int count = (int) clusters.size();
    SxShownLine line;
    line.paragraph = (int) p;
    line.rightToLeft = paragraph.rightToLeft;
    // Both ends are capped at the paragraph's end, so the line's range does not include the line
    // break characters, although their clusters are part of the line.
    line.start = lineStart < count ? std::min (clusters[(size_t) lineStart].start, paragraph.end) : paragraph.end;
    line.end = end < count ? std::min (clusters[(size_t) end].start, paragraph.end) : paragraph.end;

    // The levels of the line's clusters, white space at its end at
    // the paragraph's level; then every run at a level or higher is
    // reversed, from the highest level down to the lowest odd one.
    std::vector<int> order;
    std::vector<uint8_t> lineLevels;
    const uint8_t paragraphLevel = paragraph.rightToLeft ? 1 : 0;
    for (int k = lineStart; k < end; ++k)
    {
        order.push_back (k);
        lineLevels.push_back (clusters[(size_t) k].level);
    }
    // Ends as the number of clusters before the white space at the line's end. Line break clusters
    // count as white space, so they are covered too.
    int trailing = (int) order.size();
    while (trailing > 0 && clusters[(size_t) order[(size_t) trailing - 1]].whitespace)
        lineLevels[(size_t) --trailing] = paragraphLevel;
    uint8_t highest = 0, lowestOdd = 255;
    for (auto level : lineLevels)
    {
        highest = std::max (highest, level);
        if ((level & 1) != 0)
            lowestOdd = std::min (lowestOdd, level);
    }
    // Take a right-to-left paragraph of two letters and two digits, with levels 1, 1, 2, 2. Level
    // 2 turns the order 0, 1, 2, 3 into 0, 1, 3, 2, and level 1 then reverses it all to 2, 3, 1,
    // 0: the digits read forwards at the left. Without an odd level the lowest stays 255 and the
    // loop does not run.
    for (int level = highest; level >= (int) lowestOdd && level > 0; --level)
        for (size_t a = 0; a < order.size();)
        {
            if (lineLevels[a] < level)
            {
                ++a;
                continue;
            }
            size_t b = a;
            while (b < order.size() && lineLevels[b] >= level)
                ++b;
            std::reverse (order.begin() + (long) a, order.begin() + (long) b);
            // The levels are turned along with the clusters so that each still describes its
            // neighbour in the other list when the next lower level is handled.
            std::reverse (lineLevels.begin() + (long) a, lineLevels.begin() + (long) b);
            a = b;
        }

    float left = 0.0f, trailingWidth = 0.0f;
    for (int k = trailing; k < end - lineStart; ++k)
        trailingWidth += offsets[(size_t) (lineStart + k) + 1] - offsets[(size_t) (lineStart + k)];
    line.inTextOrder = true;
    for (size_t k = 0; k < order.size(); ++k)
    {
        line.inTextOrder = line.inTextOrder && order[k] == lineStart + (int) k;
        const auto at = offsets[(size_t) order[k]];
        // A piece points into the shaped text and does not copy the cluster, so the SxShapedText
        // must outlive the lines made from it and must not be changed meanwhile.
        line.pieces.push_back ({ &clusters[(size_t) order[k]], 0.0f, at, offsets[(size_t) order[k] + 1] - at });
    }
    if (line.inTextOrder)
    {
        for (auto& piece : line.pieces)
            piece.left = piece.at - offsets[(size_t) lineStart];
        // Taken as a difference of summed offsets, leaving out the white space at the end; a line
        // of white space alone has width 0.
        line.width = trailing > 0 ? offsets[(size_t) (lineStart + trailing)] - offsets[(size_t) lineStart] : 0.0f;
    }
    else
    {
        for (auto& piece : line.pieces)
        {
            piece.left = left;
            left += piece.width;
        }
        line.width = left - trailingWidth;
        if (paragraph.rightToLeft)
        {
            // In a right-to-left paragraph the white space at the line's end is drawn at the far
            // left. Shifting the pieces back by its width puts the first visible one at 0 and the
            // white space at negative positions, so it hangs outside the line.
            line.leading = trailingWidth;
            for (auto& piece : line.pieces)
                piece.left -= trailingWidth;
        }
    }
    return line;
}
} // namespace

//==============================================================================
SxShapedText shapeText (const juce::String& text, const juce::Font& font)
{
    SxShapedText shaped;
    shaped.text = text;
    // Has to come before the lock below, which chainFor takes and releases by itself.
    auto chain = chainFor (font);
    shaped.ascent = chain->ascent;
    shaped.descent = 1.0f - chain->ascent;

    std::vector<juce::juce_wchar> codes;
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        codes.push_back (t.getAndAdvance());

    const std::lock_guard<std::mutex> hold (shapingLock());
    const int n = (int) codes.size();
    // Splits at line breaks and gives a paragraph even for empty text. "ab\r\ncd" becomes
    // paragraphs 0 to 2 and 4 to 6, with the break clusters at 2 and 3 added to the first. Text
    // ending in a break gets an empty last paragraph, so the line after it exists.
    for (int start = 0;;)
    {
        int end = start;
        while (end < n && ! isLineBreak (codes[(size_t) end]))
            ++end;
        SxShapedText::Paragraph paragraph;
        shapeParagraph (*chain, codes, start, end, paragraph, shaped.missing);
        shaped.paragraphs.push_back (std::move (paragraph));
        if (end >= n)
            break;
        // The line break ends the paragraph as a glyph that draws nothing.
        int next = end + 1;
        if (codes[(size_t) end] == '\r' && next < n && codes[(size_t) next] == '\n')
            ++next;
        for (int i = end; i < next; ++i)
            shaped.paragraphs.back().clusters.push_back (lineBreakCluster (*chain, codes[(size_t) i], i));
        start = next;
        if (start >= n)
        {
            SxShapedText::Paragraph empty;
            empty.start = empty.end = n;
            shaped.paragraphs.push_back (empty);
            break;
        }
    }
    return shaped;
}

std::vector<SxShownLine> showLines (const SxShapedText& shaped, float height, float wrapWidth)
{
    std::vector<SxShownLine> lines;
    // Where each cluster starts in the text's order, from the text's start,
    // in units of the height (summed as the framework sums a line's widths).
    float x = 0.0f;
    // The running sum x is not reset between paragraphs, so offsets count from the start of the
    // whole text. Lines in text order keep these as `at`, and arrangeLines later moves them to
    // their place.
    for (size_t p = 0; p < shaped.paragraphs.size(); ++p)
    {
        const auto& paragraph = shaped.paragraphs[p];
        const auto& clusters = paragraph.clusters;
        const int count = (int) clusters.size();

        // The same in pixels.
        std::vector<float> offsets ((size_t) count + 1, 0.0f);
        for (int i = 0; i < count; ++i)
        {
            offsets[(size_t) i] = x * height;
            x += clusters[(size_t) i].advance;
        }
        offsets[(size_t) count] = x * height;

        // Break clusters start at or after the paragraph's end, which tells them from its text
        // without looking at the characters.
        auto isBreak = [&] (int i) { return clusters[(size_t) i].start >= paragraph.end; };

        int lineStart = 0;
        // The body runs at least once, so an empty paragraph still gives one line.
        do
        {
            int i = lineStart;
            // The first cluster is taken whatever its width. A width narrower than one letter
            // would otherwise give an empty line and the loop would not move on.
            if (i < count && ! isBreak (i))
                ++i;
            if (wrapWidth > 0.0f)
            {
                const float lineMax = offsets[(size_t) lineStart] + wrapWidth;
                int lastBreak = -1;
                for (; i < count && ! isBreak (i); ++i)
                {
                    // With clusters 10 wide and a width of 35, "ab cd" reaches c, which ends at
                    // 40, and goes back to just after the space: "ab " and "cd". "abcde" has no
                    // space and breaks before d. White space itself does not end a line and may
                    // hang past the width, and the small tolerance lets a letter ending exactly at
                    // the width stay.
                    if (clusters[(size_t) i].whitespace)
                        lastBreak = i + 1;
                    else if (offsets[(size_t) i + 1] - 0.0001f >= lineMax)
                    {
                        if (lastBreak >= 0)
                            i = lastBreak;
                        break;
                    }
                }
            }
            else
                i = count;
            // A line ends with the paragraph's line break, when it has one.
            int end = i;
            while (end < count && isBreak (end))
                ++end;

            auto line = lineOf (paragraph, (int) p, lineStart, end, offsets);
            lines.push_back (std::move (line));
            lineStart = end;
        } while (lineStart < count);
    }
    return lines;
}

// Gives the clusters that start in [first, end) as one line, limited to a single paragraph. A
// cluster that starts before `first` is left out even if it reaches past it.
SxShownLine showPart (const SxShapedText& shaped, int first, int end, float height)
{
    for (size_t p = 0; p < shaped.paragraphs.size(); ++p)
    {
        const auto& paragraph = shaped.paragraphs[p];
        // A position equal to the paragraph's end still belongs to this paragraph. The last one
        // takes what is left, however far past its end `first` lies.
        if (first > paragraph.end && p + 1 < shaped.paragraphs.size())
            continue;
        const auto& clusters = paragraph.clusters;
        std::vector<float> offsets (clusters.size() + 1, 0.0f);
        float x = 0.0f;
        int from = -1, to = 0;
        for (size_t i = 0; i < clusters.size(); ++i)
        {
            offsets[i] = x * height;
            x += clusters[i].advance;
            const bool on = clusters[i].start >= first && clusters[i].start < std::min (end, paragraph.end);
            if (on && from < 0)
                from = (int) i;
            if (on)
                to = (int) i + 1;
        }
        offsets[clusters.size()] = x * height;
        // Nothing starts in the range, so the line is empty but placed where `first` falls among
        // the clusters.
        if (from < 0)
            from = to = (int) std::count_if (clusters.begin(), clusters.end(), [&] (const auto& c) { return c.start < first; });
        return lineOf (paragraph, (int) p, from, to, offsets);
    }
    return {};
}

juce::GlyphArrangement arrangeLines (const SxShapedText& shaped, const std::vector<SxShownLine>& lines,
                                     const juce::Font& font, float height, float x, float y, float maxWidth,
                                     juce::Justification justification, float leading)
{
    juce::GlyphArrangement glyphs;
    // The glyph numbers hold chain slots, so they have to be drawn with the shaped typeface; the
    // font passed in would read them as its own glyphs.
    const auto drawn = shapedFontFor (font).withHeight (height);
    const float originalY = y;
    for (const auto& line : lines)
    {
        const int lineStartIndex = glyphs.getNumGlyphs();
        for (const auto& piece : line.pieces)
        {
            const auto& cluster = *piece.cluster;
            const juce::juce_wchar c = cluster.start < shaped.text.length() ? shaped.text[cluster.start] : (juce::juce_wchar) ' ';
            // A line in the text's order stands where the text's offsets put
            // it, and is then moved to its place, as the framework lays a
            // line out; the others from their left end.
            const float clusterLeft = x + (line.inTextOrder ? piece.at : piece.left);
            for (size_t g = 0; g < cluster.glyphs.size(); ++g)
            {
                const auto& glyph = cluster.glyphs[g];
                const float gx = glyph.offset != 0.0f ? clusterLeft + glyph.offset * height : clusterLeft;
                const float gy = glyph.rise != 0.0f ? originalY - glyph.rise * height : originalY;
                // The first glyph carries the width of the whole cluster and the others get 0, so
                // the widths still add up to the line's. All lines are placed at the first
                // baseline here and moved down to their own afterwards.
                glyphs.addGlyph (juce::PositionedGlyph (drawn, c, glyph.number, gx, gy, g == 0 ? piece.width : 0.0f,
                                                        cluster.whitespace));
            }
        }
        const int lineGlyphs = glyphs.getNumGlyphs() - lineStartIndex;
        float startX = x, endX = x + line.width;
        if (line.inTextOrder)
        {
            // The glyphs of a line in text order stand at offsets from the start of the text, so
            // the line's real left edge is read from its first glyph. The search for the right
            // edge skips white space and the zero-width glyphs that follow a cluster's first one.
            startX = endX = lineGlyphs > 0 ? glyphs.getGlyph (lineStartIndex).getLeft() : x;
            for (int j = glyphs.getNumGlyphs(); --j >= lineStartIndex;)
                if (! glyphs.getGlyph (j).isWhitespace() && glyphs.getGlyph (j).getBounds().getWidth() > 0.0f)
                {
                    endX = glyphs.getGlyph (j).getRight();
                    break;
                }
        }
        float deltaX = 0.0f;
        if (justification.testFlags (juce::Justification::horizontallyCentred))
            deltaX = (maxWidth - (endX - startX)) * 0.5f;
        else if (justification.testFlags (juce::Justification::right))
            deltaX = maxWidth - (endX - startX);
        // Subtracting startX cancels where the line was first laid out, and y - originalY brings
        // it down to its own baseline.
        glyphs.moveRangeOfGlyphs (lineStartIndex, lineGlyphs, x + deltaX - startX, y - originalY);
        y += height + leading;
    }
    return glyphs;
}

// Only the height is carried over from the given font; its name and style have already chosen the
// chain.
juce::Font shapedFontFor (const juce::Font& font)
{
    auto chain = chainFor (font);
    return juce::Font (chain->typeface).withHeight (font.getHeight());
}

// Unpacks a glyph number into the file, face index and glyph it came from. The font must have the
// same name and style as the one shaped with, or the slot points into another chain. A slot
// without a face gives a default source.
SxGlyphSource glyphSourceOf (const juce::Font& font, int glyphNumber)
{
    auto chain = chainFor (font);
    const std::lock_guard<std::mutex> hold (shapingLock());
    SxGlyphSource source;
    if (auto* face = faceAt (*chain, (size_t) (glyphNumber >> glyphIndexBits)))
    {
        source.file = face->file;
        source.faceIndex = face->index;
        source.glyph = (uint32_t) glyphNumber & 0xffffu;
    }
    return source;
}

void setShapingFallbackOrderForTesting (std::function<juce::StringArray (const juce::String& family)> order)
{
    const std::lock_guard<std::mutex> hold (shapingLock());
    testOrder() = std::move (order);
    // Chains are rebuilt on next use with the new order. The opened faces are kept, since the
    // order does not affect them.
    chains().clear();
    // The new chains may give the same number to a different glyph, and the changed typeface name
    // keeps the framework from reusing glyphs it stored under the old one.
    ++chainGeneration();
}

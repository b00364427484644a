/*
 * Replaces Arabic letters by the presentation forms their neighbours call for, so that text drawn
 * one glyph per character still looks joined. The text is first decoded to code points and each is
 * given a joining type, taken from the table of forms or, for combining marks, from the
 * bidirectional class. A second pass looks at the nearest unmarked neighbour on both sides, picks
 * a form or a lam-alef ligature, and asks the caller's test whether it can be drawn. The result
 * keeps the order of the text, with indices that count code points.
 */
#include "core/text/SxArabicJoining.h"

#include "core/text/SxBidi.h"

#include <algorithm>
#include <iterator>

namespace
{
enum class JoiningType
{
    none,        // U: joins neither side
    right,       // R: joins the letter before it only
    dual,        // D: joins both sides
    causing,     // C: the tatweel and the joiner: join both sides, no forms
    transparent  // T: combining marks: passed over
};

// A letter and its forms: isolated, final, initial, medial (0: none).
struct ArabicForms
{
    juce::juce_wchar letter, isolated, final, initial, medial;
};

// Must stay sorted by letter, because the lookup is a binary search. The zeros matter too: the
// joining type is read from which forms are present.
constexpr ArabicForms arabicForms[] = {
    { 0x0621, 0xFE80, 0, 0, 0 },
    { 0x0622, 0xFE81, 0xFE82, 0, 0 },       { 0x0623, 0xFE83, 0xFE84, 0, 0 },
    { 0x0624, 0xFE85, 0xFE86, 0, 0 },       { 0x0625, 0xFE87, 0xFE88, 0, 0 },
    { 0x0626, 0xFE89, 0xFE8A, 0xFE8B, 0xFE8C }, { 0x0627, 0xFE8D, 0xFE8E, 0, 0 },
    { 0x0628, 0xFE8F, 0xFE90, 0xFE91, 0xFE92 }, { 0x0629, 0xFE93, 0xFE94, 0, 0 },
    { 0x062A, 0xFE95, 0xFE96, 0xFE97, 0xFE98 }, { 0x062B, 0xFE99, 0xFE9A, 0xFE9B, 0xFE9C },
    { 0x062C, 0xFE9D, 0xFE9E, 0xFE9F, 0xFEA0 }, { 0x062D, 0xFEA1, 0xFEA2, 0xFEA3, 0xFEA4 },
    { 0x062E, 0xFEA5, 0xFEA6, 0xFEA7, 0xFEA8 }, { 0x062F, 0xFEA9, 0xFEAA, 0, 0 },
    { 0x0630, 0xFEAB, 0xFEAC, 0, 0 },       { 0x0631, 0xFEAD, 0xFEAE, 0, 0 },
    { 0x0632, 0xFEAF, 0xFEB0, 0, 0 },       { 0x0633, 0xFEB1, 0xFEB2, 0xFEB3, 0xFEB4 },
    { 0x0634, 0xFEB5, 0xFEB6, 0xFEB7, 0xFEB8 }, { 0x0635, 0xFEB9, 0xFEBA, 0xFEBB, 0xFEBC },
    { 0x0636, 0xFEBD, 0xFEBE, 0xFEBF, 0xFEC0 }, { 0x0637, 0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4 },
    { 0x0638, 0xFEC5, 0xFEC6, 0xFEC7, 0xFEC8 }, { 0x0639, 0xFEC9, 0xFECA, 0xFECB, 0xFECC },
    { 0x063A, 0xFECD, 0xFECE, 0xFECF, 0xFED0 }, { 0x0641, 0xFED1, 0xFED2, 0xFED3, 0xFED4 },
    { 0x0642, 0xFED5, 0xFED6, 0xFED7, 0xFED8 }, { 0x0643, 0xFED9, 0xFEDA, 0xFEDB, 0xFEDC },
    { 0x0644, 0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0 }, { 0x0645, 0xFEE1, 0xFEE2, 0xFEE3, 0xFEE4 },
    { 0x0646, 0xFEE5, 0xFEE6, 0xFEE7, 0xFEE8 }, { 0x0647, 0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC },
    { 0x0648, 0xFEED, 0xFEEE, 0, 0 },       { 0x0649, 0xFEEF, 0xFEF0, 0xFBE8, 0xFBE9 },
    { 0x064A, 0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4 },
    // The letters of Persian and Urdu that the same fonts carry.
    { 0x0671, 0xFB50, 0xFB51, 0, 0 },       { 0x0679, 0xFB66, 0xFB67, 0xFB68, 0xFB69 },
    { 0x067E, 0xFB56, 0xFB57, 0xFB58, 0xFB59 }, { 0x0686, 0xFB7A, 0xFB7B, 0xFB7C, 0xFB7D },
    { 0x0688, 0xFB88, 0xFB89, 0, 0 },       { 0x0691, 0xFB8C, 0xFB8D, 0, 0 },
    { 0x0698, 0xFB8A, 0xFB8B, 0, 0 },       { 0x06A9, 0xFB8E, 0xFB8F, 0xFB90, 0xFB91 },
    { 0x06AF, 0xFB92, 0xFB93, 0xFB94, 0xFB95 }, { 0x06BA, 0xFB9E, 0xFB9F, 0, 0 },
    { 0x06BE, 0xFBAA, 0xFBAB, 0xFBAC, 0xFBAD }, { 0x06C1, 0xFBA6, 0xFBA7, 0xFBA8, 0xFBA9 },
    { 0x06CC, 0xFBFC, 0xFBFD, 0xFBFE, 0xFBFF }, { 0x06D2, 0xFBAE, 0xFBAF, 0, 0 },
};

// Gives a pointer into the constant table, or null for a character that has no forms there.
const ArabicForms* arabicFormsOf (juce::juce_wchar c)
{
    const auto found = std::lower_bound (std::begin (arabicForms), std::end (arabicForms), c,
                                         [] (const ArabicForms& f, juce::juce_wchar code) { return f.letter < code; });
    return found != std::end (arabicForms) && found->letter == c ? found : nullptr;
}

// The tatweel and the joiner are tested first because neither is in the table. U+0628 has an
// initial form and so is dual, U+0627 has only a final one and is right, U+0621 has neither and is
// none. An Arabic letter missing from the table also ends up as none, which breaks the joining
// around it.
JoiningType arabicJoiningOf (juce::juce_wchar c)
{
    if (c == 0x0640 || c == 0x200D)
        return JoiningType::causing;
    if (auto* f = arabicFormsOf (c))
        return f->initial != 0 ? JoiningType::dual : (f->final != 0 ? JoiningType::right : JoiningType::none);
    if (bidiClassOf (c) == SxBidiClass::NSM)
        return JoiningType::transparent;
    return JoiningType::none;
}

bool arabicJoinsBefore (JoiningType j) { return j == JoiningType::right || j == JoiningType::dual || j == JoiningType::causing; }
bool arabicJoinsAfter (JoiningType j) { return j == JoiningType::dual || j == JoiningType::causing; }

// The lam-alef ligatures: the alef, the ligature standing alone and joined.
struct LamAlefLigature
{
    juce::juce_wchar alef, isolated, final;
};
constexpr LamAlefLigature lamAlefLigatures[] = {
    { 0x0622, 0xFEF5, 0xFEF6 }, { 0x0623, 0xFEF7, 0xFEF8 }, { 0x0625, 0xFEF9, 0xFEFA }, { 0x0627, 0xFEFB, 0xFEFC },
};
} // namespace

std::vector<SxShapedChar> joinArabicLetters (const juce::String& text,
                                             const std::function<bool (juce::juce_wchar)>& canDraw)
{
    std::vector<juce::juce_wchar> codes;
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        codes.push_back (t.getAndAdvance());
    const int n = (int) codes.size();

    std::vector<JoiningType> joining ((size_t) n);
    for (int i = 0; i < n; ++i)
        joining[(size_t) i] = arabicJoiningOf (codes[(size_t) i]);

    // The nearest character on each side that is not a combining mark.
    auto neighbour = [&] (int i, int step) {
        // Gives -1 when only marks, or nothing, lie on that side; callers must test for that
        // before indexing.
        for (int j = i + step; j >= 0 && j < n; j += step)
            if (joining[(size_t) j] != JoiningType::transparent)
                return j;
        return -1;
    };
    // An empty canDraw accepts every form; a zero, meaning no such form, is refused either way.
    auto drawable = [&canDraw] (juce::juce_wchar c) { return c != 0 && (! canDraw || canDraw (c)); };

    std::vector<SxShapedChar> shaped;
    shaped.reserve ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const auto c = codes[(size_t) i];
        const auto* f = arabicFormsOf (c);
        if (f == nullptr)
        {
            shaped.push_back ({ c, i, 1 });
            continue;
        }
        const int before = neighbour (i, -1), after = neighbour (i, 1);
        // A join needs both letters to allow it. In U+0628 U+0627 U+0628 the first letter becomes
        // initial (U+FE91) and the alef final (U+FE8E), but the alef does not join onwards, so the
        // last letter stands isolated (U+FE8F).
        const bool joinedBefore = arabicJoinsBefore (joining[(size_t) i]) && before >= 0 && arabicJoinsAfter (joining[(size_t) before]);
        const bool joinedAfter = arabicJoinsAfter (joining[(size_t) i]) && after >= 0 && arabicJoinsBefore (joining[(size_t) after]);

        // A lam right before an alef: the two as one.
        if (c == 0x0644 && i + 1 < n)
        {
            // Only the very next character counts here, so a mark between lam and alef keeps them
            // two letters.
            const auto next = codes[(size_t) i + 1];
            const auto* ligature = std::find_if (std::begin (lamAlefLigatures), std::end (lamAlefLigatures),
                                                 [next] (const LamAlefLigature& l) { return l.alef == next; });
            if (ligature != std::end (lamAlefLigatures))
            {
                // Two forms are enough, since an alef never joins the letter after it.
                const auto code = joinedBefore ? ligature->final : ligature->isolated;
                if (drawable (code))
                {
                    shaped.push_back ({ code, i, 2 });
                    // Steps over the alef, which the ligature already covers. When the ligature
                    // cannot be drawn, the lam is shaped below and the alef on its own turn.
                    ++i;
                    continue;
                }
            }
        }

        juce::juce_wchar form = f->isolated;
        if (joinedBefore && joinedAfter && f->medial != 0)
            form = f->medial;
        else if (joinedBefore && f->final != 0)
            form = f->final;
        else if (joinedAfter && f->initial != 0)
            form = f->initial;
        // A refused form falls back to the letter of the text itself, not to another of its forms.
        shaped.push_back ({ drawable (form) ? form : c, i, 1 });
    }
    return shaped;
}

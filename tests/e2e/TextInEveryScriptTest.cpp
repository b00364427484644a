// Text in Chinese, Japanese, Hebrew, Arabic and Hindi pasted into a text
// layer in Nimbus Mono PS, a font with Latin letters only, under the fonts a
// Debian desktop user has (no font folder of the test's own): applied, the
// letters show, drawn from the fonts the system falls back on, Hebrew and
// Arabic read right to left, and Hindi is shaped as HarfBuzz shapes it with
// its font (Lohit Devanagari). Judged by the pictures the user saves: the
// one with the text differs from the one before it where the letters and
// their paper are; right-to-left text that starts with a short word shows
// that word at the right; Hebrew aligned left shows flush left on the
// canvas and in the text box; Hindi's letters (the edge style None: the
// letters alone), aligned right, are HarfBuzz's glyphs in HarfBuzz's
// places, word by word and whole, not the letters one after another as
// stored. Letters no installed font has show as boxes, and the user is told
// which letters have no font.

#include "platform/FontFallback.h"
#include "tests/e2e/support/UserSteps.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <poll.h>
#include <thread>

namespace lumetra::e2e
{
namespace
{
// Text the user copied in another program: a client of the test's own on
// the test's display owns the clipboard and hands the text (as UTF-8) to
// whoever asks for it, as a desktop program does, until it goes.
class CopiedText
{
public:
    CopiedText (const juce::String& displayName, const juce::String& text) : utf8 (text.toStdString())
    {
        display = XOpenDisplay (displayName.toRawUTF8());
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), -10, -10, 1, 1, 0, 0, 0);
        clipboard = XInternAtom (display, "CLIPBOARD", False);
        utf8String = XInternAtom (display, "UTF8_STRING", False);
        targets = XInternAtom (display, "TARGETS", False);
        XSetSelectionOwner (display, clipboard, window, CurrentTime);
        XSync (display, False);
        owning = XGetSelectionOwner (display, clipboard) == window;
        if (owning)
            server = std::thread ([this] { serve(); });
    }

    ~CopiedText()
    {
        stop = true;
        if (server.joinable())
            server.join();
        if (display != nullptr)
        {
            XDestroyWindow (display, window);
            XCloseDisplay (display);
        }
    }

    bool isOnTheClipboard() const { return owning; }

private:
    void serve()
    {
        while (! stop)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
                if (event.type == SelectionRequest)
                    answer (event.xselectionrequest);
            }
            pollfd wait { ConnectionNumber (display), POLLIN, 0 };
            ::poll (&wait, 1, 10);
        }
    }

    void answer (const XSelectionRequestEvent& request)
    {
        XEvent reply {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        const auto property = request.property != None ? request.property : request.target;
        if (request.target == targets)
        {
            const Atom offered[] = { targets, utf8String, XA_STRING };
            XChangeProperty (display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (offered), 3);
            reply.xselection.property = property;
        }
        else if (request.target == utf8String || request.target == XA_STRING)
        {
            XChangeProperty (display, request.requestor, property, request.target, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (utf8.data()), (int) utf8.size());
            reply.xselection.property = property;
        }
        XSendEvent (display, request.requestor, False, NoEventMask, &reply);
        XFlush (display);
    }

    std::string utf8;
    Display* display = nullptr;
    ::Window window = 0;
    Atom clipboard = 0, utf8String = 0, targets = 0;
    bool owning = false;
    std::atomic<bool> stop { false };
    std::thread server;
};

using Find = std::function<const ScreenItem* (const ScreenMap&)>;

bool showsWhole (const ScreenItem& item) { return item.visibleBounds == item.bounds; }

// Turns the mouse wheel over what `over` finds, a notch at a time towards
// the item `find` picks, each notch followed until the item has moved, until
// the item shows whole. False (and a failure) when a notch moves nothing or
// the item never shows whole.
bool wheelUntilWhole (Hand& hand, const juce::String& what, const Find& find, const Find& over)
{
    auto& run = hand.program();
    for (int notch = 0; notch < 30; ++notch)
    {
        const auto map = run.waitForScreen ([&] (const ScreenMap& m) { return find (m) != nullptr && over (m) != nullptr; });
        if (! map)
        {
            ADD_FAILURE() << "No " << what << " showed";
            return false;
        }
        const auto* item = find (*map);
        if (showsWhole (*item))
            return true;
        const auto* place = over (*map);
        const auto where = run.whereOnTheScreen (*map, *place);
        if (! where)
            return false;
        const auto before = item->bounds;
        hand.moveTo (*where);
        hand.owner().screen().click (*where, item->bounds.getCentreY() > place->bounds.getCentreY() ? 5 : 4);
        if (! run.waitForScreen ([&] (const ScreenMap& m)
            {
                const auto* moved = find (m);
                return moved != nullptr && moved->bounds != before;
            }))
        {
            ADD_FAILURE() << "a turn of the wheel over " << place->describe() << " did not move " << what;
            return false;
        }
    }
    ADD_FAILURE() << what << " never scrolled into view";
    return false;
}

// The panel's page scrolled, by the wheel over one of its labels, until the
// named item shows whole. A label passes the wheel on to the page; a slider
// (and a slider's label) takes it and does nothing with it, and the page's
// scroll bar shows only while it scrolls.
bool scrollPageToShow (Hand& hand, const juce::String& name)
{
    const auto pageOf = [name] (const ScreenMap& m) -> const ScreenItem*
    {
        const auto* item = m.named (name);
        const ScreenItem* page = nullptr;
        for (const auto& candidate : m.items)
            if (item != nullptr && candidate.name == "SxLayoutComponentScroller" && item->path.startsWith (candidate.path + ".")
                && (page == nullptr || candidate.depth() < page->depth()))
                page = &candidate;
        return page;
    };
    return wheelUntilWhole (hand, "'" + name + "'", [name] (const ScreenMap& m) { return m.named (name); },
                            [pageOf] (const ScreenMap& m) -> const ScreenItem*
                            {
                                const auto* page = pageOf (m);
                                const ScreenItem* label = nullptr;
                                if (page == nullptr)
                                    return nullptr;
                                const int middle = page->visibleBounds.getCentreY();
                                // A slider's own label passes the wheel to the slider.
                                const auto ofASlider = [&m] (const ScreenItem& label)
                                {
                                    const auto* control = m.parentOf (label);
                                    if (control == nullptr)
                                        return false;
                                    for (const auto* part : m.inside (*control))
                                        if (part->role == "slider")
                                            return true;
                                    return false;
                                };
                                for (const auto* candidate : m.inside (*page))
                                    if ((candidate->role == "label" || candidate->role == "staticText") && showsWhole (*candidate)
                                        && page->visibleBounds.contains (candidate->bounds) && ! ofASlider (*candidate)
                                        && (label == nullptr
                                            || std::abs (candidate->bounds.getCentreY() - middle)
                                                   < std::abs (label->bounds.getCentreY() - middle)))
                                        label = candidate;
                                return label;
                            });
}

// Chooses the font from the text layer's font box: a click on the box, the
// list it opens turned by the wheel until the font's entry shows, a click
// on the entry.
bool chooseFont (Hand& hand, const juce::String& font)
{
    if (! clickNamed (hand, "RipSubLayerTextFontComboBox"))
        return false;
    const auto entryOf = [font] (const ScreenMap& m) -> const ScreenItem*
    {
        for (const auto& item : m.items)
            if (item.role == "menuItem" && item.title == font)
                return &item;
        return nullptr;
    };
    if (! hand.program().waitForScreen ([&] (const ScreenMap& m) { return entryOf (m) != nullptr; }))
    {
        ADD_FAILURE() << "the click on the font box opened no list of fonts";
        return false;
    }
    const auto shown = std::chrono::steady_clock::now();
    if (! wheelUntilWhole (hand, "the entry " + font, entryOf,
                           [entryOf] (const ScreenMap& m) -> const ScreenItem*
                           {
                               const auto* entry = entryOf (m);
                               return entry != nullptr ? m.parentOf (*entry) : nullptr;
                           }))
        return false;
    const auto entry = waitForStill (hand.program(), entryOf);
    if (! entry)
        return false;
    std::this_thread::sleep_until (shown + listOpeningPress);
    if (! hand.click (entry->centre()))
        return false;
    return hand.program().waitForScreen ([&] (const ScreenMap& m)
    {
        const auto* box = m.named ("RipSubLayerTextFontComboBox");
        return box != nullptr && box->text == font;
    }).has_value();
}

// Clicks the named control at a share of its width from its left (a
// segment of a row of segments), once it shows and stands still.
bool clickPartOf (Hand& hand, const juce::String& name, float share)
{
    const auto item = waitForStill (hand.program(), [name] (const ScreenMap& m) { return m.named (name); });
    if (! item)
        return false;
    const auto centre = hand.program().placeOf ([name] (const ScreenMap& m) { return m.named (name); }, "'" + name + "'");
    if (! centre)
        return false;
    return hand.click ({ centre->getX() + juce::roundToInt ((share - 0.5f) * (float) item->bounds.getWidth()), centre->getY() });
}

// Moves the named slider to its lowest value, as a hand does: a press at
// the left end of its track, dragged on past it. False (and a failure) when
// the slider does not show or does not end at 0.
bool slideToTheLeftEnd (Hand& hand, const juce::String& name)
{
    if (! scrollPageToShow (hand, name))
        return false;
    const auto trackOf = [name] (const ScreenMap& m) -> const ScreenItem*
    {
        const auto* control = m.named (name);
        if (control == nullptr || control->role == "slider")
            return control;
        for (const auto* part : m.inside (*control))
            if (part->role == "slider")
                return part;
        return nullptr;
    };
    const auto track = waitForStill (hand.program(), trackOf);
    if (! track)
        return false;
    const auto centre = hand.program().placeOf (trackOf, "the slider '" + name + "'");
    if (! centre)
        return false;
    const juce::Point<int> leftEnd { centre->getX() - track->bounds.getWidth() / 2 + 2, centre->getY() };
    if (! hand.drag (leftEnd, leftEnd - juce::Point<int> (60, 0)))
        return false;
    if (! hand.program().waitForScreen ([&] (const ScreenMap& m)
        {
            const auto* slider = trackOf (m);
            return slider != nullptr && slider->text.isNotEmpty() && slider->text.getDoubleValue() == 0.0;
        }))
    {
        ADD_FAILURE() << "the slider '" << name << "' did not go down to 0";
        return false;
    }
    return true;
}

// Where the pictures differ by more than a little: the text layer's letters
// and paper, column by column.
struct TextArea
{
    int pixels = 0;
    // The runs of columns that differ, left to right, apart where three
    // columns or more in a row do not (the spaces between words): their
    // widths.
    std::vector<int> words;
};

bool differs (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) > 24 || std::abs (a.getGreen() - b.getGreen()) > 24
           || std::abs (a.getBlue() - b.getBlue()) > 24;
}

// The layer's letters are black (on the photo): where they cover a share of
// a pixel, the pixel keeps the rest of what lay there, each channel the same
// share of it. A pixel is the letters' where they cover more than half of
// it, as the drawing the letters are compared with counts its pixels
// (coverage above 127 of 255), whatever lies under it. (A bound on the
// darkness alone took in the edges of strokes over the dark part of the
// photo and left them out over the light circle: a word over the circle's
// edge was measured with strokes of two weights.)
bool isLetter (juce::Colour before, juce::Colour after)
{
    const int red = before.getRed(), green = before.getGreen(), blue = before.getBlue();
    const int brightest = std::max ({ red, green, blue });
    const int left = brightest == red ? after.getRed() : (brightest == green ? after.getGreen() : after.getBlue());
    return differs (before, after) && brightest > 0 && left * 2 < brightest;
}

// The rows [top, bottom) of the pictures (all of them by default); with
// `lettersOnly`, where the letters are.
TextArea whereTheyDiffer (const juce::Image& before, const juce::Image& after, int top = 0, int bottom = -1,
                          bool lettersOnly = false)
{
    TextArea area;
    if (before.getBounds() != after.getBounds())
        return area;
    if (bottom < 0)
        bottom = after.getHeight();
    std::vector<int> columns ((size_t) after.getWidth());
    for (int y = std::max (top, 0); y < std::min (bottom, after.getHeight()); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            if (lettersOnly ? isLetter (before.getPixelAt (x, y), after.getPixelAt (x, y))
                            : differs (before.getPixelAt (x, y), after.getPixelAt (x, y)))
            {
                ++area.pixels;
                ++columns[(size_t) x];
            }
    int start = -1, lastInk = -1;
    for (int x = 0; x <= after.getWidth(); ++x)
    {
        const bool ink = x < after.getWidth() && columns[(size_t) x] > 0;
        if (ink)
        {
            if (start < 0)
                start = x;
            lastInk = x;
        }
        else if (start >= 0 && x - lastInk >= 3)
        {
            area.words.push_back (lastInk - start + 1);
            start = -1;
        }
    }
    return area;
}

// The pixels that differ, as a mask of the area they cover.
struct Mask
{
    juce::Rectangle<int> area;
    std::vector<uint8_t> ink; // area's rows, 1 where they differ

    bool at (int x, int y) const { return ink[(size_t) (y * area.getWidth() + x)] != 0; }
};

// Where the letters are in the pictures' area `within`.
Mask letterMask (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> within)
{
    const auto ink = [&] (int x, int y) { return isLetter (before.getPixelAt (x, y), after.getPixelAt (x, y)); };
    juce::Rectangle<int> box;
    bool any = false;
    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            if (ink (x, y))
            {
                box = any ? box.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                any = true;
            }
    Mask mask { box, std::vector<uint8_t> ((size_t) box.getWidth() * (size_t) box.getHeight()) };
    for (int y = 0; y < box.getHeight(); ++y)
        for (int x = 0; x < box.getWidth(); ++x)
            mask.ink[(size_t) (y * box.getWidth() + x)] = ink (box.getX() + x, box.getY() + y) ? 1 : 0;
    return mask;
}

// The words of a mask of letters, left to right: its columns with ink,
// apart where `gap` columns in a row have none.
std::vector<juce::Rectangle<int>> wordsOf (const Mask& letters, int gap)
{
    std::vector<juce::Rectangle<int>> words;
    for (int x = 0, start = -1, lastInk = -1; x <= letters.area.getWidth(); ++x)
    {
        bool ink = false;
        for (int y = 0; x < letters.area.getWidth() && y < letters.area.getHeight() && ! ink; ++y)
            ink = letters.at (x, y);
        if (ink)
        {
            start = start < 0 ? x : start;
            lastInk = x;
        }
        else if (start >= 0 && (x - lastInk >= gap || x == letters.area.getWidth()))
        {
            words.push_back ({ letters.area.getX() + start, letters.area.getY(), lastInk - start + 1, letters.area.getHeight() });
            start = -1;
        }
    }
    return words;
}

// The text drawn by FreeType from the font file at 200 pixels: with
// HarfBuzz's glyphs and places, or each character's own glyph one after
// another as stored. The mask of its ink.
Mask drawnWithTheFont (const juce::String& text, const juce::String& file, bool shaped)
{
    constexpr int size = 200;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Mask mask;
    if (FT_Init_FreeType (&library) != 0)
        return mask;
    if (FT_New_Face (library, file.toRawUTF8(), 0, &face) != 0 || FT_Set_Pixel_Sizes (face, 0, size) != 0)
    {
        FT_Done_FreeType (library);
        return mask;
    }
    struct Placed { uint32_t glyph; int x, y; };
    std::vector<Placed> glyphs;
    {
        std::vector<uint32_t> codes;
        for (auto c : text)
            codes.push_back ((uint32_t) c);
        hb_blob_t* blob = hb_blob_create_from_file (file.toRawUTF8());
        hb_face_t* hbFace = hb_face_create (blob, 0);
        hb_font_t* font = hb_font_create (hbFace);
        const int units = (int) hb_face_get_upem (hbFace);
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf32 (buffer, codes.data(), (int) codes.size(), 0, -1);
        hb_buffer_guess_segment_properties (buffer);
        int pen = 0;
        if (shaped)
        {
            hb_shape (font, buffer, nullptr, 0);
            unsigned int count = 0;
            const auto* infos = hb_buffer_get_glyph_infos (buffer, &count);
            const auto* places = hb_buffer_get_glyph_positions (buffer, &count);
            for (unsigned int i = 0; i < count; ++i)
            {
                glyphs.push_back ({ infos[i].codepoint, (pen + places[i].x_offset) * size / units, places[i].y_offset * size / units });
                pen += places[i].x_advance;
            }
        }
        else
            for (auto c : codes)
            {
                hb_codepoint_t glyph = 0;
                hb_font_get_nominal_glyph (font, c, &glyph);
                glyphs.push_back ({ glyph, pen * size / units, 0 });
                pen += hb_font_get_glyph_h_advance (font, glyph);
            }
        hb_buffer_destroy (buffer);
        hb_font_destroy (font);
        hb_face_destroy (hbFace);
        hb_blob_destroy (blob);
    }
    const int width = glyphs.empty() ? 0 : glyphs.back().x + 3 * size, height = 3 * size, baseline = 2 * size;
    std::vector<uint8_t> canvas ((size_t) width * (size_t) height);
    for (const auto& g : glyphs)
    {
        if (FT_Load_Glyph (face, g.glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            continue;
        const auto& bitmap = face->glyph->bitmap;
        for (unsigned int row = 0; row < bitmap.rows; ++row)
            for (unsigned int column = 0; column < bitmap.width; ++column)
            {
                const int x = size + g.x + face->glyph->bitmap_left + (int) column;
                const int y = baseline - g.y - face->glyph->bitmap_top + (int) row;
                if (x >= 0 && y >= 0 && x < width && y < height && bitmap.buffer[row * (unsigned int) bitmap.pitch + column] > 127)
                    canvas[(size_t) (y * width + x)] = 1;
            }
    }
    FT_Done_Face (face);
    FT_Done_FreeType (library);

    juce::Rectangle<int> box;
    bool any = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas[(size_t) (y * width + x)] != 0)
            {
                box = any ? box.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                any = true;
            }
    mask.area = box;
    mask.ink.resize ((size_t) box.getWidth() * (size_t) box.getHeight());
    for (int y = 0; y < box.getHeight(); ++y)
        for (int x = 0; x < box.getWidth(); ++x)
            mask.ink[(size_t) (y * box.getWidth() + x)] = canvas[(size_t) ((box.getY() + y) * width + box.getX() + x)];
    return mask;
}

// How alike two masks' ink is, cell by cell of a coarse grid over each
// one's area (the correlation of the cells' ink): strokes a little thicker
// or thinner change little, a glyph in another place much.
double likeness (const Mask& seen, const Mask& drawn, int columns = 16, int rows = 5)
{
    if (seen.area.isEmpty() || drawn.area.isEmpty())
        return 0.0;
    const auto cellsOf = [columns, rows] (const Mask& m)
    {
        std::vector<double> cells ((size_t) (columns * rows));
        for (int y = 0; y < m.area.getHeight(); ++y)
            for (int x = 0; x < m.area.getWidth(); ++x)
                if (m.at (x, y))
                    cells[(size_t) ((y * rows / m.area.getHeight()) * columns + x * columns / m.area.getWidth())]
                        += 1.0 / ((double) m.area.getWidth() * m.area.getHeight());
        return cells;
    };
    const auto a = cellsOf (seen), b = cellsOf (drawn);
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ma += a[i] / (double) a.size();
        mb += b[i] / (double) b.size();
    }
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt (aa * bb) : 0.0;
}

// What a script's case checks besides the letters showing.
enum class Check
{
    letters,          // only that they show
    rightToLeft,      // the text's short first word (edge style None: the letters alone) shows at the right
    flushLeft,        // aligned left: two lines, the second starting with a short word, flush left in the picture and the box
    shapedAsHarfBuzz, // the letters are HarfBuzz's shaping with the script's font
    noFont,           // no installed font has the letters: they show as boxes and the user is told
};

struct Script
{
    const char* name;
    const char* text; // UTF-8
    Check check;
};

class TextInEveryScript : public StartedOnAPhoto, public ::testing::WithParamInterface<Script>
{
protected:
    // Keeps a copy of a picture the user saved beside the test's evidence.
    void keepPicture (const juce::File& picture, const juce::String& label)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto name = (juce::String (info->test_suite_name()) + "." + info->name()).replaceCharacters ("/", "_");
        const auto copy = ProgramUser::evidenceFolder().getChildFile (name + "-" + label + ".png");
        copy.getParentDirectory().createDirectory();
        picture.copyFileTo (copy);
        std::cerr << "[ e2e      ] picture: " << copy.getFullPathName() << std::endl;
    }
};

// Letters and paper of a few words cover a thousand pixels and more of the
// 320 x 240 photo.
constexpr int textShows = 500;

TEST_P (TextInEveryScript, PastedTextShowsInAFontThatLacksItsLetters)
{
    const auto script = GetParam();
    const auto text = juce::String::fromUTF8 (script.text);

    const auto before = user.pictures().getChildFile ("before.png");
    ASSERT_TRUE (savePicture (*hand, before));

    ASSERT_TRUE (chooseFromList (*hand, "addLayerButton", "Text"));
    ASSERT_TRUE (run->waitForNamed ("RipSubLayerTextFontComboBox", 30s)) << "no text layer's panel showed";
    // The new layer renders first; the program takes no input meanwhile.
    ASSERT_TRUE (run->waitUntilIdle());
    if (script.check == Check::shapedAsHarfBuzz || script.check == Check::flushLeft || script.check == Check::rightToLeft)
    {
        // The letters alone, black on the photo: the edge style None, the
        // last of the four.
        ASSERT_TRUE (clickPartOf (*hand, "ripStyleSegmentController", 7.0f / 8.0f));
        ASSERT_TRUE (run->waitUntilIdle());
    }
    if (script.check == Check::shapedAsHarfBuzz)
    {
        // No edge curl (a new layer's is drawn at random): the curl bends
        // the sheet, and the letters on it, by up to a pixel here, which
        // changes the shape of strokes two pixels wide from run to run.
        ASSERT_TRUE (slideToTheLeftEnd (*hand, "curlSlider"));
        ASSERT_TRUE (run->waitUntilIdle());
    }
    ASSERT_TRUE (scrollPageToShow (*hand, "RipSubLayerTextFontComboBox"));
    ASSERT_TRUE (chooseFont (*hand, "Nimbus Mono PS"));
    ASSERT_TRUE (run->waitUntilIdle());
    if (script.check == Check::flushLeft || script.check == Check::shapedAsHarfBuzz)
    {
        // Text Align: left, the first of three; for the shaping, right, the
        // last (a new layer's alignment is drawn at random). The last
        // letter, long i, draws its bar past its advance, and the loops of
        // the i signs rise above the layer's font: the letters stand flush
        // against the item's right and top sides, which cut off whatever
        // sticks out.
        ASSERT_TRUE (scrollPageToShow (*hand, "componentSegController"));
        ASSERT_TRUE (clickPartOf (*hand, "componentSegController", script.check == Check::flushLeft ? 0.15f : 0.85f));
        ASSERT_TRUE (run->waitUntilIdle());
    }

    // The text, copied in another program, replaces the layer's phrase.
    CopiedText copied (user.screen().displayName(), text);
    ASSERT_TRUE (copied.isOnTheClipboard());
    ASSERT_TRUE (clickNamed (*hand, "SxRipTextItemTextEditor"));
    ASSERT_TRUE (hand->key ("ctrl+a"));
    ASSERT_TRUE (hand->key ("ctrl+v"));
    const auto box = run->waitForScreen ([&] (const ScreenMap& m)
    {
        const auto* editor = m.named ("SxRipTextItemTextEditor");
        return editor != nullptr && editor->text == text;
    });
    ASSERT_TRUE (box) << "the text box did not take the pasted text";
    run->keepScreenshot ("text-box");
    if (script.check == Check::flushLeft)
    {
        // The box shows the short first line at its left, as the canvas
        // will.
        ASSERT_TRUE (run->waitUntilStill());
        const auto* editor = box->named ("SxRipTextItemTextEditor");
        const auto where = run->whereOnTheScreen (*box, *editor);
        ASSERT_TRUE (where);
        const auto area = juce::Rectangle<int> (editor->bounds.getWidth(), editor->bounds.getHeight()).withCentre (*where);
        const auto shown = user.screen().grab (area);
        const auto background = shown.getPixelAt (2, shown.getHeight() - 3);
        int firstInk = -1, lastInk = -1;
        for (int x = 0; x < shown.getWidth(); ++x)
            for (int y = 4; y < 40 && y < shown.getHeight(); ++y)
                if (std::abs (shown.getPixelAt (x, y).getBrightness() - background.getBrightness()) > 0.3f)
                {
                    firstInk = firstInk < 0 ? x : firstInk;
                    lastInk = x;
                    break;
                }
        ASSERT_GE (firstInk, 0) << "the box shows no text";
        EXPECT_LT (firstInk, 20) << "the box does not show the line flush left";
        EXPECT_LT (lastInk, shown.getWidth() / 2) << "the short line runs across the box";
    }

    ASSERT_TRUE (clickNamed (*hand, "ripTextItemApplyButton"));
    ASSERT_TRUE (run->waitForScreen ([] (const ScreenMap& m)
    {
        const auto* apply = m.named ("ripTextItemApplyButton");
        return apply != nullptr && ! apply->isEnabled();
    })) << "Apply Text did not take the text";
    if (script.check == Check::noFont)
    {
        // The user is told which letters have no font.
        const auto told = run->waitForScreen ([] (const ScreenMap& m) { return windowTitled (m, "Letters Without a Font") != nullptr; });
        ASSERT_TRUE (told) << "the user was not told of the letters without a font";
        const auto notice = textOf (*told, *windowTitled (*told, "Letters Without a Font"));
        for (auto c : text)
            if (c != ' ')
                EXPECT_TRUE (notice.contains (juce::String::charToString (c))) << notice;
        ASSERT_TRUE (answer (*hand, "Letters Without a Font", "OK"));
    }

    ASSERT_TRUE (run->waitUntilIdle (60s));
    run->keepScreenshot ("canvas");

    const auto applied = user.pictures().getChildFile ("applied.png");
    ASSERT_TRUE (savePicture (*hand, applied));
    keepPicture (applied, "saved");
    keepPicture (before, "before");

    const auto beforePicture = readPicture (before), appliedPicture = readPicture (applied);
    const auto area = whereTheyDiffer (beforePicture, appliedPicture);
    ASSERT_GT (area.pixels, textShows) << "the saved picture shows no " << script.name << " text";
    // Words apart where the columns without letters are wider than the
    // gaps inside a word (Arabic letters that join nothing on their left).
    const auto wordWidths = [&] (juce::Rectangle<int> within)
    {
        const auto letters = letterMask (beforePicture, appliedPicture, within);
        std::vector<int> widths;
        for (const auto& word : wordsOf (letters, std::max (3, letters.area.getHeight() / 4)))
            widths.push_back (word.getWidth());
        return widths;
    };
    if (script.check == Check::rightToLeft)
    {
        const auto words = wordWidths (appliedPicture.getBounds());
        ASSERT_GE (words.size(), 2u) << "the saved picture shows no words apart";
        EXPECT_LT (words.back(), words.front()) << "the short first word is not at the right: the text reads left to right";
    }
    if (script.check == Check::flushLeft)
    {
        // The two lines: the rows with letters, apart where none are.
        std::vector<std::pair<int, int>> lines;
        for (int y = 0, top = -1; y <= appliedPicture.getHeight(); ++y)
        {
            const bool ink = y < appliedPicture.getHeight() && whereTheyDiffer (beforePicture, appliedPicture, y, y + 1, true).pixels > 0;
            if (ink && top < 0)
                top = y;
            if (! ink && top >= 0)
            {
                lines.push_back ({ top, y });
                top = -1;
            }
        }
        ASSERT_EQ (lines.size(), 2u) << "the saved picture does not show two lines";
        const auto first = letterMask (beforePicture, appliedPicture, { 0, lines[0].first, appliedPicture.getWidth(), lines[0].second - lines[0].first });
        const auto second = letterMask (beforePicture, appliedPicture, { 0, lines[1].first, appliedPicture.getWidth(), lines[1].second - lines[1].first });
        EXPECT_NEAR (first.area.getX(), second.area.getX(), 6) << "the lines are not flush left";
        EXPECT_LT (first.area.getRight(), second.area.getRight() - 30);
        // The second line reads right to left: its short first word at the right.
        const auto words = wordWidths ({ 0, lines[1].first, appliedPicture.getWidth(), lines[1].second - lines[1].first });
        ASSERT_GE (words.size(), 2u) << "the saved picture shows no words apart";
        EXPECT_LT (words.back(), words.front()) << "the short first word is not at the right: the text reads left to right";
    }
    if (script.check == Check::shapedAsHarfBuzz)
    {
        const auto font = lumetra::platform::findFontFile ("Lohit Devanagari", {});
        ASSERT_TRUE (juce::File (font.path).existsAsFile()) << "Lohit Devanagari (fonts-lohit-deva) is not installed";
        const auto seen = letterMask (beforePicture, appliedPicture, appliedPicture.getBounds());
        // Word by word (the space between them is the layer's font's own).
        const auto seenWords = wordsOf (seen, 3);
        const auto words = juce::StringArray::fromTokens (text, " ", "");
        ASSERT_EQ ((int) seenWords.size(), words.size()) << "the saved picture does not show the words apart";
        for (int i = 0; i < words.size(); ++i)
        {
            const auto word = letterMask (beforePicture, appliedPicture, seenWords[(size_t) i]);
            const double shaped = likeness (word, drawnWithTheFont (words[i], font.path, true));
            const double asStored = likeness (word, drawnWithTheFont (words[i], font.path, false));
            std::cerr << "[ e2e      ] word " << i << ": likeness to HarfBuzz's shaping " << shaped << ", to the letters as stored "
                      << asStored << std::endl;
            EXPECT_GT (shaped, 0.55) << "the letters of word " << i << " are not HarfBuzz's shaping of the text";
            EXPECT_GT (shaped, asStored + 0.1) << "word " << i << " looks as much like the text as stored as like its shaping";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Scripts, TextInEveryScript,
                          ::testing::Values (Script { "Chinese", "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c", Check::letters },
                                             Script { "Japanese",
                                                      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae"
                                                      "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88",
                                                      Check::letters },
                                             // "This," then "So, shalom olam": a short line, then a short
                                             // word and the words.
                                             Script { "Hebrew",
                                                      "\xd7\x96\xd7\x94\n\xd7\x90\xd7\x96 "
                                                      "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d",
                                                      Check::flushLeft },
                                             // "Ya, marhaban bil-alam".
                                             Script { "Arabic",
                                                      "\xd9\x8a\xd8\xa7 "
                                                      "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 "
                                                      "\xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85",
                                                      Check::rightToLeft },
                                             // "Kitab Hindi": vowel signs that stand before their
                                             // consonant, a conjunct.
                                             Script { "Hindi",
                                                      "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe\xe0\xa4\xac "
                                                      "\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8\xe0\xa5\x8d\xe0\xa4\xa6\xe0\xa5\x80",
                                                      Check::shapedAsHarfBuzz },
                                             // Old Hungarian, which no font of a desktop has.
                                             Script { "NoFont", "\xf0\x90\xb2\x80\xf0\x90\xb2\x81 \xf0\x90\xb2\x82", Check::noFont }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
} // namespace lumetra::e2e

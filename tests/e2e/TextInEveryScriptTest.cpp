// Text in Chinese, Japanese, Hebrew and Arabic pasted into a text layer in
// Nimbus Mono PS, a font with Latin letters only, under the fonts a Debian
// desktop user has (no font folder of the test's own): applied, the letters
// show, drawn from the fonts the system falls back on, and Hebrew and Arabic
// read right to left. Judged by the pictures the user saves: the one with
// the text differs from the one before it where the letters and their paper
// are, and right-to-left text that starts with a short word shows that word
// at the right.

#include "tests/e2e/support/UserSteps.h"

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

TextArea whereTheyDiffer (const juce::Image& before, const juce::Image& after)
{
    TextArea area;
    if (before.getBounds() != after.getBounds())
        return area;
    std::vector<int> columns ((size_t) after.getWidth());
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
        {
            const auto a = before.getPixelAt (x, y), b = after.getPixelAt (x, y);
            if (std::abs (a.getRed() - b.getRed()) > 24 || std::abs (a.getGreen() - b.getGreen()) > 24
                || std::abs (a.getBlue() - b.getBlue()) > 24)
            {
                ++area.pixels;
                ++columns[(size_t) x];
            }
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

struct Script
{
    const char* name;
    const char* text; // UTF-8
    // Right to left: the text's short first word shows at the right.
    bool rightToLeft;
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
    ASSERT_TRUE (scrollPageToShow (*hand, "RipSubLayerTextFontComboBox"));
    ASSERT_TRUE (chooseFont (*hand, "Nimbus Mono PS"));
    ASSERT_TRUE (run->waitUntilIdle());

    // The text, copied in another program, replaces the layer's phrase.
    CopiedText copied (user.screen().displayName(), text);
    ASSERT_TRUE (copied.isOnTheClipboard());
    ASSERT_TRUE (clickNamed (*hand, "SxRipTextItemTextEditor"));
    ASSERT_TRUE (hand->key ("ctrl+a"));
    ASSERT_TRUE (hand->key ("ctrl+v"));
    ASSERT_TRUE (run->waitForScreen ([&] (const ScreenMap& m)
    {
        const auto* editor = m.named ("SxRipTextItemTextEditor");
        return editor != nullptr && editor->text == text;
    })) << "the text box did not take the pasted text";
    run->keepScreenshot ("text-box");

    ASSERT_TRUE (clickNamed (*hand, "ripTextItemApplyButton"));
    ASSERT_TRUE (run->waitForScreen ([] (const ScreenMap& m)
    {
        const auto* apply = m.named ("ripTextItemApplyButton");
        return apply != nullptr && ! apply->isEnabled();
    })) << "Apply Text did not take the text";
    ASSERT_TRUE (run->waitUntilIdle (60s));
    run->keepScreenshot ("canvas");

    const auto applied = user.pictures().getChildFile ("applied.png");
    ASSERT_TRUE (savePicture (*hand, applied));
    keepPicture (applied, "saved");

    const auto area = whereTheyDiffer (readPicture (before), readPicture (applied));
    ASSERT_GT (area.pixels, textShows) << "the saved picture shows no " << script.name << " text";
    if (script.rightToLeft)
    {
        ASSERT_GE (area.words.size(), 2u) << "the saved picture shows no words apart";
        EXPECT_LT (area.words.back(), area.words.front())
            << "the short first word is not at the right: the text reads left to right";
    }
}

INSTANTIATE_TEST_SUITE_P (Scripts, TextInEveryScript,
                          ::testing::Values (Script { "Chinese", "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c", false },
                                             Script { "Japanese",
                                                      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae"
                                                      "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88",
                                                      false },
                                             // "So, shalom olam": a short word, then the words.
                                             Script { "Hebrew",
                                                      "\xd7\x90\xd7\x96 "
                                                      "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d",
                                                      true },
                                             // "Ya, marhaban bil-alam".
                                             Script { "Arabic",
                                                      "\xd9\x8a\xd8\xa7 "
                                                      "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 "
                                                      "\xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85",
                                                      true }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
} // namespace lumetra::e2e

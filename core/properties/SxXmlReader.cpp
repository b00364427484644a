/*
 * Reads UTF-8 XML in a single pass over a byte range, either building a juce::XmlElement tree or,
 * when given an ItemTexts, filling that and building no tree. Both modes go through the same
 * parsing steps, so they refuse the same input with the same reason. readDocument handles the
 * prolog and the root's start tag, then readContent sends each piece of content to readText,
 * readStartTag or readEndTag. These share the cursor `p`, the stack `open` of unclosed elements
 * and the list `pending` of elements without a parent yet. The first failure is recorded with its
 * position and ends the read as every caller returns at once.
 */
#include "core/properties/SxXmlReader.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
// The blanks the framework's parser passes between the parts of a document.
bool isBlank (char c) { return c == ' ' || (c >= 9 && c <= 13); }

// A colon counts as an ordinary name character, so a prefixed name such as "a:b" is one name and
// no namespace is looked up.
bool isAsciiNameStart (unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }

bool isAsciiNameChar (unsigned char c)
{
    return isAsciiNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Whether the framework's parser takes `c` into a name: a name ends where it
// stops, so that both read the same names.
bool isNameChar (juce::juce_wchar c)
{
    if (c < 0x80)
        return isAsciiNameChar ((unsigned char) c);

    // Codes 128 to 159 end a name whatever the library's letter test says of them.
    return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
}

// Expects a code that is a real character; readEntity turns away surrogates and anything above
// 0x10ffff before calling. For example, 0xe9 becomes c3 a9, and 0x20ac becomes e2 82 ac: 0x20ac >>
// 12 is 2, the next six bits are 2 and the last six are 0x2c.
void appendUtf8 (std::string& out, juce::uint32 c)
{
    if (c < 0x80)
    {
        out += (char) c;
    }
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}

// `end` is one past the last byte, so the text needs no terminating zero, and equal pointers give
// an empty string.
juce::String makeText (const char* start, const char* end)
{
    return juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (end));
}

// A Reader serves one document, since nothing resets its cursor, name table or error. It keeps no
// copy of the input: the keys of `names` and the names on the open stack are views into it, so the
// bytes must stay in place and unchanged while it works.
class Reader
{
public:
    Reader (const char* text, size_t length, int depthLimit, sxxml::ItemTexts* itemsOut = nullptr)
        : begin (text), p (text), end (text + length), maxDepth (depthLimit), items (itemsOut)
    {
    }

    // Frees what a failed read leaves behind. Elements already given to a parent are not in
    // `pending`, so none is deleted twice.
    ~Reader()
    {
        for (auto* element : pending)
            delete element;
    }

    std::unique_ptr<juce::XmlElement> read (juce::String& reason)
    {
        auto root = readDocument();

        // The offset counts bytes from the start of the text that was passed in, not characters.
        // `reason` is left alone on success.
        if (root == nullptr)
            reason = error + " at byte " + juce::String ((juce::int64) (errorAt - begin));

        return root;
    }

    bool readItems (juce::String& reason)
    {
        readDocument();

        // In item mode readDocument gives null on success too, so the recorded error, not the
        // result, tells whether the read worked. This relies on every reason passed to fail being
        // non-empty.
        if (error.isNotEmpty())
            reason = error + " at byte " + juce::String ((juce::int64) (errorAt - begin));

        return error.isEmpty();
    }

private:
    struct OpenElement
    {
        // Null in item mode, where `pending` stays empty and so no code reaches through it.
        juce::XmlElement* element;
        std::string_view name;
        size_t firstChild; // in `pending`
    };

    const char* const begin;
    const char* p;
    const char* const end;
    const int maxDepth;

    // When set, no tree is built: the texts of the root's first child's
    // children go here instead (as each child's getAllSubText would give).
    sxxml::ItemTexts* const items;
    // Counts elements and texts directly under the root, so that just the first of either can be
    // the root's first child. `inFirstChild` is true only while that child is an element and still
    // open.
    int rootChildren = 0;
    bool inFirstChild = false;

    // A start tag (before it joins the open stack) or a text, in item mode.
    void noteElement (const juce::Identifier& name)
    {
        // The new element is not on the stack yet, so the depth is the number of its ancestors: 0
        // for the root, 1 for its children, 2 for its grandchildren. In
        // <r><a>x<b>y<c>z</c></b></a></r>, "x" gets an entry of its own, <b> opens an empty one,
        // and "y" and "z" join it, giving "x" and "yz".
        const auto depth = open.size();

        if (depth == 0)
        {
            items->rootTag = name.toString();
        }
        else if (depth == 1)
        {
            if (rootChildren++ == 0)
            {
                items->hasFirstChild = true;
                items->firstChildTag = name.toString();
                inFirstChild = true;
            }
        }
        else if (depth == 2 && inFirstChild)
        {
            // The entry is added even if no text follows, so an empty element still keeps its
            // place among the texts.
            items->texts.add ({});
        }
    }

    void noteText (juce::String text)
    {
        const auto depth = open.size();

        if (depth == 1)
        {
            if (rootChildren++ == 0)
                items->hasFirstChild = true; // a text: its name is empty
        }
        else if (depth == 2 && inFirstChild)
        {
            items->texts.add (std::move (text));
        }
        else if (depth > 2 && inFirstChild)
        {
            // The array cannot be empty here: text this deep lies inside a grandchild of the root,
            // and noteElement added an entry when that one's start tag was read.
            auto& last = items->texts.getReference (items->texts.size() - 1);
            last = last.isEmpty() ? std::move (text) : last + text;
        }
    }

    void addText (juce::String text)
    {
        if (items != nullptr)
            noteText (std::move (text));
        else
            pending.push_back (juce::XmlElement::createTextElement (text));
    }

    juce::String error;
    const char* errorAt = nullptr;

    // Pointers to the identifiers in this map are kept and compared. That works because an
    // unordered_map leaves its elements in place when it grows; a container that moves them would
    // break readName's callers.
    std::unordered_map<std::string_view, juce::Identifier> names;
    std::vector<OpenElement> open;
    // Elements read but not yet given to their parent, in document order;
    // the reader owns them until then.
    std::vector<juce::XmlElement*> pending;
    // The attributes of the tag being read, cleared for each new tag.
    std::vector<const juce::Identifier*> attributeNames;
    // Scratch space shared by readAttributeValue and readText. Each clears it first and neither
    // runs inside the other; readEntity appends to whatever its caller has gathered.
    std::string buffer;

    // Keeps the first reason and ignores later ones, so the cause nearest the fault is reported.
    // Functions that give a pointer return this null directly; those that give a bool write "fail
    // (...), false".
    std::nullptr_t fail (const char* at, const juce::String& why)
    {
        if (error.isEmpty())
        {
            error = why;
            errorAt = at;
        }

        return nullptr;
    }

    bool startsWith (const char* at, const char* what) const
    {
        auto n = std::strlen (what);
        // The length is compared first so that memcmp does not read past `end`.
        return (size_t) (end - at) >= n && std::memcmp (at, what, n) == 0;
    }

    // Where `terminator` next starts at or after `from`, or null.
    const char* find (const char* from, const char* terminator) const
    {
        std::string_view rest (from, (size_t) (end - from));
        auto at = rest.find (terminator);
        return at == std::string_view::npos ? nullptr : from + at;
    }

    void skipBlanks()
    {
        while (p < end && isBlank (*p))
            ++p;
    }

    // Passes blanks and comments; false (with the reason) for a comment
    // that never ends or a processing instruction.
    bool skipBlanksAndComments()
    {
        for (;;)
        {
            skipBlanks();

            if (startsWith (p, "<!--"))
            {
                // The search starts after the four opening characters, so their dashes cannot also
                // serve as the closing ones: "<!-->" is still an open comment.
                auto* close = find (p + 4, "-->");

                if (close == nullptr)
                    return fail (p, "a comment is not closed"), false;

                p = close + 3;
            }
            else if (startsWith (p, "<?"))
            {
                return fail (p, "processing instructions are not read"), false;
            }
            else
            {
                return true;
            }
        }
    }

    // A name at `p`, as an identifier shared by every use of it in the
    // document; null when there is no valid name there.
    const juce::Identifier* readName()
    {
        auto* start = p;

        while (p < end && isAsciiNameChar ((unsigned char) *p))
            ++p;

        bool ascii = true;

        if (p < end && (unsigned char) *p >= 0x80)
        {
            // The byte scan stops at the first non-ASCII byte, and from there whole characters are
            // decoded. This loop takes ASCII name characters as well, so a name that mixes both is
            // read to its end.
            juce::CharPointer_UTF8 q (p);

            while (q.getAddress() < end && isNameChar (*q))
                ++q;

            ascii = q.getAddress() == p;
            p = q.getAddress();
        }

        if (p == start)
            return fail (start, "a name is missing");

        std::string_view name (start, (size_t) (p - start));

        // Names enter the table only after passing the checks below, so a repeated name needs
        // neither the validity test nor room under the limit.
        if (auto found = names.find (name); found != names.end())
            return &found->second;

        auto text = makeText (start, p);

        // For a pure ASCII name just the first character is left to check, as the scan took
        // nothing but name characters: "1a" is scanned whole and refused for its "1".
        if (ascii ? ! isAsciiNameStart ((unsigned char) *start) : ! juce::XmlElement::isValidXmlName (text))
            return fail (start, "\"" + text + "\" is not a valid name");

        if ((int) names.size() >= sxxml::maxDistinctNames)
            return fail (start, "more than " + juce::String (sxxml::maxDistinctNames) + " different names");

        return &names.emplace (name, juce::Identifier (text)).first->second;
    }

    // An entity or character reference at `p` (on its "&"), appended to
    // `buffer` as UTF-8.
    bool readEntity()
    {
        // The five named ones in any case, as the framework reads them.
        static const struct { const char* name; char value; } named[] = {
            { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
        };

        for (auto& entity : named)
        {
            const auto n = std::strlen (entity.name);

            // The strict comparison leaves room for the "&" as well as the n bytes of the name,
            // whose ";" is part of the table entry. "&amp;" has n = 4 and moves `p` by 5. The
            // character goes straight to the buffer and is not scanned again, so "&amp;lt;" gives
            // the text "&lt;".
            if ((size_t) (end - p) > n
                && juce::CharacterFunctions::compareIgnoreCaseUpTo (juce::CharPointer_ASCII (p + 1),
                                                                    juce::CharPointer_ASCII (entity.name), (int) n) == 0)
            {
                buffer += entity.value;
                p += n + 1;
                return true;
            }
        }

        if (! startsWith (p, "&#"))
            return fail (p, "unknown entity"), false;

        auto* start = p;
        auto* q = p + 2;
        const bool hex = q < end && (*q == 'x' || *q == 'X');

        if (hex)
            ++q;

        juce::uint32 code = 0;
        int digits = 0;

        for (; q < end && *q != ';'; ++q)
        {
            auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *q)
                             : (*q >= '0' && *q <= '9' ? *q - '0' : -1);

            // Eight digits, leading zeros included, keep `code` within 32 bits: the largest values
            // are 0xffffffff and 99999999. It therefore cannot wrap round to a valid character
            // before the range test below. "&#x41;" goes 4, then 4 * 16 + 1 = 65.
            if (digit < 0 || ++digits > 8)
                return fail (start, "a character reference is malformed"), false;

            code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
        }

        // Catches a reference with no ";" before the end of the text, and "&#;" or "&#x;" with no
        // digits.
        if (q >= end || digits == 0)
            return fail (start, "a character reference is malformed"), false;

        // Zero and the surrogate range have no place in the UTF-8 that appendUtf8 writes for a
        // String.
        if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return fail (start, "a character reference names no character"), false;

        appendUtf8 (buffer, code);
        p = q + 1;
        return true;
    }

    // The quoted value at `p`, entities expanded.
    bool readAttributeValue (juce::String& value)
    {
        // The caller has checked that `p` is on a quote. The other kind of quote, line breaks and
        // "<" are plain characters inside the value.
        const char quote = *p++;
        auto* runStart = p;
        bool buffered = false;
        buffer.clear();

        for (;;)
        {
            if (p >= end)
                return fail (runStart, "an attribute's value is not closed"), false;

            if (*p == quote)
                break;

            if (*p == '&')
            {
                // Plain stretches are copied as runs between references. For "a&amp;b" the buffer
                // gets "a", then "&" from readEntity, then "b" after the loop. A value without
                // references skips the buffer and is made straight from the input.
                buffer.append (runStart, (size_t) (p - runStart));
                buffered = true;

                if (! readEntity())
                    return false;

                runStart = p;
                continue;
            }

            ++p;
        }

        if (buffered)
        {
            buffer.append (runStart, (size_t) (p - runStart));
            value = makeText (buffer.data(), buffer.data() + buffer.size());
        }
        else
        {
            value = makeText (runStart, p);
        }

        ++p;
        return true;
    }

    // A start tag at `p` (just past its "<"). Its element goes into
    // `pending`, and on the open stack unless it closes itself.
    bool readStartTag()
    {
        auto* tagStart = p - 1;
        auto nameStart = p;
        auto* name = readName();

        if (name == nullptr)
            return false;

        juce::XmlElement* element = nullptr;

        if (items == nullptr)
        {
            element = new juce::XmlElement (*name);
            // The element joins `pending` before its attributes are read, so that the destructor
            // frees it if any of them is refused.
            pending.push_back (element);
        }
        else
        {
            noteElement (*name);
        }

        std::string_view tagName (nameStart, (size_t) (p - nameStart));
        attributeNames.clear();

        for (;;)
        {
            auto* beforeBlanks = p;
            skipBlanks();

            if (startsWith (p, "/>"))
            {
                p += 2;

                // With only the root open, the tag that just closed itself is a child of the root.
                // It gets no end tag, so the flag that noteElement may have set is cleared here.
                if (items != nullptr && open.size() == 1)
                    inFirstChild = false;

                return true;
            }

            if (p < end && *p == '>')
            {
                ++p;

                // Checked only for tags that stay open. With a limit of 1, a root may hold <b/>
                // but not <b></b>.
                if ((int) open.size() >= maxDepth)
                    return fail (tagStart, "elements nest deeper than " + juce::String (maxDepth)), false;

                // The element is already in `pending` when its size is taken, so `firstChild`
                // points just past it, where its children will go.
                open.push_back ({ element, tagName, pending.size() });
                return true;
            }

            if (p >= end)
                return fail (tagStart, "a tag is not closed"), false;

            // No blank was passed since the name or the last value, so a="1"b="2" is refused along
            // with stray characters.
            if (p == beforeBlanks)
                return fail (p, "a tag holds something other than attributes"), false;

            auto* attributeStart = p;
            auto* attribute = readName();

            if (attribute == nullptr)
                return false;

            skipBlanks();

            if (p >= end || *p != '=')
                return fail (p, "an attribute has no value"), false;

            ++p;
            skipBlanks();

            if (p >= end || (*p != '"' && *p != '\''))
                return fail (p, "an attribute's value is not quoted"), false;

            // Comparing pointers is enough, because readName gives the same identifier for the
            // same name. The limit on attributes also bounds this search.
            for (auto* seen : attributeNames)
                if (seen == attribute)
                    return fail (attributeStart, "an attribute is repeated"), false;

            if ((int) attributeNames.size() >= sxxml::maxAttributesPerElement)
                return fail (attributeStart, "an element has more than " + juce::String (sxxml::maxAttributesPerElement)
                                                 + " attributes"), false;

            juce::String value;

            if (! readAttributeValue (value))
                return false;

            attributeNames.push_back (attribute);

            // In item mode the value is still read and then dropped, so a bad value is refused in
            // both modes.
            if (element != nullptr)
                element->setAttribute (*attribute, value);
        }
    }

    // The end tag at `p` (on its "</"), which must close the innermost open
    // element; that element then takes its children.
    bool readEndTag()
    {
        auto* tagStart = p;
        p += 2;
        auto* nameStart = p;

        while (p < end && ! isBlank (*p) && *p != '>')
            ++p;

        // readContent calls this only while an element is open, so the stack is not empty. The
        // reference must not be used after pop_back.
        auto& innermost = open.back();

        // The names are compared byte for byte, so case matters.
        if (std::string_view (nameStart, (size_t) (p - nameStart)) != innermost.name)
            return fail (tagStart, "an end tag does not match its element"), false;

        skipBlanks();

        if (p >= end || *p != '>')
            return fail (tagStart, "an end tag is not closed"), false;

        ++p;

        // Prepending from the back adds each child without walking the list.
        for (auto i = pending.size(); i > innermost.firstChild; --i)
            innermost.element->prependChildElement (pending[i - 1]);

        // The children now belong to the element, so they are dropped here without being deleted.
        // With `pending` holding a, b, c and a's `firstChild` at 1, a takes c and then b, and only
        // a stays for its own parent to take.
        pending.resize (innermost.firstChild);
        open.pop_back();

        // One open element left means that a child of the root has just closed, so later texts are
        // outside the first child.
        if (open.size() == 1)
            inFirstChild = false;

        return true;
    }

    // Text from `from` (where the blanks before it start) up to the next
    // markup other than a comment, added as a text element unless it is
    // nothing but white space.
    bool readText (const char* from)
    {
        // Goes back over blanks and comments the caller had passed, because blanks before the
        // first visible character belong to the text.
        p = from;
        auto* runStart = p;
        bool buffered = false;
        buffer.clear();

        // Copies the plain run up to `p`. The caller must move `runStart` past whatever it handles
        // next, or those bytes would be copied again.
        auto flush = [&]
        {
            buffer.append (runStart, (size_t) (p - runStart));
            buffered = true;
        };

        for (;;)
        {
            if (p >= end)
                return fail (from, "an element is not closed"), false;

            const char c = *p;

            if (c == '<')
            {
                if (! startsWith (p, "<!--"))
                    break;

                // The text on both sides of a comment goes into one buffer, so "a<!--x-->b" gives
                // a single text "ab".
                flush();
                auto* close = find (p + 4, "-->");

                if (close == nullptr)
                    return fail (p, "a comment is not closed"), false;

                p = close + 3;
                runStart = p;
            }
            else if (c == '&')
            {
                flush();

                if (! readEntity())
                    return false;

                runStart = p;
            }
            else if (c == '\r')
            {
                // Only line ends written in the input are changed. A "\r" from a reference such as
                // "&#13;" goes into the buffer through readEntity and stays as it is.
                flush();
                buffer += '\n';
                p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
                runStart = p;
            }
            else
            {
                ++p;
            }
        }

        juce::String text;

        if (buffered)
        {
            flush();
            text = makeText (buffer.data(), buffer.data() + buffer.size());
        }
        else
        {
            text = makeText (runStart, p);
        }

        // Tested after references are expanded, so a run of nothing but "&#32;" is dropped as
        // well.
        if (text.containsNonWhitespaceChars())
            addText (std::move (text));

        return true;
    }

    // The content of the open elements, until the outermost one closes.
    bool readContent()
    {
        while (! open.empty())
        {
            auto* beforeBlanks = p;

            // Blanks passed here are lost when markup follows, which drops white space between
            // tags. When text follows, readText starts again from `beforeBlanks`.
            if (! skipBlanksAndComments())
                return false;

            if (p >= end)
                return fail (p, "an element is not closed"), false;

            if (*p != '<')
            {
                if (! readText (beforeBlanks))
                    return false;

                continue;
            }

            // The order of these tests matters: "<![CDATA[" also starts with "<!", so it has to be
            // tried before the refusal of declarations. Comments and "<?" never get this far, as
            // skipBlanksAndComments has dealt with them.
            if (startsWith (p, "</"))
            {
                if (! readEndTag())
                    return false;
            }
            else if (startsWith (p, "<![CDATA["))
            {
                auto* close = find (p + 9, "]]>");

                if (close == nullptr)
                    return fail (p, "a CDATA section is not closed"), false;

                // Added without the white space test, so an empty or blank section still gives a
                // text. The section ends at the first "]]>".
                addText (makeText (p + 9, close));
                p = close + 3;
            }
            else if (startsWith (p, "<!"))
            {
                return fail (p, "a declaration inside an element"), false;
            }
            else
            {
                ++p;

                if (! readStartTag())
                    return false;
            }
        }

        return true;
    }

    // The DOCTYPE at `p`, passed over as the framework's parser does: up to
    // the ">" that balances its "<". It may declare no entities.
    bool skipDoctype()
    {
        auto* start = p;
        p += 9;
        // Starts at 1 for the "<" already passed. In <!DOCTYPE a [<!ELEMENT a ANY>]> the count
        // goes 1, 2, 1, 0. Angle brackets in quotes or comments count too.
        int depth = 1;

        for (; p < end && depth > 0; ++p)
        {
            if (*p == '<')
                ++depth;
            else if (*p == '>')
                --depth;
        }

        if (depth > 0)
            return fail (start, "the DOCTYPE is not closed"), false;

        // `p` is now one past the closing ">", and "<!ENTITY" is 8 bytes long, so the bound keeps
        // each comparison inside the DOCTYPE. The word is matched in any case.
        for (auto* q = start; q + 8 <= p; ++q)
            if (q[0] == '<' && q[1] == '!' && juce::CharacterFunctions::compareIgnoreCaseUpTo (
                                                  juce::CharPointer_ASCII (q + 2), juce::CharPointer_ASCII ("ENTITY"), 6) == 0)
                return fail (q, "entity declarations are not read"), false;

        return true;
    }

    std::unique_ptr<juce::XmlElement> readDocument()
    {
        // Comments are not passed here, since skipBlanksAndComments would refuse the "<?" of the
        // declaration.
        skipBlanks();

        // The character after "<?xml" must end the word, so "<?xml-stylesheet" is not taken for a
        // declaration and is refused below as a processing instruction.
        if (startsWith (p, "<?xml") && p + 5 < end && (isBlank (p[5]) || p[5] == '?'))
        {
            auto* close = find (p + 5, "?>");

            if (close == nullptr)
                return fail (p, "the XML declaration is not closed");

            p = close + 2;
        }

        if (! skipBlanksAndComments())
            return nullptr;

        if (startsWith (p, "<!DOCTYPE"))
            if (! skipDoctype() || ! skipBlanksAndComments())
                return nullptr;

        // A second DOCTYPE or a CDATA section starts with "<!" and is refused here.
        if (p >= end || *p != '<' || startsWith (p, "<!") || startsWith (p, "</"))
            return fail (p, "no element starts the document");

        ++p;

        if (! readStartTag())
            return nullptr;

        // `pending` holds just the root at this point. It passes to the unique_ptr, which frees it
        // if a later step fails, and the list is cleared so that the destructor does not delete it
        // too.
        std::unique_ptr<juce::XmlElement> root (items == nullptr ? pending.front() : nullptr);
        pending.clear();

        // The stack is empty when the root closed itself, and then there is no content to read.
        if (! open.empty())
        {
            // The root's children go into `pending` from the start.
            open.back().firstChild = 0;

            if (! readContent())
                return nullptr;
        }

        if (! skipBlanksAndComments())
            return nullptr;

        // Whatever stopped the skipping is a second element, stray text or other markup.
        if (p < end)
            return fail (p, "something follows the document's element");

        return root;
    }
};
} // namespace

std::unique_ptr<juce::XmlElement> readXmlDocument (const char* text, size_t length, int maxDepth, juce::String& reason)
{
    return Reader (text, length, maxDepth).read (reason);
}

bool readXmlDocumentItems (const char* text, size_t length, int maxDepth, sxxml::ItemTexts& items, juce::String& reason)
{
    // Clears what an earlier read left. The reader fills `items` as it goes, so after a failure it
    // may hold part of the document.
    items = {};
    return Reader (text, length, maxDepth, &items).readItems (reason);
}

// Gives the same result from a finished tree. For <set><list><i>a</i><i>b<u>c</u></i></list></set>
// that is "set", "list" and the texts "a" and "bc". Changes to noteElement or noteText must be
// matched here.
sxxml::ItemTexts itemTextsOf (const juce::XmlElement& root)
{
    sxxml::ItemTexts items;
    items.rootTag = root.getTagName();

    if (auto* first = root.getFirstChildElement())
    {
        items.hasFirstChild = true;
        items.firstChildTag = first->getTagName();

        for (auto* child : first->getChildIterator())
            items.texts.add (child->getAllSubText());
    }

    return items;
}

/*
 * Checks two XML readers against references: trees from readXmlDocument are compared, as
 * serialised text, with those of juce::parseXML, and the item texts from readXmlDocumentItems with
 * those itemTextsOf draws from the readXmlDocument tree. The tree reader is thus first the subject
 * and then the yardstick, so a fault in it can show up in both kinds of comparison. Inputs are
 * hand-written tables, documents generated around the readers' limits, and documents cut out of
 * the test data and fuzz corpus, where XML held inside text is followed recursively. The helpers
 * share no state between tests, so the tests may run in any order.
 */
#include "core/properties/SxSafeText.h"
#include "core/properties/SxXmlReader.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Outcome of one reading. A null element means the text was refused, and the tests then expect a
// non-empty reason.
struct Reading
{
    std::unique_ptr<juce::XmlElement> element;
    juce::String reason;
};

// The default depth matches the 256 that expectSameItems passes to the item reader. Change both
// together, or a document nested between the two limits would be refused by one reader and taken
// by the other.
Reading readOurs (const juce::String& text, int maxDepth = 256)
{
    Reading result;
    result.element = readXmlDocument (text.toRawUTF8(), rawByteLength (text), maxDepth, result.reason);
    return result;
}

// The framework's tree of a document ours took, as text ("" when the
// framework's parser refuses it).
juce::String frameworkTree (const juce::String& text)
{
    // parseXML gives a null pointer for a text it cannot parse, hence the check before toString.
    auto element = juce::parseXML (text);
    return element != nullptr ? element->toString() : juce::String();
}

// Ours either takes `text` and builds the framework's tree, or refuses it
// with a reason. Returns whether ours took it.
bool expectSameTreeOrReason (const juce::String& text, const juce::String& what)
{
    auto ours = readOurs (text);

    if (ours.element == nullptr)
    {
        EXPECT_TRUE (ours.reason.isNotEmpty()) << what;
        return false;
    }

    // A document ours takes but the framework refuses fails here too, because frameworkTree then
    // gives "" while a serialised element is never empty.
    EXPECT_EQ (ours.element->toString(), frameworkTree (text)) << what;
    return true;
}

// Every XML text stored in `element`'s texts (property sets keep other
// property sets as XML text in their values), found recursively.
void forEachNestedDocument (const juce::XmlElement& element, const std::function<void (const juce::String&)>& visit)
{
    // Visits documents one level down and does not parse them. Following documents nested inside
    // those is left to the visitor, as the recursive check in
    // StoredDocumentsBuildTheFrameworksTree does.
    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
        {
            auto text = child->getText();

            // Leading blanks are ignored for this test alone; the visitor gets the text with them.
            // A text that merely starts with '<' is passed on as well, so a visitor must cope with
            // one that is no XML.
            if (text.trimStart().startsWithChar ('<'))
                visit (text);
        }
        else
        {
            forEachNestedDocument (*child, visit);
        }
    }
}
// The direct reading of a stored set's texts gives what its tree gives, or
// refuses with the tree reader's reason.
void expectSameItems (const juce::String& text, const juce::String& what)
{
    // The tree reading supplies both expectations: its reason when the text is refused, its item
    // texts when it is taken.
    const auto tree = readOurs (text);
    sxxml::ItemTexts items;
    juce::String reason;
    const bool read = readXmlDocumentItems (text.toRawUTF8(), rawByteLength (text), 256, items, reason);

    // Both readers must agree on taking the text before anything else is compared, since the tree
    // is dereferenced further down. ASSERT_EQ returns from this helper but does not stop the
    // calling test, which goes on with its next document.
    ASSERT_EQ (read, tree.element != nullptr) << what;

    if (! read)
    {
        // The reasons must be equal as whole strings, so a change to the wording or position
        // reported by one reader has to be made in the other.
        EXPECT_EQ (reason, tree.reason) << what;
        return;
    }

    const auto expected = itemTextsOf (*tree.element);
    EXPECT_EQ (items.rootTag, expected.rootTag) << what;
    EXPECT_EQ (items.hasFirstChild, expected.hasFirstChild) << what;
    EXPECT_EQ (items.firstChildTag, expected.firstChildTag) << what;
    EXPECT_EQ (items.texts, expected.texts) << what;
}
} // namespace

TEST (XmlReader, BuildsTheFrameworksTreeOrRefusesWithAReason)
{
    // With either, both outcomes pass, but a refusal still needs a reason and a taken document
    // still has to match the framework's tree.
    enum Expected { taken, refused, either };

    struct Case
    {
        const char* name;
        const char* text;
        Expected expected;
    };

    // Each text ends at its first zero byte, so a row cannot hold an embedded one. When adding
    // rows, note that a \x escape swallows all hex digits after it: "\x01y" works because y is not
    // one. Some rows mark a boundary in pairs, such as the reference of seven digits, &#0000233;,
    // which is taken, and that of nine, &#x000000041;, which is refused.
    const Case cases[] = {
        // Taken, with the framework's tree.
        { "declaration and one line", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <a x=\"1\" y='2'/>", taken },
        { "blanks around everything", " \r\n\t<a  x = \"1\"\n y='2' >\n <b/>\n</a >\n ", taken },
        { "attribute order kept", "<a z=\"1\" a=\"2\" m=\"3\"/>", taken },
        { "attribute values as written", "<a v=\" two  spaces\ttab\r\nline \"/>", taken },
        { "entities in values", "<a v=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#X43;&#x1F600;&#0000233;\"/>", taken },
        { "quotes of the other kind", "<a v='say \"hi\"' w=\"it's\"/>", taken },
        { "text with entities", "<a>x &lt;y&gt; &amp; &#10;z</a>", taken },
        { "named entities in any case", "<a v=\"&AMP;&Lt;\">&QUOT;&Apos;&gT;</a>", taken },
        { "text next to elements", "<a>one <b>two</b> three<c/>four</a>", taken },
        { "blank text dropped", "<a>\n  <b/>\n  \t<c/>  </a>", taken },
        { "blank entity text dropped", "<a>  &#32;&#9; <b/></a>", taken },
        { "line ends made \\n", "<a>one\r\ntwo\rthree\n\rfour</a>", taken },
        { "comments inside text", "<a>one<!-- c -->two <!--d--> three</a>", taken },
        { "comment before text keeps the blanks", "<a>  <!-- c -->  text</a>", taken },
        { "comments between elements", "<!-- lead --><a><!-- x --><b/><!----></a><!-- tail -->", taken },
        { "CDATA as written", "<a><![CDATA[ <not> &amp; \r\n ]]></a>", taken },
        { "blank and empty CDATA kept", "<a><![CDATA[  ]]><![CDATA[]]></a>", taken },
        { "CDATA splits text", "<a>one<![CDATA[two]]>three</a>", taken },
        { "DOCTYPE skipped", "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//x//y\" \"z.dtd\">\n<plist/>", taken },
        { "DOCTYPE with brackets", "<!DOCTYPE a [ <!ELEMENT a ANY> ]><a>t</a>", taken },
        { "names with - . : _ and digits", "<a-b.c:d_e1 f-g.h:i_j2=\"k\"/>", taken },
        // Letters beyond ASCII make a name where the C library's locale says
        // they are letters.
        { "names beyond ASCII", "<\xc3\xa9l\xc3\xa9ment \xc3\xa0=\"\xe2\x82\xac\">\xe6\x96\x87</\xc3\xa9l\xc3\xa9ment>", either },
        { "text beyond ASCII and controls", "<a>\xe2\x80\x83 x\x01y \xf0\x9f\x98\x80</a>", taken },
        { "markup characters in text and values", "<a v=\"a>b<c\">]]> > done</a>", taken },
        { "empty element both ways", "<a><b></b><c/></a>", taken },
        { "deep but within the limit", "<a><a><a><a/></a></a></a>", taken },

        // Refused.
        { "empty", "", refused },
        { "blanks only", "  \n ", refused },
        { "plain text", "hello", refused },
        { "byte order mark", "\xef\xbb\xbf<a/>", refused },
        { "processing instruction", "<a><?pi data?></a>", refused },
        { "processing instruction before the element", "<?xml version=\"1.0\"?><?style x?><a/>", refused },
        { "declaration not at the start", "<!-- c --><?xml version=\"1.0\"?><a/>", refused },
        { "entity declaration", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", refused },
        { "entity declaration in lower case", "<!DOCTYPE a [<!entity e \"x\">]><a/>", refused },
        { "unknown entity", "<a>&nbsp;</a>", refused },
        { "markup where an entity's name belongs", "<a>a&<b>&#x1;</b></a>", refused },
        { "bare ampersand after the element", "<a>v</a>&", refused },
        { "entity without semicolon", "<a>&amp</a>", refused },
        { "bare ampersand", "<a v=\"a & b\"/>", refused },
        { "character reference zero", "<a>&#0;</a>", refused },
        { "character reference surrogate", "<a>&#xD800;</a>", refused },
        { "character reference too large", "<a>&#x110000;</a>", refused },
        { "character reference too long", "<a>&#x000000041;</a>", refused },
        { "character reference not digits", "<a>&#12a;</a>", refused },
        { "character reference empty", "<a>&#;&#x;</a>", refused },
        { "reference at the very end", "<a>&#x", refused },
        { "unclosed element", "<a><b></b>", refused },
        { "unclosed nested elements", "<a><b><c>", refused },
        { "end tag of another element", "<a><b></a></b>", refused },
        { "stray end tag", "</a>", refused },
        { "end tag not closed", "<a></a", refused },
        { "unclosed tag", "<a x=\"1\"", refused },
        { "unclosed value", "<a x=\"1/>", refused },
        { "unquoted value", "<a x=1/>", refused },
        { "attribute without value", "<a x/>", refused },
        { "attributes run together", "<a x=\"1\"y=\"2\"/>", refused },
        { "repeated attribute", "<a x=\"1\" x=\"2\"/>", refused },
        { "name starting with a digit", "<1a/>", refused },
        { "attribute name starting with -", "<a -x=\"1\"/>", refused },
        { "blank after <", "< a/>", refused },
        { "illegal character in a tag", "<a $/>", refused },
        { "unclosed comment", "<a><!-- never", refused },
        { "unclosed comment after the element", "<a/><!-- never", refused },
        { "unclosed CDATA", "<a><![CDATA[ never</a>", refused },
        { "declaration inside an element", "<a><!ELEMENT b ANY></a>", refused },
        { "unclosed DOCTYPE", "<!DOCTYPE a [ <!ELEMENT a ANY> <a/>", refused },
        { "second element", "<a/><b/>", refused },
        { "text after the element", "<a/>tail", refused },
        { "comment inside a tag", "<a <!-- c --> x=\"1\"/>", refused },
    };

    for (auto& c : cases)
    {
        const auto text = juce::String::fromUTF8 (c.text);

        if (c.expected == either)
        {
            // The result is dropped on purpose, as neither outcome is wrong for this row.
            expectSameTreeOrReason (text, c.name);
            continue;
        }

        const auto ours = readOurs (text);

        if (c.expected == taken)
        {
            // EXPECT_NE records a failure and carries on, so the null check below keeps a wrongly
            // refused row from crashing the run and the remaining rows still get tested.
            EXPECT_NE (ours.element, nullptr) << c.name << ": " << ours.reason;

            if (ours.element != nullptr)
                EXPECT_EQ (ours.element->toString(), frameworkTree (text)) << c.name;
        }
        else
        {
            EXPECT_EQ (ours.element, nullptr) << c.name;
            EXPECT_TRUE (ours.reason.isNotEmpty()) << c.name;
        }
    }
}

TEST (XmlReader, KeepsItsLimits)
{
    // Wraps innermost in depth open elements: nested (2, "<b/>") gives "<a><a><b/></a></a>".
    auto nested = [] (int depth, const char* innermost)
    {
        return juce::String::repeatedString ("<a>", depth) + innermost + juce::String::repeatedString ("</a>", depth);
    };

    EXPECT_NE (readOurs (nested (4, ""), 4).element, nullptr);
    // Four open elements with a fifth inside them pass a limit of 4, because an element that
    // closes itself does not count towards the depth.
    EXPECT_NE (readOurs (nested (4, "<b/>"), 4).element, nullptr); // closes itself
    EXPECT_EQ (readOurs (nested (5, ""), 4).element, nullptr);
    EXPECT_TRUE (readOurs (nested (5, ""), 4).reason.contains ("deeper than 4"));

    // Far deeper than the limit costs nothing and is refused.
    EXPECT_EQ (readOurs (juce::String::repeatedString ("<a>", 200000)).element, nullptr);

    // Numbers the attributes to keep their names distinct: a count of 2 gives <a n0="0" n1="1"/>.
    // Repeated names would be refused for that reason and the limit would never be reached.
    auto withAttributes = [] (int count)
    {
        juce::String text ("<a");

        for (int i = 0; i < count; ++i)
            text << " n" << i << "=\"" << i << "\"";

        return text + "/>";
    };

    auto most = readOurs (withAttributes (sxxml::maxAttributesPerElement));
    // Stops the test on a null element, which the next two lines would dereference.
    ASSERT_NE (most.element, nullptr);
    EXPECT_EQ (most.element->getNumAttributes(), sxxml::maxAttributesPerElement);
    EXPECT_EQ (most.element->toString(), frameworkTree (withAttributes (sxxml::maxAttributesPerElement)));
    EXPECT_EQ (readOurs (withAttributes (sxxml::maxAttributesPerElement + 1)).element, nullptr);

    // The root's own name counts, so there are count - 1 children: a count of 3 gives
    // <r><e0/><e1/></r>, with the names r, e0 and e1.
    auto withNames = [] (int count)
    {
        juce::String text ("<r>");

        for (int i = 0; i < count - 1; ++i)
            text << "<e" << i << "/>";

        return text + "</r>";
    };

    EXPECT_NE (readOurs (withNames (sxxml::maxDistinctNames)).element, nullptr);
    // Looks at the reason as well, so that a refusal with some other cause does not pass for the
    // name limit.
    EXPECT_TRUE (readOurs (withNames (sxxml::maxDistinctNames + 1)).reason.contains ("different names"));
}

TEST (XmlReader, ReasonSaysWhereTheFaultIs)
{
    auto reading = readOurs ("<a><b>&bogus;</b></a>");
    EXPECT_EQ (reading.element, nullptr);
    EXPECT_TRUE (reading.reason.contains ("entity")) << reading.reason;
    // Positions count from zero and point at the ampersand: <a> fills bytes 0 to 2, <b> bytes 3 to
    // 5, and & is byte 6.
    EXPECT_TRUE (reading.reason.contains ("at byte 6")) << reading.reason;
}

// Every XML text in the checked-in files and fuzz seeds: the documents the
// program writes and reads, with those nested in their values.
TEST (XmlReader, StoredDocumentsBuildTheFrameworksTree)
{
    const auto data = lumetra::test::testDataFolder();
    const auto corpus = data.getSiblingFile ("fuzz").getChildFile ("corpus");
    // Nested documents are counted along with those found directly in files, since check calls
    // itself for them.
    int taken = 0, documents = 0;

    // A std::function and not auto, because the lambda calls itself by name through the reference
    // capture.
    std::function<void (const juce::String&, const juce::String&)> check = [&] (const juce::String& text, const juce::String& what)
    {
        ++documents;
        expectSameItems (text, what);

        // A refusal with a reason is no failure here, as the corpus may hold damaged documents. It
        // lowers the share of taken documents tested at the end.
        if (! expectSameTreeOrReason (text, what))
            return;

        ++taken;

        // Reads the text again because expectSameTreeOrReason returns a bool and not the tree. The
        // label grows by " (nested)" at each level, so a failure message shows how deep the
        // document lay.
        if (auto element = readOurs (text).element)
            forEachNestedDocument (*element, [&] (const juce::String& nested) { check (nested, what + " (nested)"); });
    };

    for (auto& folder : { data, corpus })
    {
        for (auto& file : folder.findChildFiles (juce::File::findFiles, true))
        {
            if (file.hasFileExtension ("png;jpg;tif;gif;rgba;jra"))
                continue;

            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            auto* raw = static_cast<const char*> (bytes.getData());
            const auto size = bytes.getSize();

            // A document starts the file, or follows a byte that is not
            // text (the stored forms keep them as zero-ended strings or
            // after a length); it ends at the next zero byte.
            for (size_t i = 0; i + 1 < size; ++i)
            {
                // The loop condition i + 1 < size keeps raw[i + 1] inside the block and, unlike i
                // < size - 1, does not wrap round for an empty file. End tags are passed over
                // because '/' is not among the accepted characters.
                if (raw[i] != '<' || ! (juce::CharacterFunctions::isLetter (raw[i + 1]) || raw[i + 1] == '?' || raw[i + 1] == '!'))
                    continue;

                // Stays true when nothing but blanks, or nothing at all, comes before the '<'.
                bool start = true;

                // Testing before decrementing makes the first j equal to i - 1 and ends the loop
                // at 0 without wrapping the unsigned index.
                for (size_t j = i; j-- > 0;)
                {
                    const auto c = (unsigned char) raw[j];

                    if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                        continue;

                    // The nearest byte that is not a blank decides. A zero or length byte such as
                    // 0x05 makes this a start; in "<a><b/>" the second '<' follows '>' and does
                    // not.
                    start = c < 0x20 || c >= 0x80;
                    break;
                }

                if (! start)
                    continue;

                auto end = i;

                // The size check comes first, so a document that runs to the end of the file
                // without a zero byte is not read past.
                while (end < size && raw[end] != 0)
                    ++end;

                check (makeStringFromUtf8 (raw + i, end - i), file.getFileName() + " at " + juce::String ((juce::int64) i));
                // Resumes behind the document, with the loop's ++i stepping over the zero byte, so
                // that elements inside it are not tried as documents of their own.
                i = end;
            }
        }
    }

    // The files the program writes are all taken.
    EXPECT_GT (documents, 100);
    // Allows for some refusals: of 200 documents at least 181 must be taken. The check on the
    // total above keeps an empty or misplaced data folder from passing unnoticed.
    EXPECT_GT (taken, documents * 9 / 10) << taken << " of " << documents;
}

// The texts a stored set is read from, taken straight from the document: the
// same as its tree's in every shape a damaged set may take.
TEST (XmlReader, StoredSetTextsMatchTheTree)
{
    // Several rows put the fault behind a complete first dict, such as the mismatched </b> in a
    // second dict or <extra/> after the root. The item reader must refuse these like the tree
    // reader, so it cannot stop once it has its texts.
    const char* const documents[] = {
        "<plist><dict><key>a</key><string>1</string><key>b</key><string/></dict></plist>",
        "<?xml version=\"1.0\"?> <plist><dict><key>a&amp;b&#x41;&LT;</key><string>x\r\ny\rz</string></dict></plist>",
        "<plist><dict><key>k</key><string><![CDATA[  ]]></string><key>  </key> odd text <string>v</string></dict></plist>",
        "<plist><dict><key>k<!-- c -->ey</key><string>a<b>in<c/>ner</b>tail<![CDATA[<x>]]></string></dict></plist>",
        "<plist><dict><key>only</key></dict></plist>",
        "<plist> text first <dict><key>a</key><string>1</string></dict></plist>",
        "<plist><array/><dict><key>a</key><string>1</string></dict></plist>",
        "<plist><dict/><dict><key>a</key><string>1</string></dict></plist>",
        "<plist><![CDATA[x]]><dict/></plist>",
        "<plist/>",
        "<PList><Dict a=\"1\"><k>a</k><v>b</v></Dict><more><key>x</key></more></PList>",
        "<plist><dict><key>a</key><string>1</string></dict><dict><key>b</b></dict></plist>",
        "<plist><dict><key>a</key><string>&bogus;</string></dict></plist>",
        "<plist><dict><key>a</key><string>1</string></dict></plist><extra/>",
        "<plist><dict><key>a</key><string>1</string></dict>",
        "",
    };

    // The document itself serves as the label in failure messages.
    for (auto* document : documents)
        expectSameItems (juce::String::fromUTF8 (document), document);
}

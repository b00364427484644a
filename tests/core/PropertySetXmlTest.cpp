/*
 * Checks how a property set turns into XML and back, including the pictures attached to it. Sets
 * go out through createXml or storeAsXmlValue and return through restoreFromXml,
 * createPropertySetFromXmlValue, readPropertySetFromXmlValue or readParsedXmlValue, and the
 * results are compared as ordered key and value pairs or pixel by pixel. Small helpers pack and
 * unpack the base64 and zlib text of a picture, so tests can inspect real payloads or supply
 * hand-made ones. Further groups feed in damaged attachments, malformed XML and unusual but
 * well-formed XML. The last picture tests cover the raw form, which keeps width, height and pixels
 * under separate keys.
 */
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPropertySet.h"
#include "tests/core/PropertySetTestPictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;
using lumetra::test::makeImage;
using lumetra::test::makeMask;
using Pairs = std::vector<std::pair<juce::String, juce::String>>;

// Flattens the set into a vector in stored order, so an equality check on the result covers the
// position of the keys as well as their values.
Pairs xmlPairsOf (juce::PropertySet& set)
{
    Pairs pairs;
    auto& all = set.getAllProperties();

    for (int i = 0; i < all.size(); ++i)
        pairs.emplace_back (all.getAllKeys()[i], all.getAllValues()[i]);

    return pairs;
}

// Leaves out the XML declaration, so expected texts need to spell out the elements alone. The
// declaration has its own check in StoredAsValueIsOneLineWithDeclaration.
juce::String oneLine (const juce::XmlElement& xml)
{
    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// The bytes inside a packed "_data" text.
Bytes payloadOf (const juce::String& text)
{
    juce::MemoryBlock compressed, payload;

    // Undoes the two layers in reverse order of packing: base64 text first, then zlib. If either
    // step fails the result is empty, which shows up as a mismatch against the expected bytes.
    if (! sxDecodeBase64Text (text, compressed) || ! sxZlibDecompress (compressed.getData(), compressed.getSize(), payload))
        return {};

    auto* data = static_cast<const unsigned char*> (payload.getData());
    return Bytes (data, data + payload.getSize());
}

// Inverse of payloadOf. It lets a test write a payload by hand: one flag byte, width and height as
// two bytes each with the low byte first, then the pixels. For example { 0, 2, 0, 1, 0, ... }
// starts a picture 2 wide and 1 high.
juce::String packedText (const Bytes& payload, int level = 9)
{
    juce::MemoryBlock compressed;
    sxZlibCompress (payload.data(), payload.size(), level, compressed);
    return sxEncodeBase64Text (compressed.getData(), compressed.getSize());
}

// Holds one reference and gives it back.
template <typename Picture>
struct Ref
{
    // Adopts the reference the caller already holds, so a fresh picture from new or makeImage can
    // be passed straight in.
    explicit Ref (Picture* p = nullptr) : picture (SxRef<Picture>::adopt (p)) {}
    explicit Ref (SxRef<Picture> p) : picture (std::move (p)) {}
    // Deleting the copy constructor also suppresses the implicit move, so a Ref stays in the scope
    // that created it.
    Ref (const Ref&) = delete;
    Picture* operator->() const { return picture.get(); }
    Picture* get() const { return picture.get(); }
    SxRef<Picture> picture;
};

// The sizes are compared first because the byte count for memcmp comes from a alone; with
// different sizes it could run past the pixels of b. Colour pictures take four bytes per pixel.
bool samePicturePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
        && std::memcmp (a.data, b.data, (size_t) a.width * (size_t) a.height * 4) == 0;
}

// Same order of checks as the colour overload, with one byte per pixel.
bool samePicturePixels (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    return a.width == b.width && a.height == b.height
        && std::memcmp (a.data, b.data, (size_t) a.width * (size_t) a.height) == 0;
}
} // namespace

//==============================================================================
TEST (PropertySetXml, SmallSetGivesExactText)
{
    SxPropertySet set;
    set.setValue ("name", "paper");

    // The argument does not reach the output: the root is still plist. Both picture counts are
    // appended after the set's own values, even when they are zero.
    auto xml = set.createXml ("ignored");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (oneLine (*xml), "<plist><dict><key>name</key><string>paper</string>"
                               "<key>propertyImageCount</key><string>0</string>"
                               "<key>propertyAlphaImageCount</key><string>0</string></dict></plist>");

    // Writing leaves the set itself alone.
    EXPECT_EQ (xmlPairsOf (set), (Pairs { { "name", "paper" } }));
}

// A count key that the set already holds is overwritten where it stands, so the stale 9 becomes 0
// in first place, while the absent propertyImageCount goes to the end. The second value also pins
// down the escaping of markup characters and quotes.
TEST (PropertySetXml, CountKeysAlreadyPresentKeepTheirPlace)
{
    SxPropertySet set;
    set.setValue ("propertyAlphaImageCount", "9");
    set.setValue ("a", "<&>\"");

    auto xml = set.createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (oneLine (*xml), "<plist><dict><key>propertyAlphaImageCount</key><string>0</string>"
                               "<key>a</key><string>&lt;&amp;&gt;&quot;</string>"
                               "<key>propertyImageCount</key><string>0</string></dict></plist>");
}

TEST (PropertySetXml, StoredAsValueIsOneLineWithDeclaration)
{
    SxPropertySet set;
    set.setValue ("name", "paper");

    juce::PropertySet parent;
    ASSERT_TRUE (set.storeAsXmlValue (parent, "layer"));
    // The declaration and the root are separated by a space instead of a line break, which keeps
    // the whole document on one line.
    EXPECT_EQ (parent.getValue ("layer"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict><key>name</key><string>paper</string>"
               "<key>propertyImageCount</key><string>0</string>"
               "<key>propertyAlphaImageCount</key><string>0</string></dict></plist>");

    auto back = createPropertySetFromXmlValue (parent, "layer");
    // The counts are ordinary entries in the XML, so the set read back holds them as values
    // although the source set did not.
    EXPECT_EQ (xmlPairsOf (back), (Pairs { { "name", "paper" }, { "propertyImageCount", "0" }, { "propertyAlphaImageCount", "0" } }));
}

TEST (PropertySetXml, RestoreReadsAlternatingChildrenWhateverTheirNames)
{
    struct Case
    {
        const char* xml;
        Pairs expected;
    };

    // Pairs come from the children of the root's first child, taken two at a time by position. In
    // the third case p and q give a = 1, r and s then replace it with 2, and the sibling z is not
    // read. A key without a partner gets an empty value, an entry with an empty key is dropped,
    // and nested text is joined, so a, c and d become "acd".
    const Case cases[] = {
        { "<plist><dict><key>name</key><string>paper</string><key>propertyImageCount</key><string>0</string>"
          "<key>propertyAlphaImageCount</key><string>0</string></dict></plist>",
          { { "name", "paper" }, { "propertyImageCount", "0" }, { "propertyAlphaImageCount", "0" } } },
        { "<plist><dict><key>a</key><string>1</string><key>b</key></dict></plist>", { { "a", "1" }, { "b", "" } } },
        { "<x><y><p>a</p><q>1</q><r>a</r><s>2</s></y><z><k>ignored</k><v>x</v></z></x>", { { "a", "2" } } },
        { "<plist/>", {} },
        { "<plist><dict/></plist>", {} },
        { "<plist><dict><key></key><string>dropped</string><key>k</key><string>v</string></dict></plist>", { { "k", "v" } } },
        { "<plist><dict><key>t</key><string>a<b>c</b>d</string></dict></plist>", { { "t", "acd" } } },
        // A repeated key keeps its first place and takes the last value,
        // past the point where the key index grows.
        { "<plist><dict><key>a</key><string>1</string><key>b</key><string>2</string><key>c</key><string>3</string>"
          "<key>d</key><string>4</string><key>e</key><string>5</string><key>f</key><string>6</string>"
          "<key>g</key><string>7</string><key>h</key><string>8</string><key>i</key><string>9</string>"
          "<key>b</key><string>two</string><key>j</key><string>10</string><key>a</key><string>one</string></dict></plist>",
          { { "a", "one" }, { "b", "two" }, { "c", "3" }, { "d", "4" }, { "e", "5" }, { "f", "6" }, { "g", "7" },
            { "h", "8" }, { "i", "9" }, { "j", "10" } } },
    };

    for (auto& c : cases)
    {
        auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr) << c.xml;

        SxPropertySet set;
        // A leftover value shows that restoring replaces the contents instead of merging into
        // them. It has to vanish even for documents that hold no pairs.
        set.setValue ("old", "gone");
        EXPECT_TRUE (set.restoreFromXml (*xml)) << c.xml;
        EXPECT_EQ (xmlPairsOf (set), c.expected) << c.xml;
        EXPECT_TRUE (set.getImages().empty());

        // Read straight from the text, as stored sets are.
        SxPropertySet parent;
        parent.setValue ("v", juce::String (c.xml));
        // The same text must give the same pairs whether it arrives as a parsed element or as a
        // string value inside a parent set.
        auto direct = createPropertySetFromXmlValue (parent, "v");
        EXPECT_EQ (xmlPairsOf (direct), c.expected) << c.xml;
    }
}

TEST (PropertySetXml, TextSurvivesTheOneLineForm)
{
    SxPropertySet set;
    set.setValue ("markup", "<a href=\"x\">&amp;</a>");
    set.setValue ("lines", "one\ntwo\r\nthree\ttab");
    // Puts multi-byte UTF-8 in a key as well as in a value, with sequences of two, three and four
    // bytes.
    set.setValue (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"), juce::String::fromUTF8 ("\xe2\x82\xac \xf0\x9f\x98\x80"));
    set.setValue ("empty", "");
    // Values made of white space alone are at risk because an XML parser may discard such text. A
    // raw carriage return is also at risk, since XML parsing may normalise it to a line feed.
    set.setValue ("blank", " \t ");
    set.setValue ("lone", "\r");
    // XML 1.0 does not allow this control character, not even as a character reference, yet the
    // stored form has to bring it back unchanged.
    set.setValue ("control", juce::String::charToString (1) + "x");

    juce::PropertySet parent;
    ASSERT_TRUE (set.storeAsXmlValue (parent, "v"));
    // The stored text holds no line feed although the value "lines" does, so line breaks have to
    // travel in escaped form and be turned back on reading.
    EXPECT_FALSE (parent.getValue ("v").containsChar ('\n'));

    auto back = createPropertySetFromXmlValue (parent, "v");
    EXPECT_EQ (back.getValue ("markup"), set.getValue ("markup"));
    EXPECT_EQ (back.getValue ("lines"), set.getValue ("lines"));
    EXPECT_EQ (back.getValue (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9")), juce::String::fromUTF8 ("\xe2\x82\xac \xf0\x9f\x98\x80"));
    // A missing key also reads as an empty string, so the presence of "empty" is checked
    // separately from its value.
    EXPECT_TRUE (back.containsKey ("empty"));
    EXPECT_EQ (back.getValue ("empty"), "");
    EXPECT_EQ (back.getValue ("blank"), " \t ");
    EXPECT_EQ (back.getValue ("lone"), "\r");
    EXPECT_EQ (back.getValue ("control"), set.getValue ("control"));
}

// Ties the stored text to what JUCE itself writes for the same element, declaration included. The
// values stay with printable characters, the escaped markup characters, one accented letter and an
// empty string; line breaks and control characters are covered by the round trip above.
TEST (PropertySetXml, OneLineTextMatchesTheFrameworkForOrdinaryText)
{
    SxPropertySet set;
    set.setValue ("a", "plain words, digits 0123 and marks .,;:-()_+=?!$#@[]/|*%~{}'\\");
    set.setValue ("b", "<&>\"");
    set.setValue ("c", juce::String::fromUTF8 ("caf\xc3\xa9"));
    set.setValue ("d", "");

    juce::PropertySet parent;
    ASSERT_TRUE (set.storeAsXmlValue (parent, "v"));
    EXPECT_EQ (parent.getValue ("v"), set.createXml()->toString (juce::XmlElement::TextFormat().singleLine()));
}

TEST (PropertySetXml, SmallImageIsPackedAndRestoredUnderItsPath)
{
    // Two pixels with eight different byte values, so a swapped channel or pixel would show in the
    // payload.
    Ref<SxImageRgbaBytes> image (new SxImageRgbaBytes (2, 1));
    image->data[0] = SxPixel (1, 2, 3, 4);
    image->data[1] = SxPixel (5, 6, 7, 8);

    SxPropertySet set;
    set.setValue ("name", "paper");
    set.addImage (image.get(), "layer/photo");

    auto xml = set.createXml();
    ASSERT_NE (xml, nullptr);

    SxPropertySet flat;
    flat.restoreFromXml (*juce::parseXML ("<plist><dict/></plist>"));
    {
        // Read the pairs without the attachment step to look at the keys.
        auto* dict = xml->getFirstChildElement();
        ASSERT_NE (dict, nullptr);
        // Ten children are five pairs, with keys at even positions and values at odd ones. Picture
        // 0 uses positions 4 to 7: its data key and text, then its path key and path.
        ASSERT_EQ (dict->getNumChildElements(), 10);
        EXPECT_EQ (dict->getChildElement (4)->getAllSubText(), "propertyImage0_data");
        EXPECT_EQ (dict->getChildElement (6)->getAllSubText(), "propertyPath0");
        EXPECT_EQ (dict->getChildElement (7)->getAllSubText(), "layer/photo");

        auto text = dict->getChildElement (5)->getAllSubText();
        juce::MemoryBlock compressed;
        ASSERT_TRUE (sxDecodeBase64Text (text, compressed));
        // Must stop the test on failure, because the next two checks index the first two bytes.
        ASSERT_GE (compressed.getSize(), 2u);
        // A zlib stream opens with a two-byte header. 0x78 stands for deflate with a 32 KB window,
        // and 0xda marks the highest compression level, so these checks fix the level used for
        // writing.
        EXPECT_EQ ((unsigned char) compressed[0], 0x78);
        EXPECT_EQ ((unsigned char) compressed[1], 0xda);
        // Flag 0, width 2 and height 1 as two bytes each, then the eight channel bytes in the
        // order given to SxPixel: 13 bytes in all.
        EXPECT_EQ (payloadOf (text), (Bytes { 0, 2, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    }

    SxPropertySet back;
    EXPECT_TRUE (back.restoreFromXml (*xml));
    // Attaching a picture uses up its data and path entries, so they disappear from the values
    // while both counts remain.
    EXPECT_EQ (xmlPairsOf (back), (Pairs { { "name", "paper" }, { "propertyImageCount", "1" }, { "propertyAlphaImageCount", "0" } }));

    auto restored = back.getImageByPath ("layer/photo");
    ASSERT_NE (restored, nullptr);
    // The restored picture is a new object with equal pixels, not the one attached to the source
    // set.
    EXPECT_NE (restored, image.get());
    EXPECT_TRUE (samePicturePixels (*restored, *image.get()));
    EXPECT_EQ (restored->getReferenceCount(), 2); // the set is its only holder besides this handle
}

TEST (PropertySetXml, MaskPayloadIsOneBytePerPixel)
{
    Ref<SxImageAlphaByte> mask (new SxImageAlphaByte (3, 2));
    for (int i = 0; i < 6; ++i)
        mask->data[i] = (uint8_t) (10 * i + 1);

    // With the last argument false, size and pixels share one packed "_data" text; with true they
    // are written in the raw form under three keys.
    juce::PropertySet set;
    ASSERT_TRUE (mask->saveToPropertySet (set, "m", false));
    // Width 3 and height 2 fill the header after the flag, then i from 0 to 5 gives 10 * i + 1,
    // that is 1 up to 51.
    EXPECT_EQ (payloadOf (set.getValue ("m_data")), (Bytes { 0, 3, 0, 2, 0, 1, 11, 21, 31, 41, 51 }));

    Ref<SxImageAlphaByte> back (SxImageAlphaByte::createFromPropertySet (set, "m", false));
    ASSERT_NE (back.get(), nullptr);
    EXPECT_TRUE (samePicturePixels (*back.get(), *mask.get()));
}

TEST (PropertySetXml, FlagByteReversesEachColourPixel)
{
    juce::PropertySet set;
    // The leading 1 says that the four bytes of a pixel are stored in reverse, so 40, 30, 20, 10
    // must be read as SxPixel (10, 20, 30, 40). Pictures written by the tests above carry 0 here.
    set.setValue ("p_data", packedText ({ 1, 1, 0, 1, 0, 40, 30, 20, 10 }));
    Ref<SxImageRgbaBytes> image (SxImageRgbaBytes::createFromPropertySet (set, "p", false));
    ASSERT_NE (image.get(), nullptr);
    EXPECT_EQ (image->data[0], SxPixel (10, 20, 30, 40));

    // A mask ignores the flag.
    set.setValue ("m_data", packedText ({ 1, 2, 0, 1, 0, 7, 9 }));
    Ref<SxImageAlphaByte> mask (SxImageAlphaByte::createFromPropertySet (set, "m", false));
    ASSERT_NE (mask.get(), nullptr);
    // The two mask pixels come back as 7 and 9 in stored order, because a pixel of one byte has
    // nothing to reverse.
    EXPECT_EQ (mask->data[0], 7);
    EXPECT_EQ (mask->data[1], 9);
}

TEST (PropertySetXml, SetsWithAttachmentsRoundTripInEveryForm)
{
    // Width and height differ in the random pictures, so an exchange of the two would be noticed.
    // The default-constructed one has no pixels and checks that an empty picture still keeps its
    // entry and path.
    Ref<SxImageRgbaBytes> photo (makeImage (37, 23, 1));
    Ref<SxImageRgbaBytes> paper (makeImage (5, 64, 2));
    Ref<SxImageRgbaBytes> empty (new SxImageRgbaBytes());
    Ref<SxImageAlphaByte> mask (makeMask (19, 7, 3));

    SxPropertySet set;
    set.setValue ("name", "layer");
    setPropertyFloat (set, "opacity", 0.75f);
    set.addImage (photo.get(), "photo");
    set.addImage (paper.get(), "paper");
    set.addImage (empty.get(), "empty");
    set.addAlphaImage (mask.get(), "mask");

    // Shared by the round trips below. A failing ASSERT inside the lambda leaves the lambda and
    // not the test, so the remaining forms are still tried.
    auto check = [&] (SxPropertySet& back)
    {
        EXPECT_EQ (back.getValue ("name"), "layer");
        EXPECT_EQ (back.getValue ("opacity"), "0.75");
        EXPECT_EQ (back.getImagePaths(), (juce::StringArray { "photo", "paper", "empty" }));
        ASSERT_NE (back.getImageByPath ("photo"), nullptr);
        EXPECT_TRUE (samePicturePixels (*back.getImageByPath ("photo"), *photo.get()));
        ASSERT_NE (back.getImageByPath ("paper"), nullptr);
        EXPECT_TRUE (samePicturePixels (*back.getImageByPath ("paper"), *paper.get()));
        ASSERT_NE (back.getImageByPath ("empty"), nullptr);
        EXPECT_TRUE (back.getImageByPath ("empty")->isNull());
        ASSERT_NE (back.getAlphaImageByPath ("mask"), nullptr);
        EXPECT_TRUE (samePicturePixels (*back.getAlphaImageByPath ("mask"), *mask.get()));
        // The entries that carried the pictures must be gone from the values once the pictures are
        // attached.
        EXPECT_FALSE (back.containsKey ("propertyImage0_data"));
        EXPECT_FALSE (back.containsKey ("propertyAlphaPath0"));
    };

    // Element to element.
    {
        SxPropertySet back;
        EXPECT_TRUE (back.restoreFromXml (*set.createXml()));
        check (back);
    }

    // As an XML value inside a parent, through the parent's stream form.
    {
        SxPropertySet parent;
        ASSERT_TRUE (set.storeAsXmlValue (parent, "layer0"));
        juce::MemoryOutputStream out;
        parent.writeToStream (out);

        SxPropertySet parentBack;
        // The final false makes the stream read the buffer of out in place instead of copying it,
        // so out has to outlive in.
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        ASSERT_TRUE (parentBack.readFromStream (in));

        auto back = createPropertySetFromXmlValue (parentBack, "layer0");
        check (back);

        SxPropertySet filled;
        // Fills a set owned by the caller from the same stored value; the result must equal the
        // set returned by createPropertySetFromXmlValue.
        readPropertySetFromXmlValue (parentBack, filled, "layer0");
        check (filled);
    }

    // As a property-set file, plain and compressed.
    for (auto compressed : { false, true })
    {
        SxPropertySet parent;
        storePropertySetAsXmlValue (parent, "layer0", set);
        auto file = juce::File::createTempFile (".prop");
        ASSERT_TRUE (parent.saveToFile (file, compressed));

        // The loader is not told whether the file is compressed, so it has to recognise both forms
        // by itself.
        auto loaded = SxPropertySet::loadFromFile (file);
        ASSERT_NE (loaded, nullptr);
        auto back = createPropertySetFromXmlValue (*loaded, "layer0");
        check (back);
        file.deleteFile();
    }
}

TEST (PropertySetXml, PictureTooLargeForTheFormIsRefused)
{
    // Sizes are stored as signed 16-bit numbers, so 32767 is the largest that fits and 32768 would
    // read back as negative. The isNull check shows that the wide mask is a valid picture in
    // memory and that it is the packed form that refuses it.
    Ref<SxImageAlphaByte> wide (new SxImageAlphaByte (32768, 1));
    Ref<SxImageAlphaByte> widest (new SxImageAlphaByte (32767, 1));
    ASSERT_FALSE (wide->isNull());

    SxPropertySet set;
    set.addAlphaImage (wide.get(), "wide");
    // One picture that cannot be packed makes the whole element fail, so no XML appears with an
    // attachment silently left out.
    EXPECT_EQ (set.createXml(), nullptr);

    juce::PropertySet parent;
    parent.setValue ("v", "previous");
    EXPECT_FALSE (set.storeAsXmlValue (parent, "v"));
    // A refused write must leave the earlier value under the key as it was.
    EXPECT_EQ (parent.getValue ("v"), "previous");

    juce::PropertySet direct;
    EXPECT_FALSE (wide->saveToPropertySet (direct, "w", false));
    // Failure must not leave a partial entry behind either.
    EXPECT_FALSE (direct.containsKey ("w_data"));

    EXPECT_TRUE (widest->saveToPropertySet (direct, "w", false));
    Ref<SxImageAlphaByte> back (SxImageAlphaByte::createFromPropertySet (direct, "w", false));
    ASSERT_NE (back.get(), nullptr);
    EXPECT_EQ (back->width, 32767);
}

//==============================================================================
// Damaged attachment entries: what could be read is attached, the rest is
// reported, and nothing is allocated for sizes the data cannot hold.

struct DamagedEntryCase
{
    // Becomes the suffix of the generated test's name, so it has to be unique within the table and
    // made of letters and digits.
    const char* name;
    // Text stored as propertyImageCount, which may claim more pictures than there are entries.
    juce::String count;
    // Text stored as propertyImage0_data, the one picture entry in the set.
    juce::String data;
    // Whether picture 0 is still expected under its path. The restore reports failure in either
    // case.
    bool attached;
};

class PropertySetXmlDamaged : public ::testing::TestWithParam<DamagedEntryCase>
{
};

TEST_P (PropertySetXmlDamaged, ReportsAndSurvives)
{
    auto& c = GetParam();
    // Used here just as an ordered list of pairs, from which the element is built below.
    SxPropertySet source;
    source.setValue ("propertyImageCount", c.count);
    source.setValue ("propertyImage0_data", c.data);
    source.setValue ("propertyPath0", "p");
    source.setValue ("kept", "1");

    // Build the element by hand: createXml would rewrite the counts.
    juce::XmlElement plist ("plist");
    auto* dict = plist.createNewChildElement ("dict");
    auto& all = source.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        dict->createNewChildElement ("key")->addTextElement (all.getAllKeys()[i]);
        dict->createNewChildElement ("string")->addTextElement (all.getAllValues()[i]);
    }

    SxPropertySet set;
    // False means that something was wrong, not that nothing was read: a good picture may be
    // attached and plain values are still kept.
    EXPECT_FALSE (set.restoreFromXml (plist));
    EXPECT_EQ (set.getImageByPath ("p") != nullptr, c.attached);
    EXPECT_EQ (set.getValue ("kept"), "1");
    // The data entry is removed from the values even when it could not be turned into a picture.
    EXPECT_FALSE (set.containsKey ("propertyImage0_data"));
}

// The number before the dot in the base64 text is its byte count; four characters of 6 bits hold 3
// bytes, so 30 cannot be true for "ABCD". A 2 x 1 picture needs 8 pixel bytes and gets 7, a 1 x 1
// picture needs 4 and gets 5, and a full header is 5 bytes where one case has 3. The last case
// declares 32767 x 32767 pixels, or 4294705156 bytes, and supplies none.
INSTANTIATE_TEST_SUITE_P (
    Table, PropertySetXmlDamaged,
    ::testing::Values (
        DamagedEntryCase { "CountAboveEntries", "2", packedText ({ 0, 1, 0, 1, 0, 1, 2, 3, 4 }), true },
        DamagedEntryCase { "HugeCount", "2147483647", packedText ({ 0, 1, 0, 1, 0, 1, 2, 3, 4 }), true },
        DamagedEntryCase { "EmptyData", "1", "", false },
        DamagedEntryCase { "NotBase64", "1", "hello", false },
        DamagedEntryCase { "HugeDeclaredByteCount", "1", "4000000000.ABCD", false },
        DamagedEntryCase { "ByteCountAboveText", "1", "30.ABCD", false },
        DamagedEntryCase { "NotZlib", "1", sxEncodeBase64Text ("not zlib at all", 15), false },
        DamagedEntryCase { "PixelsCutShort", "1", packedText ({ 0, 2, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7 }), false },
        DamagedEntryCase { "PixelsTooMany", "1", packedText ({ 0, 1, 0, 1, 0, 1, 2, 3, 4, 5 }), false },
        DamagedEntryCase { "HeaderCutShort", "1", packedText ({ 0, 1, 0 }), false },
        // -1 x -1 is one pixel by its product, and one pixel's bytes follow.
        DamagedEntryCase { "NegativeSize", "1", packedText ({ 0, 0xff, 0xff, 0xff, 0xff, 1, 2, 3, 4 }), false },
        DamagedEntryCase { "HugeSizeTinyData", "1", packedText ({ 0, 0xff, 0x7f, 0xff, 0x7f }), false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (PropertySetXml, CountAboveEntriesAttachesTheOnesPresentInOrder)
{
    // A count of 5 covers indexes 0 to 4, of which 1 and 3 are present. They are written in
    // reverse order and share one path, so the outcome reveals the order in which they are
    // attached.
    auto xml = juce::parseXML ("<plist><dict>"
                               "<key>propertyImageCount</key><string>5</string>"
                               "<key>propertyImage3_data</key><string>" + packedText ({ 0, 1, 0, 1, 0, 3, 3, 3, 3 }) + "</string>"
                               "<key>propertyPath3</key><string>p</string>"
                               "<key>propertyImage1_data</key><string>" + packedText ({ 0, 1, 0, 1, 0, 1, 1, 1, 1 }) + "</string>"
                               "<key>propertyPath1</key><string>p</string>"
                               "<key>propertyImage7_data</key><string>beyond the count</string>"
                               "<key>propertyImage01_data</key><string>not an index</string>"
                               "</dict></plist>");
    ASSERT_NE (xml, nullptr);
    SxPropertySet set;
    EXPECT_FALSE (set.restoreFromXml (*xml));

    // Index 1 comes first and takes the path; index 3 finds it taken.
    ASSERT_EQ (set.getImages().size(), 1u);
    ASSERT_NE (set.getImageByPath ("p"), nullptr);
    EXPECT_EQ (set.getImageByPath ("p")->data[0], SxPixel (1, 1, 1, 1));
    // The entries of index 3 are used up although its picture lost the path. Index 7 lies outside
    // the count and "01" is not the plain spelling of an index, so both stay as ordinary values.
    EXPECT_EQ (xmlPairsOf (set), (Pairs { { "propertyImageCount", "5" },
                                       { "propertyImage7_data", "beyond the count" },
                                       { "propertyImage01_data", "not an index" } }));
}

TEST (PropertySetXml, ValuesThatAreNotXmlGiveEmptySets)
{
    // 100000 nested elements could exhaust the stack of a recursive parser. In the second text the
    // "/>" sits inside a quoted attribute value, so the tag really opens an element, and a depth
    // count that took it for a self-closing tag would miss the nesting.
    auto deep = juce::String::repeatedString ("<a>", 100000);
    auto selfClosingInQuotes = juce::String::repeatedString ("<a b=\"/>\">", 100000);

    // All of these texts must end in a set without any values, not in one filled with the part
    // before the fault. Several would yield the pair k and v if the faulty piece were merely
    // skipped.
    const juce::String texts[] = {
        "", "plain text", "<plist><dict><key>a</key>", "<<<>>>", deep, selfClosingInQuotes,
        "<plist><dict><key>k</key><?pi x?>text</dict></plist>",
        "<plist><dict><key>&#99999999999;</key><string>&#x7fffffff;</string></dict></plist>",
        "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><plist><dict><key>k</key><string>&b;</string></dict></plist>",
        // End tags that do not close the innermost element.
        "<plist><dict><key>k</key><string>v</strong></dict></plist>",
        "<plist><dict><key>k</key><string>v</string></dict></plist></plist>",
        // Character references that name no character, or are not numbers.
        "<plist><dict><key>k</key><string>&#0;</string></dict></plist>",
        "<plist><dict><key>k</key><string>&#xd800;</string></dict></plist>",
        "<plist><dict><key>k</key><string>&#x110000;</string></dict></plist>",
        "<plist><dict><key>k</key><string>&#1a;</string></dict></plist>",
        "<plist><dict><key>k</key><string>&#-5;</string></dict></plist>",
        "<plist><dict><key>k</key><string>&#x;</string></dict></plist>",
        "<plist><dict><key>k</key><string>&#x",
        // A bare "&", and references whose text up to the next ";" is markup
        // with a cut-off reference, which the parser would read again (from
        // the text itself, or from a declaration written in lower case).
        "<plist><dict><key>k</key><string>a & b</string></dict></plist>",
        "<plist><dict><key>k</key><string>v</string></dict></plist>&",
        "<plist><dict><key>k</key><string>a&<b>&#x1;</b></string></dict></plist>",
        "<!DOCTYPE x [<!entity a \"<b>&#x1\">]><plist><dict><key>k</key><string>&a;</string></dict></plist>",
        // Names the framework cannot take.
        "<plist><dict><key>k</key><1string>v</1string></dict></plist>",
        "<plist><dict><key>k</key><string -a=\"1\">v</string></dict></plist>",
        "<plist><dict><key>k</key>< .string>v</ .string></dict></plist>",
        "<plist><dict><key>k</key><string>v<3</string></dict></plist>",
        "<plist><dict><key>k</key><string>v</string><k\"<9></k></dict></plist>",
        "<plist><dict><key>k</key><string>v</string><<!-- -->9/></dict></plist>",
    };

    for (auto& text : texts)
    {
        juce::PropertySet parent;
        parent.setValue ("v", text);
        auto set = createPropertySetFromXmlValue (parent, "v");
        // The message shows the first 60 characters, since the deeply nested texts run to hundreds
        // of thousands.
        EXPECT_EQ (set.getAllProperties().size(), 0) << text.substring (0, 60);
    }

    juce::PropertySet parent;
    // An absent key gives the same empty result as unreadable text. Callers that need to tell them
    // from a stored empty set can use readParsedXmlValue.
    EXPECT_EQ (createPropertySetFromXmlValue (parent, "missing").getAllProperties().size(), 0);

    // The references the parser reads on its own still read, in any case.
    parent.setValue ("v", "<plist><dict><key>k</key><string>&AMP;&Lt;&quot;&apos;&gt;&#65;&#x42;</string></dict></plist>");
    // Named references work in mixed case, and numeric ones in decimal and hexadecimal: 65 gives A
    // and hexadecimal 42 gives B.
    EXPECT_EQ (createPropertySetFromXmlValue (parent, "v").getValue ("k"), "&<\"'>AB");
}

TEST (PropertySetXml, WellFormedVariantsStillParse)
{
    struct Case { const char* xml; const char* value; };
    // Counterparts to the refused texts, which a strict check could reject by mistake: a space
    // before the end of a closing tag, leading zeros and a capital X in numeric references, and
    // end tags that are mere text inside CDATA, a comment or a quoted attribute. Element names may
    // hold digits, dots and hyphens after their first character.
    const Case cases[] = {
        { "<plist><dict><key>k</key><string >v</string ></dict ></plist>", "v" },
        { "<plist><dict><key>k</key><string>&#65;&#x42;&#X43;&#x1F600;&#0000233;</string></dict></plist>",
          "ABC\xf0\x9f\x98\x80\xc3\xa9" },
        { "<plist><dict><key>k</key><string><![CDATA[</b>]]><!-- </c> --></string></dict></plist>", "</b>" },
        { "<p:plist><dict><key>k</key><string a=\"</x>\">v</string></dict></p:plist>", "v" },
        { "<plist><dict><key>k</key><_s.1-x b='1-' c:d=\"2\">v</_s.1-x></dict></plist>", "v" },
    };

    for (auto& c : cases)
    {
        juce::PropertySet parent;
        parent.setValue ("v", juce::String::fromUTF8 (c.xml));
        EXPECT_EQ (createPropertySetFromXmlValue (parent, "v").getValue ("k"), juce::String::fromUTF8 (c.value)) << c.xml;
    }
}

// Guards the nesting limit from the other side. Depth stays at three here, but a count that forgot
// to close <string/> would climb by one with each pair and reach about a thousand.
TEST (PropertySetXml, ShallowDocumentsWithSelfClosingElementsStillParse)
{
    constexpr int keys = 1000;
    juce::MemoryOutputStream text;
    text << "<plist><dict>";
    for (int i = 0; i < keys; ++i)
        text << "<key>k" << i << "</key><string/>";
    text << "</dict></plist>";

    juce::PropertySet parent;
    parent.setValue ("v", text.toString());
    // The values are all empty, yet each key must still count as an entry.
    EXPECT_EQ (createPropertySetFromXmlValue (parent, "v").getAllProperties().size(), keys);
}

//==============================================================================
// Raw form inside a set.

TEST (PropertySetRawForm, RoundTripAndKeyTexts)
{
    Ref<SxImageRgbaBytes> image (makeImage (3, 2, 9));
    juce::PropertySet set;
    // True selects the raw form. The pixels are base64 text without compression: 3 x 2 pixels of 4
    // bytes are the 24 bytes compared below.
    ASSERT_TRUE (image->saveToPropertySet (set, "r", true));
    EXPECT_EQ (set.getValue ("r_width"), "3");
    EXPECT_EQ (set.getValue ("r_height"), "2");
    EXPECT_EQ (set.getValue ("r_data"), sxEncodeBase64Text (image->data, 24));

    Ref<SxImageRgbaBytes> back (SxImageRgbaBytes::createFromPropertySet (set, "r", true));
    ASSERT_NE (back.get(), nullptr);
    EXPECT_TRUE (samePicturePixels (*back.get(), *image.get()));

    Ref<SxImageAlphaByte> mask (makeMask (4, 4, 2));
    // Goes into the same set as the colour picture; the prefixes "r" and "m" keep their keys
    // apart.
    ASSERT_TRUE (mask->saveToPropertySet (set, "m", true));
    Ref<SxImageAlphaByte> maskBack (SxImageAlphaByte::createFromPropertySet (set, "m", true));
    ASSERT_NE (maskBack.get(), nullptr);
    EXPECT_TRUE (samePicturePixels (*maskBack.get(), *mask.get()));
}

TEST (PropertySetRawForm, MissingKeysGiveAnEmptyPictureAndDamageGivesNull)
{
    juce::PropertySet set;
    // No keys at all means an empty picture rather than null, so null is left to mean that entries
    // exist but do not fit together.
    Ref<SxImageRgbaBytes> empty (SxImageRgbaBytes::createFromPropertySet (set, "none", true));
    ASSERT_NE (empty.get(), nullptr);
    EXPECT_TRUE (empty->isNull());

    struct Case
    {
        const char *width, *height;
        juce::String data;
    };

    // The data must match the size exactly: 2 x 2 needs 16 bytes and 1 x 1 needs 4, while both get
    // 8. The texts 1e30, the huge exponent and nan do not give a usable whole number. For 65536 x
    // 65536 the pixel count is 2 to the power 32, which wraps to 0 in 32 bits and would then seem
    // to agree with the empty data.
    const Case cases[] = {
        { "2", "2", sxEncodeBase64Text ("12345678", 8) },          // too few bytes for 2 x 2
        { "1", "1", sxEncodeBase64Text ("12345678", 8) },          // too many
        { "-1", "4", sxEncodeBase64Text ("1234", 4) },
        { "1e30", "1", "" },
        { "1e5555555555", "1", "" },
        { "nan", "1", "" },
        { "65536", "65536", "" },
        { "1", "1", "garbage" },
    };

    for (auto& c : cases)
    {
        set.setValue ("x_width", c.width);
        set.setValue ("x_height", c.height);
        set.setValue ("x_data", c.data);
        EXPECT_EQ (SxImageRgbaBytes::createFromPropertySet (set, "x", true), nullptr) << c.width << " x " << c.height;
    }

    // Sizes are truncated toward zero.
    set.setValue ("x_width", "1.9");
    set.setValue ("x_height", "1");
    // Four bytes fit the width 1 that truncation gives. Rounding 1.9 up to 2 would need eight
    // bytes and the result would be null.
    set.setValue ("x_data", sxEncodeBase64Text ("abcd", 4));
    Ref<SxImageRgbaBytes> truncated (SxImageRgbaBytes::createFromPropertySet (set, "x", true));
    ASSERT_NE (truncated.get(), nullptr);
    EXPECT_EQ (truncated->width, 1);
}

// A stored set read through one parse: a missing key or broken text leaves
// the set as it was and says so.
TEST (PropertySetXml, ParsedXmlValueTellsMissingAndBrokenTextFromAnEmptySet)
{
    SxPropertySet stored;
    SxPropertySet inner;
    inner.setValue ("a", "1");
    ASSERT_TRUE (inner.storeAsXmlValue (stored, "whole"));
    // Dropping three characters cuts the closing tag down to "</pli", so the root is left open and
    // the text must count as broken.
    stored.setValue ("cut", stored.getValue ("whole").dropLastCharacters (3));
    stored.setValue ("empty", "<plist><dict/></plist>");

    SxPropertySet read;
    // A marker value that shows whether a call touched the set.
    read.setValue ("before", "kept");
    EXPECT_FALSE (readParsedXmlValue (stored, "absent", read));
    EXPECT_FALSE (readParsedXmlValue (stored, "cut", read));
    EXPECT_EQ (read.getValue ("before"), "kept");

    // A stored empty set is a successful read, so it returns true and clears the marker, unlike
    // the two failures above.
    EXPECT_TRUE (readParsedXmlValue (stored, "empty", read));
    EXPECT_EQ (read.getAllProperties().size(), 0);
    EXPECT_TRUE (readParsedXmlValue (stored, "whole", read));
    EXPECT_EQ (read.getValue ("a"), "1");
}

#pragma once

// The program's own reader of XML text from outside: strict, bounded, and
// building the same element tree the framework's parser builds for any
// document both read, so that the rest of the program sees no difference.
//
// It reads elements, attributes, text, CDATA sections, comments, the five
// named entities (&amp; &lt; &gt; &quot; &apos;, in any case, as the
// framework reads them) and numeric character references, an XML declaration at the start and a DOCTYPE before the
// document's element (skipped). It refuses, with a reason: processing
// instructions, entity declarations, other entities, end tags that do not
// close the innermost element, elements nested deeper than the limit, more
// attributes on one element or more different names in one document than
// any file of the program holds, a repeated attribute, and anything after
// the document's element but blanks and comments.
//
// Its tree matches the framework's: attributes in document order, values
// taken as written (entities expanded, nothing else changed); text between
// elements is one text element per run, comments left out of it, "\r\n" and a
// lone "\r" made "\n", and dropped when it holds nothing but white space; a
// CDATA section is a text element of its own, taken as written.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace sxxml
{
// At most this many attributes on one element, and this many different
// element and attribute names in one document.
constexpr int maxAttributesPerElement = 256;
constexpr int maxDistinctNames = 10000;

// What a stored set's reader needs of a document, read without building its
// tree: the root's name, its first child's (empty when that child is a text)
// and the texts of that child's children, each as all the text inside it.
struct ItemTexts
{
    juce::String rootTag;
    bool hasFirstChild = false;
    juce::String firstChildTag;
    juce::StringArray texts;
};
} // namespace sxxml

// Reads the XML document in `text` (`length` bytes of well-formed UTF-8).
// Null, with `reason` set, for anything it does not take; elements deeper
// than `maxDepth` are refused (an element that closes itself does not add
// to the depth).
std::unique_ptr<juce::XmlElement> readXmlDocument (const char* text, size_t length, int maxDepth,
                                                   juce::String& reason);

// As readXmlDocument, with the same rules and refusals, but gives only what
// ItemTexts holds. False, with `reason` set, where readXmlDocument gives null.
bool readXmlDocumentItems (const char* text, size_t length, int maxDepth, sxxml::ItemTexts& items,
                           juce::String& reason);

// What readXmlDocumentItems gives for the document whose tree is `root`.
sxxml::ItemTexts itemTextsOf (const juce::XmlElement& root);

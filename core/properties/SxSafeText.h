#pragma once

// Text and XML from outside the program, made safe before the framework's
// string code sees them: damaged UTF-8 repaired, XML read by the program's
// own strict reader.

#include "platform/Utf8Text.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <memory>

// The number of bytes a String holds. The framework's getNumBytesAsUTF8
// decodes the text and stops early on damaged UTF-8, so code that walks raw
// bytes uses this instead.
inline size_t rawByteLength (const juce::String& text) { return std::strlen (text.toRawUTF8()); }

// Parses XML text from outside the program with the program's own reader
// (readXmlDocument), which builds the tree the framework's parser would and
// never hands outside text to it. Null for text the reader refuses: among
// others, documents nested deeper than `maxDepth` elements, entity
// declarations, processing instructions and malformed references. Damaged
// UTF-8 is repaired first, as by makeStringFromUtf8.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, int maxDepth = 256);

// As above, saying in `reason` why the text was refused.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, int maxDepth, juce::String& reason);

namespace sxxml { struct ItemTexts; }

// As parseXmlSafely, through readXmlDocumentItems: what a stored set needs of
// the document, without its tree. False, with the reason, where
// parseXmlSafely gives null.
bool readXmlItemsSafely (const juce::String& text, int maxDepth, sxxml::ItemTexts& items, juce::String& reason);

// Numbers in text from outside the program. The framework's getDoubleValue
// and getIntValue keep the exponent and the digits in int arithmetic that
// overflows on long exponents ("1e6666666666") and on the lowest integer
// ("-2147483648"). These answer what the framework answers wherever its
// arithmetic holds, except that a decimal in the range of a double reads as
// the double nearest to it (the framework misses by the last bit where more
// than 18 digits follow the point's zeros, as the 17 digits that tell one
// double from the next do after "0.00"); beyond that a number too large is
// infinite (negative when it is), one too small is zero, and an integer
// outside its type is held at the nearest end of the type. What a reader
// does with an infinite value is its own rule.
double safeDoubleValue (const juce::String& text) noexcept;
int safeIntValue (const juce::String& text) noexcept;
juce::int64 safeLargeIntValue (const juce::String& text) noexcept;

#pragma once

// Text and XML from outside the program, made safe before the framework's
// string and XML code sees them: damaged UTF-8 repaired, XML checked for what
// the framework's parser cannot take.

#include "platform/Utf8Text.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <memory>

// The number of bytes a String holds. The framework's getNumBytesAsUTF8
// decodes the text and stops early on damaged UTF-8, so code that walks raw
// bytes uses this instead.
inline size_t rawByteLength (const juce::String& text) { return std::strlen (text.toRawUTF8()); }

// Parses XML text from outside the program. Null for text that does not
// parse, for documents nested deeper than `maxDepth` elements (the
// framework's parser is recursive), for entity declarations, and for
// character references too long for the framework's arithmetic. Damaged
// UTF-8 is repaired first, as by makeStringFromUtf8.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, int maxDepth = 256);

// As above, saying in `reason` why the text was refused.
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, int maxDepth, juce::String& reason);

// Numbers in text from outside the program. The framework's getDoubleValue
// and getIntValue keep the exponent and the digits in int arithmetic that
// overflows on long exponents ("1e6666666666") and on the lowest integer
// ("-2147483648"). These answer what the framework answers wherever its
// arithmetic holds; beyond that a number too large is infinite (negative
// when it is), one too small is zero, and an integer outside its type is
// held at the nearest end of the type. What a reader does with an infinite
// value is its own rule.
double safeDoubleValue (const juce::String& text) noexcept;
int safeIntValue (const juce::String& text) noexcept;
juce::int64 safeLargeIntValue (const juce::String& text) noexcept;

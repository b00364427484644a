#pragma once

// Text and XML from outside the program, made safe before the framework's
// string and XML code sees them: damaged UTF-8 repaired, XML checked for what
// the framework's parser cannot take.

#include <juce_core/juce_core.h>

#include <cstring>
#include <memory>

// Text from outside the program as a String: well-formed UTF-8 is taken as it
// is; every byte that does not belong to a well-formed sequence becomes
// U+FFFD. The framework's string code walks UTF-8 assuming it is well formed
// and can read past the end of damaged text, so nothing read from a file
// reaches it unchecked.
juce::String makeStringFromUtf8 (const char* data, size_t size);

// As above, with the UTF-8 text `replacement` in place of each such byte.
juce::String makeStringFromUtf8 (const char* data, size_t size, const char* replacement);
bool isWellFormedUtf8 (const char* data, size_t size);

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

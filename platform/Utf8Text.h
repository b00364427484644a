#pragma once

// The one conversion of outside bytes into text. The framework's string code
// walks UTF-8 assuming it is well formed, and its conversion of damaged
// UTF-8 writes and reads past the end of the text, so every reader of
// outside bytes (files, streams, network replies, the environment, file
// names, messages of other processes) makes its text here.

#include <juce_core/juce_core.h>

#include <cstddef>

// Text from outside the program as a String: well-formed UTF-8 is taken over
// byte for byte; what is not becomes U+FFFD, one for each maximal ill-formed
// part (a lead byte with the continuation bytes that fit it before the
// sequence breaks off, or a lone byte that cannot start a sequence: a stray
// continuation byte, C0, C1, F5-FF, a NUL). Overlong forms, surrogates and
// code points above U+10FFFF are ill formed. The String is built from the
// checked bytes by copying them, never by the framework's conversion.
juce::String makeStringFromUtf8 (const char* data, size_t size);

// As above, with the UTF-8 text `replacement` in place of each such part.
juce::String makeStringFromUtf8 (const char* data, size_t size, const char* replacement);

// A zero-terminated text from outside (the environment, a C library's
// answer), as above; null gives the empty text.
juce::String makeStringFromUtf8 (const char* zeroTerminated);

// Whether the bytes are well-formed UTF-8 without a NUL.
bool isWellFormedUtf8 (const char* data, size_t size);

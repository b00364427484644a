#pragma once

// The plain HTTP requests of the online services.
//
// GET goes through the framework's URL streams; every GET has a time-out and
// a cap on the reply size (a longer reply fails as a whole), follows no
// redirection and fails on any status but 2xx. POST requests are built here
// (SxPostRequest) and sent over a socket of our own, so that their header
// lines are exactly ours: one "Host:" line, "Connection: keep-alive", and a
// body length that matches the body.
//
// Every address is checked with SxOnlineServices::isRequestAllowed first.
// Requests made on a juce::Thread end early when the thread is asked to
// exit.

#include <juce_core/juce_core.h>

namespace SxHttp
{
constexpr int defaultTimeoutMs = 10000;
constexpr size_t maxTextBytes = 64 * 1024;       // lists and XML documents
constexpr size_t maxPictureBytes = 8 * 1024 * 1024;

// The whole body of a GET of `url` (parameters in the query). False for a
// refused address, a failed connection, a status other than 2xx, a reply
// longer than maxBytes, a time-out, or a thread asked to exit.
bool get (const juce::URL& url, juce::MemoryBlock& body, size_t maxBytes, int timeoutMs = defaultTimeoutMs);

// As get, the body read as UTF-8 text (damaged sequences replaced).
bool getText (const juce::URL& url, juce::String& text, size_t maxBytes = maxTextBytes,
              int timeoutMs = defaultTimeoutMs);
} // namespace SxHttp

// One POST request: an address, form parameters in the order added, files
// to upload, the caller's own header lines and body data.
class SxPostRequest
{
public:
    explicit SxPostRequest (const juce::String& url);

    void addParameter (const juce::String& name, const juce::String& value);
    void addFile (const juce::String& parameterName, const juce::String& fileName, const juce::MemoryBlock& data,
                  const juce::String& mimeType);
    // Header lines of the caller, each ending in "\r\n".
    void setHeaders (const juce::String& headerLines) { callerHeaders = headerLines; }
    void setPostData (const juce::MemoryBlock& data) { postData = data; }

    const juce::String& getUrl() const { return url; }
    bool hasFiles() const { return ! files.isEmpty(); }

    // The header lines (the caller's, then ours, each ending in "\r\n") and
    // the body:
    // - without files, the form-encoded parameters followed by the post
    //   data; "Content-Type: application/x-www-form-urlencoded" unless the
    //   caller's headers name a content type (any letter case); then
    //   "Content-length" with the body size;
    // - with files, a multipart form body whose boundary is the hexadecimal
    //   text of a 64-bit number from `random`, announced in the
    //   "Content-Type" line (the transport adds the body length);
    // - in both cases "Connection: keep-alive" last. The transport writes
    //   the one "Host:" line.
    void createHeadersAndPostData (juce::String& headers, juce::MemoryBlock& body, juce::Random& random) const;

    // The whole request as sent: request line, "Host:" line, the header
    // lines above, "Content-Length" when they carry none, a blank line and
    // the body. Empty for an address that is not plain "http://".
    juce::MemoryBlock createRequestBytes (juce::Random& random) const;

    // Sends the request and reads the reply (at most maxReplyBytes of its
    // body); false when anything fails. The reply's content is not judged
    // (a chunked body is handed over with its chunk framing).
    bool send (juce::MemoryBlock* replyBody = nullptr, int timeoutMs = SxHttp::defaultTimeoutMs,
               size_t maxReplyBytes = SxHttp::maxTextBytes) const;

private:
    struct File
    {
        juce::String parameterName, fileName, mimeType;
        juce::MemoryBlock data;
    };

    juce::String url;
    juce::StringArray parameterNames, parameterValues;
    juce::Array<File> files;
    juce::String callerHeaders;
    juce::MemoryBlock postData;
};

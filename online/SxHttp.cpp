/*
 * Fetches addresses with a size and time limit, and builds and sends POST requests over a plain
 * socket. Both directions first ask SxOnlineServices whether the address is allowed, and both give
 * up when the calling thread is told to exit. A POST is put together in memory as headers and
 * body, turned into one block of bytes, and written in pieces; the reply is then read until its
 * length, its last chunk or the end of the connection. Success means a 2xx status.
 */
#include "online/SxHttp.h"

#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "online/SxOnlineServices.h"

namespace
{
bool threadShouldExit()
{
    return juce::Thread::currentThreadShouldExit();
}

// The parts of a plain "http://host[:port]/path?query" address.
struct HttpAddress
{
    juce::String host;
    int port = 80;
    juce::String target; // path and query, starting with "/"
};

bool splitHttpAddress (const juce::String& address, HttpAddress& result)
{
    if (! address.startsWithIgnoreCase ("http://"))
        return false;

    auto rest = address.substring (7);
    auto hostPart = rest.upToFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("?", false, false);
    result.target = rest.substring (hostPart.length());

    if (! result.target.startsWithChar ('/'))
        result.target = "/" + result.target;

    result.host = hostPart.upToFirstOccurrenceOf (":", false, false);
    result.port = 80;

    if (hostPart.containsChar (':'))
    {
        auto portText = hostPart.fromFirstOccurrenceOf (":", false, false);
        // Five digits at most keep the number within an int; 99999 still gets through here and is
        // refused by the range test below.
        if (! portText.containsOnly ("0123456789") || portText.isEmpty() || portText.length() > 5)
            return false;
        result.port = portText.getIntValue();
    }

    return result.host.isNotEmpty() && result.port > 0 && result.port < 65536;
}

void writeText (juce::MemoryOutputStream& out, const juce::String& text)
{
    out.write (text.toRawUTF8(), rawByteLength (text));
}
} // namespace

//==============================================================================
namespace SxHttp
{
bool get (const juce::URL& url, juce::MemoryBlock& body, size_t maxBytes, int timeoutMs)
{
    body.reset();

    // Checked before a stream is created, so a refused address causes no traffic.
    if (! SxOnlineServices::isRequestAllowed (url) || threadShouldExit())
        return false;

    int status = 0;
    auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                       .withConnectionTimeoutMs (juce::jmax (1, timeoutMs))
                       .withNumRedirectsToFollow (0)
                       .withStatusCode (&status)
                       .withProgressCallback ([] (int, int) { return ! threadShouldExit(); });

    auto stream = url.createInputStream (options);

    if (stream == nullptr || status < 200 || status >= 300)
        return false;

    // Refuses an oversized reply early when the server states its length. An unknown length is -1
    // and passes, so the loop below counts the bytes itself.
    if (auto length = stream->getTotalLength(); length > (juce::int64) maxBytes)
        return false;

    juce::MemoryOutputStream out (body, false);
    // The clock for reading starts after the connection is made, so connecting and reading each
    // have their own timeoutMs. It is tested between reads, not during one.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    char buffer[8192];

    for (;;)
    {
        if (threadShouldExit() || juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        auto numRead = stream->read (buffer, (int) sizeof (buffer));

        if (numRead <= 0)
            break;

        // Tested before writing, so the body does not grow past maxBytes; exactly maxBytes is
        // still accepted.
        if (out.getDataSize() + (size_t) numRead > maxBytes)
            return false;

        out.write (buffer, (size_t) numRead);
    }

    out.flush();
    // The stream may enlarge its block ahead of the data, so the block is cut to the bytes really
    // written.
    body.setSize (out.getDataSize());
    return true;
}

bool getText (const juce::URL& url, juce::String& text, size_t maxBytes, int timeoutMs)
{
    juce::MemoryBlock body;
    text = {};

    if (! get (url, body, maxBytes, timeoutMs))
        return false;

    text = makeStringFromUtf8 (static_cast<const char*> (body.getData()), body.getSize());
    return true;
}
} // namespace SxHttp

//==============================================================================
SxPostRequest::SxPostRequest (const juce::String& address) : url (address) {}

void SxPostRequest::addParameter (const juce::String& name, const juce::String& value)
{
    parameterNames.add (name);
    parameterValues.add (value);
}

void SxPostRequest::addFile (const juce::String& parameterName, const juce::String& fileName,
                             const juce::MemoryBlock& data, const juce::String& mimeType)
{
    files.add ({ parameterName, fileName, mimeType, data });
}

// Builds a multipart body when there are files, otherwise a url-encoded form followed by postData.
// The random source is passed in, so a generator with a fixed seed gives the same boundary each
// time.
void SxPostRequest::createHeadersAndPostData (juce::String& headers, juce::MemoryBlock& body,
                                              juce::Random& random) const
{
    headers = callerHeaders;
    body.reset();
    juce::MemoryOutputStream data (body, false);

    if (! files.isEmpty())
    {
        const auto boundary = juce::String::toHexString (random.nextInt64());
        headers << "Content-Type: multipart/form-data; boundary=" << boundary << "\r\n";

        // The opening delimiter is written once; each part then ends with the delimiter that
        // introduces the next one. For boundary B the body runs "--B", part, "--B", part, "--B",
        // and the final "--" turns the last delimiter into the closing "--B--".
        writeText (data, "--" + boundary);

        for (int i = 0; i < parameterNames.size(); ++i)
            writeText (data, "\r\nContent-Disposition: form-data; name=\"" + parameterNames[i] + "\"\r\n\r\n"
                                 + parameterValues[i] + "\r\n--" + boundary);

        for (auto& file : files)
        {
            writeText (data, "\r\nContent-Disposition: form-data; name=\"" + file.parameterName + "\"; filename=\""
                                 + file.fileName + "\"\r\n");

            if (file.mimeType.isNotEmpty())
                writeText (data, "Content-Type: " + file.mimeType + "\r\n");

            writeText (data, "Content-Transfer-Encoding: binary\r\n\r\n");
            data.write (file.data.getData(), file.data.getSize());
            writeText (data, "\r\n--" + boundary);
        }

        writeText (data, "--\r\n");
    }
    else
    {
        juce::String form;

        for (int i = 0; i < parameterNames.size(); ++i)
        {
            if (i > 0)
                form << "&";
            // Escaping keeps the separators unambiguous: a value "x&y" becomes "x%26y", and two
            // parameters give "a=1&b=2".
            form << juce::URL::addEscapeChars (parameterNames[i], true) << "="
                 << juce::URL::addEscapeChars (parameterValues[i], true);
        }

        writeText (data, form);
        // The raw data follows the form text directly, with no separator added.
        data.write (postData.getData(), postData.getSize());
        data.flush();

        // A content type set by the caller wins over the default.
        if (! headers.containsIgnoreCase ("Content-Type"))
            headers << "Content-Type: application/x-www-form-urlencoded\r\n";

        headers << "Content-length: " << juce::String ((juce::int64) data.getDataSize()) << "\r\n";
    }

    data.flush();
    headers << "Connection: keep-alive\r\n";
}

juce::MemoryBlock SxPostRequest::createRequestBytes (juce::Random& random) const
{
    HttpAddress address;

    if (! splitHttpAddress (url, address))
        return {};

    juce::String headers;
    juce::MemoryBlock body;
    createHeadersAndPostData (headers, body, random);

    juce::String head;
    head << "POST " << address.target << " HTTP/1.1\r\n";
    head << "Host: " << address.host << (address.port != 80 ? ":" + juce::String (address.port) : juce::String())
         << "\r\n";
    head << headers;

    // The form branch has already added its length, the multipart branch has not; this test leaves
    // the request with one length header in either case.
    if (! headers.containsIgnoreCase ("Content-length:"))
        head << "Content-Length: " << juce::String ((juce::int64) body.getSize()) << "\r\n";

    head << "\r\n";

    juce::MemoryBlock request;
    juce::MemoryOutputStream out (request, false);
    writeText (out, head);
    out.write (body.getData(), body.getSize());
    out.flush();
    // Cut to the written size, because send() transmits the whole block.
    request.setSize (out.getDataSize());
    return request;
}

bool SxPostRequest::send (juce::MemoryBlock* replyBody, int timeoutMs, size_t maxReplyBytes) const
{
    if (replyBody != nullptr)
        replyBody->reset();

    HttpAddress address;

    if (! splitHttpAddress (url, address) || ! SxOnlineServices::isRequestAllowed (juce::URL (url))
        || threadShouldExit())
        return false;

    const auto request = createRequestBytes (juce::Random::getSystemRandom());
    // One deadline covers connecting, sending and receiving. remaining() stops at 0, as a negative
    // timeout would mean waiting without limit to the socket.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    auto remaining = [deadline] { return (int) juce::jmax (0.0, deadline - juce::Time::getMillisecondCounterHiRes()); };

    juce::StreamingSocket socket;

    if (! socket.connect (address.host, address.port, juce::jmax (1, timeoutMs)))
        return false;

    size_t sent = 0;

    while (sent < request.getSize())
    {
        // Only 1 means ready to write; a timeout (0) and an error (-1) both end the attempt.
        if (remaining() <= 0 || threadShouldExit() || socket.waitUntilReady (false, remaining()) != 1)
            return false;

        // Pieces of at most 65536 bytes let the deadline and the exit request be checked in
        // between. A write may take less than offered, so the position moves by n: 100000 bytes
        // need at least two rounds.
        auto n = socket.write (static_cast<const char*> (request.getData()) + sent,
                               (int) juce::jmin ((size_t) 65536, request.getSize() - sent));
        if (n <= 0)
            return false;
        sent += (size_t) n;
    }

    // The reply: the status line and headers, then the body by its length
    // (or up to the end of the connection).
    juce::MemoryBlock received;
    juce::int64 bodyStart = -1, contentLength = -1;
    bool chunked = false;
    int status = 0;
    char buffer[4096];

    for (;;)
    {
        // With the body starting at 120 and a length of 10, reading stops once 130 bytes are in. A
        // length of 0 stops right after the headers.
        if (bodyStart >= 0 && contentLength >= 0 && (juce::int64) received.getSize() - bodyStart >= contentLength)
            break;

        // A chunked reply ends with its empty last chunk (a kept-alive
        // connection would not end by itself).
        if (bodyStart >= 0 && chunked && received.getSize() >= (size_t) bodyStart + 5)
        {
            auto* end = static_cast<const char*> (received.getData()) + received.getSize();
            if (std::memcmp (end - 5, "0\r\n\r\n", 5) == 0)
                break;
        }

        if (remaining() <= 0 || threadShouldExit())
            return false;

        auto ready = socket.waitUntilReady (true, remaining());
        if (ready < 0)
            return false;
        // Nothing arrived in time; the next round finds the deadline passed and returns false.
        if (ready == 0)
            continue;

        // Non-blocking, so it returns whatever has arrived instead of waiting for a full buffer.
        auto n = socket.read (buffer, (int) sizeof (buffer), false);
        if (n <= 0)
            break;

        received.append (buffer, (size_t) n);

        if (bodyStart < 0)
        {
            auto* begin = static_cast<const char*> (received.getData());
            auto* end = begin + received.getSize();
            // Searches from the beginning each time, because the blank line that ends the headers
            // may be split between two reads.
            auto* found = std::search (begin, end, "\r\n\r\n", "\r\n\r\n" + 4);

            if (found == end)
            {
                // Bounds the memory used by a server that never finishes its headers.
                if (received.getSize() > SxHttp::maxTextBytes)
                    return false;
                continue;
            }

            bodyStart = (found - begin) + 4;
            auto head = makeStringFromUtf8 (begin, (size_t) (found - begin));
            // From "HTTP/1.1 200 OK" this takes the three characters after the first space, giving
            // 200.
            status = safeIntValue (head.fromFirstOccurrenceOf (" ", false, false).substring (0, 3));

            for (auto& line : juce::StringArray::fromLines (head))
            {
                if (line.startsWithIgnoreCase ("Content-Length:"))
                    contentLength = safeLargeIntValue (line.fromFirstOccurrenceOf (":", false, false).trim());
                else if (line.startsWithIgnoreCase ("Transfer-Encoding:") && line.containsIgnoreCase ("chunked"))
                    chunked = true;
            }

            // Chunked framing takes precedence over a stated length, as HTTP/1.1 requires, so the
            // length must not end the loop.
            if (chunked)
                contentLength = -1;
        }

        // Counts the body without its headers after each read, so the overshoot in memory is less
        // than one buffer.
        if (bodyStart >= 0 && (juce::int64) received.getSize() - bodyStart > (juce::int64) maxReplyBytes)
            return false;
    }

    if (bodyStart < 0 || status < 200 || status >= 300)
        return false;

    // The caller's block was emptied at the start and is filled only here, so it stays empty on
    // every failure.
    if (replyBody != nullptr)
        replyBody->append (static_cast<const char*> (received.getData()) + bodyStart,
                           received.getSize() - (size_t) bodyStart);

    return true;
}

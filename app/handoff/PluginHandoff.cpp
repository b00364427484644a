#include "app/handoff/PluginHandoff.h"

#include "core/properties/SxAtomicFile.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxFileReading.h"
#include "core/support/SxRenderMemory.h"
#include "platform/SpecialFolders.h"
#include "plugin/shared/HandoffFiles.h"

#include <csignal>
#include <cstring>
#include <new>
#include <unistd.h>

namespace lumetra::app
{
namespace
{
extern "C" void endOnCancel (int)
{
    ::_exit (handoff::exitCodeCancelled);
}

bool opensForUpdate (const juce::File& file)
{
    return handoff::fileOpensForUpdate (file.getFullPathName().toStdString());
}

// The host's picture and selection, converted straight into the program's
// pictures; a picture whose pixels could not be had is tooLarge.
HandoffStatus convertRequest (handoff::HandoffRequest&& read, HostRequest& request, juce::String* problem)
{
    const auto& h = read.header;
    request.name = makeStringFromUtf8 (read.name.data(), read.name.size());
    request.actionLength = read.actionBlockLength;
    request.header = h;

    auto picture = sxMakeRef<SxImageRgbaBytes> (h.width(), h.height());
    auto mask = sxMakeRef<SxImageAlphaByte> (h.width(), h.height());

    if (picture == nullptr || picture->isNull() || mask == nullptr || mask->data == nullptr)
    {
        if (problem != nullptr)
            *problem = renderOutOfMemoryProblem();
        return HandoffStatus::tooLarge;
    }

    handoff::hostToArgb (h, read.pixels.data(), (uint8_t*) picture->data);
    handoff::hostMaskToProgramMask (h, read.mask.data(), read.mask.size(), mask->data);

    request.inData = std::move (read.pixels);
    request.original = std::move (picture);
    request.hostMask = std::move (mask);
    return HandoffStatus::ok;
}

HandoffStatus readRequestFrom (handoff::ByteSource& source, HostRequest& request, juce::String* problem)
{
    handoff::HandoffRequest read;

    try
    {
        if (! handoff::readRequestHeader (source, read))
            return HandoffStatus::damagedRequest;

        // Weighed as a photo file is before its pixels are read.
        if (const auto tooLarge = hostPictureMemoryProblem (read.header); tooLarge.isNotEmpty())
        {
            if (problem != nullptr)
                *problem = tooLarge;
            return HandoffStatus::tooLarge;
        }

        if (! handoff::readRequestBlocks (source, read))
            return HandoffStatus::damagedRequest;

        return convertRequest (std::move (read), request, problem);
    }
    catch (const std::bad_alloc&)
    {
        // The memory ran out on the way: not damage, and the user is told.
        if (problem != nullptr)
            *problem = renderOutOfMemoryProblem();
        return HandoffStatus::tooLarge;
    }
}

// The hand-back's pixel block written into the file a row at a time.
class StreamSink : public handoff::ByteSink
{
public:
    explicit StreamSink (juce::OutputStream& s) : out (s) {}
    bool write (const void* data, size_t size) override { return size == 0 || out.write (data, size); }

private:
    juce::OutputStream& out;
};
} // namespace

int exitCodeFor (HandoffStatus status) noexcept
{
    switch (status)
    {
        case HandoffStatus::missingRequest:
        case HandoffStatus::damagedRequest: return handoffExitMissingRequest;
        case HandoffStatus::cancelled: return handoffExitCancelled;
        case HandoffStatus::ok:
        case HandoffStatus::writeFailed:
        case HandoffStatus::tooLarge: return 0;
    }

    return 0;
}

void installCancelHandler()
{
    struct sigaction action {};
    action.sa_handler = endOnCancel;
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, nullptr);
}

HandoffPaths getHandoffPaths()
{
    return getHandoffPathsIn (platform::getSpecialFolder (platform::SpecialFolder::localAppData));
}

HandoffPaths getHandoffPathsIn (const juce::File& folder)
{
    HandoffPaths p;
    p.folder = folder;
    p.flag = folder.getChildFile (handoff::flagFileName);
    p.image = folder.getChildFile (handoff::imageFileName);
    p.data = folder.getChildFile (handoff::dataFileName);
    p.action = folder.getChildFile (handoff::actionFileName);
    return p;
}

HandoffStatus checkRequestFiles (const HandoffPaths& paths, RequestHead& head)
{
    if (! opensForUpdate (paths.flag) || ! opensForUpdate (paths.image))
        return HandoffStatus::missingRequest;

    handoff::FileSource source (paths.image.getFullPathName().toStdString());

    if (! source.isOpen())
        return HandoffStatus::missingRequest;

    handoff::RequestHead read;

    if (! handoff::readRequestHead (source, read))
        return HandoffStatus::damagedRequest;

    head.name = makeStringFromUtf8 (read.name.data(), read.name.size());
    head.actionLength = read.actionLength;
    return HandoffStatus::ok;
}

juce::int64 handoffHeldBytes (const handoff::FilterExchangeHeader& header)
{
    return (juce::int64) handoff::pixelBlockBytes (header) + (juce::int64) header.width() * (juce::int64) header.height();
}

juce::String hostPictureMemoryProblem (const handoff::FilterExchangeHeader& header)
{
    return renderMemoryProblem (header.width(), header.height(), handoffHeldBytes (header));
}

HandoffStatus readHostRequest (const HandoffPaths& paths, HostRequest& request, juce::String* problem)
{
    if (! opensForUpdate (paths.image))
        return HandoffStatus::missingRequest;

    HandoffStatus status;

    {
        handoff::FileSource source (paths.image.getFullPathName().toStdString());

        if (! source.isOpen())
            return HandoffStatus::missingRequest;

        status = readRequestFrom (source, request, problem);
    }

    if (status == HandoffStatus::ok)
        paths.image.deleteFile();

    return status;
}

HandoffStatus decodeHostRequest (const void* data, size_t size, HostRequest& request, juce::String* problem)
{
    handoff::MemorySource source (data, size);
    return readRequestFrom (source, request, problem);
}

std::unique_ptr<juce::XmlElement> readReplaySettings (const HandoffPaths& paths)
{
    // A settings text is small; anything far larger than the cap is damage.
    juce::MemoryBlock bytes;
    juce::String error;
    if (! sxReadRegularFile (paths.action, (juce::int64) handoff::maxActionBytes * 2, bytes, error))
        return nullptr;

    // A byte-order mark in front is not part of the text.
    auto* text = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        text += 3, size -= 3;

    auto xml = parseXmlSafely (makeStringFromUtf8 (text, size));

    if (xml == nullptr || ! xml->hasTagName ("plist"))
        return nullptr;

    return xml;
}

juce::String makeActionText (const juce::XmlElement& plist)
{
    // The framework's document form: a declaration with "UTF-8", lines wrapped
    // at 60. Lines end with a bare line feed; the plug-in writes the replay
    // file with carriage returns added.
    return plist.toString().replace ("\r\n", "\n");
}

juce::String makeActionText (const SxPropertySet& settings)
{
    auto xml = settings.createXml();
    return xml != nullptr ? makeActionText (*xml) : juce::String();
}

std::vector<uint8_t> convertRenderToHostLayout (const HostRequest& request, const SxImageRgbaBytes& render)
{
    if (render.isNull() || render.width != request.width() || render.height != request.height()
        || (int64_t) request.inData.size() != handoff::pixelBlockBytes (request.header))
        return {};

    return handoff::argbToHost (request.header, request.inData.data(), (const uint8_t*) render.data);
}

HandoffStatus writeHostResult (const HandoffPaths& paths, const juce::String& applicationName,
                               const juce::String& actionText, const HostRequest& request,
                               const SxImageRgbaBytes& render)
{
    const auto& header = request.header;
    const auto pixelBytes = handoff::pixelBlockBytes (header);
    const auto name = applicationName.toStdString();
    const auto text = actionText.toStdString(); // UTF-8: its length counts bytes

    if (render.isNull() || render.width != request.width() || render.height != request.height()
        || (int64_t) request.inData.size() != pixelBytes || pixelBytes <= 0 || ! handoff::checkActionText (text).empty())
        return HandoffStatus::writeFailed;

    // The request file is still there when nothing has been written back yet;
    // a signal left from an earlier run must not stand for this result.
    if (opensForUpdate (paths.image) && paths.data.exists() && ! paths.data.deleteFile())
        return HandoffStatus::writeFailed;

    // Each row of the render goes into the file in the host's layout as it is
    // converted: the hand-back holds one row of its own, not a copy of the
    // whole result.
    const auto written = writeFileAtomically (paths.image, [&] (juce::OutputStream& out)
    {
        // A failed allocation fails the write here, so that the temporary
        // file goes with it.
        try
        {
            StreamSink sink (out);
            return handoff::writeResult (sink, name, text, pixelBytes, [&] (handoff::ByteSink& rows)
            {
                std::vector<uint8_t> row ((size_t) header.inRowBytes);
                for (int y = 0; y < header.height(); ++y)
                {
                    const auto offset = (size_t) y * (size_t) header.inRowBytes;
                    handoff::argbRowToHost (header, request.inData.data() + offset,
                                            (const uint8_t*) (render.data + (size_t) y * (size_t) render.width), row.data());
                    if (! rows.write (row.data(), row.size()))
                        return false;
                }
                return true;
            });
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    });

    if (! written)
        return HandoffStatus::writeFailed;

    if (paths.data.exists() && ! paths.data.deleteFile())
        return HandoffStatus::writeFailed;

    const uint8_t signal[4] = { (uint8_t) handoff::signalValue, 0, 0, 0 };

    if (! writeFileAtomically (paths.data, signal, sizeof (signal)))
        return HandoffStatus::writeFailed;

    return HandoffStatus::ok;
}
} // namespace lumetra::app

/*
 * Picks a decoder for picture data by asking a fixed list of formats in order, and gathers what
 * decoders report while they run. The stream overload of loadFrom does the work: the overloads for
 * bytes and files wrap their source in a stream and pass it there. Decoder reports go through
 * static calls to the innermost SxDecoderMessages on the calling thread, so a caller creates one
 * before decoding and reads its fields afterwards.
 */
#include "core/files/SxImageFormats.h"
#include "core/support/SxRenderMemory.h"
#include "core/support/SxFileReading.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The list points at members of the same object, so a copy would still point into the original; it
// is handed out by reference only.
struct DefaultFormats
{
    SxPngImageFormat png;
    SxJpegImageFormat jpeg { -1.0f };
    SxGifImageFormat gif;
    juce::RAWJuceImageFormat raw;
    juce::ImageFileFormat* list[5] = { &png, &jpeg, &gif, &raw, nullptr };
};

DefaultFormats& defaultFormats()
{
    static DefaultFormats formats; // thread-safe one-time initialisation
    return formats;
}
} // namespace

namespace
{
thread_local SxDecoderMessages* currentDecoderMessages = nullptr;
}

SxDecoderMessages::SxDecoderMessages() : outer (currentDecoderMessages)
{
    currentDecoderMessages = this;
}

// Instances must end in the reverse order of their creation, on the thread that made them, or the
// pointer is left at the wrong one.
SxDecoderMessages::~SxDecoderMessages()
{
    currentDecoderMessages = outer;
}

void SxDecoderMessages::add (const juce::String& message, bool damaged)
{
    auto* messages = currentDecoderMessages;
    if (messages == nullptr)
        return;
    // A broken file can repeat one complaint for every row, and a file can be
    // read twice (pixels, then its tags): each message once, a hundred at
    // most.
    if (messages->messages.size() < 100 && ! messages->messages.contains (message.trim()))
        messages->messages.add (message.trim());
    // Kept outside the limit above: a damage message still counts when it is a repeat or comes
    // after the hundredth.
    if (damaged && messages->damage.isEmpty())
        messages->damage = message.trim();
}

void SxDecoderMessages::addOutOfMemory (juce::int64 width, juce::int64 height)
{
    sxNoteFailedPictureAllocation();
    if (auto* messages = currentDecoderMessages; messages != nullptr && messages->outOfMemory.isEmpty())
        messages->outOfMemory = juce::String (width) + " x " + juce::String (height) + " pixels";
}

void SxDecoderMessages::addKindNotRead (const juce::String& reason)
{
    if (auto* messages = currentDecoderMessages; messages != nullptr && messages->kindNotRead.isEmpty())
        messages->kindNotRead = reason;
}

// 1000 x 500 at 4 bytes asks for 2,000,000 + 4096 bytes. The block is freed at once, so nothing is
// reserved for the picture.
bool SxDecoderMessages::memoryForPixels (juce::int64 width, juce::int64 height, int bytesPerPixel)
{
    // Asked of the allocator itself (large blocks are mapped, not touched).
    // The empty statement that takes the pointer keeps the compiler from
    // dropping the pair of calls, as it may for memory nobody uses.
    const auto bytes = (size_t) std::max<juce::int64> (1, width) * (size_t) std::max<juce::int64> (1, height) * (size_t) bytesPerPixel + 4096;
    void* probe = std::malloc (bytes);
    asm volatile ("" : : "r"(probe) : "memory");
    if (probe != nullptr)
    {
        std::free (probe);
        return true;
    }
    addOutOfMemory (width, height);
    return false;
}

juce::ImageFileFormat* const* getDefaultImageFormats()
{
    return defaultFormats().list;
}

juce::ImageFileFormat* SxImageFormats::findFormatForStream (juce::InputStream& input)
{
    const juce::int64 start = input.getPosition();

    for (auto* const* f = getDefaultImageFormats(); *f != nullptr; ++f)
    {
        const bool understood = (*f)->canUnderstand (input);
        // Rewound before the answer is used, so the next format, or the caller's decoder, starts
        // at the same byte.
        input.setPosition (start);
        if (understood)
            return *f;
    }
    return nullptr;
}

juce::ImageFileFormat* SxImageFormats::findFormatForFileExtension (const juce::File& file)
{
    for (auto* const* f = getDefaultImageFormats(); *f != nullptr; ++f)
        if ((*f)->usesFileExtension (file))
            return *f;
    return nullptr;
}

juce::Image SxImageFormats::loadFrom (juce::InputStream& input)
{
    if (auto* format = findFormatForStream (input))
        return format->decodeImage (input);
    return {};
}

juce::Image SxImageFormats::loadFrom (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes <= 4)
        return {};
    // False means the bytes are not copied; they must stay valid until decoding returns.
    juce::MemoryInputStream stream (data, numBytes, false);
    return loadFrom (stream);
}

juce::Image SxImageFormats::loadFrom (const juce::File& file)
{
    SxRegularFileInputStream stream (file, maxFileBytes);
    if (! stream.openedOk())
        return {};
    juce::BufferedInputStream buffered (stream, 8192);
    return loadFrom (buffered);
}

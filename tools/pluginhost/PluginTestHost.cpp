/*
 * Plays the host's side of the filter interface. run() fills a FilterRecord with the callbacks
 * defined here and sends the selectors; the module calls back into hostAdvanceState and hostAbort,
 * which find their run through the file-wide pointer current. Descriptors travel as handles
 * holding serialised items, and every handle is entered in one size table shared by all hosts in
 * the process. Neither that table nor current is locked, so runs must not overlap; only the cancel
 * flag is meant to be set from another thread.
 */
#include "tools/pluginhost/PluginTestHost.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <thread>

namespace lumetra::pluginhost
{
namespace
{
using Clock = std::chrono::steady_clock;

//==============================================================================
// Handles: a header word pointing to a zeroed data block; sizes kept aside.
std::map<Handle, int32_t>& handleSizes()
{
    static std::map<Handle, int32_t> sizes;
    return sizes;
}

// The double indirection lets hostSetHandleSize move the block while the module's Handle stays the
// same. The block has one byte more than asked for, so a handle of size 0 still has storage; the
// recorded size leaves that byte out.
Handle hostNewHandle (int32_t size)
{
    if (size < 0)
        return nullptr;

    auto* h = new char*;
    *h = (char*) std::calloc (1, (size_t) size + 1);
    handleSizes()[h] = size;
    return h;
}

// The table is searched before h is dereferenced, so an unknown pointer is never followed. Null is
// never in the table and aborts as well.
void hostDisposeHandle (Handle h)
{
    auto& sizes = handleSizes();
    auto it = sizes.find (h);

    if (it == sizes.end())
        std::abort(); // disposing what the host never made, or twice

    std::free (*h);
    delete h;
    sizes.erase (it);
}

// An unknown or null handle reports 0 instead of aborting.
int32_t hostGetHandleSize (Handle h)
{
    auto it = handleSizes().find (h);
    return it != handleSizes().end() ? it->second : 0;
}

OSErr hostSetHandleSize (Handle h, int32_t size)
{
    auto it = handleSizes().find (h);

    if (it == handleSizes().end() || size < 0)
        return nilHandleErr;

    // Kept in a separate pointer because a failed realloc leaves the old block valid; the handle
    // then keeps its data and size. Bytes added by growing are not zeroed, unlike those of a new
    // handle.
    auto* grown = (char*) std::realloc (*h, (size_t) size + 1);

    if (grown == nullptr)
        return memFullErr;

    *h = grown;
    it->second = size;
    return noErr;
}

// Blocks move only in hostSetHandleSize, so locking has nothing to pin and just gives the data
// pointer.
Ptr hostLockHandle (Handle h, Boolean) { return h != nullptr ? *h : nullptr; }
void hostUnlockHandle (Handle) {}
// Fills the procedure slots that have no behaviour here, so that they are not null.
void hostSpare() {}

Handle handleFromText (const std::string& text)
{
    Handle h = hostNewHandle ((int32_t) text.size());
    std::memcpy (*h, text.data(), text.size());
    return h;
}

std::string textOfHandle (Handle h)
{
    return std::string (*h, (size_t) hostGetHandleSize (h));
}

//==============================================================================
// Descriptors: a handle holding key, length, text for every item.
using Items = std::vector<std::pair<uint32_t, std::string>>;

// Lowest byte first whatever the machine's byte order, matching get32 in bytesToItems.
void put32 (std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((uint8_t) (v >> (8 * i)));
}

// An item with the text "on" takes 4 + 4 + 2 = 10 bytes. No items give no bytes.
std::vector<uint8_t> itemsToBytes (const Items& items)
{
    std::vector<uint8_t> out;

    for (auto& [key, text] : items)
    {
        put32 (out, key);
        put32 (out, (uint32_t) text.size());
        out.insert (out.end(), text.begin(), text.end());
    }

    return out;
}

// Reading stops at the first incomplete item and keeps those before it, so cut-off data gives a
// shorter list and not an error.
Items bytesToItems (const uint8_t* p, size_t n)
{
    Items items;
    size_t i = 0;

    auto get32 = [&] (uint32_t& v)
    {
        // i never passes n, so the unsigned difference cannot wrap.
        if (n - i < 4)
            return false;
        v = (uint32_t) p[i] | ((uint32_t) p[i + 1] << 8) | ((uint32_t) p[i + 2] << 16) | ((uint32_t) p[i + 3] << 24);
        i += 4;
        return true;
    };

    uint32_t key = 0, length = 0;

    // Comparing the length with the bytes left avoids a sum that could overflow. For the 10 bytes
    // of one item with a two-letter text, i goes 4, 8, 10, and the next get32 ends the loop.
    while (get32 (key) && get32 (length) && length <= n - i)
    {
        items.emplace_back (key, std::string ((const char*) p + i, length));
        i += length;
    }

    return items;
}

// A read in progress: next is the item hostGetKey will return, current the one it returned last
// and hostGetText reads.
struct ReadToken
{
    Items items;
    size_t next = 0;
    size_t current = 0;
    // Text handles given to the module but owned by the token until hostCloseRead.
    std::vector<Handle> handedOut;
};

struct WriteToken
{
    Items items;
};

// The items are copied out of the handle, so the descriptor may change or go away while the token
// is open. A null descriptor reads as an empty one.
PIReadDescriptor hostOpenRead (PIDescriptorHandle descriptor, const DescriptorKeyID*)
{
    auto* token = new ReadToken;

    if (descriptor != nullptr)
        token->items = bytesToItems ((const uint8_t*) *descriptor, (size_t) hostGetHandleSize (descriptor));

    return (PIReadDescriptor) token;
}

// Disposes every text handle given out through this token. The module must neither keep them nor
// dispose them itself, since a second disposal aborts.
OSErr hostCloseRead (PIReadDescriptor t)
{
    auto* token = (ReadToken*) t;

    for (auto h : token->handedOut)
        hostDisposeHandle (h);

    delete token;
    return noErr;
}

// Returns 0 after the last item and then leaves the three outputs untouched.
Boolean hostGetKey (PIReadDescriptor t, DescriptorKeyID* key, DescType* type, int32_t* flags)
{
    auto* token = (ReadToken*) t;

    if (token->next >= token->items.size())
        return 0;

    token->current = token->next++;
    *key = token->items[token->current].first;
    *type = 0x54455854; // "TEXT"
    *flags = 0;
    return 1;
}

// Needs a successful hostGetKey first. Each call makes another handle, even for the same item.
OSErr hostGetText (PIReadDescriptor t, Handle* text)
{
    auto* token = (ReadToken*) t;
    *text = handleFromText (token->items[token->current].second);
    token->handedOut.push_back (*text);
    return noErr;
}

PIWriteDescriptor hostOpenWrite()
{
    return (PIWriteDescriptor) new WriteToken;
}

// Stores a new handle in *descriptor without disposing one already there; that stays with its
// owner. The token is gone afterwards.
OSErr hostCloseWrite (PIWriteDescriptor t, PIDescriptorHandle* descriptor)
{
    auto* token = (WriteToken*) t;
    const auto bytes = itemsToBytes (token->items);
    *descriptor = hostNewHandle ((int32_t) bytes.size());
    std::memcpy (**descriptor, bytes.data(), bytes.size());
    delete token;
    return noErr;
}

// The text is copied before its handle is disposed. A key put twice gives two items, in the order
// they were put.
OSErr hostPutText (PIWriteDescriptor t, DescriptorKeyID key, Handle text)
{
    // The host takes the text handle over.
    ((WriteToken*) t)->items.emplace_back (key, textOfHandle (text));
    hostDisposeHandle (text);
    return noErr;
}

//==============================================================================
// The run in progress: advanceState and the abort procedure have no argument.
struct RunContext
{
    const HostImage* image = nullptr;
    HostOptions options;
    FilterRecord record {};
    RunReport report;
    // False while Start asks for input, true once Continue hands output back; it selects the
    // branch in hostAdvanceState.
    bool continuing = false;
    Clock::time_point startedAt;
    std::atomic<bool>* cancelFlag = nullptr;
    // The record's data pointers lead into these, so a new request in Start invalidates the
    // pointers of the one before.
    std::vector<uint8_t> inBuffer, outBuffer, maskBuffer;
};

// Set only while run() is working. hostAdvanceState and hostAbort use it unchecked and must not be
// called outside a run.
RunContext* current = nullptr;

// Serves both directions: during Start it fills the buffers for the requested planes, during
// Continue it copies the finished output into the report.
OSErr hostAdvanceState()
{
    auto& c = *current;
    auto& r = c.record;
    ++c.report.advanceStateCalls;

    if (c.options.slowMilliseconds > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (c.options.slowMilliseconds));

    if (c.continuing)
    {
        // The module hands the output back.
        c.report.output = c.outBuffer;
        c.report.outputTaken = true;
        return noErr;
    }

    // Both plane numbers are inclusive: 0 to 2 is three planes.
    const int planes = r.inHiPlane - r.inLoPlane + 1;
    // Noted before any refusal, so the report also shows requests that were turned down, such as a
    // 4 followed by the module's next attempt.
    c.report.requestedPlanes.push_back ((int16_t) planes);

    if (c.options.refuseEverything || (c.options.refuseFourPlanes && planes == 4))
        return memFullErr;

    const auto& img = *c.image;
    const int width = r.inRect.right - r.inRect.left;
    const int height = r.inRect.bottom - r.inRect.top;

    if (width != img.width || height != img.height || r.inLoPlane < 0 || r.inHiPlane >= img.planes)
        return -1; // this host only hands out the whole picture

    const int sb = img.sampleBytes();
    const int32_t rowBytes = width * planes * sb + img.rowPadding;
    // The loop below overwrites every sample, so the fill value remains only in the row padding.
    c.inBuffer.assign ((size_t) rowBytes * (size_t) height, 0xEE);

    // Picks the requested planes out of samples interleaved by the picture's own plane count. With
    // one-byte samples, four planes and a request for 0 to 2, plane 2 of the second pixel moves
    // from offset 6 to offset 5.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int p = 0; p < planes; ++p)
                std::memcpy (&c.inBuffer[(size_t) y * (size_t) rowBytes + (size_t) (x * planes + p) * (size_t) sb],
                             &img.samples[((size_t) (y * img.width + x) * (size_t) img.planes + (size_t) (p + r.inLoPlane)) * (size_t) sb],
                             (size_t) sb);

    // A negative delta uses up the padding first: with a padding of 3, a delta of -3 leaves rows
    // of exactly the pixel bytes.
    const int32_t outRowBytes = rowBytes + c.options.outputRowBytesDelta;
    c.outBuffer.assign ((size_t) outRowBytes * (size_t) height, 0xCD);
    r.inData = c.inBuffer.data();
    r.outData = c.outBuffer.data();
    r.inRowBytes = rowBytes;
    r.outRowBytes = outRowBytes;
    c.report.outRowBytes = outRowBytes;

    // The mask covers only the selection's bounds, so its rows are as wide as the selection,
    // without padding. The module gets a copy, which keeps the caller's picture unchanged.
    if (r.haveMask)
    {
        c.maskBuffer = img.selectionMask;
        r.maskData = c.maskBuffer.data();
        r.maskRowBytes = img.selection.right - img.selection.left;
    }

    return noErr;
}

Boolean hostAbort()
{
    auto& c = *current;

    if (c.cancelFlag != nullptr && c.cancelFlag->load())
        return 1;

    // A negative limit turns the timer off; 0 answers true at the first call.
    if (c.options.cancelAfterMilliseconds >= 0
        && Clock::now() - c.startedAt >= std::chrono::milliseconds (c.options.cancelAfterMilliseconds))
        return 1;

    return 0;
}

void hostProgress (int32_t, int32_t) {}

OSErr hostDisplayPixels (const void*, const Rect16*, int32_t, int32_t, void*)
{
    return noErr;
}

// The module signals that it is done by emptying all three rectangles; no width or no height
// counts as empty.
bool rectanglesEmpty (const FilterRecord& r)
{
    auto empty = [] (const Rect16& x) { return x.right <= x.left || x.bottom <= x.top; };
    return empty (r.inRect) && empty (r.outRect) && empty (r.maskRect);
}

// Creates an empty record on first use. Map references stay valid when other hosts add theirs, so
// run() can hold on to its own.
Items& recordedDescriptor (const PluginTestHost* host)
{
    static std::map<const PluginTestHost*, Items> records;
    return records[host];
}
} // namespace

PluginTestHost::PluginTestHost()
{
    // A new host can get the address of a destroyed one, and must not inherit its record.
    recordedDescriptor (this).clear();
}

PluginTestHost::~PluginTestHost()
{
    recordedDescriptor (this).clear();

    // The state block, when it is one of ours (without handle procedures the
    // module made its own). Its own allocations stay with the module.
    if (stateHandle != 0 && handleSizes().count ((Handle) stateHandle) != 0)
        hostDisposeHandle ((Handle) stateHandle);

    if (module != nullptr)
        dlclose (module);
}

bool PluginTestHost::load (const std::string& modulePath)
{
    // RTLD_NOW makes an unresolved function fail here and not in the middle of a run.
    module = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (module == nullptr)
    {
        const char* why = dlerror();
        lastError = why != nullptr ? why : "dlopen failed";
        return false;
    }

    pluginMain = (PluginMainProc) dlsym (module, "PluginMain");
    // Optional: its absence is reported by hasPluginProc() and does not fail the load.
    pluginProc = dlsym (module, "PluginProc");

    if (pluginMain == nullptr)
    {
        lastError = "no PluginMain";
        return false;
    }

    return true;
}

// Getting the preset back means that the module left the result alone or wrote the same value.
// Needs a successful load().
int16_t PluginTestHost::about (int16_t preset)
{
    AboutRecord record {};
    PlatformData platform { 0 };
    record.platformData = &platform;
    int16_t result = preset;
    pluginMain (filterSelectorAbout, &record, &stateHandle, &result);
    return result;
}

// Needs a successful load(). The tables, parameters and context are locals whose addresses the
// module sees, so they are valid for this call only; stateHandle belongs to the host and carries
// the module's state into later runs.
RunReport PluginTestHost::run (const HostImage& image, bool withDialog, const HostOptions& options)
{
    HandleProcs handles {};
    handles.handleProcsVersion = kCurrentHandleProcsVersion;
    handles.numHandleProcs = kCurrentHandleProcsCount;
    handles.newProc = hostNewHandle;
    handles.disposeProc = hostDisposeHandle;
    handles.getSizeProc = hostGetHandleSize;
    handles.setSizeProc = hostSetHandleSize;
    handles.lockProc = hostLockHandle;
    handles.unlockProc = hostUnlockHandle;
    handles.spareProcs[0] = handles.spareProcs[1] = hostSpare;

    ReadDescriptorProcs readProcs {};
    readProcs.readDescriptorProcsVersion = 0;
    readProcs.numReadDescriptorProcs = kCurrentReadDescriptorProcsCount;
    readProcs.openReadDescriptorProc = hostOpenRead;
    readProcs.closeReadDescriptorProc = hostCloseRead;
    readProcs.getKeyProc = hostGetKey;
    readProcs.getTextProc = hostGetText;
    for (auto& p : readProcs.otherProcs)
        p = hostSpare;

    WriteDescriptorProcs writeProcs {};
    writeProcs.writeDescriptorProcsVersion = 0;
    writeProcs.numWriteDescriptorProcs = kCurrentWriteDescriptorProcsCount;
    writeProcs.openWriteDescriptorProc = hostOpenWrite;
    writeProcs.closeWriteDescriptorProc = hostCloseWrite;
    writeProcs.putTextProc = hostPutText;
    for (auto& p : writeProcs.otherProcs)
        p = hostSpare;

    auto& kept = recordedDescriptor (this);
    PIDescriptorParameters parameters {};
    parameters.descriptorParametersVersion = 0;
    parameters.playInfo = withDialog ? plugInDialogDisplay : plugInDialogDontDisplay;
    parameters.recordInfo = plugInDialogDisplay;
    parameters.readDescriptorProcs = &readProcs;
    parameters.writeDescriptorProcs = &writeProcs;

    // Without a record the descriptor stays null. Otherwise the module gets a serialised copy, and
    // kept changes only if the run ends well.
    if (! kept.empty())
    {
        const auto bytes = itemsToBytes (kept);
        parameters.descriptor = hostNewHandle ((int32_t) bytes.size());
        std::memcpy (*parameters.descriptor, bytes.data(), bytes.size());
    }

    PlatformData platform { 0 };

    RunContext context;
    context.image = &image;
    context.options = options;
    context.cancelFlag = &cancelRequested;
    // A cancel requested before this point is dropped; only one made during the run counts.
    cancelRequested = false;
    current = &context;

    auto& r = context.record;
    r.abortProc = hostAbort;
    r.progressProc = hostProgress;
    r.advanceState = hostAdvanceState;
    r.displayPixels = options.leaveOutDisplayPixels ? nullptr : hostDisplayPixels;
    r.handleProcs = options.leaveOutHandleProcs ? nullptr : &handles;
    r.platformData = &platform;
    r.descriptorParameters = options.provideDescriptors ? &parameters : nullptr;
    r.imageSize = Point16 { (int16_t) image.height, (int16_t) image.width };
    r.planes = image.planes;
    r.imageMode = image.imageMode;
    // Without a selection the whole picture is filtered: 0, 0, 48, 64 for a 64x48 picture.
    r.filterRect = image.hasSelection ? image.selection : Rect16 { 0, 0, (int16_t) image.height, (int16_t) image.width };
    r.haveMask = image.hasSelection ? 1 : 0;

    auto call = [&] (int16_t selector)
    {
        // Starts at 0, so a selector that leaves the result alone counts as successful.
        int16_t result = 0;
        pluginMain (selector, &r, &stateHandle, &result);
        return result;
    };

    if (withDialog)
        call (filterSelectorParameters);

    call (filterSelectorPrepare);
    // Taken after Prepare, so time spent in the dialog does not count towards
    // cancelAfterMilliseconds.
    context.startedAt = Clock::now();
    context.report.startResult = call (filterSelectorStart);

    // After a failed Start neither Continue nor Finish is sent, and finished stays false.
    if (context.report.startResult == noErr)
    {
        context.continuing = true;

        // The limit of four calls ends the loop for a module that never empties its rectangles.
        do
        {
            ++context.report.continueCalls;
            context.report.continueResult = call (filterSelectorContinue);
        }
        while (context.report.continueResult == noErr && ! rectanglesEmpty (r) && context.report.continueCalls < 4);

        if (options.extraContinue)
        {
            // Saved so that a caller can tell whether the extra Continue called advanceState
            // again.
            context.report.advanceStateCallsBeforeExtraContinue = context.report.advanceStateCalls;
            context.report.extraContinueResult = call (filterSelectorContinue);
        }

        // Sent after a failed Continue as well, so finished alone does not mean success.
        call (filterSelectorFinish);
        context.report.finished = true;
    }

    // A host records the action of a run that ended well and keeps its old
    // record otherwise.
    if (context.report.finished && context.report.continueResult == noErr && parameters.descriptor != nullptr)
        kept = bytesToItems ((const uint8_t*) *parameters.descriptor, (size_t) hostGetHandleSize (parameters.descriptor));

    // This may be a handle the module put in place of the one made above; either way it is
    // disposed only after its items were read.
    if (parameters.descriptor != nullptr)
        hostDisposeHandle (parameters.descriptor);

    current = nullptr;
    return context.report;
}

std::vector<std::pair<uint32_t, std::string>> PluginTestHost::recordedItems() const
{
    return recordedDescriptor (this);
}

void PluginTestHost::setRecordedItems (const std::vector<std::pair<uint32_t, std::string>>& items)
{
    recordedDescriptor (this) = items;
}

std::vector<uint8_t> PluginTestHost::descriptorBytes() const
{
    return itemsToBytes (recordedDescriptor (this));
}

void PluginTestHost::setDescriptorBytes (const std::vector<uint8_t>& bytes)
{
    // Empty input clears the record, and an incomplete item at the end is dropped.
    recordedDescriptor (this) = bytesToItems (bytes.data(), bytes.size());
}

int PluginTestHost::liveHandles() const noexcept
{
    // The count is 1 only if the state block came from this host's handle procedures. The table is
    // shared, so handles made through other hosts are included.
    return (int) handleSizes().size() - (int) handleSizes().count ((Handle) stateHandle);
}
} // namespace lumetra::pluginhost

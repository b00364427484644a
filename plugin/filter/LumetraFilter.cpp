/*
 * Runs the filter as a file hand-off to a separate program, spread over several calls from the
 * host. Start fetches the picture, writes the request files and waits for the program; Continue
 * copies the result into the host's output buffer; Finish removes the request files and records
 * the settings text. The replay text and the result-read mark live in the state block behind
 * *data, the paths and the result text in one module-wide object. pluginMain prepares the block
 * and the paths before it dispatches, so the handlers depend on it.
 */
#include "plugin/filter/LumetraFilter.h"

#include "plugin/filter/HostDescriptors.h"
#include "plugin/filter/HostHandles.h"
#include "plugin/filter/WaitingDialog.h"
#include "plugin/shared/HandoffFiles.h"
#include "plugin/shared/HandoffFormat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pwd.h>
#include <unistd.h>

namespace lumetra::plugin
{
namespace
{
// Module-wide state while the host keeps the module loaded.
struct ModuleState
{
    SPBasicSuite* basicSuite = nullptr;
    int16_t* result = nullptr;
    FilterRecord* record = nullptr;
    PluginGlobals* globals = nullptr;
    PluginPaths paths;
    std::string resultActionText; // kept from Continue to Finish
};

ModuleState& module()
{
    static ModuleState m;
    return m;
}

std::string environment (const char* name)
{
    const char* v = std::getenv (name);
    return v != nullptr ? std::string (v) : std::string();
}

// HOME counts only when it is an absolute path; otherwise the user's entry in the password
// database is used. An empty return means that neither gave a folder.
std::string homeFolder()
{
    auto home = environment ("HOME");

    if (! home.empty() && home.front() == '/')
        return home;

    if (auto* pw = getpwuid (getuid()))
        if (pw->pw_dir != nullptr)
            return pw->pw_dir;

    return {};
}

// 1.0 in 16.16 fixed point, which is 1 << 16.
constexpr Fixed fixedOne = 65536;

void emptyRectangles (FilterRecord* r)
{
    r->inRect = Rect16 { 0, 0, 0, 0 };
    r->outRect = Rect16 { 0, 0, 0, 0 };
    r->maskRect = Rect16 { 0, 0, 0, 0 };
}

void cancelRun (FilterRecord* r, int16_t* result)
{
    emptyRectangles (r);
    *result = userCanceledErr;
}

void requestWholeImage (FilterRecord* r)
{
    r->inRect = Rect16 { 0, 0, r->imageSize.v, r->imageSize.h };
    r->outRect = r->inRect;

    if (r->haveMask)
    {
        r->maskRect = r->filterRect;
        r->maskRate = fixedOne;
        r->maskPadding = -1;
    }

    r->inLoPlane = r->outLoPlane = 0;
    // Plane numbers start at 0 and the high one is included, so a picture with 3 planes asks for 0
    // to 2.
    r->inHiPlane = r->outHiPlane = (int16_t) (r->planes - 1);
    r->inputRate = fixedOne;
    r->inputPadding = -1;
    r->outputPadding = -1;
    // Cleared before the host is asked for data, so that a null inData after advanceState shows
    // that none was supplied; doStart tests for that.
    r->inData = nullptr;
    r->outData = nullptr;
}

// Call this only after advanceState has succeeded, because the host fills in the row strides for
// the rectangles then in force.
handoff::FilterExchangeHeader headerOf (const FilterRecord* r)
{
    handoff::FilterExchangeHeader h;
    h.inHiPlane = r->inHiPlane;
    h.inLoPlane = r->inLoPlane;
    h.inLeft = r->inRect.left;
    h.inTop = r->inRect.top;
    h.inRight = r->inRect.right;
    h.inBottom = r->inRect.bottom;
    h.imageMode = r->imageMode;
    h.inRowBytes = r->inRowBytes;
    h.haveMask = r->haveMask ? 1 : 0;
    h.maskLeft = r->maskRect.left;
    h.maskTop = r->maskRect.top;
    h.maskRight = r->maskRect.right;
    h.maskBottom = r->maskRect.bottom;
    h.maskRowBytes = r->maskRowBytes;
    return h;
}

// The copy is made before the old text is freed, so a failed allocation leaves the block's text
// and length as they were. The copied bytes include the NUL, the stored length does not.
bool replaceActionText (PluginGlobals* g, const std::string& text)
{
    auto* copy = (char*) std::malloc (text.size() + 1);

    if (copy == nullptr)
        return false;

    std::memcpy (copy, text.c_str(), text.size() + 1);
    std::free (g->actionText);
    g->actionText = copy;
    g->actionTextLength = (int32_t) text.size();
    return true;
}

// The first call creates the block and stores its handle in *data; later calls find it there and
// lock it again. Both paths renew the result and record pointers, which belong to the current
// call, and set *result to noErr, so a handler has to write it only on failure. A null return is
// reported by pluginMain as memFullErr.
PluginGlobals* acquirePluginGlobals (FilterRecord* record, intptr_t* data, int16_t* result)
{
    if (data == nullptr)
        return nullptr;

    const auto* procs = record->handleProcs;
    auto* h = (Handle) *data;

    if (h == nullptr)
    {
        if (hasHandleProcs (procs))
        {
            h = newHostHandle (procs, (int32_t) sizeof (PluginGlobals));
        }
        else
        {
            // A host without handle procedures cannot give a handle back, so
            // its state block lives in the module instead of on the heap.
            static PluginGlobals moduleGlobals {};
            // A handle is a pointer to a pointer, so the static block needs a static pointer in
            // front of it. lockHostHandle then simply returns that pointer, as it does for
            // fallback handles.
            static char* moduleGlobalsHandle = (char*) &moduleGlobals;
            h = &moduleGlobalsHandle;
        }

        if (h == nullptr)
            return nullptr;

        auto* g = (PluginGlobals*) lockHostHandle (procs, h, true);

        if (g == nullptr)
        {
            disposeHostHandle (procs, h);
            return nullptr;
        }

        g->result = result;
        g->record = record;
        *result = noErr;
        // Nothing constructs the struct in the handle's raw memory, so its fields are set by hand.
        // actionText has to be null here because replaceActionText and doFinish pass it to free.
        g->actionText = nullptr;
        g->actionTextLength = 0;
        g->resultRead = 0;
        *data = (intptr_t) h;
        return g;
    }

    auto* g = (PluginGlobals*) lockHostHandle (procs, h, true);

    if (g == nullptr)
        return nullptr;

    g->result = result;
    g->record = record;
    *result = noErr;
    return g;
}

//==============================================================================
void doStart (PluginGlobals* g, FilterRecord* r, int16_t* result)
{
    auto& m = module();
    g->actionTextLength = 0;
    // Allows the Continue of this run to read a result; the mark may still be set from the run
    // before.
    g->resultRead = 0;

    if (r->abortProc == nullptr || r->progressProc == nullptr || r->advanceState == nullptr
        || r->displayPixels == nullptr)
    {
        cancelRun (r, result);
        return;
    }

    requestWholeImage (r);
    OSErr err = r->advanceState();

    if (err != noErr)
    {
        // Ask again without the alpha plane; a picture without one gets no retry.
        if (r->planes != 4 && r->planes != 2)
        {
            *result = err;
            return;
        }

        r->planes = (int16_t) (r->planes - 1);
        // The request is rebuilt because its high plane follows from the plane count: 4 planes
        // become 3 and ask for 0 to 2, 2 become 1 and ask for plane 0 alone. The reduced count
        // stays in the record.
        requestWholeImage (r);
        err = r->advanceState();

        if (err != noErr)
        {
            *result = err;
            return;
        }
    }

    const auto header = headerOf (r);

    // checkHeader answers with a text that is empty when the header is acceptable. A mask the host
    // announces must also come with its data, since the request writer is given that pointer.
    if (! handoff::checkHeader (header).empty() || r->inData == nullptr || (header.haveMask && r->maskData == nullptr))
    {
        cancelRun (r, result);
        return;
    }

    // A signal left by an earlier run must not pass for this run's result.
    if (! handoff::removeFile (m.paths.data))
    {
        cancelRun (r, result);
        return;
    }

    const auto recorded = readRecordedAction (r);
    // Stays empty for an interactive run. The request file carries the text either way, but the
    // action file is written only when there is some.
    std::string replayText;

    // A replay without a recorded text (or without memory for it) runs
    // interactively: the program is never handed settings we do not have.
    if (recorded.replay && recorded.hasText && ! recorded.text.empty() && replaceActionText (g, recorded.text))
        replayText.assign (g->actionText, (size_t) g->actionTextLength);

    const auto pixelBytes = (size_t) handoff::pixelBlockBytes (header);
    const auto maskBytes = (size_t) handoff::maskBlockBytes (header);

    bool ok = handoff::replaceFile (m.paths.image, [&] (handoff::ByteSink& sink)
    {
        return handoff::writeRequest (sink, productName, replayText, header, (const uint8_t*) r->inData, pixelBytes,
                                      (const uint8_t*) r->maskData, maskBytes);
    });

    if (ok && ! replayText.empty())
    {
        const auto fileText = handoff::toActionFileText (replayText);
        ok = handoff::replaceFile (m.paths.action, [&] (handoff::ByteSink& sink)
        {
            return sink.write (fileText.data(), fileText.size());
        });
    }

    // The flag comes last and only after the other writes succeeded, so this run never signals a
    // request that is incomplete.
    ok = ok && handoff::writeSignalFile (m.paths.flag);

    if (! ok)
    {
        handoff::removeFile (m.paths.image);
        handoff::removeFile (m.paths.flag);
        cancelRun (r, result);
        return;
    }

    HostWaitingUi ui (r);

    // After any other return the files stay in place, because Continue reads the result from the
    // image file.
    if (runWaitingDialog (m.paths.program, ui, result) == userCanceledErr)
    {
        // The program never started or was ended: nobody reads the request now.
        handoff::removeFile (m.paths.image);
        handoff::removeFile (m.paths.flag);
        cancelRun (r, result);
    }
}

void doContinue (PluginGlobals* g, FilterRecord* r, int16_t* result)
{
    auto& m = module();

    // A repeated Continue ends here, with the noErr that acquirePluginGlobals has already stored.
    if (g->resultRead)
        return;

    // The data file serves only as the sign that there is a result; the pixels and the settings
    // text are read from the image file.
    if (! handoff::fileOpensForUpdate (m.paths.data))
    {
        g->resultRead = 0;
        cancelRun (r, result);
        return;
    }

    g->resultRead = 1;
    const int width = r->inRect.right - r->inRect.left;
    const int height = r->inRect.bottom - r->inRect.top;
    // The result is expected in the row layout of the input: 100 rows with a stride of 304 bytes
    // make 30400. The height is widened first so that the product is formed in 64 bits.
    const int64_t expected = (int64_t) height * r->inRowBytes;

    handoff::HandoffResult read;
    bool ok = width > 0 && height > 0 && r->outData != nullptr && r->outRowBytes > 0;

    if (ok)
    {
        handoff::FileSource source (m.paths.image);

        // Running out of memory for the pixels ends the run as cancelled instead of letting the
        // exception pass into the host.
        try
        {
            ok = source.isOpen() && handoff::readResult (source, expected, read);
        }
        catch (const std::bad_alloc&)
        {
            *result = userCanceledErr;
            return;
        }
    }

    if (! ok)
    {
        cancelRun (r, result);
        return;
    }

    try
    {
        // Kept before any pixel is copied, so a failure here leaves the output buffer untouched.
        m.resultActionText = read.actionText;
    }
    catch (const std::bad_alloc&)
    {
        *result = userCanceledErr;
        return;
    }

    // Row by row, so that an output buffer of another stride gets whole rows
    // and nothing is written past its end.
    const auto rowCopy = (size_t) std::min (r->inRowBytes, r->outRowBytes);

    // With input rows of 304 bytes and output rows of 320, each pass copies 304 bytes and leaves
    // the last 16 of the output row alone.
    for (int y = 0; y < height; ++y)
        std::memcpy ((uint8_t*) r->outData + (size_t) y * (size_t) r->outRowBytes,
                     read.pixels.data() + (size_t) y * (size_t) r->inRowBytes, rowCopy);

    r->outRect = Rect16 { 0, 0, (int16_t) height, (int16_t) width };
    r->inData = nullptr;
    r->outData = nullptr;
    r->advanceState();
    // The host repeats Continue while the rectangles are not empty; clearing them lets it move on
    // to Finish.
    emptyRectangles (r);
    *result = noErr;
}

void doFinish (PluginGlobals* g, FilterRecord* r)
{
    auto& m = module();

    // The settings sent for a replay have served their purpose.
    std::free (g->actionText);
    // Reset along with the free, because the block outlives the run and the next replaceActionText
    // frees this pointer again.
    g->actionText = nullptr;
    g->actionTextLength = 0;

    handoff::removeFile (m.paths.image);
    handoff::removeFile (m.paths.flag);
    recordAction (r, m.resultActionText);
    // Emptied so that a later run that brings no result cannot record this run's settings.
    m.resultActionText.clear();
    m.resultActionText.shrink_to_fit();
    r->haveMask = 0;
    m.result = nullptr;
}
} // namespace

// With HOME set to /home/user and no XDG_DATA_HOME the folder is /home/user/.local/share. When no
// folder is found, it and the four file paths stay empty, and pluginMain turns Start and Continue
// away.
PluginPaths buildPluginPaths()
{
    PluginPaths p;
    const auto xdg = environment ("XDG_DATA_HOME");
    const auto home = homeFolder();

    if (! xdg.empty() && xdg.front() == '/')
        p.folder = xdg;
    else if (! home.empty())
        p.folder = handoff::joinPath (home, ".local/share");

    if (! p.folder.empty())
    {
        p.image = handoff::joinPath (p.folder, handoff::imageFileName);
        p.flag = handoff::joinPath (p.folder, handoff::flagFileName);
        p.data = handoff::joinPath (p.folder, handoff::dataFileName);
        p.action = handoff::joinPath (p.folder, handoff::actionFileName);
    }

    const auto overridden = environment ("LUMETRA_PLUGIN_PROGRAM");
    p.program = ! overridden.empty() ? overridden : std::string ("/opt/Quorlan Software/Lumetra");
    return p;
}

SPBasicSuite* lastBasicSuite() noexcept
{
    return module().basicSuite;
}

void pluginMain (int16_t selector, void* recordPointer, intptr_t* data, int16_t* result)
{
    auto& m = module();

    if (result == nullptr || recordPointer == nullptr)
        return;

    // About passes a different record type, so it must be handled before the cast below; it
    // neither needs nor creates a state block.
    if (selector == filterSelectorAbout)
    {
        m.basicSuite = ((AboutRecord*) recordPointer)->sSPBasic;
        return;
    }

    auto* record = (FilterRecord*) recordPointer;
    m.result = result;
    m.basicSuite = record->sSPBasic;
    m.record = record;

    auto* g = acquirePluginGlobals (record, data, result);
    m.globals = g;

    if (g == nullptr)
    {
        *result = memFullErr;
        return;
    }

    m.paths = buildPluginPaths();

    // Finish is let through even without a folder, so that it still frees the replay text and
    // clears the module's state.
    if (m.paths.folder.empty() && (selector == filterSelectorStart || selector == filterSelectorContinue))
    {
        cancelRun (record, result);
        return;
    }

    switch (selector)
    {
        case filterSelectorStart: doStart (g, record, result); break;
        case filterSelectorContinue: doContinue (g, record, result); break;
        case filterSelectorFinish: doFinish (g, record); break;
        default: break;
    }
}
} // namespace lumetra::plugin

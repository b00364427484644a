/*
 * Carries one settings text between the plug-in and the host's scripting record, through callback
 * tables that the host supplies. Both directions first check those tables, and with an unusable
 * one reading gives a default result and recording does nothing. Reading opens the host's
 * descriptor, walks its keys for the settings text, then closes the token and disposes of the
 * descriptor. Recording opens a write token, puts the text under the same key and closes into a
 * fresh descriptor, which replaces the old one in the parameter block.
 */
#include "plugin/filter/HostDescriptors.h"

#include "plugin/filter/HostHandles.h"

#include <cstring>

namespace lumetra::plugin
{
// True only when both tables can be called without further null checks. The flag behind tooNew is
// set to true for a version above 0 and is otherwise left untouched, so the caller initialises it.
bool hasDescriptorProcs (const PIDescriptorParameters* p, bool* tooNew) noexcept
{
    auto flagTooNew = [tooNew]
    {
        if (tooNew != nullptr)
            *tooNew = true;
        return false;
    };

    if (p == nullptr || p->descriptorParametersVersion < 0)
        return false;

    if (p->descriptorParametersVersion > 0)
        return flagTooNew();

    const auto* r = p->readDescriptorProcs;
    const auto* w = p->writeDescriptorProcs;

    if (r == nullptr || w == nullptr)
        return false;

    if (r->readDescriptorProcsVersion > 0 || w->writeDescriptorProcsVersion > 0)
        return flagTooNew();

    // A larger count passes, a smaller one fails. This comes before the pointers are looked at,
    // because a shorter table may not contain them all.
    if (r->readDescriptorProcsVersion < 0 || w->writeDescriptorProcsVersion < 0
        || r->numReadDescriptorProcs < kCurrentReadDescriptorProcsCount
        || w->numWriteDescriptorProcs < kCurrentWriteDescriptorProcsCount)
        return false;

    if (r->openReadDescriptorProc == nullptr || r->closeReadDescriptorProc == nullptr || r->getKeyProc == nullptr
        || r->getTextProc == nullptr)
        return false;

    for (auto* proc : r->otherProcs)
        if (proc == nullptr)
            return false;

    if (w->openWriteDescriptorProc == nullptr || w->closeWriteDescriptorProc == nullptr || w->putTextProc == nullptr)
        return false;

    for (auto* proc : w->otherProcs)
        if (proc == nullptr)
            return false;

    return true;
}

// Leaves the caller's text as it was on failure. An empty text counts as success.
bool getDescriptorText (const ReadDescriptorProcs* procs, const HandleProcs* handles, PIReadDescriptor token,
                        std::string& text)
{
    Handle h = nullptr;

    if (procs->getTextProc (token, &h) != noErr || h == nullptr)
        return false;

    const int32_t n = getHostHandleSize (handles, h);

    if (n < 0)
        return false;

    const char* p = lockHostHandle (handles, h, false);

    // A null pointer is a failure only when there are bytes to read.
    if (p == nullptr && n > 0)
        return false;

    text.assign (p, (size_t) n);
    unlockHostHandle (handles, h);
    return true;
}

OSErr putDescriptorText (const WriteDescriptorProcs* procs, const HandleProcs* handles, PIWriteDescriptor token,
                         DescriptorKeyID key, const std::string& text)
{
    // The handle gets the bytes alone, with no terminator: "ab", NUL, "cd" gives a length of 2.
    const auto length = std::strlen (text.c_str()); // characters up to the NUL
    Handle h = newHostHandle (handles, (int32_t) length);

    if (h == nullptr)
        return memFullErr;

    char* p = lockHostHandle (handles, h, false);

    if (p == nullptr)
    {
        disposeHostHandle (handles, h);
        return memFullErr;
    }

    std::memcpy (p, text.data(), length);
    unlockHostHandle (handles, h);
    return procs->putTextProc (token, key, h);
}

// Cleans up whatever the close returns, and passes that error on. Both pointers are nulled so that
// neither can be used or disposed of twice.
OSErr closeReadDescriptorAndDispose (PIDescriptorParameters* parameters, const HandleProcs* handles,
                                     PIReadDescriptor& token)
{
    const OSErr err = parameters->readDescriptorProcs->closeReadDescriptorProc (token);

    if (parameters->descriptor != nullptr)
        disposeHostHandle (handles, parameters->descriptor);

    parameters->descriptor = nullptr;
    token = nullptr;
    return err;
}

OSErr closeWriteDescriptorToParameters (PIDescriptorParameters* parameters, const HandleProcs* handles,
                                        PIWriteDescriptor& token)
{
    if (parameters->descriptor != nullptr)
    {
        disposeHostHandle (handles, parameters->descriptor);
        parameters->descriptor = nullptr;
    }

    // Stays null if the host hands back no descriptor, and the parameters then hold none.
    PIDescriptorHandle fresh = nullptr;
    const OSErr err = parameters->writeDescriptorProcs->closeWriteDescriptorProc (token, &fresh);
    parameters->recordInfo = plugInDialogDontDisplay;
    parameters->descriptor = fresh;
    token = nullptr;
    return err;
}

RecordedAction readRecordedAction (FilterRecord* record)
{
    RecordedAction action;
    auto* parameters = record->descriptorParameters;

    if (! hasDescriptorProcs (parameters))
        return action;

    const auto* procs = parameters->readDescriptorProcs;
    const DescriptorKeyID noKeys[1] = { 0 };
    PIReadDescriptor token = procs->openReadDescriptorProc (parameters->descriptor, noKeys);

    if (token != nullptr)
    {
        DescriptorKeyID key = 0;
        DescType type = 0;
        int32_t flags = 0;

        // Keys other than the settings key are passed over. If that key occurs twice, the last
        // text that can be read wins.
        while (procs->getKeyProc (token, &key, &type, &flags))
        {
            std::string text;

            if (key == settingsKey && getDescriptorText (procs, record->handleProcs, token, text))
            {
                action.text = std::move (text);
                action.hasText = true;
            }
        }

        closeReadDescriptorAndDispose (parameters, record->handleProcs, token);
    }

    // Set even when no descriptor could be opened, so replay can be true while hasText is false.
    action.replay = parameters->playInfo != plugInDialogDisplay;
    return action;
}

void recordAction (FilterRecord* record, const std::string& text)
{
    auto* parameters = record->descriptorParameters;

    if (text.empty() || ! hasDescriptorProcs (parameters))
        return;

    const auto* procs = parameters->writeDescriptorProcs;
    PIWriteDescriptor token = procs->openWriteDescriptorProc();

    if (token == nullptr)
        return;

    putDescriptorText (procs, record->handleProcs, token, settingsKey, text);
    // Runs whatever the put returned, so an opened token is closed on every path.
    closeWriteDescriptorToParameters (parameters, record->handleProcs, token);
}
} // namespace lumetra::plugin

#include "app/handoff/HandoffSession.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"

#include <cstdio>
#include <cstdlib>

namespace lumetra::app
{
void HandoffSession::begin()
{
    installCancelHandler();
    paths = getHandoffPaths();
}

HandoffStatus HandoffSession::checkRequest()
{
    RequestHead head;
    const auto status = checkRequestFiles (paths, head);
    if (status == HandoffStatus::ok)
    {
        name = head.name;
        actionLength = head.actionLength;
    }
    return status;
}

HandoffStatus HandoffSession::readRequest()
{
    HostRequest read;
    const auto status = readHostRequest (paths, read);
    if (status != HandoffStatus::ok)
        return status;
    if (read.original == nullptr)
        return HandoffStatus::damagedRequest;

    request = std::move (read);
    requestLoaded = true;
    name = request.name;
    actionLength = request.actionLength;
    // The preview's mask comes with the preview.
    previewMask.reset();
    fullMask = request.hostMask;
    return status;
}

void HandoffSession::scaleMaskToPreview (int width, int height)
{
    previewMask.reset();
    if (fullMask == nullptr)
        return;
    previewMask = sxMakeRef<SxImageAlphaByte> (width, height);
    previewMask->blitScaled (*fullMask, { 0.0f, 0.0f, (float) fullMask->width - 1.0f, (float) fullMask->height - 1.0f },
                             { 0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f }, 1);
}

void HandoffSession::dropMasks()
{
    fullMask.reset();
    previewMask.reset();
}

void HandoffSession::maskPreview (SxImageRgbaBytes& composed, const SxImageRgbaBytes& preview, const SxFloatRect* region) const
{
    if (previewMask == nullptr)
        return;
    if (region == nullptr)
    {
        composed.compositeOverMasked (preview, *previewMask);
        return;
    }
    auto clipped = *region;
    clipped.clipTo ({ 0.0f, 0.0f, (float) preview.width - 1.0f, (float) preview.height - 1.0f });
    composed.compositeOverMasked (preview, *previewMask, &clipped);
}

bool HandoffSession::readReplaySettings (SxPropertySet& settings) const
{
    auto plist = lumetra::app::readReplaySettings (paths);
    return plist != nullptr && settings.restoreFromXml (*plist);
}

HandoffStatus HandoffSession::writeResult (const juce::String& applicationName, const juce::String& actionText,
                                           const SxImageRgbaBytes& render) const
{
    if (! requestLoaded)
        return HandoffStatus::writeFailed;
    return writeHostResult (paths, applicationName, actionText, request, render);
}

void HandoffSession::endProcess (HandoffStatus status)
{
    std::fflush (stdout);
    std::fflush (stderr);
    std::_Exit (exitCodeFor (status));
}
} // namespace lumetra::app

/*
 * Carries a plug-in run from the host's request to the result handed back. The paths come first,
 * through begin(), setPaths() or the constructor; readRequest() then fills the request and the
 * full mask, which the preview mask is scaled from. apply() records the stack, renders it and
 * writes the result through handBack() and writeResult(), which need the request's header and
 * pixel block to be loaded by then. Failures come back as a status, except in the two "OrEnd"
 * methods, which can end the process.
 */
#include "app/handoff/HandoffSession.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/support/SxRenderMemory.h"
#include "app/handoff/HostDetection.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <new>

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
    // A failed check leaves the name and action length as they were, so isReplay() doesn't change
    // either.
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
    // Cleared on each read, so a reason left by an earlier failure can't be shown for this one.
    // The request itself is read into a local and moved in only when it is whole.
    problem.clear();
    const auto status = readHostRequest (paths, read, &problem);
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

void HandoffSession::checkRequestOrEnd (int hostKind)
{
    if (! isHostMaskKind (hostKind))
        return;
    // Both failures this check can give, missing and damaged, end with the same exit code.
    if (const auto status = checkRequest(); status != HandoffStatus::ok)
        endProcess (status);
}

SxRef<SxImageRgbaBytes> HandoffSession::readPictureOrEnd()
{
    const auto status = readRequest();
    // Returned to the caller instead of ending the process: exitCodeFor() gives 0 for tooLarge,
    // the same as for success, and the user would not be told the reason.
    if (status == HandoffStatus::tooLarge)
        return nullptr;
    if (status != HandoffStatus::ok)
        endProcess (status);
    // The hand-back needs the host's pixel block, not the picture: the
    // document takes it over.
    return std::move (request.original);
}

juce::String HandoffSession::recordStack (LayerManager& stack, SxPropertySet& settings)
{
    stack.writeToPropertySet (settings, LayerSaveOptions::text());
    // With no layer above the photo, "EffectName" is left unset by this method.
    if (auto* first = stack.getFirstUserLayer())
        setPropertyString (settings, "EffectName", first->getTypeName());
    return makeActionText (settings);
}

bool HandoffSession::replayInto (LayerManager& stack, const std::function<void (const SxPropertySet&)>& rebuild) const
{
    SxPropertySet settings;
    if (! readReplaySettings (settings))
        return false;
    rebuild (settings);
    // Tested after the rebuild, so on false the stack may already have been changed.
    return stack.getNumLayers() > 0 && dynamic_cast<StaticImageLayer*> (stack.getLayer (0)) != nullptr;
}

HandoffStatus HandoffSession::handBack (const juce::String& actionText, const SxImageRgbaBytes& render) const
{
    juce::String appName = "Lumetra";
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        appName = app->getApplicationName();
    return writeResult (appName, actionText, render);
}

HandoffSession::ApplyOutcome HandoffSession::apply (LayerManager& stack,
                                                   const std::function<void (const SxPropertySet&)>& rebuild,
                                                   const std::function<SxRef<SxImageRgbaBytes>()>& render) const
{
    // The count is compared with its value at the start, because a failed picture allocation can
    // surface as a null render or a failed write and not as an exception. If it moved, the outcome
    // is outOfMemory; std::bad_alloc is caught separately below.
    const auto failedBefore = sxFailedPictureAllocations();
    const auto ranOutOfMemory = [failedBefore] { return sxFailedPictureAllocations() != failedBefore; };

    try
    {
        SxPropertySet settings;
        const auto text = recordStack (stack, settings);

        // The result is rendered from the recorded text, as a replay renders
        // it, so that the two agree whatever the record leaves out of the
        // layers as they are.
        if (! isReplay())
            rebuild (settings);

        auto picture = render();
        if (picture == nullptr || picture->isNull())
            return ranOutOfMemory() ? ApplyOutcome::outOfMemory : ApplyOutcome::notRendered;
        const auto status = handBack (text, *picture);
        picture.reset();
        if (status == HandoffStatus::ok)
            return ApplyOutcome::applied;
        return ranOutOfMemory() ? ApplyOutcome::outOfMemory : ApplyOutcome::notHandedBack;
    }
    catch (const std::bad_alloc&)
    {
        return ApplyOutcome::outOfMemory;
    }
}

void HandoffSession::scaleMaskToPreview (int width, int height)
{
    previewMask.reset();
    if (fullMask == nullptr)
        return;
    // The rectangles run to the last pixel's index: a 4000 x 3000 mask for an 800 x 600 preview
    // maps 0..3999 by 0..2999 onto 0..799 by 0..599.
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
    // Clipped in a copy, so the caller's region keeps its values.
    auto clipped = *region;
    clipped.clipTo ({ 0.0f, 0.0f, (float) preview.width - 1.0f, (float) preview.height - 1.0f });
    composed.compositeOverMasked (preview, *previewMask, &clipped);
}

bool HandoffSession::readReplaySettings (SxPropertySet& settings) const
{
    // The qualified name is needed: unqualified, it would find this method and not the free
    // function that reads the action file.
    auto plist = lumetra::app::readReplaySettings (paths);
    return plist != nullptr && settings.restoreFromXml (*plist);
}

HandoffStatus HandoffSession::writeResult (const juce::String& applicationName, const juce::String& actionText,
                                           const SxImageRgbaBytes& render) const
{
    // Until a request is loaded there is no header or host pixel block to lay the result out by.
    if (! requestLoaded)
        return HandoffStatus::writeFailed;
    return writeHostResult (paths, applicationName, actionText, request, render);
}

void HandoffSession::endProcess (HandoffStatus status)
{
    // _Exit runs no destructors or exit handlers and need not flush the streams, so text already
    // printed could be lost without these calls.
    std::fflush (stdout);
    std::fflush (stderr);
    std::_Exit (exitCodeFor (status));
}
} // namespace lumetra::app

// The hand-off session on its own: a request in a folder of its own, the
// host's picture and selection it keeps, the mask over the preview, the
// replayed settings and the result handed back.

#include "app/handoff/HandoffSession.h"

#include "app/handoff/HostDetection.h"
#include "plugin/shared/HandoffFormat.h"

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixel.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "core/properties/SxPropertySet.h"
#include "core/support/SxRenderMemory.h"
#include "tests/support/TestSupport.h"
#include "tests/app/HandoffGoldens.h"
#include "tools/pluginhost/GoldenCases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>

using namespace lumetra::app;
using lumetra::pluginhost::GoldenCase;

namespace
{
using lumetra::test::handoffGolden;

struct HandoffSessionTest : ::testing::Test
{
    void SetUp() override { session.setPaths (getHandoffPathsIn (folder.getFolder())); }

    // A golden request as the plug-in leaves it, with its flag.
    void leaveRequest (const GoldenCase& c)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (handoffGolden (c, ".request").loadFileAsData (bytes));
        ASSERT_TRUE (session.getPaths().image.replaceWithData (bytes.getData(), bytes.getSize()));
        ASSERT_TRUE (session.getPaths().flag.replaceWithData ("\x20\0\0\0", 4));
    }

    lumetra::test::TemporaryFolder folder;
    HandoffSession session;
};

TEST_F (HandoffSessionTest, AMissingOrDamagedRequestLeavesTheSessionEmpty)
{
    EXPECT_EQ (session.checkRequest(), HandoffStatus::missingRequest);
    EXPECT_EQ (session.readRequest(), HandoffStatus::missingRequest);

    leaveRequest ({ 3, 3, true });
    ASSERT_FALSE (HasFatalFailure());
    juce::MemoryBlock bytes;
    session.getPaths().image.loadFileAsData (bytes);
    bytes.setSize (bytes.getSize() - 1);
    session.getPaths().image.replaceWithData (bytes.getData(), bytes.getSize());
    EXPECT_EQ (session.readRequest(), HandoffStatus::damagedRequest);

    EXPECT_FALSE (session.isRequestLoaded());
    EXPECT_EQ (session.getRequest().original, nullptr);
    EXPECT_EQ (session.getFullMask(), nullptr);
    // Nothing to hand back to: no result and no signal.
    SxImageRgbaBytes render (5, 3);
    EXPECT_EQ (session.writeResult ("Lumetra", {}, render), HandoffStatus::writeFailed);
    EXPECT_FALSE (session.getPaths().data.exists());
}

TEST_F (HandoffSessionTest, TheRequestBringsThePictureAndTheSelection)
{
    const GoldenCase c { 3, 3, true };
    leaveRequest (c);
    ASSERT_FALSE (HasFatalFailure());

    ASSERT_EQ (session.checkRequest(), HandoffStatus::ok);
    EXPECT_EQ (session.getName(), "Lumetra");
    EXPECT_FALSE (session.isReplay());
    EXPECT_FALSE (session.isRequestLoaded());

    ASSERT_EQ (session.readRequest(), HandoffStatus::ok);
    EXPECT_TRUE (session.isRequestLoaded());
    EXPECT_FALSE (session.getPaths().image.exists()); // read once
    ASSERT_NE (session.getRequest().original, nullptr);
    EXPECT_EQ (session.getRequest().original->width, 5);
    EXPECT_EQ (session.getFullMask(), session.getRequest().hostMask.get());
    EXPECT_EQ (session.getPreviewMask(), nullptr); // until there is a preview

    // The selection at a preview twice the picture's size.
    session.scaleMaskToPreview (10, 6);
    auto* mask = session.getPreviewMask();
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (mask->width, 10);
    EXPECT_EQ (mask->height, 6);
    EXPECT_EQ (mask->data[0], 255); // the corner is outside the selection

    session.dropMasks();
    EXPECT_EQ (session.getFullMask(), nullptr);
    EXPECT_EQ (session.getPreviewMask(), nullptr);
}

TEST_F (HandoffSessionTest, OutsideTheSelectionThePreviewShowsTheHostsPicture)
{
    leaveRequest ({ 3, 3, true });
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_EQ (session.readRequest(), HandoffStatus::ok);

    SxImageRgbaBytes preview (5, 3), composed (5, 3);
    const auto host = SxPixel::makeWord (255, 10, 20, 30), effect = SxPixel::makeWord (255, 200, 0, 0);
    preview.fill (host);

    // No preview mask yet: the composite stays as it is.
    composed.fill (effect);
    session.maskPreview (composed, preview, nullptr);
    EXPECT_EQ (composed.getRow (0)[0].toWord(), effect);

    session.scaleMaskToPreview (5, 3);
    session.maskPreview (composed, preview, nullptr);
    EXPECT_EQ (composed.getRow (0)[0].toWord(), host);  // not selected
    EXPECT_EQ (composed.getRow (2)[4].toWord(), host);

    // Inside a region only (clipped to the picture).
    composed.fill (effect);
    const SxFloatRect region (-3.0f, -3.0f, 0.0f, 0.0f);
    session.maskPreview (composed, preview, &region);
    EXPECT_EQ (composed.getRow (0)[0].toWord(), host);
    EXPECT_EQ (composed.getRow (0)[4].toWord(), effect);
    EXPECT_EQ (composed.getRow (2)[0].toWord(), effect);
}

TEST_F (HandoffSessionTest, ReplayedSettingsReadOnlyFromAPlistDocument)
{
    SxPropertySet settings;
    EXPECT_FALSE (session.readReplaySettings (settings)); // no action file

    session.getPaths().action.replaceWithText ("not a document");
    EXPECT_FALSE (session.readReplaySettings (settings));

    SxPropertySet recorded;
    setPropertyString (recorded, "EffectName", "Invert");
    session.getPaths().action.replaceWithText (makeActionText (recorded));
    ASSERT_TRUE (session.readReplaySettings (settings));
    EXPECT_EQ (settings.getValue ("EffectName"), "Invert");
}

TEST_F (HandoffSessionTest, TheResultGoesBackInTheRequestsLayout)
{
    const GoldenCase c { 11, 4, true };
    leaveRequest (c);
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_EQ (session.readRequest(), HandoffStatus::ok);

    SxImageRgbaBytes render (session.getRequest().original.get());
    for (int64_t i = 0; i < render.getPixelCount(); ++i)
    {
        render.data[i].r = (uint8_t) (255 - render.data[i].r);
        render.data[i].g = (uint8_t) (255 - render.data[i].g);
        render.data[i].b = (uint8_t) (255 - render.data[i].b);
    }
    SxPropertySet settings;
    setPropertyString (settings, "EffectName", "Invert");
    // Handed back outside an application: named "Lumetra", as the goldens are.
    ASSERT_EQ (session.handBack (makeActionText (settings), render), HandoffStatus::ok);

    juce::MemoryBlock written, expected;
    session.getPaths().image.loadFileAsData (written);
    handoffGolden (c, ".result").loadFileAsData (expected);
    EXPECT_TRUE (written == expected);
    EXPECT_EQ (session.getPaths().data.getSize(), 4);
}
// A layer above the photo with a type of its own.
class TypedLayer : public Layer
{
public:
    Layer* createNewInstance() const override { return new TypedLayer(); }
    juce::String getClassName() const override { return "HandoffSessionTestLayer"; }
    juce::String getTypeName() const override { return "Torn Edge"; }
};

TEST_F (HandoffSessionTest, TheStackIsRecordedNamedAfterItsFirstLayerAboveThePhoto)
{
    LayerManager stack;
    stack.appendLayer (std::make_unique<StaticImageLayer>());
    SxPropertySet photoOnly;
    const auto photoText = HandoffSession::recordStack (stack, photoOnly);
    EXPECT_FALSE (photoOnly.getAllProperties().containsKey ("EffectName"));
    EXPECT_EQ (lumetra::handoff::checkActionText (photoText.toStdString()), "");

    stack.appendLayer (std::make_unique<TypedLayer>());
    stack.appendLayer (std::make_unique<TypedLayer>());
    SxPropertySet settings;
    const auto text = HandoffSession::recordStack (stack, settings);
    EXPECT_EQ (settings.getValue ("EffectName"), "Torn Edge");
    EXPECT_EQ (text, makeActionText (settings));
    EXPECT_EQ (lumetra::handoff::checkActionText (text.toStdString()), "");
}

TEST_F (HandoffSessionTest, AReplayRebuildsTheStackAndNeedsThePhotoLayerAtItsBottom)
{
    LayerManager stack;
    int rebuilds = 0;
    juce::var effectName;
    const auto rebuild = [&] (const SxPropertySet& settings)
    {
        ++rebuilds;
        effectName = settings.getValue ("EffectName");
    };

    // No recorded action: nothing is rebuilt.
    EXPECT_FALSE (session.replayInto (stack, rebuild));
    EXPECT_EQ (rebuilds, 0);

    SxPropertySet recorded;
    setPropertyString (recorded, "EffectName", "Torn Edge");
    ASSERT_TRUE (session.getPaths().action.replaceWithText (makeActionText (recorded)));

    // A rebuild that leaves no photo layer at the bottom fails the replay.
    EXPECT_FALSE (session.replayInto (stack, rebuild));
    EXPECT_EQ (rebuilds, 1);
    EXPECT_EQ (effectName, "Torn Edge");
    stack.appendLayer (std::make_unique<TypedLayer>());
    EXPECT_FALSE (session.replayInto (stack, rebuild));

    LayerManager sound;
    sound.appendLayer (std::make_unique<StaticImageLayer>());
    EXPECT_TRUE (session.replayInto (sound, rebuild));
    EXPECT_EQ (rebuilds, 3);
}

TEST_F (HandoffSessionTest, TheStartUpCheckIsOnlyForTheHostsThatHandOverAPicture)
{
    // A standalone run has no request to check: the process goes on.
    session.checkRequestOrEnd (hostStandalone);
    EXPECT_EQ (session.getName(), "");

    leaveRequest ({ 3, 3, true });
    ASSERT_FALSE (HasFatalFailure());
    session.checkRequestOrEnd (hostPhotoshop);
    EXPECT_EQ (session.getName(), "Lumetra");

    // The host's picture is handed to the document: the session keeps no
    // copy of its own (the hand-back needs the host's pixel block only).
    HandoffSession reader (session.getPaths());
    ASSERT_EQ (reader.readRequest(), HandoffStatus::ok);
    const auto expected = reader.getRequest().original->clone();
    leaveRequest ({ 3, 3, true });
    ASSERT_FALSE (HasFatalFailure());
    const auto picture = session.readPictureOrEnd();
    ASSERT_NE (picture, nullptr);
    EXPECT_EQ (session.getRequest().original, nullptr);
    EXPECT_EQ (picture->getReferenceCount(), 1);
    ASSERT_EQ (picture->width, expected->width);
    EXPECT_EQ (0, std::memcmp (picture->data, expected->data, (size_t) picture->getPixelCount() * sizeof (picture->data[0])));
    EXPECT_FALSE (session.getRequest().inData.empty());
}

// An allocation that fails anywhere in the hand-back (the allocator's
// exception in the rebuild, the render or the write, or a picture left
// without pixels) is refused as out of memory: no result signal, no result
// file, nothing of a temporary file left.
TEST_F (HandoffSessionTest, AFailedAllocationAnywhereInTheHandBackAppliesNothing)
{
    using Outcome = HandoffSession::ApplyOutcome;
    LayerManager stack;
    stack.appendLayer (std::make_unique<StaticImageLayer>());
    stack.appendLayer (std::make_unique<TypedLayer>());
    leaveRequest ({ 3, 3, true });
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_EQ (session.readRequest(), HandoffStatus::ok);
    const auto host = session.getRequest().original->clone();

    const auto noRebuild = [] (const SxPropertySet&) {};
    const auto throwingRebuild = [] (const SxPropertySet&) { throw std::bad_alloc(); };
    const auto throwingRender = []() -> SxRef<SxImageRgbaBytes> { throw std::bad_alloc(); };
    const auto emptyRender = []
    {
        // What a picture allocation that failed leaves, and counts.
        sxNoteFailedPictureAllocation();
        return sxMakeRef<SxImageRgbaBytes>();
    };
    // A render whose pixels the hand-back cannot write: the hand-back's
    // own failure, with an allocation counted as failed on the way.
    SxRef<SxImageRgbaBytes> wrongSize;
    const auto failingRender = [&]
    {
        sxNoteFailedPictureAllocation();
        wrongSize = sxMakeRef<SxImageRgbaBytes> (host->width + 1, host->height);
        return wrongSize;
    };

    struct Case
    {
        const char* name;
        std::function<void (const SxPropertySet&)> rebuild;
        std::function<SxRef<SxImageRgbaBytes>()> render;
    };
    const Case cases[] = {
        { "rebuild", throwingRebuild, [&] { return host; } },
        { "render throws", noRebuild, throwingRender },
        { "render without pixels", noRebuild, emptyRender },
        { "hand-back", noRebuild, failingRender },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (session.apply (stack, c.rebuild, c.render), Outcome::outOfMemory) << c.name;
        EXPECT_FALSE (session.getPaths().data.exists()) << c.name;
        EXPECT_FALSE (session.getPaths().image.exists()) << c.name;
        EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << c.name << ": the flag only";
    }

    // The same session still hands a sound render back.
    EXPECT_EQ (session.apply (stack, noRebuild, [&] { return host; }), Outcome::applied);
    EXPECT_TRUE (session.getPaths().data.exists());
}

TEST_F (HandoffSessionTest, ApplyingRebuildsFromTheRecordedTextThenHandsTheRenderBack)
{
    using Outcome = HandoffSession::ApplyOutcome;
    LayerManager stack;
    stack.appendLayer (std::make_unique<StaticImageLayer>());
    stack.appendLayer (std::make_unique<TypedLayer>());

    juce::StringArray steps;
    const auto rebuild = [&] (const SxPropertySet& settings)
    { steps.add ("rebuild " + settings.getValue ("EffectName")); };
    SxRef<SxImageRgbaBytes> picture;
    const auto render = [&]
    {
        steps.add ("render");
        return picture;
    };

    // No request read: the render cannot be handed back.
    picture = sxMakeRef<SxImageRgbaBytes> (5, 3);
    EXPECT_EQ (session.apply (stack, rebuild, render), Outcome::notHandedBack);
    EXPECT_EQ (steps.joinIntoString (", "), "rebuild Torn Edge, render");

    leaveRequest ({ 3, 3, true });
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_EQ (session.readRequest(), HandoffStatus::ok);
    ASSERT_FALSE (session.isReplay());

    // Nothing rendered: nothing handed back, no signal.
    steps.clear();
    picture = nullptr;
    EXPECT_EQ (session.apply (stack, rebuild, render), Outcome::notRendered);
    EXPECT_EQ (steps.joinIntoString (", "), "rebuild Torn Edge, render");
    EXPECT_FALSE (session.getPaths().data.exists());

    picture = session.getRequest().original->clone();
    EXPECT_EQ (session.apply (stack, rebuild, render), Outcome::applied);
    EXPECT_TRUE (session.getPaths().data.exists());
}

using HandoffSessionDeathTest = HandoffSessionTest;

TEST_F (HandoffSessionDeathTest, AMissingRequestEndsTheProcessWithItsCode)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (session.checkRequestOrEnd (hostPhotoshop), ::testing::ExitedWithCode (handoffExitMissingRequest), "");
    EXPECT_EXIT (session.readPictureOrEnd(), ::testing::ExitedWithCode (handoffExitMissingRequest), "");
}
} // namespace

/*
 * Checks how a LayerManager tracks stale layers and composes their pictures. The tests build a
 * Stack from a string of layer kinds, change something, then compare dirty flags, render counts,
 * picture pointers or pixels with what is expected, often from a table. Where a test needs a quiet
 * start it calls settle, which leaves no layer dirty and the counters at zero, so what is measured
 * afterwards comes from the change alone. Stack positions count the photo as 0, so position n is
 * stubs[n - 1], while flag and count strings cover the stubs only.
 */
#include "tests/layers/LayerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace layertest;

namespace
{
// One character per stub from the bottom up, without the photo: a settled "PTPT" gives "....".
// Comparing text lets a failure show at once which layer differs.
std::string dirtyText (const Stack& s)
{
    std::string text;
    for (bool d : s.dirtyFlags())
        text += d ? 'X' : '.';
    return text;
}

// Turns an expected dirty text into expected render counts, so that one table column checks both:
// "XX.X" becomes 1, 1, 0, 1, meaning a marked layer renders exactly once.
std::vector<int> countsFromText (const std::string& text)
{
    std::vector<int> counts;
    for (char c : text)
        counts.push_back (c == 'X' ? 1 : 0);
    return counts;
}

// Takes a snapshot of the pixels. Holding the layer's own picture instead would compare it with
// itself after a later render into the same object. The pointer is dereferenced, so the layer must
// hold an output.
SxRef<SxImageRgbaBytes> copyOf (const SxImageRgbaBytes* picture)
{
    return sxMakeRef<SxImageRgbaBytes> (*picture);
}
} // namespace

//==============================================================================
// P = paper-like (independent of the layers below), T = tape-like.
TEST (LayerStackInvalidation, ChangeAtEachPositionMarksTheLayerAndDependentsAbove)
{
    struct Case
    {
        const char* kinds;
        int changed; // stack position; 0 = the photo
        const char* dirty;
    };

    // Marking does not stop at a P. With "PTPT" changed at 2, the T there is marked, the P at 3 is
    // skipped because it ignores what lies below, and the T at 4 is still marked, giving ".X.X". A
    // change to the photo at 0 marks no P, so "PPP" stays "...".
    const Case cases[] = {
        { "PTPT", 1, "XX.X" }, { "PTPT", 2, ".X.X" }, { "PTPT", 3, "..XX" }, { "PTPT", 4, "...X" },
        { "TTT", 1, "XXX" },   { "PPP", 1, "X.." },   { "PPP", 0, "..." },   { "TPT", 0, "X.X" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.kinds) + " changed at " + std::to_string (c.changed));
        Stack s (layersOf (c.kinds));
        s.settle();
        // Proves the starting point: a flag left over from building the stack would otherwise pass
        // for an effect of the change.
        ASSERT_EQ (dirtyText (s), std::string (std::strlen (c.kinds), '.'));

        s.manager.getLayer (c.changed)->requestRender();
        EXPECT_EQ (dirtyText (s), c.dirty);
        // One request for the whole change, however many layers it marks: "TTT" changed at 1 marks
        // three and still asks once.
        EXPECT_EQ (s.callback.renderRequests, 1);
        EXPECT_TRUE (s.callback.lastRegionWasWhole);

        // Exactly the dirty layers render again; clean ones hand back their cache.
        s.manager.renderComposite (s.callback.previewRequest());
        EXPECT_EQ (s.renderCounts(), countsFromText (c.dirty));
        EXPECT_EQ (dirtyText (s), std::string (std::strlen (c.kinds), '.'));

        // Counts add up across composites, so they are cleared before the second one, which must
        // then find every cache usable and render nothing.
        s.resetCounts();
        s.manager.renderComposite (s.callback.previewRequest());
        EXPECT_EQ (s.renderCounts(), std::vector<int> (std::strlen (c.kinds), 0));
    }
}

TEST (LayerStackInvalidation, DeletingTheMiddleLayerMarksDependentsFromItsPosition)
{
    struct Case
    {
        const char* kinds;
        const char* dirtyAfter; // the two layers left
    };

    // Position 2 is the one deleted each time. In "TPT" the lower T stays clean, since nothing
    // beneath it moved, while the upper T has lost its input and is marked. In "PPP" no remaining
    // layer depends on the gap.
    const Case cases[] = { { "PTT", ".X" }, { "TPT", ".X" }, { "PPP", ".." }, { "TTT", ".X" }, { "PPT", ".X" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.kinds);
        Stack s (layersOf (c.kinds));
        s.settle();

        // The live count is shared by all stubs, so only the difference across the call means
        // anything.
        const int before = StubLayer::liveCount();
        s.manager.deleteLayer (s.stubs[1]);
        // The stubs list holds plain pointers that the manager knows nothing about. The deleted
        // one has to go before the list is walked again.
        s.stubs.erase (s.stubs.begin() + 1);

        EXPECT_EQ (StubLayer::liveCount(), before - 1);
        EXPECT_EQ (s.manager.getNumLayers(), 3);
        EXPECT_EQ (dirtyText (s), c.dirtyAfter);
    }
}

TEST (LayerStackInvalidation, LayersOutsideTheStackAndInvalidateAbove)
{
    Stack s (layersOf ("PTP"));
    s.settle();

    // Deleting a layer the stack does not hold deletes nothing and marks
    // every dependent layer.
    StubLayer outsider (LayerClassNames::paper, false);
    s.manager.deleteLayer (&outsider);
    EXPECT_EQ (dirtyText (s), ".X.");
    EXPECT_EQ (s.manager.getNumLayers(), 4);

    s.settle();
    // Unlike deleteLayer above, invalidateFrom with a layer from outside leaves the flags of the
    // stack alone, even that of the T.
    s.manager.invalidateFrom (&outsider, false);
    EXPECT_EQ (dirtyText (s), "...");
    EXPECT_TRUE (outsider.needsRender());

    // invalidateAbove leaves the layer itself alone.
    EXPECT_TRUE (s.manager.invalidateAbove (s.stubs[0], false));
    EXPECT_EQ (dirtyText (s), ".X.");
    s.settle();
    EXPECT_FALSE (s.manager.invalidateAbove (s.stubs[1], false));
    EXPECT_FALSE (s.manager.invalidateAbove (&outsider, false));
    // The return value tells whether some layer above is dirty, not whether this call marked one.
    // The layer above stubs[1] is a P, which gave false a moment ago; marked beforehand, it gives
    // true.
    s.stubs[2]->invalidate();
    EXPECT_TRUE (s.manager.invalidateAbove (s.stubs[1], true));
    EXPECT_EQ (s.callback.renderRequests, 1);
}

TEST (LayerStackInvalidation, RegionRequestMarksWithoutAWholeRender)
{
    Stack s (layersOf ("PT"));
    s.settle();

    const SxFloatRect region (2, 2, 5, 5);
    // The T above is marked as well, because its input changes inside the region. The region goes
    // on to the callback, so the request does not count as a whole render.
    s.stubs[0]->requestRender (&region);
    EXPECT_EQ (dirtyText (s), "XX");
    EXPECT_EQ (s.callback.renderRequests, 1);
    EXPECT_FALSE (s.callback.lastRegionWasWhole);
}

//==============================================================================
TEST (LayerStackComposite, PhotoAloneIsBorrowedOrCopied)
{
    Stack s ({});
    auto* photo = s.photo->getPhoto();

    // Without ownership the photo object itself comes back and no pixels are copied, so the caller
    // must not write to it.
    auto borrowed = s.manager.renderComposite (s.callback.previewRequest());
    EXPECT_EQ (borrowed.get(), photo);

    // With ownership the photo layer still has to keep its photo, so the result is a copy. A
    // reference count of 1 shows that the caller is its only holder.
    auto owned = s.manager.renderComposite (s.callback.previewRequest().withOwnership (true));
    ASSERT_NE (owned, nullptr);
    EXPECT_NE (owned.get(), photo);
    EXPECT_TRUE (samePicture (*owned, *photo));
    EXPECT_EQ (owned->getReferenceCount(), 1);
}

TEST (LayerStackComposite, EmptyStackOrNoPhotoGivesNothing)
{
    LayerManager empty;
    EXPECT_EQ (empty.renderComposite (CompositeRequest().withOwnership (true)), nullptr);

    Stack s (layersOf ("PT"));
    // The layers are visible and have never rendered, yet none of them runs: without a photo the
    // composite ends before it reaches them.
    s.photo->setPhoto ({});
    EXPECT_EQ (s.manager.renderComposite (s.callback.previewRequest()), nullptr);
    EXPECT_EQ (s.renderCounts(), (std::vector<int> { 0, 0 }));
}

TEST (LayerStackComposite, HiddenTopLayers)
{
    struct Case
    {
        const char* hidden; // per layer, 'H' = hidden
        int expectedResult; // stack position whose picture is the result
    };

    // The result is the picture of the topmost visible layer. In ".HH" that is position 1, in
    // ".H." it is the top layer at 3, and with all three hidden it is the photo at 0.
    const Case cases[] = { { "..H", 2 }, { ".HH", 1 }, { "HHH", 0 }, { ".H.", 3 }, { "H..", 3 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.hidden);
        Stack s (layersOf ("PPP"));
        s.settle();

        std::vector<SxRef<SxImageRgbaBytes>> before;
        for (auto* l : s.stubs)
            before.push_back (copyOf (l->getOutputImage()));

        for (int i = 0; i < 3; ++i)
            if (c.hidden[i] == 'H')
                s.stubs[(size_t) i]->setVisible (false);

        // Invalidate everything: hidden layers still do not render.
        s.manager.invalidateAll();
        auto result = s.manager.renderComposite (s.callback.previewRequest());

        auto* expected = c.expectedResult == 0 ? s.photo->getPhoto()
                                               : s.stubs[(size_t) c.expectedResult - 1]->getOutputImage();
        EXPECT_EQ (result.get(), expected);

        // A hidden layer keeps both its dirty flag and its old picture. Clearing the flag without
        // rendering would let the stale picture pass as current once the layer is shown again.
        for (int i = 0; i < 3; ++i)
        {
            if (c.hidden[i] != 'H')
                continue;
            EXPECT_EQ (s.stubs[(size_t) i]->renders, 0);
            EXPECT_TRUE (s.stubs[(size_t) i]->needsRender());
            ASSERT_NE (s.stubs[(size_t) i]->getOutputImage(), nullptr);
            EXPECT_TRUE (samePicture (*s.stubs[(size_t) i]->getOutputImage(), *before[(size_t) i]));
        }
    }
}

TEST (LayerStackComposite, TakeOwnership)
{
    struct Case
    {
        const char* hidden;
        int owner; // stack position whose output is handed over
    };

    // Ownership is taken from the layer whose picture is the result, so with the top layer hidden
    // it is the lower one that loses its output.
    const Case cases[] = { { "..", 2 }, { ".H", 1 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.hidden);
        Stack s (layersOf ("PP"));
        for (int i = 0; i < 2; ++i)
            s.stubs[(size_t) i]->setVisible (c.hidden[i] != 'H');
        s.settle();

        auto* ownerLayer = s.stubs[(size_t) c.owner - 1];
        auto* picture = ownerLayer->getOutputImage();
        const auto expected = copyOf (picture);

        auto result = s.manager.renderComposite (s.callback.previewRequest().withOwnership (true));
        EXPECT_EQ (result.get(), picture);
        EXPECT_EQ (ownerLayer->getOutputImage(), nullptr);
        // The layer dropped its own reference. A count of 2 would mean that the caller could
        // change a picture the layer still uses.
        EXPECT_EQ (result->getReferenceCount(), 1);
        EXPECT_TRUE (samePicture (*result, *expected));

        // The layer that gave its picture away renders again, whole, even for
        // a region; the others keep their cache.
        const SxFloatRect region (1, 1, 3, 3);
        // The region covers only a corner. Had the layer drawn just that part into a new picture,
        // the rest would be missing and the comparison over the whole picture would fail.
        auto again = s.manager.renderComposite (s.callback.previewRequest().withRegion (region));
        EXPECT_EQ (ownerLayer->renders, 1);
        EXPECT_TRUE (samePicture (*again, *expected));
        for (auto* l : s.stubs)
            if (l != ownerLayer)
                EXPECT_EQ (l->renders, 0);
    }
}

TEST (LayerStackComposite, FullQualityReleasesIntermediateOutputs)
{
    struct Case
    {
        const char* kinds;
        const char* hidden;
        const char* holding; // which layers still hold an output afterwards
    };

    // At full quality a stack with all layers visible ends with only the top output held. A hidden
    // layer holds nothing because it never rendered, as the stack is not settled first. In ".H."
    // the bottom layer keeps its output, because the layer directly below the top one is the
    // hidden one.
    const Case cases[] = {
        { "P", ".", "X" },       { "PP", "..", ".X" },    { "PPP", "...", "..X" },
        { "PPP", ".H.", "X.X" }, { "PPP", "..H", ".X." },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.kinds) + " " + c.hidden);
        // The same stack composed at normal quality gives the expected pixels: letting outputs go
        // early may save memory but must not change the result.
        Stack reference (layersOf (c.kinds));
        Stack s (layersOf (c.kinds));
        for (size_t i = 0; i < s.stubs.size(); ++i)
        {
            s.stubs[i]->setVisible (c.hidden[i] != 'H');
            reference.stubs[i]->setVisible (c.hidden[i] != 'H');
        }

        auto result = s.manager.renderComposite (s.callback.previewRequest().withFullQuality (true));
        auto expected = reference.manager.renderComposite (reference.callback.previewRequest());
        ASSERT_NE (result, nullptr);
        EXPECT_TRUE (samePicture (*result, *expected));

        std::string holding;
        for (auto* l : s.stubs)
            holding += l->getOutputImage() != nullptr ? 'X' : '.';
        EXPECT_EQ (holding, c.holding);
        // The photo is the source of every later composite and cannot be rendered again, so it is
        // exempt from the release.
        EXPECT_NE (s.photo->getPhoto(), nullptr);
    }
}

TEST (LayerStackComposite, TheRequestSetsOneCompositeOnly)
{
    Stack s (layersOf ("P"));
    s.callback.setPreviewScale (0.5f);

    // These values differ from what the callback supplies, 0.5 for the scale for one, so anything
    // carried over into the next composite would show.
    const auto start = CompositeRequest().withScale (2.5f).withFullQuality (true).withRegion (SxFloatRect (1, 2, 6, 7));
    s.manager.renderComposite (start);

    auto used = s.stubs[0]->getRenderParams();
    EXPECT_EQ (used.scale, 2.5f);
    EXPECT_TRUE (used.fullQuality);
    // The layer had no picture yet, so it rendered whole.
    EXPECT_EQ (s.stubs[0]->lastBounds, SxFloatRect (0, 0, 15, 11));

    s.stubs[0]->invalidate();
    s.manager.renderComposite (s.callback.previewRequest().withEditingOverlay (true));
    used = s.stubs[0]->getRenderParams();
    EXPECT_EQ (used.scale, 0.5f);
    EXPECT_FALSE (used.fullQuality);
    EXPECT_TRUE (used.editingOverlay);
    EXPECT_EQ (s.stubs[0]->lastBounds, SxFloatRect (0, 0, 15, 11));

    // Same request as the first, but now the layer has a picture to update, so the region is
    // honoured instead of being widened to the whole picture.
    s.stubs[0]->invalidate();
    s.manager.renderComposite (start);
    EXPECT_EQ (s.stubs[0]->lastBounds, *start.region);
}

// What the stack says a composite would give without rendering is what the
// next composite gives, rendering nothing; whenever a composite would render
// something, it says nothing.
TEST (LayerStackComposite, TheComposedPictureIsWhatTheNextCompositeGives)
{
    struct Case
    {
        const char* label;
        std::function<void (Stack&)> change;
        bool stillComposed; // the last composite's picture is still the one
    };
    const Case cases[] = {
        { "nothing", [] (Stack&) {}, true },
        { "a layer marked", [] (Stack& s) { s.stubs[1]->invalidate(); }, false },
        { "the photo layer marked", [] (Stack& s) { s.photo->setNeedsRender (true); }, false },
        { "the top picture let go", [] (Stack& s) { s.stubs[2]->releaseOutputImage(); }, false },
        { "the middle picture let go", [] (Stack& s) { s.stubs[1]->releaseOutputImage(); }, false },
        { "no photo", [] (Stack& s) { s.photo->setPhoto ({}); }, false },
        { "a composite stopped",
          [] (Stack& s)
          {
              s.stubs[0]->invalidate();
              // The request takes the address of the check, so it needs a named variable that
              // outlives the composite. It answers true at once, which stops the composite before
              // it is complete.
              const SxCancelCheck yes = [] { return true; };
              s.manager.renderComposite (s.callback.previewRequest().withCancel (&yes));
          },
          false },
        { "the top layer hidden", [] (Stack& s) { s.stubs[2]->setVisible (false); }, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Stack s (layersOf ("PTP"));
        // Keeps a reference for the rest of the case. If the picture were freed, a new one could
        // get the same address and the pointer comparisons below would mean nothing.
        const auto last = s.manager.renderComposite (s.callback.previewRequest());
        ASSERT_NE (last, nullptr);
        EXPECT_EQ (s.manager.getComposedPicture(), last.get());
        s.resetCounts();

        c.change (s);
        // Not always null when the old picture no longer counts: with the top layer hidden, the
        // middle layer's cached picture may be the answer. Hence the checks compare with the last
        // picture rather than with null.
        auto* composed = s.manager.getComposedPicture();
        if (c.stillComposed)
            EXPECT_EQ (composed, last.get());
        else
            EXPECT_NE (composed, last.get());

        // The change may itself have run a composite, as the stopped one does, so the counts start
        // again from zero here.
        s.resetCounts();
        const auto next = s.manager.renderComposite (s.callback.previewRequest());
        if (composed != nullptr)
        {
            EXPECT_EQ (next.get(), composed);
            EXPECT_EQ (s.renderCounts(), (std::vector<int> { 0, 0, 0 }));
        }
    }

    LayerManager empty;
    EXPECT_EQ (empty.getComposedPicture(), nullptr);
}

//==============================================================================
// A composite with a region changes no pixel outside it, and a region render
// followed by a whole one gives what one whole render gives: no layer
// composes its semi-transparent pixels over its own earlier result.
TEST (LayerStackComposite, RegionRule)
{
    const SxFloatRect region (3, 2, 9, 6);

    // Stack positions from 1. A change at 1 also reaches both T layers above, while a change at 3
    // touches the top layer only.
    for (int changed : { 1, 2, 3 })
    {
        SCOPED_TRACE (changed);
        Stack s (layersOf ("PTT"));
        s.settle();

        std::vector<SxRef<SxImageRgbaBytes>> before;
        for (auto* l : s.stubs)
            before.push_back (copyOf (l->getOutputImage()));

        s.stubs[(size_t) changed - 1]->colour = SxPixel::makeWord (100, 0, 250, 0);
        // The region is given twice: here it marks the layers, and in the composite request it
        // limits what they draw.
        s.stubs[(size_t) changed - 1]->requestRender (&region);
        auto result = s.manager.renderComposite (s.callback.previewRequest().withRegion (region));

        // Outside the region every layer's picture is as it was.
        for (size_t i = 0; i < s.stubs.size(); ++i)
        {
            auto* now = s.stubs[i]->getOutputImage();
            for (int y = 0; y < now->height; ++y)
                for (int x = 0; x < now->width; ++x)
                    if (! region.contains (SxFloatPoint ((float) x, (float) y)))
                        ASSERT_EQ (now->getPixel (x, y), before[i]->getPixel (x, y)) << i << " " << x << "," << y;
        }

        // Inside, the picture is what a fresh stack with the change composes.
        Stack fresh (layersOf ("PTT"));
        fresh.stubs[(size_t) changed - 1]->colour = SxPixel::makeWord (100, 0, 250, 0);
        auto whole = fresh.manager.renderComposite (fresh.callback.previewRequest());
        // Right and bottom belong to the region, so both loops run up to and including them:
        // columns 3 to 9 and rows 2 to 6.
        for (int y = (int) region.top; y <= (int) region.bottom; ++y)
            for (int x = (int) region.left; x <= (int) region.right; ++x)
                ASSERT_EQ (result->getPixel (x, y), whole->getPixel (x, y)) << x << "," << y;

        // Rendering the region again, then the whole picture, changes nothing.
        s.manager.invalidateAll();
        s.manager.renderComposite (s.callback.previewRequest().withRegion (region));
        // Marks all layers once more, so that the whole composite really renders them instead of
        // handing back what the region composite left.
        s.manager.invalidateAll();
        auto after = s.manager.renderComposite (s.callback.previewRequest());
        EXPECT_TRUE (samePicture (*after, *whole));
    }
}

TEST (LayerStackComposite, NewLayerRendersWholeEvenForARegion)
{
    const SxFloatRect region (0, 0, 4, 4);
    Stack s (layersOf ("PT"));
    s.settle();
    // The two lower layers are settled and whole; only the new one has no picture yet. Drawing
    // just the region would leave the rest of it unfilled, which the comparison with a fresh "PTP"
    // would reveal.
    s.manager.appendLayer (makePaper());
    auto* added = static_cast<StubLayer*> (s.manager.getLayer (3));

    auto result = s.manager.renderComposite (s.callback.previewRequest().withRegion (region));
    EXPECT_EQ (added->renders, 1);
    EXPECT_EQ (added->lastBounds, SxFloatRect (0, 0, 15, 11));

    Stack fresh (layersOf ("PTP"));
    auto whole = fresh.manager.renderComposite (fresh.callback.previewRequest());
    EXPECT_TRUE (samePicture (*result, *whole));
}

TEST (LayerStackComposite, CoverageMaskClearedInsideTheBounds)
{
    Stack s (layersOf ("P"));
    s.manager.renderComposite (s.callback.previewRequest());
    auto* mask = s.photo->getCoverageMask();
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (s.stubs[0]->getRenderParams().coverageMask, mask);
    EXPECT_EQ (s.stubs[0]->getRenderParams().baseImage, s.photo->getPhoto());

    // Any value other than 0 would do: it tells pixels that were cleared from pixels left alone.
    // The mask has one byte per pixel.
    std::memset (mask->data, 7, (size_t) mask->width * (size_t) mask->height);
    const SxFloatRect region (2, 3, 4, 5);
    // No layer is marked here, so the mask is cleared on every composite and not just when a layer
    // renders. Pixel (2, 3) becomes 0, while (5, 3) lies right of the region and keeps its 7.
    s.manager.renderComposite (s.callback.previewRequest().withRegion (region));
    ASSERT_EQ (s.photo->getCoverageMask(), mask);
    for (int y = 0; y < mask->height; ++y)
        for (int x = 0; x < mask->width; ++x)
            ASSERT_EQ (mask->data[y * mask->width + x], region.contains ({ (float) x, (float) y }) ? 0 : 7);

    // Empty bounds: the whole mask, and the photo object itself comes back.
    LayerRenderParams params;
    // The params work in both directions: they go in with empty bounds and come back with the mask
    // and the full bounds filled in for the layers above.
    auto* result = s.photo->renderIfNeeded (params);
    EXPECT_EQ (result, s.photo->getPhoto());
    EXPECT_EQ (params.coverageMask, mask);
    EXPECT_EQ (params.bounds, SxFloatRect (0, 0, 15, 11));
    for (int i = 0; i < mask->width * mask->height; ++i)
        ASSERT_EQ (mask->data[i], 0);
}

// Stopping a preview render part-way: for every layer type, a composite
// whose cancel check says yes after N checks returns nothing, puts back the
// picture the window shows, and leaves no half-made cache behind, so the
// next composite gives the bytes of a document that never saw the stopped
// one; and it stops within a few checks of the yes.

#include "tests/layers/LayerTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/layers/ShapeTestSupport.h"
#include "tests/layers/TapeTestSupport.h"
#include "tests/layers/TextTestSupport.h"

#include "layers/stack/LayerRenderParams.h"
#include "rendering/SxRowBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>

using namespace shapetest;

namespace
{
// Says no to the first yesFrom - 1 questions and yes from then on, counting
// every question (the bands ask it from several threads at once).
struct CountingCheck
{
    explicit CountingCheck (int firstYes) : yesFrom (firstYes) {}

    SxCancelCheck check()
    {
        return [this] { return ++asked >= yesFrom; };
    }

    // Questions asked after the first yes.
    int askedAfterYes() const { return asked.load() >= yesFrom ? asked.load() - yesFrom : 0; }

    const int yesFrom;
    std::atomic<int> asked { 0 };
};

// Every length of the documents below, halved under the sanitizers: each
// stop point of each case renders a fresh document up to four times, each
// render many times slower there. The checks are the same for either size.
constexpr float lengthScale = lumetra::test::underSanitizers ? 0.5f : 1.0f;

SxFloatPoint scaled (float x, float y)
{
    return { x * lengthScale, y * lengthScale };
}

// A photo card and a tape strip over it, as the tape tests lay them out.
TapeEffect& addTapeOverCard (ShapeDocument& doc)
{
    doc.append (std::make_unique<tapetest::PhotoCard> (doc.main.getPhoto(), (int) (120 * lengthScale)));
    auto tape = doc.makeLayer<TapeEffect>();
    tapetest::setFixedSettings (*tape, 1);
    tapetest::placeStrip (*tape, scaled (100, 70), scaled (150, 40), 0.4);
    return doc.append (std::move (tape));
}

Ripify& addSheet (ShapeDocument& doc, bool creases)
{
    auto& paper = doc.addPaper (0, 0, scaled (100, 70), scaled (150, 110));
    auto picture = makeGradient (60, 44);
    paper.setBackgroundImage (picture.get(), {});
    paper.wrinkle = 0.3f;
    paper.curl = 0.3f;
    paper.edgeMode = 0;
    paper.addTornPath (ellipsePath (scaled (100, 70), 65 * lengthScale, 48 * lengthScale, 64, 0.1f), scaled (200, 140));
    if (creases)
    {
        for (auto segment :
             { SxSegment (scaled (40, 120), scaled (150, 10)), SxSegment (scaled (30, 30), scaled (170, 110)) })
        {
            paper.manualSegments.push_back (segment);
            SxCreaseData crease;
            crease.mCreaseType = 1;
            crease.mDepth = 0.5f;
            paper.manualSegmentData.push_back (crease);
        }
    }
    return paper;
}

// A layer type: how to add it, and an edit made after a first render.
struct LayerCase
{
    const char* name;
    std::function<Layer& (ShapeDocument&)> add;
    std::function<void (Layer&)> edit;
};

const std::vector<LayerCase>& layerCases()
{
    static const std::vector<LayerCase> cases {
        { "paper", [] (ShapeDocument& d) -> Layer& { return addSheet (d, false); },
          [] (Layer& l) { static_cast<Ripify&> (l).seed = 0.61f; } },
        { "paper with creases", [] (ShapeDocument& d) -> Layer& { return addSheet (d, true); },
          [] (Layer& l) { static_cast<Ripify&> (l).manualSegments[0].mPt2 = scaled (160, 20); } },
        { "text",
          [] (ShapeDocument& d) -> Layer& { return texttest::addText (d, 0, "Tear", scaled (100, 70), scaled (150, 60)); },
          [] (Layer& l) { static_cast<RipTextLayer&> (l).getTextItem().textColor = SxPixel (255, 200, 30, 20); } },
        { "shape", [] (ShapeDocument& d) -> Layer& { return d.addShape ("Round", scaled (100, 70), scaled (120, 90)); },
          [] (Layer& l) { static_cast<Ripify&> (l).ripWidth = 0.8f; } },
        { "object", [] (ShapeDocument& d) -> Layer& { return d.addObject ("Disc", scaled (100, 70), scaled (60, 60)); },
          [] (Layer& l) { static_cast<RipObjectLayer&> (l).depthStrength = 0.3f; } },
        { "tape", [] (ShapeDocument& d) -> Layer& { return addTapeOverCard (d); },
          [] (Layer& l) { static_cast<TapeEffect&> (l).wrinkle = 0.1f; } },
        // Several layers: the stop may fall between them or in any of them;
        // the edit is of a layer in the middle.
        { "stack",
          [] (ShapeDocument& d) -> Layer& {
              addSheet (d, true);
              auto& object = d.addObject ("Disc", scaled (80, 60), scaled (50, 50));
              texttest::addText (d, 0, "Ab", scaled (110, 80), scaled (90, 40));
              addTapeOverCard (d);
              d.addPaper (1, 1, scaled (60, 40), scaled (70, 50));
              return object;
          },
          [] (Layer& l) { static_cast<RipObjectLayer&> (l).depthStrength = 0.3f; } },
    };
    return cases;
}

struct CaseDocument
{
    explicit CaseDocument (const LayerCase& c, bool edited)
        : doc ((int) (200 * lengthScale), (int) (140 * lengthScale), true), layer (&c.add (doc))
    {
        doc.main.setPreviewScale (0.25f);
        if (edited)
            edit (c);
    }

    void edit (const LayerCase& c)
    {
        c.edit (*layer);
        doc.manager.invalidateFrom (layer, false);
    }

    SxRef<SxImageRgbaBytes> renderWith (const SxCancelCheck& check, const SxFloatRect* region = nullptr)
    {
        auto result = doc.manager.renderComposite (doc.main.previewRequest().withRegion (region).withCancel (&check));
        return result == nullptr ? SxRef<SxImageRgbaBytes>() : sxMakeRef<SxImageRgbaBytes> (*result);
    }

    SxImageRgbaBytes* shownPicture() const
    {
        auto* top = doc.manager.getLayer (doc.manager.getNumLayers() - 1);
        return top != nullptr ? top->getOutputImage() : nullptr;
    }

    ShapeDocument doc;
    Layer* layer;
};

// The questions an uninterrupted preview composite of the case asks, and its
// picture (which must not change for being asked).
struct FullRun
{
    int checks = 0;
    SxRef<SxImageRgbaBytes> picture;
};

FullRun countChecks (const LayerCase& c, bool edited)
{
    CaseDocument d (c, false);
    if (edited)
    {
        d.doc.render();
        d.edit (c);
    }
    CountingCheck never (INT_MAX);
    FullRun run;
    run.picture = d.renderWith (never.check());
    run.checks = never.asked.load();
    return run;
}

// 1, 2, 3 and points spread through the composite, the last question
// included: every eighth of it, or every quarter under the sanitizers.
std::vector<int> stopPoints (int checks)
{
    std::vector<int> points { 1, 2, 3 };
    const int parts = lumetra::test::underSanitizers ? 4 : 8;
    for (int k = 1; k < parts; ++k)
        points.push_back (std::max (4, checks * k / parts));
    points.push_back (checks);
    return points;
}

struct Packs
{
    Packs() { texttest::pinFonts(); }
    SmallPack pack;
};
} // namespace

TEST (RenderCancel, EveryLayerTypeRendersAsNewAfterAStoppedRender)
{
    Packs packs;
    ASSERT_TRUE (packs.pack.ok);

    // One band on the calling thread, or four stopping at once.
    for (int processors : { 1, 4 })
    for (const auto& c : layerCases())
    {
        ProcessorCount bands (processors);

        // Cold: the first composite of a document is stopped. Warm: a
        // rendered document is edited, and the composite of the edit (of
        // the middle of the picture, as a tool's render) is stopped.
        for (bool warm : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (warm ? ", after an edit" : ", first render") + ", "
                          + juce::String (processors) + " processors");

            const auto expected = CaseDocument (c, warm).doc.render();
            ASSERT_NE (expected, nullptr);

            const auto full = countChecks (c, warm);
            ASSERT_NE (full.picture, nullptr);
            EXPECT_TRUE (samePixels (*expected, *full.picture)) << "a check that never says yes changed the picture";
            EXPECT_GT (full.checks, 12) << "the render asks too seldom to be stopped promptly";

            const SxFloatRect middle (40.0f * lengthScale, 30.0f * lengthScale, 160.0f * lengthScale,
                                      110.0f * lengthScale);
            for (int n : stopPoints (full.checks))
            {
                SCOPED_TRACE ("yes from question " + juce::String (n) + " of " + juce::String (full.checks));
                CaseDocument d (c, false);
                SxRef<SxImageRgbaBytes> shownBefore;
                if (warm)
                {
                    d.doc.render();
                    shownBefore = sxMakeRef<SxImageRgbaBytes> (*d.shownPicture());
                    d.edit (c);
                }

                CountingCheck stop (n);
                EXPECT_EQ (d.renderWith (stop.check(), warm ? &middle : nullptr), nullptr);

                // The window never shows a half-made picture.
                if (warm)
                {
                    ASSERT_NE (d.shownPicture(), nullptr);
                    EXPECT_TRUE (samePixels (*shownBefore, *d.shownPicture()));
                }

                // The next composite, even of a small region, gives the
                // picture of a document that never saw the stopped one.
                const SxFloatRect small (90.0f * lengthScale, 60.0f * lengthScale, 110.0f * lengthScale, 80.0f * lengthScale);
                const auto again = d.doc.render (false, warm ? &small : nullptr);
                ASSERT_NE (again, nullptr);
                EXPECT_TRUE (samePixels (*expected, *again));

                // And so does the one after it.
                d.doc.manager.invalidateAll();
                const auto third = d.doc.render();
                ASSERT_NE (third, nullptr);
                EXPECT_TRUE (samePixels (*expected, *third));
            }
        }
    }
}

TEST (RenderCancel, StopsWithinAFewQuestionsOfTheYes)
{
    Packs packs;
    ASSERT_TRUE (packs.pack.ok);

    // Once the check says yes, every band asks once more at most before it
    // stops (no step of rows starts after a yes), and the stages and the
    // stack ask a few times on the way out; nothing renders on.
    for (int processors : { 1, 4 })
    for (const auto& c : layerCases())
    {
        ProcessorCount bands (processors);
        SCOPED_TRACE (juce::String (c.name) + ", " + juce::String (processors) + " processors");
        const auto full = countChecks (c, false);

        for (int n : stopPoints (full.checks))
        {
            SCOPED_TRACE ("yes from question " + juce::String (n) + " of " + juce::String (full.checks));
            CaseDocument d (c, false);
            CountingCheck stop (n);
            EXPECT_EQ (d.renderWith (stop.check()), nullptr);
            EXPECT_LE (stop.askedAfterYes(), 12);
        }
    }
}

TEST (RenderCancel, AnEmptyCheckRendersToTheEnd)
{
    // The full-quality render passes no check; an empty one is the same.
    Packs packs;
    CaseDocument d (layerCases()[1], false);
    const auto expected = CaseDocument (layerCases()[1], false).doc.render (true);
    const SxCancelCheck empty;
    const auto result = d.doc.manager.renderComposite (d.doc.main.previewRequest().withFullQuality (true).withCancel (&empty));
    ASSERT_NE (result, nullptr);
    ASSERT_NE (expected, nullptr);
    EXPECT_TRUE (samePixels (*expected, *result));
}

TEST (RenderCancel, TheStackStopsBetweenLayersAndRendersAgainOnlyWhatWasNotFinished)
{
    // A composite of the photo and three layers asks at its start, then
    // before and after each layer (the photo's first).
    struct Case
    {
        int yesFrom;
        std::vector<int> rendersBeforeTheStop;
        std::vector<bool> dirtyAfterTheStop;
    };
    const Case cases[] = {
        { 1, { 0, 0, 0 }, { true, true, true } },
        { 4, { 0, 0, 0 }, { true, true, true } },   // before the first layer
        { 5, { 1, 0, 0 }, { true, true, true } },   // after it: it is put back
        { 6, { 1, 0, 0 }, { false, true, true } },  // before the second
        { 9, { 1, 1, 1 }, { false, false, true } }, // after the last
    };

    const auto whole = [] {
        layertest::Stack fresh (layertest::layersOf ("PTP"));
        auto picture = fresh.manager.renderComposite (fresh.callback.previewRequest());
        return sxMakeRef<SxImageRgbaBytes> (*picture);
    }();

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("yes from question " + juce::String (c.yesFrom));
        layertest::Stack s (layertest::layersOf ("PTP"));
        CountingCheck stop (c.yesFrom);
        const auto check = stop.check();
        EXPECT_EQ (s.manager.renderComposite (s.callback.previewRequest().withCancel (&check)), nullptr);
        EXPECT_EQ (s.renderCounts(), c.rendersBeforeTheStop);
        EXPECT_EQ (s.dirtyFlags(), c.dirtyAfterTheStop);

        // Only the layers left unfinished render again.
        s.resetCounts();
        auto again = s.manager.renderComposite (s.callback.previewRequest());
        ASSERT_NE (again, nullptr);
        EXPECT_TRUE (layertest::samePicture (*whole, *again));
        std::vector<int> expected;
        for (bool dirty : c.dirtyAfterTheStop)
            expected.push_back (dirty ? 1 : 0);
        EXPECT_EQ (s.renderCounts(), expected);
    }
}

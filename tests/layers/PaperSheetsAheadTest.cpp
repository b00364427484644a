// The full-size render makes the sheets of the paper layers at the top of
// the stack before the composite and composes them cut to the box of their
// pixels that show: the saved picture and the coverage the layers leave are
// those of a composite that makes every sheet in its turn, and a sheet made
// ahead that no composite took is never composed later.

#include "tests/layers/PaperTestSupport.h"

#include "layers/document/FullResolutionRender.h"
#include "layers/stack/StaticImageLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace papertest;

namespace
{
constexpr int docWidth = 96, docHeight = 64;

// A paper document whose base picture (shown by the photo layer during a
// full-size render) is transparent and of the preview's size.
struct SheetsDocument : PaperDocument
{
    SheetsDocument() : PaperDocument (docWidth, docHeight)
    {
        main.setBaseImage (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (docWidth, docHeight)));
    }
};

std::vector<uint8_t> coverageOf (Document& document)
{
    auto* mask = document.getPhotoLayer()->getCoverageMask();
    if (mask == nullptr)
        return {};
    return std::vector<uint8_t> (mask->data, mask->data + (size_t) mask->width * (size_t) mask->height);
}

// The stacks of the cases, bottom first, over the photo layer.
using Stack = std::function<void (SheetsDocument&)>;

void backing (SheetsDocument& d) { d.addPaper (3, 1, { 48.0f, 32.0f }, { 170.0f, 170.0f }).getShading().shadowsEnabled = false; }

void tornPhoto (SheetsDocument& d)
{
    auto& sheet = d.addPaper (0, 3, { 48.0f, 32.0f }, { 90.0f, 60.0f });
    sheet.addTornPath (ellipsePath ({ 48.0f, 32.0f }, 30.0f, 20.0f, 40, 0.1f), { (float) docWidth, (float) docHeight });
}
} // namespace

TEST (PaperSheetsAhead, FullRenderComposesWhatTheCompositeMakesInTurn)
{
    struct Case
    {
        const char* name;
        Stack stack;
    };
    const Case cases[] = {
        { "one torn sheet", tornPhoto },
        { "a torn sheet over a backing larger than the document", [] (SheetsDocument& d) { backing (d); tornPhoto (d); } },
        { "a cut sheet half off the document on top",
          [] (SheetsDocument& d) {
              backing (d);
              tornPhoto (d);
              d.addPaper (2, 1, { 90.0f, 8.0f }, { 40.0f, 20.0f });
          } },
        { "a top sheet wholly off the document",
          [] (SheetsDocument& d) {
              tornPhoto (d);
              d.addPaper (1, 1, { -400.0f, -300.0f }, { 30.0f, 30.0f });
          } },
        { "a top sheet torn away on the whole document",
          [] (SheetsDocument& d) {
              backing (d);
              auto& sheet = d.addPaper (0, 1, { 48.0f, 32.0f }, { 60.0f, 40.0f });
              sheet.addTornPath (ellipsePath ({ 48.0f, 32.0f }, 200.0f, 200.0f, 40), { (float) docWidth, (float) docHeight });
          } },
        { "a hidden sheet on top",
          [] (SheetsDocument& d) {
              backing (d);
              tornPhoto (d);
              d.addPaper (2, 1, { 20.0f, 50.0f }, { 30.0f, 20.0f }).setVisible (false);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const NoPack noPack;
        SheetsDocument saved, inTurn;
        c.stack (saved);
        c.stack (inTurn);

        const auto picture = saved.main.renderFullResolution();
        const auto expected = inTurn.manager.renderComposite (CompositeRequest()
                                                                   .withScale ((float) docWidth / 1024.0f)
                                                                   .withFullQuality (true)
                                                                   .withOwnership (true));
        ASSERT_NE (picture, nullptr);
        ASSERT_NE (expected, nullptr);
        EXPECT_TRUE (samePixels (*picture, *expected));
        EXPECT_EQ (coverageOf (saved.main), coverageOf (inTurn.main));
    }
}

TEST (PaperSheetsAhead, ASheetMadeAheadHoldsTheDocumentsPartAndIsNeverComposedStale)
{
    const NoPack noPack;
    SheetsDocument document, fresh;
    backing (document);
    backing (fresh);
    auto& sheet = document.addPaper (0, 1, { 40.0f, 32.0f }, { 150.0f, 50.0f });
    auto& same = fresh.addPaper (0, 1, { 40.0f, 32.0f }, { 150.0f, 50.0f });

    LayerRenderParams params;
    params.scale = (float) docWidth / 1024.0f;
    params.fullQuality = true;
    params.imageSoFar = document.main.getBaseImage().get();
    sheet.renderSheetAhead (params);
    ASSERT_NE (sheet.getEffectImage(), nullptr);
    EXPECT_LE (sheet.getEffectImage()->width, docWidth);
    EXPECT_LE (sheet.getEffectImage()->height, docHeight);

    // Changed after it was made, and a preview composes next: the sheet is
    // made again, as in a document whose sheet was never made ahead.
    for (auto* paper : { &sheet, &same })
    {
        paper->backgroundColor = SxPixel (255, 20, 160, 90);
        paper->setNeedsRender (true);
    }
    const auto preview = document.render();
    const auto expected = fresh.render();
    ASSERT_NE (preview, nullptr);
    ASSERT_NE (expected, nullptr);
    EXPECT_TRUE (samePixels (*preview, *expected));

    // One made ahead that no composite takes goes.
    sheet.renderSheetAhead (params);
    sheet.dropSheetMadeAhead();
    EXPECT_EQ (sheet.getEffectImage(), nullptr);
}

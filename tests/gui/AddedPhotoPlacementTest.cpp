// Where a photo added to an open document lands, in the real main component
// on the desktop: a wide photo (16:9, as a 1920 x 1080 one) on a document of
// another shape (4:3, as a 4000 x 3000 one), handed over by second starts
// and chosen with File > Get Photo, many times over. Each sheet lies whole
// on the document, turned as it is. (The size and place are drawn at random;
// the draws alone put about one such sheet in four partly past an edge.)

#include "ProductOnTheDesktop.h"

#include "app/GenericApplication.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"
#include "platform/gui/FileDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using canvassession::Product;

struct AddedPhotoPlacement : ::testing::Test
{
    void settle() { desk.settle(); }

    // File > Get Photo, answered with the file. (A sheet takes its place
    // and its picture's proportions as it comes in; its render follows.)
    void getPhoto (const juce::File& file)
    {
        lumetra::platform::ScriptedFileDialogs dialogs { file };
        c.perform (juce::ApplicationCommandTarget::InvocationInfo (commandGetPhoto));
        ASSERT_EQ (dialogs.requests.size(), 1u);
    }

    // Where a sheet's corners are, as a rectangle on the document.
    static SxFloatRect cornersOf (Ripify& sheet)
    {
        auto& item = sheet.getRipItem();
        item.update();
        SxFloatRect box;
        for (int corner = 0; corner < 4; ++corner)
        {
            const auto p = item.getHandlePosition (corner);
            box = corner == 0 ? SxFloatRect (p.x, p.y, p.x, p.y)
                              : SxFloatRect (std::min (box.left, p.x), std::min (box.top, p.y),
                                             std::max (box.right, p.x), std::max (box.bottom, p.y));
        }
        return box;
    }

    documenttest::Folder folder;
    RecordedAlerts alerts;
    canvassession::ProductOnTheDesktop desk;
    Product& c = desk.c;
};
} // namespace

TEST_F (AddedPhotoPlacement, AWidePhotoLiesWholeOnTheDocumentHandedOverOrChosen)
{
    getPhoto (canvassession::writePhoto (folder.file ("document.png"), 400, 300));
    settle();
    auto* preview = c.getPreviewImage();
    ASSERT_NE (preview, nullptr);
    const float w = (float) preview->width, h = (float) preview->height;
    ASSERT_NEAR (w / h, 4.0f / 3.0f, 0.01f) << "the document is not 4:3";
    const auto wide = canvassession::writePhoto (folder.file ("wide.png"), 192, 108);

    auto& stack = *c.getLayerManager();
    for (int i = 0; i < 16; ++i)
    {
        const bool handedOver = i % 3 != 2;
        if (handedOver)
            openSecondStartCommandLine (c, wide.getFullPathName());
        else
            getPhoto (wide);

        auto* sheet = dynamic_cast<Ripify*> (stack.getSelectedLayer());
        ASSERT_NE (sheet, nullptr) << "photo " << i << " added no sheet";
        const auto box = cornersOf (*sheet);
        const auto size = sheet->getRipItem().scale;
        EXPECT_NEAR (size.x / size.y, 16.0f / 9.0f, 0.01f) << "photo " << i << " lost its proportions";
        EXPECT_TRUE (box.left >= -0.5f && box.top >= -0.5f && box.right <= w + 0.5f && box.bottom <= h + 0.5f)
            << "photo " << i << (handedOver ? " (handed over)" : " (Get Photo)") << " lies at " << box.left << ", "
            << box.top << " to " << box.right << ", " << box.bottom << ", past the " << w << " x " << h << " document";
    }
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
}

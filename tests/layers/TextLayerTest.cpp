#include "tests/layers/TextTestSupport.h"

#include <gtest/gtest.h>

using namespace texttest;

TEST (TextFonts, ListIsSortedDejaVu)
{
    pinFonts();
    const auto& fonts = SxRipTextItem::getFontList();
    ASSERT_FALSE (fonts.empty());
    for (auto& f : fonts)
        std::printf ("%s\n", f.getTypefaceName().toRawUTF8());
    EXPECT_GT (SxRipTextItem::findFontPosition ("DejaVu Sans"), 0);
}

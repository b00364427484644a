// The system's font fallback order, as fontconfig keeps it (fonts-dejavu-core
// is installed wherever the tests run).
#include "platform/FontFallback.h"

#include <gtest/gtest.h>

using lumetra::platform::getFallbackFamilies;

TEST (SystemFontFallback, AFamilyFallsBackOnOtherInstalledFamilies)
{
    const auto families = getFallbackFamilies ("DejaVu Sans Mono");
    EXPECT_TRUE (families.contains ("DejaVu Sans")) << families.joinIntoString (", ");
    EXPECT_FALSE (families.contains ("DejaVu Sans Mono"));
    EXPECT_EQ (families.size(), [&] { auto unique = families; unique.removeDuplicates (false); return unique.size(); }());
    // Asked again: the same answer.
    EXPECT_EQ (getFallbackFamilies ("DejaVu Sans Mono"), families);
}

TEST (SystemFontFallback, NamesAreTakenAsTheyAre)
{
    EXPECT_TRUE (getFallbackFamilies ({}).isEmpty());
    // Characters that mean something in a fontconfig pattern name no
    // property here: the system's order for a family it does not have.
    EXPECT_FALSE (getFallbackFamilies ("No Such:weight=bold-12").isEmpty());
    EXPECT_FALSE (getFallbackFamilies ("sans-serif").isEmpty());
}

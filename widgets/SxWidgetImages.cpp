/*
 * Keeps one replaceable lookup function and passes picture requests through to it.
 */
#include "widgets/SxWidgetImages.h"

namespace
{
SxWidgetImages::Lookup& installed()
{
    // Built on first use, so static initialisers may call setLookup.
    static SxWidgetImages::Lookup lookup;
    return lookup;
}
} // namespace

void SxWidgetImages::setLookup (Lookup lookup)
{
    installed() = std::move (lookup);
}

juce::Image SxWidgetImages::get (const juce::String& name)
{
    if (auto& lookup = installed())
        return lookup (name);

    return {};
}

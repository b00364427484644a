#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the bubble editor's font list: the version-2 pop-up menu with
// every entry drawn in the typeface that the entry names, so that the list
// shows what each font looks like.
class SxBubbleLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxBubbleLookAndFeel() = default;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    // The font an entry is drawn in: the installed font whose typeface name
    // is the entry's text (the default font when none is), no taller than
    // the entry's height / 1.3.
    static juce::Font fontForEntry (const juce::String& text, int entryHeight);

    // Every installed font, listed on the first call and kept for the run.
    static const juce::Array<juce::Font>& installedFonts();
};

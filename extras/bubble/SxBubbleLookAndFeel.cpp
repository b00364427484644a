/*
 * Draws a row of the font list by using its text as the key into one shared list of installed
 * fonts, then passes the font found, cut to the row's height, to the common entry painter.
 */
#include "extras/bubble/SxBubbleLookAndFeel.h"

#include "widgets/SxComboBox.h"

const juce::Array<juce::Font>& SxBubbleLookAndFeel::installedFonts()
{
    static const juce::Array<juce::Font> fonts = []
    {
        juce::Array<juce::Font> found;
        juce::Font::findFonts (found);
        return found;
    }();
    return fonts;
}

juce::Font SxBubbleLookAndFeel::fontForEntry (const juce::String& text, int entryHeight)
{
    juce::Font font;
    for (auto& installed : installedFonts())
    {
        // The first exact match wins; without one, the default font made above stays.
        if (installed.getTypefaceName() == text)
        {
            font = installed;
            break;
        }
    }

    // A 26 pixel entry allows a height of 20; a lower font is left as it is, never enlarged.
    const float maxHeight = (float) entryHeight / 1.3f;
    if (font.getHeight() > maxHeight)
        font.setHeight (maxHeight);
    return font;
}

void SxBubbleLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                             bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                             const juce::String& text, const juce::String& shortcutKeyText,
                                             const juce::Drawable* icon, const juce::Colour* textColour)
{
    // A separator skips the font lookup.
    drawSxPopupEntry (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, icon, textColour,
                      isSeparator ? juce::Font() : fontForEntry (text, area.getHeight()), 0.0f);
}

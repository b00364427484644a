/*
 * Draws bubbles, tooltips, popup menus and menu bars for JUCE's widgets. SxMainWindowLookAndFeel
 * paints its menus and menu bar flat, in its own colours, while SxMainLookAndFeel hands these to
 * LookAndFeel_V2 and lays out and paints the tooltips itself. Both ask sxWindowForMenu which
 * component a menu belongs in. Tooltip measuring and drawing go through the same text layout, so
 * the box always matches the lines drawn in it.
 */
#include "widgets/SxMainLookAndFeel.h"

#include "widgets/SxAlertSound.h"
#include "widgets/SxMenuPlacement.h"
#include "widgets/SxAppHost.h"

//==============================================================================
void SxMainWindowLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&,
                                          const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    juce::Path p;
    // The permitted area is the body joined with a one-pixel square at the tip, so that the arrow
    // can reach it. The arrow's base is at most 15 pixels and a fifth of either side: a body of
    // 100 by 40 gets 8.
    p.addBubble (body.reduced (0.5f), body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)), tip, 5.0f,
                 juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));

    g.setColour (juce::Colour::greyLevel (0.23f));
    g.fillPath (p);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (p, juce::PathStrokeType (2.0f));
}

juce::Component* SxMainWindowLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // JUCE shows the menu inside the component returned here, or in a desktop window of its own
    // when the result is null.
    return sxWindowForMenu (options);
}

void SxMainWindowLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setOpacity (1.0f);
    g.setColour (menuBackground());
    g.fillRect (0, 0, width, height);
}

void SxMainWindowLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                 bool hasSubMenu, const juce::String& text,
                                                 const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                                 const juce::Colour*)
{
    // Undoes the shifted origin, colour, opacity and font on every way out, including the early
    // return for separators.
    const juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());

    const int width = area.getWidth();
    const int height = area.getHeight();
    const float half = (float) height / 2.0f;

    if (isSeparator)
    {
        // A dark line with a light one below it looks engraved. Both are inset by 5.5 pixels on
        // each side, so an item 200 wide gets lines of 189.
        const float lineWidth = (float) width - 11.0f;
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (juce::Rectangle<float> (5.5f, half, lineWidth, 1.0f));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (juce::Rectangle<float> (5.5f, half + 1.0f, lineWidth, 1.0f));
        return;
    }

    if (isHighlighted)
    {
        g.setColour (menuHighlight());
        g.fillRect (0, 0, width, height);
    }

    g.setColour (menuText());

    // The opacity changes the colour set just before, so this order matters: a later setColour
    // would bring back full strength. Text, tick, shortcut and arrow all inherit the dimming.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    // Keeps some air above and below the text: an item 26 pixels high allows a font height of 20
    // at most.
    if (font.getHeight() > (float) height / 1.3f)
        font.setHeight ((float) height / 1.3f);
    g.setFont (font);

    // This column is kept free in each item, with or without an icon or tick, so that the texts
    // line up. A height of 20 gives 25 pixels.
    const int leftBorder = (height * 5) / 4;

    // An icon takes the place of the tick, so a ticked item with an icon shows only the icon. In a
    // column of 25 by 20 it gets 17 by 12 pixels; smaller icons are not enlarged.
    if (icon != nullptr)
    {
        const auto iconArea = juce::Rectangle<int> (0, 0, leftBorder, height).reduced (1).reduced (3).toFloat();
        icon->drawWithin (g, iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        // The tick is scaled to fit a box as high as the font's ascent and centred on the item, so
        // the size asked of getTickShape has no effect on the result.
        const float ascent = font.getAscent();
        g.fillPath (tick, tick.getTransformToScaleToFit (2.0f, half - ascent / 2.0f, (float) (leftBorder - 4),
                                                         ascent, true));
    }

    // Text that is too long is squeezed to 70 percent of its width before it is cut short.
    g.drawFittedText (text, leftBorder, 0, width - leftBorder - 4, height, juce::Justification::centredLeft, 1, 0.7f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto small = font;
        small.setHeight (font.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, leftBorder, 0, width - leftBorder - 8, height,
                    juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        // The arrow's size comes from the unreduced menu font and its place from the item's
        // height. With an ascent of 15 in an item of 200 by 20, it is 9 high and reaches from x
        // 188 to 193.4.
        const float arrowHeight = 0.6f * getPopupMenuFont().getAscent();
        const float x = (float) width - 0.6f * (float) height;

        juce::Path p;
        p.addTriangle (x, half - arrowHeight / 2.0f, x, half + arrowHeight / 2.0f, x + 0.6f * arrowHeight, half);
        g.fillPath (p);
    }
}

void SxMainWindowLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height,
                                                        bool isScrollUpArrow)
{
    juce::LookAndFeel_V2::drawPopupMenuUpDownArrow (g, width, height, isScrollUpArrow);
}

void SxMainWindowLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool,
                                                     juce::MenuBarComponent&)
{
    g.setOpacity (1.0f);
    g.setColour (menuBarBackground());
    g.fillRect (0, 0, width, height);
}

void SxMainWindowLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                               const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                               bool, juce::MenuBarComponent& bar)
{
    if (bar.isEnabled())
    {
        // An open or hovered title gets the colour that drawPopupMenuBackground uses, so it joins
        // up with its menu. A disabled bar shows no such highlight, only text at half strength.
        if (isMenuOpen || isMouseOverItem)
        {
            g.setColour (menuBackground());
            g.fillRect (0, 0, width, height);
        }

        g.setColour (menuText());
    }
    else
    {
        g.setColour (bar.findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (0.5f));
    }

    g.setFont (getMenuBarFont (bar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

//==============================================================================
void SxMainLookAndFeel::playAlertSound()
{
    // JUCE calls this when a click lands outside a modal component. It stays silent unless a host
    // exists and its flag is set.
    if (auto* host = SxAppHost::getInstance(); host != nullptr && host->beepOnOutsideClick)
        sxPlayAlertSound();
}

juce::TextLayout SxMainLookAndFeel::layoutTooltipText (const juce::String& tipText, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    s.append (tipText, juce::Font (13.0f, juce::Font::bold), colour);

    juce::TextLayout layout;
    // Lines are at most 300 pixels wide and broken to similar lengths, which avoids a last line
    // with a single word.
    layout.createLayoutWithBalancedLineLengths (s, 300.0f);
    return layout;
}

juce::Point<int> SxMainLookAndFeel::getTooltipSize (const juce::String& tipText)
{
    const auto layout = layoutTooltipText (tipText, juce::Colours::white);
    // The 8 pixels are the margins of both sides together, and fractions are dropped: a text 100.6
    // wide gives 108.
    return { (int) (layout.getWidth() + 8.0f), (int) (layout.getHeight() + 8.0f) };
}

juce::Rectangle<int> SxMainLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    const auto size = getTooltipSize (tipText);
    const int w = size.x, h = size.y;

    // The tip goes to the side of the pointer that has more room. In an area of 1000 by 800 with
    // the pointer at (900, 100), a tip of 120 by 30 starts at (768, 106). The final constraint
    // pulls it back inside when it still sticks out.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void SxMainLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setOpacity (1.0f);
    g.setColour (juce::Colour (66, 66, 66));
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, width, height, 1);

    // Starting at (4, 3) uses up the margins that getTooltipSize added: 4 pixels left and right, 3
    // above and 5 below. Changing one of the two places means changing the other.
    layoutTooltipText (text, juce::Colours::white)
        .draw (g, juce::Rectangle<float> (4.0f, 3.0f, (float) width, (float) height));
}

juce::Component* SxMainLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    return sxWindowForMenu (options);
}

void SxMainLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Naming the class makes this a direct call to the V2 drawing, past any override in between.
    // Colours are still looked up on this object. The other menu methods below work the same way.
    juce::LookAndFeel_V2::drawPopupMenuBackground (g, width, height);
}

void SxMainLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The item's own text colour is passed on here, whereas SxMainWindowLookAndFeel ignores it and
    // uses its menu text colour throughout.
    juce::LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                             text, shortcutKeyText, icon, textColour);
}

void SxMainLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    juce::LookAndFeel_V2::drawPopupMenuUpDownArrow (g, width, height, isScrollUpArrow);
}

void SxMainLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                               juce::MenuBarComponent& bar)
{
    juce::LookAndFeel_V2::drawMenuBarBackground (g, width, height, isMouseOverBar, bar);
}

void SxMainLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                         const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                         bool isMouseOverBar, juce::MenuBarComponent& bar)
{
    juce::LookAndFeel_V2::drawMenuBarItem (g, width, height, itemIndex, itemText, isMouseOverItem, isMenuOpen,
                                           isMouseOverBar, bar);
}

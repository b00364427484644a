#pragma once

// The two look-and-feels of the program's frame.
//
// SxMainWindowLookAndFeel (the main window): a dark menu bar, dark pop-up
// menus with light text, and bubbles drawn like the program's call-out boxes.
//
// SxMainLookAndFeel (the main component and its tooltip window): dark
// tooltips, and an alert sound that only plays while the main component says
// that clicks beside the current overlay may beep. Menus are drawn as the
// framework's version-2 look draws them.

#include <juce_gui_basics/juce_gui_basics.h>

class SxMainWindowLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainWindowLookAndFeel() = default;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    // Menus open inside the window (widgets/SxMenuPlacement.h).
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;

    static juce::Colour menuBackground() { return juce::Colour (64, 64, 64); }
    static juce::Colour menuHighlight() { return juce::Colour (94, 94, 94); }
    static juce::Colour menuText() { return juce::Colour (245, 245, 245); }
    static juce::Colour menuBarBackground() { return juce::Colour (40, 40, 40); }
};

class SxMainLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainLookAndFeel() = default;

    // Silent unless the host's beepOnOutsideClick is set (and silent without
    // a host).
    void playAlertSound() override;

    // The tooltip's size: its text layout plus 8 px each way. Placed beside
    // the mouse like the framework's tips, inside the parent area.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Width and height of a tooltip for this text.
    static juce::Point<int> getTooltipSize (const juce::String& tipText);

    // The tooltip text as it is laid out: bold 13 px, left-justified, lines
    // balanced at a maximum width of 300.
    static juce::TextLayout layoutTooltipText (const juce::String& tipText, juce::Colour colour);

    // Menus and the menu bar: the framework's version-2 drawing, the menus
    // inside the window (widgets/SxMenuPlacement.h).
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;
};

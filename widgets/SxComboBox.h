#pragma once

// The toolkit's drop-down list: a flat dark box with two grey arrows and a
// dark pop-up list. The program uses it to choose a typeface: selecting an
// item shows its text set in the typeface of that name, and with the font
// list option every entry of the open list is drawn in its own typeface.
// Owners register a juce::ComboBox::Listener and read the selected id.

#include "widgets/SxCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Whether the font draws every letter of the text (blanks aside) with a glyph
// of its own, not the box it draws for what it lacks, or nothing: a symbol
// font or a font of another script cannot draw its own name.
bool sxFontDrawsText (const juce::Font& font, const juce::String& text);

class SxComboBoxLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxComboBoxLookAndFeel() = default;

    // Set by the combo box from its own flag: entries in their own typeface.
    bool fontList = false;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // The colour of the box's text; asked whenever the box's look changes.
    virtual juce::Colour getComboBoxTextColour (juce::ComboBox& box);

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    // The list opens inside the window (widgets/SxMenuPlacement.h).
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // The font an entry of the pop-up list is drawn in, for an entry area of
    // this height.
    juce::Font getPopupEntryFont (const juce::String& text, int areaHeight);

    // The typefaces installed on the system, listed on the first call and
    // kept for the program's life.
    static const juce::StringArray& getInstalledTypefaceNames();
};

// Draws one entry of a pop-up list in the toolkit's look: a separator as two
// thin lines, the highlight, the icon or tick, a sub-menu arrow and the text
// in `font`. Shared by the look-and-feels that choose each entry's font.
void drawSxPopupEntry (juce::LookAndFeel& look, juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                       bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                       const juce::Drawable* icon, const juce::Colour* textColour, const juce::Font& font,
                       float minimumHorizontalScale);

class SxComboBox : public juce::ComboBox,
                   public SxUpdateComponent
{
public:
    // The int is not used (callers pass 250).
    SxComboBox (const juce::String& componentName, int unused, bool fontList);
    ~SxComboBox() override;

    // Shows the item's text in the typeface of that name at 17 px, then
    // selects it as the framework does. The user's choices in the pop-up list
    // and with the arrow keys come here too; a call through a
    // juce::ComboBox pointer reaches the framework's selection alone.
    void setSelectedId (int newItemId, juce::NotificationType notification = juce::sendNotificationAsync);

    void update() override {}

    void showPopup() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void lookAndFeelChanged() override;
    void colourChanged() override;

    // The label that shows the selected text.
    juce::Label* getTextLabel() const;

    SxComboBoxLookAndFeel& getComboLookAndFeel() { return *comboLookAndFeel; }

    const bool fontList;

private:
    void applyTextColour();
    void nudge (int delta);

    // Made before the framework box uses it and kept past the box's own
    // teardown: it is released after the look-and-feel was taken off.
    std::unique_ptr<SxComboBoxLookAndFeel> comboLookAndFeel;
};

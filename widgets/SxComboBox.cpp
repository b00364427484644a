/*
 * Draws and drives the dark drop-down list: one half paints the closed box and the open list, the
 * other handles selection, keys and the pop-up. Picks from the list and arrow-key steps both go
 * through this class's own selection, which sets the label's font before the framework records the
 * choice. The same glyph test decides whether the label and the entries of a font list may use the
 * typeface an item names. The box owns its look-and-feel and installs it at the end of
 * construction. Framework calls that replace or recolour the text label are followed by steps that
 * put its font and colour back.
 */
#include "widgets/SxComboBox.h"

#include "widgets/SxAlertSound.h"
#include "widgets/SxMenuPlacement.h"

#include <map>

namespace
{
const juce::Colour darkGrey (65, 65, 65);
} // namespace

//==============================================================================
void SxComboBoxLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                                        const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    juce::Path p;
    // The half-pixel inset leaves room for the outline, and the allowed area is widened to take in
    // the tip so that the arrow can reach it. The arrow's base is at most 15 px and at most a
    // fifth of either side: a 200 by 50 body gives min (15, 40, 10) = 10.
    p.addBubble (body.reduced (0.5f), body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)), tip, 5.0f,
                 juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (p, juce::PathStrokeType (2.0f));
}

void SxComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                          int buttonW, int buttonH, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);

    // A disabled box shows its background without arrows.
    if (! box.isEnabled())
        return;

    const float bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;

    // Two triangles point away from each other with a tenth of the button's height between them.
    // In a button 20 px high the upper one spans 5 to 9 and the lower one 11 to 15.
    juce::Path arrows;
    arrows.addTriangle (bx + 0.5f * bw, by + 0.25f * bh, bx + 0.7f * bw, by + 0.45f * bh, bx + 0.3f * bw,
                        by + 0.45f * bh);
    arrows.addTriangle (bx + 0.5f * bw, by + 0.75f * bh, bx + 0.7f * bw, by + 0.55f * bh, bx + 0.3f * bw,
                        by + 0.55f * bh);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrows);
}

juce::Font SxComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (13.0f, juce::Font::plain);
}

juce::Label* SxComboBoxLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    return new juce::Label();
}

void SxComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label stops short of the arrows, whose area begins at its right edge. A 200 by 24 box
    // gives a label 179 wide from x = 1, so it ends at 180 and leaves 20 px. This also puts the 13
    // px font on the label, which is why lookAndFeelChanged has to restore a typeface chosen by
    // selection.
    label.setBounds (1, 1, box.getWidth() + 3 - box.getHeight(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Colour SxComboBoxLookAndFeel::getComboBoxTextColour (juce::ComboBox& box)
{
    return box.findColour (juce::ComboBox::textColourId);
}

void SxComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (0, 0, width, height);
}

juce::Font SxComboBoxLookAndFeel::getPopupMenuFont()
{
    return juce::Font (13.0f, juce::Font::plain);
}

const juce::StringArray& SxComboBoxLookAndFeel::getInstalledTypefaceNames()
{
    static const juce::StringArray names = juce::Font::findAllTypefaceNames();
    return names;
}

bool sxFontDrawsText (const juce::Font& font, const juce::String& text)
{
    auto typeface = font.getTypefacePtr();
    if (typeface == nullptr)
        return false;

    // What the font draws for a character no font has: its box for what it
    // lacks, or nothing.
    juce::Path lacking;
    typeface->getOutlineForGlyph ((int) 0x10fffd, lacking);
    const auto lackingShape = lacking.toString();

    // One character with an empty outline, or with the reference outline, fails the whole text.
    // Text that is empty or all blanks passes, as nothing in it is tested.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isWhitespace (c))
            continue;
        juce::Path glyph;
        typeface->getOutlineForGlyph ((int) c, glyph);
        if (glyph.isEmpty() || glyph.toString() == lackingShape)
            return false;
    }
    return true;
}

juce::Font SxComboBoxLookAndFeel::getPopupEntryFont (const juce::String& text, int areaHeight)
{
    if (! fontList)
        return getPopupMenuFont();

    juce::Font font;

    // Each font's name is drawn in the font itself, unless the font cannot
    // draw its own name (symbol fonts, fonts of other scripts): that name
    // is drawn in the interface's font, not as boxes or blanks.
    if (getInstalledTypefaceNames().contains (text))
    {
        // Building outlines is too costly to repeat on each repaint, so the verdict is kept per
        // name and shared by all the boxes. The map has no lock, so calls must stay on the message
        // thread.
        static std::map<juce::String, bool> drawsItsName;
        const juce::Font named (text, juce::Font().getHeight(), juce::Font::plain);
        auto known = drawsItsName.find (text);
        if (known == drawsItsName.end())
            known = drawsItsName.emplace (text, sxFontDrawsText (named, text)).first;
        if (known->second)
            font = named;
    }

    // The font may shrink to fit the row but does not grow: a row 13 px high allows 10 px, while a
    // taller row leaves a smaller font as it is.
    const float maxHeight = (float) areaHeight / 1.3f;
    if (font.getHeight() > maxHeight)
        font.setHeight (maxHeight);

    return font;
}

void drawSxPopupEntry (juce::LookAndFeel& look, juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                       bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                       const juce::Drawable* icon, const juce::Colour* textColour, const juce::Font& font,
                       float minimumHorizontalScale)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Leaves the two lines in the middle of the row: with a height of 10, four rows are
        // skipped and the dark and light lines fall on rows 4 and 5.
        r.removeFromTop (r.getHeight() / 2 - 1);

        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);

    // The highlight's text colour wins over an entry's own colour, which counts only while the
    // entry is not highlighted.
    if (isHighlighted)
    {
        g.setColour (look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (look.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour != nullptr ? *textColour : look.findColour (juce::PopupMenu::textColourId));
    }

    // This must follow the colour choice, since setting a colour replaces the opacity too. The
    // tick, arrow and text that follow all use the faded colour; an icon is drawn with its own
    // opacity.
    if (! isActive)
        g.setOpacity (0.3f);

    g.setFont (font);

    // The column is cut off even with no icon or tick, so that the texts of all entries line up.
    // An area 22 px high leaves 20 after the inset, a column 25 wide and an icon space of 19 by
    // 14.
    const auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tick = look.getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        const float arrowHeight = 0.6f * look.getPopupMenuFont().getAscent();
        // Taking the arrow's strip off the row here also keeps the text from running under it.
        const float x = (float) r.removeFromRight ((int) arrowHeight).getX();
        const float centreY = (float) r.getCentreY();

        juce::Path p;
        p.addTriangle (x, centreY - arrowHeight * 0.5f, x, centreY + arrowHeight * 0.5f, x + arrowHeight * 0.6f,
                       centreY);
        g.fillPath (p);
    }

    r.removeFromRight (3);
    // Text too wide for the row is squeezed, down to the given scale, before it is shortened.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, minimumHorizontalScale);
}

void SxComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                               bool hasSubMenu, const juce::String& text, const juce::String&,
                                               const juce::Drawable* icon, const juce::Colour* textColour)
{
    // A separator has no text, so the font lookup is skipped for it.
    drawSxPopupEntry (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, icon, textColour,
                      isSeparator ? juce::Font() : getPopupEntryFont (text, area.getHeight()), 0.7f);
}

juce::Component* SxComboBoxLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    return sxWindowForMenu (options);
}

void SxComboBoxLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height,
                                                      bool isScrollUpArrow)
{
    const float cx = (float) width / 2.0f;
    const float h = (float) height;
    // Base and apex swap places with the direction: at height 20 the up arrow has its base at 12
    // and its apex at 6, the down arrow the reverse.
    const float baseY = isScrollUpArrow ? 0.6f * h : 0.3f * h;
    const float apexY = isScrollUpArrow ? 0.3f * h : 0.6f * h;

    juce::Path p;
    p.addTriangle (cx - 0.3f * h, baseY, cx + 0.3f * h, baseY, cx, apexY);

    g.setColour (juce::Colour (0, 255, 255));
    g.fillPath (p);
}

void SxComboBoxLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                       int standardMenuItemHeight, int& idealWidth,
                                                       int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    // The width is measured in the plain menu font, also for a font list; drawSxPopupEntry then
    // squeezes a wider typeface into the row. With no standard height, 13 px times 1.3 rounds to a
    // row of 17, and the width is the text plus 34.
    auto font = getPopupMenuFont();

    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (font.getHeight() * 1.3f);
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

//==============================================================================
SxComboBox::SxComboBox (const juce::String& componentName, int, bool shouldUseFontList)
    : juce::ComboBox (componentName),
      fontList (shouldUseFontList),
      comboLookAndFeel (std::make_unique<SxComboBoxLookAndFeel>())
{
    sxInstallQuietDefaultLookAndFeel();

    setColour (juce::ComboBox::backgroundColourId, darkGrey);
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::BubbleComponent::backgroundColourId, darkGrey);

    comboLookAndFeel->fontList = fontList;
    comboLookAndFeel->setColour (juce::PopupMenu::backgroundColourId, darkGrey);
    comboLookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (119, 119, 119));
    comboLookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    comboLookAndFeel->setColour (juce::ComboBox::arrowColourId, juce::Colour (180, 180, 180));

    // Comes last because it triggers lookAndFeelChanged, which makes the label and asks for its
    // colour; the colours and the font list flag must be in place by then.
    setLookAndFeel (comboLookAndFeel.get());
}

SxComboBox::~SxComboBox()
{
    // An open list draws with this box's look-and-feel.
    if (isPopupActive())
        hidePopup();

    setLookAndFeel (nullptr);
}

juce::Label* SxComboBox::getTextLabel() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

void SxComboBox::setSelectedId (int newItemId, juce::NotificationType notification)
{
    juce::String text;

    // Sub-menus are searched as well. Id 0 marks entries that cannot be selected, so it finds
    // nothing and the text stays empty.
    for (juce::PopupMenu::MenuItemIterator it (*getRootMenu(), true); it.next();)
    {
        const auto& item = it.getItem();

        if (item.itemID != 0 && item.itemID == newItemId)
        {
            text = item.text;
            break;
        }
    }

    auto* label = getTextLabel();

    // The text is compared as well as the id, because an item may have been renamed under the same
    // id. When both match, nothing is changed and no listener is told.
    if (label != nullptr && (int) getSelectedIdAsValue().getValue() == newItemId && label->getText() == text)
        return;

    if (label != nullptr)
    {
        // A name no installed typeface has falls back to the default one, and
        // so does a name its typeface cannot draw.
        const juce::Font named (text, text, 17.0f);
        label->setFont (sxFontDrawsText (named, text) ? named : juce::Font (17.0f));
    }

    // The font is already set here, so a listener told synchronously sees the label in its final
    // typeface.
    juce::ComboBox::setSelectedId (newItemId, notification);
}

// Moves to the next enabled item in the direction of delta, which must not be 0, and stops at the
// ends without wrapping. From index 2 of 5 with item 3 disabled, a delta of 1 selects index 4.
// With nothing selected the index is -1, so 1 starts at the first item and -1 does nothing.
void SxComboBox::nudge (int delta)
{
    for (int i = getSelectedItemIndex() + delta; juce::isPositiveAndBelow (i, getNumItems()); i += delta)
    {
        if (isItemEnabled (getItemId (i)))
        {
            setSelectedId (getItemId (i));
            return;
        }
    }
}

bool SxComboBox::keyPressed (const juce::KeyPress& key)
{
    // Handled here rather than by the framework so that a step goes through this class's
    // setSelectedId and changes the typeface. The key counts as used even when there is no item to
    // move to.
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::leftKey)
    {
        nudge (-1);
        return true;
    }

    if (key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey)
    {
        nudge (1);
        return true;
    }

    return juce::ComboBox::keyPressed (key);
}

void SxComboBox::showPopup()
{
    // A copy, so the ticks and the placeholder entry below do not end up in the box's own menu.
    auto menu = *getRootMenu();

    if (menu.getNumItems() > 0)
    {
        const int selectedId = getSelectedId();

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            auto& item = it.getItem();
            if (item.itemID != 0)
                item.isTicked = (item.itemID == selectedId);
        }
    }
    else
    {
        // The placeholder is inactive, so its id 1 cannot come back as a choice.
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
    }

    auto& lookAndFeel = getLookAndFeel();
    menu.setLookAndFeel (&lookAndFeel);

    auto* label = getTextLabel();
    auto options = label != nullptr ? lookAndFeel.getOptionsForComboBoxPopupMenu (*this, *label)
                                    : juce::PopupMenu::Options().withTargetComponent (this);

    // The call returns while the list is still open, and the box may be deleted before the user
    // chooses.
    juce::Component::SafePointer<SxComboBox> safeThis (this);
    menu.showMenuAsync (options, [safeThis] (int result)
    {
        if (safeThis == nullptr)
            return;

        // Runs for a dismissed list (result 0) too: it ends the framework's active state, without
        // which the box would not open again.
        safeThis->hidePopup();

        if (result != 0)
            safeThis->setSelectedId (result);
    });
}

void SxComboBox::applyTextColour()
{
    auto* label = getTextLabel();

    if (label == nullptr)
        return;

    // The cast fails while another look-and-feel is in force, as during the constructor's first
    // setColour calls and after the destructor takes this one off; the label then keeps the
    // framework's colour.
    if (auto* look = dynamic_cast<SxComboBoxLookAndFeel*> (&getLookAndFeel()))
        label->setColour (juce::Label::textColourId, look->getComboBoxTextColour (*this));
}

void SxComboBox::lookAndFeelChanged()
{
    // The framework makes a new text label here and drops the old one's font.
    auto* old = getTextLabel();
    // Copied by value, because the base call deletes the old label and its pointer must not be
    // used afterwards.
    const auto font = old != nullptr ? old->getFont() : juce::Font();
    const bool hadText = old != nullptr && old->getText().isNotEmpty();

    juce::ComboBox::lookAndFeelChanged();

    // An empty label had no typeface chosen for it, so the new one keeps the font it was given
    // when it was positioned.
    if (hadText)
        if (auto* label = getTextLabel())
            label->setFont (font);

    applyTextColour();
}

void SxComboBox::colourChanged()
{
    // The framework gives the label the box's text colour here, so the look-and-feel's choice has
    // to be applied after it.
    juce::ComboBox::colourChanged();
    applyTextColour();
}

/*
 * Builds captioned rows of colour chips or colour buttons over colours that belong to the owner.
 * The targets are borrowed pointers, so a colour must outlive its row or be replaced through the
 * setter. In the chip rows a pick goes from the chip to colourPicked, into the target, on to
 * changeCallback, and back to the chips through update. The seven-button row writes no colour: it
 * passes the click on and leaves the rest to the owner.
 */
#include "extras/widgets/SxColorRows.h"

#include "widgets/SxSimpleComponents.h"

namespace
{
juce::Label* addCaption (juce::Component& row, const char* name, const juce::String& text)
{
    auto* label = new juce::Label (name, text);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (190, 23);
    label->setTopLeftPosition (0, 0);
    label->setJustificationType (juce::Justification::centredLeft);
    // Clicks pass through the caption to the row behind it.
    label->setInterceptsMouseClicks (false, false);
    row.addAndMakeVisible (label);
    return label;
}

// Shares the width left after `used` among the N - 1 gaps, rounding down, and adds each item's
// fixed offset. Five chips in a width of 225 get b = 25 and stand at x 11, 58, 105, 152 and 199. A
// width below `used` makes b negative and the items overlap: at 85, b is -10 and the chips stand
// 12 pixels apart.
template <size_t N>
void placeItems (const std::array<juce::Component*, N>& items, int width, int used, const int (&offsets)[N])
{
    // A resize can arrive while a constructor is still setting the row's bounds, before its items
    // exist; the arrays start out null, which this catches.
    if (items[0] == nullptr || width == 0)
        return;

    const int b = (width - used) / (int) (N - 1);
    for (size_t i = 0; i < N; ++i)
        if (items[i] != nullptr)
            items[i]->setBounds ((int) i * b + offsets[i], 25, 23, 23);
}

// An array of derived pointers does not convert to an array of base pointers, so the elements are
// copied one by one.
template <class T, size_t N>
std::array<juce::Component*, N> asComponents (const std::array<T*, N>& items)
{
    std::array<juce::Component*, N> out {};
    for (size_t i = 0; i < N; ++i)
        out[i] = items[i];
    return out;
}
} // namespace

//==============================================================================
template <int N>
SxLabelColorPickersRow<N>::SxLabelColorPickersRow (const juce::String& name, const juce::String& caption,
                                                   const std::array<SxPixel*, N>& t, bool dialogMode,
                                                   const char* bounds)
    : SxComponent (juce::String()), targets (t)
{
    setBounds (bounds);
    addCaption (*this, "SxLabelFiveColorPickersLabel", caption);

    for (auto& chip : pickers)
    {
        chip = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, false, dialogMode);
        addAndMakeVisible (chip);
        // Routes the chip's picks to colourPicked below.
        chip->callback = this;
    }

    // The targets are not read here: the last chip starts with this colour and the others white,
    // until update() runs.
    pickers[N - 1]->setPixelColour (SxPixel (255, 135, 206, 250));
    resized();
}

template <int N>
void SxLabelColorPickersRow<N>::setTooltipOfAll (const juce::String& text)
{
    for (auto* chip : pickers)
        chip->setTooltip (text);
}

// The target is written before changeCallback runs, so the owner already reads the new colour
// there. Picking the colour the target already holds ends the call without a report; a chip with
// no target has nothing to compare and is reported each time.
template <int N>
void SxLabelColorPickersRow<N>::colourPicked (SxColorPicker* chip, SxPixel colour)
{
    for (int i = 0; i < N; ++i)
    {
        if (pickers[(size_t) i] != chip)
            continue;

        auto* target = targets[(size_t) i];
        if (target != nullptr && *target == colour)
            return;

        if (target != nullptr)
            *target = colour;
        break;
    }

    if (changeCallback != nullptr)
        changeCallback->controlChanged (this);

    // Runs after the callback so that changes the owner made to other targets in it show up too.
    update();
}

template <int N>
void SxLabelColorPickersRow<N>::buttonClicked (juce::Button*)
{
    if (changeCallback != nullptr)
        changeCallback->controlChanged (this);
}

template <int N>
void SxLabelColorPickersRow<N>::update()
{
    for (int i = 0; i < N; ++i)
    {
        if (targets[(size_t) i] != nullptr)
            pickers[(size_t) i]->setPixelColour (*targets[(size_t) i]);
        pickers[(size_t) i]->repaint();
    }
}

// The member bodies are in this .cpp, so other sources can link just the sizes instantiated here;
// a row of another length needs its own line.
template class SxLabelColorPickersRow<5>;
template class SxLabelColorPickersRow<6>;

//==============================================================================
SxLabelFiveColorPickers::SxLabelFiveColorPickers (const juce::String& name, const juce::String& caption,
                                                  SxPixel* t1, SxPixel* t2, SxPixel* t3, SxPixel* t4, SxPixel* t5,
                                                  bool dialogMode)
    : SxLabelColorPickersRow<5> (name, caption, { t1, t2, t3, t4, t5 }, dialogMode,
                                 "0, 0, left + parent.width - 10, top + 50")
{
    // The base constructor's resized() call cannot reach this class's override, so the chips get
    // their places here.
    resized();
}

void SxLabelFiveColorPickers::resized()
{
    static const int offsets[5] = { 11, 33, 55, 77, 99 };
    placeItems<5> (asComponents (pickers), getWidth(), 125, offsets);
}

SxLabelSixColorPickers::SxLabelSixColorPickers (const juce::String& name, const juce::String& caption, SxPixel* t1,
                                                SxPixel* t2, SxPixel* t3, SxPixel* t4, SxPixel* t5, SxPixel* t6,
                                                bool dialogMode)
    : SxLabelColorPickersRow<6> (name, caption, { t1, t2, t3, t4, t5, t6 }, dialogMode,
                                 "0, 0, left + parent.width - 6, top + 50")
{
    resized();
}

void SxLabelSixColorPickers::resized()
{
    // The last gap is 2 pixels narrower than the others.
    static const int offsets[6] = { 11, 34, 57, 80, 103, 124 };
    // A width of 248 gives b = 20 and x 11, 54, 97, 140, 183 and 224: steps of 43, then one of 41.
    placeItems<6> (asComponents (pickers), getWidth(), 148, offsets);
}

//==============================================================================
SxLabelSevenColorButton::SxLabelSevenColorButton (const juce::String& name, const juce::String& caption,
                                                  SxPixel* colours)
    : SxComponent (juce::String())
{
    setBounds ("0, 0, left + parent.width - 10, top + 50");
    addCaption (*this, "SxLabelSevenColorButtonsLabel", caption);

    for (int i = 0; i < 7; ++i)
    {
        // The list must hold at least seven colours. A null list gives opaque black buttons and
        // null targets.
        const auto c = colours != nullptr ? colours[i] : SxPixel (255, 0, 0, 0);
        targets[(size_t) i] = colours != nullptr ? colours + i : nullptr;

        auto* button = new SxColorButton (name + juce::String (i), juce::Colour (c.r, c.g, c.b), juce::Colours::black,
                                          true);
        addAndMakeVisible (button);
        button->addListener (this);
        buttons[(size_t) i] = button;
    }

    resized();
}

void SxLabelSevenColorButton::setTooltip (const juce::String& text)
{
    buttons[0]->setTooltip (text);
}

// Passes the button rather than the row, so the owner can look it up in `buttons`; the target with
// the same index belongs to it.
void SxLabelSevenColorButton::buttonClicked (juce::Button* button)
{
    if (changeCallback != nullptr)
        changeCallback->controlChanged (button);
}

void SxLabelSevenColorButton::resized()
{
    static const int offsets[7] = { 11, 34, 57, 80, 103, 126, 149 };
    placeItems<7> (asComponents (buttons), getWidth(), 171, offsets);
}

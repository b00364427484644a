#pragma once

// Colour chips: a small button filled with the current colour that opens the
// framework's colour selector in a call-out bubble or a "Select Color"
// dialog panel, and the two wrappers that bind a chip to a colour of the
// model.

#include "core/images/SxPixel.h"
#include "widgets/SxComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

class SxCallOutBox;
class SxDialogPanelComponent;
class SxImageButton;

class SxColorSelector : public juce::ColourSelector
{
public:
    // The selector the chips use: colour swatch at the top, sliders and the
    // colour space, with the alpha slider made but hidden until asked for.
    static constexpr int chipFlags = juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop
                                   | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace;

    SxColorSelector (int flags, int edgeGap, int gapAroundColourSpace);

    // The sliders "Red", "Green", "Blue", "Alpha" (null when the selector has
    // no sliders).
    juce::Slider* getSlider (int index) const;

private:
    juce::Slider* sliders[4] {};
};

// Opening returns at once (no nested modal loop): the chip hears that its
// call-out box closed through the box's close listener, and the framework's
// message loop keeps running meanwhile.
class SxColorPicker : public juce::Button,
                      public SxUpdateComponent,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public SxControlChangedCallback,
                      public juce::KeyListener
{
public:
    SxColorPicker (const juce::String& name, juce::Colour colour, juce::Colour borderColour, bool unused,
                   bool dialogMode);
    ~SxColorPicker() override;

    virtual void setAlphaShown (bool shouldShowAlpha);
    bool isAlphaShown() const { return alphaShown; }

    // Shows a colour (bytes A, R, G, B) without telling anyone.
    void setPixelColour (SxPixel pixel);
    // The selector's colour (opaque unless alpha is shown).
    SxPixel getPixelColour() const;
    juce::Colour getColour() const { return colour; }

    void setNotifyOnOpen (bool shouldNotify) { notifyOnOpen = shouldNotify; }
    void setNotifyOnClose (bool shouldNotify) { notifyOnClose = shouldNotify; }

    // Not owned; null after construction.
    SxColorPickerCallback* callback = nullptr;
    // Optional model colour written on every change; null after construction.
    SxPixel* colourTarget = nullptr;
    bool pickerEnabled = true;

    void update() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    // The call-out box closed.
    void controlChanged (juce::Component* box) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Button::keyPressed;

    SxColorSelector& getSelector() { return *selector; }
    SxCallOutBox* getCallOutBox() const { return box; }
    SxDialogPanelComponent* getDialog() const { return dialog; }
    SxImageButton* getDoneButton() const { return doneButton; }
    bool isOpen() const { return box != nullptr || dialog != nullptr; }

    // The pixel reported for the current colour: alpha 255 unless shown.
    SxPixel reportedPixel() const;

protected:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    void open();
    void close (bool reportColour);
    void releaseSelector();
    // Takes the selector out of the box or dialog showing it and deletes the
    // dialog, if any.
    void releaseSelectorAndDialog();
    juce::Colour selectorColour() const;

    // A press and drag in the selector (its colour space or a slider) is one
    // edit gesture of the host: the colours it reports while the button is
    // held make one edit.
    struct DragGesture : juce::MouseListener
    {
        explicit DragGesture (SxColorPicker& p) : picker (p) {}
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void end();
        SxColorPicker& picker;
        bool open = false;
    };

    juce::Colour colour, borderColour;
    std::unique_ptr<SxColorSelector> selector;
    DragGesture dragGesture { *this };
    bool dialogMode;
    bool notifyWhileChanging = true, notifyOnOpen = false, notifyOnClose = false;
    bool alphaShown = false;

    SxCallOutBox* box = nullptr;
    SxDialogPanelComponent* dialog = nullptr;
    SxImageButton* doneButton = nullptr;
};

// A chip bound to a model colour: a pick writes the colour and tells the
// owner; update shows the model's colour again.
class SxBoundColorPicker : public SxComponent,
                           public juce::Button::Listener,
                           public SxColorPickerCallback
{
public:
    SxColorPicker* chip = nullptr;
    SxControlChangedCallback* owner = nullptr;

    void setTarget (SxPixel* newTarget) { colourTarget = newTarget; }

    void colourPicked (SxColorPicker* picker, SxPixel colour) override;
    void update() override;
    void buttonClicked (juce::Button* button) override;

protected:
    SxBoundColorPicker (const juce::String& componentName, SxPixel* target);

    // Adds the chip (white until the model's colour is shown) at the bounds.
    void addChip (const juce::String& name, bool dialogMode, const juce::String& chipBounds);

private:
    SxPixel* colourTarget;
};

// A caption and a chip in a panel row, bound to a model colour.
class SxLabelColorPicker : public SxBoundColorPicker
{
public:
    SxLabelColorPicker (const juce::String& name, const juce::String& caption, SxPixel* target, bool large,
                        bool dialogMode);

    juce::Label* caption = nullptr;
};

// A chip filling its parent, bound to a model colour.
class SxColorPickerStandAlone : public SxBoundColorPicker
{
public:
    SxColorPickerStandAlone (const juce::String& name, const juce::String& caption, SxPixel* target,
                             bool dialogMode);
};

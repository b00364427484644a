/*
 * Shows a colour as a button and edits it in a JUCE colour selector that the chip owns and lends
 * to whatever container is open. open places the selector in a call-out box, or in a dialog that
 * goes into a box itself when there is room. Selector changes return through
 * changeListenerCallback to the chip, its target and its callback. Closing runs through close or,
 * for a dismissed box, controlChanged, and both detach the selector before the dialog is deleted.
 * The bound pickers at the end wrap a chip and write its picks to a model colour through their
 * owner.
 */
#include "widgets/SxColorPicker.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxSlider.h"
#include "widgets/SxWidgetImages.h"

namespace
{
// Scales each channel to 0..255 and drops the fraction instead of rounding, so 127.9 becomes 127.
// The result is built alpha first.
SxPixel truncatedPixel (juce::Colour c)
{
    const auto byte = [] (float v) { return (uint8_t) juce::jlimit (0, 255, (int) (v * 255.0f)); };
    return SxPixel (byte (c.getFloatAlpha()), byte (c.getFloatRed()), byte (c.getFloatGreen()),
                    byte (c.getFloatBlue()));
}
} // namespace

//==============================================================================
SxColorSelector::SxColorSelector (int flags, int edgeGap, int gapAroundColourSpace)
    : juce::ColourSelector (flags, edgeGap, gapAroundColourSpace)
{
    // Names are dealt out in child order, which relies on ColourSelector adding its sliders as
    // red, green, blue, alpha. Index 3 is therefore the slider that setAlphaShown hides.
    static const char* const names[] = { "Red", "Green", "Blue", "Alpha" };
    int found = 0;

    for (auto* child : getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && found < 4)
        {
            slider->setName (names[found]);
            slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
            sliders[found++] = slider;
        }
    }
}

juce::Slider* SxColorSelector::getSlider (int index) const
{
    return juce::isPositiveAndBelow (index, 4) ? sliders[index] : nullptr;
}

//==============================================================================
SxColorPicker::SxColorPicker (const juce::String& name, juce::Colour colour_, juce::Colour border, bool,
                              bool dialogMode_)
    : juce::Button (name),
      colour (colour_),
      borderColour (border),
      selector (std::make_unique<SxColorSelector> (SxColorSelector::chipFlags, 4, 7)),
      dialogMode (dialogMode_)
{
    selector->setLookAndFeel (&getSharedSxSliderLookAndFeel());
    selector->setCurrentColour (colour, juce::dontSendNotification);
    // Listening to nested children too is what lets the gesture see drags on the selector's
    // sliders and colour area.
    selector->addMouseListener (&dragGesture, true);
    setAlphaShown (false);
    // The chip listens to its own clicks, so buttonClicked serves both the chip and the Done
    // button.
    addListener (this);
}

SxColorPicker::~SxColorPicker()
{
    // The listeners go first, so that taking down an open box or dialog can no longer report a
    // change. close returns early when nothing is open, hence the separate releaseSelector. The
    // shared look-and-feel is detached before the selector is destroyed.
    selector->removeMouseListener (&dragGesture);
    dragGesture.end();
    selector->removeChangeListener (this);
    close (false);
    releaseSelector();
    selector->setLookAndFeel (nullptr);
}

void SxColorPicker::setAlphaShown (bool shouldShowAlpha)
{
    alphaShown = shouldShowAlpha;

    if (auto* alpha = selector->getSlider (3))
        alpha->setVisible (alphaShown);

    repaint();
}

void SxColorPicker::setPixelColour (SxPixel p)
{
    // A disabled chip also refuses colours set by code, so update has no effect on it either.
    if (! pickerEnabled)
        return;

    colour = juce::Colour (p.r, p.g, p.b, p.a);
    selector->setCurrentColour (colour, juce::dontSendNotification);
    repaint();
}

juce::Colour SxColorPicker::selectorColour() const
{
    // The selector always has an alpha channel; a chip without alpha sees
    // its colours opaque.
    const auto c = selector->getCurrentColour();
    return alphaShown ? c : c.withAlpha ((juce::uint8) 255);
}

SxPixel SxColorPicker::getPixelColour() const
{
    const auto c = selectorColour();
    return SxPixel (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
}

SxPixel SxColorPicker::reportedPixel() const
{
    // This reads the chip's stored colour, where getPixelColour asks the selector. setPixelColour
    // may have stored an alpha of 100, which a chip without alpha still reports as 255.
    return SxPixel (alphaShown ? colour.getAlpha() : (uint8_t) 255, colour.getRed(), colour.getGreen(),
                    colour.getBlue());
}

void SxColorPicker::update()
{
    if (colourTarget != nullptr)
        setPixelColour (*colourTarget);
}

void SxColorPicker::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = getWidth(), h = getHeight();
    const auto fill = alphaShown ? colour : colour.withAlpha ((juce::uint8) 255);

    // The chequerboard appears only when alpha is shown and is exactly 0; a partly transparent
    // colour is filled as it is.
    if (colour.getAlpha() != 0 || ! alphaShown)
    {
        g.setColour (pickerEnabled ? fill : juce::Colour (105, 105, 105));
        g.fillRect (0, 0, w, h);
    }
    else
    {
        // Squares of 2 by 2 pixels start at -1, so the first row and column show one pixel, which
        // the border drawn last covers. The square at (-1, -1) has sum 0 and is white, its
        // neighbour at x = 1 has sum 1 and is black.
        for (int y = -1; y < h; y += 2)
            for (int x = -1; x < w; x += 2)
            {
                const bool white = (((x + 1) / 2 + (y + 1) / 2) % 2) == 0;
                g.setColour (white ? juce::Colours::white : juce::Colours::black);
                g.fillRect (x, y, 2, 2);
            }
    }

    if (isButtonDown)
    {
        g.setColour (juce::Colour::fromFloatRGBA (0.2f, 0.2f, 0.2f, 0.35f));
        g.fillRect (0, 0, w, h);
    }
    else if (isMouseOver)
    {
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillRect (0, 0, w, h);
    }

    // A coloured border gets a black line just inside it; with a black border that line would only
    // make it look thicker.
    if (borderColour != juce::Colours::black)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (1, 1, w - 2, h - 2, 1);
    }

    g.setColour (borderColour);
    g.drawRect (0, 0, w, h, 1);
}

void SxColorPicker::buttonClicked (juce::Button* button)
{
    if (button == doneButton && doneButton != nullptr)
    {
        close (true);
        return;
    }

    if (button == this && ! isOpen() && pickerEnabled)
        open();
}

void SxColorPicker::open()
{
    auto* host = SxAppHost::getInstance();

    if (host == nullptr)
        return;

    // This report goes out before the selector is shown, so the owner receives the starting colour
    // without any edit.
    if (notifyOnOpen)
    {
        colour = selectorColour();
        repaint();
        if (callback != nullptr)
            callback->colourPicked (this, reportedPixel());
    }

    auto& main = host->getHostComponent();
    selector->setBounds (dialogMode ? juce::Rectangle<int> (15, 15, main.getWidth() - 30, main.getHeight() - 30)
                                    : juce::Rectangle<int> (0, 0, 300, 300));
    // Closing leaves this listener attached. Adding it again at the next opening changes nothing,
    // because JUCE listener lists hold a listener once.
    selector->addChangeListener (this);

    if (! dialogMode)
    {
        auto& window = host->getMainWindow();
        // The box takes its target in its parent's coordinates, so the chip's bounds are converted
        // to the window's space first.
        box = new SxCallOutBox (*selector, window.getLocalArea (this, getLocalBounds()), &window, false);
        box->closeListener = this;
        host->showOverlay (box, false);
        box->grabKeyboardFocus();
        return;
    }

    const int w = main.getWidth(), h = main.getHeight();
    // At a width of 320 or less the dialog fills the main component and has no box; from 321 on it
    // is 320 by 405 inside a box.
    const bool inCallOut = w > 320;

    dialog = new SxDialogPanelComponent();
    dialog->setBounds (0, 0, inCallOut ? 320 : w, inCallOut ? 405 : h);
    dialog->setTitle ("Select Color");
    dialog->buildFrame();
    dialog->addAndMakeVisible (selector.get());
    // In the 320 by 405 dialog the selector is 290 by 320 and ends 40 above the bottom. The
    // full-size dialog keeps 95 free below it for the Done button.
    sxSetBounds (*selector, inCallOut ? "15, 45, left + parent.width - 30, top + parent.height - 85"
                                      : "15, 45, left + parent.width - 30, top + parent.height - 140");

    const auto donePicture = SxWidgetImages::get ("butn_blu-dialog-r");
    const int halfW = donePicture.getWidth() / 2, halfH = donePicture.getHeight() / 2;
    doneButton = new SxImageButton ("sxAlertDoneButton");
    doneButton->setSize (halfW, halfH);
    doneButton->setImages (false, true, true, donePicture, 0.9f, {}, donePicture, 1.0f, {},
                           SxWidgetImages::get ("butn_blu-dialog-r-down"), 1.0f, {});
    dialog->addAndMakeVisible (doneButton);
    sxSetBounds (*doneButton, "(parent.width / 2) - (width / 2), parent.height - " + juce::String (halfH)
                                  + " - 36, left + " + juce::String (halfW) + ", top + " + juce::String (halfH));
    doneButton->addListener (this);

    auto* doneLabel = new juce::Label ("doneLabel", "Done");
    sxStyleCaption (*doneLabel);
    doneLabel->setSize (190, 23);
    doneLabel->setJustificationType (juce::Justification::centred);
    doneButton->addAndMakeVisible (doneLabel);
    doneLabel->setCentreRelative (0.5f, 0.47f);

    if (inCallOut)
    {
        // Dismissing the box ends the edit here, so Done is hidden, though it is still built and
        // freed along with the dialog.
        doneButton->setVisible (false);
        doneLabel->setVisible (false);
        box = new SxCallOutBox (*dialog, main.getLocalArea (this, getLocalBounds()), &main, false);
        box->closeListener = this;
        host->showOverlay (box, false);
        box->grabKeyboardFocus();
        return;
    }

    main.addAndMakeVisible (dialog);
    // With no box around the dialog, Escape has to reach keyPressed through this listener, which
    // needs the dialog to hold the keyboard focus.
    dialog->addKeyListener (this);
    dialog->setWantsKeyboardFocus (true);
    dialog->grabKeyboardFocus();
}

void SxColorPicker::DragGesture::mouseDown (const juce::MouseEvent&)
{
    // A second press during a drag must not begin another gesture, because end closes just one.
    // The flag is set only when a host was there to hear the beginning.
    if (open)
        return;
    if (auto* host = SxAppHost::getInstance())
    {
        open = true;
        host->beginEditGesture();
    }
}

void SxColorPicker::DragGesture::mouseUp (const juce::MouseEvent&)
{
    // The selector reports its changes asynchronously: the last ones of the
    // drag belong to it.
    picker.selector->dispatchPendingMessages();
    end();
}

void SxColorPicker::DragGesture::end()
{
    // mouseUp, releaseSelector and the destructor may each call this for the same drag; clearing
    // the flag first makes the host hear one end.
    if (! std::exchange (open, false))
        return;
    if (auto* host = SxAppHost::getInstance())
        host->endEditGesture();
}

void SxColorPicker::releaseSelector()
{
    // Once the selector is detached its mouseUp may not arrive, so a drag still under way is ended
    // here. The selector belongs to the chip and is reused at the next opening, so it must leave
    // its parent before that parent is deleted.
    dragGesture.end();
    if (auto* parent = selector->getParentComponent())
        parent->removeChildComponent (selector.get());
}

void SxColorPicker::releaseSelectorAndDialog()
{
    releaseSelector();

    if (dialog != nullptr)
    {
        // The Done button's label is the button's child, not the dialog's.
        if (doneButton != nullptr)
            doneButton->deleteAllChildren();

        delete std::exchange (dialog, nullptr);
        doneButton = nullptr;
    }
}

void SxColorPicker::close (bool reportColour)
{
    if (! isOpen())
        return;

    if (box != nullptr)
    {
        // The member and the close listener are both cleared before the box is hidden, so this
        // closing cannot come back through controlChanged. The box is deleted before the dialog it
        // may hold as content.
        auto* closing = std::exchange (box, nullptr);
        closing->closeListener = nullptr;

        if (auto* host = SxAppHost::getInstance())
            host->hideOverlay (closing);

        delete closing;
    }

    releaseSelectorAndDialog();

    // The report comes last, when the chip already counts as closed and the callback may open it
    // again. It reads the selector directly, since the message for the latest change may not have
    // reached the chip's colour yet.
    if (reportColour && callback != nullptr)
        callback->colourPicked (this, getPixelColour());
}

void SxColorPicker::controlChanged (juce::Component* closedBox)
{
    // A box that is no longer the current one is ignored. The null test matters when both pointers
    // are null and would compare equal.
    if (closedBox != box || box == nullptr)
        return;

    // A dismissed box frees itself: only let go of it.
    box = nullptr;
    releaseSelectorAndDialog();

    // Only a dismissal depends on notifyOnClose; the Done button and Escape in the full-size
    // dialog report through close (true) regardless.
    if (notifyOnClose && callback != nullptr)
        callback->colourPicked (this, getPixelColour());
}

bool SxColorPicker::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    // Escape closes only a dialog without a box, with a report as for Done. It counts as handled
    // either way.
    if (dialog != nullptr && box == nullptr)
        close (true);

    return true;
}

void SxColorPicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! pickerEnabled)
        return;

    colour = selectorColour();
    repaint();

    // The target follows every change delivered here, while the callback hears of them only when
    // notifyWhileChanging is set.
    if (colourTarget != nullptr)
        *colourTarget = truncatedPixel (colour);

    if (callback != nullptr && notifyWhileChanging)
        callback->colourPicked (this, reportedPixel());
}

//==============================================================================
namespace
{
void styleWrapperCaption (juce::Label& label)
{
    sxStyleCaption (label);
    label.setJustificationType (juce::Justification::centredRight);
}

// Writes a pick into the target unless nothing changed.
bool takePick (SxPixel* target, SxPixel colour)
{
    if (target == nullptr || *target == colour)
        return false;

    *target = colour;
    return true;
}
} // namespace

SxBoundColorPicker::SxBoundColorPicker (const juce::String& componentName, SxPixel* target)
    : SxComponent (componentName), colourTarget (target)
{
}

void SxBoundColorPicker::addChip (const juce::String& name, bool dialogMode, const juce::String& chipBounds)
{
    // Constructors of derived pickers have to call this, because update uses the chip without a
    // null test.
    chip = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, false, dialogMode);
    addAndMakeVisible (chip);
    sxSetBounds (*chip, chipBounds);
    chip->callback = this;

    if (colourTarget != nullptr)
        chip->setPixelColour (*colourTarget);
}

void SxBoundColorPicker::colourPicked (SxColorPicker*, SxPixel colour)
{
    // Leaving early on an unchanged colour spares the owner a needless applyControlChange, which
    // may interrupt work that reads the model.
    if (colourTarget == nullptr || *colourTarget == colour)
        return;

    const auto write = [this, colour] { takePick (colourTarget, colour); };
    if (owner != nullptr)
        owner->applyControlChange (this, write);
    else
        write();

    update();
}

void SxBoundColorPicker::update()
{
    // Setting the chip's colour sends no notification, so refreshing cannot lead back into
    // colourPicked.
    if (colourTarget != nullptr)
        chip->setPixelColour (*colourTarget);

    chip->repaint();
}

void SxBoundColorPicker::buttonClicked (juce::Button*)
{
    // Nothing is written on this path; the owner is only told.
    if (owner != nullptr)
        owner->controlChanged (this);
}

//==============================================================================
SxLabelColorPicker::SxLabelColorPicker (const juce::String& name, const juce::String& captionText, SxPixel* target,
                                        bool large, bool dialogMode)
    : SxBoundColorPicker (name, target)
{
    setBounds (large ? "0, 0, left + parent.width, top + 60" : "0, 0, left + parent.width, top + 35");

    caption = new juce::Label ("SxLabelColorPickerLabel", captionText);
    styleWrapperCaption (*caption);
    addAndMakeVisible (caption);
    // In a small picker 300 wide the caption spans 83 to 273 and the chip 276 to 299; in a large
    // one they span 90 to 240 and 249 to 299. Both keep the right-aligned caption against the chip
    // at any width.
    sxSetBounds (*caption, large ? "parent.width - 50 - 10 - 150, (parent.height / 2) - 5, left + 150, top + 23"
                                 : "parent.width - (23  - 1) - 5 - 190, 0, left + 190, top + 23");

    addChip (name, dialogMode, large ? "parent.width - 50 - 1, 10, left + 50, top + 50"
                                     : "parent.width - 23 - 1, 0, left + 23, top + 23");
}

//==============================================================================
SxColorPickerStandAlone::SxColorPickerStandAlone (const juce::String& name, const juce::String&, SxPixel* target,
                                                  bool dialogMode)
    : SxBoundColorPicker (juce::String(), target)
{
    setBounds ("0, 0, left + parent.width, top + parent.height");
    // The chip covers the whole component, and the name given goes to the chip alone.
    addChip (name, dialogMode, "0, 0, left + parent.width, top + parent.height");
}

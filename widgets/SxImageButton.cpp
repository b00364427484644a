/*
 * Draws the toolkit's picture buttons, its captioned buttons and a three-part picture bar. For
 * SxImageButton subclasses, setImages keeps its own copy of the drawing settings, paintPlaced
 * chooses the picture and asks the subclass where to put it, and hitTestPlaced uses the rectangle
 * stored by that painting to look up the pixel under the mouse. The hit test therefore depends on
 * the last paint. The three-part classes instead compute three rectangles from the current size
 * and stretch one picture into each.
 */
#include "widgets/SxImageButton.h"

#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

//==============================================================================
SxImageComponent::SxImageComponent (const juce::String& componentName)
    : juce::ImageComponent (componentName)
{
}

//==============================================================================
SxImageButton::SxImageButton (const juce::String& componentName)
    : juce::ImageButton (juce::String())
{
    // A JUCE button takes its constructor name as its button text too, so the base gets an empty
    // string and the name is set afterwards.
    setName (componentName);
}

void SxImageButton::setImages (bool resizeNow, bool rescale, bool keepProportions, const juce::Image& normalImage,
                               float normalOpacity, juce::Colour normalOverlay, const juce::Image& overImage,
                               float overOpacity, juce::Colour overOverlay, const juce::Image& downImage,
                               float downOpacity, juce::Colour downOverlay, float alphaThreshold)
{
    // The framework's image button keeps these values private, so a copy is stored for paintPlaced
    // and hitTestPlaced.
    settings.rescale = rescale;
    settings.keepProportions = keepProportions;
    settings.normalOpacity = normalOpacity;
    settings.overOpacity = overOpacity;
    settings.downOpacity = downOpacity;
    settings.normalOverlay = normalOverlay;
    settings.overOverlay = overOverlay;
    settings.downOverlay = downOverlay;
    // Maps 0 to 1 onto 0 to 255 and cuts the fraction: 0.5 becomes 127. The limit keeps values
    // outside the range from overflowing the byte.
    settings.alphaThreshold = (juce::uint8) (255.0f * juce::jlimit (0.0f, 1.0f, alphaThreshold));

    juce::ImageButton::setImages (resizeNow, rescale, keepProportions, normalImage, normalOpacity, normalOverlay,
                                  overImage, overOpacity, overOverlay, downImage, downOpacity, downOverlay,
                                  alphaThreshold);
}

juce::Image SxImageButton::getCurrentPicture() const
{
    // A toggled-on button shows its down picture even when not pressed. The framework's getters
    // fall back from down to over and from over to normal when a picture was not supplied.
    if (isDown() || getToggleState())
        return getDownImage();

    if (isOver())
        return getOverImage();

    return getNormalImage();
}

void SxImageButton::paintPlaced (juce::Graphics& g, bool isMouseOver, bool isButtonDown,
                                 const std::function<juce::Rectangle<int> (int, int, int, int)>& place)
{
    // A disabled button takes neither the over nor the down settings from the mouse, though its
    // toggle state still selects the down ones.
    if (! isEnabled())
    {
        isMouseOver = false;
        isButtonDown = false;
    }

    const auto picture = getCurrentPicture();

    if (! picture.isValid())
        return;

    // Remembered for hitTestPlaced, so that clicks are judged against what is on screen.
    drawnBounds = place (picture.getWidth(), picture.getHeight(), getWidth(), getHeight());

    const bool useDown = isButtonDown || getToggleState();
    const auto overlay = useDown ? settings.downOverlay : (isMouseOver ? settings.overOverlay : settings.normalOverlay);
    const auto opacity = useDown ? settings.downOpacity : (isMouseOver ? settings.overOpacity : settings.normalOpacity);

    // The look and feel takes a pointer to a non-const image; this local copy shares the pixels of
    // the original.
    auto image = picture;
    getLookAndFeel().drawImageButton (g, &image, drawnBounds.getX(), drawnBounds.getY(), drawnBounds.getWidth(),
                                      drawnBounds.getHeight(), overlay, opacity, *this);
}

// Decides whether a point hits the button: first the component's own test, then the alpha of the
// picture pixel drawn at that point.
bool SxImageButton::hitTestPlaced (int x, int y)
{
    if (! juce::Component::hitTest (x, y))
        return false;

    // With a threshold of 0 the whole button area is clickable, transparent parts included.
    if (settings.alphaThreshold == 0)
        return true;

    const auto picture = getCurrentPicture();

    if (picture.isNull())
        return true;

    // Before the first paint the rectangle is empty, so nothing is hit; this also keeps the
    // divisions below from dividing by zero.
    if (drawnBounds.isEmpty() || ! drawnBounds.contains (x, y))
        return false;

    // Multiplying before dividing keeps the precision. With a picture 200 wide drawn at x = 10 and
    // 50 wide, a click at 35 gives 25 * 200 / 50 = pixel 100. The last column inside, 59, gives
    // 196, still within the picture.
    const int px = ((x - drawnBounds.getX()) * picture.getWidth()) / drawnBounds.getWidth();
    const int py = ((y - drawnBounds.getY()) * picture.getHeight()) / drawnBounds.getHeight();
    // The alpha must exceed the threshold: at 127 a pixel needs 128 or more.
    return settings.alphaThreshold < picture.getPixelAt (px, py).getAlpha();
}

namespace
{
struct ScaledPicture
{
    // When not placed, the caller chooses the position and uses just the width and height.
    juce::Rectangle<int> bounds; // placed, or only the size (at 0, 0) when not
    bool placed = true;
};

// A picture of iw x ih in a button of w x h: placed outright when there is no
// picture, when it keeps its own size (centred) or when it is stretched over
// the button; otherwise only its size, scaled with its proportions to fit
// inside the button or, with fill, to cover it.
ScaledPicture scaledPictureSize (const SxImageButton::ImageSettings& s, int iw, int ih, int w, int h, bool fill)
{
    // Also protects the ratio below from a division by zero; the result is an empty rectangle.
    if (iw <= 0 || ih <= 0)
        return {};

    // A picture larger than the button gets negative offsets and sticks out evenly on both sides:
    // 140 wide in a button of 100 starts at -20.
    if (! s.rescale)
        return { { (w - iw) / 2, (h - ih) / 2, iw, ih } };

    if (! s.keepProportions)
        return { { 0, 0, w, h } };

    // Height per unit of width, compared with the same ratio of the button to decide which side is
    // kept. For a 200 x 100 picture in a 50 x 50 button the ratio is 0.5 against 1: with fill the
    // height stays 50 and the width becomes 100, without it the width stays 50 and the height
    // becomes 25.
    const float ratio = (float) ih / (float) iw;
    int dw = w, dh = h;

    if (w > 0 && (fill ? (float) h / (float) w > ratio : ratio > (float) h / (float) w))
        dw = juce::roundToInt ((float) h / ratio);
    else
        dh = juce::roundToInt ((float) w * ratio);

    return { { 0, 0, dw, dh }, false };
}
} // namespace

//==============================================================================
SxCheckboxImageButton::SxCheckboxImageButton (const juce::String& componentName)
    : SxImageButton (componentName)
{
}

// Fits the picture inside the button, against the left edge and centred vertically. A 100 x 100
// picture in a button of 60 x 20 is drawn 20 x 20 at the left, leaving 40 free on the right.
juce::Rectangle<int> SxCheckboxImageButton::placePicture (const ImageSettings& s, int iw, int ih, int w, int h)
{
    const auto size = scaledPictureSize (s, iw, ih, w, h, false);
    const int dw = size.bounds.getWidth(), dh = size.bounds.getHeight();
    return size.placed ? size.bounds : juce::Rectangle<int> { 0, (h - dh) / 2, dw, dh };
}

void SxCheckboxImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    paintPlaced (g, isMouseOver, isButtonDown, [this] (int iw, int ih, int w, int h)
                 { return placePicture (getImageSettings(), iw, ih, w, h); });
}

// The framework's hit test relies on a rectangle that its own paintButton records. That method is
// replaced here, so the test has to use the stored drawnBounds instead.
bool SxCheckboxImageButton::hitTest (int x, int y)
{
    return hitTestPlaced (x, y);
}

//==============================================================================
SxScaleToFillImageButton::SxScaleToFillImageButton (const juce::String& componentName, SxFileDropCallback* callback,
                                                    bool drops)
    : SxImageButton (componentName), dropCallback (callback), acceptsDrops (drops)
{
}

// Covers the button and centres the overflow: a picture scaled to 100 x 50 for a 50 x 50 button
// starts at x = -25 and loses 25 on each side to clipping.
juce::Rectangle<int> SxScaleToFillImageButton::placePicture (const ImageSettings& s, int iw, int ih, int w, int h)
{
    const auto size = scaledPictureSize (s, iw, ih, w, h, true);
    const int dw = size.bounds.getWidth(), dh = size.bounds.getHeight();
    return size.placed ? size.bounds : juce::Rectangle<int> { (w - dw) / 2, (h - dh) / 2, dw, dh };
}

void SxScaleToFillImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    paintPlaced (g, isMouseOver, isButtonDown, [this] (int iw, int ih, int w, int h)
                 { return placePicture (getImageSettings(), iw, ih, w, h); });
}

bool SxScaleToFillImageButton::hitTest (int x, int y)
{
    return hitTestPlaced (x, y);
}

bool SxScaleToFillImageButton::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! acceptsDrops)
        return false;

    for (auto& file : files)
        for (auto* ending : { "JPG", "PNG", "JPEG", "TIF", "TIFF" })
            if (file.endsWithIgnoreCase (ending))
                return true;

    return false;
}

void SxScaleToFillImageButton::filesDropped (const juce::StringArray& files, int, int)
{
    // Clears the shared drag target even when there is no callback to receive the file.
    SxDropTargetNotice::dragEnded();

    if (dropCallback != nullptr && ! files.isEmpty())
        dropCallback->fileDropped (juce::File (files[0]));
}

//==============================================================================
std::unique_ptr<juce::Label> sxMakeButtonCaption (juce::Component& button, const juce::String& caption)
{
    // An empty caption creates no label, so callers must be ready for a null pointer.
    if (caption.isEmpty())
        return {};

    auto label = std::make_unique<juce::Label> (button.getName() + "label", caption);
    sxStyleCaption (*label);
    label->setJustificationType (juce::Justification::centred);
    // Adding a child does not pass ownership: the caller keeps the label through the returned
    // pointer, and the label detaches itself when destroyed.
    button.addAndMakeVisible (*label);
    // The expression refers to the parent, so the label keeps covering the button when that is
    // resized.
    sxSetBounds (*label, "0, 0, left + parent.width, top + parent.height");
    return label;
}

//==============================================================================
SxThreeImageButton::SxThreeImageButton (const juce::String& componentName, const juce::String& captionText,
                                        bool active)
    : juce::Button (componentName), caption (captionText), activeLook (active)
{
    loadPictures();
    captionLabel = sxMakeButtonCaption (*this, caption);
}

void SxThreeImageButton::loadPictures()
{
    static const char* const normalNames[] = { "Button_Cyan_Left", "Button_Cyan_Center", "Button_Cyan_Right" };
    static const char* const activeNames[] = { "Button_Cyan_Left_Active", "Button_Cyan_Center_Active",
                                               "Button_Cyan_Right_Active" };
    // A disabled button falls back to the normal pictures even when it was created with the active
    // look.
    const bool showActive = activeLook && isEnabled();

    for (size_t i = 0; i < 3; ++i)
    {
        // The active set is loaded in every case, because paintButton needs it for pressed and
        // highlighted buttons.
        activeSlices[i] = SxWidgetImages::get (activeNames[i]);
        normalSlices[i] = showActive ? activeSlices[i] : SxWidgetImages::get (normalNames[i]);
    }
}

void SxThreeImageButton::enablementChanged()
{
    juce::Button::enablementChanged();
    // The choice of normal pictures depends on isEnabled, so they are selected again before the
    // repaint.
    loadPictures();
    repaint();
}

void SxThreeImageButton::sliceRectangles (int lw, int rw, int w, int h, juce::Rectangle<int> (&out)[3])
{
    // Each end is drawn at half its picture's width. With ends 12 pixels wide and a button of 100,
    // the pieces run from 0 to 6, 6 to 94 and 94 to 100.
    out[0] = { 0, 0, lw / 2, h };
    out[1] = { lw / 2, 0, w - 12, h };
    out[2] = { w - rw / 2, 0, rw / 2, h };
}

void SxThreeImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    // Hovering brightens the normal pictures, while pressing switches to the active ones at 0.9.
    // The highlighted state overrides both: active pictures at full opacity, whatever the mouse
    // does.
    float opacity = (isMouseOver && ! isButtonDown) ? 1.0f : 0.9f;
    bool useActive = isButtonDown;

    if (highlighted)
    {
        opacity = 1.0f;
        useActive = true;
    }

    const auto& slices = useActive ? activeSlices : normalSlices;
    juce::Rectangle<int> areas[3];
    // The end widths come from the set about to be drawn, so the two sets may differ in size.
    sliceRectangles (slices[0].getWidth(), slices[2].getWidth(), getWidth(), getHeight(), areas);

    g.setOpacity (opacity);

    for (size_t i = 0; i < 3; ++i)
    {
        const auto& picture = slices[i];

        // In a very narrow button the middle piece gets a width of zero or less, which counts as
        // empty and is skipped, as is a picture that is not valid.
        if (picture.isValid() && ! areas[i].isEmpty())
            g.drawImage (picture, areas[i].getX(), areas[i].getY(), areas[i].getWidth(), areas[i].getHeight(), 0, 0,
                         picture.getWidth(), picture.getHeight());
    }
}

//==============================================================================
SxRoundRectangleButton::SxRoundRectangleButton (const juce::String& componentName, const juce::String& captionText,
                                                const juce::String& tooltip, float corner, SxPixel normalOutline_,
                                                SxPixel downOutline_, SxPixel normalFill_, SxPixel downFill_)
    : juce::Button (componentName),
      caption (captionText),
      cornerSize (corner),
      normalOutline (normalOutline_),
      downOutline (downOutline_),
      normalFill (normalFill_),
      downFill (downFill_)
{
    setComponentID (componentName);
    setTooltip (tooltip);
    captionLabel = sxMakeButtonCaption (*this, caption);
}

// Only the pressed state changes the look; the hover flag is ignored.
void SxRoundRectangleButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    const auto toColour = [] (SxPixel p) { return juce::Colour (p.r, p.g, p.b, p.a); };
    const auto area = getLocalBounds().toFloat();

    g.setOpacity (1.0f);
    g.setColour (toColour (isButtonDown ? downFill : normalFill));
    g.fillRoundedRectangle (area, cornerSize);
    // The outline is drawn after the fill, which would otherwise cover its inner part.
    g.setColour (toColour (isButtonDown ? downOutline : normalOutline));
    g.drawRoundedRectangle (area, cornerSize, isButtonDown ? 1.5f : 1.0f);
}

//==============================================================================
HorizontalTileComponent::HorizontalTileComponent (const juce::Image& left, const juce::Image& middle,
                                                  const juce::Image& right)
    : leftImage (left), middleImage (middle), rightImage (right)
{
}

// The ends take half their picture widths and the middle takes the rest. With lw = 20, rw = 10 and
// w = 100 the pieces are 10, 85 and 5 wide. Subtracting the same rounded halves leaves no gap for
// odd widths either.
void HorizontalTileComponent::tileRectangles (int lw, int rw, int w, int h, juce::Rectangle<int> (&out)[3])
{
    out[0] = { 0, 0, lw / 2, h };
    out[1] = { lw / 2, 0, w - rw / 2 - lw / 2, h };
    out[2] = { w - rw / 2, 0, rw / 2, h };
}

void HorizontalTileComponent::paint (juce::Graphics& g)
{
    // The pictures are stretched to their areas, so the resampling quality affects all three draws
    // and is set before them.
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);

    juce::Rectangle<int> areas[3];
    tileRectangles (leftImage.getWidth(), rightImage.getWidth(), getWidth(), getHeight(), areas);
    // Same order as the rectangles from tileRectangles, so that one index pairs each picture with
    // its area.
    const juce::Image* pictures[] = { &leftImage, &middleImage, &rightImage };

    for (int i = 0; i < 3; ++i)
    {
        const auto& picture = *pictures[i];

        if (picture.isValid() && ! areas[i].isEmpty())
            g.drawImage (picture, areas[i].getX(), areas[i].getY(), areas[i].getWidth(), areas[i].getHeight(), 0, 0,
                         picture.getWidth(), picture.getHeight());
    }
}

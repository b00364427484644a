/*
 * Shows a chosen picture or a placeholder in a square button and passes picture files to the
 * registered callbacks. Clicks, drops and setImagePath all lead to setImageFile, which loads the
 * file, previews a reduced copy through setImage and hands the full picture on. setImage and
 * setMaskImage change only what is displayed, and both end in showPicture. Notifications in
 * setImageFile, clearImage and the remove button run over a copy of the callback list, so a
 * callback may add or remove entries while it is being called.
 */
#include "widgets/SxCustomImageComponent.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "platform/gui/FileDialogs.h"
#include "widgets/SxWidgetImages.h"

namespace
{
constexpr int thumbnailSize = 200;

bool hasPictureEnding (const juce::String& fileName)
{
    // Compares endings without the dot and regardless of case. The longer spellings need their own
    // entries, since "photo.jpeg" does not end in "JPG".
    const auto upper = fileName.toUpperCase();

    for (const char* ending : { "JPG", "PNG", "JPEG", "TIF", "TIFF" })
        if (upper.endsWith (ending))
            return true;

    return false;
}

// The rectangle of thumbnail pixels that a picture w x h covers when it fills
// the square, centred.
SxFloatRect coverRectangle (int w, int h)
{
    // Edges are pixel indices, not sizes: a picture 400 wide runs from 0 to 399, and the thumbnail
    // square from 0 to 199.
    SxFloatRect rect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1));
    enclosingRectWithAspect (rect, SxFloatRect (0.0f, 0.0f, thumbnailSize - 1, thumbnailSize - 1));
    return rect;
}
} // namespace

SxCustomImageComponent::SxCustomImageComponent (const juce::String&, const juce::String& captionText)
    : SxComponent (juce::String())
{
    // Here left and top are this component's own edges, so the box is as wide as its parent and 60
    // high.
    setBounds ("0, 0, left + parent.width, top + 60");

    // The caption, image button and border are plain pointers because they become children, which
    // the base class destructor deletes.
    caption = new juce::Label ("SxLabelColorPickerLabel", captionText);
    sxStyleCaption (*caption);
    caption->setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (caption);
    // In a box 300 wide and 60 high the caption spans 80 to 230 across and 25 to 48 down, and the
    // image button below spans 245 to 295 across.
    sxSetBounds (*caption, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    imageButton = new SxImageButton ("SxCustomImageComponentButton");
    addAndMakeVisible (imageButton);
    sxSetBounds (*imageButton, "parent.width - 50 - 5, 10, left + 50, top + 50");
    imageButton->addListener (this);
    // Has to follow the creation of imageButton, which showPicture uses without a check.
    showPicture (SxWidgetImages::get ("box_big_drag_here"));

    // This button is never added as a child, so the base class would not delete it; the unique_ptr
    // does.
    removeButton = std::make_unique<SxImageButton> ("SxCustomImageComponentCloseButton");
    const auto close = SxWidgetImages::get ("butn_close");
    removeButton->setImages (false, true, true, close, 1.0f, juce::Colours::transparentBlack, close, 1.0f,
                             juce::Colours::transparentBlack, close, 1.0f, juce::Colours::transparentBlack);
    sxSetBounds (*removeButton, "0, 0, left + 23, top + 23");
    removeButton->addListener (this);
    removeButton->setVisible (hasImage);

    auto* border = new SxBorderComponent (juce::Colour (150, 150, 150));
    // The border is added last and lies over the whole box, so it must let clicks through to the
    // image button.
    border->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (border);
    border->setBounds ("0, 0, left + parent.width, top + parent.height");
}

SxCustomImageComponent::~SxCustomImageComponent() = default;

void SxCustomImageComponent::showPicture (const juce::Image& picture)
{
    shownPicture = picture;
    // The picture is drawn slightly faded at rest and in full under the mouse or when pressed. The
    // overlays are transparent, so they add no tint.
    imageButton->setImages (false, true, true, picture, 0.9f, juce::Colours::transparentBlack, picture, 1.0f,
                            juce::Colours::transparentBlack, picture, 1.0f, juce::Colours::transparentBlack);
    imageButton->repaint();
}

void SxCustomImageComponent::setImage (const SxImageRgbaBytes* picture)
{
    // Leaves before the scaling below, which needs a picture with real dimensions.
    if (picture == nullptr || picture->isNull())
    {
        hasImage = false;
        showPicture (SxWidgetImages::get ("box_big_drag_here"));
        return;
    }

    hasImage = true;

    auto thumbnail = sxMakeRef<SxImageRgbaBytes> (thumbnailSize, thumbnailSize);
    thumbnail->resampleFrom (*picture, SxFloatRect (0.0f, 0.0f, (float) (picture->width - 1), (float) (picture->height - 1)),
                             coverRectangle (picture->width, picture->height), 3);

    juce::Image image;
    thumbnail->toJuceImage (image);
    showPicture (image);
    removeButton->setVisible (hasImage);
}

void SxCustomImageComponent::setMaskImage (const SxImageAlphaByte* mask)
{
    if (mask == nullptr || mask->isNull())
    {
        setImage (nullptr);
        return;
    }

    auto scaled = sxMakeRef<SxImageAlphaByte> (thumbnailSize, thumbnailSize);
    scaled->blitScaled (*mask, SxFloatRect (0.0f, 0.0f, (float) (mask->width - 1), (float) (mask->height - 1)),
                        coverRectangle (mask->width, mask->height), 3);

    // The scaled mask becomes an RGBA picture so that setImage can show it; setImage then scales
    // it once more, from 200 x 200 to 200 x 200.
    auto colour = sxMakeRef<SxImageRgbaBytes> (thumbnailSize, thumbnailSize);
    colour->copyFromGrayImage (*scaled);
    scaled.reset();

    setImage (colour.get());
}

void SxCustomImageComponent::chooseImageFile()
{
    const auto file = lumetra::platform::FileDialogs::get().browseForFileToOpen (
        { "Image Selection", "*.jpg;*.jpeg;*.png;*.tiff;*.tif" });

    // A default File means that nothing was chosen: the callbacks hear of the cancellation and the
    // shown picture stays as it is.
    if (file == juce::File())
    {
        for (auto* callback : callbacks)
            if (callback != nullptr)
                callback->imageSelectionCancelled();
        return;
    }

    setImageFile (file, true);
}

void SxCustomImageComponent::setImageFile (const juce::File& file, bool notify)
{
    // Set before loading starts, and taken back at the end if callbacks wanted the picture but it
    // could not be read.
    hasImage = true;
    removeButton->setVisible (true);

    // Callbacks that receive a picture get an empty File when the path is not an existing file;
    // the other notifications pass the path as given.
    const auto handedFile = file.existsAsFile() ? file : juce::File();
    bool anyWanted = false, anyLoaded = false;

    // A copy of the list: a callback may change it.
    const auto listeners = callbacks;

    for (auto* callback : listeners)
    {
        if (callback == nullptr)
            continue;

        if (! callback->wantsImage())
        {
            // Nothing is loaded for a callback that wants no picture; it still learns which file
            // was chosen.
            if (notify)
                callback->imageChosen (nullptr, file);
            continue;
        }

        anyWanted = true;
        auto picture = loadImageFile (file);

        if (picture == nullptr || picture->isNull())
            continue;

        anyLoaded = true;

        // The thumbnail is made from a copy that fits inside 300 x 300.
        SxFloatRect fitted (0.0f, 0.0f, (float) picture->width, (float) picture->height);
        fitted.fitCentred (SxFloatRect (0.0f, 0.0f, 300.0f, 300.0f));
        // The cast cuts off fractions, so the short side of a very thin picture could become 0; at
        // least one pixel is kept.
        const int fw = juce::jmax (1, (int) (fitted.right - fitted.left));
        const int fh = juce::jmax (1, (int) (fitted.bottom - fitted.top));

        auto small = sxMakeRef<SxImageRgbaBytes> (fw, fh);
        small->resampleFrom (*picture, SxFloatRect (0.0f, 0.0f, (float) (picture->width - 1), (float) (picture->height - 1)),
                             SxFloatRect (0.0f, 0.0f, (float) (fw - 1), (float) (fh - 1)), 1);
        setImage (small.get());
        small.reset();

        // The callback gets a plain pointer, and the local reference holds the picture for the
        // length of the call.
        if (notify)
            callback->imageChosen (picture.get(), handedFile);
    }

    // A picture nobody could read leaves the box empty, and those that
    // wanted it hear so.
    if (anyWanted && ! anyLoaded)
    {
        hasImage = false;
        setImage (nullptr);
        // setImage leaves the remove button alone when given null, so it is hidden separately.
        removeButton->setVisible (false);
        if (notify)
            for (auto* callback : listeners)
                if (callback != nullptr && callback->wantsImage())
                    callback->imageNotRead (file);
    }
}

void SxCustomImageComponent::setImagePath (const juce::File& file, bool notify)
{
    // For a missing file notify plays no part, because clearImage tells the callbacks in either
    // case.
    if (file.existsAsFile())
        setImageFile (file, notify);
    else
        clearImage();
}

void SxCustomImageComponent::clearImage()
{
    hasImage = false;
    removeButton->setVisible (false);
    setMaskImage (nullptr);

    const auto listeners = callbacks;
    for (auto* callback : listeners)
        if (callback != nullptr)
            callback->imageChosen (nullptr, juce::File());
}

bool SxCustomImageComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One picture among the dragged files is enough to accept the drag, although filesDropped uses
    // just the first file.
    for (auto& name : files)
        if (hasPictureEnding (name))
            return true;

    return false;
}

void SxCustomImageComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // The drag is over; a target left set would make a later blocked input look like a drop.
    SxDropTargetNotice::dragEnded();

    if (! files.isEmpty())
        setImageFile (juce::File (files[0]), true);
}

void SxCustomImageComponent::buttonClicked (juce::Button* button)
{
    if (button == removeButton.get())
    {
        // Each callback hears two calls in this order: imageRemoved, then imageChosen with no
        // picture from clearImage.
        const auto listeners = callbacks;
        for (auto* callback : listeners)
            if (callback != nullptr)
                callback->imageRemoved();

        clearImage();
        return;
    }

    // The image button is the only other button this object listens to.
    chooseImageFile();
}

/*
 * Draws a document picture at a zoom and pan, with further pictures over it, and passes paint and
 * pointer events to the current tool. The setters turn source pictures into JUCE display copies
 * under the message lock and ask for a repaint; painting reads those copies. A view position is
 * the image position times zoom plus pan, and drawing, hit conversion and zooming share those
 * three values. Zoom changes take effect at once or run through a timer that eases the values to
 * their end. A flag remembers that the picture is fitted, so that a resize fits it again until
 * another zoom or pan clears it.
 */
#include "canvas/GenericAppDocument.h"

#include "canvas/CanvasCheckerBoard.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixel.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxWidgetImages.h"

#include <cmath>
#include <limits>
#include <new>

namespace
{
// At least this many view pixels of the picture stay inside the view.
constexpr float keepVisible = 45.0f;

// The order is fixed by paintDocument, which draws by index: 0 to 3 are the corners, 4 and 5 the
// top and bottom strips, 6 and 7 the left and right ones.
const char* const framePictureNames[8] = {
    "doc_shadow-up-L", "doc_shadow-up-R", "doc_shadow-low-L", "doc_shadow-low-R",
    "doc_shadow-cntr-T", "doc_shadow-cntr-B", "doc_shadow-cntr-L", "doc_shadow-cntr-R"
};

int toViewInt (double v)
{
    // Converting a double outside int's range is undefined in C++, so such values, NaN and the
    // infinities become the lowest int. Values in range are cut towards zero: -3.7 gives -3.
    if (! std::isfinite (v) || v < (double) std::numeric_limits<int>::min() || v > (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::min();
    return (int) v;
}

// Runs the body under the message-manager lock, from any thread. A thread
// that is asked to stop while it waits gives up and changes nothing.
template <typename Body>
bool underMessageLock (Body&& body)
{
    // Passing the current thread is what lets the wait end when that thread is asked to exit. On a
    // thread JUCE did not start the pointer is null, and the wait lasts until the lock is gained.
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return false;
    body();
    return true;
}

void sendChanged (juce::Image& image)
{
    // An image that is not valid has no pixel data to call through. The message tells listeners,
    // such as cached copies of the image, that its pixels have changed.
    if (image.isValid())
        image.getPixelData()->sendDataChangeMessage();
}

// Refreshes a display copy: in place when it has the picture's size.
void refreshDisplay (const SxImageRgbaBytes& source, juce::Image& display)
{
    if (display.isValid() && display.getWidth() == source.width && display.getHeight() == source.height)
        const_cast<SxImageRgbaBytes&> (source).copyRectToJuceImage (
            display, SxFloatRect (0.0f, 0.0f, (float) source.width - 1.0f, (float) source.height - 1.0f), false);
    else
        source.toJuceImage (display);
}

// Whether a picture has pixels to draw. A display copy the system had no
// memory for is no picture; a picture the framework decoded without the
// memory for it is one without pixels, which drawing would read from
// nowhere.
bool hasPixels (const juce::Image& image)
{
    return image.isValid() && juce::Image::BitmapData (image, juce::Image::BitmapData::readOnly).data != nullptr;
}

// Rectangles here name their last pixel, not the one after it: a 100 x 50 picture runs from (0, 0)
// to (99, 49). A null rectangle stands for the whole picture.
SxFloatRect clippedTo (const SxFloatRect* rect, int width, int height)
{
    const SxFloatRect bounds (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f);
    if (rect == nullptr)
        return bounds;
    auto r = *rect;
    r.clipTo (bounds);
    return r;
}
} // namespace

GenericAppDocument::GenericAppDocument (GenericAppDocumentHost* canvasHost) : host (canvasHost)
{
    setName ("GenericAppDocument");
    addCenterImage();
}

GenericAppDocument::~GenericAppDocument()
{
    // Stopped first, so that no animation tick meets a canvas whose pictures are already released.
    stopTimer (animationTimerId);

    // The tool's pointer is cleared if it still names this canvas; another canvas may have taken
    // the tool over since, and its pointer must stay.
    if (currentTool != nullptr && currentTool->canvas == this)
        currentTool->canvas = nullptr;

    overlayImage.reset();
    renderedImage.reset();
    maskImage.reset();
    maskTintImage.reset();
    overlayDisplayImage = renderedDisplayImage = maskDisplayImage = juce::Image();
    // This also frees startImageComponent when it is still shown, since it was made with new and
    // added as a child.
    deleteAllChildren();
}

void GenericAppDocument::addCenterImage()
{
    if (! isHostKind (0))
        return;

    startImageComponent = new juce::ImageComponent();
    startImageComponent->setImage (SxWidgetImages::get ("drag-image-here"), juce::RectanglePlacement::stretchToFit);
    startImageComponent->setInterceptsMouseClicks (false, false);
    startImageComponent->setSize (273, 273);
    addAndMakeVisible (startImageComponent);
    // Adding a child does not change the canvas's own size, so no resize callback would place the
    // picture; the direct call centres it.
    resized();
}

// The array is static, so canvases share the decoded pictures and the returned reference stays
// good after the call. An index outside 0 to 7 gives the nearest end.
const juce::Image& GenericAppDocument::getFramePicture (int index)
{
    // Decoded once; a picture the lookup cannot give yet is asked for again.
    static juce::Image pictures[8];
    index = juce::jlimit (0, 7, index);
    if (! hasPixels (pictures[index]))
        pictures[index] = SxWidgetImages::get (framePictureNames[index]);
    return pictures[index];
}

bool GenericAppDocument::isPinchEnabled() const { return isHostKind (7); }

//==============================================================================
// Zoom steps

float GenericAppDocument::zoomStepBelow (float z)
{
    // Gives the next step down: 1 goes to 0.75 and 1.5 to 1. The ascending order of the tests
    // matters, as the first that holds decides. 0.125 is the floor, and anything above 16 gives
    // 16.
    if (z <= 0.25f) return 0.125f;
    if (z <= 0.5f) return 0.25f;
    if (z <= 0.75f) return 0.5f;
    if (z <= 1.0f) return 0.75f;
    if (z <= 2.0f) return 1.0f;
    if (z <= 4.0f) return 2.0f;
    if (z <= 8.0f) return 4.0f;
    if (z <= 16.0f) return 8.0f;
    return 16.0f;
}

float GenericAppDocument::zoomStepAbove (float z)
{
    // Gives the next step up: 1 goes to 2 and 3 to 4. The tests run downwards so that the largest
    // bound reached decides. Anything from 4 up gives 8, and anything below 0.125 gives 0.125.
    if (z >= 4.0f) return 8.0f;
    if (z >= 2.0f) return 4.0f;
    if (z >= 1.0f) return 2.0f;
    if (z >= 0.75f) return 1.0f;
    if (z >= 0.5f) return 0.75f;
    if (z >= 0.25f) return 0.5f;
    if (z >= 0.125f) return 0.25f;
    return 0.125f;
}

float GenericAppDocument::nearestZoomStep (float z)
{
    static const float steps[] = { 0.125f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 4.0f, 8.0f };
    // Halfway between two steps goes to the larger one, so the pinch's upper
    // limit of 3 still reaches 4 as the step above would.
    float best = steps[0];
    // The steps must stay in ascending order, for it is the "<=" on a later, larger step that
    // settles a tie: 3 is 1 away from both 2 and 4, and 4 replaces 2. 0.6 stays at 0.5, which is
    // nearer than 0.75.
    for (auto s : steps)
        if (std::abs (s - z) <= std::abs (best - z))
            best = s;
    return best;
}

//==============================================================================
// Pictures

bool GenericAppDocument::setDocumentImage (SxImageRgbaBytes* image)
{
    // Returns false, with nothing changed, when the message lock was not gained. The nested
    // setOverlayImage takes the lock again, which the thread already holding it may do.
    return underMessageLock ([&]
    {
        // paintDocument shows the overlay's copy in place of the document's, so an overlay left
        // from before would hide the new picture.
        setOverlayImage (nullptr);
        if (startImageComponent != nullptr)
        {
            // Deleting a JUCE component also takes it out of its parent. The pointer is cleared
            // because resized still tests it.
            delete startImageComponent;
            startImageComponent = nullptr;
        }

        // A picture of another size is not fitted until it is fitted.
        if (image == nullptr || documentImage == nullptr || image->width != documentImage->width
            || image->height != documentImage->height)
            keepsFit = false;
        // Assigned after the size test, which needs the previous picture to compare with.
        documentImage = image;

        if (image == nullptr || image->isNull())
        {
            // A picture without pixels is stored as no picture, so the other methods need only
            // test the pointer for null.
            documentImage = nullptr;
            documentDisplayImage = juce::Image();
        }
        else
        {
            refreshDisplay (*image, documentDisplayImage);
            sendChanged (documentDisplayImage);
        }
        repaint();
    });
}

bool GenericAppDocument::setOverlayImage (SxImageRgbaBytes* image)
{
    return underMessageLock ([&]
    {
        if (image == nullptr)
        {
            overlayImage.reset();
            overlayDisplayImage = juce::Image();
        }
        else
        {
            // The canvas keeps its own reference to the overlay, released when another replaces
            // it, when null is passed or when the canvas goes.
            overlayImage = SxRef<SxImageRgbaBytes>::retain (image);
            refreshDisplay (*image, overlayDisplayImage);
            sendChanged (overlayDisplayImage);
        }
        repaint();
    });
}

// A different picture object is converted whole, whatever the dirty area says, since the display
// copy holds another picture's pixels. When the same object comes again, drawn into since, and the
// copy still has its size, the dirty area alone is copied.
bool GenericAppDocument::setRenderedImage (SxImageRgbaBytes* image, const SxFloatRect* dirty)
{
    return underMessageLock ([&]
    {
        if (image == nullptr)
        {
            renderedImage.reset();
            renderedDisplayImage = juce::Image();
        }
        else if (image != renderedImage.get())
        {
            renderedImage = SxRef<SxImageRgbaBytes>::retain (image);
            image->toJuceImage (renderedDisplayImage);
        }
        else if (renderedDisplayImage.isValid() && renderedDisplayImage.getWidth() == image->width
                 && renderedDisplayImage.getHeight() == image->height)
        {
            // The area is cut to the picture before copying, and a null one copies everything.
            image->copyRectToJuceImage (renderedDisplayImage, clippedTo (dirty, image->width, image->height), false);
        }
        else
        {
            image->toJuceImage (renderedDisplayImage);
        }

        sendChanged (renderedDisplayImage);
        repaint();
    });
}

// The mask is not drawn itself: the tint is filled through it into maskTintImage, and that picture
// is then copied to the display image which paintDocument lays over the others.
bool GenericAppDocument::setMaskImage (SxImageAlphaByte* mask, const SxFloatRect* dirty)
{
    const auto tint = SxPixel::makeWord (89, 255, 0, 0);

    return underMessageLock ([&]
    {
        if (mask == nullptr)
        {
            maskImage.reset();
            maskTintImage.reset();
            maskDisplayImage = juce::Image();
        }
        else
        {
            // Compared before maskImage is replaced, or each mask would look like the one already
            // shown and its old tint would be kept outside the dirty area.
            const bool sameMask = mask == maskImage.get();
            if (! sameMask)
            {
                maskImage = SxRef<SxImageAlphaByte>::retain (mask);
            }

            // A mask of the same size reuses the tint picture, whose old contents both branches
            // below clear before filling.
            if (maskTintImage == nullptr || maskTintImage->width != mask->width || maskTintImage->height != mask->height)
            {
                maskTintImage = sxMakeRef<SxImageRgbaBytes> (mask->width, mask->height);
            }

            if (sameMask && maskDisplayImage.isValid() && maskDisplayImage.getWidth() == maskTintImage->width
                && maskDisplayImage.getHeight() == maskTintImage->height)
            {
                auto area = clippedTo (dirty, mask->width, mask->height);
                // Emptied first, so that tint from the last call does not stay where the mask has
                // since been taken away.
                maskTintImage->fillRect (area, 0);
                maskTintImage->fillThroughMask (tint, *mask, &area);
                maskTintImage->copyRectToJuceImage (maskDisplayImage, area, false);
            }
            else
            {
                maskTintImage->clear();
                maskTintImage->fillThroughMask (tint, *mask);
                maskTintImage->toJuceImage (maskDisplayImage);
            }
        }

        sendChanged (maskDisplayImage);
        repaint();
    });
}

void GenericAppDocument::refreshImageRegion (const SxFloatRect& area)
{
    if (documentImage == nullptr)
        return;

    // Without this the overlay would still be drawn instead of the document picture, and the
    // refreshed pixels would not be seen.
    setOverlayImage (nullptr);

    underMessageLock ([&]
    {
        const auto clipped = clippedTo (&area, documentImage->width, documentImage->height);
        documentImage->copyRectToJuceImage (documentDisplayImage, clipped, true);

        // The image area is widened to whole image pixels and then mapped to the view. As the
        // right edge names the last pixel, 1 is added before mapping: at zoom 2 and pan 5, an area
        // from 10.4 to 19.2 starts at 10 * 2 + 5 = 25 and ends at 21 * 2 + 5 = 47, so 22 view
        // pixels are repainted.
        const double left = std::floor (area.left) * zoom + panX;
        const double top = std::floor (area.top) * zoom + panY;
        const double right = std::ceil (std::ceil (area.right + 1.0) * zoom + panX);
        const double bottom = std::ceil (std::ceil (area.bottom + 1.0) * zoom + panY);
        const int l = toViewInt (left), t = toViewInt (top);
        repaint (l, t, toViewInt (right - left), toViewInt (bottom - top));

        // Painting now, rather than when the message loop next gets to it, shows the change before
        // the call returns. A canvas that is not in a window has no peer.
        if (auto* peer = getPeer())
            peer->performAnyPendingRepaintsNow();
    });
}

//==============================================================================
// Queries

SxFloatRect GenericAppDocument::getImageBounds() const
{
    if (documentImage == nullptr)
        return {};
    return { 0.0f, 0.0f, (float) documentImage->width - 1.0f, (float) documentImage->height - 1.0f };
}

SxFloatRect GenericAppDocument::getImageBoundsInView() const
{
    if (documentImage == nullptr || ! documentDisplayImage.isValid())
        return {};

    const int w = documentDisplayImage.getWidth(), h = documentDisplayImage.getHeight();
    SxFloatRect r (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f);
    // The zoomed size is cut to whole view pixels: 101 pixels at zoom 0.5 make 50, so the last one
    // is 49.
    r.fitCentred (SxFloatRect (0.0f, 0.0f, (float) (int) ((float) w * zoom) - 1.0f, (float) (int) ((float) h * zoom) - 1.0f));
    // The pan keeps its fraction here, while pictureRectInView cuts it off, so the two can differ
    // slightly.
    return { r.left + panX, r.top + panY, r.right + panX, r.bottom + panY };
}

float GenericAppDocument::getImageScaleFactor() const
{
    if (documentImage == nullptr)
        return 1.0f;
    // The factor is the longer side over 1024: a picture of 2048 x 1000 gives 2. Without a picture
    // it is 1, so that callers can still multiply by it.
    return (float) juce::jmax (documentImage->width, documentImage->height) * 0.0009765625f;
}

SxFloatPoint GenericAppDocument::getImageSize() const
{
    if (documentImage == nullptr)
        return {};
    return { (float) documentImage->width, (float) documentImage->height };
}

SxFloatPoint GenericAppDocument::getPanForZoom (float newZoom) const
{
    const float halfW = (float) getWidth() / 2.0f, halfH = (float) getHeight() / 2.0f;
    // Keeps the image point at the view's centre where it is. In a view 800 wide at zoom 1 and pan
    // 100, the centre shows image x 300; for zoom 2 the pan becomes (100 - 400) * 2 + 400 = -200,
    // and 300 * 2 - 200 is 400 again. The current zoom must not be 0.
    return { (panX - halfW) / zoom * newZoom + halfW, (panY - halfH) / zoom * newZoom + halfH };
}

SxFloatPoint GenericAppDocument::imageToView (SxFloatPoint p) const { return { p.x * zoom + panX, p.y * zoom + panY }; }

SxFloatPoint GenericAppDocument::viewToImage (SxFloatPoint p) const
{
    // The inverse of imageToView: at zoom 2 and pan 10, view 30 gives 15 - 5 = 10, and 10 * 2 + 10
    // is 30.
    return { p.x / zoom - panX / zoom, p.y / zoom - panY / zoom };
}

SxFloatRect GenericAppDocument::imageRectToView (const SxFloatRect& r) const
{
    // The corners are mapped as points, so the last pixel's own width is not added: 0 to 9 at zoom
    // 2 and no pan becomes 0 to 18, not 19.
    const auto a = imageToView ({ r.left, r.top }), b = imageToView ({ r.right, r.bottom });
    return { a.x, a.y, b.x, b.y };
}

SxFloatRect GenericAppDocument::viewRectToImage (const SxFloatRect& r) const
{
    const auto a = viewToImage ({ r.left, r.top }), b = viewToImage ({ r.right, r.bottom });
    return { a.x, a.y, b.x, b.y };
}

//==============================================================================
// Zoom and pan

SxTool* GenericAppDocument::activeTool() const { return currentTool; }

void GenericAppDocument::setZoomAroundCentre (float newZoom)
{
    // Otherwise the next resize would fit the picture again and undo this zoom.
    keepsFit = false;
    // Must come before zoom is changed, as getPanForZoom works from the current zoom and pan.
    const auto pan = getPanForZoom (newZoom);
    panX = pan.x;
    panY = pan.y;
    zoom = newZoom;
}

void GenericAppDocument::clampPan()
{
    const auto size = getImageSize();
    const float W = (float) getWidth(), H = (float) getHeight();

    // In a view 800 wide, a picture 400 wide at zoom 1 may have a pan from 45 - 400 = -355 to 800
    // - 45 = 755. Where a tiny view or picture makes both limits apply, the later test decides.
    if (panX >= W - keepVisible) panX = W - keepVisible;
    if (size.x * zoom + panX <= keepVisible) panX = keepVisible - size.x * zoom;
    if (panY >= H - keepVisible) panY = H - keepVisible;
    if (size.y * zoom + panY <= keepVisible) panY = keepVisible - size.y * zoom;
}

void GenericAppDocument::zoomOut()
{
    setZoomAroundCentre (zoomStepBelow (zoom));
    repaint();
    // The tool is called last, when zoom and pan already hold their new values.
    if (currentTool != nullptr)
        currentTool->prepareTool();
}

void GenericAppDocument::zoomIn()
{
    setZoomAroundCentre (zoomStepAbove (zoom));
    repaint();
    if (currentTool != nullptr)
        currentTool->prepareTool();
}

void GenericAppDocument::setZoom (float value, bool animate)
{
    // The value is not used as given but moved to the step above it: 1 shows the picture at 2, and
    // 3 at 4.
    const float target = zoomStepAbove (value);

    if (animate)
    {
        // The animated way ends with the picture centred in the view, whereas the direct way below
        // keeps the image point at the centre and then limits the pan.
        const auto size = getImageSize();
        startAnimation (target, { ((float) getWidth() - size.x * target) / 2.0f,
                                  ((float) getHeight() - size.y * target) / 2.0f });
        return;
    }

    setZoomAroundCentre (target);
    clampPan();
    repaint();
    if (currentTool != nullptr)
        currentTool->prepareTool();
}

void GenericAppDocument::setZoomToNearestStep (float value)
{
    // Unlike setZoom, this may round down: 1.1 gives 1 here and 2 there.
    setZoomAroundCentre (nearestZoomStep (value));
    clampPan();
    repaint();
    if (currentTool != nullptr)
        currentTool->prepareTool();
}

void GenericAppDocument::animateZoomTo (float target, SxFloatPoint point, bool animate)
{
    if (! animate)
    {
        // Without animation the point is not used, and the target is moved to a step by setZoom;
        // the animated path ends at the target itself.
        setZoom (target, false);
        return;
    }

    const auto end = getPanForZoom (target);
    // The end pan is the one that keeps the centre, shifted by the point's distance from the
    // centre times half the zoom ratio. Going from 1 to 2, k is 1: a point 100 right of the centre
    // would move to 200 right of it, and the shift of -100 brings it back under the pointer. At
    // other ratios it ends at half the ratio times its old distance.
    const float k = target / zoom * 0.5f;
    const float cx = (float) (getWidth() / 2), cy = (float) (getHeight() / 2);

    keepsFit = false;
    // A fit animation cut short by this one may have left the flag set, and the last tick would
    // then mark this zoom as fitted.
    animationEndsFitted = false;
    animStartZoom = zoom;
    animStartPanX = panX;
    animStartPanY = panY;
    animZoomChange = target - zoom;
    animPanXChange = (end.x - panX) + k * (cx - point.x);
    animPanYChange = (end.y - panY) + k * (cy - point.y);
    // Zero means that no tick has come yet; timerCallback then takes its first reading as the
    // start, so the wait before it does not count.
    animFirstTick = 0;
    animElapsed = 0;
    animDuration = animationDurationMs;
    startTimer (animationTimerId, animationIntervalMs);
}

void GenericAppDocument::startAnimation (float targetZoom, SxFloatPoint endPan)
{
    keepsFit = false;
    animationEndsFitted = false;
    // An animation already running is replaced: the new one sets out from the zoom and pan reached
    // so far, and starting the timer again restarts its interval.
    animStartZoom = zoom;
    animStartPanX = panX;
    animStartPanY = panY;
    animZoomChange = targetZoom - zoom;
    animPanXChange = endPan.x - panX;
    animPanYChange = endPan.y - panY;
    animFirstTick = 0;
    animElapsed = 0;
    animDuration = animationDurationMs;
    startTimer (animationTimerId, animationIntervalMs);
}

void GenericAppDocument::fitToWindow (bool animate)
{
    if (documentImage == nullptr)
        return;

    const float W = (float) getWidth(), H = (float) getHeight();
    const float w = (float) documentImage->width, h = (float) documentImage->height;
    // The tighter side decides, leaving a margin of 5 percent along it. For 1000 x 500 in a view
    // of 800 x 600, the ratios are 0.76 and 1.14, so zoom is 0.76 and the pan is (20, 110). This
    // zoom is not rounded to a step.
    const float target = juce::jmin (W * 0.95f / w, H * 0.95f / h);
    const SxFloatPoint end ((W - w * target) * 0.5f, (H - h * target) * 0.5f);

    if (animate)
    {
        startAnimation (target, end);
        // Set after startAnimation, which clears it.
        animationEndsFitted = true;
        return;
    }

    zoom = target;
    panX = end.x;
    panY = end.y;
    keepsFit = true;
    repaint();
    if (currentTool != nullptr)
        currentTool->prepareTool();
}

void GenericAppDocument::showActualSize() { showDocumentAtActualSize (1.0f); }

void GenericAppDocument::showDocumentAtActualSize (float documentPixelsPerPicturePixel)
{
    const auto size = getImageSize();
    keepsFit = false;
    // Zero, negative, infinite and NaN values become 1, because the view conversions divide by
    // zoom.
    zoom = documentPixelsPerPicturePixel > 0.0f && std::isfinite (documentPixelsPerPicturePixel) ? documentPixelsPerPicturePixel
                                                                                                   : 1.0f;
    panX = ((float) getWidth() - size.x * zoom) * 0.5f;
    panY = ((float) getHeight() - size.y * zoom) * 0.5f;
    repaint();
    if (currentTool != nullptr)
        currentTool->prepareTool();
}

// The delta is changed for the caller: an axis that would pass its limit is placed on the limit
// and its delta set to 0, so that the additions at the end leave it there. With a view 800 wide,
// pan 740 and delta 30 end at pan 755 and delta 0.
void GenericAppDocument::panBy (SxFloatPoint& delta)
{
    keepsFit = false;
    const auto size = getImageSize();
    const float W = (float) getWidth(), H = (float) getHeight();

    if (delta.x + panX >= W - keepVisible)
    {
        delta.x = 0.0f;
        panX = W - keepVisible;
    }
    if (size.x * zoom + delta.x + panX <= keepVisible)
    {
        delta.x = 0.0f;
        panX = keepVisible - size.x * zoom;
    }
    if (delta.y + panY >= H - keepVisible)
    {
        delta.y = 0.0f;
        panY = H - keepVisible;
    }
    if (size.y * zoom + delta.y + panY <= keepVisible)
    {
        delta.y = 0.0f;
        panY = keepVisible - size.y * zoom;
    }

    panX += delta.x;
    panY += delta.y;
    repaint();
}

void GenericAppDocument::resized()
{
    const int W = getWidth(), H = getHeight();

    // Half the change in size goes to the pan, which keeps the centre of the view on the same
    // image point: growing from 800 to 1000 wide adds 100. The first layout, coming from no size,
    // moves nothing.
    if (previousWidth != 0 || previousHeight != 0)
    {
        panX += (float) (W - previousWidth) * 0.5f;
        panY += (float) (H - previousHeight) * 0.5f;
    }
    previousWidth = W;
    previousHeight = H;

    // A fitted picture stays fitted: a picture shown while the window still
    // finds its size and its panels slide in would otherwise end up zoomed
    // in with its edges out of sight. (A canvas of no size keeps the fit for
    // when it has one again.)
    if (keepsFit && W > 0 && H > 0)
        fitToWindow (false);

    if (startImageComponent != nullptr)
        startImageComponent->setTopLeftPosition (W / 2 - 273 / 2, H / 2 - 273 / 2);
}

void GenericAppDocument::timerCallback (int timerId)
{
    if (timerId != animationTimerId)
        return;

    // Stopped for the tick and started again at its end, so that the next interval counts from
    // when this tick's work is done.
    stopTimer (animationTimerId);
    const auto now = clock();
    if (animFirstTick == 0)
        animFirstTick = now;

    // Progress follows the difference between clock readings, not the number of ticks, so a late
    // tick moves further along. The limit makes the last tick land on the duration.
    animElapsed = juce::jmin ((juce::int32) (now - animFirstTick), animDuration);
    const float t = (float) animElapsed, d = (float) animDuration;
    zoom = easeValue (1, t, animStartZoom, animZoomChange, d);
    // Cut to whole view pixels, so an end pan of 20.5 comes to rest at 20.
    panX = (float) (int) easeValue (1, t, animStartPanX, animPanXChange, d);
    panY = (float) (int) easeValue (1, t, animStartPanY, animPanYChange, d);

    repaint();
    if (currentTool != nullptr)
        currentTool->prepareTool();

    // The fit is marked on the last tick; a resize during the animation therefore moves the pan by
    // half the change and does not jump to the fitted view.
    if (animElapsed < animDuration)
        startTimer (animationTimerId, animationIntervalMs);
    else if (animationEndsFitted)
        keepsFit = true;
}

void GenericAppDocument::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // The buttons are told apart by component name, so these texts must match the names the
    // buttons are given.
    if (button->getName() == "zoomOutButton")
        zoomOut();
    else if (button->getName() == "zoomInButton")
        zoomIn();
}

//==============================================================================
// Paint

juce::Rectangle<int> GenericAppDocument::pictureRectInView() const
{
    const int w = documentDisplayImage.getWidth(), h = documentDisplayImage.getHeight();
    SxFloatRect r (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f);
    r.fitCentred (SxFloatRect (0.0f, 0.0f, (float) (int) ((float) w * zoom) - 1.0f, (float) (int) ((float) h * zoom) - 1.0f));
    // Pan and corners are cut to whole pixels, so the frame, background and pictures share the
    // same edges. JUCE's width counts pixels, hence the 1 added: 200 pixels at zoom 1.5 and pan
    // 10.7 run from 10 to 309, which is 300 wide.
    const int px = (int) panX, py = (int) panY;
    const int l = (int) r.left + px, t = (int) r.top + py, rr = (int) r.right + px, b = (int) r.bottom + py;
    return { l, t, rr - l + 1, b - t + 1 };
}

void GenericAppDocument::paint (juce::Graphics& g)
{
    // A picture drawn scaled, a tool's overlay or a layer's outline may ask
    // for memory that is not there: the frame stays as far as it was drawn,
    // and the next repaint tries again.
    try
    {
        paintDocument (g);
    }
    catch (const std::bad_alloc&)
    {
    }
}

void GenericAppDocument::paintDocument (juce::Graphics& g)
{
    if (documentImage == nullptr || ! hasPixels (documentDisplayImage))
        return;

    auto* tool = currentTool != nullptr && currentTool->isSelected() ? currentTool : nullptr;
    if (tool != nullptr)
    {
        // Set again wherever the tool is called, since a tool may have served another canvas in
        // between.
        tool->canvas = this;
        if (! toolDrawingSuppressed)
            tool->paintUnderlay (g);
    }

    const auto picture = pictureRectInView();
    const float l = (float) picture.getX(), t = (float) picture.getY();
    const float r = (float) picture.getRight() - 1.0f, b = (float) picture.getBottom() - 1.0f;

    // The drop-shadow frame.
    {
        g.setOpacity (0.7f);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        // The frame's inner edges lie 5 pixels inside the picture at the left and top and 3 at the
        // right and bottom, so the picture drawn later covers the joins. A picture from 100 to 399
        // gives L 105 and R 396.
        const float L = l + 5.0f, T = t + 5.0f, R = r - 3.0f, B = b - 3.0f;
        const float Ri = (float) (int) R, Bi = (float) (int) B;
        const auto draw = [&] (int index, float x, float y, float width, float height)
        {
            // For a very small picture the strips' lengths become zero or negative, and they are
            // then left out.
            const auto& p = getFramePicture (index);
            if (hasPixels (p) && width > 0.0f && height > 0.0f)
                g.drawImage (p, juce::Rectangle<float> (x, y, width, height));
        };
        // The frame pictures are drawn at half their pixel size; the strips keep that thickness
        // and are stretched along their side.
        const auto half = [] (int index, bool horizontal)
        {
            const auto& p = getFramePicture (index);
            return (float) (horizontal ? p.getWidth() : p.getHeight()) / 2.0f;
        };
        draw (0, L - half (0, true), T - half (0, false), half (0, true), half (0, false));
        draw (1, Ri, T - half (1, false), half (1, true), half (1, false));
        draw (2, L - half (2, true), Bi, half (2, true), half (2, false));
        draw (3, Ri, Bi, half (3, true), half (3, false));
        draw (4, L, T - half (4, false), R - L, half (4, false));
        draw (5, L, Bi, R - L, half (5, false));
        draw (6, L - half (6, true), T, half (6, true), B - T);
        draw (7, Ri, T, half (7, true), B - T);
        // Back to full opacity, or the pictures drawn next would also be at 0.7.
        g.setOpacity (1.0f);
    }

    // The background under the picture.
    if (isHostKind (7))
    {
        g.setColour (juce::Colours::white);
    }
    else
    {
        // JUCE draws images with the opacity of the current colour, so the translucent colours set
        // here would fade the document picture; the saved state puts back the opacity and the clip
        // when the block ends.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (picture);
        g.setColour (juce::Colour (120, 120, 120));
        g.fillRect (picture);
        fillCanvasCheckerBoard (g, picture.toFloat(), 8.0f, 8.0f, juce::Colour::fromFloatRGBA (0.9f, 0.9f, 0.9f, 0.4f),
                                juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 0.4f));
        // Laid over the checks: an opaque colour hides them, and a transparent one, as used
        // without a host, leaves them in view.
        g.setColour (host != nullptr ? host->getCanvasBackgroundColour() : juce::Colours::transparentWhite);
        g.fillRect (picture);
    }

    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // The overlay takes the document's place, while the rendered picture and the mask tint are
    // drawn on top of whichever is shown.
    const auto& shown = hasPixels (overlayDisplayImage) ? overlayDisplayImage : documentDisplayImage;
    g.drawImage (shown, picture.toFloat());
    if (hasPixels (renderedDisplayImage))
        g.drawImage (renderedDisplayImage, picture.toFloat());
    if (hasPixels (maskDisplayImage))
        g.drawImage (maskDisplayImage, picture.toFloat());

    const SxFloatRect pictureInView (l, t, r, b);
    if (host != nullptr)
        host->paintSelectedLayerOnCanvas (g, *this, pictureInView,
                                          SxFloatRect (0.0f, 0.0f, (float) getWidth() - 1.0f, (float) getHeight() - 1.0f));

    // The tool's underlay and the host's drawing have run since the tool was looked up and may
    // have changed it. Comparing the pointers first means that a replaced tool is not called
    // through.
    if (tool != nullptr && tool == currentTool && tool->isSelected())
    {
        tool->canvas = this;
        if (! toolDrawingSuppressed)
            tool->paintOverlay (g, pictureInView);
    }
}

//==============================================================================
// Mouse and touch

void GenericAppDocument::mouseDown (const juce::MouseEvent& e)
{
    // Holds the latest event of a pressed pointer: mouseDrag replaces it and mouseUp removes it,
    // whether or not a tool is there to take the event.
    activePointers.push_back (e);
    if (auto* tool = currentTool; tool != nullptr && tool->isSelected() && documentImage != nullptr)
    {
        if (host != nullptr)
            host->toolInputArriving();
        // The host's call above may change or deselect the tool. The pointers are compared before
        // the old one is used, as in mouseDrag and mouseUp.
        if (tool != currentTool || ! tool->isSelected())
            return;
        tool->canvas = this;
        tool->mouseDown (e);
    }
}

void GenericAppDocument::mouseDrag (const juce::MouseEvent& e)
{
    for (auto it = activePointers.begin(); it != activePointers.end(); ++it)
        if (it->source.getIndex() == e.source.getIndex())
        {
            // The new event takes the old one's place in the order. Erase gives the following
            // element and insert the new one before it, so the loop goes on without skipping any.
            it = activePointers.erase (it);
            it = activePointers.insert (it, e);
        }

    if (auto* tool = currentTool; tool != nullptr && tool->isSelected() && documentImage != nullptr)
    {
        if (host != nullptr)
            host->toolInputArriving();
        if (tool != currentTool || ! tool->isSelected())
            return;
        tool->canvas = this;
        tool->mouseDrag (e);
    }
}

void GenericAppDocument::mouseUp (const juce::MouseEvent& e)
{
    // With one pointer left, its event is removed whatever its index, so no stale one remains
    // after the last release. With several, the index picks the one that was lifted. A release
    // without a press finds the list empty and is let through.
    if (activePointers.size() < 2)
    {
        if (! activePointers.empty())
            activePointers.pop_back();
    }
    else
    {
        const int index = e.source.getIndex();
        activePointers.remove_if ([index] (const juce::MouseEvent& p) { return p.source.getIndex() == index; });
    }

    if (auto* tool = currentTool; tool != nullptr && tool->isSelected() && documentImage != nullptr)
    {
        if (host != nullptr)
            host->toolInputArriving();
        if (tool != currentTool || ! tool->isSelected())
            return;
        tool->canvas = this;
        tool->mouseUp (e);
    }
}

// Moves without a press, like entering and leaving, go straight to the tool: the host is not told,
// so nothing comes between the test of the tool and its call.
void GenericAppDocument::mouseMove (const juce::MouseEvent& e)
{
    if (auto* tool = currentTool; tool != nullptr && tool->isSelected() && documentImage != nullptr)
    {
        tool->canvas = this;
        tool->mouseMove (e);
    }
}

void GenericAppDocument::mouseEnter (const juce::MouseEvent& e)
{
    if (auto* tool = currentTool; tool != nullptr && tool->isSelected() && documentImage != nullptr)
    {
        tool->canvas = this;
        tool->mouseEnter (e);
    }
}

void GenericAppDocument::mouseExit (const juce::MouseEvent& e)
{
    if (auto* tool = currentTool; tool != nullptr && tool->isSelected() && documentImage != nullptr)
    {
        tool->canvas = this;
        tool->mouseExit (e);
    }
}

#pragma once

// The canvas: the one view that shows the document picture at a zoom factor
// and a pan offset over a checkerboard, lets the current tool draw over it and
// hands it the mouse. It owns no document data: it shows pictures that others
// own, through display copies of its own.

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "widgets/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppDocument;

// What the canvas asks of the main component.
class GenericAppDocumentHost
{
public:
    virtual ~GenericAppDocumentHost() = default;

    // The main component's host-kind query (0 standalone; 7 touch hosts).
    virtual bool isHost (int kind) const = 0;

    // The user's background colour under the picture (from the settings).
    virtual juce::Colour getCanvasBackgroundColour() const { return juce::Colours::transparentWhite; }

    // Lets the one selected layer draw on the canvas.
    virtual void paintSelectedLayerOnCanvas (juce::Graphics& g, GenericAppDocument& canvas,
                                             const SxFloatRect& pictureInView, const SxFloatRect& view) {}

    // The current tool is about to get a mouse press, drag or release, with
    // which it may change its layer.
    virtual void toolInputArriving() {}
};

class GenericAppDocument : public juce::Component,
                           public juce::Button::Listener,
                           public juce::MultiTimer,
                           public SxToolCanvas
{
public:
    // Without a host the canvas behaves as in a plug-in host that is no touch
    // host: no start picture, checkerboard under the picture.
    explicit GenericAppDocument (GenericAppDocumentHost* host = nullptr);
    ~GenericAppDocument() override;

    // The zoom steps.
    static float zoomStepBelow (float z);
    static float zoomStepAbove (float z);
    static float nearestZoomStep (float z);

    // Pictures. Each takes the message-manager lock, so any thread may call
    // them; each ends with a repaint. False when the calling thread was asked
    // to stop while it waited for the lock (nothing changed then).
    virtual bool setOverlayImage (SxImageRgbaBytes* image);
    virtual bool setRenderedImage (SxImageRgbaBytes* image, const SxFloatRect* dirty = nullptr);
    virtual bool setMaskImage (SxImageAlphaByte* mask, const SxFloatRect* dirty = nullptr);

    virtual SxFloatRect getImageBounds() const;
    virtual SxFloatRect getImageBoundsInView() const;
    virtual float getImageScaleFactor() const;
    SxFloatPoint getImageSize() const override;

    virtual bool setDocumentImage (SxImageRgbaBytes* image);
    virtual void refreshImageRegion (const SxFloatRect& area);

    virtual void zoomOut();
    virtual void zoomIn();
    virtual void setZoom (float value, bool animate);
    virtual SxFloatPoint getPanForZoom (float newZoom) const;
    virtual void animateZoomTo (float target, SxFloatPoint viewPoint, bool animate);
    virtual void fitToWindow (bool animate);
    virtual void showActualSize();
    // Centres the picture at the zoom that shows one pixel of the document
    // it stands for per view pixel: `documentPixelsPerPicturePixel` is the
    // document's width over the shown picture's (1 when it is the document).
    void showDocumentAtActualSize (float documentPixelsPerPicturePixel);
    void panBy (SxFloatPoint& delta) override;

    SxFloatPoint imageToView (SxFloatPoint p) const;
    SxFloatPoint viewToImage (SxFloatPoint p) const;
    SxFloatRect imageRectToView (const SxFloatRect& r) const;
    SxFloatRect viewRectToImage (const SxFloatRect& r) const;

    // SxToolCanvas
    juce::Component& getCanvasComponent() override { return *this; }
    SxTool* getCurrentTool() const override { return currentTool; }
    void setCurrentTool (SxTool* tool) override { currentTool = tool; }
    SxPointerList getActivePointers() const override { return activePointers; }
    float getZoom() const override { return zoom; }
    void setZoomToNearestStep (float value) override;
    bool isPinchEnabled() const override;

    float getPanX() const { return panX; }
    float getPanY() const { return panY; }
    void setPan (float x, float y)
    {
        panX = x;
        panY = y;
        keepsFit = false;
    }
    SxImageRgbaBytes* getDocumentImage() const { return documentImage; }
    SxImageRgbaBytes* getOverlayImage() const { return overlayImage.get(); }
    const juce::Image& getDocumentDisplayImage() const { return documentDisplayImage; }
    juce::Component* getStartImageComponent() const { return startImageComponent; }

    // The frame pictures round the picture (loaded once).
    static const juce::Image& getFramePicture (int index);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;

    // The zoom animation's clock (milliseconds); tests replace it.
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    bool toolDrawingSuppressed = false;
    SxTool* currentTool = nullptr;

    enum { animationTimerId = 100, animationDurationMs = 400, animationIntervalMs = 30 };

private:
    // What paint draws; paint drops the frame when the memory cannot hold
    // what drawing it asks for.
    void paintDocument (juce::Graphics& g);
    void addCenterImage();
    bool isHostKind (int kind) const { return host != nullptr && host->isHost (kind); }
    SxTool* activeTool() const;
    void startAnimation (float targetZoom, SxFloatPoint endPan);
    void setZoomAroundCentre (float newZoom);
    void clampPan();
    juce::Rectangle<int> pictureRectInView() const;

    GenericAppDocumentHost* host = nullptr;

    float zoom = 1.0f;
    float panX = 0.0f, panY = 0.0f;
    // A fitted picture is fitted again as the canvas changes size (the
    // window finding its size, the panels sliding in or out); an animated
    // fit keeps the fit once it has ended.
    bool keepsFit = false;
    bool animationEndsFitted = false;

    SxImageRgbaBytes* documentImage = nullptr;
    juce::Image documentDisplayImage;
    juce::ImageComponent* startImageComponent = nullptr;
    SxRef<SxImageRgbaBytes> overlayImage;
    juce::Image overlayDisplayImage;
    SxRef<SxImageRgbaBytes> renderedImage;
    juce::Image renderedDisplayImage;
    SxRef<SxImageAlphaByte> maskImage;
    SxRef<SxImageRgbaBytes> maskTintImage;
    juce::Image maskDisplayImage;

    float animStartZoom = 0, animStartPanX = 0, animStartPanY = 0;
    float animZoomChange = 0, animPanXChange = 0, animPanYChange = 0;
    juce::uint32 animFirstTick = 0;
    juce::int32 animElapsed = 0, animDuration = 0;

    SxPointerList activePointers;

    int previousWidth = 0, previousHeight = 0;
};

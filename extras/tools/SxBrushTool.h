#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "extras/tools/SxOnePointerTool.h"

#include <memory>

class SxBrush;
class SxToolRenderHost;

// The client of the brush tools: the layer or editor that owns the painted
// picture. Every operation has a harmless default.
class SxBrushToolCallback
{
public:
    virtual ~SxBrushToolCallback() = default;

    virtual void brushToolHook() {}

    // The mask SxBrushTool paints (borrowed), or null.
    virtual SxImageAlphaByte* getMaskImage() { return nullptr; }

    // Maps a document point into the painted picture's coordinates.
    virtual SxFloatPoint mapPoint (SxFloatPoint p) { return p; }

    // Distance in picture pixels between successive dabs.
    virtual float getDabSpacing (float stampWidth) { return stampWidth * 0.125f; }

    virtual void brushStrokeFinished (SxTool* tool) {}
};

class SxColorBrushToolCallback : public SxBrushToolCallback
{
public:
    // The colour picture SxColorBrushTool paints (borrowed), or null.
    virtual SxImageRgbaBytes* getColorImage() { return nullptr; }
};

// What both brush tools share: the brush, its settings and the stroke along
// a drag (one dab on press, evenly spaced dabs along the drag, one dab on a
// release without movement). Positions are integer view pixels.
class SxBrushStrokeTool : public SxOnePointerTool
{
public:
    SxBrushStrokeTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                       const juce::Image& down, bool erase);
    ~SxBrushStrokeTool() override;

    void setOpacity (float newOpacity);
    virtual void setDiameter (float newDiameter);
    void setSoftness (float newSoftness);

    void setSelected (bool shouldBeSelected) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    bool keyStateChanged (bool) override { return false; }

    // The stroke, with the pointers already sorted out.
    virtual void pressAt (int x, int y);
    virtual void dragTo (int x, int y);
    virtual void releaseAt (int x, int y);

    float getStampWidth() const;
    float getDabSpacing() const;

    // Not owned: where changed document rectangles are re-rendered.
    SxToolRenderHost* renderHost = nullptr;

    std::unique_ptr<SxBrush> brush;
    SxFloatPoint lastPoint;
    float opacity = 0.5f;
    float diameter = 40.0f;
    float softness = 1.0f;
    bool eraseMode = false;
    bool strokeActive = false;
    bool strokeMoved = false;

protected:
    // One pointer strokes; any other press or release leaves the stroke
    // (a press marks it active and unmoved, a release ends it).
    void onePointerDown (const juce::MouseEvent& e) override;
    void onePointerDrag (const juce::MouseEvent& e) override;
    void onePointerUp (const juce::MouseEvent& e) override;
    void otherPointerDown() override;
    void otherPointerUp() override;

    float getZoomFactor() const;
    SxFloatPoint mapPosition (int x, int y) const;
    void rebuildBrush();
    void render (const SxFloatRect& rect);

    virtual SxBrushToolCallback* getClient() const = 0;
    // Whether the client's target picture exists.
    virtual bool hasTarget() const = 0;
    // Paints one dab at p and returns its rectangle.
    virtual SxFloatRect paintDab (SxFloatPoint p) = 0;
    virtual void strokeEnded() {}
    virtual int dabMargin() const { return 1; }

    SxFloatRect dabRect (SxFloatPoint p) const;
};

// Paints into or erases from the client's mask, shows the mask in red while
// stroking and draws its own circular outline cursor.
class SxBrushTool : public SxBrushStrokeTool
{
public:
    SxBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                 const juce::Image& down, bool erase);
    ~SxBrushTool() override;

    void setDiameter (float newDiameter) override;

    void prepareTool() override;
    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;

    void dragTo (int x, int y) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    // Follows the cursor to a view position and repaints the old and new squares.
    void moveCursorTo (SxFloatPoint viewPosition);

    SxBrushToolCallback* callback = nullptr;
    std::unique_ptr<SxImageRgbaBytes> cursorImage;
    juce::Image cursorPicture;
    SxFloatPoint cursorPosition { -1000.0f, -1000.0f };

protected:
    SxBrushToolCallback* getClient() const override { return callback; }
    bool hasTarget() const override;
    SxFloatRect paintDab (SxFloatPoint p) override;
    void strokeEnded() override;

private:
    bool cursorKnown() const { return cursorPosition.x != -1000.0f || cursorPosition.y != -1000.0f; }
    juce::Rectangle<float> cursorSquare (SxFloatPoint at) const;
};

// Paints a colour into or erases alpha from the client's colour picture and
// shows the brush footprint as the mouse cursor.
class SxColorBrushTool : public SxBrushStrokeTool
{
public:
    SxColorBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                      const juce::Image& down, bool erase);

    void setPaintColor (SxPixel colour) { paintColor = colour; }

    void prepareTool() override;
    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;

    SxColorBrushToolCallback* callback = nullptr;
    SxPixel paintColor { 255, 255, 0, 0 };

protected:
    SxBrushToolCallback* getClient() const override { return callback; }
    bool hasTarget() const override;
    SxFloatRect paintDab (SxFloatPoint p) override;
    int dabMargin() const override { return 3; }
};

#pragma once

// Picture-based buttons and images: the toolkit draws its buttons from named
// interface pictures (SxWidgetImages) instead of the framework's shapes.

#include "core/images/SxPixel.h"
#include "widgets/SxComponent.h"

#include <array>
#include <functional>
#include <memory>

// A picture that refreshes like any control (there is nothing to re-read).
class SxImageComponent : public juce::ImageComponent,
                         public SxUpdateComponent
{
public:
    explicit SxImageComponent (const juce::String& componentName);

    void update() override {}
};

// The framework's image button as a toolkit control. Owners give it pictures
// with setImages, which this class records so that its subclasses can place
// the pictures their own way.
class SxImageButton : public juce::ImageButton,
                      public SxUpdateComponent
{
public:
    explicit SxImageButton (const juce::String& componentName);

    void update() override {}

    // Same arguments as the framework's; the settings are kept as well.
    void setImages (bool resizeButtonNowToFitThisImage, bool rescaleImagesWhenButtonSizeChanges,
                    bool preserveImageProportions, const juce::Image& normalImage, float imageOpacityWhenNormal,
                    juce::Colour overlayColourWhenNormal, const juce::Image& overImage, float imageOpacityWhenOver,
                    juce::Colour overlayColourWhenOver, const juce::Image& downImage, float imageOpacityWhenDown,
                    juce::Colour overlayColourWhenDown, float hitTestAlphaThreshold = 0.0f);

    struct ImageSettings
    {
        bool rescale = true;
        bool keepProportions = true;
        float normalOpacity = 1.0f, overOpacity = 1.0f, downOpacity = 1.0f;
        juce::Colour normalOverlay, overOverlay, downOverlay;
        juce::uint8 alphaThreshold = 0;
    };

    const ImageSettings& getImageSettings() const { return settings; }

    // The picture the framework would draw now: down (pressed or toggled on),
    // over, or normal.
    juce::Image getCurrentPicture() const;

    // Where the current picture was drawn at the last paint (empty before).
    juce::Rectangle<int> getDrawnImageBounds() const { return drawnBounds; }

protected:
    // Draws the current picture into the rectangle that place() returns for
    // the picture's size (iw, ih) and the button's (w, h), with the overlay
    // and opacity of the state, and remembers the rectangle.
    void paintPlaced (juce::Graphics& g, bool isMouseOver, bool isButtonDown,
                      const std::function<juce::Rectangle<int> (int iw, int ih, int w, int h)>& place);

    // Hit testing against the remembered rectangle, as the framework does
    // against its own.
    bool hitTestPlaced (int x, int y);

private:
    ImageSettings settings;
    juce::Rectangle<int> drawnBounds;
};

// The tick box of the toolkit's checkbox: a kept-proportions picture sits at
// the left edge, centred vertically.
class SxCheckboxImageButton : public SxImageButton
{
public:
    explicit SxCheckboxImageButton (const juce::String& componentName);

    // The rectangle of a picture iw x ih in a button w x h for the settings.
    static juce::Rectangle<int> placePicture (const ImageSettings& s, int iw, int ih, int w, int h);

protected:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    bool hitTest (int x, int y) override;
};

// Told about a file dropped on a thumbnail button.
class SxFileDropCallback
{
public:
    virtual void fileDropped (juce::File file) {}

protected:
    ~SxFileDropCallback() = default;
};

// A thumbnail whose kept-proportions picture covers the whole button (the
// excess is cut off on both sides). It may take dropped picture files.
class SxScaleToFillImageButton : public SxImageButton,
                                 public SxFileDropTarget
{
public:
    SxScaleToFillImageButton (const juce::String& componentName, SxFileDropCallback* dropCallback,
                              bool acceptsDrops);

    static juce::Rectangle<int> placePicture (const ImageSettings& s, int iw, int ih, int w, int h);

    // Interested when drops are accepted and any name ends with JPG, PNG,
    // JPEG, TIF or TIFF (any letter case).
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    // Hands the first file to the drop callback.
    void filesDropped (const juce::StringArray& files, int x, int y) override;

protected:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    bool hitTest (int x, int y) override;

private:
    SxFileDropCallback* dropCallback;
    bool acceptsDrops;
};

// A stretchable cyan button drawn from three slices, with a caption.
class SxThreeImageButton : public juce::Button,
                           public SxUpdateComponent
{
public:
    SxThreeImageButton (const juce::String& componentName, const juce::String& caption, bool activeLook);

    virtual juce::Label* getCaptionLabel() { return captionLabel.get(); }

    void update() override {}

    // Nothing in the program sets it: draws the active slices at full opacity.
    bool highlighted = false;

    // The slices the normal look uses now (left, middle, right).
    const juce::Image& getNormalSlice (int index) const { return normalSlices[(size_t) index]; }
    const juce::Image& getActiveSlice (int index) const { return activeSlices[(size_t) index]; }

    // The rectangles the three slices are drawn into for a button w x h.
    static void sliceRectangles (int leftWidth, int rightWidth, int w, int h, juce::Rectangle<int> (&out)[3]);

protected:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void enablementChanged() override;

private:
    void loadPictures();

    juce::String caption;
    bool activeLook;
    std::array<juce::Image, 3> normalSlices, activeSlices;
    std::unique_ptr<juce::Label> captionLabel;
};

// A painted rounded button with a caption.
class SxRoundRectangleButton : public juce::Button,
                               public SxUpdateComponent
{
public:
    SxRoundRectangleButton (const juce::String& componentName, const juce::String& caption,
                            const juce::String& tooltip, float cornerSize, SxPixel normalOutline,
                            SxPixel downOutline, SxPixel normalFill, SxPixel downFill);

    juce::Label* getCaptionLabel() { return captionLabel.get(); }

    void update() override {}

protected:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    juce::String caption;
    float cornerSize;
    SxPixel normalOutline, downOutline, normalFill, downFill;
    std::unique_ptr<juce::Label> captionLabel;
};

// A stretchable strip of three pictures made for double pixel density: the
// caps are drawn at half their width, the middle fills the rest.
class HorizontalTileComponent : public juce::Component
{
public:
    HorizontalTileComponent (const juce::Image& left, const juce::Image& middle, const juce::Image& right);

    void paint (juce::Graphics& g) override;

    // The rectangles of the three pictures for a strip w x h.
    static void tileRectangles (int leftWidth, int rightWidth, int w, int h, juce::Rectangle<int> (&out)[3]);

    juce::Image leftImage, middleImage, rightImage;
};

// Makes a caption label of the toolkit's buttons: named after the button with
// "label", 12 px plain, (250, 250, 250), centred, covering the whole button
// and letting clicks through to it. Null for an empty caption.
std::unique_ptr<juce::Label> sxMakeButtonCaption (juce::Component& button, const juce::String& caption);

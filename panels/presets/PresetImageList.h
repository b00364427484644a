#pragma once

// The scrolling strip of preset thumbnails inside the preset browser. It
// finds the preset files of the user's preset folders, orders them
// (favourites first, then the rest, each group by file name), and builds one
// tile per preset: the preview as a button, the name under it, a delete
// icon, a favourite heart and, for layer presets, a badge. A click hands the
// preset to the callback; a long press or the browser's remove button
// switches the strip into delete mode.

#include "panels/presets/PresetTiles.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxComponent.h"

#include <memory>
#include <vector>

class PresetBrowserHost;
class SxImageComponent;
class SxImageRgbaBytes;
class SxScroller;
class WhiteTurquoiseThickBorderComponent;

class PresetImageListCallback
{
public:
    virtual void presetChosen (const juce::File& presetFile) {}
    virtual void presetDeleted (const juce::File& presetFile) {}

protected:
    ~PresetImageListCallback() = default;
};

// The file-name order of presets and their pictures: lower case, runs of
// digits compared as numbers ("template 2" before "template 10"; 007 equals
// 7), a digit before any other character, a name before its longer
// continuations. Negative, zero or positive like a comparator.
int comparePresetFileNames (const juce::String& a, const juce::String& b);
void sortPresetFiles (juce::Array<juce::File>& files);

// A rendered preview handed in for one preset file.
struct PresetRenderedCacheImage
{
    juce::Image picture;
    juce::File presetFile;
};

class PresetImageList : public SxComponent,
                        public juce::Button::Listener,
                        public SxClockMultiTimer
{
public:
    PresetImageList (const juce::String& familyName, bool gridMode);
    ~PresetImageList() override;

    // Borrowed; set by the browser.
    PresetImageListCallback* callback = nullptr;
    PresetBrowserHost* host = nullptr;

    juce::String familyName;
    int columns = 1;

    //==============================================================================
    virtual juce::Array<juce::File> listEffectPresetFiles (const juce::String& name);
    virtual juce::Array<juce::File> listEffectPresetPictures (const juce::String& name);
    virtual juce::Array<juce::File> listLayerPresetFiles (const juce::String& name);
    virtual juce::Array<juce::File> listLayerPresetPictures (const juce::String& name);
    virtual juce::Array<juce::File> listAllPresetFiles();
    virtual void cacheRenderedPreview (const juce::File& presetFile, const SxImageRgbaBytes& picture);
    virtual void toggleDeleteMode();
    virtual void rebuild();
    virtual void readEmbeddedPreview (int index, int x, int y);
    virtual juce::File getEffectFolder (const juce::String& name);
    virtual juce::File getLayerFolder (const juce::String& name);

    // Drops the rendered preview of a preset file (the owner has just saved
    // that file again); the tiles keep their pictures until the next rebuild.
    void forgetRenderedPreview (const juce::File& presetFile);

    void saveFavorites();
    bool isInDeleteMode() const;
    void endDeleteMode();
    bool isLayerPreset (const juce::File& file) const;
    bool isSelectionShown() const;
    void hideSelection();

    // The browser's remove button: the hearts stay hidden in the delete mode
    // it enters.
    void setEnteredFromRemoveButton() { enteredFromRemoveButton = true; }

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void closeRequested() override { toggleDeleteMode(); }

    //==============================================================================
    // State the tiles and the tests read.
    bool hoverPreviewsEnabled = true;
    bool isPressConsumed() const { return pressConsumed; }
    bool isPressed() const { return pressed; }
    bool keepsDeleteMode() const { return keepDeleteMode; }

    const juce::Array<juce::File>& getPresetFiles() const { return presetFiles; }
    const juce::Array<juce::File>& getPreviewPictures() const { return previewPictures; }
    const juce::StringArray& getFavorites() const { return favorites; }
    float getTileSize() const { return tileSize; }
    int getLabelBand() const { return labelBand; }
    SxScroller* getScroller() const { return scroller; }
    juce::Component* getStrip() const { return strip; }
    const std::vector<PresetImageListButton*>& getTileButtons() const { return tileButtons; }
    const std::vector<SxImageButton*>& getDeleteIcons() const { return deleteIcons; }
    const std::vector<SxImageButton*>& getFavoriteButtons() const { return favoriteButtons; }
    const std::vector<SxImageComponent*>& getBadges() const { return badges; }
    WhiteTurquoiseThickBorderComponent* getSelectionFrame() const { return selectionFrame; }
    EaseComponentAnimator& getAnimator() { return animator; }
    int getNumCachedPreviews() const { return (int) renderedCache.size(); }

    // The preview shown for a preset: its same-named picture among `pictures`,
    // else the JPEG embedded in a "VER3" file; null image when neither gives
    // one.
    static juce::Image loadPreview (const juce::File& presetFile, const juce::Array<juce::File>& pictures);

    static constexpr int longPressTimer = 100;
    static constexpr int longPressMs = 1000;
    static constexpr int afterDeleteModeTimer = 200;
    static constexpr int afterDeleteModeMs = 350;
    static constexpr int fadeMs = 300;
    static constexpr int dragThreshold = 8;

private:
    bool isLayersMode() const;
    bool hasPicture() const;
    bool isFavorite (const juce::String& name) const;
    int findCacheRecord (const juce::File& presetFile) const;
    void fadeTo (juce::Component* component, float alpha);
    void centreScrollerIfNarrower (int limit);
    void leaveOverlay();
    void clearTiles();

    bool gridMode;
    juce::Array<juce::File> presetFiles, layerPresetFiles, previewPictures;
    juce::StringArray favorites;
    float tileSize = 100.0f;
    int labelBand = 10;

    // Owned through the component tree: the scroller owns the strip, the
    // strip owns every tile part.
    SxScroller* scroller = nullptr;
    juce::Component* strip = nullptr;
    std::vector<PresetImageListButton*> tileButtons;
    std::vector<SxImageButton*> deleteIcons;
    std::vector<SxImageButton*> favoriteButtons;
    std::vector<SxImageComponent*> badges;
    WhiteTurquoiseThickBorderComponent* selectionFrame = nullptr;

    std::vector<PresetRenderedCacheImage> renderedCache;
    EaseComponentAnimator animator;

    bool pressed = false;
    bool pressConsumed = false;
    bool keepDeleteMode = false;
    bool enteredFromRemoveButton = false;
    bool favoritesChanged = false;
    bool favoriteJustToggled = false;
    bool addSelectionFrame = true;
    juce::Point<int> viewAtPress;
};

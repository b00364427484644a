#pragma once

// The start screen: a framed page with paged tips on the left and the three
// steps of a new document on the right (a background style, a project size,
// "New Project"), plus "Open Project" and "More Info...". It accepts a
// picture dropped onto it and closes when the user clicks the canvas behind
// it. Every choice is kept in the user settings under keys that begin with
// "newProjectWizard", so the page reopens with the last choices.
//
// The main component creates it, adds it, calls buildPage and implements
// SxNewProjectWizardCallback. Settings come from the host's settings file
// (SxAppHost); the one timer runs on the toolkit's clock.

#include "panels/wizard/SxNewProjectWizardCallback.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxComponent.h"

#include <functional>

class SxNewProjectWizard;
class SxColorComponent;
class SxColorPickerStandAlone;
class SxCustomImageComponent;
class SxImageButton;
class SxImageComponent;
class SxLabelSegmentController;
class SxPaintComponent;
class SxRoundedComponent;
class SxThreeImageButton;
class GenericImageList;

// One size tile ("Square", "Tall", "Wide", "Custom"): a framed square that
// fills when selected and reports a completed click.
class SxNewProjectImageSizeButton : public SxComponent
{
public:
    SxNewProjectImageSizeButton (const juce::String& caption, SxControlChangedCallback* callback);

    virtual void setSelected (bool shouldBeSelected, bool shouldRepaint);
    bool isSelected() const { return selected; }
    bool isPressed() const { return pressed; }

    juce::Label* getCaptionLabel() const { return captionLabel; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    bool isInside (juce::Point<float> p) const;

    SxControlChangedCallback* callback;
    juce::Label* captionLabel = nullptr;
    bool selected = false;
    bool pressed = false;
};

// A click-to-edit number box: a grey box showing the value; a click (or
// beginEditing) opens a small text editor that takes at most four of the
// characters "0123456789+-". Return or a focus loss ends the edit and
// reports the box.
class SxNewProjectTextBoxItem : public SxComponent,
                                public juce::Button::Listener,
                                public juce::TextEditor::Listener
{
public:
    SxNewProjectTextBoxItem (const juce::String& initialText, SxControlChangedCallback* callback);
    ~SxNewProjectTextBoxItem() override;

    // The start screen this box belongs to (read for presetSizeJustChosen).
    juce::Component::SafePointer<SxNewProjectWizard> wizard;

    virtual void unusedOperation() {}
    virtual void buildEditor();
    void beginEditing();

    juce::String getText() const;
    void setText (const juce::String& text);

    juce::Label* getValueLabel() const { return valueLabel; }
    juce::TextEditor* getEditor() const { return editor; }
    SxColorComponent* getEditBacking() const { return editBacking; }

    void mouseUp (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button*) override {}
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override;

private:
    void report();

    juce::String initialText;
    SxControlChangedCallback* callback;
    SxColorComponent* backing = nullptr;
    SxColorComponent* editBacking = nullptr;
    juce::Label* valueLabel = nullptr;
    juce::TextEditor* editor = nullptr;
};

class SxNewProjectWizard : public SxComponent,
                           public juce::Button::Listener,
                           public SxControlChangedCallback,
                           public GenericImageListCallback,
                           public SxCustomImageComponentCallback,
                           public SxFileDropTarget,
                           public SxClockMultiTimer,
                           public SxPaintComponentCallback
{
public:
    // The one timer: the characters D, O, N, E as one integer, D highest.
    static constexpr int doneTimerId = 0x444F4E45;

    // The preset sizes of the tiles Square, Tall and Wide (size modes 0-2).
    static constexpr int presetWidths[3] = { 3000, 2376, 3360 };
    static constexpr int presetHeights[3] = { 3000, 3360, 2376 };

    // Document sides the page accepts: 1 up to the largest picture side the
    // stored forms hold.
    static int getMaximumSide();
    static juce::String getSizeRangeText();

    // The callback is borrowed; one page per tip picture.
    SxNewProjectWizard (SxNewProjectWizardCallback* callback, const juce::Array<juce::Image>& tipPictures,
                        const juce::String& infoLink, const juce::StringArray& tipTexts);
    ~SxNewProjectWizard() override;

    virtual void resetToDefaults();
    virtual bool isPageBuilt() const { return frame != nullptr; }
    virtual void buildPage();
    // Reports wizardClosed, takes the page down and deletes the wizard:
    // nothing may touch it afterwards.
    virtual void close();

    // Tab from the main component: moves editing between the size boxes;
    // false when neither has the keyboard focus.
    bool moveFocusBetweenSizeEditors();

    // How "More Info..." opens the info link. The main component sets it;
    // by default a full web address opens in the browser and anything else
    // does nothing.
    std::function<void (const juce::String& link)> openInfoLink;

    void controlChanged (juce::Component* component) override;
    void buttonClicked (juce::Button* button) override;
    void paintComponent (SxPaintComponent* component, juce::Graphics& g) override;
    void itemChosen (GenericImageList* list, int index) override;
    void imageChosen (SxImageRgbaBytes* picture, juce::File file) override;
    void imageSelectionCancelled() override;
    void imageRemoved() override;
    void imageNotRead (juce::File file) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void timerCallback (int timerID) override;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    // State, for the owner and for tests.
    int getBackgroundMode() const { return backgroundMode; }
    int getSizeMode() const { return sizeMode; }
    int getDocumentWidth() const { return width; }
    int getDocumentHeight() const { return height; }
    SxPixel getColour() const { return colour; }
    const juce::String& getPaperName() const { return paperName; }
    const juce::File& getImageFile() const { return imageFile; }
    int getCurrentTip() const { return currentTip; }
    int getNumTips() const { return tipPictures.size(); }
    bool presetSizeJustChosen = false;

    EaseComponentAnimator& getAnimator() { return animator; }
    SxRoundedComponent* getFrame() const { return frame; }
    juce::Label* getTipCaption() const { return tipCaption; }
    SxPaintComponent* getTipPaint() const { return tipPaint; }
    SxLabelSegmentController* getBackgroundSegments() const { return backgroundSegments; }
    SxCustomImageComponent* getPictureBox() const { return pictureBox; }
    SxColorPickerStandAlone* getColourPicker() const { return colourPicker; }
    GenericImageList* getPaperList() const { return paperList; }
    SxNewProjectImageSizeButton* getSizeTile (int mode) const;
    juce::Component* getStartHintGroup() const { return startHintGroup; }
    juce::Component* getCustomSizeGroup() const { return customSizeGroup; }
    SxNewProjectTextBoxItem* getWidthBox() const { return widthBox; }
    SxNewProjectTextBoxItem* getHeightBox() const { return heightBox; }
    juce::Component* getPageHolder() const { return pageHolder; }
    SxImageComponent* getPageDot (int index) const { return pageDots[index]; }
    SxImageButton* getLeftButton() const { return leftButton; }
    SxImageButton* getRightButton() const { return rightButton; }
    SxThreeImageButton* getDoneButton() const { return doneButton; }
    SxThreeImageButton* getUrlButton() const { return urlButton; }
    SxThreeImageButton* getOpenProjectButton() const { return openProjectButton; }

private:
    void clearChildPointers();
    void readSettings();
    void buildControls();
    void chooseSizeTile (int mode);
    void chooseCustomSize();
    void sizeBoxReported();
    void backgroundModeChosen();
    void startProject();
    void commonEnding();
    void refreshPageDots();
    void updateArrows();
    void writeColourKeys();
    void saveSettings();
    void moveStartHintTo (int y);
    juce::PropertiesFile* settings() const;
    // The number in a size box: an optional sign and the digits up to the
    // first other character; 0 for none.
    static int readSizeText (const juce::String& text);
    // A side limited to the accepted range.
    static int limitSide (int side);

    SxNewProjectWizardCallback* callback;
    juce::Array<juce::Image> tipPictures;
    juce::StringArray tipTexts;
    juce::String infoLink;
    int currentTip = 0;

    int backgroundMode = 1;
    int sizeMode = 2;
    SxPixel colour { 255, 255, 255, 255 };
    juce::String paperName;
    juce::File imageFile;
    int width = 4000, height = 2500;
    bool closing = false;

    juce::Component::SafePointer<juce::Component> canvas;

    SxRoundedComponent* frame = nullptr;
    SxPaintComponent* separator = nullptr;
    SxRoundedComponent* tipsContainer = nullptr;
    SxPaintComponent* tipPaint = nullptr;
    juce::Label* tipCaption = nullptr;
    SxLabelSegmentController* backgroundSegments = nullptr;
    SxCustomImageComponent* pictureBox = nullptr;
    SxColorPickerStandAlone* colourPicker = nullptr;
    GenericImageList* paperList = nullptr;
    SxNewProjectImageSizeButton* sizeTiles[4] {};
    SxComponent* startHintGroup = nullptr;
    SxComponent* customSizeGroup = nullptr;
    SxNewProjectTextBoxItem* widthBox = nullptr;
    SxNewProjectTextBoxItem* heightBox = nullptr;
    SxComponent* pageHolder = nullptr;
    juce::Array<SxImageComponent*> pageDots;
    SxImageButton* rightButton = nullptr;
    SxImageButton* leftButton = nullptr;
    SxThreeImageButton* doneButton = nullptr;
    SxThreeImageButton* urlButton = nullptr;
    SxThreeImageButton* openProjectButton = nullptr;

    EaseComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE (SxNewProjectWizard)
};

#pragma once

#include <memory>
#include <vector>

// The sliding content picker: one picture out of a list (paper textures,
// object thumbnails, backgrounds). The items are those of a resource-pack
// group or, without a group, pictures handed in as bytes. They show as a grid
// of picture buttons in a scroller; the owner hears the index chosen through
// GenericImageListCallback.
//
// Three presentations, chosen by the members below:
// - with an opener (hasOpener): the picker is a small button showing the
//   chosen picture; a click slides a 256 px panel with the grid in from the
//   main component's right edge, or (useCallOut) opens the grid in a call-out
//   box pointing at the opener;
// - inline with the inset frame (insetFrame): the grid fills the picker in a
//   framed panel with a title, a Close button and the auto-close checkbox;
// - plain inline: the scroller fills the picker.
//
// The user setting "shouldCloseImageList" (default true) says whether the
// sliding panel closes by itself after a choice; all pickers share it. The
// slides and the numbered timers 100-103 run on the toolkit's clock.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxComponent.h"

class SxScroller;
class SxImageButton;
class SxCheckbox;
class SxPanelComponent;
class GenericImageList;

// The sliding panel's container: a close request (a release outside it
// while it is the overlay) closes the picker. Deletes its children.
class ImageListModalContainer : public SxWithCloseRequests<juce::Component>
{
public:
    ImageListModalContainer (const juce::String& name, GenericImageList* picker);
    ~ImageListModalContainer() override;
    void closeRequested() override;

    GenericImageList* picker;
};

// A plain component that deletes its children; close requests do nothing.
class SxDeleteChildrenComponent : public SxWithCloseRequests<juce::Component>
{
public:
    explicit SxDeleteChildrenComponent (const juce::String& name);
    ~SxDeleteChildrenComponent() override;
    void closeRequested() override {}
};

class GenericImageList : public SxComponent,
                         public juce::Button::Listener,
                         public SxClockMultiTimer,
                         public juce::ChangeListener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public juce::KeyListener
{
public:
    enum TimerIds
    {
        slideInDoneTimer = 100,
        slideOutDoneTimer = 101,
        autoCloseNoticeTimer = 102,
        overlayDoneTimer = 103
    };

    GenericImageList (bool fillsMainComponent, bool useCallOut, const juce::String& panelBounds, bool insetFrame);
    ~GenericImageList() override;

    virtual bool isPanelOpen() const { return panelOpen; }
    virtual void clickOpener();
    virtual void refreshPanel();
    virtual void discardPanel() { destroyPanel(); }
    virtual void setPackGroup (const juce::String& group);
    virtual void setColumnCount (int n);
    virtual void selectItemByName (const juce::String& name);
    virtual void selectIndex (int index);
    virtual void requestClose() { closePanel(); }
    virtual void closePanel();
    virtual void buildPanel (bool withoutGrid);
    virtual void destroyPanel();

    // Pictures handed in as bytes (used when packGroup is empty): one entry
    // per item, borrowed for the picker's life.
    void setEmbeddedImages (const void* const* data, const int* sizes, int count);

    // Every file matching "*.JPG" (any letter case) in the folder and its
    // sub-folders.
    static juce::Array<juce::File> listJpegFilesIn (const juce::String& folderName);

    // The part of a stored name after its last '\' and before its last '.'.
    static juce::String shortItemName (const juce::String& name);

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleAsyncUpdate() override;
    void controlChanged (juce::Component* control) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}

    bool showSelectionFrame = false;
    bool showItemNumbers = false;
    bool insetItems = false;
    bool hasOpener = false;
    bool fillsMainComponent;
    bool useCallOut;
    juce::String panelBounds;
    bool insetFrame;
    bool showItemBackgrounds = true;
    bool buildGridOnOpen = false;
    juce::String title { "null" };
    juce::String packGroup;
    juce::StringArray itemNames;
    int itemCount = 0;
    int columnCount = 0;
    int rowCount = 0;
    int cellSize = 100;
    int selectedIndex = 0;
    juce::Point<int> savedViewPosition;

    GenericImageListCallback* owner = nullptr;
    SxControlChangedCallback* cancelListener = nullptr;

    SxImageButton* getOpener() const { return opener; }
    SxScroller* getScroller() const { return scroller; }
    const juce::Array<SxImageButton*>& getItemButtons() const { return itemButtons; }
    juce::Component* getPanelContainer() const { return panelContainer; }
    SxPanelComponent* getCallOutContent() const { return callOutContent; }
    juce::Component* getCallOut() const { return callOut; }
    juce::ImageComponent* getSelectionFrame() const { return selectionFrame; }
    SxImageButton* getCloseButton() const { return closeButton; }
    SxCheckbox* getAutoCloseCheckbox() const { return autoCloseCheckbox; }
    EaseComponentAnimator& getAnimator() { return animator; }
    int getSpacing() const { return spacing; }

    // The setting "shouldCloseImageList" (true without a settings file).
    static bool shouldCloseAfterChoice();

protected:
    // The surface the list's variants build on: the pictures of the items
    // (null images out of range), the main component and its effect control
    // panel (null without a host), the removal of the auto-close checkbox
    // (a variant that keeps none), and the panel's state below.
    juce::Image embeddedPicture (int index, bool cached);
    juce::Image gridPicture (int index);
    static juce::Component* mainComponent();
    juce::Component* effectPanel() const;
    void deleteAutoCloseCheckbox();
    void moveSelectionFrameTo (SxImageButton* button);
    void setOpenerPictures (const juce::Image& picture);
    juce::Image openerPicture (int index);

private:
    juce::Image firstOpenerPicture();
    juce::Image packPicture (const juce::String& key, const juce::String& item);
    void closeButtonClicked();
    void openCallOut();
    void deleteCallOut();
    void releaseOverlay();
    // Deletes the sliding panel and the call-out content an opener list made
    // (the panel's animation cancelled, the overlay given back).
    void deleteOpenerPanels();
    void slideIn();
    int effectPanelHeight() const;

protected:
    bool panelOpen = false;
    int spacing = 0;
    const void* const* embeddedData = nullptr;
    const int* embeddedSizes = nullptr;

    SxImageButton* opener = nullptr;
    SxScroller* scroller = nullptr;
    juce::Array<SxImageButton*> itemButtons;
    juce::Component* panelContainer = nullptr;
    SxPanelComponent* callOutContent = nullptr;
    juce::Component::SafePointer<juce::Component> callOut;
    juce::ImageComponent* selectionFrame = nullptr;
    // The selection frame while it is not shown (nobody else owns it then).
    std::unique_ptr<juce::ImageComponent> hiddenSelectionFrame;
    SxImageButton* closeButton = nullptr;
    // The close button's caption: a plain button does not delete its children.
    std::unique_ptr<juce::Label> closeLabel;
    // The items' number captions and badges, for the same reason.
    std::vector<std::unique_ptr<juce::Label>> numberLabels;
    std::vector<std::unique_ptr<juce::ImageComponent>> numberBadges;
    SxCheckbox* autoCloseCheckbox = nullptr;
    EaseComponentAnimator animator;
};

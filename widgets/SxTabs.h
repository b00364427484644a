#pragma once

// A layer's control panel is a set of tab pages under a row of icon tabs:
//   SxMainTabComponent     one page (a scrolling column of rows) with its tab button;
//   SxTabSegmentController the row of tab buttons with its highlight;
//   SxMainTabController    shows one page at a time and keeps the page shown in the layer;
//   SxTabTextAnimationComponent the caption bubble that names a clicked tab for a moment;
//   SxToolTabController    the tool strip above the canvas.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxTool.h"

class SxMainTabController;

// A tab: three pictures (normal, down, selected) and the tab's title.
class SxTabSegmentButton : public juce::ImageButton
{
public:
    SxTabSegmentButton();

    juce::Image normalImage, downImage, selectedImage;
    juce::String title;

    // Draws the normal picture (normal and over) and the down picture.
    void showNormalPictures (float normalOpacity = 1.0f);
    // Draws the selected picture in every state.
    void showSelectedPictures();
};

// The caption bubble. It deletes itself (and its bubble) once it has faded
// out; timers 101 (start hiding) and 103 (delete) on the toolkit's clock
// drive it.
class SxTabTextAnimationComponent : public SxComponent,
                                    public SxClockMultiTimer
{
public:
    enum TimerIds
    {
        startHidingTimer = 101,
        deleteTimer = 103
    };

    SxTabTextAnimationComponent();
    ~SxTabTextAnimationComponent() override;

    virtual void setText (const juce::String& text);
    // Fades the bubble in over ms; hiding starts 1000 ms after that.
    virtual void showCaption (int milliseconds);
    // Fades the bubble out over ms, then deletes the caption.
    virtual void hideCaption (int milliseconds);
    // Places the bubble above the tab, inside the main component.
    virtual void showAboveTab (juce::Component* tab, int yOffset);

    void timerCallback (int timerID) override;

    juce::ImageComponent* getBubble() const { return bubble.getComponent(); }
    SxLabel* getLabel() const { return label; }
    EaseComponentAnimator& getAnimator() { return animator; }
    bool isHiding() const { return hiding; }

    const int hideDelay = 1000;

private:
    EaseComponentAnimator animator;
    juce::Component::SafePointer<juce::ImageComponent> bubble;
    SxLabel* label = nullptr; // a child of the bubble
    bool hiding = false;
};

// The tab bar.
class SxTabSegmentController : public SxComponent,
                               public juce::Button::Listener
{
public:
    SxTabSegmentController();
    ~SxTabSegmentController() override;

    // Listens to the button, names it with its index and takes it over.
    virtual void addButton (SxTabSegmentButton* button);
    virtual void selectIndex (int index, bool notify, bool storeInOwner);
    virtual void clearButtons();
    // Makes the row once there are buttons, then selects the first tab.
    virtual void layoutButtons();

    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;

    int getNumButtons() const { return buttons.size(); }
    SxTabSegmentButton* getButton (int index) const { return buttons[index]; }
    SxTabSegmentButton* getSelectedButton() const { return selectedButton; }
    juce::Component* getRow() const { return row; }
    // The highlight's rectangle, empty when none is painted.
    juce::Rectangle<int> getHighlightBounds() const;

    SxMainTabController* owner = nullptr;
    bool centred = true;
    int spacing = 14;
    // Under this flag the row shows, and the highlight paints, only with at
    // least two tabs; without it the row stays hidden.
    bool needsTwoTabs = true;
    juce::Colour highlightColour { 52, 52, 52 };
    juce::Colour backgroundColour = juce::Colours::white.withAlpha (0.0f);

    // The last caption a click made (it deletes itself).
    juce::Component::SafePointer<SxTabTextAnimationComponent> lastCaption;

private:
    juce::Array<SxTabSegmentButton*> buttons;
    SxComponent* row = nullptr;
    SxTabSegmentButton* selectedButton = nullptr;
};

// One page of a layer's panel.
class SxMainTabComponent : public SxLayoutComponent,
                           public SxToolCallback,
                           public SxControlChangedCallback
{
public:
    SxMainTabComponent (bool fullWidth, bool scrollable);
    ~SxMainTabComponent() override;

    // A new tab button drawing these pictures; the page's title is cleared
    // (the next setName titles page and button).
    virtual void setHomeButton (const juce::Image& normal, const juce::Image& down, const juce::Image& selected);
    virtual void addMarkedItem (juce::Component* component);
    virtual void addThreeItemRow (juce::Component* a, juce::Component* b, juce::Component* c, bool ownPosition);
    virtual juce::Component* findSlider (const juce::String& text);

    // Also titles the page and its tab button.
    void setName (const juce::String& newName) override;

    void paint (juce::Graphics&) override {}
    void resized() override {}
    void toolSelectionChanged (SxTool*, bool) override {}
    void toolStateChanged (SxTool*) override {}
    void controlChanged (juce::Component*) override {}

    SxTabSegmentButton* getTabButton() const { return tabButton; }
    // The tab bar owns the button from here on.
    SxTabSegmentButton* handOverTabButton();

    juce::String title;
    SxMainTabComponentCallback* pageCallback = nullptr;

private:
    SxTabSegmentButton* tabButton = nullptr;
    bool tabButtonHandedOver = false;
};

// Shows one page at a time.
class SxMainTabController : public SxComponent,
                            public juce::MultiTimer
{
public:
    SxMainTabController();
    ~SxMainTabController() override;

    virtual void clearPages();
    virtual void addPage (SxMainTabComponent* page);
    virtual void layoutTabBar();
    virtual void selectPage (int index, bool storeInOwner);
    virtual void selectPageComponent (juce::Component* page);

    void timerCallback (int) override {}

    int getSelectedIndex() const { return selectedIndex; }
    int getNumPages() const { return pages.size(); }
    SxMainTabComponent* getPage (int index) const { return pages[index]; }

    // Not owned.
    SxTabSegmentController* tabBar = nullptr;
    SxTabLayer* pageOwnerLayer = nullptr;

private:
    juce::Array<SxMainTabComponent*> pages; // owned by their layer
    int selectedIndex = -1;
};

// The tool strip: the global tools and the selected layer's tools as icons,
// a divider, then the options of the current tool.
class SxToolTabController : public SxComponent,
                            public SxToolCallback,
                            public SxControlChangedCallback,
                            public SxMainTabControllerCallback
{
public:
    explicit SxToolTabController (SxTabLayerManager* layerManager);
    ~SxToolTabController() override;

    virtual void refresh() {}
    virtual void rebuildTools (bool includeLayerTools, bool showToolOptions);

    // Disabling covers the strip with "blockingComponent".
    void setEnabled (bool shouldBeEnabled);

    void toolSelectionChanged (SxTool* tool, bool selected) override;
    void toolStateChanged (SxTool*) override {}
    void controlChanged (juce::Component*) override {}
    void tabControllerChanged() override {}

    SxTool* getCurrentTool() const { return currentTool; }
    SxComponent* getOptionsContainer() const { return optionsContainer; }
    SxComponent* getBlockingComponent() const { return blockingComponent; }

private:
    // Takes tools and tool options out of the strip without deleting them
    // (they belong to their layers and to the main component).
    void releaseBorrowedChildren();
    void emptyOptionsContainer();

    SxTabLayerManager* layerManager;
    SxTool* currentTool = nullptr;
    SxComponent* optionsContainer = nullptr;
    SxComponent* blockingComponent = nullptr;
    juce::Array<SxTool*> shownTools;
};

// A tab-page switcher with its own pages that do not scroll: the page whose
// index the owner keeps (an int owned elsewhere) fades in after the shown
// one faded out. Nothing in the program constructs it.
class SxTabController : public SxComponent,
                        public SxClockMultiTimer
{
public:
    enum TimerIds
    {
        fadeInTimer = 100
    };

    // selectedIndex: read whenever the pages change (borrowed, may be null).
    explicit SxTabController (int* selectedIndex);
    ~SxTabController() override;

    // A new full-width page that does not scroll, filling the switcher.
    virtual SxLayoutComponent* addPage();
    // Fades the shown page out over 200 ms and the selected one in 210 ms later.
    virtual void showSelectedPage();

    // Refreshes the pages, then makes the bottom of the bounds expression
    // "top + " the selected page's stack height.
    void update() override;
    void resized() override;
    void timerCallback (int timerID) override;

    int getNumPages() const { return pages.size(); }
    SxLayoutComponent* getPage (int index) const { return pages[index]; }
    int getShownIndex() const { return shownIndex; }
    EaseComponentAnimator& getAnimator() { return animator; }

private:
    int selected() const;

    juce::Array<SxLayoutComponent*> pages; // children
    int* selectedIndex;
    int shownIndex = -1;
    EaseComponentAnimator animator;
};

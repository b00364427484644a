#pragma once

// The preset browser ("Style Browser"): a strip along the bottom edge of the
// main component with the user's presets as a row of thumbnails. It slides
// up into view and down out of view; while it is down, a small arrow in the
// main component's bottom-left corner brings it back. The owner (the main
// component) creates one, sets its callback and host, gives it its bounds
// and builds it with buildOrRefresh.
//
// The same class carries an owner with several categories (a category row
// over the strip) and several effect prototypes per category (a tab row);
// the program's owner has one category and runs in layers mode, so it shows
// the "PRESETS" caption instead of both rows.

#include "panels/presets/PresetBrowserHost.h"
#include "panels/presets/PresetImageList.h"
#include "panels/presets/PresetTiles.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxCallbacks.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxComponent.h"

#include <memory>

class SxColorComponent;
class SxImageButton;
class SxImageRgbaBytes;
class SxScroller;

class PresetManager : public SxComponent,
                      public PresetImageListCallback,
                      public PresetSegmentControllerCallback,
                      public juce::Button::Listener,
                      public SxClockMultiTimer,
                      public SxScrollerCallback
{
public:
    PresetManager();
    ~PresetManager() override;

    // Borrowed; set by the owner right after construction.
    PresetManagerCallback* owner = nullptr;
    PresetBrowserHost* host = nullptr;

    //==============================================================================
    virtual void selectCategoryTile (int index);
    virtual void selectTabByName (const juce::String& name);
    virtual juce::File getEffectPresetsFolder();
    virtual juce::File getCurrentPresetFolder();
    virtual juce::File getLayerPresetsFolder();
    virtual void deliverRenderedPreview (const juce::File& presetFile, const SxImageRgbaBytes& picture);
    // The owner saved this preset again: its rendered preview is stale.
    void forgetRenderedPreview (const juce::File& presetFile);
    virtual juce::StringArray getTabNames();
    virtual void buildTabs();
    virtual void buildOrRefresh();
    virtual void selectTab (int index);

    // The names the main component's other code knows these two by.
    void selectAppTab (int index) { selectCategoryTile (index); }
    void rebuildPanel() { buildOrRefresh(); }

    // Enables the rows and buttons; the list and the panel stay as they are.
    void setEnabled (bool flag);
    void setEnabledWithList (bool flag);
    bool isPanelEnabled() const { return enabled; }

    void show();
    void hide();
    void setTitleText (const juce::String& text);
    void endDeleteMode();
    bool canChooseCategory();

    void toggleDeleteMode();
    bool isInDeleteMode() const;
    bool isSelectionShown() const;
    void hideSelection();

    void closeRequested() override { hide(); }
    void resized() override;

    // PresetImageListCallback
    void presetChosen (const juce::File& presetFile) override;
    void presetDeleted (const juce::File& presetFile) override;
    // PresetSegmentControllerCallback
    void tabChosen (int index, PresetSegmentController* row, juce::Component* tile) override;
    // SxScrollerCallback
    void scrollerMoved (SxScroller* scroller, const juce::Rectangle<int>& visibleArea) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;

    //==============================================================================
    PresetImageList* getList() const { return list; }
    PresetSegmentController* getTabRow() const { return tabRow; }
    PresetSegmentController* getCategoryRow() const { return categoryRow; }
    SxScroller* getTabScroller() const { return tabScroller; }
    SxScroller* getCategoryScroller() const { return categoryScroller; }
    juce::Component* getTabContent() const { return tabContent; }
    juce::Component* getMainArea() const { return mainArea; }
    juce::Component* getTabRowParent() const { return tabRowParent; }
    SxImageButton* getShowArrow() const { return showArrow.getComponent(); }
    EaseComponentAnimator& getAnimator() { return animator; }

    // The answer of the category pop-up menu, which comes after the menu
    // closes: item k (1-based) selects category k - 1 when the panel is
    // still there; 0 (dismissed) does nothing.
    static void categoryMenuFinished (juce::Component::SafePointer<PresetManager> panel, int chosen);

    // The pending choices of a row click that needed a scroll.
    static int getPendingTab();
    static int getPendingCategory();

    static constexpr int tabHeight = 28;
    static constexpr int slideMs = 150;
    static constexpr int scrollSettleMs = 400;
    enum TimerIds
    {
        hideFinishedTimer = 200,
        showFinishedTimer = 201,
        pendingTabTimer = 350,
        pendingCategoryTimer = 351
    };

protected:
    // How the category browser builds differently.
    struct BuildOptions
    {
        juce::StringArray tabTexts;
        std::unique_ptr<PresetImageList> list;
        bool categoryVariant = false;
    };

    bool isBuilt() const { return list != nullptr && tabRow != nullptr; }
    void buildPanel (BuildOptions options);
    // The texts of the tab row's tiles.
    virtual juce::StringArray getTabTexts() { return getTabNames(); }
    // Scrolls the row's scroller so that the tile is centred; false when it
    // is centred already.
    bool centreTile (PresetSegmentController& row, juce::Component& tile);
    juce::String familyOfPrototype (int index);
    void setTabScrollerExpression();

    PresetImageList* list = nullptr;
    PresetSegmentController* tabRow = nullptr;
    SxScroller* tabScroller = nullptr;

private:
    // A new tab row in the tab content, one tile per text, the content sized
    // to it.
    void addTabRow (const juce::StringArray& texts, bool withCategories);
    void slide (bool up);
    void saveOpened (bool opened);
    void showCategoryMenu (juce::Button& button);
    static void centreInParent (juce::Component& scroller, int contentWidth, bool narrower);

    SxColorComponent* background = nullptr;
    juce::Component* mainArea = nullptr;
    juce::Component* tabRowParent = nullptr;
    juce::Component* tabContent = nullptr;
    SxImageButton* leftArrow = nullptr;
    SxImageButton* rightArrow = nullptr;
    juce::Component* categoryRowParent = nullptr;
    SxScroller* categoryScroller = nullptr;
    PresetSegmentController* categoryRow = nullptr;
    SxImageButton* hideArrowButton = nullptr;
    juce::Component::SafePointer<SxImageButton> showArrow;
    SxImageButton* addButton = nullptr;
    SxImageButton* removeButton = nullptr;
    SxImageButton* randomizeButton = nullptr;
    juce::Button* changeCategoryButton = nullptr;
    EaseComponentAnimator animator;
    bool enabled = true;
    // Which way the panel slid last.
    bool slidUp = false;
};
